// The hover text of a sample of the result, as the scores, the biplot and the
// influence figures show it: its four descriptors, the further named ones, then
// its scores on the plotted factors, numbers with a true minus sign. Texts are
// made only when the pointer asks for one, so a figure of many samples costs
// nothing for them until then.
#pragma once

#include <QString>
#include <memory>

#include "analysis/compute/pca_result.h"

namespace vantor {

// "Filename: a.ita\nIon: +\nSample: s1\nComment: Ru-Pt" and a line
// "Heading: value" per further descriptor column; `sample` is 1-based.
QString SampleDescriptors(const PcaResult& result, int sample);

// The descriptors followed by "F1: −2" and, for a result of more than one
// factor, "F2: 0.5".
QString SampleTip(const PcaResult& result, int sample, int xFactor, int yFactor);

// What SampleTip reads of `result` for these two factors, for a hover function
// to keep: a figure outlives the result it was drawn from, and a whole copy
// would carry the data matrices along.
std::shared_ptr<const PcaResult> SampleTipSource(const PcaResult& result, int xFactor, int yFactor);

// A number as the tips write it: the shortest text that reads back exactly,
// minus as U+2212.
QString TipNumber(double value);

}  // namespace vantor
