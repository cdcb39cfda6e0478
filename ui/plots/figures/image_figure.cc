#include <QSharedPointer>
#include <algorithm>
#include <cmath>

#include "analysis/compute/image_grid.h"
#include "analysis/compute/number_text.h"
#include "ui/plots/figures/colour_maps.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/figures/image_items.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// Pixels are whole numbers: no tick between two.
class PixelTicker : public MinusSignTicker {
 protected:
  double getTickStep(const QCPRange& range) override {
    return std::max(1.0, std::round(MinusSignTicker::getTickStep(range)));
  }
  int getSubTickCount(double) override { return 0; }
};

// The width of a colour scale's bar, and the share of the image's width a
// scale bar takes at most.
constexpr double kBarPoints = 8;
constexpr double kScaleBarShare = 0.25;

QString Number(double v) {
  return QString::fromStdString(GeneralText(v, 3)).replace(QLatin1Char('-'), QChar(0x2212));
}

QString PercentileText(double p) {
  return QString::fromStdString(GeneralText(p, 6));
}

bool HasNoData(const std::vector<double>& image) {
  return std::any_of(image.begin(), image.end(), [](double v) { return std::isnan(v); });
}

// A legend entry: a filled square of `colour`.
void AddSwatch(FigurePlot& plot, const QColor& colour, const QString& name) {
  QCPGraph* graph = plot.addGraph(plot.xAxis, plot.yAxis);
  graph->setName(name);
  graph->setLineStyle(QCPGraph::lsNone);
  graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, QPen(colour.darker(130)),
                                         QBrush(colour), plot.style().markerSize()));
}

// One panel: its axes in pixels (y down unless flipped), the image in it,
// and the scale bar when the pixel size is known.
void DrawPanel(FigurePlot& plot, QCPAxisRect* rect, const ImageGrid& grid, QImage image,
               const ImageView& view) {
  const FigureStyle& style = plot.style();
  QCPAxis* x = rect->axis(QCPAxis::atBottom);
  QCPAxis* y = rect->axis(QCPAxis::atLeft);
  // The axes stand off the image with their ticks outwards, so that no
  // line covers a pixel's edge.
  for (QCPAxis* axis : {x, y}) {
    axis->setTicker(QSharedPointer<QCPAxisTicker>(new PixelTicker));
    axis->grid()->setVisible(false);
    axis->setOffset(static_cast<int>(std::ceil(style.pt(1.5))));
    axis->setTickLengthIn(0);
    axis->setTickLengthOut(static_cast<int>(style.pt(2.5)));
    axis->setSubTickLengthIn(0);
  }
  const double left = grid.xOrigin - 0.5, right = grid.xOrigin + grid.width - 0.5;
  const double top = grid.yOrigin - 0.5, bottom = grid.yOrigin + grid.height - 0.5;
  x->setRange(left, right);
  y->setRange(top, bottom);
  y->setRangeReversed(!view.yUp);
  x->setLabel(QStringLiteral("x (pixels)"));
  y->setLabel(QStringLiteral("y (pixels)"));

  auto* item = new ImageItem(&plot, std::move(image));
  item->setClipAxisRect(rect);
  item->setClipToAxisRect(true);
  for (QCPItemPosition* corner : {item->topLeft, item->bottomRight})
    corner->setAxes(x, y);
  item->topLeft->setCoords(left, top);
  item->bottomRight->setCoords(right, bottom);

  if (grid.HasPixelSize()) {
    const double micrometres = RoundLength(kScaleBarShare * grid.width * grid.pixelSizeX);
    const double length = micrometres / grid.pixelSizeX;
    auto* bar = new ScaleBarItem(&plot, rect, length, LengthText(micrometres), style.noteFont(),
                                 1.5, style.unitsPerPoint());
    // Bottom right, inside the image, clear of its edges.
    const double inward = view.yUp ? 1 : -1;
    bar->end->setCoords(right - 0.05 * grid.width,
                        (view.yUp ? top : bottom) + inward * 0.06 * grid.height);
  }
}

// The aspect of the stored pixels: a y pixel's length over an x pixel's.
double PixelAspect(const ImageGrid& grid) {
  return grid.HasPixelSize() ? grid.pixelSizeY / grid.pixelSizeX : 1.0;
}

