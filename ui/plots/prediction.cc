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
  figures.result.Image = data.Image;
  p.result = std::make_shared<const PcaResult>(std::move(figures.result));
  p.outliers = std::move(figures.outliers);
  p.unavailable = QString::fromStdString(figures.outliersUnavailable);
  p.modelSamples = ModelSamplesOf(model);
  p.modelPath = modelPath;
  p.dataPath = QString::fromStdString(data.DataPath);
  return p;
}

}  // namespace vantor
