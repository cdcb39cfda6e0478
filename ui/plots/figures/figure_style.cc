#include "ui/plots/figures/figure_style.h"

#include <cmath>

namespace vantor {

QFont FigureStyle::font(double points) const {
  // One family for every device: the layout measures with the same glyphs the
  // file then embeds.
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(pt(points)))));
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

QPen FigureStyle::pen(const QColor& colour, double points, Qt::PenStyle style) const {
  QPen p(colour);
  p.setWidthF(pt(points));
  p.setStyle(style);
  p.setCosmetic(false);
  p.setCapStyle(Qt::FlatCap);
  return p;
}

QColor OkabeIto(int group) {
  static const QColor kColours[kGroupColours] = {
      QColor(0, 114, 178), QColor(213, 94, 0),   QColor(0, 158, 115), QColor(204, 121, 167),
      QColor(230, 159, 0), QColor(86, 180, 233), QColor(0, 0, 0),     QColor(240, 228, 66)};
  return kColours[((group % kGroupColours) + kGroupColours) % kGroupColours];
}

QCPScatterStyle::ScatterShape GroupMarkerShape(int group) {
  static const QCPScatterStyle::ScatterShape kShapes[] = {QCPScatterStyle::ssDisc,
                                                          QCPScatterStyle::ssSquare,
                                                          QCPScatterStyle::ssTriangle,
                                                          QCPScatterStyle::ssDiamond,
                                                          QCPScatterStyle::ssTriangleInverted,
                                                          QCPScatterStyle::ssCross,
                                                          QCPScatterStyle::ssPlus,
                                                          QCPScatterStyle::ssStar,
                                                          QCPScatterStyle::ssCircle};
  constexpr int n = static_cast<int>(std::size(kShapes));
  return kShapes[((group % n) + n) % n];
}

QColor BeyondColour() {
  return QColor(213, 94, 0);
}

QCPScatterStyle FigureStyle::groupMarker(int group) const {
  const QColor colour = OkabeIto(group);
  const QCPScatterStyle::ScatterShape shape = GroupMarkerShape(group);
  const bool open = shape == QCPScatterStyle::ssCross || shape == QCPScatterStyle::ssPlus ||
                    shape == QCPScatterStyle::ssStar || shape == QCPScatterStyle::ssCircle;
  QColor fill = colour;
  fill.setAlpha(200);
  return QCPScatterStyle(shape, pen(colour.darker(130), 0.4),
                         open ? QBrush(Qt::NoBrush) : QBrush(fill), markerSize());
}

QCPScatterStyle FigureStyle::forCount(QCPScatterStyle marker, std::size_t points) {
  constexpr std::size_t kOutlinedMarkers = 10000;
  if (points <= kOutlinedMarkers || marker.brush().style() == Qt::NoBrush) return marker;
  // A disc is filled with its pen's colour; a circle with its brush.
  if (marker.shape() == QCPScatterStyle::ssDisc) marker.setShape(QCPScatterStyle::ssCircle);
  marker.setPen(Qt::NoPen);
  return marker;
}

QString MinusSignTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                                      int precision) {
  QString text = QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
  if (text == QLatin1String("-0")) return QStringLiteral("0");
  text.replace(QLatin1Char('-'), QChar(0x2212));
  return text;
}

QVector<double> NameTicker::createTickVector(double, const QCPRange& range) {
  const int count = static_cast<int>(names_.size());
  const int wanted = std::max(1, tickCount());
  const int step = std::max(1, (count + wanted - 1) / wanted);
  QVector<double> ticks;
  for (int i = 1; i <= count; i += step)
    if (range.contains(i)) ticks.push_back(i);
  return ticks;
}

QString NameTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
  const int i = static_cast<int>(std::lround(tick));
  return i >= 1 && i <= names_.size() ? names_[i - 1] : QString();
}

void StyleAxis(QCPAxis* axis, const FigureStyle& style) {
  axis->setTickLabelFont(style.tickFont());
  axis->setLabelFont(style.labelFont());
  axis->setBasePen(style.axisPen());
  axis->setTickPen(style.axisPen());
  axis->setSubTickPen(style.axisPen());
  axis->setSubTicks(false);
  axis->setTickLengthIn(static_cast<int>(style.pt(3)));
  axis->setTickLengthOut(0);
  axis->setSubTickLengthIn(static_cast<int>(style.pt(1.5)));
  axis->setSubTickLengthOut(0);
  axis->setTickLabelPadding(static_cast<int>(style.pt(2)));
  axis->setLabelPadding(static_cast<int>(style.pt(2)));
  axis->setPadding(static_cast<int>(style.pt(1)));
  axis->setNumberFormat(QStringLiteral("gb"));
  axis->grid()->setPen(style.gridPen());
  axis->grid()->setZeroLinePen(Qt::NoPen);
  axis->grid()->setSubGridVisible(false);
}

}  // namespace vantor
