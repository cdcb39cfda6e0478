#include "analysis/report_target.h"
#include "data/file_errors.h"

#include <sys/stat.h>

namespace vantor {

// The tests exclude one another, so their order is free; the result is a literal that the caller
// must not release.
const char* FileKindName(unsigned mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  // Reached only with a mode from lstat, as stat follows the link.
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

EInOutError ReportNotAFileError(const std::string& reportPath, unsigned mode) {
  return EInOutError(kFileAccessDenied, "Cannot write the report to \"" + reportPath +
                                            "\": it is " + FileKindName(mode) +
                                            ", not a regular file");
}

void CheckReportTarget(const std::string& dataPath, const std::string& reportPath) {
  struct stat report;
  // Not following a link: a link at the report path is what gets replaced.
  if (::lstat(reportPath.c_str(), &report) != 0) return;
  if (S_ISLNK(report.st_mode)) return;
  // A folder has always been refused as "File access denied"; it stays so, only sooner.
  if (S_ISDIR(report.st_mode)) throw EInOutError(kFileAccessDenied);
  if (!S_ISREG(report.st_mode)) throw ReportNotAFileError(reportPath, report.st_mode);
  struct stat data;
  // Following links: the data are whatever the read will open.
  if (::stat(dataPath.c_str(), &data) != 0) return;
  if (data.st_dev == report.st_dev && data.st_ino == report.st_ino) {
    throw EInOutError(kFileAccessDenied, "The report \"" + reportPath +
                                             "\" would replace the data file \"" + dataPath +
                                             "\": both name the same file; choose another "
                                             "report file");
  }
}

}  // namespace vantor
