// The three commands driven through the real buttons, with the file dialog and the
// message boxes replaced.
#include <unistd.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "analysis/output/report_path.h"
#include "data/regional.h"
#include "numeric/errors.h"
#include "tests/ui/window_fixture.h"
#include "ui/text_decoding.h"

#ifdef VANTOR_HAVE_PLOTS
#include "ui/plots/PlotsWindow.h"
#endif

namespace vantor {

namespace {

// Three samples of A, B, C, chosen for the cell texts and standard deviations:
// SD(A) ~ 5.1, SD(B) ~ 118.8, SD(C) ~ 14.1.
const char* const kPlainFile =
    "three variables\n3\nA\nB\nC\n3\n"
    "1 0.125 0\n"
    "2.5 250.49 0\n"
    "12.5 -3 30\n";

// Drives a whole main window as a user would: a test writes a small data file into the scratch
// folder, queues its path as the dialog's answer, and clicks Read, Prepare or Calculate. It then
// compares three things that change at different moments: the loaded data set, the grid model and
// the report view, along with the captured messages. The grid follows a read or a Prepare but not
// a Calculate, so several tests expect it to differ from the data set. Where a failure is needed,
// the window's replaceable calculation step is swapped for one that fails in a chosen place.
class CommandTest : public WindowTest {
 protected:
  // Returns the texts of one grid row, fixed column included. Row 0 gives the variable count and
  // then the names, and a later row gives the sample number and then its values, so one comparison
  // covers both labels and values.
  std::vector<QString> GridRow(int row) const {
    std::vector<QString> cells;
    const DataGridModel* model = form->StringGrid1->gridModel();
    for (int c = 0; c < model->GridColumnCount(); ++c)
      cells.push_back(Cell(c, row));
    return cells;
  }
  // Counts the fixed header row as well, so three samples give 4. GridColumns counts the fixed
  // column in the same way.
  int GridRows() const { return form->StringGrid1->gridModel()->GridRowCount(); }
  int GridColumns() const { return form->StringGrid1->gridModel()->GridColumnCount(); }
};

TEST_F(CommandTest, ReadDataOfThePlainFormatFillsEveryGridCell) {
  const std::string path = WriteFile("three.txt", kPlainFile);
  ReadData(path);
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(form->LoadedData().DataPath, path);
  EXPECT_EQ(GridRows(), 4);
  EXPECT_EQ(GridColumns(), 4);
  using Cells = std::vector<QString>;
  EXPECT_EQ(GridRow(0), (Cells{"3", "A", "B", "C"}));
  EXPECT_EQ(GridRow(1), (Cells{"1", "1.00", "0.13", "0"}));
  EXPECT_EQ(GridRow(2), (Cells{"2", "2.50", "250", "0"}));
  EXPECT_EQ(GridRow(3), (Cells{"3", "13", "-3.00", "30"}));
  // The view shows row 0 and column 0 in its header sections.
  const DataGridModel* model = form->StringGrid1->gridModel();
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "B");
  EXPECT_EQ(model->headerData(2, Qt::Vertical).toString(), "3");
  EXPECT_EQ(model->data(model->index(0, 1)).toString(), "0.13");
  EXPECT_TRUE(form->RichEdit2->toPlainText().isEmpty());
}

TEST_F(CommandTest, ReadDataOfTheTabbedFormatShowsThreeHundredVariables) {
  // The second name is the single byte B5 and is not valid UTF-8, while the third is a valid UTF-8
  // sequence, so one file exercises both decodings. The third literal is split because C is a hex
  // digit and would otherwise be read as part of the escape before it.
  const std::string path =
      WriteFile("ions.dat", TabbedFile({"H", "\xB5m",
                                        "\xC2\xB0"
                                        "C"},
                                       {{"4140", "2,5", "0.5"}, {"2837", "x", "10"}}));
  ReadData(path);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  // The tabbed format makes room for 300 variables whatever the file holds, and the fixed column
  // brings the width to 301. Only three columns have names here, so columns 4 to 300 have an empty
  // heading and zeros.
  EXPECT_EQ(GridColumns(), 301);
  EXPECT_EQ(GridRows(), 3);
  EXPECT_EQ(Cell(0, 0), "300");
  // Names as bytes: Windows-1252 where not UTF-8.
  EXPECT_EQ(Cell(1, 0), "H");
  EXPECT_EQ(Cell(2, 0), QString::fromUtf8("\xC2\xB5m"));
  EXPECT_EQ(Cell(3, 0), QString::fromUtf8("\xC2\xB0"
                                          "C"));
  // "4140" converts, but "2,5" does not while the decimal separator is a point. The value stored
  // in its place is tiny but not zero, so it shows as "0.00", which tells it apart from the plain
  // "0" of an unused column.
  EXPECT_EQ(Cell(1, 1), "4140");
  // Fields that do not convert hold the missing value 9.9E-9.
  EXPECT_EQ(Cell(2, 1), "0.00");
  EXPECT_EQ(Cell(3, 2), "10.00");
  EXPECT_EQ(Cell(4, 0), "");
  EXPECT_EQ(Cell(4, 2), "0");
  EXPECT_EQ(Cell(300, 1), "0");
}

TEST_F(CommandTest, CancelledDialogChangesNothing) {
  const std::string path = WriteFile("three.txt", kPlainFile);
  ReadData(path);
  Click(form->ButtonReadData);  // no answer queued: cancel
  EXPECT_EQ(dialog->runs, 2);
  EXPECT_TRUE(messages.errors.isEmpty());
  EXPECT_EQ(form->LoadedData().DataPath, path);
  EXPECT_EQ(form->LoadedData().NumVars, 3);
  EXPECT_EQ(GridColumns(), 4);
  EXPECT_EQ(Cell(2, 2), "250");
}

TEST_F(CommandTest, FailingReadLeavesPathDataSetAndGridAsTheyWere) {
  const std::string path = WriteFile("three.txt", kPlainFile);
  ReadData(path);
  const std::string shortLine = WriteFile("short.dat", TabbedFile({"H"}, {{"1"}}) + "a\tb\tc\r\n");
  struct Case {
    std::string path;
    QString message;
  };
  const std::string badNumber = WriteFile("bad.txt", "T\n2\nA\nB\n1\n1.5 x\n");
  const std::string tabName = WriteFile("tab.txt", "T\n2\nA\nB\tC\n1\n1 2\n");
  const Case cases[] = {
      {(workDir.path() + "/missing.dat").toStdString(), "File not found."},
      {shortLine, "List index out of bounds (3)"},  // ")" sorts before "."
      {badNumber, QString::fromStdString("Invalid numeric input in \"" + badNumber +
                                         "\" at line 6, column 5.")},
      {tabName, QString::fromStdString("Cannot read \"" + tabName +
                                       "\": the name of variable 2 on line 4, \"B\\tC\", holds a "
                                       "TAB; a variable name may hold no TAB or line break.")},
  };
  for (const auto& [badPath, message] : cases) {
    messages.errors.clear();
    ReadData(badPath);
    EXPECT_EQ(messages.errors, QStringList{message}) << badPath;
    EXPECT_EQ(form->LoadedData().DataPath, path);
    EXPECT_EQ(form->LoadedData().NumVars, 3);
    EXPECT_EQ(form->LoadedData().NumSamples, 3);
    EXPECT_EQ(form->LoadedData().VarNames[2], "B");
    EXPECT_EQ(GridColumns(), 4);
    EXPECT_EQ(Cell(1, 3), "13");
  }
}

// A file cut short by another program while the window maps it: the read
// fails with a message and the window goes on with the data it had.
TEST_F(CommandTest, AFileCutShortWhileItIsReadIsAnErrorNotACrash) {
  const std::string kept = WriteFile("three.txt", kPlainFile);
  ReadData(kept);
  std::string text = "T\n2\nA\nB\n2000\n";
  for (int j = 0; j < 2000; ++j)
    text += std::to_string(j) + " 1.5\n";
  const std::string path = WriteFile("cut.txt", text);
  Reader = [path](DataSet& data, const ReadOptions& options) {
    ReadOptions mapped = options;
    mapped.tuning.mapFromBytes = 1;
    mapped.tuning.valuesPerProgress = 2;
    bool cut = false;
    mapped.progress.callback = [&, path](ProgressStage stage, double done) {
      if (!cut) cut = ::truncate(path.c_str(), 0) == 0;
      return options.progress.callback ? options.progress.callback(stage, done) : true;
    };
    return ReadDataFile(data, mapped);
  };
  messages.errors.clear();
  ReadData(path);
  EXPECT_EQ(messages.errors,
            QStringList{QString::fromStdString("Cannot read \"" + path +
                                               "\": the file changed while it was read.")});
  EXPECT_EQ(form->LoadedData().DataPath, kept);
  EXPECT_EQ(form->LoadedData().NumSamples, 3);
  EXPECT_EQ(Cell(1, 3), "13");
}

TEST_F(CommandTest, PrepareDataReadsTheLimitAndTheLogTick) {
  const std::string path = WriteFile("three.txt", kPlainFile);
  struct Case {
    const char* limitText;
    std::vector<QString> names;
  };
  const Case cases[] = {
      {"0.01", {"3", "A", "B", "C"}},
      {" 0.5 ", {"3", "A", "B", "C"}},
      {"1e-3", {"3", "A", "B", "C"}},
      {"20", {"1", "B"}},
  };
  for (const auto& [limitText, names] : cases) {
    ReadData(path);
    form->leSDLimit->clear();
    QTest::keyClicks(form->leSDLimit, limitText);
    Click(form->Button1);
    EXPECT_TRUE(messages.errors.isEmpty()) << limitText;
    EXPECT_EQ(GridRow(0), names) << limitText;
    EXPECT_EQ(GridRows(), 4) << limitText;
  }

  // A limit that does not read as a number (out of range included) is refused
  // with a message and nothing is prepared, log transform included.
  form->cbLogTransform->setChecked(true);
  for (const char* limitText : {"abc", "", "0,01", "1e999", "1e400"}) {
    ReadData(path);
    messages.errors.clear();
    form->leSDLimit->setText(limitText);
    const QString valueBefore = Cell(1, 1);
    Click(form->Button1);
    EXPECT_EQ(messages.errors,
              QStringList{QString("The S.D. limit \"") + limitText +
                          "\" is not a number; write it like 0.01. Nothing was prepared."})
        << limitText;
    EXPECT_EQ(GridRow(0), (std::vector<QString>{"3", "A", "B", "C"})) << limitText;
    EXPECT_EQ(Cell(1, 1), valueBefore) << limitText;  // not log-transformed either
  }
  form->cbLogTransform->setChecked(false);
  messages.errors.clear();

  ReadData(path);
  form->leSDLimit->setText("0");
  QTest::mouseClick(form->cbLogTransform, Qt::LeftButton);
  ASSERT_TRUE(form->cbLogTransform->isChecked());
  Click(form->Button1);
  EXPECT_EQ(Cell(1, 1), "0");     // log of 1
  EXPECT_EQ(Cell(1, 2), "0.40");  // log of 2.5
  EXPECT_EQ(Cell(1, 3), "1.10");  // log of 12.5
  EXPECT_EQ(Cell(2, 3), "0");     // negative values become 0
}

TEST_F(CommandTest, PrepareBeforeAnyReadLeavesOneHeaderCellShowingZero) {
  Click(form->Button1);
  EXPECT_TRUE(messages.errors.isEmpty());
  EXPECT_FALSE(form->StringGrid1->gridModel()->IsInitial());
  EXPECT_EQ(GridRows(), 1);
  EXPECT_EQ(GridColumns(), 1);
  EXPECT_EQ(Cell(0, 0), "0");
}

TEST_F(CommandTest, PrepareErrorIsShownAndTheGridIsNotRebuilt) {
  ReadData(WriteFile("nosamples.txt", "no samples\n2\nA\nB\n0\n"));
  ASSERT_EQ(GridColumns(), 3);
  Click(form->Button1);
  EXPECT_EQ(messages.errors, QStringList{"Invalid floating point operation."});
  EXPECT_EQ(GridColumns(), 3);
  EXPECT_EQ(Cell(2, 0), "B");
  // The window goes on.
  messages.errors.clear();
  ReadData(WriteFile("three.txt", kPlainFile));
  EXPECT_TRUE(messages.errors.isEmpty());
  EXPECT_EQ(GridColumns(), 4);
}

TEST_F(CommandTest, CalculateShowsTheReportItWroteAndKeepsTheGrid) {
  const std::string path =
      WriteFile("ions.1.dat", TabbedFile({"H", "\xB5m", "Na"}, {{"4140", "427539", "944125"},
                                                                {"2837", "113298", "739245"},
                                                                {"4597", "226541", "801123"},
                                                                {"3998", "305554", "855432"}}));
  ReadData(path);
  form->RichEdit2->setPlainText("typed by the user");
  Click(form->ButtonCalculate);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  // The last extension alone is replaced.
  const std::string reportPath = (workDir.path() + "/ions.1.out").toStdString();
  EXPECT_EQ(form->LoadedData().ReportPath, reportPath);
  const std::string report = ReadBytes(reportPath);
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.find("\xB5m"), std::string::npos) << "the report keeps the raw bytes";
  EXPECT_EQ(form->RichEdit2->toPlainText(), DecodeLines(report));
  EXPECT_TRUE(form->RichEdit2->toPlainText().contains(QString::fromUtf8("\xC2\xB5m")));
  // The preparation dropped the empty columns; the grid still shows them.
  EXPECT_EQ(form->LoadedData().NumVars, 3);
  EXPECT_EQ(GridColumns(), 301);
  EXPECT_TRUE(form->ButtonPlots->isEnabled());
  ASSERT_TRUE(form->LastResult().has_value());
  EXPECT_EQ(form->LastResult()->NumVars, 3);

