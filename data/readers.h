// Reading a data file, tabbed or plain, into the data set.
//
// ReadDataFile tries the tabbed reader and falls back to the plain reader when the
// first line holds no "File". A read is transactional: it fills fresh arrays and
// only a read that succeeded replaces the caller's; on any error every output is
// left exactly as it was. Errors: EInOutError (file errors, "Invalid numeric
// input", refused sizes), EStringListError (a tabbed data line of fewer than four
// fields), EOverflow (a plain value beyond the double range).
#pragma once

#include <string>

#include "data/dataset.h"

// The tabbed reader. When the header holds no "File" it returns with NumVars 0 and
// leaves the other outputs alone. `decimalSeparator` is the regional one used for
// the value fields.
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

// The same for a whole data set: reads the file at data.DataPath.
void ReadDataFile(DataSet& data, char decimalSeparator);
