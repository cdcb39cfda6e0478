#include "ui/plots/figures/figure_plot.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/plots/figures/label_layout.h"

namespace vantor {

namespace {

constexpr double kSmallStretch = 0.001;  // a row that takes only what it needs

void StyleLegend(QCPLegend* legend, const FigureStyle& style) {
  legend->setFont(style.legendFont());
  legend->setSelectedFont(style.legendFont());
  legend->setBorderPen(Qt::NoPen);
  legend->setBrush(Qt::NoBrush);
  legend->setIconSize(static_cast<int>(style.pt(12)), static_cast<int>(style.pt(6)));
  legend->setIconTextPadding(static_cast<int>(style.pt(2)));
  legend->setColumnSpacing(static_cast<int>(style.pt(8)));
  legend->setRowSpacing(0);
  legend->setMargins(QMargins(0, 0, 0, 0));
}

QCPTextElement* MakeText(QCustomPlot* plot, const QString& text, const QFont& font) {
  auto* element = new QCPTextElement(plot, text, font);
  element->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
  element->setMargins(QMargins(0, 0, 0, 0));
  return element;
}

}  // namespace

FigurePlot::FigurePlot(const FigureStyle& style, QWidget* parent)
    : QCustomPlot(parent), style_(style) {
  setBackground(Qt::white);
  setAntialiasedElements(QCP::aeAll);
  setNoAntialiasingOnDrag(true);
  plotLayout()->setRowSpacing(0);
  plotLayout()->setMargins(QMargins(0, 0, 0, 0));
  const int edge = static_cast<int>(style_.pt(2));
  axisRect()->setMinimumMargins(QMargins(edge, edge, edge, edge));
  for (QCPAxis* axis : {xAxis, yAxis, xAxis2, yAxis2}) {
    StyleAxis(axis, style_);
    axis->setTicker(QSharedPointer<QCPAxisTicker>(new MinusSignTicker));
  }
  for (QCPAxis* axis : {xAxis2, yAxis2})
    axis->grid()->setVisible(false);
  axisRect()->insetLayout()->take(legend);
  // The axis rect stands in a row of its own, which an image figure widens
  // with its second panel and colour scale.
  QCPAxisRect* own = axisRect();
  plotLayout()->take(own);
  plotLayout()->simplify();
  plotRow_ = new QCPLayoutGrid;
  plotRow_->setColumnSpacing(0);
  plotRow_->setMargins(QMargins(0, 0, 0, 0));
  plotLayout()->addElement(0, 0, plotRow_);
  plotRow_->addElement(0, 0, own);
  StyleLegend(legend, style_);
  clearFigure();
  connect(this, &QCustomPlot::beforeReplot, this, [this] { prepareFrame(); });
}

void FigurePlot::clearFigure() {
  clearPlottables();
  for (QCPAbstractItem* item : labelItems_)
    removeItem(item);
  labelItems_.clear();
  clearItems();
  for (const auto& [rect, width] : sideRects_)
    plotRow_->remove(rect);
  sideRects_.clear();
  plotRow_->simplify();
  imageAspect_ = 0;
  imageSpareHeight_ = 0;
  // An image figure sets its axes apart from the image, ticks outwards, y
  // down and pixel ticks: the next figure starts from the style again.
  for (QCPAxis* axis : {xAxis, yAxis}) {
    StyleAxis(axis, style_);
    axis->setOffset(0);
    axis->setRangeReversed(false);
    axis->setTicker(QSharedPointer<QCPAxisTicker>(new MinusSignTicker));
  }
  legend->clearItems();
  // The rows above and below the plot are made again for each figure.
  if (below_) {
    if (legend->layout() == below_) below_->take(legend);
    plotLayout()->remove(below_);
  }
  if (title_) plotLayout()->remove(title_);
  plotLayout()->simplify();
  title_ = nullptr;
  legendTitle_ = nullptr;
  notes_.clear();
  below_ = new QCPLayoutGrid;
  below_->setRowSpacing(0);
  below_->setMargins(QMargins(static_cast<int>(style_.pt(4)), 0, static_cast<int>(style_.pt(4)),
                              static_cast<int>(style_.pt(2))));
  plotLayout()->addElement(1, 0, below_);
  below_->addElement(0, 0, legend);
  plotLayout()->setRowStretchFactor(0, 1);
  plotLayout()->setRowStretchFactor(1, kSmallStretch);
  legend->setVisible(true);
  yAxis2->setVisible(false);
  xAxis2->setVisible(false);
  for (QCPAxis* axis : {xAxis, yAxis, yAxis2})
    axis->setLabel(QString());
  obstacleX_.clear();
  obstacleY_.clear();
  labels_.clear();
  labelBoxes_.clear();
  tipX_.clear();
  tipY_.clear();
  tips_ = PointIndex();
  tipText_ = nullptr;
  equalX_.reset();
  equalY_.reset();
  zoomed_ = false;
}

void FigurePlot::setTitle(const QString& title) {
  if (title.isEmpty()) return;
  plotLayout()->insertRow(0);
  title_ = new QCPTextElement(this, title, style_.font(9));
  title_->setMargins(QMargins(0, static_cast<int>(style_.pt(2)), 0, 0));
  plotLayout()->addElement(0, 0, title_);
  plotLayout()->setRowStretchFactor(0, kSmallStretch);
  plotLayout()->setRowStretchFactor(1, 1);
  plotLayout()->setRowStretchFactor(2, kSmallStretch);
}

void FigurePlot::setLegendTitle(const QString& title) {
  if (title.isEmpty()) return;
  // The legend moves down a row to make room for its title.
  if (legend->layout() == below_) below_->take(legend);
  below_->simplify();
  legendTitle_ = MakeText(this, title, style_.legendFont());
  QFont bold = style_.legendFont();
  bold.setBold(true);
  legendTitle_->setFont(bold);
  below_->addElement(0, 0, legendTitle_);
  below_->addElement(1, 0, legend);
}

void FigurePlot::addNote(const QString& note) {
  if (note.isEmpty()) return;
  auto* text = MakeText(this, note, style_.noteFont());
  below_->addElement(below_->rowCount(), 0, text);
  notes_.emplace_back(text, note);
}

void FigurePlot::setLegendShown(bool shown) {
  legend->setVisible(shown);
}

void FigurePlot::setObstacles(std::vector<double> x, std::vector<double> y) {
  obstacleX_ = std::move(x);
  obstacleY_ = std::move(y);
}

void FigurePlot::setLabels(std::vector<FigureLabel> labels, std::size_t maxShown) {
  labels_ = std::move(labels);
  maxLabels_ = maxShown;
}

void FigurePlot::setTips(std::vector<double> x, std::vector<double> y,
                         std::function<QString(std::size_t)> text) {
  tipX_ = x;
  tipY_ = y;
  tips_ = PointIndex(std::move(x), std::move(y));
  tipText_ = std::move(text);
}

QString FigurePlot::tipAt(QPointF pos, double reach) const {
  if (!tipText_ || tips_.size() == 0 || !axisRect()->rect().contains(pos.toPoint())) return {};
  const double x = xAxis->pixelToCoord(pos.x());
  const double y = yAxis->pixelToCoord(pos.y());
  const double reachX = std::abs(xAxis->pixelToCoord(pos.x() + reach) - x);
  const double reachY = std::abs(yAxis->pixelToCoord(pos.y() + reach) - y);
  const auto found = tips_.Nearest(x, y, reachX, reachY);
  return found ? tipText_(*found) : QString();
}

void FigurePlot::setEqualScales(std::optional<QCPRange> x, std::optional<QCPRange> y) {
  equalX_ = x && y ? x : std::nullopt;
  equalY_ = x && y ? y : std::nullopt;
}

void FigurePlot::setHomeRanges() {
  homeX_ = xAxis->range();
  homeY_ = yAxis->range();
  homeY2_ = yAxis2->range();
}

void FigurePlot::restoreHomeRanges() {
  xAxis->setRange(homeX_);
  yAxis->setRange(homeY_);
  yAxis2->setRange(homeY2_);
  zoomed_ = false;
}

QCPAxisRect* FigurePlot::addSideRect(int width) {
  auto* rect = new QCPAxisRect(this);
  const int edge = static_cast<int>(style_.pt(2));
  rect->setMinimumMargins(QMargins(edge, edge, edge, edge));
  for (QCPAxis* axis : rect->axes()) {
    StyleAxis(axis, style_);
    axis->setTicker(QSharedPointer<QCPAxisTicker>(new MinusSignTicker));
    axis->grid()->setVisible(false);
  }
  if (width > 0) {
    rect->setMinimumSize(width, 0);
    rect->setMaximumSize(width, QWIDGETSIZE_MAX);
  }
  plotRow_->addElement(0, plotRow_->columnCount(), rect);
  plotRow_->setColumnStretchFactor(plotRow_->columnCount() - 1, width > 0 ? kSmallStretch : 1);
  sideRects_.emplace_back(rect, width);
  return rect;
}

std::vector<QCPAxisRect*> FigurePlot::imageRects() const {
  std::vector<QCPAxisRect*> rects{axisRect()};
  for (const auto& [rect, width] : sideRects_)
    if (width == 0) rects.push_back(rect);
  return rects;
}

void FigurePlot::fitImages() {
  if (!(imageAspect_ > 0)) return;
  const std::vector<QCPAxisRect*> images = imageRects();
  QCPAxisRect* scale = nullptr;
  for (const auto& [rect, width] : sideRects_)
    if (width > 0) scale = rect;
  const QMargins base = axisRect()->minimumMargins();  // as fitTicks left them
  for (QCPAxisRect* rect : images) {
    rect->setMinimumMargins(base);
    // The panels beside the plot's own tick as it does.
    rect->axis(QCPAxis::atBottom)->ticker()->setTickCount(xAxis->ticker()->tickCount());
    rect->axis(QCPAxis::atLeft)->ticker()->setTickCount(yAxis->ticker()->tickCount());
  }
  imageSpareHeight_ = std::numeric_limits<int>::max();
  if (scale) scale->setMinimumMargins(QMargins(base.left(), 0, base.right(), 0));
  updateLayout();
  int scaleExtra = 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    QCPAxisRect* rect = images[i];
    const QRect area = rect->rect();
    const double across = rect->axis(QCPAxis::atBottom)->range().size();
    const double down = rect->axis(QCPAxis::atLeft)->range().size();
    if (area.width() <= 0 || area.height() <= 0 || !(across > 0) || !(down > 0)) continue;
    // The largest cell, in units, that fits both ways with the pixels' aspect.
    const double cell = std::min(area.width() / across, area.height() / (down * imageAspect_));
    double width = cell * across, height = cell * imageAspect_ * down;
    if (rasterScale_ > 0) {
      // Whole device pixels to a cell, and the rect a device pixel over them
      // (a PNG's height rounds to whole pixels: half a pixel either way), so
      // that the image's blocks (image_items.h) meet its axes.
      // Down, the blocks nearest the pixels' aspect: within half a device pixel.
      double bx = std::floor(cell * rasterScale_);
      auto byOf = [&](double b) { return std::max(1.0, std::round(b * imageAspect_)); };
      while (bx > 1 && ((bx * across + 1) / rasterScale_ > area.width() ||
                        (byOf(bx) * down + 1) / rasterScale_ > area.height()))
        --bx;
      const double by = byOf(bx);
      if (bx >= 1 && by >= 1) {
        width = (bx * across + 1) / rasterScale_;
        height = (by * down + 1) / rasterScale_;
      }
    }
    const int spareX = std::max(0, area.width() - static_cast<int>(std::ceil(width)));
    const int spareY = std::max(0, area.height() - static_cast<int>(std::ceil(height)));
    // What an export may take off: the band an image wider than the plot's
    // shape leaves, not the part of a block that whole pixels leave.
    imageSpareHeight_ = std::min(
        imageSpareHeight_,
        std::max(0, area.height() - static_cast<int>(std::ceil(cell * imageAspect_ * down)) - 1));
    int left = spareX / 2, right = spareX - left;
    // The colour scale stays beside the last image: what is spare on its
    // right goes beyond the scale.
    if (scale && i + 1 == images.size()) {
      scaleExtra = right;
      right = 0;
    }
    const QMargins now = rect->margins();
    rect->setMinimumMargins(QMargins(now.left() + left, now.top() + spareY / 2, now.right() + right,
                                     now.bottom() + spareY - spareY / 2));
  }
  if (scale) {
    const QMargins own = scale->margins();
    scale->setMinimumMargins(QMargins(base.left(), 0, own.right() + scaleExtra, 0));
  }
  updateLayout();
  // A colour scale spans its image's height.
  if (scale) {
    const QMargins image = axisRect()->margins(), own = scale->minimumMargins();
    scale->setMinimumMargins(QMargins(own.left(), image.top(), own.right(), image.bottom()));
    updateLayout();
  }
}