  // A second Calculate writes the same report again.
  Click(form->ButtonCalculate);
  EXPECT_TRUE(messages.errors.isEmpty());
  EXPECT_EQ(ReadBytes(reportPath), report);
}

TEST_F(CommandTest, CalculateBeforeAnyReadWritesDotOutInTheWorkingDirectory) {
  Click(form->ButtonCalculate);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(form->LoadedData().ReportPath, ".out");
  const std::string report = ReadBytes(".out");
  EXPECT_FALSE(report.empty());
  EXPECT_EQ(form->RichEdit2->toPlainText(), DecodeLines(report));
}

TEST_F(CommandTest, CalculateErrorLeavesTheReportView) {
  ReadData(WriteFile("three.txt", kPlainFile));
  std::filesystem::create_directory("three.out");  // the report cannot be created
  form->RichEdit2->setPlainText("earlier report");
  Click(form->ButtonCalculate);
  EXPECT_EQ(messages.errors, QStringList{"File access denied."});
  EXPECT_EQ(form->RichEdit2->toPlainText(), "earlier report");
  EXPECT_FALSE(form->ButtonPlots->isEnabled());
}

// The steps prepare their own copy of the data set; a Calculate that fails after
// its preparation hands its copy back, so what it finished before the failure
// stays done, as when it worked in place.
TEST_F(CommandTest, ACalculateThatFailsAfterItsPreparationKeepsThePreparation) {
  // C is constant: the preparation removes it, then the calculation fails.
  ReadData(WriteFile("constant.txt", "constant C\n3\nA\nB\nC\n3\n1 10 7\n2 30 7\n4 20 7\n"));
  ASSERT_EQ(form->LoadedData().NumVars, 3);
  Calculation = [](const DataSet& data, const CalculateRequest& request) -> CalculateOutcome {
    request.keepOnFailure(
        RunPrepare(data, PrepareChoice{kCalculateSDLimit, false}, CalculateStepName()).Data);
    throw std::runtime_error("failed after preparing");
  };
  Click(form->ButtonCalculate);
  EXPECT_EQ(messages.errors.size(), 1);
  EXPECT_EQ(form->LoadedData().NumVars, 2);
  EXPECT_EQ(form->LoadedData().VarNames[1], "A");
  EXPECT_EQ(form->LoadedData().VarNames[2], "B");
  EXPECT_EQ(GridColumns(), 4) << "the grid shows the data set of the last read";
}

