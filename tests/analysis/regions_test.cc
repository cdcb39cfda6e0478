// Regions of an image: which pixel centres a shape holds (the even-odd rule
// and its boundary cases), the region column the grouping reads, the mean
// spectrum of a region and its table, and the regions file: its round trip,
// its refusals by field and line, and what may be read and written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/compute/regions.h"
#include "analysis/models/regions_file.h"
#include "analysis/output/output_set.h"
#include "analysis/output/region_mean_table.h"
#include "analysis/output/result_tables.h"
#include "data/file_errors.h"
#include "tests/support/scratch_dir.h"

namespace vantor {
namespace {

Region Polygon(std::string name, std::vector<RegionPoint> points) {
  return {std::move(name), RegionShape::Polygon, std::move(points)};
}
Region Rectangle(std::string name, RegionPoint a, RegionPoint b) {
  return {std::move(name), RegionShape::Rectangle, {a, b}};
}

TEST(RegionOutline, WhichPointsTheEvenOddRuleHolds) {
  const std::vector<RegionPoint> square{{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  // An L: the notch 3..5 x 3..5 of the square 1..5 is outside.
  const std::vector<RegionPoint> ell{{1, 1}, {5, 1}, {5, 3}, {3, 3}, {3, 5}, {1, 5}};
  // A pentagram drawn as one outline: its centre is crossed twice, so outside.
  std::vector<RegionPoint> star;
  for (int k = 0; k < 5; ++k) {
    const double a = M_PI / 2 + k * 4 * M_PI / 5;
    star.push_back({10 + 5 * std::cos(a), 10 + 5 * std::sin(a)});
  }
  // A diamond whose left and right vertices lie at the height of the points tested.
  const std::vector<RegionPoint> diamond{{0, 2}, {2, 0}, {4, 2}, {2, 4}};
  const struct {
    const char* what;
    const std::vector<RegionPoint>* outline;
    RegionPoint point;
    bool held;
  } cases[] = {
      {"inside", &square, {2, 2}, true},
      {"outside to the left", &square, {0, 2}, false},
      {"outside to the right", &square, {5, 2}, false},
      {"on the lower-x side", &square, {1, 2}, true},
      {"on the higher-x side", &square, {4, 2}, false},
      {"on the lower-y side", &square, {2, 1}, true},
      {"on the higher-y side", &square, {2, 4}, false},
      {"at the lowest corner", &square, {1, 1}, true},
      {"at the corner of higher x", &square, {4, 1}, false},
      {"at the corner of higher y", &square, {1, 4}, false},
      {"at the highest corner", &square, {4, 4}, false},
      {"in the arm of an L", &ell, {2, 4}, true},
      {"in the notch of an L", &ell, {4, 4}, false},
      {"left of the notch, at a vertex's height", &ell, {2, 3}, true},
      {"the star's point", &star, {10, 14}, true},
      {"the star's centre, crossed twice", &star, {10, 10}, false},
      {"level with the diamond's vertices, inside", &diamond, {1, 2}, true},
      {"level with the diamond's vertices, outside", &diamond, {-1, 2}, false},
      {"level with the diamond's vertices, beyond", &diamond, {5, 2}, false},
      {"at the diamond's lowest vertex, no edge to its right", &diamond, {2, 0}, false},
      {"at the diamond's highest vertex", &diamond, {2, 4}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OutlineHolds(*c.outline, c.point), c.held);
  }
}

// Pixels of a w x h image, every one present, in (y, x) order as a peak table has them.
std::vector<RegionPoint> Grid(int w, int h) {
  std::vector<RegionPoint> pixels;
  for (int y = 1; y <= h; ++y)
    for (int x = 1; x <= w; ++x)
      pixels.push_back({static_cast<double>(x), static_cast<double>(y)});
  return pixels;
}

TEST(RegionColumn, SharedSidesTileAndTheFirstRegionWinsWhereTheyOverlap) {
  const std::vector<RegionPoint> pixels = Grid(6, 6);
  // Four rectangles meeting at 3.5 and 3 (through pixel centres): every pixel
  // of 1..6 x 1..6 in exactly one, whatever the order of the corners.
  const std::vector<Region> quarters{
      Rectangle("a", {0.5, 0.5}, {3.5, 3}), Rectangle("b", {6.5, 0.5}, {3.5, 3}),
      Rectangle("c", {0.5, 6.5}, {3.5, 3}), Rectangle("d", {3.5, 3}, {6.5, 6.5})};
  std::size_t total = 0;
  for (const Region& r : quarters)
    total += RegionMembers(r, pixels).size();
  EXPECT_EQ(total, pixels.size());
  const DescriptorColumn column = RegionColumn(quarters, pixels);
  EXPECT_EQ(column.Heading, kRegionHeading);
  ASSERT_EQ(column.Values.size(), pixels.size() + 1);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const RegionPoint p = pixels[i];
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(column.Values[i + 1],
              std::string(p.x < 3.5 ? (p.y < 3 ? "a" : "c") : (p.y < 3 ? "b" : "d")));
  }

  // Overlapping: the first region listed holds the pixels both hold; a pixel
  // in none, and one whose position is not a number, have the empty value.
  std::vector<RegionPoint> some = Grid(4, 1);
  some.push_back({std::nan(""), 1});
  const std::vector<Region> overlapping{
      Rectangle("left", {0.5, 0.5}, {2.5, 1.5}),
      Polygon("wide", {{1.5, 0.5}, {3.5, 0.5}, {3.5, 1.5}, {1.5, 1.5}})};
  const DescriptorColumn overlap = RegionColumn(overlapping, some);
  EXPECT_EQ(overlap.Values, (TStrVector{"", "left", "left", "wide", "", ""}));
  EXPECT_EQ(RegionMembers(overlapping[1], some), (std::vector<int>{2, 3}));
}

TEST(RegionColumn, PlacesEachSampleAtItsPixelOnTheGrid) {
  const std::vector<DescriptorColumn> columns{
      {"TIC", {"", "5", "6", "7"}}, {"Y", {"", "1", "1", "3"}}, {"x", {"", "2", "3", "4"}}};
  const std::optional<ImageGrid> grid = ImageGridOf(columns, 3, {});
  ASSERT_TRUE(grid.has_value());
  const std::vector<RegionPoint> centres = PixelCentres(*grid, 3);
  EXPECT_EQ(centres, (std::vector<RegionPoint>{{2, 1}, {3, 1}, {4, 3}}));
  // A declared size puts pixel 1,1 at the grid's first cell: the same centres.
  EXPECT_EQ(PixelCentres(*ImageGridOf(columns, 3, {6, 4, 10, 10}), 3), centres);

  // A new drawing's column takes the place of the last one's.
  const std::vector<DescriptorColumn> once =
      WithRegionColumn(columns, RegionColumn({Rectangle("r", {1.5, 0.5}, {2.5, 1.5})}, centres));
  ASSERT_EQ(once.size(), 4u);
  EXPECT_EQ(once[3].Values, (TStrVector{"", "r", "", ""}));
  const std::vector<DescriptorColumn> twice =
      WithRegionColumn(once, RegionColumn({Rectangle("s", {2.5, 0.5}, {4.5, 3.5})}, centres));
  ASSERT_EQ(twice.size(), 4u);
  EXPECT_EQ(twice[3].Values, (TStrVector{"", "", "s", "s"}));

  // Data without positions are refused naming the regions file.
  DataSet plain;
  plain.NumSamples = 1;
  plain.DescriptorColumns = {{"x", {"", "1"}}};
  try {
    AddRegionColumn({}, "r.json", plain);
    ADD_FAILURE() << "accepted";
  } catch (const EInvalidSetting& e) {
    EXPECT_EQ(std::string(e.what()),
              "Regions file \"r.json\": the data carry no pixel positions; regions need the "
              "descriptor columns headed x and y that an imaging peak table has");
  }
}

// Three variables over five samples, input values 100 v + 10 j.
PcaResult SmallResult() {
  PcaResult r;
  r.NumSamples = 5;
  r.NumVars = 3;
  r.VarNames = {"", "m/z 27.0230", "C2H3+ 27.023u", "count"};
  r.Values.assign(4, TVector(6, 0.0));
  for (int v = 1; v <= 3; ++v)
    for (int j = 1; j <= 5; ++j)
      r.Values[v][j] = 100.0 * v + 10.0 * j;
  return r;
}

TEST(RegionMeanSpectrum, IsTheMeanOfTheMembersInputRows) {
  const PcaResult r = SmallResult();
  const TVector mean = RegionMeanSpectrum(r, {2, 3, 5}, "rim");
  ASSERT_EQ(mean.size(), 4u);
  for (int v = 1; v <= 3; ++v)
    EXPECT_DOUBLE_EQ(mean[v], (r.Values[v][2] + r.Values[v][3] + r.Values[v][5]) / 3);
  EXPECT_EQ(RegionMeanTable(r, RegionMeanSpectrum(r, {1, 3}, "rim")),
            "m/z\tVariable\tMean\r\n27.023\tm/z 27.0230\t120\r\n27.023\tC2H3+ "
            "27.023u\t220\r\n\tcount\t320\r\n");

  PcaResult compact = r;
  compact.Values.clear();
  const struct {
    const PcaResult* result;
    std::vector<int> members;
    const char* message;
  } refused[] = {
      {&r, {}, "The mean spectrum of region \"rim\" has no pixels to average"},
      {&compact,
       {1},
       "The mean spectrum of region \"rim\": the result keeps no input data (a compact "
       "report's run)"},
      {&r, {6}, "The mean spectrum of region \"rim\": sample 6 is not one of the result's 5"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    try {
      RegionMeanSpectrum(*c.result, c.members, "rim");
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidSetting& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ScoresTable, CarriesTheRegionAfterThePixel) {
  PcaResult r = SmallResult();
  r.NumSamples = 2;
  r.FileNames = r.Ions = r.Samples = r.Comments = {"", "", ""};
  r.Samples = {"", "1,1", "2,1"};
  r.FactorNames = {"", "F1"};
  r.StoredFactors = 1;
  r.Scores = {{}, {0, 0.5, -0.25}};
  r.DescriptorColumns = {{"x", {"", "1", "2"}}, {"y", {"", "1", "1"}}};
  r.DescriptorColumns.push_back(
      RegionColumn({Rectangle("rim", {0.5, 0.5}, {1.5, 1.5})}, PixelCentres(*ImageGridOf(r), 2)));
  EXPECT_EQ(ScoresTable(r),
            "Filename\tIon\tSample\tComment\tx\ty\tregion\tF1\r\n\t\t1,1\t\t1\t1\trim\t0.5\r\n"
            "\t\t2,1\t\t2\t1\t\t-0.25\r\n");
}

// --- The regions file --------------------------------------------------------

const std::vector<Region> kTwoRegions{
    Rectangle("Region 1", {1.5, 0.5}, {4.5, 3.5}),
    Polygon("r\xC3\xA4nder", {{2, 1}, {6.1, 1.5}, {4, 5.000000000000001}, {0.1, 4}})};

TEST(RegionsFile, RoundTripsByteForByte) {
  const std::string text = RegionsToJson(kTwoRegions);
  const std::vector<Region> read = RegionsFromJson(text, "a.regions.json");
  EXPECT_EQ(read, kTwoRegions);
  EXPECT_EQ(RegionsToJson(read), text);
  EXPECT_EQ(RegionsPathFor("/data/run 3/img.imzML"), "/data/run 3/img.regions.json");
  EXPECT_EQ(RegionsPathFor("img.txt"), "img.regions.json");

  ScratchDir dir;
  const std::string path = dir.Path("img.regions.json");
  SaveRegions(kTwoRegions, path);
  EXPECT_EQ(ReadWholeFile(path), text);
  EXPECT_EQ(LoadRegions(path), kTwoRegions);
  // Nothing drawn is a file of no regions, which reads back as none.
  SaveRegions({}, path);
  EXPECT_TRUE(LoadRegions(path).empty());
}

TEST(RegionsFile, HostileFilesAreRefusedByFieldAndLine) {
  const std::string head = "{\n\"format\": \"vantor-regions\",\n\"version\": 1,\n\"regions\": [\n";
  const auto file = [&](const std::string& regions) { return head + regions + "\n]\n}\n"; };
  const std::string where = "Regions file \"r.json\"";
  std::string manyPoints = "{\"name\": \"a\", \"shape\": \"polygon\", \"points\": [";
  for (int k = 0; k <= kMaxRegionPoints; ++k)
    manyPoints += std::string(k ? "," : "") + "[1,2]";
  manyPoints += "]}";
  std::string manyRegions;
  for (int k = 0; k <= kMaxRegions; ++k)
    manyRegions += std::string(k ? "," : "") + "{}";
  const struct {
    std::string text, message;
  } cases[] = {
      {"\xFF\xFE{", where + " is UTF-16 text; a regions file is UTF-8"},
      {"{\"format\": \"vantor-regions\",", where +
                                               " is not valid JSON: line 1, column 29: "
                                               "syntax error while parsing object key - "
                                               "unexpected end of input; expected string literal"},
      {"[1]", where + " is not a regions file: its JSON is not an object"},
      {"{\"format\": \"vantor-pca-model\"}",
       where + " is not a vantor-regions file: its \"format\" is \"vantor-pca-model\" on line 1"},
      {"{\"format\": \"vantor-regions\", \"regions\": []}",
       where + ": field \"version\" is missing"},
      {"{\"format\": \"vantor-regions\",\n\"version\": 2, \"regions\": []}",
       where + ", line 2: version 2 is not supported; this program reads version 1"},
      {"{\"format\": \"vantor-regions\",\n\"version\": 1,\n\"regions\": {}}",
       where + ", line 3: field \"regions\" must be an array of regions"},
      {"{\"format\": \"vantor-regions\", \"version\": 1, \"version\": 1}",
       where + ", line 1: the key \"version\" appears twice in the top-level object"},
      {file("[[[[[[[[[1]]]]]]]]]"),
       where + ", line 5: the JSON nests deeper than 8 levels, which no regions file does"},
      {file("{\"name\": \"a\", \"shape\": \"polygon\",\n\"points\": [[1e400, 2]]}"),
       where + ", line 6: the number 1e400 is beyond the range of a double"},
      {file("{\"shape\": \"polygon\", \"points\": []}"),
       where + ", line 5: field \"regions[1].name\" is missing"},
      {file("{\"name\": 3, \"shape\": \"polygon\", \"points\": []}"),
       where + ", line 5: field \"regions[1].name\" must be a text"},
      {file("{\"name\": \"a\",\n\"shape\": \"circle\", \"points\": []}"),
       where + ", line 6: field \"regions[1].shape\" is \"circle\"; it must be \"rectangle\" or "
               "\"polygon\""},
      {file("{\"name\": \"a\", \"shape\": \"polygon\",\n\"points\": [[1, 2], [3]]}"),
       where + ", line 6: field \"regions[1].points[2]\" must be a point [x, y] of two numbers"},
      {file("{\"name\": \"a\", \"shape\": \"polygon\", \"points\": [[1, 2], [3, \"4\"]]}"),
       where + ", line 5: field \"regions[1].points[2]\" must be a point [x, y] of two numbers"},
      {file("{\"name\": \"a\", \"shape\": \"polygon\", \"points\": [[1, 2], [3, 4]]}"),
       where + ", line 5: field \"regions[1].points\" holds 2 points; a polygon needs at least "
               "three"},
      {file("{\"name\": \"a\", \"shape\": \"rectangle\", \"points\": [[1, 2], [3, 4], [5, 6]]}"),
       where + ", line 5: field \"regions[1].points\" holds 3 points; a rectangle is given by two "
               "opposite corners"},
      {file("{\"name\": \"a\", \"shape\": \"rectangle\", \"points\": [[1, 2], [1, 4]]}"),
       where + ", line 5: field \"regions[1].points\" gives a rectangle of no area: its corners "
               "share an x or a y"},
      {file("{\"name\": \"a\", \"shape\": \"rectangle\", \"points\": [[1, 2], [1e8, 4]]}"),
       where + ", line 5: field \"regions[1].points[2]\" is not a pixel position: each "
               "coordinate is a finite number from -1e7 to 1e7"},
      {file("{\"name\": \"\", \"shape\": \"rectangle\", \"points\": [[1, 2], [3, 4]]}"),
       where + ", line 5: field \"regions[1].name\" is empty; a region needs a name"},
      {file("{\"name\": \"a\\tb\", \"shape\": \"rectangle\", \"points\": [[1, 2], [3, 4]]}"),
       where + ", line 5: field \"regions[1].name\" holds a control character (a tab or a line "
               "end cannot be a table cell)"},
      {file("{\"name\": \"" + std::string(201, 'n') +
            "\", \"shape\": \"rectangle\", \"points\": [[1, 2], [3, 4]]}"),
       where + ", line 5: field \"regions[1].name\" is 201 bytes long; a name may take 200"},
      {file("{\"name\": \"a\", \"shape\": \"rectangle\", \"points\": [[1, 2], [3, 4]]},\n"
            "{\"name\": \"a\", \"shape\": \"rectangle\", \"points\": [[1, 2], [3, 4]]}"),
       where + ", line 6: field \"regions[2].name\" is \"a\", the name of an earlier region"},
      {file("\"a\""), where + ", line 5: field \"regions[1]\" must be an object"},
      {file(manyPoints),
       where + ", line 5: field \"regions[1].points\" holds 100001 points; at most 100000 are "
               "read"},
      {file(manyRegions),
       where + ", line 4: field \"regions\" holds 1001 regions; at most 1000 are read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      RegionsFromJson(c.text, "r.json");
      ADD_FAILURE() << "accepted";
    } catch (const RegionsFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Regions about to be saved keep the same rules, named without a file.
  try {
    SaveRegions({Rectangle("a", {1, 1}, {2, 2}), Rectangle("a", {1, 1}, {3, 3})}, "/nowhere/x");
    ADD_FAILURE() << "saved";
  } catch (const RegionsFileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Regions: field \"regions[2].name\" is \"a\", the name of an earlier region");
  }
}

TEST(RegionsFile, OnlyRegularFilesWithinTheLimitAreReadAndNeverWrittenOverTheData) {
  ScratchDir dir;
  const std::string fifo = dir.Path("f.regions.json");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir.Path("big.regions.json");
  {
    std::ofstream out(big);
    out << std::string(kRegionsFileLimit + 1, ' ');
  }
  const struct {
    std::string path, message;
  } refused[] = {
      {fifo, "Cannot read regions file \"" + fifo + "\": it is a FIFO, not a regular file"},
      {dir.Path("none.json"),
       "Cannot read regions file \"" + dir.Path("none.json") + "\": No such file or directory"},
      {big, "Regions file \"" + big + "\" holds 16777217 bytes; a regions file may hold at most " +
                "16777216 bytes"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    try {
      LoadRegions(c.path);
      ADD_FAILURE() << "read";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  const std::string data = dir.Write("img.txt", "the data");
  EXPECT_THROW(SaveRegions(kTwoRegions, data, {{data, "data file"}}), EInOutError);
  EXPECT_EQ(ReadWholeFile(data), "the data");
}

}  // namespace
}  // namespace vantor
