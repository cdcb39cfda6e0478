// What an image figure draws besides axes: the image itself, its colour bar
// and its scale bar, as QCustomPlot items so that they take part in the
// figure's layers, clipping and exports.
//
// The image is one QImage at its native size (a pixel per cell), drawn with
// smoothing off into the rect its two corners span in plot coordinates
// (mirrored when an axis runs the other way). Into a vector device (PDF,
// SVG) it is drawn once, scaled by the painter and marked lossless, so the
// file embeds the cells themselves; into a raster (PNG, the screen) each
// cell becomes an exact block of whole device pixels, the largest across and
// down that fit, the image centred in its rect.
#pragma once

#include <QImage>
#include <QString>

#include "analysis/compute/image_grid.h"
#include "qcustomplot.h"
#include "ui/plots/figures/colour_maps.h"

namespace vantor {

class ImageItem : public QCPAbstractItem {
 public:
  ImageItem(QCustomPlot* plot, QImage image);

  QCPItemPosition* const topLeft;
  QCPItemPosition* const bottomRight;
  const QImage& image() const { return image_; }

  double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }

 protected:
  void draw(QCPPainter* painter) override;

 private:
  QImage image_;
};

// The colours of a map over the value axis of its own narrow axis rect, as
// filled slices (vector in every export): a value's colour is the one its
// image cell would take.
class ColourBarItem : public QCPAbstractItem {
 public:
  ColourBarItem(QCustomPlot* plot, QCPAxisRect* rect, ColourMap map, LevelRange range,
                IntensityScale scale);
  double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }

 protected:
  void draw(QCPPainter* painter) override;

 private:
  QCPAxisRect* rect_;
  ColourMap map_;
  LevelRange range_;
  IntensityScale scale_;
};

// A bar `length` x units long ending at `end` (plot coordinates of the image
// rect's axes) with its label above it, on a white box so that it reads over
// any colour.
class ScaleBarItem : public QCPAbstractItem {
 public:
  ScaleBarItem(QCustomPlot* plot, QCPAxisRect* rect, double length, QString label, QFont font,
               double penPoints, double unitsPerPoint);
  QCPItemPosition* const end;
  double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }
  double length() const { return length_; }
  const QString& label() const { return label_; }

 protected:
  void draw(QCPPainter* painter) override;

 private:
  QCPAxisRect* rect_;
  double length_;
  QString label_;
  QFont font_;
  double penPoints_, unitsPerPoint_;
};

// A round length (1, 2 or 5 times a power of ten) of at most `most`; 0 when
// `most` is not above 0.
double RoundLength(double most);
// "100 µm", "2 mm" beyond 1000 µm.
QString LengthText(double micrometres);

}  // namespace vantor
