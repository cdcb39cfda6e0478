// The keyboard: each command's accelerator runs it.
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <iterator>

#include "tests/ui/window_fixture.h"

#ifdef VANTOR_HAVE_PLOTS
#include "ui/plots/PlotsWindow.h"
#endif

namespace vantor {

namespace {

const char* const kThreeVariables =
    "three variables\n3\nA\nB\nC\n3\n"
    "1 0.125 0\n"
    "2.5 250.49 0\n"
    "12.5 -3 30\n";

TEST_F(WindowTest, EachAcceleratorRunsItsCommand) {
  const std::string path = WriteFile("three.txt", kThreeVariables);
  int calculations = 0;
  Calculation = [&calculations](const DataSet& data, const CalculateRequest& request) {
    ++calculations;
    return RunCalculate(data, request);
  };
  int methodDialogs = 0;
  ChooseMethod = [&methodDialogs](AnalysisChoice&) {
    ++methodDialogs;
    return false;
  };
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void()> before;
    std::function<bool()> ran;
  };
  const Case cases[] = {
      {"Alt+R", Qt::Key_R, Qt::AltModifier, [] {}, [&] { return dialog->runs == 1; }},
      {"Ctrl+O", Qt::Key_O, Qt::ControlModifier,
       [&] { dialog->answers.push_back(QString::fromStdString(path)); },
       [&] { return dialog->runs == 2 && form->LoadedData().NumVars == 3; }},
      {"Alt+P", Qt::Key_P, Qt::AltModifier,
       [&] { form->StringGrid1->gridModel()->ShowData({}, '.'); },
       [&] { return form->StringGrid1->gridModel()->GridColumnCount() == 4; }},
      // Ended, not only started: the commands rest while a step runs.
      {"Alt+C", Qt::Key_C, Qt::AltModifier, [] {},
       [&] { return calculations == 1 && !form->Session().Busy(); }},
      {"Alt+M", Qt::Key_M, Qt::AltModifier, [] {}, [&] { return methodDialogs == 1; }},
      // The label's accelerator goes to its control.
      {"Alt+D", Qt::Key_D, Qt::AltModifier, [] {},
       [&] { return form->cbDecimalSeparator->hasFocus(); }},
  // The plots window, once shown, may take the activation from the main window
  // at any later moment, and a key sent meanwhile reaches no command: Alt+L goes
  // last, so no key follows it.
#ifdef VANTOR_HAVE_PLOTS
      {"Alt+L", Qt::Key_L, Qt::AltModifier, [] {},
       [&] { return form->Plots != nullptr && form->Plots->isVisible(); }},
#else
      {"Alt+L", Qt::Key_L, Qt::AltModifier, [] {},
       [&] { return messages.notices.contains("This build has no plots"); }},
#endif
  };
  for (const Case& c : cases) {
    c.before();
    QTest::keyClick(form.get(), c.key, c.modifiers);
    // A button's accelerator clicks it after showing it pressed for a moment.
    // Generous: a loaded machine may take seconds to build the plots window.
    EXPECT_TRUE(QTest::qWaitFor(c.ran, 15000)) << c.name;
    if (&c == &cases[std::size(cases) - 1]) break;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get())) << c.name;
  }
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
}

}  // namespace

}  // namespace vantor
