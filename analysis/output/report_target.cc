#include "analysis/output/report_target.h"
#include "data/file_errors.h"

#include <sys/stat.h>

namespace vantor {

const char* FileKindName(unsigned mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

EInOutError ReportNotAFileError(const std::string& reportPath, unsigned mode) {
  return EInOutError(kFileAccessDenied, "Cannot write the report to \"" + reportPath +
                                            "\": it is " + FileKindName(mode) +
                                            ", not a regular file");
}

}  // namespace vantor
