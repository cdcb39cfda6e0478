// The look every figure shares, in physical units. A figure is laid out in its
// own units, `unitsPerPoint` of them to the typographic point: on paper four
// (so that text sizes come in quarter points and an 85 mm column is 964 units
// across), on screen the screen's pixels per point. Texts are 7–8 pt, lines
// thin, the grid light, numbers carry a true minus sign.
//
// Groups take the Okabe–Ito colours, which stay apart under the common
// colour-vision deficiencies, each with a marker shape of its own, so a group
// reads in grey print too; beyond eight groups the shapes go on changing.
#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QSharedPointer>

#include "qcustomplot.h"

namespace vantor {

inline constexpr int kGroupColours = 8;

class FigureStyle {
 public:
  explicit FigureStyle(double unitsPerPoint = 4.0) : unitsPerPoint_(unitsPerPoint) {}

  double unitsPerPoint() const { return unitsPerPoint_; }
  double pt(double points) const { return points * unitsPerPoint_; }
  double mm(double millimetres) const { return millimetres * 72.0 / 25.4 * unitsPerPoint_; }

  // A font of `points` points, sized in units so that it measures and prints
  // the same on every device.
  QFont font(double points) const;
  QFont tickFont() const { return font(7); }
  QFont labelFont() const { return font(8); }  // axis titles
  QFont legendFont() const { return font(7); }
  QFont noteFont() const { return font(7); }  // point labels, notes

  QPen pen(const QColor& colour, double points, Qt::PenStyle style = Qt::SolidLine) const;
  QPen axisPen() const { return pen(Qt::black, 0.5); }
  QPen gridPen() const { return pen(QColor(225, 225, 225), 0.35); }
  QPen zeroPen() const { return pen(QColor(150, 150, 150), 0.5, Qt::DashLine); }

  // About 1.5 mm across.
  double markerSize() const { return mm(1.5); }
  QCPScatterStyle groupMarker(int group) const;
  // `marker` for a series of `points` points: beyond some ten thousand, filled
  // markers lose their outlines. In a cloud that dense no outline shows, and a
  // pen wider than a pixel (0.4 pt at print resolution) is stroked as a path
  // per marker, ten times the cost of its fill.
  static QCPScatterStyle forCount(QCPScatterStyle marker, std::size_t points);

 private:
  double unitsPerPoint_;
};

// Okabe–Ito, blue first and yellow last (yellow on white is the hardest to see).
QColor OkabeIto(int group);
QCPScatterStyle::ScatterShape GroupMarkerShape(int group);

// For samples beyond a limit: vermilion, apart from the blue of the others
// under every common colour-vision deficiency, and drawn with its own shape.
QColor BeyondColour();

// Sets an axis in the figure's style: fonts, thin pens, ticks inside, a light
// grid, numbers with a true minus sign.
void StyleAxis(QCPAxis* axis, const FigureStyle& style);

// Ticks at round steps from zero whose labels write minus as U+2212.
class MinusSignTicker : public QCPAxisTicker {
 protected:
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                       int precision) override;
};

// Ticks at whole positions 1, 1 + s, 1 + 2s ... each labelled by its name
// (names[i - 1] at i), s the smallest whole step that keeps to the tick count:
// a name is written whole or not at all.
class NameTicker : public QCPAxisTicker {
 public:
  explicit NameTicker(QStringList names) : names_(std::move(names)) {}

 protected:
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override;
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                       int precision) override;
  int getSubTickCount(double) override { return 0; }

 private:
  QStringList names_;
};

}  // namespace vantor