TEST_F(CommandTest, ExamplesOfBothFormatsReadAndCalculate) {
  const char* source = std::getenv("VANTOR_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VANTOR_SOURCE_DIR not set";
  struct Case {
    const char* name;
    int gridColumns;  // the tabbed format always makes room for 300 variables
  };
  for (const auto& [name, gridColumns] : {Case{"ions.dat", 301}, Case{"ions.txt", 33}}) {
    // A copy, so that the report lands in the scratch folder.
    const std::string path = WriteFile(name, ReadBytes(std::string(source) + "/examples/" + name));
    ReadData(path);
    ASSERT_TRUE(messages.errors.isEmpty()) << name << messages.errors.join("|").toStdString();
    EXPECT_EQ(GridColumns(), gridColumns) << name;
    EXPECT_EQ(GridRows(), 37) << name;
    EXPECT_EQ(Cell(1, 0), "H+") << name;
    Click(form->ButtonCalculate);
    ASSERT_TRUE(messages.errors.isEmpty()) << name << messages.errors.join("|").toStdString();
    EXPECT_EQ(form->RichEdit2->toPlainText(), DecodeLines(ReadBytes(form->LoadedData().ReportPath)))
        << name;
    EXPECT_EQ(form->LoadedData().NumVars, 32) << name;
  }
}

// Stands in for the eigenvalue routine: it leaves the matrices untouched and returns the status
// that the window reports as non-convergence.
int NeverConverging(TMatrix&, int, int, TVector&, TMatrix&, TMatrix&) {
  return -2;
}

// The Calculate sequence with a decomposition that does not converge.
CalculateOutcome NotConverging(const DataSet& data, const CalculateRequest& request) {
  CalculateRequest changed = request;
  changed.Pca.ClassicRoutine = &NeverConverging;
  return RunCalculate(data, changed);
}

// A calculation that succeeds but leaves no report where the window looks for it.
CalculateOutcome WritingNothing(const DataSet& data, const CalculateRequest& request) {
  CalculateOutcome computed;
  static_cast<PcaComputation&>(computed) = ComputePca(data, request.Pca);
  computed.Result.ReportPath = ReportPathFor(data.DataPath);
  return computed;
}

// A box left on the screen says which command it is about.
TEST_F(CommandTest, EveryCommandsBoxIsTitledByTheCommand) {
  const std::string three = WriteFile("three.txt", kPlainFile);
  // A line short of values is read, and noticed.
  const std::string padded = WriteFile("padded.dat", TabbedFile({"A", "B"}, {{"1"}}));
  struct Case {
    const char* caption;
    std::function<void()> run;
  };
  const Case errorCases[] = {
      {"Vantor \u2014 Read data",
       [&] { ReadData((workDir.path() + "/missing.dat").toStdString()); }},
      {"Vantor \u2014 Prepare data",
       [&] {
         ReadData(three);
         form->leSDLimit->setText("limit");
         Click(form->Button1);
       }},
      {"Vantor \u2014 Calculate",
       [&] {
         ReadData(three);
         Calculation = [](const DataSet&, const CalculateRequest&) -> CalculateOutcome {
           throw EInvalidSetting("no calculation");
         };
         Click(form->ButtonCalculate);
       }},
      {"Vantor \u2014 Method",
       [&] {
         ChooseMethod = [](AnalysisChoice&) -> bool { throw std::runtime_error("no method"); };
         Click(form->ButtonMethod);
       }},
  };
  for (const Case& c : errorCases) {
    SCOPED_TRACE(c.caption);
    messages.errors.clear();
    messages.errorCaptions.clear();
    c.run();
    EXPECT_EQ(messages.errors.size(), 1) << messages.errors.join("|").toStdString();
    EXPECT_EQ(messages.errorCaptions, QStringList{c.caption});
  }

  const Case noticeCases[] = {
      {"Vantor \u2014 Read data", [&] { ReadData(padded); }},
      {"Vantor \u2014 Calculate",
       [&] {
         ReadData(three);
         Calculation = &NotConverging;
         Click(form->ButtonCalculate);
       }},
  };
  for (const Case& c : noticeCases) {
    SCOPED_TRACE(c.caption);
    messages.errors.clear();
    messages.notices.clear();
    messages.noticeCaptions.clear();
    c.run();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_EQ(messages.notices.size(), 1) << messages.notices.join("|").toStdString();
    EXPECT_EQ(messages.noticeCaptions, QStringList{c.caption});
  }
}

TEST_F(CommandTest, NonConvergenceIsNoticedAndAnOlderReportIsNotShown) {
  ReadData(WriteFile("three.txt", kPlainFile));
  WriteFile("three.out", "an older report\r\n");
  form->RichEdit2->setPlainText("what the view showed");
  Calculation = &NotConverging;
  Click(form->ButtonCalculate);
  EXPECT_EQ(messages.notices, QStringList{"Non-convergence of eigenvalue computation"});
  EXPECT_TRUE(messages.errors.isEmpty());
  EXPECT_EQ(form->RichEdit2->toPlainText(), "what the view showed");
  EXPECT_FALSE(form->ButtonPlots->isEnabled());
}

TEST_F(CommandTest, MissingReportGivesTheOpenErrorWithFullPathAndReason) {
  Calculation = &WritingNothing;
  form->RichEdit2->setPlainText("what the view showed");
  Click(form->ButtonCalculate);
  const QString expected =
      "Cannot open file \"" + workDir.path() + "/.out\". No such file or directory.";
  EXPECT_EQ(messages.errors, QStringList{expected});
  EXPECT_EQ(form->RichEdit2->toPlainText(), "what the view showed");
}

TEST_F(CommandTest, PlotsButtonOpensOneWindowFedByEachCalculate) {
  ReadData(WriteFile("three.txt", kPlainFile));
  EXPECT_FALSE(form->ButtonPlots->isEnabled());
  Click(form->ButtonCalculate);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  ASSERT_TRUE(form->ButtonPlots->isEnabled());
#ifdef VANTOR_HAVE_PLOTS
  Click(form->ButtonPlots);
  ASSERT_NE(form->Plots, nullptr);
  PlotsWindow* plots = form->Plots;
  EXPECT_TRUE(plots->isVisible());
  EXPECT_TRUE(plots->isWindow());
  EXPECT_FALSE(plots->testAttribute(Qt::WA_QuitOnClose));
  plots->hide();
  Click(form->ButtonPlots);
  EXPECT_EQ(form->Plots, plots);
  EXPECT_TRUE(plots->isVisible());
  form->cbNormSD->setChecked(false);
  Click(form->ButtonCalculate);
  EXPECT_TRUE(messages.errors.isEmpty());
  EXPECT_FALSE(form->LastResult()->NormaliseSD);
#else
  GTEST_SKIP() << "built without the plots";
#endif
}

TEST_F(CommandTest, TheTitleNamesTheFileOfTheLastRead) {
  const QString classic = "Principal component analysis";
  const std::string three = WriteFile("three.txt", kPlainFile);
  const std::string other = WriteFile("other.1.txt", kPlainFile);
  struct Case {
    std::string path;
    QString title;  // after the read
  };
  // The order of the cases matters. The last two reads do not succeed, so they must leave the
  // title set by the second one. The name "other.1.txt" shows that the title keeps the full file
  // name, inner dot included.
  const Case cases[] = {
      {three, QString::fromUtf8("three.txt \u2014 ") + classic},
      {other, QString::fromUtf8("other.1.txt \u2014 ") + classic},
      {(workDir.path() + "/missing.dat").toStdString(),
       QString::fromUtf8("other.1.txt \u2014 ") + classic},      // a failed read
      {"", QString::fromUtf8("other.1.txt \u2014 ") + classic},  // a cancelled dialog
  };
  for (const auto& [path, title] : cases) {
    ReadData(path);
    EXPECT_EQ(form->windowTitle(), title) << path;
  }
}

TEST_F(CommandTest, ANewReadDropsTheReportAndThePlotsOfTheLastData) {
  ReadData(WriteFile("three.txt", kPlainFile));
  Click(form->ButtonCalculate);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  ASSERT_FALSE(form->RichEdit2->toPlainText().isEmpty());
#ifdef VANTOR_HAVE_PLOTS
  Click(form->ButtonPlots);
  ASSERT_NE(form->Plots, nullptr);
  ASSERT_TRUE(form->Plots->isVisible());
#endif
  // A read that fails or is cancelled leaves them.
  ReadData((workDir.path() + "/missing.dat").toStdString());
  Click(form->ButtonReadData);
  EXPECT_FALSE(form->RichEdit2->toPlainText().isEmpty());
  EXPECT_TRUE(form->ButtonPlots->isEnabled());

  ReadData(WriteFile("other.txt", kPlainFile));
  EXPECT_TRUE(form->RichEdit2->toPlainText().isEmpty());
  EXPECT_FALSE(form->ButtonPlots->isEnabled());
  EXPECT_FALSE(form->LastResult().has_value());
#ifdef VANTOR_HAVE_PLOTS
  EXPECT_FALSE(form->Plots->isVisible());
#endif
}

// Under regional settings with "," as decimal separator (the test run with
// LC_ALL=de_DE.UTF-8); elsewhere these skip.
class CommaLocale : public CommandTest {
 protected:
  // The base set-up must come first, since it creates the window and the scratch folder that
  // TearDown undoes. A skip here leaves out the test body, but TearDown still runs.
  void SetUp() override {
    CommandTest::SetUp();
    if (RegionalDecimalSeparator() != ',') GTEST_SKIP() << "the regional separator is not \",\"";
  }
};

TEST_F(CommaLocale, ValuesLimitAndCellsUseTheComma) {
  const std::string path =
      WriteFile("comma.dat", TabbedFile({"A", "B"}, {{"2,5", "0.5"}, {"12,5", "100"}}));
  ReadData(path);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(Cell(1, 1), "2,50");
  EXPECT_EQ(form->StringGrid1->gridModel()->FullText(1, 1), "2,5");  // the tooltip and copy
  EXPECT_EQ(Cell(1, 2), "13");
  EXPECT_EQ(Cell(2, 1), "0,00");  // "0.5" does not convert here
  // The starting text is written with the regional separator, so it reads.
  EXPECT_EQ(form->leSDLimit->text(), "0,01");
  // "0.01" does not read here: refused, nothing prepared.
  form->leSDLimit->setText("0.01");
  Click(form->Button1);
  EXPECT_EQ(messages.errors, QStringList{"The S.D. limit \"0.01\" is not a number; write it like "
                                         "0,01. Nothing was prepared."});
  EXPECT_EQ(Cell(0, 0), "300");  // the tabbed read's variable count, unprepared
  messages.errors.clear();

  ReadData(path);
  form->leSDLimit->setText("0,01");
  Click(form->Button1);
  EXPECT_EQ(Cell(0, 0), "2");  // the empty columns went, A and B stay
}

}  // namespace

}  // namespace vantor
