// Grouping of the samples by one of their descriptors, for colouring the scores:
// one group per distinct value, in the order of first appearance.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "analysis/pca_result.h"

namespace vantor {

// File name comes last so that the first four keep the numbers they always had.
enum class Descriptor { None, Ion, Sample, Comment, FileName };

// The captions of the colour choice, in the order of the enum.
QStringList DescriptorCaptions();

// The raw descriptor of a sample (1-based); empty for Descriptor::None.
const std::string& DescriptorOf(const PcaResult& result, Descriptor descriptor, int sample);

struct SampleGroup {
  QString name;              // the decoded value; "(empty)" for an empty one
  std::vector<int> samples;  // 1-based, ascending
};

// Descriptor::None gives one group "Samples" holding every sample.
std::vector<SampleGroup> GroupSamples(const PcaResult& result, Descriptor descriptor);

}  // namespace vantor
