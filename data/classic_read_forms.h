// The positional reader forms: the classic call shapes, kept for tests only
// (analysis/run/classic_call_forms.h gathers them with the analysis's own). Each
// array of the data set is an argument of its own; they read with the default
// memory budget and drop the read notes. No production code calls them: the
// window, the command line and the benchmarks read a DataSet with ReadDataFile
// (data/readers.h), whose rules and errors these share.
#pragma once

#include <string>

#include "numeric/matrices.h"

namespace vantor {

// The tabbed reader. When the header holds no "File" it returns with both counts 0
// and leaves the arrays alone. A file within TabbedVarCapacity names and
// TabbedSampleCapacity data lines is read into arrays of those sizes, NumVars =
// TabbedVarCapacity; a larger one into arrays of its own size, NumVars = its
// names, value fields beyond them ignored. `decimalSeparator` is the regional one
// used for the value fields.
void ReadTabbedFile(std::string path, TMatrix& Values, TStrVector& VarNames, int& NumSamples,
                    int& NumVars, TStrVector& FileNames, TStrVector& Ions, TStrVector& Samples,
                    TStrVector& Comments, char decimalSeparator);

// The plain reader; its numbers always use ".".
void ReadPlainFile(std::string path, TMatrix& Values, TStrVector& VarNames, int& NumSamples,
                   int& NumVars, TStrVector& FileNames, TStrVector& Ions, TStrVector& Samples,
                   TStrVector& Comments, char decimalSeparator);

// Reads the file named by DataPath into the other eight fields.
void ReadDataFile(const std::string& DataPath, int& NumSamples, int& NumVars, TStrVector& VarNames,
                  TMatrix& Values, TStrVector& FileNames, TStrVector& Ions, TStrVector& Samples,
                  TStrVector& Comments, char decimalSeparator);

}  // namespace vantor
