#include "analysis/compute/text_table_source.h"

#include "analysis/compute/sample_reference.h"
#include "data/imaging/sample_tics.h"

#include <utility>

namespace vantor {

TextTableSource::TextTableSource(const std::string& path, const ReadOptions& options,
                                 ReadNotes& notes)
    : table_(path, options, notes) {}

void TextTableSource::Read(int first, int rows, Eigen::MatrixXd& block) const {
  block.resize(rows, Variables());
  table_.Read(first, rows, block.data());
}

double TextTableSource::Value(int sample, int variable) const {
  Eigen::MatrixXd one;
  Read(sample, 1, one);
  return one(0, variable);
}

SampleDescriptors TextTableSource::Descriptors() const {
  SampleDescriptors d;
  ReadDescriptors(0, Samples(), d);
  return d;
}

void TextTableSource::ReadDescriptors(int first, int rows, SampleDescriptors& out) const {
  DataSet data;
  table_.Read(first, rows, nullptr, &data);
  DescriptorsOf(std::move(data), out);
}

void TextTableSource::ReadBlock(int first, int rows, Eigen::MatrixXd& block,
                                SampleDescriptors& descriptors) const {
  block.resize(rows, Variables());
  DataSet data;
  table_.Read(first, rows, block.data(), &data);
  DescriptorsOf(std::move(data), descriptors);
}

void TextTableSource::DescriptorsOf(DataSet&& data, SampleDescriptors& d) {
  const int s = data.NumSamples;
  d.MessageNames.resize(static_cast<std::size_t>(s));
  for (int j = 1; j <= s; ++j)
    d.MessageNames[static_cast<std::size_t>(j - 1)] = SampleNameOf(data, j);
  d.Lines = SampleLinesOf(data);
  d.Tics = SampleTics(data.DescriptorColumns, s);
  d.FileNames = std::move(data.FileNames);
  d.Ions = std::move(data.Ions);
  d.Samples = std::move(data.Samples);
  d.Comments = std::move(data.Comments);
  d.Columns = std::move(data.DescriptorColumns);
}

}  // namespace vantor
