// The summary lines about T² and Q that vantor-pca prints after an analysis and
// after applying a saved model: the components kept and why, the 99 % limits
// (with the notes of limits that are undefined or found another way), and the
// samples beyond them, named by their file name ("sample <n>" when it is empty)
// and escaped for the terminal.
#pragma once

#include <cstdio>
#include <string>

#include "analysis/compute/components.h"
#include "analysis/compute/outliers.h"
#include "numeric/matrices.h"

namespace vantor {

// "Components kept: A (<rule>)".
std::string ComponentsLine(const ComponentChoice& components);

// "<label>: T² 9.8, Q 2.04" with "not defined" for a NaN limit, then one
// "Note: ..." line per note of the limits.
std::string LimitsLines(const std::string& label, const OutlierLimits& limits);

// "Beyond the 99 % limits: a.ita (T² 12.3 > 9.8), b.ita (Q 4.1 > 2.04)" or "... none".
// fileNames: 1..rows of the table. `more`: samples beyond the limits after
// the table's, counted and not named, for a run that keeps the first ones
// alone (the table then holds at least kListedNames beyond).
std::string BeyondLine(const TStrVector& fileNames, const OutlierTable& table, long long more = 0);

// The three above for the model's own samples.
void PrintOutlierSummary(std::FILE* out, const ComponentChoice& components,
                         const TStrVector& fileNames, const OutlierTable& table,
                         long long more = 0);

// "T² and Q: not available (<reason>)".
void PrintOutliersUnavailable(std::FILE* out, const std::string& reason);

}  // namespace vantor
