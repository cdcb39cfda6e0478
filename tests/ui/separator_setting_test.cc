// The decimal separator choice for tab-delimited values: what each choice gives
// the reader, how it is kept between runs, and the window's control for it.
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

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
  const Case cases[] = {{SeparatorChoice::Regional, RegionalDecimalSeparator(), "Regional"},
                        {SeparatorChoice::Dot, '.', "."},
                        {SeparatorChoice::Comma, ',', ","}};
  for (const auto& [choice, separator, caption] : cases) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(SeparatorFor(choice), separator);
    EXPECT_EQ(SeparatorCaption(choice), caption);
    {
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
  EXPECT_EQ(LoadSeparatorChoice(settings), SeparatorChoice::Regional);
  for (const char* stored : {"", "semicolon", "1", ".", "COMMA"}) {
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
  for (const auto& [keyPresses, remembered] :
       {Case{2, SeparatorChoice::Comma}, Case{-1, SeparatorChoice::Dot}}) {
    for (int i = 0; i < std::abs(keyPresses); ++i)
      QTest::keyClick(box, keyPresses > 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(form->DecimalSeparatorChoice(), remembered);
    // The next run of the program starts with it.
    TForm1 next;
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

}  // namespace

}  // namespace vantor
