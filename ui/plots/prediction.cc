#include "ui/plots/prediction.h"

#include <QFileInfo>

#include "analysis/models/applied_result.h"

namespace vantor {

QString Prediction::caption() const {
  return QStringLiteral("New samples of %1 on the model %2")
      .arg(samplesName(), QFileInfo(modelPath).fileName());
}

QString Prediction::samplesName() const {
  const QString name = QFileInfo(dataPath).fileName();
  return name.isEmpty() ? QStringLiteral("the samples read") : name;
}

Prediction Predict(const SavedModel& model, const QString& modelPath, const DataSet& data) {
  Prediction p;
  p.scored = ApplySavedModel(model, data);
  AppliedFigures figures = AppliedAsResult(model, p.scored);
  figures.result.DataPath = data.DataPath;
  figures.result.DescriptorColumns = data.DescriptorColumns;
  p.result = std::make_shared<const PcaResult>(std::move(figures.result));
  p.outliers = std::move(figures.outliers);
  p.unavailable = QString::fromStdString(figures.outliersUnavailable);
  if (!model.ownSamples.empty()) {
    const int kept = model.components.count;
    const auto n = static_cast<Eigen::Index>(model.ownSamples.size());
    AppliedModel own;
    own.name = "Model samples";
    own.oneName = "Model sample";
    own.ownLimits = false;
    own.components = kept;
    own.scores.resize(n, kept);
    own.table.t2.resize(n);
    own.table.q.resize(n);
    for (Eigen::Index j = 0; j < n; ++j) {
      const ModelSample& sample = model.ownSamples[static_cast<std::size_t>(j)];
      own.scores.row(j) = sample.scores.transpose();
      own.table.t2(j) = sample.t2;
      own.table.q(j) = sample.q;
      own.sampleNames.push_back(sample.name);
    }
    p.modelSamples = std::move(own);
  }
  p.modelPath = modelPath;
  p.dataPath = QString::fromStdString(data.DataPath);
  return p;
}

}  // namespace vantor
