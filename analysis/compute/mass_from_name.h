// The mass a variable's name carries, for drawing loadings against m/z: ToF-SIMS
// peak lists name their variables "27.023 u", "C2H3+ 27.023u", "m/z 27.02" or
// "27.02 Da". A name with no such number has no mass; nothing else is guessed
// (a bare "27" may be an index or a count).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "analysis/compute/pca_result.h"

namespace vantor {

// The mass in a name: a decimal number followed by "u", "amu" or "Da" (spaces
// allowed between), or one after "m/z" (spaces or ":" between). The last such
// number wins, so a formula's digits before it do not count. Only finite,
// positive masses are taken.
std::optional<double> MassFromName(std::string_view name);

// The masses of every variable (index 0 unused), or nothing when any name has none.
std::optional<std::vector<double>> MassesOfVariables(const PcaResult& result);

}  // namespace vantor
