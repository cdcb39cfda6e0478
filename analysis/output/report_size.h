// How many bytes a full report takes, told before it is written: for the
// choice of the report's layout, the note that offers a full one, and the
// progress of writing it.
//
// A full report repeats its text in every table: a sample's four descriptors
// start each of its three sample-table rows, the names head five tables and
// start the rows of the two factor tables, whose n x n cells dominate a wide
// table. A number cell takes ten characters and its tab, more for an input
// value of 100000 or beyond. The estimate counts all of that from a shape; the
// shape of a data set or a result measures its text and the width of a spread
// of its input values, the one of bare counts assumes the text of a typical
// ion table. Pure arithmetic: nothing is formatted.
#pragma once

#include <cstdint>

#include "analysis/compute/pca_options.h"
#include "analysis/compute/pca_result.h"
#include "data/dataset.h"

namespace vantor {

struct ReportShape {
  long long samples = 0, variables = 0;
  double descriptorBytes = 24;  // per sample: its four descriptors and their tabs
  double nameBytes = 8;         // per variable: its name and its tab
  double inputCellBytes = 11;   // per input value (and mean and S.D.): its cell and tab
  // Factors the report's factor tables hold: every variable on the classic
  // path, the factors kept on a method run (PcaResult::FactorRows); -1: variables.
  long long factors = -1;
};

// The shape of the full report of the data set as it stands, every variable in
// use kept, analysed with `options` (whose route sets the factors kept); and of
// a result, as WriteReport writes it.
ReportShape ReportShapeOf(const DataSet& data, const PcaOptions& options);
ReportShape ReportShapeOf(const PcaResult& result);

// Within a few per cent of the bytes WriteReport writes for that shape (a
// method run's "Method" section aside). Saturates instead of overflowing;
// negative counts count as 0.
std::uint64_t EstimateFullReportBytes(const ReportShape& shape);
// The same for bare counts, with the typical text of ReportShape.
std::uint64_t EstimateFullReportBytes(long long samples, long long variables);

}  // namespace vantor
