#include "ui/plots/figures/figure_kinds.h"

#include "numeric/errors.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/plot_page.h"
#include "ui/text_decoding.h"

namespace vantor {

QString FigureTitle(const FigureChoice& choice, const QString& xName, const QString& yName) {
  switch (choice.kind) {
    case FigureKind::Scree:
      return QStringLiteral("Scree plot");
    case FigureKind::Scores:
      return QStringLiteral("Scores, %1 \u00D7 %2").arg(xName, yName);
    case FigureKind::Loadings:
      return QStringLiteral("Loadings of %1").arg(xName);
    case FigureKind::Influence:
      return QStringLiteral("Influence, T\u00B2 against Q");
    case FigureKind::Biplot:
      return QStringLiteral("Biplot, %1 \u00D7 %2").arg(xName, yName);
    case FigureKind::ImageScores:
      return QStringLiteral("Score image of %1").arg(xName);
    case FigureKind::ImageSplit:
      return QStringLiteral("Positive and negative scores of %1").arg(xName);
    case FigureKind::ImageRgb:
      return QStringLiteral("Scores as red, green and blue");
    case FigureKind::ImageIon:
      return QStringLiteral("Ion image");
    case FigureKind::ImageTic:
      return QStringLiteral("TIC image");
    case FigureKind::ImageT2:
      return QStringLiteral("T\u00B2 image");
    case FigureKind::ImageQ:
      return QStringLiteral("Q image");
  }
  return {};
}

void DrawMessageFigure(FigurePlot& plot, const QString& message) {
  plot.clearFigure();
  plot.setLegendShown(false);
  for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
    axis->setTickLabels(false);
    axis->setTicks(false);
    axis->grid()->setVisible(false);
  }
  auto* text = new QCPItemText(&plot);
  text->position->setType(QCPItemPosition::ptAxisRectRatio);
  text->position->setCoords(0.5, 0.5);
  text->setPositionAlignment(Qt::AlignCenter);
  text->setFont(plot.style().labelFont());
  text->setText(message);
}

void DrawFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice) {
  plot.clearFigure();
  for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
    axis->setTickLabels(true);
    axis->setTicks(true);
    axis->grid()->setVisible(true);
  }
  if (!HasPlots(result)) {
    DrawMessageFigure(plot, QString::fromLatin1(kNothingToPlot));
    return;
  }
  auto checkFactor = [&](int factor) {
    if (factor < 1 || factor > result.FactorRows()) {
      throw Exception("The calculation has no factor F" + std::to_string(factor) + " (it has " +
                      std::to_string(result.FactorRows()) + ")");
    }
  };
  const bool single = result.FactorRows() == 1;
  switch (choice.kind) {
    case FigureKind::Scree:
      DrawScreeFigure(plot, result, choice);
      break;
    case FigureKind::Scores:
    case FigureKind::Biplot:
      checkFactor(choice.xFactor);
      if (!single) checkFactor(choice.yFactor);
      if (choice.kind == FigureKind::Scores)
        DrawScoresFigure(plot, result, choice);
      else if (single)
        DrawMessageFigure(plot,
                          QStringLiteral("A biplot needs two factors; the calculation has one."));
      else
        DrawBiplotFigure(plot, result, choice);
      break;
    case FigureKind::Loadings:
      checkFactor(choice.factor);
      DrawLoadingsFigure(plot, result, choice);
      break;
    case FigureKind::Influence:
      DrawInfluenceFigure(plot, result, choice);
      break;
    case FigureKind::ImageScores:
    case FigureKind::ImageSplit:
      checkFactor(choice.factor);
      DrawImageFigure(plot, result, choice);
      break;
    case FigureKind::ImageRgb:
      for (int factor : choice.image.rgb)
        checkFactor(factor);
      DrawImageFigure(plot, result, choice);
      break;
    case FigureKind::ImageIon:
      if (choice.image.variable < 1 || choice.image.variable > result.NumVars)
        throw Exception("The calculation has no variable " + std::to_string(choice.image.variable) +
                        " (it has " + std::to_string(result.NumVars) + ")");
      DrawImageFigure(plot, result, choice);
      break;
    case FigureKind::ImageTic:
    case FigureKind::ImageT2:
    case FigureKind::ImageQ:
      DrawImageFigure(plot, result, choice);
      break;
  }
  if (choice.title) {
    const auto name = [&](int f) {
      return f >= 1 && f <= result.FactorRows() ? FactorName(result, f) : QString();
    };
    const int x = choice.kind == FigureKind::Loadings || IsImageKind(choice.kind) ? choice.factor
                                                                                  : choice.xFactor;
    plot.setTitle(FigureTitle(choice, name(x), name(choice.yFactor)));
  }
  plot.addNote(choice.signNote.isEmpty() ? QString()
                                         : QStringLiteral("Sign flipped: %1").arg(choice.signNote));
  plot.setHomeRanges();
  if (choice.range) {
    plot.xAxis->setRange(choice.range->xLower, choice.range->xUpper);
    plot.yAxis->setRange(choice.range->yLower, choice.range->yUpper);
    plot.setZoomed(true);
  }
}

}  // namespace vantor
