#include "ui/plots/descriptor_groups.h"

#include <map>

#include "ui/text_decoding.h"

namespace vantor {

QStringList DescriptorCaptions() {
  return {QStringLiteral("None"), QStringLiteral("Ion"), QStringLiteral("Sample"),
          QStringLiteral("Comment"), QStringLiteral("File name")};
}

QStringList DescriptorCaptions(const PcaResult& result, const DescriptorColumn* drawn) {
  QStringList captions = DescriptorCaptions();
  for (const DescriptorColumn& column : result.DescriptorColumns)
    captions << DecodeBytes(column.Heading);
  if (drawn) captions << DecodeBytes(drawn->Heading);
  return captions;
}

const std::string& DescriptorOf(const PcaResult& result, Descriptor descriptor, int sample,
                                const DescriptorColumn* drawn) {
  static const std::string kNone;
  const int column = static_cast<int>(descriptor) - kFixedDescriptors;
  if (column >= 0) {
    const std::size_t own = result.DescriptorColumns.size();
    if (static_cast<std::size_t>(column) < own)
      return result.DescriptorColumns[static_cast<std::size_t>(column)].Values[sample];
    if (drawn && static_cast<std::size_t>(column) == own &&
        static_cast<std::size_t>(sample) < drawn->Values.size())
      return drawn->Values[static_cast<std::size_t>(sample)];
    return kNone;
  }
  switch (descriptor) {
    case Descriptor::Ion:
      return result.Ions[sample];
    case Descriptor::Sample:
      return result.Samples[sample];
    case Descriptor::Comment:
      return result.Comments[sample];
    case Descriptor::FileName:
      return result.FileNames[sample];
    case Descriptor::None:
      break;
  }
  return kNone;
}

std::vector<SampleGroup> GroupSamples(const PcaResult& result, Descriptor descriptor,
                                      const DescriptorColumn* drawn) {
  std::vector<SampleGroup> groups;
  if (result.NumSamples <= 0) return groups;
  if (descriptor == Descriptor::None) {
    groups.push_back({QStringLiteral("Samples"), {}});
    for (int j = 1; j <= result.NumSamples; ++j)
      groups.front().samples.push_back(j);
    return groups;
  }
  // Grouped by the raw bytes, so two values that decode alike stay apart.
  std::map<std::string, size_t> index;
  for (int j = 1; j <= result.NumSamples; ++j) {
    const std::string& value = DescriptorOf(result, descriptor, j, drawn);
    auto [it, inserted] = index.emplace(value, groups.size());
    if (inserted) {
      groups.push_back({value.empty() ? QStringLiteral("(empty)") : DecodeBytes(value), {}});
    }
    groups[it->second].samples.push_back(j);
  }
  return groups;
}

}  // namespace vantor
