// The numbers of a biplot: samples as points (their scores on two factors) and
// variables as arrows from the origin (their loadings, the eigenvector
// components, on the same factors). Loadings have unit length over all factors
// and scores are in data units, so the arrows are stretched by one factor for
// both axes: the longest arrow in the plane reaches as far from the origin as
// the farthest sample. One factor keeps the angles between arrows and their
// length ratios, which is what a biplot is read for.
// A variable's contribution to the plane is its squared loading length there,
// x² + y²: the share of its unit vector the two factors carry.
#pragma once

#include <vector>

namespace vantor {

// 1 when there are no loadings or all are 0, or no sample leaves the origin.
// std::invalid_argument when a pair of vectors differs in size.
double BiplotScale(const std::vector<double>& scoreX, const std::vector<double>& scoreY,
                   const std::vector<double>& loadingX, const std::vector<double>& loadingY);

// The indices of the k largest contributions, largest first; ties keep the
// earlier variable first. k is capped at the number of variables.
std::vector<int> LargestContributions(const std::vector<double>& loadingX,
                                      const std::vector<double>& loadingY, int k);

}  // namespace vantor
