// Start-up of the window program: the application object, the one main window,
// the message loop. The program reads no command line; the window keeps its
// method and decimal separator choices in the user's settings itself.
#include <QApplication>
#include <clocale>

#include "analysis/partial_files.h"
#include "numeric/blas_threads.h"
#include "numeric/heap_pages.h"
#include "ui/VantorMainWin.h"

int main(int argc, char** argv) {
  vantor::ReserveLargePageHeap();
  vantor::QuietBlasThreads();
  // Signals that end the window remove the files it was writing.
  vantor::InstallPartialFileCleanup();
  QApplication application(argc, argv);
  // The application object adopts the environment's locale for the C library;
  // the core's text routines use "." whatever the regional settings say, so
  // numbers go back to the C convention. The regional separator is taken from
  // the system locale where the window needs it.
  std::setlocale(LC_NUMERIC, "C");

  vantor::TForm1 form;
  form.show();
  return QApplication::exec();
}
