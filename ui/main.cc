// Start-up of the window program: the application object, the one main window,
// the message loop. The program reads no command line; the window keeps its
// method and decimal separator choices in the user's settings itself.
#include <QApplication>

#include "analysis/run/process_setup.h"
#include "ui/VantorMainWin.h"

int main(int argc, char** argv) {
  vantor::SetUpProcess(vantor::ProcessKind::Window);
  QApplication application(argc, argv);
  // The application object adopts the environment's locale for the C library;
  // numbers go back to the C convention the core writes and reads them in. The
  // regional separator is taken from the system locale where the window needs it.
  vantor::UseCNumbers();

  vantor::TForm1 form;
  form.show();
  return QApplication::exec();
}
