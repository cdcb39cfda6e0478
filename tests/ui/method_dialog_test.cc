// The Method dialog, the stored choice and the window's Method button: each state
// of the controls gives its Method, refusals keep the dialog open, "Classic" gives
// no method, the choice survives a restart, and Calculate carries it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/regional.h"
#include "tests/ui/window_fixture.h"
#include "ui/method_dialog.h"
#include "ui/method_settings.h"

namespace vantor {

namespace {

void ExpectSameChoice(const AnalysisChoice& actualChoice, const AnalysisChoice& expectedChoice) {
  const std::optional<Method>& actual = actualChoice.method;
  const std::optional<Method>& expected = expectedChoice.method;
  ASSERT_EQ(actual.has_value(), expected.has_value());
  EXPECT_EQ(actualChoice.decomposition.solver, expectedChoice.decomposition.solver);
  if (!expected) return;
  EXPECT_EQ(actual->norm, expected->norm);
  EXPECT_EQ(actual->normVariables, expected->normVariables);
  EXPECT_EQ(actual->transform, expected->transform);
  if (expected->transform == Method::Transform::Log) {
    EXPECT_DOUBLE_EQ(actual->logOffset, expected->logOffset);
  }
  EXPECT_EQ(actual->sdLimit, expected->sdLimit);
  EXPECT_EQ(actual->scaling, expected->scaling);
  EXPECT_EQ(actual->centre, expected->centre);
}

const AnalysisChoice kClassic{};

// A number as the user types it under the regional settings of the run.
QString Typed(const char* number) {
  // Replaces the point in a C-style number, so "0.5" becomes "0,5" where the separator is a comma.
  // Whole numbers such as "0" need no such step, and the cases below pass them as plain literals.
  return QString::fromLatin1(number).replace(QLatin1Char('.'),
                                             QLatin1Char(RegionalDecimalSeparator()));
}

// A method run's choice: the default Method changed, decomposed by `solver`.
AnalysisChoice Make(std::function<void(Method&)> change,
                    Decomposition::Solver solver = Decomposition::Solver::Precise) {
  Method method;
  change(method);
  return {method, {solver}};
}

const AnalysisChoice kDefaultMethod = Make([](Method&) {});

class DialogDriver {
 public:
  explicit DialogDriver(const AnalysisChoice& current) : dialog(current) {
    dialog.SetMessageDisplay(&messages);
  }
  template <class Control>
  Control* Find(const char* name) {
    auto* control = dialog.findChild<Control*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void Check(const char* name) { Find<QAbstractButton>(name)->click(); }
  void Type(const char* name, const QString& text) { Find<QLineEdit>(name)->setText(text); }
  void Scaling(Method::Scaling scaling) {
    auto* box = Find<QComboBox>("scaling");
    box->setCurrentIndex(box->findData(static_cast<int>(scaling)));
  }
  void Ok() { Find<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Ok)->click(); }
  void Cancel() { Find<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Cancel)->click(); }

