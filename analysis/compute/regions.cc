#include "analysis/compute/regions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/errors.h"

namespace vantor {

std::vector<RegionPoint> RegionOutline(const Region& region) {
  if (region.shape == RegionShape::Polygon || region.points.size() != 2) return region.points;
  const RegionPoint a = region.points[0], b = region.points[1];
  return {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
}

bool OutlineHolds(const std::vector<RegionPoint>& outline, RegionPoint point) {
  bool inside = false;
  const std::size_t n = outline.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const RegionPoint a = outline[i], b = outline[j];
    // The edge spans the centre's height, its lower end in and its upper out,
    // so a horizontal edge never counts and a vertex is met once, not twice.
    if ((a.y > point.y) == (b.y > point.y)) continue;
    const double crossX = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (point.x < crossX) inside = !inside;
  }
  return inside;
}

std::vector<RegionPoint> PixelCentres(const ImageGrid& grid, int samples) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<RegionPoint> pixels(static_cast<std::size_t>(std::max(samples, 0)), {kNaN, kNaN});
  for (int row = 0; row < grid.height; ++row)
    for (int column = 0; column < grid.width; ++column) {
      const int j = grid.At(column, row);
      if (j >= 1 && j <= samples)
        pixels[static_cast<std::size_t>(j - 1)] = {static_cast<double>(grid.xOrigin + column),
                                                   static_cast<double>(grid.yOrigin + row)};
    }
  return pixels;
}

std::vector<int> RegionMembers(const Region& region, const std::vector<RegionPoint>& pixels) {
  const std::vector<RegionPoint> outline = RegionOutline(region);
  std::vector<int> members;
  if (outline.size() < 3) return members;
  // Only pixels within the outline's bounds need the crossing test.
  double xLow = outline[0].x, xHigh = xLow, yLow = outline[0].y, yHigh = yLow;
  for (const RegionPoint& p : outline) {
    xLow = std::min(xLow, p.x), xHigh = std::max(xHigh, p.x);
    yLow = std::min(yLow, p.y), yHigh = std::max(yHigh, p.y);
  }
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const RegionPoint p = pixels[i];
    if (!(p.x >= xLow && p.x <= xHigh && p.y >= yLow && p.y <= yHigh)) continue;
    if (OutlineHolds(outline, p)) members.push_back(static_cast<int>(i) + 1);
  }
  return members;
}

DescriptorColumn RegionColumn(const std::vector<Region>& regions,
                              const std::vector<RegionPoint>& pixels) {
  DescriptorColumn column{kRegionHeading, TStrVector(pixels.size() + 1)};
  std::vector<bool> placed(pixels.size() + 1, false);
  for (const Region& region : regions)
    for (int j : RegionMembers(region, pixels)) {
      if (placed[static_cast<std::size_t>(j)]) continue;
      placed[static_cast<std::size_t>(j)] = true;
      column.Values[static_cast<std::size_t>(j)] = region.name;
    }
  return column;
}

std::vector<DescriptorColumn> WithRegionColumn(std::vector<DescriptorColumn> columns,
                                               DescriptorColumn regionColumn) {
  const int found = FindDescriptorColumn(columns, kRegionHeading);
  if (found >= 0)
    columns[static_cast<std::size_t>(found)] = std::move(regionColumn);
  else
    columns.push_back(std::move(regionColumn));
  return columns;
}

void AddRegionColumn(const std::vector<Region>& regions, const std::string& source, DataSet& data) {
  const std::optional<ImageGrid> grid =
      ImageGridOf(data.DescriptorColumns, data.NumSamples, data.Image);
  if (!grid)
    throw EInvalidSetting("Regions file \"" + source +
                          "\": the data carry no pixel positions; regions need the descriptor "
                          "columns headed x and y that an imaging peak table has");
  data.DescriptorColumns =
      WithRegionColumn(std::move(data.DescriptorColumns),
                       RegionColumn(regions, PixelCentres(*grid, data.NumSamples)));
}

TVector RegionMeanSpectrum(const PcaResult& result, const std::vector<int>& members,
                           const std::string& regionName) {
  const std::string named = "The mean spectrum of region \"" + regionName + "\"";
  if (members.empty()) throw EInvalidSetting(named + " has no pixels to average");
  if (result.NumVars < 1 || static_cast<int>(result.Values.size()) <= result.NumVars)
    throw EInvalidSetting(named + ": the result keeps no input data (a compact report's run)");
  TVector mean(static_cast<std::size_t>(result.NumVars) + 1, 0.0);
  for (int v = 1; v <= result.NumVars; ++v) {
    const TVector& row = result.Values[static_cast<std::size_t>(v)];
    double sum = 0;
    for (int j : members) {
      if (j < 1 || j > result.NumSamples || static_cast<std::size_t>(j) >= row.size())
        throw EInvalidSetting(named + ": sample " + std::to_string(j) +
                              " is not one of the result's " + std::to_string(result.NumSamples));
      sum += row[static_cast<std::size_t>(j)];
    }
    mean[static_cast<std::size_t>(v)] = sum / static_cast<double>(members.size());
  }
  return mean;
}

}  // namespace vantor
