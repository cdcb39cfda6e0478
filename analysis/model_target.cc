/*
 * Throws EInOutError when the model path names something other than a regular file or a symlink,
 * or the same file as the run's data or report. The kind of file is tested first, then the two
 * clashes through SameFile, which a symlink skips.
 */
#include "analysis/model_target.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "analysis/report_target.h"
#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  // Device and inode together identify a file, so hard links and symlinks to it match too. If
  // either stat fails, even for just one path, the comparison of paths decides.
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  // Neither written yet: the same path spelt another way.
  std::error_code ignored;
  return std::filesystem::weakly_canonical(a, ignored) ==
         std::filesystem::weakly_canonical(b, ignored);
}

}  // namespace

void CheckModelTarget(const std::string& dataPath, const std::string& reportPath,
                      const std::string& modelPath) {
  struct stat model;
  if (::lstat(modelPath.c_str(), &model) == 0 && !S_ISLNK(model.st_mode) && !S_ISREG(model.st_mode))
    throw EInOutError(kFileAccessDenied, "Cannot save the model to \"" + modelPath + "\": it is " +
                                             FileKindName(model.st_mode) + ", not a regular file");
  // lstat describes the link itself, while the stat in SameFile follows it and would refuse a link
  // that points at the data file.
  const bool link = ::lstat(modelPath.c_str(), &model) == 0 && S_ISLNK(model.st_mode);
  if (!link && SameFile(modelPath, dataPath))
    throw EInOutError(kFileAccessDenied, "The model \"" + modelPath +
                                             "\" would replace the data file \"" + dataPath +
                                             "\": both name the same file; choose another "
                                             "model file");
  if (!link && SameFile(modelPath, reportPath))
    throw EInOutError(kFileAccessDenied, "The model \"" + modelPath +
                                             "\" would replace the report \"" + reportPath +
                                             "\": both name the same file; choose another "
                                             "model file");
}

}  // namespace vantor
