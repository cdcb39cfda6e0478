#include "ui/plots/image_placeholder.h"

#include <algorithm>
#include <cmath>

namespace vantor {

void DrawPlaceholderImage(FigurePlot& plot, const PlaceholderImage& image) {
  plot.clearFigure();
  // The last image's colour scale stands beside the axis rect.
  if (QCPLayoutElement* old =
          plot.plotLayout()->columnCount() > 1 ? plot.plotLayout()->element(0, 1) : nullptr) {
    plot.plotLayout()->remove(old);
    plot.plotLayout()->simplify();
  }
  plot.setLegendShown(false);
  const ImageGrid& grid = *image.grid;
  auto* map = new QCPColorMap(plot.xAxis, plot.yAxis);
  map->data()->setSize(grid.width, grid.height);
  map->data()->setRange(QCPRange(grid.xOrigin, grid.xOrigin + grid.width - 1),
                        QCPRange(grid.yOrigin, grid.yOrigin + grid.height - 1));
  double high = 0;
  for (int row = 0; row < grid.height; ++row)
    for (int column = 0; column < grid.width; ++column) {
      const double v = image.cells[static_cast<std::size_t>(row) * grid.width + column];
      map->data()->setCell(column, row, v);
      if (std::isfinite(v)) high = std::max(high, std::fabs(v));
    }
  QCPColorGradient gradient(image.diverging ? QCPColorGradient::gpPolar
                                            : QCPColorGradient::gpThermal);
  gradient.setNanHandling(QCPColorGradient::nhTransparent);
  map->setGradient(gradient);
  map->setInterpolate(false);
  if (image.levels)
    map->setDataRange(QCPRange(0, 1));
  else if (image.diverging)
    map->setDataRange(QCPRange(-std::max(high, 1e-300), std::max(high, 1e-300)));
  else
    map->rescaleDataRange(true);
  auto* scale = new QCPColorScale(&plot);
  plot.plotLayout()->addElement(0, 1, scale);
  map->setColorScale(scale);
  scale->setGradient(gradient);
  scale->setDataRange(map->dataRange());
  scale->axis()->setLabel(image.title);
  plot.xAxis->setRange(grid.xOrigin - 0.5, grid.xOrigin + grid.width - 0.5);
  plot.yAxis->setRange(grid.yOrigin - 0.5, grid.yOrigin + grid.height - 0.5);
  plot.yAxis->setRangeReversed(!image.flipY);
  plot.xAxis->setLabel(QStringLiteral("x (pixel)"));
  plot.yAxis->setLabel(QStringLiteral("y (pixel)"));
  plot.xAxis->grid()->setVisible(false);
  plot.yAxis->grid()->setVisible(false);
  plot.setHomeRanges();
}

}  // namespace vantor