// A colour scale beside the image: its bar, its values on the right axis and
// its title.
void AddColourScale(FigurePlot& plot, ColourMap map, const LevelRange& range, IntensityScale scale,
                    const QString& title) {
  const FigureStyle& style = plot.style();
  QCPAxisRect* rect = plot.addSideRect(static_cast<int>(style.pt(kBarPoints)));
  for (QCPAxis* axis : rect->axes())
    axis->setVisible(axis->axisType() == QCPAxis::atRight);
  QCPAxis* values = rect->axis(QCPAxis::atRight);
  values->setTickLabels(true);
  values->setRange(range.low, range.high > range.low ? range.high : range.low + 1);
  values->setLabel(title);
  values->ticker()->setTickCount(5);
  new ColourBarItem(&plot, rect, map, range, scale);
}

void NoteClip(FigurePlot& plot, double percentile, const QString& of) {
  if (percentile < 100)
    plot.addNote(QStringLiteral("Colours clipped at the %1th percentile of %2.")
                     .arg(PercentileText(percentile), of));
}

void Finish(FigurePlot& plot, const ImageGrid& grid, bool noData) {
  plot.setImageAspect(PixelAspect(grid));
  if (noData) AddSwatch(plot, NoDataColour(), QStringLiteral("no data"));
  plot.setLegendShown(noData);
}

void DrawSequential(FigurePlot& plot, const ImageGrid& grid, const std::vector<double>& image,
                    const ImageView& view, IntensityScale scale, const QString& title,
                    const QString& of) {
  const LevelRange range = ClipRange(image, 0, view.clipPercentile);
  DrawPanel(
      plot, plot.axisRect(), grid,
      ColourImage(grid.width, grid.height, ImageLevels(image, range, scale), ColourMap::Sequential),
      view);
  AddColourScale(plot, ColourMap::Sequential, range, scale, title);
  NoteClip(plot, view.clipPercentile, of);
  Finish(plot, grid, HasNoData(image));
}

}  // namespace

void DrawImageFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice) {
  const std::optional<ImageGrid> found = ImageGridOf(result);
  if (!found || found->Cells() == 0) {
    DrawMessageFigure(plot, QStringLiteral("The samples carry no pixel positions (descriptor "
                                           "columns headed x and y)."));
    return;
  }
  const ImageGrid& grid = *found;
  const ImageView& view = choice.image;
  plot.xAxis->grid()->setVisible(false);
  plot.yAxis->grid()->setVisible(false);
  switch (choice.kind) {
    case FigureKind::ImageScores: {
      const std::vector<double> image = GridImage(grid, result.Scores[choice.factor]);
      const LevelRange range = SymmetricRange(image, view.clipPercentile);
      DrawPanel(
          plot, plot.axisRect(), grid,
          ColourImage(grid.width, grid.height, ImageLevels(image, range, IntensityScale::Linear),
                      ColourMap::Diverging),
          view);
      AddColourScale(plot, ColourMap::Diverging, range, IntensityScale::Linear,
                     QStringLiteral("Score on %1").arg(FactorName(result, choice.factor)));
      NoteClip(plot, view.clipPercentile, QStringLiteral("|score|"));
      Finish(plot, grid, HasNoData(image));
      return;
    }
    case FigureKind::ImageSplit: {
      const std::vector<double> image = GridImage(grid, result.Scores[choice.factor]);
      std::vector<double> positive(image.size()), negative(image.size());
      for (std::size_t c = 0; c < image.size(); ++c) {
        positive[c] = std::isnan(image[c]) ? image[c] : std::max(image[c], 0.0);
        negative[c] = std::isnan(image[c]) ? image[c] : std::max(-image[c], 0.0);
      }
      // One range for both parts, so that one colour is one size of score.
      const LevelRange range = SymmetricRange(image, view.clipPercentile);
      const LevelRange parts{0, range.high};
      const QString name = FactorName(result, choice.factor);
      QCPAxisRect* second = plot.addSideRect();
      const struct {
        QCPAxisRect* rect;
        const std::vector<double>* values;
        QString title;
      } panels[] = {{plot.axisRect(), &positive, QStringLiteral("%1 > 0").arg(name)},
                    {second, &negative, QStringLiteral("%1 < 0").arg(name)}};
      for (const auto& panel : panels) {
        DrawPanel(plot, panel.rect, grid,
                  ColourImage(grid.width, grid.height,
                              ImageLevels(*panel.values, parts, IntensityScale::Linear),
                              ColourMap::Sequential),
                  view);
        QCPAxis* top = panel.rect->axis(QCPAxis::atTop);
        top->setVisible(true);
        top->setTicks(false);
        top->setTickLabels(false);
        top->setLabel(panel.title);
        top->setBasePen(Qt::NoPen);
      }
      for (QCPAxis* axis : second->axes())
        axis->ticker()->setTickCount(4);
      AddColourScale(plot, ColourMap::Sequential, parts, IntensityScale::Linear,
                     QStringLiteral("|Score| on %1").arg(name));
      NoteClip(plot, view.clipPercentile, QStringLiteral("|score|"));
      Finish(plot, grid, HasNoData(image));
      return;
    }
    case FigureKind::ImageRgb: {
      std::vector<float> channels[3];
      const char* colours[3] = {"red", "green", "blue"};
      const QColor swatches[3] = {QColor(230, 0, 0), QColor(0, 170, 0), QColor(0, 0, 230)};
      const double low = 100 - view.clipPercentile;
      QString legend;
      std::vector<double> image;
      for (int k = 0; k < 3; ++k) {
        const int factor = view.rgb[static_cast<std::size_t>(k)];
        image = GridImage(grid, result.Scores[factor]);
        const LevelRange range = ClipRange(image, low, view.clipPercentile);
        channels[k] = ImageLevels(image, range, IntensityScale::Linear);
        AddSwatch(plot, swatches[k],
                  QStringLiteral("%1: %2, %3 to %4")
                      .arg(QLatin1String(colours[k]), FactorName(result, factor), Number(range.low),
                           Number(range.high)));
      }
      DrawPanel(plot, plot.axisRect(), grid,
                RgbImage(grid.width, grid.height, channels[0], channels[1], channels[2]), view);
      plot.setLegendTitle(QStringLiteral("Each factor's scores scaled to their own range"));
      if (view.clipPercentile < 100)
        plot.addNote(QStringLiteral("Each range runs from the %1th to the %2th percentile.")
                         .arg(PercentileText(low), PercentileText(view.clipPercentile)));
      plot.setImageAspect(PixelAspect(grid));
      if (HasNoData(image)) AddSwatch(plot, NoDataColour(), QStringLiteral("no data"));
      plot.setLegendShown(true);
      return;
    }
    case FigureKind::ImageIon: {
      if (result.Values.size() <= static_cast<std::size_t>(choice.image.variable)) {
        DrawMessageFigure(plot, QStringLiteral("The calculation kept no input values to draw "
                                               "an ion image from."));
        return;
      }
      const QString name = DecodeBytes(result.VarNames[choice.image.variable]);
      const QString scale = QString::fromLatin1(IntensityScaleWord(view.scale));
      DrawSequential(plot, grid, GridImage(grid, result.Values[choice.image.variable]), view,
                     view.scale, QStringLiteral("%1 (%2)").arg(name, scale),
                     QStringLiteral("the intensity"));
      return;
    }
    case FigureKind::ImageTic: {
      const TVector tic = TicOfSamples(result);
      if (tic.empty()) {
        DrawMessageFigure(plot, QStringLiteral("The data carry no TIC (a descriptor column "
                                               "headed TIC)."));
        return;
      }
      const QString scale = QString::fromLatin1(IntensityScaleWord(view.scale));
      DrawSequential(plot, grid, GridImage(grid, tic), view, view.scale,
                     QStringLiteral("TIC (%1)").arg(scale), QStringLiteral("the TIC"));
      return;
    }
    case FigureKind::ImageT2:
    case FigureKind::ImageQ: {
      if (choice.outliers == nullptr) {
        DrawMessageFigure(plot, choice.outliersUnavailable.isEmpty()
                                    ? QStringLiteral("T\u00B2 and Q are not available.")
                                    : choice.outliersUnavailable);
        return;
      }
      const OutlierTable& table = choice.outliers->Table;
      const bool t2 = choice.kind == FigureKind::ImageT2;
      const Eigen::VectorXd& values = t2 ? table.t2 : table.q;
      const std::vector<double> perSample(values.data(), values.data() + values.size());
      const QString components = QStringLiteral(" (A = %1)").arg(choice.outliers->Components.count);
      DrawSequential(plot, grid, GridImage0(grid, perSample), view, IntensityScale::Linear,
                     (t2 ? QStringLiteral("T\u00B2") : QStringLiteral("Q")) + components,
                     t2 ? QStringLiteral("T\u00B2") : QStringLiteral("Q"));
      return;
    }
    case FigureKind::Scree:
    case FigureKind::Scores:
    case FigureKind::Loadings:
    case FigureKind::Influence:
    case FigureKind::Biplot:
      break;
  }
}

}  // namespace vantor
