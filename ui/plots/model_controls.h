// The plots window's controls that act on the model rather than on one plot:
// "Components kept" (A for T² and Q, defaulting to the rule's count, the rule
// shown beside it), the sign of each factor, and saving the model or applying a
// saved one to new samples. It owns what these make of the result: the
// outlier table (or why there is none), the sign-flipped copy the views show,
// and the prediction of a saved model (prediction.h), which is never mixed
// with the result: while one is shown the controls of the result rest, and
// ending it gives the result back as it was. File dialogs, the data reader,
// messages and the running of Apply model's read and scoring go through the
// plots window's services (plots_services.h), so tests never meet a modal box.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/compute/pca_result.h"
#include "analysis/compute/result_outliers.h"
#include "data/dataset.h"
#include "ui/plots/plots_services.h"
#include "ui/plots/prediction.h"

namespace vantor {

class ModelControls : public QWidget {
  Q_OBJECT
 public:
  explicit ModelControls(PlotsServices services, QWidget* parent = nullptr);

  // A new result: the rule's A, no flipped signs, no prediction.
  void setResult(const PcaResult& result);

  const PcaResult& original() const { return *original_; }
  std::shared_ptr<const PcaResult> shown() const { return shown_; }
  // The table for the chosen A, or nothing with the reason in unavailable().
  const std::optional<OutlierReport>& outliers() const { return outliers_; }
  const QString& unavailable() const { return reason_; }
  // The saved model's scoring of new samples the window shows, or null.
  const Prediction* prediction() const { return prediction_ ? &*prediction_ : nullptr; }
  // Back to the result's own views; nothing of the result changed meanwhile.
  void endPrediction();
  bool anyFlipped() const;
  // The factors whose signs are flipped, "F1, F3" (the figures' note says
  // the rest); empty when none is.
  QString flipNote() const;

 signals:
  // A changed, or a model was applied: the outlier views redraw.
  void outliersChanged();
  // A prediction began, replaced another or ended: every view redraws.
  void predictionChanged();
  // The file the save dialog of a model is about to offer.
  void suggesting(const QString& path);
  // A factor's sign changed: every view of scores or loadings redraws.
  void signsChanged();

 private:
  void recompute();
  void reflip();
  void saveModel();
  void applyModel();
  void enableControls();

  std::shared_ptr<const PcaResult> original_, shown_;
  std::optional<OutlierReport> outliers_;
  std::optional<ComponentChoice> ruleChoice_;
  QString reason_;
  std::vector<bool> flips_;
  std::optional<Prediction> prediction_;
  QSpinBox* components_;
  QLabel* rule_;
  QToolButton* flip_;
  QMenu* flipMenu_;
  QPushButton* save_;
  QPushButton* apply_;
  bool filling_ = false;
  PlotsServices services_;
};

}  // namespace vantor