void FigurePlot::layOutAt(QSize size) {
  setViewport(QRect(QPoint(0, 0), size));
  prepareFrame();
}

int FigurePlot::rowsHeight() const {
  return viewport().height() - axisRect()->outerRect().height();
}

std::vector<QRectF> FigurePlot::labelBoxes() const {
  return labelBoxes_;
}

void FigurePlot::draw(QCPPainter* painter) {
  prepareFrame();
  QCustomPlot::draw(painter);
}

void FigurePlot::prepareFrame() {
  if (preparing_) return;
  preparing_ = true;
  updateLayout();
  fitLegend();
  wrapNotes();
  updateLayout();
  keepEqualScales();
  fitTicks();
  updateLayout();
  // New ranges bring tick labels of other widths and so another plot: equal
  // scales are kept again until they are kept for the plot as laid out.
  for (int pass = 0; pass < 3; ++pass) {
    const QRect before = axisRect()->rect();
    keepEqualScales();
    updateLayout();
    if (axisRect()->rect() == before) break;
  }
  fitImages();
  placeLabels();
  preparing_ = false;
}

void FigurePlot::fitTicks() {
  const QRect rect = axisRect()->rect();
  double overTop = 0, overRight = 0;
  for (QCPAxis* axis : {xAxis, yAxis, yAxis2}) {
    if (!axis->visible()) continue;
    const QFontMetricsF metrics(axis->tickLabelFont());
    const double typical = metrics.horizontalAdvance(QStringLiteral("\u22120.00"));
    double widest = typical;
    for (const QString& label : axis->tickVectorLabels())
      widest = std::max(widest, metrics.horizontalAdvance(label));
    if (axis->tickLabels()) {
      if (axis->orientation() == Qt::Vertical)
        overTop = std::max(overTop, metrics.height() / 2);
      else
        overRight = std::max(overRight, typical / 2);
    }
    const bool across = axis->orientation() == Qt::Horizontal;
    const double length = across ? rect.width() : rect.height();
    // Room for the label and as much space again (at least 6 pt) between two.
    const double each =
        across ? widest + std::max(widest * 0.6, style_.pt(6)) : metrics.height() + style_.pt(18);
    const int count = std::clamp(static_cast<int>(length / each), 2, 8);
    axis->ticker()->setTickCount(count);
  }
  // A tick at the end of an axis has half its label beyond the plot: at the
  // top, over the figure's edge; at the right end too, unless an axis there
  // makes room. The plot keeps that far from the edges, so no label is cut;
  // by the font, not by the labels of the moment, so that the layout does not
  // depend on the ranges shown before.
  const int edge = static_cast<int>(style_.pt(2));
  axisRect()->setMinimumMargins(QMargins(edge, edge + static_cast<int>(std::ceil(overTop)),
                                         edge + static_cast<int>(std::ceil(overRight)), edge));
}

