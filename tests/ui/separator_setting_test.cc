// The decimal separator choice for tab-delimited values: what each choice gives
// the reader, how it is kept between runs, and the window's control for it.
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "data/readers.h"
#include "data/regional.h"
#include "tests/ui/window_fixture.h"
#include "ui/separator_setting.h"

namespace vantor {

namespace {

TEST(SeparatorSetting, EachChoiceGivesItsByteAndReadsBackAsSaved) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    SeparatorChoice choice;
    char separator;
    const char* caption;
  };
  // The regional separator is asked for at run time, so the expectation holds whatever locale the
  // tests run under.
  const Case cases[] = {{SeparatorChoice::Regional, RegionalDecimalSeparator(), "Regional"},
                        {SeparatorChoice::Dot, '.', "."},
                        {SeparatorChoice::Comma, ',', ","}};
  for (const auto& [choice, separator, caption] : cases) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(SeparatorFor(choice), separator);
    EXPECT_EQ(SeparatorCaption(choice), caption);
    {
      // The inner block destroys the saving object, which writes its pending changes to the file,
      // before a second object loads the choice. The cases share one file, so each save must also
      // replace the choice stored by the case before.
      QSettings settings(dir.path() + "/s.ini", QSettings::IniFormat);
      SaveSeparatorChoice(settings, choice);
    }
    QSettings settings(dir.path() + "/s.ini", QSettings::IniFormat);
    EXPECT_EQ(LoadSeparatorChoice(settings), choice);
  }
}

TEST(SeparatorSetting, NothingStoredOrAnUnknownValueLoadsAsRegional) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings settings(dir.path() + "/s.ini", QSettings::IniFormat);
  // Nothing has been stored yet, so this checks the default for a missing key. It has to come
  // before the loop, which sets the key.
  EXPECT_EQ(LoadSeparatorChoice(settings), SeparatorChoice::Regional);
  // Near misses count as unknown too: "." is the caption of a choice but not its stored form, and
  // "COMMA" is not accepted for Comma.
  for (const char* stored : {"", "semicolon", "1", ".", "COMMA"}) {
    // The key must be the one LoadSeparatorChoice reads. With any other, each load would find
    // nothing and the loop would pass without testing the unknown values.
    settings.setValue("Reading/DecimalSeparator", stored);
    EXPECT_EQ(LoadSeparatorChoice(settings), SeparatorChoice::Regional) << stored;
  }
}

TEST_F(WindowTest, SeparatorControlStartsRegionalAndIsRememberedWhenChanged) {
  QComboBox* box = form->cbDecimalSeparator;
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->currentText(), "Regional");
  EXPECT_EQ(form->DecimalSeparatorChoice(), SeparatorChoice::Regional);

  struct Case {
    int keyPresses;  // down the list from "Regional"
    SeparatorChoice remembered;
  };
  // The key presses are relative and the cases build on each other: two steps down from index 0
  // reach Comma at index 2, then one step up reaches Dot at index 1. Reordering the cases changes
  // where they end.
  for (const auto& [keyPresses, remembered] :
       {Case{2, SeparatorChoice::Comma}, Case{-1, SeparatorChoice::Dot}}) {
    for (int i = 0; i < std::abs(keyPresses); ++i)
      QTest::keyClick(box, keyPresses > 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(form->DecimalSeparatorChoice(), remembered);
    // The next run of the program starts with it.
    TForm1 next;
    // The second window is made while the first still exists, so the choice has to be stored as
    // soon as it changes, not when the window closes.
    EXPECT_EQ(next.DecimalSeparatorChoice(), remembered);
    EXPECT_EQ(next.cbDecimalSeparator->currentText(), SeparatorCaption(remembered));
  }
}

TEST_F(WindowTest, ReadDataReadsTabbedValuesWithTheChosenSeparator) {
  const std::string path =
      WriteFile("mixed.dat", TabbedFile({"A", "B"}, {{"2,5", "0.5"}, {"12,25", "1.75"}}));
  // A field that does not convert holds the missing value.
  constexpr double kMissing = 9.9e-9;
  struct Case {
    int index;  // in the control's list
    std::vector<double> a, b;
  };
  const Case cases[] = {
      {1, {kMissing, kMissing}, {0.5, 1.75}},   // "."
      {2, {2.5, 12.25}, {kMissing, kMissing}},  // ","
  };
  for (const auto& [index, a, b] : cases) {
    SCOPED_TRACE(index);
    form->cbDecimalSeparator->setCurrentIndex(index);
    ReadData(path);
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    ASSERT_GE(form->LoadedData().NumSamples, 2);
    for (int sample = 1; sample <= 2; ++sample) {
      EXPECT_DOUBLE_EQ(form->LoadedData().Values[1][sample], a[sample - 1]) << sample;
      EXPECT_DOUBLE_EQ(form->LoadedData().Values[2][sample], b[sample - 1]) << sample;
    }
  }
}

