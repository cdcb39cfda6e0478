#include "analysis/compute/text_table_source.h"

#include "analysis/compute/sample_reference.h"
#include "data/imaging/sample_tics.h"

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
  const DataSet& data = table_.Descriptors();
  const int s = data.NumSamples;
  SampleDescriptors d;
  d.FileNames = data.FileNames;
  d.Ions = data.Ions;
  d.Samples = data.Samples;
  d.Comments = data.Comments;
  d.Columns = data.DescriptorColumns;
  d.MessageNames.resize(static_cast<std::size_t>(s));
  for (int j = 1; j <= s; ++j)
    d.MessageNames[static_cast<std::size_t>(j - 1)] = SampleNameOf(data, j);
  d.Lines = SampleLinesOf(data);
  d.Tics = SampleTics(data.DescriptorColumns, s);
  return d;
}

}  // namespace vantor
