// libFuzzer target: arbitrary bytes as a data file through the readers (over the
// bytes in memory, as ReadDataText reads them; the file path differs only in how
// the bytes are fetched, which the data tests cover). Only the
// system's error kinds may leave the reader, a failed read keeps the data set, and
// a read that succeeded keeps the counts within the arrays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/dataset.h"
#include "data/file_errors.h"
#include "data/memory_budget.h"
#include "data/readers.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckCounts(const DataSet& d) {
  Check(d.NumVars >= 0 && d.NumSamples >= 0);
  Check(d.VarNames.size() == d.Values.size());
  Check(static_cast<std::size_t>(d.NumVars) < d.Values.size());
  for (const TVector& row : d.Values)
    Check(static_cast<std::size_t>(d.NumSamples) < row.size());
  for (const TStrVector* column : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments}) {
    Check(static_cast<std::size_t>(d.NumSamples) < column->size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  DataSet data;
  SizeStrVector(data.VarNames, 1);
  SizeMatrix(data.Values, 1, 1);
  data.NumVars = 1;
  data.VarNames[1] = "before";
  const TStrVector namesBefore = data.VarNames;
  ReadOptions options;
  options.decimalSeparator = size % 2 == 0 ? '.' : ',';
  // Both ways of converting a table beyond the classic sizes.
  if (size % 3 == 0) options.tuning.twoThreadsFromBytes = 0;
  try {
    ReadDataText(data, std::string_view(reinterpret_cast<const char*>(bytes), size), "fuzz.dat",
                 options);
    CheckCounts(data);
  } catch (const EInOutError&) {
    Check(data.VarNames == namesBefore && data.NumVars == 1);
  } catch (const EStringListError&) {
    Check(data.VarNames == namesBefore && data.NumVars == 1);
  } catch (const EOverflow&) {
    Check(data.VarNames == namesBefore && data.NumVars == 1);
  } catch (const EMemoryBudget&) {
    Check(data.VarNames == namesBefore && data.NumVars == 1);
  } catch (const EDataFormat&) {
    Check(data.VarNames == namesBefore && data.NumVars == 1);
  }
  return 0;
}

}  // namespace vantor
