#include "analysis/compute/column_rule.h"

#include <cmath>
#include <optional>

#include "analysis/compute/number_text.h"

namespace vantor {
namespace {

// Why the variable cannot be kept, or nothing when it can.
std::optional<std::string> DropReason(const Method& method, double mean, double sd) {
  if (method.sdLimit ? sd < *method.sdLimit : sd == 0)
    return sd == 0 ? "S.D. 0 (constant)"
                   : "S.D. " + ShortestText(sd) + " below " + ShortestText(*method.sdLimit);
  // An explicit limit of 0 lets constant variables through; the scalings
  // that divide by S.D. or by the mean still cannot take a 0.
  switch (method.scaling) {
    case Method::Scaling::Unit:
    case Method::Scaling::Pareto:
      if (sd == 0) return "S.D. 0 (constant): the scaling divides by it";
      break;
    case Method::Scaling::RootMean:
      if (!(mean > 0))
        return "mean " + ShortestText(mean) + ": root-mean scaling needs a mean above 0";
      break;
    case Method::Scaling::Poisson:
      if (!(mean > 0)) return "mean 0: Poisson scaling needs a mean above 0";
      break;
    case Method::Scaling::Centre:
      break;
  }
  return std::nullopt;
}

double ScaleOf(const Method& method, double mean, double sd) {
  switch (method.scaling) {
    case Method::Scaling::Unit:
      return sd;
    case Method::Scaling::Centre:
      return 1;
    case Method::Scaling::Pareto:
      return std::sqrt(sd);
    case Method::Scaling::RootMean:
    case Method::Scaling::Poisson:
      return std::sqrt(mean);
  }
  return 1;
}

}  // namespace

ColumnChoice ChooseColumns(const ColumnMoments& moments, const std::vector<std::string>& names,
                           const Method& method) {
  const Eigen::Index p = moments.mean.size();
  ColumnChoice c;
  std::vector<double> means, sds;
  for (Eigen::Index j = 0; j < p; ++j) {
    const double mean = moments.Mean(j), sd = moments.Sd(j);
    if (auto reason = DropReason(method, mean, sd)) {
      c.dropped.push_back({names[static_cast<std::size_t>(j)], std::move(*reason)});
      continue;
    }
    c.kept.push_back(static_cast<int>(j));
    c.names.push_back(names[static_cast<std::size_t>(j)]);
    means.push_back(mean);
    sds.push_back(sd);
  }
  if (c.kept.empty())
    throw PreprocessError("No variables left to analyse: all " + std::to_string(p) +
                          " were dropped by the variable filter or the scaling");
  if (c.kept.size() < 2)
    throw PreprocessError("Only one variable is left to analyse (\"" + c.names[0] +
                          "\"): an analysis needs at least two (the variable filter or the "
                          "scaling dropped " +
                          std::to_string(p - 1) + " of " + std::to_string(p) + ")");
  const Eigen::Index k = static_cast<Eigen::Index>(c.kept.size());
  c.means = Eigen::Map<const Eigen::VectorXd>(means.data(), k);
  c.sds = Eigen::Map<const Eigen::VectorXd>(sds.data(), k);
  c.centres.resize(k);
  c.scales.resize(k);
  for (Eigen::Index j = 0; j < k; ++j) {
    c.scales(j) = ScaleOf(method, c.means(j), c.sds(j));
    c.centres(j) = method.scaling == Method::Scaling::Poisson || !method.centre ? 0.0 : c.means(j);
  }
  return c;
}

}  // namespace vantor
