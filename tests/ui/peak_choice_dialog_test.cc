// The Peaks dialog of an imaging read: each state of the controls gives its
// choice, refusals keep the dialog open and say what was wrong, the automatic
// list is picked on request, edited and returned ascending, and AskPeakChoice
// answers the modal dialog.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/regional.h"
#include "tests/ui/window_fixture.h"
#include "ui/peak_choice_dialog.h"

namespace vantor {

namespace {

// A number as the user types it under the regional settings of the run.
QString Typed(const char* number) {
  return QString::fromLatin1(number).replace(QLatin1Char('.'),
                                             QLatin1Char(RegionalDecimalSeparator()));
}

void ExpectSameChoice(const PeakChoice& actual, const PeakChoice& expected) {
  EXPECT_EQ(actual.kind, expected.kind);
  EXPECT_EQ(actual.file, expected.file);
  EXPECT_EQ(actual.count, expected.count);
  EXPECT_DOUBLE_EQ(actual.tolerance.value, expected.tolerance.value);
  EXPECT_EQ(actual.tolerance.ppm, expected.tolerance.ppm);
  EXPECT_EQ(actual.value, expected.value);
  EXPECT_EQ(actual.editedPeaks, expected.editedPeaks);
}

PeakChoice Make(const std::function<void(PeakChoice&)>& change) {
  PeakChoice choice;
  change(choice);
  return choice;
}

// Records what each pick was asked and answers with `answer`, or throws `failure`.
struct FakePicker {
  std::vector<PeakChoice> asked;
  std::vector<double> answer = {27.023, 12.0, 41.039};
  std::string failure;
  PeakSuggestion Suggestion() {
    return {[this](const PeakChoice& choice) {
      asked.push_back(choice);
      if (!failure.empty()) throw std::runtime_error(failure);
      return answer;
    }};
  }
};

class DialogDriver {
 public:
  explicit DialogDriver(const PeakChoice& current = {}, PeakSuggestion suggestion = {})
      : dialog(current, std::move(suggestion)) {
    dialog.SetMessageDisplay(&messages);
    dialog.show();
  }
  template <class Control>
  Control* Find(const char* name) {
    auto* control = dialog.findChild<Control*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void Check(const char* name) { Find<QAbstractButton>(name)->click(); }
  void Type(const char* name, const QString& text) { Find<QLineEdit>(name)->setText(text); }
  void Count(int n) { Find<QSpinBox>("autoCount")->setValue(n); }
  void Unit(const char* unit) {
    auto* box = Find<QComboBox>("toleranceUnit");
    box->setCurrentIndex(box->findText(QLatin1String(unit)));
  }
  QPlainTextEdit* List() { return Find<QPlainTextEdit>("autoList"); }
  void Ok() { Find<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Ok)->click(); }

