// How a message names a sample: by its descriptor and, when known, the line of
// the data file it stands on, so that the user can find it; by its number when
// the line is not known (a table that came from no file).
#pragma once

#include <string>
#include <vector>

#include "data/dataset.h"

namespace vantor {

// `number` is 1-based; `name` empty for a sample without one (a plain file's),
// `line` 0 when not known: `sample "a.ita" on line 7`, `sample 3 on line 20`,
// `sample 3 "a.ita"`, `sample 3`.
std::string SampleReference(int number, const std::string& name, int line);

// Sample `sample` (1-based) of the data set, by its name and line.
std::string SampleReference(const DataSet& data, int sample);

// A sample's name in messages: its file name, empty without one.
std::string SampleNameOf(const DataSet& data, int sample);

// The data lines of samples 1..NumSamples in order, or nothing when the data set
// does not know them.
std::vector<int> SampleLinesOf(const DataSet& data);

}  // namespace vantor
