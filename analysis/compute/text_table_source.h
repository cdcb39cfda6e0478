// A data file beyond memory as a source of samples: StreamedTable
// (data/streamed_table.h) read a block at a time, values and descriptors
// together, with the descriptors, message names, lines and TICs DataSetSource
// gives of the same file read whole, so that an analysis of either gives the
// same result. It holds no sample's descriptors between reads.
#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "analysis/compute/sample_source.h"
#include "data/read_notes.h"
#include "data/readers.h"
#include "data/streamed_table.h"

namespace vantor {

class TextTableSource final : public SampleSource {
 public:
  // The index pass; `notes` gets what a read in memory would note.
  TextTableSource(const std::string& path, const ReadOptions& options, ReadNotes& notes);
  int Samples() const override { return table_.Samples(); }
  const std::vector<std::string>& VariableNames() const override { return table_.VariableNames(); }
  void Read(int first, int rows, Eigen::MatrixXd& block) const override;
  // The whole file's, read again.
  SampleDescriptors Descriptors() const override;
  void ReadDescriptors(int first, int rows, SampleDescriptors& out) const override;
  void ReadBlock(int first, int rows, Eigen::MatrixXd& block,
                 SampleDescriptors& descriptors) const override;
  double Value(int sample, int variable) const override;

 private:
  static void DescriptorsOf(DataSet&& data, SampleDescriptors& d);
  StreamedTable table_;
};

}  // namespace vantor
