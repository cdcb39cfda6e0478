#include "analysis/report_path.h"

namespace vantor {

std::string ReportPathFor(const std::string& dataPath) {
  // Only the file name is cut, so a point in a folder name cannot move the report
  // out of the data's folder.
  std::size_t slash = dataPath.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = dataPath.find('.', nameStart);
  return dataPath.substr(0, dot) + ".out";
}

}  // namespace vantor
