// A block's descriptors, read with its values, against the whole source's:
// a streaming run holds no sample's descriptors but a block's, so each source
// must give of any block (across the text index's marks, at its ends, none)
// the texts, message names, lines and TICs of the same samples held whole;
// and the messages the row steps raise of a sample deep in a file name it and
// its line as the run in memory does.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/compute/imaging_source.h"
#include "analysis/compute/pipeline.h"
#include "analysis/compute/preprocess.h"
#include "analysis/compute/text_table_source.h"
#include "analysis/output/output_set.h"
#include "analysis/run/streaming_run.h"
#include "data/imaging/peak_table.h"
#include "data/readers.h"
#include "tests/support/imaging_phantom.h"
#include "tests/support/scratch_dir.h"

namespace vantor {
namespace {

constexpr int kSamples = 150;

// Descriptors that differ from sample to sample, a TIC column among the
// further ones, and `bad` (1-based) holding a negative value.
std::string Tabbed(int bad = 0) {
  std::ostringstream text;
  text << "Filename\tIon\tSample\tComment\tTIC\tTime\tOperator\tSource\tPolarity\tPrimary\t"
          "Replicate\tScans\tNote\tm1\tm2\tm3\r\n";
  for (int j = 1; j <= kSamples; ++j)
    text << "s" << j << ".ita\t" << (j % 2 ? "+" : "-") << "\tgroup" << j % 7 << "\tc" << j << "\t"
         << 100 + j << "\t\t\t\t\t\t\t\t" << (j % 3 ? "" : "n" + std::to_string(j)) << "\t"
         << (j == bad ? -1 : j) << "\t" << 2 * j + 1 << "\t" << j % 5 + 1 << "\r\n";
  return text.str();
}

// The plain format with samples spread over one, two or three lines and blank
// lines between some, so that each sample's line is its own to count.
std::string Plain(int bad = 0) {
  std::ostringstream text;
  text << "blocks\n3\nm1\nm2\nm3\n" << kSamples << "\n";
  for (int j = 1; j <= kSamples; ++j) {
    const int a = j == bad ? -1 : j, b = 2 * j + 1, c = j % 5 + 1;
    switch (j % 3) {
      case 0:
        text << a << " " << b << " " << c << "\n";
        break;
      case 1:
        text << a << "\n" << b << " " << c << "\n\n";
        break;
      default:
        text << a << "\n" << b << "\n" << c << "\n";
        break;
    }
  }
  return text.str();
}

void ExpectSameDescriptors(const SampleDescriptors& got, const SampleDescriptors& whole, int first,
                           int rows) {
  ASSERT_EQ(got.FileNames.size(), static_cast<std::size_t>(rows) + 1);
  for (int i = 1; i <= rows; ++i) {
    const std::size_t at = static_cast<std::size_t>(first + i), slot = static_cast<std::size_t>(i);
    EXPECT_EQ(got.FileNames[slot], whole.FileNames[at]) << "sample " << at;
    EXPECT_EQ(got.Ions[slot], whole.Ions[at]) << "sample " << at;
    EXPECT_EQ(got.Samples[slot], whole.Samples[at]) << "sample " << at;
    EXPECT_EQ(got.Comments[slot], whole.Comments[at]) << "sample " << at;
  }
  ASSERT_EQ(got.Columns.size(), whole.Columns.size());
  for (std::size_t c = 0; c < got.Columns.size(); ++c) {
    EXPECT_EQ(got.Columns[c].Heading, whole.Columns[c].Heading);
    ASSERT_EQ(got.Columns[c].Values.size(), static_cast<std::size_t>(rows) + 1);
    for (int i = 1; i <= rows; ++i)
      EXPECT_EQ(got.Columns[c].Values[static_cast<std::size_t>(i)],
                whole.Columns[c].Values[static_cast<std::size_t>(first + i)]);
  }
  const auto cut = [&](const auto& all) {
    using Vector = std::decay_t<decltype(all)>;
    return all.empty() ? Vector() : Vector(all.begin() + first, all.begin() + first + rows);
  };
  EXPECT_EQ(got.MessageNames, cut(whole.MessageNames));
  EXPECT_EQ(got.Lines, cut(whole.Lines));
  EXPECT_EQ(got.Tics, cut(whole.Tics));
}

// Blocks at the start, within, across and on the marks of the text index
// (every 64 samples), at the end, a single sample and none.
const struct {
  int first, rows;
} kBlocks[] = {{0, kSamples}, {0, 1},    {5, 58},  {63, 1},  {63, 2},
               {64, 64},      {100, 50}, {127, 9}, {149, 1}, {70, 0}};

TEST(BlockDescriptors, TextBlocksGiveTheFileReadWhole) {
  ScratchDir dir;
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain" : "tabbed");
    const std::string path = dir.Write("d.txt", plain ? Plain() : Tabbed());
    DataSet data;
    data.DataPath = path;
    ReadDataFile(data, ReadOptions{});
    const SampleDescriptors whole = DataSetSource(data).Descriptors();
    ASSERT_EQ(whole.Lines.size(), static_cast<std::size_t>(kSamples));
    if (!plain) {
      ASSERT_EQ(whole.Tics.size(), static_cast<std::size_t>(kSamples));
    }
    ReadNotes notes;
    const TextTableSource source(path, ReadOptions{}, notes);
    const DataSetSource held(data);
    ExpectSameDescriptors(source.Descriptors(), whole, 0, kSamples);
    for (const auto& b : kBlocks) {
      SCOPED_TRACE("samples " + std::to_string(b.first) + " + " + std::to_string(b.rows));
      SampleDescriptors got, fromHeld;
      Eigen::MatrixXd values;
      source.ReadBlock(b.first, b.rows, values, got);
      ExpectSameDescriptors(got, whole, b.first, b.rows);
      held.ReadDescriptors(b.first, b.rows, fromHeld);
      ExpectSameDescriptors(fromHeld, whole, b.first, b.rows);
      ASSERT_EQ(values.rows(), b.rows);
      for (int i = 0; i < b.rows; ++i)
        for (int v = 0; v < source.Variables(); ++v)
          EXPECT_EQ(values(i, v), data.Values[v + 1][b.first + i + 1]);
    }
  }
}

TEST(BlockDescriptors, ImageBlocksGiveThePeakTable) {
  const PhantomImage image(true);
  const PeakTableChoices choices = PhantomPeaks();
  ReadNotes notes;
  const DataSet data = BuildPeakTable(image, choices, {}, notes);
  const SampleDescriptors whole = DataSetSource(data).Descriptors();
  const ImagingSampleSource source(image, choices, {}, notes);
  const int n = source.Samples();
  ASSERT_GT(n, 10);
  for (const auto& b : {std::pair{0, n}, {3, 7}, {n - 1, 1}, {4, 0}}) {
    SCOPED_TRACE("pixels " + std::to_string(b.first) + " + " + std::to_string(b.second));
    SampleDescriptors got;
    source.ReadDescriptors(b.first, b.second, got);
    ExpectSameDescriptors(got, whole, b.first, b.second);
  }
}

// A fault of the row steps in sample 150, in the last block of the last mark:
// the streaming run names it and its line as the run in memory does.
TEST(BlockDescriptors, AFaultDeepInAFileIsNamedAsInMemory) {
  ScratchDir dir;
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain" : "tabbed");
    const std::string path = dir.Write("d.txt", plain ? Plain(kSamples) : Tabbed(kSamples));
    DataSet data;
    data.DataPath = path;
    ReadDataFile(data, ReadOptions{});
    Method method;
    method.transform = Method::Transform::Sqrt;
    PcaOptions options;
    options.Analysis = method;
    options.Tuning.blockRows = 32;
    std::string inMemory, streamed;
    try {
      RunInMemoryRoute(DataSetSource(data), method, options, {});
    } catch (const PreprocessError& e) {
      inMemory = e.what();
    }
    OutputSet outputs;
    StreamingRequest request;
    request.Pca = options;
    request.ReportPath = dir.Path("r.out");
    request.outputs = &outputs;
    request.reason = "a test";
    outputs.Plan(request.ReportPath, OutputRole::Report);
    ReadNotes notes;
    TextTableSource source(path, ReadOptions{}, notes);
    try {
      RunStreaming(source, request);
    } catch (const PreprocessError& e) {
      streamed = e.what();
    }
    EXPECT_NE(inMemory.find("sample " + std::string(plain ? "150" : "\"s150.ita\"")),
              std::string::npos)
        << inMemory;
    EXPECT_NE(inMemory.find("on line " + std::to_string(data.SampleLines[kSamples])),
              std::string::npos)
        << inMemory;
    EXPECT_EQ(streamed, inMemory);
  }
}

}  // namespace
}  // namespace vantor