  PeakChoiceDialog dialog;
  CapturedMessages messages;
};

}  // namespace

TEST(PeakChoiceDialog, EachStateOfTheControlsGivesItsChoice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString list = dir.filePath(QStringLiteral("peaks.txt"));
  {
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("27.023\n");
  }
  struct Case {
    const char* name;
    std::function<void(DialogDriver&)> set;
    PeakChoice expected;
  };
  const Case cases[] = {
      {"untouched: the 100 largest at 0.1 Da, summed, picked at run time", [](DialogDriver&) {},
       PeakChoice{}},
      {"a list file, typed with spaces around it, at 200 ppm, maxima",
       [&list](DialogDriver& d) {
         d.Check("kindFile");
         d.Type("peakFile", QStringLiteral("  ") + list + QStringLiteral(" "));
         d.Type("tolerance", QStringLiteral("200"));
         d.Unit("ppm");
         d.Check("valueMax");
       },
       Make([&list](PeakChoice& c) {
         c.kind = PeakChoice::Kind::File;
         c.file = list.toStdString();
         c.tolerance.value = 200;
         c.tolerance.ppm = true;
         c.value = PeakValue::Max;
       })},
      {"unit bins; a file name typed before is kept but not checked",
       [](DialogDriver& d) {
         d.Check("kindFile");
         d.Type("peakFile", QStringLiteral("no such file"));
         d.Check("kindUnit");
         d.Type("tolerance", Typed("0.25"));
       },
       Make([](PeakChoice& c) {
         c.kind = PeakChoice::Kind::Unit;
         c.file = "no such file";
         c.tolerance.value = 0.25;
       })},
      {"the 7 largest, a list typed by hand is returned ascending without blank lines",
       [](DialogDriver& d) {
         d.Count(7);
         d.List()->setPlainText(Typed("41.5\n\n  12.25 \n27\n"));
       },
       Make([](PeakChoice& c) {
         c.count = 7;
         c.editedPeaks = {12.25, 27.0, 41.5};
       })},
      {"a list left behind by unit bins is not read",
       [](DialogDriver& d) {
         d.List()->setPlainText(QStringLiteral("junk"));
         d.Check("kindUnit");
       },
       Make([](PeakChoice& c) { c.kind = PeakChoice::Kind::Unit; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogDriver driver;
    c.set(driver);
    driver.Ok();
    EXPECT_EQ(driver.dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(driver.dialog.isVisible());
    EXPECT_TRUE(driver.messages.errors.isEmpty()) << driver.messages.errors.join("|").toStdString();
    ExpectSameChoice(driver.dialog.chosen(), c.expected);
  }
}

// Opening on a choice and pressing OK gives that choice back: every field is shown.
TEST(PeakChoiceDialog, OpensOnTheCurrentChoice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const PeakChoice choices[] = {
      Make([&dir](PeakChoice& c) {
        c.kind = PeakChoice::Kind::File;
        c.file = dir.path().toStdString() + "/peaks.txt";
        c.tolerance.value = 50;
        c.tolerance.ppm = true;
      }),
      Make([](PeakChoice& c) {
        c.count = 3;
        c.tolerance.value = 0.05;
        c.value = PeakValue::Max;
        c.editedPeaks = {1.007825, 22.98977, 1234.56789};
      }),
      Make([](PeakChoice& c) { c.kind = PeakChoice::Kind::Unit; }),
  };
  {
    QFile file(QString::fromStdString(choices[0].file));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  for (const PeakChoice& choice : choices) {
    DialogDriver driver(choice);
    driver.Ok();
    EXPECT_TRUE(driver.messages.errors.isEmpty()) << driver.messages.errors.join("|").toStdString();
    ExpectSameChoice(driver.dialog.chosen(), choice);
  }
}

TEST(PeakChoiceDialog, RefusalsSayWhatIsWrongAndKeepTheDialogOpen) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* name;
    std::function<void(DialogDriver&)> set;
    QString message;
  };
  const Case cases[] = {
      {"no list file", [](DialogDriver& d) { d.Check("kindFile"); },
       QStringLiteral("Choose the file of the peak list")},
      {"a folder for the list file",
       [&dir](DialogDriver& d) {
         d.Check("kindFile");
         d.Type("peakFile", dir.path());
       },
       QStringLiteral("The peak list %1 is not a file").arg(dir.path())},
      {"a zero tolerance", [](DialogDriver& d) { d.Type("tolerance", QStringLiteral("0")); },
       QStringLiteral("The window half-width must be a number greater than 0, not \"0\"")},
      {"a negative tolerance in ppm",
       [](DialogDriver& d) {
         d.Check("kindUnit");
         d.Unit("ppm");
         d.Type("tolerance", QStringLiteral("-5"));
       },
       QStringLiteral("The window half-width must be a number greater than 0, not \"-5\"")},
      {"a tolerance that is no number",
       [](DialogDriver& d) { d.Type("tolerance", QStringLiteral("0.1Da")); },
       QStringLiteral("The window half-width must be a number greater than 0, not \"0.1Da\"")},
      {"a list line that is no number, counted with the blank lines",
       [](DialogDriver& d) { d.List()->setPlainText(Typed("12.5\n\n27 Al\n")); },
       QStringLiteral("Line 3 of the peak list must be an m/z greater than 0, not \"27 Al\"")},
      {"a list line of m/z 0", [](DialogDriver& d) { d.List()->setPlainText(QStringLiteral("0")); },
       QStringLiteral("Line 1 of the peak list must be an m/z greater than 0, not \"0\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogDriver driver;
    c.set(driver);
    driver.Ok();
    EXPECT_TRUE(driver.dialog.isVisible());
    EXPECT_EQ(driver.messages.errors, QStringList{c.message});
    EXPECT_EQ(driver.messages.errorCaptions, QStringList{"Vantor \u2014 Peaks"});
    ExpectSameChoice(driver.dialog.chosen(), PeakChoice{});
  }
}

TEST(PeakChoiceDialog, TheAutomaticListIsPickedOnRequestAndEdited) {
  FakePicker picker;
  DialogDriver driver({}, picker.Suggestion());
  driver.Count(3);
  driver.Type("tolerance", QStringLiteral("150"));
  driver.Unit("ppm");
  driver.Check("showAutoList");
  ASSERT_EQ(picker.asked.size(), 1u);
  EXPECT_EQ(picker.asked[0].kind, PeakChoice::Kind::Auto);
  EXPECT_EQ(picker.asked[0].count, 3);
  EXPECT_DOUBLE_EQ(picker.asked[0].tolerance.value, 150);
  EXPECT_TRUE(picker.asked[0].tolerance.ppm);
  EXPECT_EQ(driver.List()->toPlainText(), Typed("27.023\n12\n41.039"));

  // The user drops one peak and adds another; showing the list again would
  // replace the edits, so they survive only until then.
  driver.List()->setPlainText(Typed("27.023\n41.039\n39.0"));
  driver.Ok();
  EXPECT_TRUE(driver.messages.errors.isEmpty()) << driver.messages.errors.join("|").toStdString();
  EXPECT_EQ(driver.dialog.chosen().editedPeaks, (std::vector<double>{27.023, 39.0, 41.039}));
  EXPECT_EQ(driver.dialog.chosen().count, 3);

  DialogDriver again({}, picker.Suggestion());
  again.List()->setPlainText(QStringLiteral("99"));
  again.Check("showAutoList");
  EXPECT_EQ(again.List()->toPlainText(), Typed("27.023\n12\n41.039"));
}

TEST(PeakChoiceDialog, AFailedOrRefusedPickLeavesTheListAsItWas) {
  FakePicker picker;
  picker.failure = "The file image.ibd is cut short at spectrum 12";
  DialogDriver driver({}, picker.Suggestion());
  driver.List()->setPlainText(QStringLiteral("50"));
  driver.Check("showAutoList");
  // Shown as every failed command's error is, with its full stop.
  EXPECT_EQ(driver.messages.errors,
            QStringList{QString::fromStdString(picker.failure) + QLatin1Char('.')});
  EXPECT_EQ(driver.List()->toPlainText(), QStringLiteral("50"));
  EXPECT_TRUE(driver.dialog.isVisible());

  // A tolerance the pick could not use is refused before the file is read.
  driver.messages.errors.clear();
  driver.Type("tolerance", QStringLiteral("x"));
  driver.Check("showAutoList");
  EXPECT_EQ(picker.asked.size(), 1u);
  EXPECT_EQ(driver.messages.errors.size(), 1);
  EXPECT_EQ(driver.List()->toPlainText(), QStringLiteral("50"));
}

TEST(PeakChoiceDialog, ControlsFollowTheKindOfPeaks) {
  FakePicker picker;
  DialogDriver withPicker({}, picker.Suggestion());
  auto enabled = [&withPicker](const char* name) {
    return withPicker.Find<QWidget>(name)->isEnabled();
  };
  EXPECT_TRUE(enabled("autoCount") && enabled("showAutoList") && enabled("autoList"));
  EXPECT_FALSE(enabled("peakFile") || enabled("browsePeakFile"));
  withPicker.Check("kindFile");
  EXPECT_TRUE(enabled("peakFile") && enabled("browsePeakFile"));
  EXPECT_FALSE(enabled("autoCount") || enabled("showAutoList") || enabled("autoList"));
  withPicker.Check("kindUnit");
  EXPECT_FALSE(enabled("peakFile") || enabled("autoCount") || enabled("autoList"));

  // Without a way to pick there is no list to show, but one may still be typed.
  DialogDriver withoutPicker;
  EXPECT_FALSE(withoutPicker.Find<QWidget>("showAutoList")->isEnabled());
  EXPECT_TRUE(withoutPicker.Find<QWidget>("autoList")->isEnabled());
}

TEST(PeakChoiceDialog, AskPeakChoiceAnswersTheModalDialog) {
  CapturedMessages messages;
  auto visibleDialog = [] {
    PeakChoiceDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<PeakChoiceDialog*>(widget); found && found->isVisible())
        dialog = found;
    return dialog;
  };
  bool stayedOpen = false;
  QTimer::singleShot(0, [&] {
    PeakChoiceDialog* dialog = visibleDialog();
    ASSERT_NE(dialog, nullptr);
    auto* ok = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttons"))
                   ->button(QDialogButtonBox::Ok);
    dialog->findChild<QRadioButton*>(QStringLiteral("kindUnit"))->click();
    dialog->findChild<QLineEdit*>(QStringLiteral("tolerance"))->setText(QStringLiteral("0"));
    ok->click();
    stayedOpen = dialog->isVisible();
    dialog->findChild<QLineEdit*>(QStringLiteral("tolerance"))->setText(Typed("0.3"));
    ok->click();
  });
  const PeakChoice initial = Make([](PeakChoice& c) { c.value = PeakValue::Max; });
  const std::optional<PeakChoice> chosen = AskPeakChoice(nullptr, {}, messages, initial);
  EXPECT_TRUE(stayedOpen) << "the refused dialog stayed open";
  EXPECT_EQ(messages.errors.size(), 1);
  ASSERT_TRUE(chosen.has_value());
  ExpectSameChoice(*chosen, Make([](PeakChoice& c) {
    c.kind = PeakChoice::Kind::Unit;
    c.tolerance.value = 0.3;
    c.value = PeakValue::Max;
  }));

  QTimer::singleShot(0, [&] {
    PeakChoiceDialog* dialog = visibleDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QRadioButton*>(QStringLiteral("kindUnit"))->click();
    dialog->reject();
  });
  EXPECT_FALSE(AskPeakChoice(nullptr, {}, messages).has_value());
}

}  // namespace vantor
