// The influence plot: each sample's Hotelling T² (horizontal) against its
// residual Q (vertical) for the chosen A, with the 95 % limits dashed and the
// 99 % limits solid. Samples inside every limit, beyond a 95 % limit only and
// beyond a 99 % limit are three series of their own colours and markers; the
// samples of an applied model are a fourth, with the T² limits for new samples
// (dotted). Hovering a point shows its file name, Sample, T² and Q. The
// numbers all come from the core's OutlierTable; nothing is computed here.
#pragma once

#include <QChart>
#include <QString>

#include "analysis/compute/pca_result.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/applied_model.h"

namespace vantor {

inline constexpr const char* kWithinLimitsSeries = "Within the limits";
inline constexpr const char* kBeyond95Series = "Beyond a 95 % limit";
inline constexpr const char* kBeyond99Series = "Beyond a 99 % limit";
inline constexpr const char* kT2Limit95Series = "T\u00B2 95 % limit (model samples, exact Beta)";
inline constexpr const char* kT2Limit99Series = "T\u00B2 99 % limit (model samples, exact Beta)";
inline constexpr const char* kQLimit95Series = "Q 95 % limit";
inline constexpr const char* kQLimit99Series = "Q 99 % limit";
inline constexpr const char* kNewSamplesSeries = "New samples";
inline constexpr const char* kNewT2Limit95Series = "New-sample T\u00B2 95 % limit (F)";
inline constexpr const char* kNewT2Limit99Series = "New-sample T\u00B2 99 % limit (F)";

// `applied` may be null. Its samples are drawn only when it was scored on the
// same A as `report`; otherwise the title says so.
QChart* MakeInfluenceChart(const PcaResult& result, const OutlierReport& report,
                           const AppliedModel* applied);

// "Filename: a.ita\nSample: s1\nT²: 1.5\nQ: 0.25".
QString InfluenceToolTip(const QString& fileName, const QString& sample, double t2, double q);

}  // namespace vantor
