#include "analysis/compute/sample_source.h"

#include "analysis/compute/sample_reference.h"
#include "data/imaging/sample_tics.h"

namespace vantor {

DataSetSource::DataSetSource(const DataSet& data) : data_(data) {
  const int s = data.NumSamples;
  for (int v = 1; v <= data.NumVars; ++v) {
    bool room = data.VarNames[v].empty();
    for (int j = 1; room && j <= s; ++j)
      room = data.Values[v][j] == 0;
    if (room) continue;
    columns_.push_back(v);
    names_.push_back(data.VarNames[v]);
  }
}

void DataSetSource::Read(int first, int rows, Eigen::MatrixXd& block) const {
  const int p = static_cast<int>(columns_.size());
  block.resize(rows, p);
  // Column by column: the data set holds each variable's samples together.
  for (int c = 0; c < p; ++c) {
    const double* x = data_.Values[columns_[static_cast<std::size_t>(c)]].data() + 1 + first;
    double* out = block.col(c).data();
    for (int i = 0; i < rows; ++i)
      out[i] = x[i];
  }
}

double DataSetSource::Value(int sample, int variable) const {
  return data_.Values[columns_[static_cast<std::size_t>(variable)]][sample + 1];
}

SampleDescriptors DataSetSource::Descriptors() const {
  const int s = data_.NumSamples;
  SampleDescriptors d;
  d.FileNames = FirstSamples(data_.FileNames, s);
  d.Ions = FirstSamples(data_.Ions, s);
  d.Samples = FirstSamples(data_.Samples, s);
  d.Comments = FirstSamples(data_.Comments, s);
  d.Columns = FirstSamples(data_.DescriptorColumns, s);
  d.MessageNames.resize(static_cast<std::size_t>(s));
  for (int j = 1; j <= s; ++j)
    d.MessageNames[static_cast<std::size_t>(j - 1)] = SampleNameOf(data_, j);
  d.Lines = SampleLinesOf(data_);
  d.Tics = SampleTics(data_.DescriptorColumns, s);
  return d;
}

}  // namespace vantor
