#include "analysis/compute/ellipses.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "analysis/compute/outliers.h"

namespace vantor {

Ellipse HotellingEllipse(double eigenvalueX, double eigenvalueY, int n, double confidence) {
  if (!(eigenvalueX > 0) || !(eigenvalueY > 0))
    throw std::invalid_argument("HotellingEllipse: eigenvalues must be above 0");
  const double limit = T2Limit(confidence, 2, n, SampleOrigin::Model);
  const double toScoreVariance = double(n) / (n - 1);
  Ellipse e;
  e.radiusU = std::sqrt(toScoreVariance * eigenvalueX * limit);
  e.radiusV = std::sqrt(toScoreVariance * eigenvalueY * limit);
  return e;
}

std::optional<Ellipse> ConcentrationEllipse(const std::vector<double>& x,
                                            const std::vector<double>& y, double confidence) {
  if (x.size() != y.size())
    throw std::invalid_argument("ConcentrationEllipse: x and y differ in size");
  const std::size_t m = x.size();
  if (m < 3) return std::nullopt;
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < m; ++i)
    mx += x[i], my += y[i];
  mx /= m, my /= m;
  double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t i = 0; i < m; ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  sxx /= m - 1, syy /= m - 1, sxy /= m - 1;
  // The 2 x 2 symmetric eigenproblem in closed form; hypot keeps the
  // difference of the eigenvalues accurate when they are close.
  const double half = (sxx + syy) / 2, spread = std::hypot((sxx - syy) / 2, sxy);
  const double mu1 = half + spread, mu2 = std::max(half - spread, 0.0);
  const double chi2 =
      boost::math::quantile(boost::math::chi_squared_distribution<double>(2), confidence);
  Ellipse e;
  e.centreX = mx, e.centreY = my;
  e.radiusU = std::sqrt(chi2 * mu1);
  e.radiusV = std::sqrt(chi2 * mu2);
  e.angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
  return e;
}

std::vector<std::pair<double, double>> EllipseOutline(const Ellipse& e, int count) {
  std::vector<std::pair<double, double>> points;
  if (count < 1) return points;
  const double c = std::cos(e.angle), s = std::sin(e.angle);
  for (int i = 0; i <= count; ++i) {
    const double t = 2 * std::numbers::pi * (i % count) / count;
    const double u = e.radiusU * std::cos(t), v = e.radiusV * std::sin(t);
    points.emplace_back(e.centreX + c * u - s * v, e.centreY + s * u + c * v);
  }
  return points;
}

}  // namespace vantor
