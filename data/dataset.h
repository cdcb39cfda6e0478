// The one in-memory data set: the measurements, indexed Values[variable][sample],
// the variable names, four descriptor columns per sample (and the further named
// ones of a tabbed file), the two counts in use and the paths of the data and
// report files.
//
// Invariants: 0 <= NumVars <= last index of VarNames = last row index of Values;
// 0 <= NumSamples <= last index of every row of Values and of each descriptor
// column. Index 0 of everything is allocated, empty and never data. Strings are
// the file's bytes, neither decoded nor trimmed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/descriptor_columns.h"
#include "data/image_geometry.h"
#include "numeric/matrices.h"

namespace vantor {

// Descriptor columns ahead of the first variable column of the tabbed format.
constexpr int LeadingColumns = 13;
// The classic shape of a tabbed read: a file within both gets arrays of these
// sizes and NumVars = TabbedVarCapacity (the unnamed columns all zero), as the
// classic analysis expects; a larger file gets arrays of its own size and goes to
// the precise analysis (analysis/run/commands.h).
constexpr int TabbedVarCapacity = 300;
constexpr int TabbedSampleCapacity = 1000;
// Stored for a tabbed value field that does not convert: tiny but positive, so a
// log transform maps it to 0 while without one it stays visible in the data.
constexpr double MissingValue = 9.9E-9;

struct DataSet {
  std::string DataPath;
  std::string ReportPath;
  std::int32_t NumSamples = 0;
  std::int32_t NumVars = 0;
  TMatrix Values;
  TStrVector VarNames;
  TStrVector FileNames;  // report heading "Filename"
  TStrVector Ions;       // "Ion"
  TStrVector Samples;    // "Sample"
  TStrVector Comments;   // "Comment"
  // Columns 5..13 of a tabbed read that have a heading, in file order, sized as
  // the four above; a plain read has none.
  std::vector<DescriptorColumn> DescriptorColumns;
  // Per sample, as the descriptor columns: the line of the data file where the
  // sample starts (its values for a plain file), so that a message can send the
  // user to it. Never part of an analysis or a report.
  TIntVector SampleLines;
  // An imaging source's declared size and pixel size (a peak table binned
  // from one); all 0 for a table read from a file.
  ImageGeometry Image;
};

}  // namespace vantor
