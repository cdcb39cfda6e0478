// The choices of a tab that draws the samples in a plane of two factors (the
// scores and the biplot): the factor of each axis and the descriptor that
// groups the points, filled for each result in one way for both tabs.
#pragma once

#include <QComboBox>
#include <QHBoxLayout>
#include <QString>
#include <QWidget>
#include <memory>

#include "analysis/compute/pca_result.h"
#include "ui/plots/figures/figure_choice.h"

namespace vantor {

struct PlaneControls {
  QComboBox* xFactor = nullptr;
  QComboBox* yFactor = nullptr;
  QComboBox* colourBy = nullptr;

  // The three boxes with their object names, added to `row` with their captions.
  PlaneControls(QWidget* parent, QHBoxLayout* row, const QString& xName, const QString& yName,
                const QString& colourName);

  // A new result may have other factors: the choice starts again at F1 x F2;
  // a grouping the result still has stays chosen.
  void fill(const PcaResult& result);
  // The regions drawn on the image (null: none), offered as a grouping after
  // the result's own descriptors while they belong to its samples (not to a
  // prediction's); the grouping chosen stays chosen while offered.
  void setDrawnRegions(std::shared_ptr<const DescriptorColumn> regions, const PcaResult& result);
  void apply(FigureChoice& choice) const;
  // "<kind>-F1-F2", or "<kind>-F1" for a result of one factor.
  QString viewName(const PcaResult& result, const QString& kind) const;

 private:
  void offerGroupings(const PcaResult& result);
  std::shared_ptr<const DescriptorColumn> drawn_;
  bool drawnFits_ = false;
};

}  // namespace vantor
