// The outlier statistics and the saved model of a computed result: the bridge
// between the result record and components.h, outliers.h and model_file.h, so
// the command line and the window ask the same question the same way.
//
// OutliersUnavailable says why T² and Q have no meaning for a result (a classic
// run with "normalise S.D" cleared projects centred data on the correlation
// eigenvectors, so the eigenvalues are not the scores' variances; a result with
// fewer than two samples or no variance), or nothing when they do.
// ComputeOutliers chooses A (the user's count, else the rule of components.h for
// the run's scaling; the classic path is unit variance) and scores the model's
// own samples. ModelFromResult needs a method run: the classic path keeps no
// preprocessing record, and the error says to ask for a method.
#pragma once

#include <optional>
#include <string>

#include "analysis/compute/components.h"
#include "analysis/compute/outliers.h"
#include "analysis/compute/pca_result.h"
#include "analysis/models/model_file.h"

namespace vantor {

struct OutlierReport {
  ComponentChoice Components;
  OutlierTable Table;  // rows: the result's samples in order
};

std::optional<std::string> OutliersUnavailable(const PcaResult& result);
// The same for a run that scores its samples as it reads them and holds
// neither their scaled data nor their squared norms.
std::optional<std::string> ModelOutliersUnavailable(const PcaResult& result);

// EInvalidSetting when OutliersUnavailable gives a reason or the count is out of range.
OutlierReport ComputeOutliers(const PcaResult& result, std::optional<int> components);

// A alone, by the same rules, for a result whose T² and Q are unavailable but
// whose model can still be saved (an uncentred method run).
ComponentChoice ResultComponents(const PcaResult& result, std::optional<int> components);

// The A of T² and Q by those rules, refused (EInvalidSetting) when the result
// holds the scores of fewer factors.
ComponentChoice OutlierComponents(const PcaResult& result, std::optional<int> components);

// The eigenvalues (1..NumFactors) and eigenvectors (variables x factors) of a
// result as Eigen objects, and its scaled data (samples x variables).
Eigen::VectorXd ResultEigenvalues(const PcaResult& result);
Eigen::MatrixXd ResultEigenvectors(const PcaResult& result);
Eigen::MatrixXd ResultScaledData(const PcaResult& result);

// EInvalidSetting for a classic result.
SavedModel ModelFromResult(const PcaResult& result, const ComponentChoice& components);

// "t2q.tsv": the four descriptors, T², Q and the four flags ("yes"/"no"), one
// line per sample, numbers as NumberText, lines ending CR LF.
std::string OutlierTableText(const PcaResult& result, const OutlierReport& report);
// Its header line, and one sample's line (j 1-based in the descriptors), for a
// writer that sees the samples a row at a time.
extern const char* const kOutlierTableHeader;
void AppendOutlierRow(const TStrVector& fileNames, const TStrVector& ions,
                      const TStrVector& samples, const TStrVector& comments, std::size_t j,
                      double t2, double q, const SampleFlags& flags, std::string& out);
// The same for any samples: the four descriptor columns 1..rows of `table`.
std::string OutlierTableText(const TStrVector& fileNames, const TStrVector& ions,
                             const TStrVector& samples, const TStrVector& comments,
                             const OutlierTable& table);

}  // namespace vantor