void FigurePlot::fitLegend() {
  // Cells of a wrapped grid may stand empty; only the entries count.
  std::vector<int> sizes;
  for (int i = 0; legend->visible() && i < legend->elementCount(); ++i)
    if (QCPAbstractLegendItem* item = legend->item(i))
      sizes.push_back(item->minimumOuterSizeHint().width());
  const int items = static_cast<int>(sizes.size());
  if (items == 0) {
    // A layout column is no wider than the narrowest maximum of its elements,
    // and an empty grid's maximum is its margins, hidden or not: left in, a
    // legend without entries would squeeze the plot to the width of its
    // axes. The next figure puts it back (clearFigure).
    if (legend->layout() == below_) below_->take(legend);
    return;
  }
  const int width = viewport().width() - below_->margins().left() - below_->margins().right();
  // No more columns than the narrowest entry allows: the search stays short
  // whatever the number of groups.
  const int narrowest = std::max(1, *std::min_element(sizes.begin(), sizes.end()));
  const int most = std::clamp(width / narrowest, 1, items);
  int columns = 1;
  for (int c = most; c >= 1; --c) {
    std::vector<int> widest(c, 0);
    for (int i = 0; i < items; ++i)
      widest[i % c] = std::max(widest[i % c], sizes[i]);
    int total = legend->columnSpacing() * (c - 1);
    for (int w : widest)
      total += w;
    if (total <= width) {
      columns = c;
      break;
    }
  }
  if (legend->wrap() != columns || legend->fillOrder() != QCPLayoutGrid::foColumnsFirst) {
    legend->setWrap(columns);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
  }
}

