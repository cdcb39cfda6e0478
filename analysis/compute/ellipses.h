// Ellipses drawn on a scores plot of two factors, as geometry only.
//
// Hotelling's T² region of the model: the samples of a model with A = 2 whose
// T² = t_x²/s_x² + t_y²/s_y² stays below the T² limit of the model's own
// samples (outliers.h: 2 (n - 1)/(n - 2) F(alpha; 2, n - 2)), with
// s_a² = n/(n - 1) lambda_a the score variances. It is centred at 0, its axes
// lie along the factors, and its semi-axes are sqrt(s_a² T²_limit). This is
// the region the T² flag of a two-component model uses, so a point outside it
// is one that model would flag.
//
// Concentration ellipse of a group: the points (x, y) of the group, their mean
// m and covariance S (divisor m - 1); the ellipse is
// (p - m)' S^-1 (p - m) = chi²(alpha; 2), the region a bivariate normal with
// that mean and covariance puts a share alpha of its samples in. The chi-square
// quantile treats S as known; it describes the group, not an interval for a new
// sample. Its semi-axes are sqrt(chi² mu_i) along the eigenvectors of S.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace vantor {

struct Ellipse {
  double centreX = 0, centreY = 0;
  double radiusU = 0, radiusV = 0;  // semi-axes along u and v
  double angle = 0;                 // of u from the x axis, radians
};

// NaN radii when the limit is undefined (n <= 2). eigenvalues: divisor n, as
// the decomposition returns them; std::invalid_argument when one is not above 0.
Ellipse HotellingEllipse(double eigenvalueX, double eigenvalueY, int n, double confidence);

// Nothing for fewer than 3 points (a covariance of 2 points is a line).
// std::invalid_argument when the sizes differ.
std::optional<Ellipse> ConcentrationEllipse(const std::vector<double>& x,
                                            const std::vector<double>& y, double confidence);

// `count` points on the ellipse, the first repeated at the end to close it.
std::vector<std::pair<double, double>> EllipseOutline(const Ellipse& ellipse, int count);

}  // namespace vantor
