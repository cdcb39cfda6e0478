// The plots window's controls that act on the model rather than on one plot:
// "Components kept" (A for T² and Q, defaulting to the rule's count, the rule
// shown beside it), the sign of each factor, and saving the model or applying a
// saved one to the result's samples. It owns what these make of the result:
// the outlier table (or why there is none), the sign-flipped copy the views
// show, and the applied model with the same signs. File dialogs and messages
// go through replaceable functions, so tests never meet a modal box.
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
#include "analysis/models/applied_model.h"

namespace vantor {

class ModelControls : public QWidget {
  Q_OBJECT
 public:
  explicit ModelControls(QWidget* parent = nullptr);

  // A new result: the rule's A, no flipped signs, no applied model.
  void setResult(const PcaResult& result);

  const PcaResult& original() const { return *original_; }
  std::shared_ptr<const PcaResult> shown() const { return shown_; }
  // The table for the chosen A, or nothing with the reason in unavailable().
  const std::optional<OutlierReport>& outliers() const { return outliers_; }
  const QString& unavailable() const { return reason_; }
  // The applied model with the signs of the shown result, or null.
  const AppliedModel* applied() const { return applied_ ? &*applied_ : nullptr; }
  QString appliedName() const { return appliedName_; }
  bool anyFlipped() const;
  // The factors whose signs are flipped, "F1, F3" (the figures' note says
  // the rest); empty when none is.
  QString flipNote() const;

  using FileChooser =
      std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
  void setSaveFileChooser(FileChooser chooser) { saveChooser_ = std::move(chooser); }
  void setOpenFileChooser(FileChooser chooser) { openChooser_ = std::move(chooser); }
  using MessageSink = std::function<void(QWidget* parent, const QString& message)>;
  void setMessageSink(MessageSink sink) { message_ = std::move(sink); }

 signals:
  // A changed, or a model was applied: the outlier views redraw.
  void outliersChanged();
  // A factor's sign changed: every view of scores or loadings redraws.
  void signsChanged();

 private:
  void recompute();
  void reflip();
  void saveModel();
  void applyModel();

  std::shared_ptr<const PcaResult> original_, shown_;
  std::optional<OutlierReport> outliers_;
  std::optional<ComponentChoice> ruleChoice_;
  QString reason_;
  std::vector<bool> flips_;
  std::optional<AppliedModel> appliedOriginal_, applied_;
  QString appliedName_;
  QSpinBox* components_;
  QLabel* rule_;
  QToolButton* flip_;
  QMenu* flipMenu_;
  QPushButton* save_;
  QPushButton* apply_;
  bool filling_ = false;
  FileChooser saveChooser_, openChooser_;
  MessageSink message_;
};

}  // namespace vantor