void FigurePlot::wrapNotes() {
  const double width =
      viewport().width() - below_->margins().left() - below_->margins().right() - style_.pt(1);
  for (auto& [element, whole] : notes_) {
    const QFontMetricsF metrics(element->font());
    QStringList lines;
    QString line;
    for (const QString& word : whole.split(QLatin1Char(' '))) {
      const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
        lines << line;
        line = word;
      } else {
        line = longer;
      }
    }
    lines << line;
    const QString text = lines.join(QLatin1Char('\n'));
    if (element->text() != text) element->setText(text);
  }
}

void FigurePlot::keepEqualScales() {
  if (!equalX_ || !equalY_) return;
  const QRect rect = axisRect()->rect();
  if (rect.width() <= 0 || rect.height() <= 0) return;
  // Zoomed or panned, the region shown is the one to hold: a rubber band of
  // any shape, or the view's region in a picture of another shape, widens
  // about its centre until a unit is as long across as up.
  const QCPRange x = zoomed_ ? xAxis->range() : *equalX_;
  const QCPRange y = zoomed_ ? yAxis->range() : *equalY_;
  const double perUnit = std::max(x.size() / rect.width(), y.size() / rect.height());
  if (!(perUnit > 0) || !std::isfinite(perUnit)) return;
  xAxis->setRange(x.center(), perUnit * rect.width(), Qt::AlignCenter);
  yAxis->setRange(y.center(), perUnit * rect.height(), Qt::AlignCenter);
}

