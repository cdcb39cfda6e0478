#include "analysis/table_file.h"

#include "analysis/report_writer.h"

namespace vantor {

std::string TablePath(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

void WriteTableFile(const std::string& dir, const std::string& name, const std::string& text,
                    FileCommits* commits) {
  ReportFile file(TablePath(dir, name));
  file.Write(text);
  file.Close(commits);
}

}  // namespace vantor
