// The plot files as a loadable module, so that the command line stays free of Qt
// and starts as fast as the core allows: vantor-pca loads this module only when
// it is asked for pictures.

#include <QApplication>
#include <cstdio>
#include <exception>
#include <memory>

#include "analysis/run/process_setup.h"
#include "ui/plots/plot_files.h"

namespace vantor {

// Each drawn file goes to `take` (its name, its bytes); the caller writes them.
extern "C" __attribute__((visibility("default"))) int VantorDrawPlotFiles(
    const PcaResult* result, const PlotFileOptions* options,
    void (*take)(void* context, const char* name, const char* bytes, std::size_t size),
    void* context, char* error, std::size_t errorSize) {
  try {
    // The charts are widgets: they need an application object, on a platform
    // that needs no display.
    std::unique_ptr<QApplication> app;
    if (QCoreApplication::instance() == nullptr) {
      static int argc = 3;
      static char arg0[] = "vantor-pca", arg1[] = "-platform", arg2[] = "offscreen";
      static char* argv[] = {arg0, arg1, arg2, nullptr};
      app = std::make_unique<QApplication>(argc, argv);
      // The application object adopts the environment's locale; the command
      // line goes on printing its numbers with ".".
      UseCNumbers();
    }
    for (const auto& [name, bytes] : DrawPlotFiles(*result, *options))
      take(context, name.c_str(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return 0;
  } catch (const std::exception& e) {
    std::snprintf(error, errorSize, "%s", e.what());
    return 1;
  }
}

}  // namespace vantor