void FigurePlot::placeLabels() {
  for (QCPAbstractItem* item : labelItems_)
    removeItem(item);
  labelItems_.clear();
  labelBoxes_.clear();
  if (labels_.empty()) return;
  const QRect rect = axisRect()->rect();
  const QFont font = style_.noteFont();
  const QFontMetricsF metrics(font);
  const double pad = style_.pt(0.5);
  // Only the labels in view, and of those no more than the placement may try
  // (the highest priorities, as it takes them): measuring a text costs more
  // than placing it, and a large cloud may ask for every point's name.
  std::vector<std::size_t> which;
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const double px = xAxis->coordToPixel(labels_[i].x);
    const double py = yAxis->coordToPixel(labels_[i].y);
    if (rect.contains(QPoint(static_cast<int>(px), static_cast<int>(py)))) which.push_back(i);
  }
  if (which.size() > maxLabels_) {
    auto rank = [this](std::size_t i) {
      const double p = labels_[i].priority;
      return std::isnan(p) ? -std::numeric_limits<double>::infinity() : p;
    };
    std::stable_sort(which.begin(), which.end(),
                     [&rank](std::size_t a, std::size_t b) { return rank(a) > rank(b); });
    which.resize(maxLabels_);
    std::sort(which.begin(), which.end());
  }
  std::vector<LabelRequest> requests;
  for (std::size_t i : which) {
    const double px = xAxis->coordToPixel(labels_[i].x);
    const double py = yAxis->coordToPixel(labels_[i].y);
    const QRectF box = metrics.boundingRect(labels_[i].text);
    requests.push_back({px, py, box.width() + 2 * pad, metrics.height(), labels_[i].priority});
  }
  std::vector<LabelPoint> points;
  points.reserve(obstacleX_.size());
  for (std::size_t i = 0; i < obstacleX_.size(); ++i) {
    const double px = xAxis->coordToPixel(obstacleX_[i]);
    const double py = yAxis->coordToPixel(obstacleY_[i]);
    if (px >= rect.left() && px <= rect.right() && py >= rect.top() && py <= rect.bottom())
      points.push_back({px, py});
  }
  LabelArea area;
  area.bounds = {static_cast<double>(rect.left()), static_cast<double>(rect.top()),
                 static_cast<double>(rect.width()), static_cast<double>(rect.height())};
  area.pointRadius = style_.markerSize() / 2;
  area.gap = style_.pt(1);
  area.maxLabels = maxLabels_;
  const QPen leaderPen = style_.pen(QColor(120, 120, 120), 0.3);
  for (const PlacedLabel& placed : PlaceLabels(requests, points, area)) {
    const FigureLabel& label = labels_[which[placed.request]];
    const QRectF box(placed.box.left, placed.box.top, placed.box.width, placed.box.height);
    auto* text = new QCPItemText(this);
    text->setClipToAxisRect(true);
    text->position->setType(QCPItemPosition::ptAbsolute);
    text->position->setCoords(box.center());
    text->setPositionAlignment(Qt::AlignCenter);
    text->setFont(font);
    text->setColor(QColor(60, 60, 60));
    text->setPadding(QMargins(0, 0, 0, 0));
    text->setText(label.text);
    text->setSelectable(false);
    labelItems_.push_back(text);
    labelBoxes_.push_back(box);
    if (placed.leader) {
      const QPointF from(requests[placed.request].x, requests[placed.request].y);
      // To the nearest point of the box's edge.
      const QPointF to(std::clamp(from.x(), box.left(), box.right()),
                       std::clamp(from.y(), box.top(), box.bottom()));
      auto* line = new QCPItemLine(this);
      line->setClipToAxisRect(true);
      line->start->setType(QCPItemPosition::ptAbsolute);
      line->end->setType(QCPItemPosition::ptAbsolute);
      line->start->setCoords(from);
      line->end->setCoords(to);
      line->setPen(leaderPen);
      line->setSelectable(false);
      labelItems_.push_back(line);
    }
  }
}

}  // namespace vantor
