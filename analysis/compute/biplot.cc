#include "analysis/compute/biplot.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace vantor {

namespace {

double LongestFromOrigin(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size()) throw std::invalid_argument("biplot: x and y differ in size");
  double longest = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    longest = std::max(longest, std::hypot(x[i], y[i]));
  return longest;
}

}  // namespace

double BiplotScale(const std::vector<double>& scoreX, const std::vector<double>& scoreY,
                   const std::vector<double>& loadingX, const std::vector<double>& loadingY) {
  const double samples = LongestFromOrigin(scoreX, scoreY);
  const double arrows = LongestFromOrigin(loadingX, loadingY);
  if (!(arrows > 0) || !(samples > 0)) return 1;
  return samples / arrows;
}

std::vector<int> LargestContributions(const std::vector<double>& loadingX,
                                      const std::vector<double>& loadingY, int k) {
  if (loadingX.size() != loadingY.size())
    throw std::invalid_argument("LargestContributions: x and y differ in size");
  std::vector<int> order(loadingX.size());
  std::iota(order.begin(), order.end(), 0);
  auto size = [&](int i) { return loadingX[i] * loadingX[i] + loadingY[i] * loadingY[i]; };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return size(a) > size(b); });
  order.resize(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(k, 0)), 0, order.size()));
  return order;
}

}  // namespace vantor
