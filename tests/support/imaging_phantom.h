// A phantom image for the imaging tests: a disc and its background, each with
// spectra of its own (Poisson counts around four peaks, two of whose windows
// overlap), missing pixels and the spectra in shuffled order, in continuous or
// processed mode. It keeps the truth: every point it placed, and for the two
// peaks whose windows hold no other peak's points the counts it put in them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/imaging/peak_table.h"
#include "data/spectra.h"

namespace vantor {

class PhantomImage final : public SpectrumSource {
 public:
  static constexpr int kWidth = 7, kHeight = 5;
  // The peaks and the offsets of their points: at the window's edges (±0.1 Da),
  // inside it, and one just beyond the upper edge.
  static constexpr double kPeaks[] = {15.0235, 27.0230, 41.0390, 41.1500};
  static constexpr double kOffsets[] = {-0.1, -0.03, 0.0, 0.04, 0.1};
  static constexpr double kShares[] = {0.1, 0.2, 0.4, 0.2, 0.1};
  static constexpr double kBeyond = 0.1 + 1e-3;
  static constexpr double kNoiseMz = 60.0;

  struct Pixel {
    int x = 0, y = 0;
    bool inDisc = false;
    std::vector<double> mz, intensity;                            // sorted by m/z
    double peakSum[4] = {0, 0, 0, 0}, peakMax[4] = {0, 0, 0, 0};  // of kPeaks' own points
  };

  explicit PhantomImage(bool continuous, unsigned seed = 7) : continuous_(continuous) {
    std::mt19937 random(seed);
    const double disc[4] = {200, 3000, 1500, 800}, background[4] = {1000, 500, 100, 300};
    // The baseline of continuous mode: a grid that keeps out of every window.
    std::vector<double> baseline;
    for (int k = 1000; k <= 7000; k += 2) {
      const double mz = k / 100.0;
      bool clear = std::fabs(mz - kNoiseMz) > 0.15;
      for (double peak : kPeaks)
        clear = clear && std::fabs(mz - peak) > 0.15;
      if (clear) baseline.push_back(mz);
    }
    for (int y = 1; y <= kHeight; ++y)
      for (int x = 1; x <= kWidth; ++x) {
        if ((x + 2 * y) % 6 == 0) continue;  // missing pixels
        Pixel p;
        p.x = x;
        p.y = y;
        p.inDisc = (x - 4) * (x - 4) + (y - 3) * (y - 3) <= 3;
        std::vector<std::pair<double, double>> points;
        for (int k = 0; k < 4; ++k) {
          const double lambda = (p.inDisc ? disc : background)[k];
          for (int o = 0; o < 5; ++o) {
            const double count = Poisson(random, lambda * kShares[o]);
            points.push_back({kPeaks[k] + kOffsets[o], count});
            p.peakSum[k] += count;
            p.peakMax[k] = std::max(p.peakMax[k], count);
          }
          points.push_back({kPeaks[k] + kBeyond, Poisson(random, 20)});
        }
        points.push_back({kNoiseMz, Poisson(random, 50)});
        if (continuous)
          for (double mz : baseline)
            points.push_back({mz, Poisson(random, 0.5)});
        else if (!p.inDisc)
          points.push_back({kNoiseMz + 5, Poisson(random, 30)});  // processed: own points
        std::sort(points.begin(), points.end());
        for (const auto& [mz, v] : points) {
          p.mz.push_back(mz);
          p.intensity.push_back(v);
        }
        pixels_.push_back(std::move(p));
      }
    std::shuffle(pixels_.begin(), pixels_.end(), random);
  }

  const std::vector<Pixel>& Pixels() const { return pixels_; }
  // The pixel at (x, y), or nullptr where one is missing.
  const Pixel* At(int x, int y) const {
    for (const Pixel& p : pixels_)
      if (p.x == x && p.y == y) return &p;
    return nullptr;
  }
  // Stated TICs: each spectrum's sum, but for `wrong` spectra (by index) one off by 1 %.
  void StateTics(std::vector<std::int64_t> wrong) {
    stateTic_ = true;
    wrong_ = std::move(wrong);
  }
  // The image size and pixel size the source declares (the phantom's own size
  // and none by default).
  void Declare(int width, int height, double pixelSizeX, double pixelSizeY) {
    shape_.width = width;
    shape_.height = height;
    shape_.pixelSizeX = pixelSizeX;
    shape_.pixelSizeY = pixelSizeY;
  }
  void PutAt(std::size_t index, int x, int y) {
    pixels_[index].x = x;
    pixels_[index].y = y;
  }

  const std::string& Name() const override { return name_; }
  std::int64_t Count() const override { return static_cast<std::int64_t>(pixels_.size()); }
  ImageShape Shape() const override {
    ImageShape shape = shape_;
    shape.continuous = continuous_;
    return shape;
  }
  void ForEach(const std::function<void(const Spectrum&)>& visit,
               const Progress& progress) const override {
    Spectrum s;
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
      progress.Check(ProgressStage::Reading, static_cast<double>(i) / pixels_.size());
      const Pixel& p = pixels_[i];
      s.index = static_cast<std::int64_t>(i);
      s.x = p.x;
      s.y = p.y;
      s.mz = p.mz;
      s.intensity = p.intensity;
      s.storedTic = std::numeric_limits<double>::quiet_NaN();
      if (stateTic_) {
        double sum = 0;
        for (double v : p.intensity)
          sum += v;
        const bool wrong = std::find(wrong_.begin(), wrong_.end(), s.index) != wrong_.end();
        s.storedTic = wrong ? sum * 1.01 : sum;
      }
      visit(s);
    }
  }

 private:
  static double Poisson(std::mt19937& random, double mean) {
    return static_cast<double>(std::poisson_distribution<int>(mean)(random));
  }

  bool continuous_;
  ImageShape shape_{kWidth, kHeight, 0, 0, false};
  std::string name_ = "phantom.imzML";
  std::vector<Pixel> pixels_;
  bool stateTic_ = false;
  std::vector<std::int64_t> wrong_;
};

// The phantom's peaks, named p1 .. p4, each its m/z +- 0.1.
inline PeakTableChoices PhantomPeaks() {
  PeakTableChoices choices;
  for (double mz : PhantomImage::kPeaks) {
    Peak peak;
    peak.mz = mz;
    peak.name = "p" + std::to_string(choices.peaks.size() + 1);
    peak.low = mz - 0.1;
    peak.high = mz + 0.1;
    choices.peaks.push_back(peak);
  }
  return choices;
}

}  // namespace vantor
