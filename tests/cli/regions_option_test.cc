// --regions: the regions file's column in scores.tsv and the plots grouped by
// it (unless --plot-colour chooses), its refusals before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "tests/cli/process.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

Options Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "vantor-pca");
  args.push_back("img.txt");
  std::vector<const char*> argv;
  for (const std::string& a : args)
    argv.push_back(a.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(RegionsOption, GroupsThePlotsByRegionUnlessAnotherGroupingIsChosen) {
  const Options implied = Parse({"--regions", "img.regions.json"});
  EXPECT_EQ(*implied.RegionsPath, "img.regions.json");
  EXPECT_EQ(implied.Plot.ColourHeading, "region");
  // Whichever comes first, an explicit grouping wins, "none" too.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--plot-colour", "none", "--regions", "r.json"},
        std::vector<std::string>{"--regions", "r.json", "--plot-colour", "comment"},
        std::vector<std::string>{"--regions", "r.json", "--plot-colour", "Stage"}}) {
    const Options o = Parse(args);
    EXPECT_EQ(o.Plot.ColourHeading, args.back() == "Stage" ? "Stage" : "") << args.back();
    EXPECT_EQ(o.Plot.ColourBy, args.back() == "comment" ? PlotColour::Comment : PlotColour::None);
  }
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"--regions", ""}, "--regions needs a file name, not an empty one"},
      {{"--regions", "r.json", "--apply", "m.json"},
       "--regions is for an analysis run; --apply takes none"},
  };
  for (const auto& r : refused) {
    try {
      Parse(r.args);
      ADD_FAILURE() << "accepted: " << r.message;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

// A 6 x 4 image as a tabbed peak table: x and y as descriptor columns 5 and 6,
// three peaks whose values differ between the left and right halves.
std::string ImageTable(bool withPixels) {
  std::string text = "Filename\tIon\tSample\tComment";
  text += withPixels ? "\tx\ty" : "\tD5\tD6";
  for (int d = 7; d <= 13; ++d)
    text += "\t";
  text += "\tm/z 15.0235\tm/z 27.0230\tm/z 41.0390\r\n";
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 6; ++x) {
      const int seed = 7 * x + 3 * y;
      const double a = (x <= 3 ? 100 : 400) + seed % 5, b = (x <= 3 ? 300 : 50) + seed % 7,
                   c = 200 + seed % 11;
      std::ostringstream row;
      row << "img\t\t" << x << "," << y << "\t\t" << x << "\t" << y << "\t\t\t\t\t\t\t\t" << a
          << "\t" << b << "\t" << c << "\r\n";
      text += row.str();
    }
  return text;
}

// Rectangles by their pixel edges: "left" holds x 1..3, "top right" x 4..6 of
// rows 1..2; the rest of the right half is in no region.
constexpr const char* kRegions = R"({
  "format": "vantor-regions",
  "version": 1,
  "regions": [
    {"name": "left", "shape": "rectangle", "points": [[0.5, 0.5], [3.5, 4.5]]},
    {"name": "top right", "shape": "polygon", "points": [[3.5, 0.5], [6.5, 0.5], [6.5, 2.5], [3.5, 2.5]]}
  ]
}
)";

std::vector<std::vector<std::string>> Rows(const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    rows.push_back(cells);
  }
  return rows;
}

TEST(RegionsOption, ScoresCarryEachPixelsRegionAndThePlotsGroupByIt) {
  ScratchProcessFolder folder;
  WriteBytes(folder.File("img.txt"), ImageTable(true));
  WriteBytes(folder.File("img.regions.json"), kRegions);
  fs::create_directory(folder.File("t"));
  const ProcessOutcome o = folder.Run(
      {"--quiet", "--regions", "img.regions.json", "--tables", "t", "--plots", "t", "img.txt"});
  ASSERT_EQ(o.status, 0) << o.err;
  const auto rows = Rows(ReadBytes(folder.File("t/scores.tsv")));
  ASSERT_EQ(rows.size(), 25u);
  ASSERT_GE(rows[0].size(), 7u);
  EXPECT_EQ((std::vector<std::string>(rows[0].begin() + 4, rows[0].begin() + 7)),
            (std::vector<std::string>{"x", "y", "region"}));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const int x = std::stoi(rows[i][4]), y = std::stoi(rows[i][5]);
    EXPECT_EQ(rows[i][6], x <= 3 ? "left" : y <= 2 ? "top right" : "") << rows[i][2];
  }
  const std::string svg = ReadBytes(folder.File("t/scores.svg"));
  for (const char* text : {">region<", ">left<", ">top right<"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;
}

TEST(RegionsOption, RefusedBeforeAnythingIsWritten) {
  ScratchProcessFolder folder;
  WriteBytes(folder.File("img.txt"), ImageTable(true));
  WriteBytes(folder.File("plain.txt"), ImageTable(false));
  WriteBytes(folder.File("img.regions.json"), kRegions);
  WriteBytes(folder.File("bad.json"), "{\"format\": \"vantor-regions\", \"version\": 1}");
  fs::create_directory(folder.File("t"));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--regions", "img.regions.json", "--tables", "t", "plain.txt"},
       "Regions file \"img.regions.json\": the data carry no pixel positions; regions need the "
       "descriptor columns headed x and y that an imaging peak table has.\n"},
      {{"--regions", "bad.json", "--tables", "t", "img.txt"},
       "Regions file \"bad.json\": field \"regions\" is missing.\n"},
      {{"--regions", "missing.json", "--tables", "t", "img.txt"},
       "Cannot read regions file \"missing.json\": No such file or directory.\n"},
      // The regions file is read, never written over.
      {{"--regions", "img.regions.json", "-o", "img.regions.json", "img.txt"},
       "The report \"img.regions.json\" would replace the regions file \"img.regions.json\": both "
       "name the same file; choose another report file.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args[1]);
    const ProcessOutcome o = folder.Run(c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, c.message);
    EXPECT_TRUE(fs::is_empty(folder.File("t")));
    EXPECT_FALSE(fs::exists(folder.File("img.out")));
    EXPECT_FALSE(fs::exists(folder.File("plain.out")));
    EXPECT_EQ(ReadBytes(folder.File("img.regions.json")), kRegions);
  }
}

}  // namespace
}  // namespace vantor
