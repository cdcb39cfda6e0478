// Where an analysis takes its samples from: a source of raw rows, read in blocks
// of consecutive samples as often as a route needs (the block route reads it
// two or three times), with the descriptors each sample carries.
//
// A source knows its shape before any value is read: the number of samples and
// the names of its variables, so that a plan can be made and its memory checked
// first. Read fills rows [first, first + rows) of the raw table, samples in rows,
// variables in the source's order; it throws the source's own errors (a file
// that changed while read, a value that does not convert). The data set's source
// reads the data set in memory; file and imzML sources will read their files.
#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/descriptor_columns.h"
#include "numeric/matrices.h"

namespace vantor {

// What each sample carries beside its values, 1-based like the result record
// (index 0 empty), for the result and for messages: of every sample of a
// source (Descriptors), or of a block's alone (ReadDescriptors), counted from
// the block's first sample (FileNames[1], MessageNames[0] are its).
struct SampleDescriptors {
  TStrVector FileNames, Ions, Samples, Comments;
  std::vector<DescriptorColumn> Columns;  // further named descriptors
  std::vector<std::string> MessageNames;  // 0-based: each sample's name in messages
  std::vector<int> Lines;                 // 0-based: its line in the data file; empty: unknown
  // 0-based: its full-spectrum TIC (data/imaging/sample_tics.h); empty: none.
  std::vector<double> Tics;
};

// Slots first + 1 .. first + rows of a 1-based column as a block's 1 .. rows,
// index 0 empty (empty texts where the column is shorter).
TStrVector BlockSlots(const TStrVector& column, int first, int rows);

class SampleSource {
 public:
  virtual ~SampleSource() = default;
  virtual int Samples() const = 0;
  // The variables, in the order of Read's columns.
  virtual const std::vector<std::string>& VariableNames() const = 0;
  int Variables() const { return static_cast<int>(VariableNames().size()); }
  // Rows first .. first + rows - 1 (0-based) of the raw table into `block`.
  virtual void Read(int first, int rows, Eigen::MatrixXd& block) const = 0;
  // Every sample's, for the routes that hold the result whole.
  virtual SampleDescriptors Descriptors() const = 0;
  // Samples first .. first + rows - 1 (0-based) alone, the same texts and
  // numbers as Descriptors() gives of them: a pass takes them a block at a time
  // with the values, so that a streaming run never holds every sample's. This
  // one cuts them from Descriptors(), whole at every call: a source of many
  // samples reads its own. No rows: the descriptor columns' headings alone.
  virtual void ReadDescriptors(int first, int rows, SampleDescriptors& out) const;
  // Read and ReadDescriptors of one block, for a source that finds both in one
  // reading of its file.
  virtual void ReadBlock(int first, int rows, Eigen::MatrixXd& block,
                         SampleDescriptors& descriptors) const;
  // The raw value of variable `variable` (0-based, in Read's order) in sample
  // `sample` (0-based), for the result's "Input data" of a full report.
  virtual double Value(int sample, int variable) const = 0;
};

// The first NumSamples samples of a data set. A tabbed read makes room for
// TabbedVarCapacity variables; the room beyond the header's names holds no name
// and no value. It is no variable of the data: a total is the same without it,
// and a saved model could not name it, so the source leaves it out. The data
// set must outlive the source and is only read.
class DataSetSource final : public SampleSource {
 public:
  explicit DataSetSource(const DataSet& data);
  int Samples() const override { return data_.NumSamples; }
  const std::vector<std::string>& VariableNames() const override { return names_; }
  void Read(int first, int rows, Eigen::MatrixXd& block) const override;
  SampleDescriptors Descriptors() const override;
  void ReadDescriptors(int first, int rows, SampleDescriptors& out) const override;
  double Value(int sample, int variable) const override;

 private:
  const DataSet& data_;
  std::vector<int> columns_;  // the data set's 1-based variables, in order
  std::vector<std::string> names_;
};

}  // namespace vantor
