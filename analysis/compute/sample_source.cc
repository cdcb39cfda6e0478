#include "analysis/compute/sample_source.h"

#include "analysis/compute/sample_reference.h"
#include "data/imaging/sample_tics.h"

namespace vantor {

TStrVector BlockSlots(const TStrVector& column, int first, int rows) {
  TStrVector out(static_cast<std::size_t>(rows) + 1);
  for (int i = 1; i <= rows; ++i) {
    const std::size_t from = static_cast<std::size_t>(first + i);
    if (from < column.size()) out[static_cast<std::size_t>(i)] = column[from];
  }
  return out;
}

void SampleSource::ReadDescriptors(int first, int rows, SampleDescriptors& out) const {
  SampleDescriptors all = Descriptors();
  const auto rowsOf = [&](const auto& from, auto& to) {
    to.clear();
    if (from.size() >= static_cast<std::size_t>(first + rows))
      to.assign(from.begin() + first, from.begin() + first + rows);
  };
  out.FileNames = BlockSlots(all.FileNames, first, rows);
  out.Ions = BlockSlots(all.Ions, first, rows);
  out.Samples = BlockSlots(all.Samples, first, rows);
  out.Comments = BlockSlots(all.Comments, first, rows);
  out.Columns.clear();
  for (const DescriptorColumn& column : all.Columns)
    out.Columns.push_back({column.Heading, BlockSlots(column.Values, first, rows)});
  rowsOf(all.MessageNames, out.MessageNames);
  rowsOf(all.Lines, out.Lines);
  rowsOf(all.Tics, out.Tics);
}

void SampleSource::ReadBlock(int first, int rows, Eigen::MatrixXd& block,
                             SampleDescriptors& descriptors) const {
  Read(first, rows, block);
  ReadDescriptors(first, rows, descriptors);
}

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

void DataSetSource::ReadDescriptors(int first, int rows, SampleDescriptors& out) const {
  out.FileNames = BlockSlots(data_.FileNames, first, rows);
  out.Ions = BlockSlots(data_.Ions, first, rows);
  out.Samples = BlockSlots(data_.Samples, first, rows);
  out.Comments = BlockSlots(data_.Comments, first, rows);
  out.Columns.clear();
  for (const DescriptorColumn& column : data_.DescriptorColumns)
    out.Columns.push_back({column.Heading, BlockSlots(column.Values, first, rows)});
  out.MessageNames.resize(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i)
    out.MessageNames[static_cast<std::size_t>(i)] = SampleNameOf(data_, first + i + 1);
  // As SampleLinesOf: known for every sample or for none.
  out.Lines.clear();
  if (data_.SampleLines.size() > static_cast<std::size_t>(data_.NumSamples))
    out.Lines.assign(data_.SampleLines.begin() + 1 + first,
                     data_.SampleLines.begin() + 1 + first + rows);
  out.Tics = SampleTics(out.Columns, rows);
}

}  // namespace vantor
