// Preparing the data set in place: an optional base-10 log transform, then the
// removal, one at a time from the front, of variables whose population standard
// deviation is below a limit, while more than one variable is left. Variables keep
// their order; capacities never change; vacated entries are cleared.
//
// `progress` (stage Statistics) may cancel up to the first change of the data:
// a cancelled preparation leaves everything as it was.
#pragma once

#include "data/progress.h"
#include "numeric/matrices.h"

namespace vantor {

void PrepareData(int numSamples, int& numVars, TStrVector& varNames, TMatrix& values, double limit,
                 bool logTransform, const Progress& progress = {});

// Removes element `index` of the vector, moving the later ones down over the whole
// allocated length; the last element becomes empty and the length stays.
void DeleteStrElement(TStrVector& vector, int index);

// Removes row `index` of a matrix whose rows 1..n are in use, over columns
// 1..numColumns: rows index+1..n move up, row n is cleared to 0.0.
void DeleteMatrixRow(TMatrix& matrix, int index, int numColumns, int n);

}  // namespace vantor
