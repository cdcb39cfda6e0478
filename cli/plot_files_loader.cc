#include "cli/plot_files_loader.h"

#include <dlfcn.h>

#include "numeric/errors.h"

namespace vantor {

namespace {
using WritePlotFilesEntry = int (*)(const PcaResult*, const char*, const PlotFileOptions*, char*,
                                    std::size_t);
}

void WritePlotFilesByModule(const PcaResult& result, const std::string& dir,
                            const PlotFileOptions& options) {
#ifdef VANTOR_PLOT_MODULE
  // The module's path is fixed when the program is built; nothing from outside
  // the program decides what code is loaded.
  void* module = ::dlopen(VANTOR_PLOT_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw Exception(std::string("Plots are not available: ") + ::dlerror());
  auto entry = reinterpret_cast<WritePlotFilesEntry>(::dlsym(module, "VantorWritePlotFiles"));
  if (entry == nullptr) throw Exception(std::string("Plots are not available: ") + ::dlerror());
  char error[512] = "";
  // The module stays loaded: Qt registers exit handlers that must find its code.
  if (entry(&result, dir.c_str(), &options, error, sizeof error) != 0) throw Exception(error);
#else
  (void)result;
  (void)dir;
  (void)options;
  throw Exception("Plots are not available in this build");
#endif
}

}  // namespace vantor
