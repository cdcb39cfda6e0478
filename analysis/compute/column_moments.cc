#include "analysis/compute/column_moments.h"

#include <cblas.h>

#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace vantor {

ColumnMoments ColumnMoments::Of(const Eigen::MatrixXd& block, bool withCross) {
  ColumnMoments m;
  Eigen::MatrixXd centred;
  Into(block, withCross, m, centred);
  return m;
}

void ColumnMoments::Into(const Eigen::MatrixXd& block, bool withCross, ColumnMoments& m,
                         Eigen::MatrixXd& centred) {
  const Eigen::Index n = block.rows(), p = block.cols();
  m.count = n;
  m.mean.setZero(p);
  m.squares.setZero(p);
  m.min.setZero(p);
  m.max.setZero(p);
  if (withCross)
    m.cross.setZero(p, p);
  else
    m.cross.resize(0, 0);
  if (n == 0) return;
  const double dn = static_cast<double>(n);
  if (withCross) centred.resize(n, p);
  Eigen::VectorXd x(n);
  for (Eigen::Index j = 0; j < p; ++j) {
    // A column of its own, aligned as a vector is: the sums then run in the same
    // order whatever block the column stood in.
    x = block.col(j);
    m.min(j) = x.minCoeff();
    m.max(j) = x.maxCoeff();
    m.mean(j) = x.sum() / dn;
    m.squares(j) = (x.array() - m.mean(j)).square().sum();
    if (withCross) centred.col(j) = x.array() - m.mean(j);
  }
  if (withCross && p > 0) {
    cblas_dsyrk(CblasColMajor, CblasLower, CblasTrans, static_cast<int>(p), static_cast<int>(n),
                1.0, centred.data(), static_cast<int>(n), 0.0, m.cross.data(), static_cast<int>(p));
    m.cross.triangularView<Eigen::StrictlyUpper>() = m.cross.transpose();
    m.cross.diagonal() = m.squares;
  }
}

void ColumnMoments::Merge(const ColumnMoments& other) {
  if (other.count == 0) return;
  if (count == 0) {
    *this = other;
    return;
  }
  if (other.mean.size() != mean.size() || other.cross.size() != cross.size())
    throw std::invalid_argument("ColumnMoments: merging moments of different columns");
  const double na = static_cast<double>(count), nb = static_cast<double>(other.count);
  const double n = na + nb;
  const Eigen::VectorXd d = other.mean - mean;
  const double w = na * nb / n;
  mean += d * (nb / n);
  squares += other.squares + (d.array().square() * w).matrix();
  if (cross.size() > 0) {
    cross += other.cross;
    cross.noalias() += (d * w) * d.transpose();
    cross.diagonal() = squares;
  }
  min = min.cwiseMin(other.min);
  max = max.cwiseMax(other.max);
  count += other.count;
}

std::vector<double> FlatMoments(const ColumnMoments& m) {
  const Eigen::Index p = m.mean.size();
  const bool withCross = m.cross.size() > 0;
  std::vector<double> flat;
  flat.reserve(static_cast<std::size_t>(3 + 4 * p + (withCross ? p * p : 0)));
  flat.push_back(static_cast<double>(m.count));
  flat.push_back(static_cast<double>(p));
  flat.push_back(withCross ? 1.0 : 0.0);
  for (const Eigen::VectorXd* v : {&m.mean, &m.squares, &m.min, &m.max})
    flat.insert(flat.end(), v->data(), v->data() + v->size());
  if (withCross) flat.insert(flat.end(), m.cross.data(), m.cross.data() + m.cross.size());
  return flat;
}

ColumnMoments MomentsFromFlat(const std::vector<double>& flat) {
  const auto bad = [] {
    return std::invalid_argument("ColumnMoments: a flat array of another shape");
  };
  if (flat.size() < 3) throw bad();
  const double p = flat[1];
  if (!(p >= 0) || p != std::floor(p) || !(flat[0] >= 0) || (flat[2] != 0 && flat[2] != 1))
    throw bad();
  const std::size_t columns = static_cast<std::size_t>(p);
  const bool withCross = flat[2] == 1;
  if (flat.size() != 3 + 4 * columns + (withCross ? columns * columns : 0)) throw bad();
  ColumnMoments m;
  m.count = static_cast<long long>(flat[0]);
  const Eigen::Index n = static_cast<Eigen::Index>(columns);
  const double* at = flat.data() + 3;
  for (Eigen::VectorXd* v : {&m.mean, &m.squares, &m.min, &m.max}) {
    *v = Eigen::Map<const Eigen::VectorXd>(at, n);
    at += n;
  }
  if (withCross) m.cross = Eigen::Map<const Eigen::MatrixXd>(at, n, n);
  return m;
}

double ColumnMoments::Sd(Eigen::Index j) const {
  if (Constant(j) || count == 0) return 0;
  return std::sqrt(squares(j) / static_cast<double>(count));
}

}  // namespace vantor
