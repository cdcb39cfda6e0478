#include "ui/plots/figures/colour_maps.h"

#include <algorithm>
#include <cmath>

namespace vantor {

namespace {

// ColorBrewer RdBu, 11 classes (Cynthia Brewer, colorbrewer2.org), from its
// darkest blue to its darkest red, so that level 0.5 (zero) is its near-white
// centre.
constexpr QRgb kRdBu[] = {0x053061, 0x2166ac, 0x4393c3, 0x92c5de, 0xd1e5f0, 0xf7f7f7,
                          0xfddbc7, 0xf4a582, 0xd6604d, 0xb2182b, 0x67001f};
// viridis (van der Walt and Smith, matplotlib's default map) at levels 0,
// 0.1, ... 1 of its published 256 entries; linear between them stays within
// a few units of the full table.
constexpr QRgb kViridis[] = {0x440154, 0x482475, 0x414487, 0x355f8d, 0x2a788e, 0x21918c,
                             0x22a884, 0x44bf70, 0x7ad151, 0xbddf26, 0xfde725};

template <std::size_t N>
ColourTable Interpolate(const QRgb (&anchors)[N]) {
  ColourTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const double at = static_cast<double>(i) / (table.size() - 1) * (N - 1);
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(at), N - 2);
    const double t = at - static_cast<double>(k);
    auto mix = [&](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    const QRgb a = anchors[k], b = anchors[k + 1];
    table[i] = qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
  }
  return table;
}

inline int Index(float level) {
  return static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

const ColourTable& ColourTableOf(ColourMap map) {
  static const ColourTable diverging = Interpolate(kRdBu);
  static const ColourTable sequential = Interpolate(kViridis);
  return map == ColourMap::Diverging ? diverging : sequential;
}

QColor MapColour(ColourMap map, double level) {
  return QColor(ColourTableOf(map)[static_cast<std::size_t>(Index(static_cast<float>(level)))]);
}

QColor NoDataColour() {
  return QColor(190, 190, 190);
}

QImage ColourImage(int width, int height, const std::vector<float>& levels, ColourMap map) {
  QImage image(width, height, QImage::Format_RGB32);
  const ColourTable& table = ColourTableOf(map);
  const QRgb none = NoDataColour().rgb();
  for (int row = 0; row < height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    const float* level = levels.data() + static_cast<std::size_t>(row) * width;
    for (int column = 0; column < width; ++column)
      line[column] =
          std::isnan(level[column]) ? none : table[static_cast<std::size_t>(Index(level[column]))];
  }
  return image;
}

QImage RgbImage(int width, int height, const std::vector<float>& red,
                const std::vector<float>& green, const std::vector<float>& blue) {
  QImage image(width, height, QImage::Format_RGB32);
  const QRgb none = NoDataColour().rgb();
  for (int row = 0; row < height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int column = 0; column < width; ++column) {
      const std::size_t c = static_cast<std::size_t>(row) * width + column;
      line[column] = std::isnan(red[c]) || std::isnan(green[c]) || std::isnan(blue[c])
                         ? none
                         : qRgb(Index(red[c]), Index(green[c]), Index(blue[c]));
    }
  }
  return image;
}

}  // namespace vantor
