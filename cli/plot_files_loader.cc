#include "cli/plot_files_loader.h"

#include <dlfcn.h>

#include "numeric/errors.h"

namespace vantor {

namespace {
using TakeFile = void (*)(void*, const char*, const char*, std::size_t);
using DrawPlotFilesEntry = int (*)(const PcaResult*, const PlotFileOptions*, TakeFile, void*, char*,
                                   std::size_t);
using DrawnFiles = std::vector<std::pair<std::string, std::string>>;
}  // namespace

DrawnFiles DrawPlotFilesByModule(const PcaResult& result, const PlotFileOptions& options) {
#ifdef VANTOR_PLOT_MODULE
  // The module's path is fixed when the program is built; nothing from outside
  // the program decides what code is loaded.
  void* module = ::dlopen(VANTOR_PLOT_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw Exception(std::string("Plots are not available: ") + ::dlerror());
  auto entry = reinterpret_cast<DrawPlotFilesEntry>(::dlsym(module, "VantorDrawPlotFiles"));
  if (entry == nullptr) throw Exception(std::string("Plots are not available: ") + ::dlerror());
  DrawnFiles files;
  const TakeFile take = [](void* context, const char* name, const char* bytes, std::size_t size) {
    static_cast<DrawnFiles*>(context)->emplace_back(name, std::string(bytes, size));
  };
  char error[512] = "";
  // The module stays loaded: Qt registers exit handlers that must find its code.
  if (entry(&result, &options, take, &files, error, sizeof error) != 0) throw Exception(error);
  return files;
#else
  (void)result;
  (void)options;
  throw Exception("Plots are not available in this build");
#endif
}

}  // namespace vantor
