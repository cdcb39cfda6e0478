// Regions of an image: named shapes in pixel coordinates, which give each
// sample (pixel) the name of the first region holding it, as a descriptor
// column headed "region" that the plots group by like any other, and the mean
// spectrum of the pixels a region holds.
//
// Pixel coordinates are the stored x and y (1-based, y down as instruments
// give them): the pixel x,y covers x - 0.5 .. x + 0.5 and y - 0.5 .. y + 0.5,
// so its centre is the point (x, y). A region holds a pixel when it holds the
// pixel's centre, by the even-odd rule: a ray from the centre towards +x
// crosses the outline an odd number of times. A rectangle is the polygon of
// its four corners, so both shapes follow one rule. A centre on the outline
// goes the way the crossing test sends it: the ray counts an edge it meets at
// a point strictly to the right of the centre, and an edge holds its lower
// end but not its upper. For a rectangle that means its sides at the lower x
// and lower y hold the centres on them, its sides at the higher x and y do
// not, so two regions that share a side never both hold a pixel on it. A
// pixel in no region has the empty value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/compute/image_grid.h"
#include "analysis/compute/pca_result.h"
#include "data/dataset.h"
#include "data/descriptor_columns.h"

namespace vantor {

// The heading of the column the regions give the samples.
inline constexpr const char* kRegionHeading = "region";

struct RegionPoint {
  double x = 0, y = 0;
  bool operator==(const RegionPoint&) const = default;
};

enum class RegionShape { Rectangle, Polygon };

struct Region {
  std::string name;  // UTF-8, no control characters (it becomes a table cell)
  RegionShape shape = RegionShape::Rectangle;
  // A rectangle: two opposite corners. A polygon: its vertices in order, closed
  // from the last back to the first (the first is not repeated).
  std::vector<RegionPoint> points;
  bool operator==(const Region&) const = default;
};

// The outline the even-odd rule walks: a rectangle's four corners, a polygon's
// own vertices.
std::vector<RegionPoint> RegionOutline(const Region& region);

// Whether the closed outline holds `point` (the rule above).
bool OutlineHolds(const std::vector<RegionPoint>& outline, RegionPoint point);

// Each sample's pixel centre (index j - 1 for sample j) on the image grid
// (image_grid.h, whose rules read the positions); NaN for a sample the grid
// does not place.
std::vector<RegionPoint> PixelCentres(const ImageGrid& grid, int samples);

// The samples (1-based, ascending) whose pixel the region holds.
std::vector<int> RegionMembers(const Region& region, const std::vector<RegionPoint>& pixels);

// The descriptor column of the regions: each sample's first region, in the
// order given, or the empty value.
DescriptorColumn RegionColumn(const std::vector<Region>& regions,
                              const std::vector<RegionPoint>& pixels);

// The columns with the region column in place of any already headed "region"
// (the regions of an earlier drawing), else after them.
std::vector<DescriptorColumn> WithRegionColumn(std::vector<DescriptorColumn> columns,
                                               DescriptorColumn regionColumn);

// The data's descriptor columns with the regions' column (WithRegionColumn),
// for an analysis that groups by region. EInvalidSetting naming `source` (the
// regions file) when the data carry no pixel positions; the grid's EDataFormat
// for positions it refuses.
void AddRegionColumn(const std::vector<Region>& regions, const std::string& source, DataSet& data);

// The mean of the input rows (PcaResult::Values, the binned rows of imaging
// data) of `members`, index 0 unused, 1..NumVars. EInvalidSetting when the
// result keeps no input data or a member is not one of its samples, or
// `members` is empty (a region that holds no pixel has no mean).
TVector RegionMeanSpectrum(const PcaResult& result, const std::vector<int>& members,
                           const std::string& regionName);

}  // namespace vantor
