// Read data of an imaging file: the peaks are asked for, the image is read as
// its peak table into the grid, and Calculate analyses it; a cancelled peak
// choice changes nothing. On the imzML format's official continuous example.
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

#include "tests/ui/window_fixture.h"

namespace vantor {

namespace {

class ImagingReadTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    const char* root = std::getenv("VANTOR_SOURCE_DIR");
    if (root == nullptr) GTEST_SKIP() << "VANTOR_SOURCE_DIR is not set";
    const std::filesystem::path dir = std::filesystem::path(root) / "../shared/data/imzml";
    if (!std::filesystem::exists(dir / "Example_Continuous.imzML"))
      GTEST_SKIP() << "the imzML examples are not beside the project";
    // Copied, so that the report is written here and not beside the examples.
    for (const char* name : {"Example_Continuous.imzML", "Example_Continuous.ibd"})
      std::filesystem::copy_file(dir / name, std::filesystem::current_path() / name);
    image = (std::filesystem::current_path() / "Example_Continuous.imzML").string();
  }
  std::string image;
};

}  // namespace

TEST_F(ImagingReadTest, TheImageIsReadAsItsPeakTableAndCalculated) {
  int asked = 0;
  std::vector<double> suggested;
  AskPeaks = [&](const PeakSuggestion& suggestion) -> std::optional<PeakChoice> {
    ++asked;
    // The dialog's "Show the list": the automatic peaks picked from the file.
    PeakChoice automatic;
    automatic.count = 5;
    suggested = suggestion.pickAuto(automatic);
    PeakChoice unit;
    unit.kind = PeakChoice::Kind::Unit;
    return unit;
  };
  ReadData(image);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(suggested.empty());
  EXPECT_LE(suggested.size(), 5u);
  const DataSet& d = form->LoadedData();
  EXPECT_EQ(d.NumSamples, 9);  // 3 x 3 pixels
  EXPECT_EQ(d.FileNames[1], "1,1");
  EXPECT_EQ(d.VarNames[1], "m/z 100.0000");
  EXPECT_EQ(Cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(form->LastPeakChoice.kind, PeakChoice::Kind::Unit);

  Click(form->ButtonCalculate);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_TRUE(std::filesystem::exists("Example_Continuous.out"));
  ASSERT_TRUE(form->LastResult().has_value());
  EXPECT_EQ(form->LastResult()->NumSamples, 9);
  EXPECT_FALSE(form->RichEdit2->toPlainText().isEmpty());
}

TEST_F(ImagingReadTest, ACancelledPeakChoiceReadsNothing) {
  const std::string plain = WriteFile("p.txt", "t\n2\nA\nB\n2\n1 2\n3 5\n");
  ReadData(plain);
  ASSERT_EQ(form->LoadedData().NumSamples, 2);
  bool read = false;
  AskPeaks = [](const PeakSuggestion&) { return std::optional<PeakChoice>(); };
  ImagingReader = [&](const std::string&, const PeakChoice&, const Progress&) {
    read = true;
    return ImagingTable{};
  };
  ReadData(image);
  EXPECT_FALSE(read);
  EXPECT_EQ(form->LoadedData().NumSamples, 2);
  EXPECT_EQ(form->LoadedData().DataPath, plain);
  EXPECT_TRUE(messages.errors.isEmpty());
}

}  // namespace vantor
