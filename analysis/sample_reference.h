// How a message names a sample: by its descriptor and, when known, the line of
// the data file it stands on, so that the user can find it; by its number when
// the line is not known (a table that came from no file).
#pragma once

#include <string>
#include <vector>

#include "data/dataset.h"

namespace vantor {

// `number` is 1-based; `line` 0 when not known.
std::string SampleReference(int number, const std::string& name, int line);

// Sample `sample` (1-based) of the data set, by its name and line.
std::string SampleReference(const DataSet& data, int sample);

// What a sample is called in messages: its file name, or "sample N" without one.
std::string SampleNameOf(const DataSet& data, int sample);

// The data lines of samples 1..NumSamples in order, or nothing when the data set
// does not know them.
std::vector<int> SampleLinesOf(const DataSet& data);

}  // namespace vantor
