// Grouping of the samples by one of their descriptors, for colouring the scores:
// one group per distinct value, in the order of first appearance. Besides the
// four every file has, a tabbed file's further named descriptor columns
// (PcaResult::DescriptorColumns) group too, and after them the regions drawn
// in the window (a column of its own, never a copy of the result).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "analysis/compute/pca_result.h"

namespace vantor {

// File name comes last so that the first four keep the numbers they always had.
// The result's further descriptor columns follow: column c of
// PcaResult::DescriptorColumns is ColumnDescriptor(c).
enum class Descriptor : int { None, Ion, Sample, Comment, FileName };
inline constexpr int kFixedDescriptors = 5;
inline Descriptor ColumnDescriptor(int column) {
  return static_cast<Descriptor>(kFixedDescriptors + column);
}

// The captions of the colour choice, in the order of the enum.
QStringList DescriptorCaptions();
// The same followed by the headings of the result's further columns and of
// `drawn` (regions drawn on the image; null for none), so that caption i names
// static_cast<Descriptor>(i).
QStringList DescriptorCaptions(const PcaResult& result, const DescriptorColumn* drawn = nullptr);

// The raw descriptor of a sample (1-based); empty for Descriptor::None and for
// a column the result does not have. The column after the result's own is
// `drawn`'s.
const std::string& DescriptorOf(const PcaResult& result, Descriptor descriptor, int sample,
                                const DescriptorColumn* drawn = nullptr);

struct SampleGroup {
  QString name;              // the decoded value; "(empty)" for an empty one
  std::vector<int> samples;  // 1-based, ascending
};

// Descriptor::None gives one group "Samples" holding every sample.
std::vector<SampleGroup> GroupSamples(const PcaResult& result, Descriptor descriptor,
                                      const DescriptorColumn* drawn = nullptr);

}  // namespace vantor