// A file written with the other separator: the window offers to read it again
// with that one. The reader is counted, so a No is seen to read nothing more.
TEST_F(WindowTest, AFileOfTheOtherSeparatorIsReadAgainWithItOnYes) {
  constexpr double kMissing = 9.9e-9;
  const std::string commaFile =
      WriteFile("comma.dat", TabbedFile({"A", "B"}, {{"2,5", "0,5"}, {"12,25", "1,75"}}));
  const std::string dotFile =
      WriteFile("dot.dat", TabbedFile({"A", "B"}, {{"2.5", "0.5"}, {"12.25", "1.75"}}));
  std::string separatorsRead;
  Reader = [&separatorsRead](DataSet& data, const ReadOptions& options) {
    separatorsRead += options.decimalSeparator;
    return ReadDataFile(data, options);
  };
  struct Case {
    const char* name;
    std::string path;
    SeparatorChoice chosen;
    bool yes;
    std::string reads;  // the separator of each read, in turn
    QString question;
    SeparatorChoice boxAfter;
  };
  const Case cases[] = {
      {"comma file, Yes", commaFile, SeparatorChoice::Dot, true, ".,", "Read again with ','?",
       SeparatorChoice::Comma},
      {"comma file, No", commaFile, SeparatorChoice::Dot, false, ".", "Read again with ','?",
       SeparatorChoice::Dot},
      {"dot file, Yes", dotFile, SeparatorChoice::Comma, true, ",.", "Read again with '.'?",
       SeparatorChoice::Dot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->cbDecimalSeparator->setCurrentIndex(
        form->cbDecimalSeparator->findData(static_cast<int>(c.chosen)));
    SaveSeparatorChoice(c.chosen);
    separatorsRead.clear();
    messages.questions.clear();
    messages.questionCaptions.clear();
    messages.answers = {c.yes};
    ReadData(c.path);
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    // The second read is clean, and a No was the answer to the notice: nothing more to tell.
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join("|").toStdString();
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.questionCaptions, QStringList{"Vantor \u2014 Read data"});
    const QString& question = messages.questions[0];
    EXPECT_TRUE(question.contains(c.question)) << question.toStdString();
    EXPECT_TRUE(question.contains(QFileInfo(QString::fromStdString(c.path)).fileName()))
        << question.toStdString();
    EXPECT_TRUE(question.contains("\"Decimal separator\" box")) << question.toStdString();
    EXPECT_FALSE(question.contains(QString::fromStdString(workDir.path().toStdString())))
        << "the file's name, not its path";
    EXPECT_EQ(separatorsRead, c.reads);

    ASSERT_EQ(form->LoadedData().NumSamples, 2);
    const std::vector<double> a =
        c.yes ? std::vector<double>{2.5, 12.25} : std::vector<double>{kMissing, kMissing};
    const std::vector<double> b =
        c.yes ? std::vector<double>{0.5, 1.75} : std::vector<double>{kMissing, kMissing};
    for (int sample = 1; sample <= 2; ++sample) {
      EXPECT_DOUBLE_EQ(form->LoadedData().Values[1][sample], a[sample - 1]) << sample;
      EXPECT_DOUBLE_EQ(form->LoadedData().Values[2][sample], b[sample - 1]) << sample;
    }
    const QString point{QLatin1Char(RegionalDecimalSeparator())};
    EXPECT_EQ(Cell(1, 1), (c.yes ? "2" : "0") + point + (c.yes ? "50" : "00"));
    EXPECT_EQ(form->DecimalSeparatorChoice(), c.boxAfter);
    EXPECT_EQ(form->cbDecimalSeparator->currentText(), SeparatorCaption(c.boxAfter));
    // The box's new value is kept for the next run, as when the user sets it.
    EXPECT_EQ(TForm1().DecimalSeparatorChoice(), c.boxAfter);
  }
}

TEST_F(WindowTest, ValuesTheOtherSeparatorReadsOnlyInPartAreOnlyNoticed) {
  // "2,5" reads with ',', "n/a" with neither: no separator fixes the file.
  const std::string path =
      WriteFile("partly.dat", TabbedFile({"A", "B"}, {{"2,5", "0.5"}, {"n/a", "1.75"}}));
  form->cbDecimalSeparator->setCurrentIndex(
      form->cbDecimalSeparator->findData(static_cast<int>(SeparatorChoice::Dot)));
  messages.answers = {true};
  ReadData(path);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_TRUE(messages.questions.isEmpty()) << messages.questions.join("|").toStdString();
  EXPECT_EQ(messages.noticeCaptions, QStringList{"Vantor \u2014 Read data"});
  ASSERT_EQ(messages.notices.size(), 1);
  EXPECT_TRUE(messages.notices[0].startsWith("2 values could not be read as numbers"))
      << messages.notices[0].toStdString();
  EXPECT_EQ(form->DecimalSeparatorChoice(), SeparatorChoice::Dot);
  EXPECT_DOUBLE_EQ(form->LoadedData().Values[2][1], 0.5);
}

}  // namespace

}  // namespace vantor