  MethodDialog dialog;
  CapturedMessages messages;
};

TEST(MethodDialog, EachStateOfTheControlsGivesItsMethod) {
  struct Case {
    const char* name;
    std::function<void(DialogDriver&)> set;
    AnalysisChoice expected;
  };
  const Case cases[] = {
      {"untouched", [](DialogDriver&) {}, kDefaultMethod},
      {"total, sqrt, Pareto, classic Jacobi",
       [](DialogDriver& d) {
         d.Check("normTotal");
         d.Check("transformSqrt");
         d.Scaling(Method::Scaling::Pareto);
         d.Check("eigenClassic");
       },
       Make(
           [](Method& m) {
             m.norm = Method::SampleNorm::Total;
             m.transform = Method::Transform::Sqrt;
             m.scaling = Method::Scaling::Pareto;
           },
           Decomposition::Solver::Classic)},
      {"sum of names with spaces and empty pieces, log offset, S.D. limit, centring",
       [](DialogDriver& d) {
         d.Check("normSum");
         d.Type("normVariables", QStringLiteral(" Na+ ,C2H3+,, K+ ,"));
         d.Check("transformLog");
         d.Type("logOffset", Typed("0.5"));
         d.Check("sdLimitEnabled");
         d.Type("sdLimit", Typed("0.25"));
         d.Scaling(Method::Scaling::Centre);
       },
       Make([](Method& m) {
         m.norm = Method::SampleNorm::SumOf;
         m.normVariables = {"Na+", "C2H3+", "K+"};
         m.transform = Method::Transform::Log;
         m.logOffset = 0.5;
         m.sdLimit = 0.25;
         m.scaling = Method::Scaling::Centre;
       })},
      {"full-spectrum TIC", [](DialogDriver& d) { d.Check("normTic"); },
       Make([](Method& m) { m.norm = Method::SampleNorm::Tic; })},
      {"a name that is not ASCII is kept as UTF-8",
       [](DialogDriver& d) {
         d.Check("normSum");
         d.Type("normVariables", QString::fromUtf8("\xc2\xb5m"));
       },
       Make([](Method& m) {
         m.norm = Method::SampleNorm::SumOf;
         m.normVariables = {"\xc2\xb5m"};
       })},
      {"Poisson drops the chosen transform and ignores its unreadable offset",
       [](DialogDriver& d) {
         d.Check("normTotal");
         d.Check("transformLog");
         d.Type("logOffset", QStringLiteral("-3"));
         d.Scaling(Method::Scaling::Poisson);
       },
       Make([](Method& m) {
         m.norm = Method::SampleNorm::Total;
         m.scaling = Method::Scaling::Poisson;
       })},
      {"root mean with a zero S.D. limit",
       [](DialogDriver& d) {
         d.Check("sdLimitEnabled");
         d.Type("sdLimit", QStringLiteral("0"));
         d.Scaling(Method::Scaling::RootMean);
       },
       Make([](Method& m) {
         m.sdLimit = 0.0;
         m.scaling = Method::Scaling::RootMean;
       })},
      {"an unticked S.D. limit is not read",
       [](DialogDriver& d) {
         d.Check("sdLimitEnabled");
         d.Type("sdLimit", QStringLiteral("junk"));
         d.Check("sdLimitEnabled");
       },
       kDefaultMethod},
      {"centring unticked, classic Jacobi",
       [](DialogDriver& d) {
         d.Check("centre");
         d.Check("eigenClassic");
       },
       Make([](Method& m) { m.centre = false; }, Decomposition::Solver::Classic)},
      {"centring-only scaling centres whatever the tick box said",
       [](DialogDriver& d) {
         d.Check("centre");
         d.Scaling(Method::Scaling::Centre);
       },
       Make([](Method& m) { m.scaling = Method::Scaling::Centre; })},
      {"names typed for a sum are not used once None is chosen again",
       [](DialogDriver& d) {
         d.Check("normSum");
         d.Type("normVariables", QStringLiteral("A"));
         d.Check("normNone");
       },
       kDefaultMethod},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogDriver driver(kClassic);
    c.set(driver);
    driver.Ok();
    EXPECT_EQ(driver.dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(driver.messages.errors.isEmpty()) << driver.messages.errors.join("|").toStdString();
    ExpectSameChoice(driver.dialog.chosen(), c.expected);
  }
}

// Opening on a choice and pressing OK gives that choice back: every field is shown.
TEST(MethodDialog, OpensOnTheCurrentChoice) {
  const AnalysisChoice methods[] = {
      kDefaultMethod,
      Make(
          [](Method& m) {
            m.norm = Method::SampleNorm::SumOf;
            m.normVariables = {"Na+", "\xc2\xb5m", "K+"};
            m.transform = Method::Transform::Log;
            m.logOffset = 0.125;
            m.sdLimit = 3.5;
            m.scaling = Method::Scaling::RootMean;
            m.centre = false;
          },
          Decomposition::Solver::Classic),
      Make([](Method& m) {
        m.norm = Method::SampleNorm::Total;
        m.scaling = Method::Scaling::Poisson;
      }),
      Make([](Method& m) {
        m.transform = Method::Transform::Sqrt;
        m.sdLimit = 0.0;
        m.scaling = Method::Scaling::Centre;
      }),
  };
  for (const AnalysisChoice& method : methods) {
    SCOPED_TRACE(DescribeMethodChoice(method).toStdString());
    DialogDriver driver(method);
    ExpectSameChoice(driver.dialog.chosen(), method);
    driver.Ok();
    EXPECT_EQ(driver.dialog.result(), QDialog::Accepted);
    ExpectSameChoice(driver.dialog.chosen(), method);
  }
}

TEST(MethodDialog, RefusesWhatIsNoMethodAndStaysOpen) {
  struct Case {
    const char* name;
    std::function<void(DialogDriver&)> set;
    const char* message;
  };
  const Case cases[] = {
      {"a sum of no variable",
       [](DialogDriver& d) {
         d.Check("normSum");
         d.Type("normVariables", QStringLiteral(" , ,"));
       },
       "Name at least one variable to sum"},
      {"a log offset of 0",
       [](DialogDriver& d) {
         d.Check("transformLog");
         d.Type("logOffset", QStringLiteral("0"));
       },
       "The log offset c must be a number greater than 0, not \"0\""},
      {"a negative log offset",
       [](DialogDriver& d) {
         d.Check("transformLog");
         d.Type("logOffset", QStringLiteral("-2"));
       },
       "The log offset c must be a number greater than 0, not \"-2\""},
      {"a log offset that is no number",
       [](DialogDriver& d) {
         d.Check("transformLog");
         d.Type("logOffset", QStringLiteral("one"));
       },
       "The log offset c must be a number greater than 0, not \"one\""},
      {"a negative S.D. limit",
       [](DialogDriver& d) {
         d.Check("sdLimitEnabled");
         d.Type("sdLimit", QStringLiteral("-1"));
       },
       "The S.D. limit must be a number of at least 0, not \"-1\""},
      {"an S.D. limit that is no number",
       [](DialogDriver& d) {
         d.Check("sdLimitEnabled");
         d.Type("sdLimit", QStringLiteral("low"));
       },
       "The S.D. limit must be a number of at least 0, not \"low\""},
  };
  const AnalysisChoice opened = Make([](Method& m) { m.scaling = Method::Scaling::Pareto; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogDriver driver(opened);
    c.set(driver);
    driver.Ok();
    EXPECT_NE(driver.dialog.result(), QDialog::Accepted);
    ASSERT_EQ(driver.messages.errors.size(), 1);
    EXPECT_TRUE(driver.messages.errors[0].startsWith(QString::fromLatin1(c.message)))
        << driver.messages.errors[0].toStdString();
    EXPECT_EQ(driver.messages.errorCaptions, QStringList{"Vantor \u2014 Method"});
    ExpectSameChoice(driver.dialog.chosen(), opened);
  }
}

TEST(MethodDialog, ClassicPresetGivesNoMethodAndCancelKeepsTheChoice) {
  const AnalysisChoice opened = Make([](Method& m) {
    m.norm = Method::SampleNorm::Total;
    m.scaling = Method::Scaling::Poisson;
  });
  {
    DialogDriver driver(opened);
    driver.Check("classicPreset");
    EXPECT_EQ(driver.dialog.result(), QDialog::Accepted);
    ExpectSameChoice(driver.dialog.chosen(), kClassic);
  }
  {
    DialogDriver driver(opened);
    driver.Check("normNone");
    driver.Scaling(Method::Scaling::Unit);
    driver.Cancel();
    EXPECT_EQ(driver.dialog.result(), QDialog::Rejected);
    ExpectSameChoice(driver.dialog.chosen(), opened);
  }
}

TEST(MethodDialog, EnablesOnlyTheFieldsThatAreRead) {
  DialogDriver driver(kClassic);
  auto* transformBox = driver.Find<QGroupBox>("transformBox");
  auto* names = driver.Find<QLineEdit>("normVariables");
  auto* offset = driver.Find<QLineEdit>("logOffset");
  auto* limit = driver.Find<QLineEdit>("sdLimit");
  EXPECT_FALSE(names->isEnabled());
  EXPECT_FALSE(offset->isEnabled());
  EXPECT_FALSE(limit->isEnabled());
  EXPECT_TRUE(transformBox->isEnabled());
  EXPECT_EQ(offset->text(), QStringLiteral("1"));

  driver.Check("normSum");
  driver.Check("transformLog");
  driver.Check("sdLimitEnabled");
  EXPECT_TRUE(names->isEnabled());
  EXPECT_TRUE(offset->isEnabled());
  EXPECT_TRUE(limit->isEnabled());

  driver.Scaling(Method::Scaling::Poisson);
  EXPECT_FALSE(transformBox->isEnabled());
  EXPECT_FALSE(offset->isEnabled());
  driver.Scaling(Method::Scaling::Pareto);
  EXPECT_TRUE(transformBox->isEnabled());
  EXPECT_TRUE(offset->isEnabled());
}

// Centring is centring-only scaling's one step: with it the tick box is ticked and
// cannot be cleared; with any other scaling it is the user's again.
TEST(MethodDialog, CentringOnlyScalingHoldsTheCentringTickBox) {
  DialogDriver driver(Make([](Method& m) { m.centre = false; }));
  auto* centre = driver.Find<QCheckBox>("centre");
  EXPECT_TRUE(centre->isEnabled());
  EXPECT_FALSE(centre->isChecked()) << "opens on the choice";
  EXPECT_EQ(centre->text(), QStringLiteral("Centre the variables"));

  driver.Scaling(Method::Scaling::Centre);
  EXPECT_FALSE(centre->isEnabled());
  EXPECT_TRUE(centre->isChecked());
  driver.Scaling(Method::Scaling::RootMean);
  EXPECT_TRUE(centre->isEnabled());
  centre->click();
  EXPECT_FALSE(centre->isChecked());
  driver.Ok();
  ExpectSameChoice(driver.dialog.chosen(), Make([](Method& m) {
                     m.scaling = Method::Scaling::RootMean;
                     m.centre = false;
                   }));

  // A stored choice the rule refuses cannot reach the dialog (the settings load
  // it as the classic path), and one built in code opens centred.
  DialogDriver refused(Make([](Method& m) {
    m.scaling = Method::Scaling::Centre;
    m.centre = false;
  }));
  EXPECT_TRUE(refused.Find<QCheckBox>("centre")->isChecked());
  EXPECT_FALSE(refused.Find<QCheckBox>("centre")->isEnabled());
}

TEST(MethodSummary, NamesTheChoiceInAFewWords) {
  const std::pair<AnalysisChoice, const char*> cases[] = {
      {kClassic, "Classic"},
      {kDefaultMethod, "Unit variance, precise"},
      {Make([](Method& m) {
         m.norm = Method::SampleNorm::Total;
         m.scaling = Method::Scaling::Poisson;
       }),
       "Total, Poisson, precise"},
      {Make(
           [](Method& m) {
             m.norm = Method::SampleNorm::SumOf;
             m.normVariables = {"A", "B"};
             m.transform = Method::Transform::Log;
             m.scaling = Method::Scaling::RootMean;
           },
           Decomposition::Solver::Classic),
       "Sum of 2, log, root mean, classic Jacobi"},
      {Make([](Method& m) { m.centre = false; }), "Unit variance, uncentred, precise"},
      {Make([](Method& m) {
         m.transform = Method::Transform::Sqrt;
         m.scaling = Method::Scaling::Centre;
       }),
       "Sqrt, centred, precise"},
  };
  for (const auto& [choice, summary] : cases)
    EXPECT_EQ(SummariseMethod(choice), QString::fromLatin1(summary));
}

class MethodSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(directory.isValid()); }
  QString File() const { return directory.filePath(QStringLiteral("vantor.ini")); }
  AnalysisChoice Load() const {
    QSettings settings(File(), QSettings::IniFormat);
    return LoadMethodChoice(settings);
  }
  void Save(const AnalysisChoice& choice) const {
    QSettings settings(File(), QSettings::IniFormat);
    SaveMethodChoice(settings, choice);
  }
  void Put(const char* key, const QVariant& value) const {
    QSettings settings(File(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Method/") + QLatin1String(key), value);
  }
  QVariant Get(const char* key) const {
    QSettings settings(File(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Method/") + QLatin1String(key));
  }
  QTemporaryDir directory;
};

TEST_F(MethodSettingsTest, EveryChoiceReadsBackAsSaved) {
  const AnalysisChoice choices[] = {
      Make(
          [](Method& m) {
            m.norm = Method::SampleNorm::SumOf;
            // Bytes that are no UTF-8 and a comma inside a name survive.
            m.normVariables = {"Na+", "\xb5m", "C,H"};
            m.transform = Method::Transform::Log;
            m.logOffset = 0.1;
            m.sdLimit = 0.0;
            m.scaling = Method::Scaling::Pareto;
            m.centre = false;
          },
          Decomposition::Solver::Classic),
      kClassic,
      kDefaultMethod,
      Make([](Method& m) {
        m.norm = Method::SampleNorm::Total;
        m.scaling = Method::Scaling::Poisson;
      }),
      Make([](Method& m) {
        m.transform = Method::Transform::Sqrt;
        m.sdLimit = 2.5;
        m.scaling = Method::Scaling::RootMean;
      }),
      Make([](Method& m) { m.scaling = Method::Scaling::Centre; }),
  };
  EXPECT_FALSE(Load().method.has_value()) << "nothing stored is the classic path";
  // Each over the one before, so that nothing of an earlier choice lingers.
  for (const AnalysisChoice& choice : choices) {
    SCOPED_TRACE(DescribeMethodChoice(choice).toStdString());
    Save(choice);
    ExpectSameChoice(Load(), choice);
  }
}

// The words stored are those earlier versions stored, so their settings still
// read: one written before centring was a choice loads as centred.
TEST_F(MethodSettingsTest, SettingsOfAnEarlierVersionStillRead) {
  const std::pair<const char*, const char*> earlier[] = {
      {"path", "method"},    {"normalisation", "total"}, {"transform", "sqrt"},
      {"scaling", "pareto"}, {"eigen", "classic"},
  };
  for (const auto& [key, word] : earlier)
    Put(key, QString::fromLatin1(word));
  ExpectSameChoice(Load(), Make(
                               [](Method& m) {
                                 m.norm = Method::SampleNorm::Total;
                                 m.transform = Method::Transform::Sqrt;
                                 m.scaling = Method::Scaling::Pareto;
                               },
                               Decomposition::Solver::Classic));

  // And what is saved now is stored in those words, centring in its own.
  Save(Make([](Method& m) {
    m.norm = Method::SampleNorm::SumOf;
    m.normVariables = {"Na+"};
    m.transform = Method::Transform::Log;
    m.scaling = Method::Scaling::RootMean;
    m.centre = false;
  }));
  const std::pair<const char*, const char*> stored[] = {
      {"path", "method"},       {"normalisation", "sum"}, {"transform", "log"},
      {"scaling", "root-mean"}, {"centre", "no"},         {"eigen", "precise"},
  };
  for (const auto& [key, word] : stored)
    EXPECT_EQ(Get(key).toString(), QString::fromLatin1(word)) << key;
}

TEST_F(MethodSettingsTest, WhatDoesNotReadAsAMethodLoadsAsTheClassicPath) {
  const AnalysisChoice stored = Make([](Method& m) {
    m.transform = Method::Transform::Log;
    m.logOffset = 2.0;
  });
  const std::pair<const char*, QVariant> damage[] = {
      {"scaling", QStringLiteral("loud")},
      {"eigen", QStringLiteral("fast")},
      {"normalisation", QStringLiteral("mean")},
      {"transform", QStringLiteral("cube")},
      {"logOffset", 0.0},
      {"logOffset", QStringLiteral("two")},
      {"sdLimit", -1.0},
      {"scaling", QStringLiteral("poisson")},    // after a log transform
      {"normalisation", QStringLiteral("sum")},  // with no variable stored
      {"centre", QStringLiteral("true")},
  };
  // Centring-only scaling has no other step to keep.
  Save(Make([](Method& m) { m.scaling = Method::Scaling::Centre; }));
  Put("centre", QStringLiteral("no"));
  EXPECT_FALSE(Load().method.has_value());
  for (const auto& [key, value] : damage) {
    SCOPED_TRACE(std::string(key) + " = " + value.toString().toStdString());
    Save(stored);
    ASSERT_TRUE(Load().method.has_value());
    Put(key, value);
    EXPECT_FALSE(Load().method.has_value());
  }
}

// The settings are those of the sandbox (settings_sandbox_test.cc); each test
// starts and ends on the classic path so the other window tests do too.
class MethodWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    SaveMethodChoice(kClassic);
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    SaveMethodChoice(kClassic);
  }
  // Makes the Method button answer with `answer` (unset: the dialog was cancelled).
  void AnswerMethod(std::optional<AnalysisChoice> answer) {
    ChooseMethod = [this, answer](AnalysisChoice& choice) {
      shownChoices.push_back(choice);
      if (!answer) return false;
      choice = *answer;
      return true;
    };
  }
  std::vector<AnalysisChoice> shownChoices;
};

const AnalysisChoice kTotalPoisson = Make([](Method& m) {
  m.norm = Method::SampleNorm::Total;
  m.scaling = Method::Scaling::Poisson;
});

TEST_F(MethodWindowTest, MethodButtonAndLabelSitBelowPlotsClearOfEveryControl) {
  form->show();
  EXPECT_EQ(form->ButtonMethod->geometry(), QRect(527, 335, 75, 25));
  // "&M": Alt+M opens it.
  EXPECT_EQ(form->ButtonMethod->text(), QString::fromUtf8("&Method\xe2\x80\xa6"));
  EXPECT_EQ(form->MethodLabel->x(), 527);
  // QRect::bottom() is top + height - 1, here 335 + 25 - 1 = 359, so the label has to start at 360
  // or lower.
  EXPECT_GT(form->MethodLabel->y(), form->ButtonMethod->geometry().bottom());
  EXPECT_TRUE(form->rect().contains(form->MethodLabel->geometry()));
  EXPECT_EQ(form->MethodLabel->text(), "Classic");
  for (QWidget* added :
       {static_cast<QWidget*>(form->ButtonMethod), static_cast<QWidget*>(form->MethodLabel)})
    for (QWidget* older : std::initializer_list<QWidget*>{
             form->StringGrid1, form->RichEdit2, form->ButtonReadData, form->cbLogTransform,
             form->leSDLimit, form->leSDLimitLabel, form->Button1, form->cbNormSD,
             form->ButtonCalculate, form->ButtonPlots})
      EXPECT_FALSE(added->geometry().intersects(older->geometry()))
          << added->metaObject()->className() << " over " << older->metaObject()->className();
}

TEST_F(MethodWindowTest, AcceptedChoiceIsShownSavedAndReadAtTheNextStart) {
  AnswerMethod(kTotalPoisson);
  Click(form->ButtonMethod);
  ASSERT_EQ(shownChoices.size(), 1u);
  EXPECT_FALSE(shownChoices[0].method.has_value()) << "the dialog opens on the choice in use";
  ExpectSameChoice(form->MethodChoice, kTotalPoisson);
  EXPECT_EQ(form->MethodLabel->text(), "Total, Poisson, precise");
  EXPECT_TRUE(form->MethodLabel->toolTip().contains("Poisson"));
  ExpectSameChoice(LoadMethodChoice(), kTotalPoisson);

  TForm1 restarted;
  ExpectSameChoice(restarted.MethodChoice, kTotalPoisson);
  EXPECT_EQ(restarted.MethodLabel->text(), "Total, Poisson, precise");

  // Back to the classic path, which is saved too.
  AnswerMethod(kClassic);
  Click(form->ButtonMethod);
  ASSERT_EQ(shownChoices.size(), 2u);
  ExpectSameChoice(shownChoices[1], kTotalPoisson);
  EXPECT_FALSE(form->MethodChoice.method.has_value());
  EXPECT_EQ(form->MethodLabel->text(), "Classic");
  EXPECT_FALSE(LoadMethodChoice().method.has_value());
  EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(MethodWindowTest, CancelledDialogChangesNothing) {
  AnswerMethod(kTotalPoisson);
  Click(form->ButtonMethod);
  AnswerMethod(std::nullopt);
  Click(form->ButtonMethod);
  ExpectSameChoice(form->MethodChoice, kTotalPoisson);
  EXPECT_EQ(form->MethodLabel->text(), "Total, Poisson, precise");
  ExpectSameChoice(LoadMethodChoice(), kTotalPoisson);
}

// The button's own dialog, answered while it runs: a refusal goes to the window's
// display and the dialog stays open for a choice that is then saved.
TEST_F(MethodWindowTest, MethodButtonRunsTheDialogModally) {
  bool answered = false;
  QTimer::singleShot(0, [&answered] {
    MethodDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<MethodDialog*>(widget); found && found->isVisible())
        dialog = found;
    ASSERT_NE(dialog, nullptr);
    auto control = [dialog](const char* name) {
      return dialog->findChild<QWidget*>(QLatin1String(name));
    };
    auto* ok = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttons"))
                   ->button(QDialogButtonBox::Ok);
    static_cast<QAbstractButton*>(control("normTotal"))->click();
    static_cast<QAbstractButton*>(control("transformLog"))->click();
    static_cast<QLineEdit*>(control("logOffset"))->setText(QStringLiteral("0"));
    ok->click();
    answered = dialog->isVisible();
    static_cast<QLineEdit*>(control("logOffset"))->setText(QStringLiteral("2"));
    ok->click();
  });
  Click(form->ButtonMethod);
  EXPECT_TRUE(answered) << "the refused dialog stayed open";
  EXPECT_EQ(messages.errors.size(), 1);
  const AnalysisChoice expected = Make([](Method& m) {
    m.norm = Method::SampleNorm::Total;
    m.transform = Method::Transform::Log;
    m.logOffset = 2.0;
  });
  ExpectSameChoice(form->MethodChoice, expected);
  ExpectSameChoice(LoadMethodChoice(), expected);
  EXPECT_EQ(form->MethodLabel->text(), "Total, log, unit variance, precise");
}

TEST_F(MethodWindowTest, CalculateCarriesTheChoiceInUse) {
  std::vector<CalculateRequest> requests;
  Calculation = [&requests](const DataSet&, const CalculateRequest& request) {
    requests.push_back(request);
    return CalculateOutcome{};  // not converged: the window shows nothing more
  };
  Click(form->ButtonCalculate);
  AnswerMethod(kTotalPoisson);
  Click(form->ButtonMethod);
  form->cbNormSD->setChecked(false);
  Click(form->ButtonCalculate);
  const AnalysisChoice uncentredClassic =
      Make([](Method& m) { m.centre = false; }, Decomposition::Solver::Classic);
  AnswerMethod(uncentredClassic);
  Click(form->ButtonMethod);
  Click(form->ButtonCalculate);
  ASSERT_EQ(requests.size(), 3u);
  ExpectSameChoice({requests[2].Pca.Analysis, requests[2].Pca.Decompose}, uncentredClassic);
  ExpectSameChoice({requests[0].Pca.Analysis, requests[0].Pca.Decompose}, kClassic);
  EXPECT_TRUE(requests[0].Pca.NormaliseSD);
  ExpectSameChoice({requests[1].Pca.Analysis, requests[1].Pca.Decompose}, kTotalPoisson);
  EXPECT_FALSE(requests[1].Pca.NormaliseSD) << "the other choices still go with it";
}

}  // namespace

}  // namespace vantor
