// The regions file: the regions drawn on an image (analysis/compute/regions.h),
// saved as NAME.regions.json beside the data file NAME.imzML (or any data file
// NAME.EXT), for the window to load again and for --regions to read. A small
// versioned JSON text:
//
//   {
//     "format": "vantor-regions",
//     "version": 1,
//     "regions": [
//       {"name": "Region 1", "shape": "rectangle", "points": [[1.5, 0.5], [4.5, 3.5]]},
//       {"name": "rim", "shape": "polygon", "points": [[2, 1], [6, 1.5], [4, 5]]}
//     ]
//   }
//
// in pixel coordinates (a pixel's centre is its stored x, y). Numbers are
// written in the shortest form that reads back as the same double, so saving
// what was read gives the same bytes.
//
// Reading refuses, as a RegionsFileError naming the file, the line of the
// fault where it has one and the field: what the guarded parse refuses
// (json_parse.h: UTF-16, malformed JSON, nesting, duplicate keys, numbers
// beyond a double); another format or version; a missing or mistyped field; a
// shape other than "rectangle" or "polygon"; a rectangle of other than two
// corners or of no area; a polygon of fewer than three points; a coordinate
// that is not a finite number within ±kRegionCoordinateLimit; a name that is
// empty, longer than kRegionNameLimit bytes, not UTF-8, holds a control
// character (it becomes a table cell) or repeats an earlier region's; more than
// kMaxRegions regions or kMaxRegionPoints points in one region. A file beyond
// kRegionsFileLimit bytes is refused before it is read; one that is not a
// regular file, cannot be read or changes while it is read is an EInOutError
// naming it. Saving checks the regions by the same rules (the place named
// "Regions") and writes under an output set's rules, never over an input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/compute/regions.h"
#include "numeric/errors.h"

namespace vantor {

class RegionsFileError : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char* kRegionsFormat = "vantor-regions";
inline constexpr int kRegionsVersion = 1;
inline constexpr std::uint64_t kRegionsFileLimit = std::uint64_t{16} << 20;
inline constexpr int kMaxRegions = 1000;
inline constexpr int kMaxRegionPoints = 100000;
inline constexpr std::size_t kRegionNameLimit = 200;
inline constexpr double kRegionCoordinateLimit = 1e7;

// "NAME.regions.json" in the folder of the data file NAME.EXT.
std::string RegionsPathFor(const std::string& dataPath);

std::string RegionsToJson(const std::vector<Region>& regions);
std::vector<Region> RegionsFromJson(std::string_view text, const std::string& pathForMessages);

class OutputSet;
// Into `outputs` when given (put in place by its Commit), else alone, checked
// against `inputs` (path, what) as every export is.
void SaveRegions(const std::vector<Region>& regions, const std::string& path,
                 const std::vector<std::pair<std::string, std::string>>& inputs = {},
                 OutputSet* outputs = nullptr);
std::vector<Region> LoadRegions(const std::string& path);

}  // namespace vantor
