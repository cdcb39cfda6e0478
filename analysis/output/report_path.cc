#include "analysis/output/report_path.h"

namespace vantor {

std::string ReportPathFor(const std::string& dataPath) {
  // Only the file name is looked at, so a point in a folder name cannot move the
  // report out of the data's folder. The last extension alone goes: a name like
  // "RuPt.pos.dat" keeps what tells it from "RuPt.neg.dat".
  std::size_t slash = dataPath.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = dataPath.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return dataPath + ".out";
  return dataPath.substr(0, dot) + ".out";
}

}  // namespace vantor
