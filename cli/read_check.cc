#include "cli/read_check.h"

#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

void RefuseUnusableRead(const ReadNotes& notes, const std::string& path) {
  if (notes.noSamples) throw EDataFormat("The data file holds no samples: \"" + path + "\"");
  if (notes.OtherSeparatorReadsAll()) {
    const std::string used(1, notes.separator), other(1, notes.otherSeparator);
    const long long n = notes.unreadableValues;
    throw EInvalidSetting(std::to_string(n) + (n == 1 ? " value" : " values") + " of \"" + path +
                          "\" did not read as numbers with the decimal separator \"" + used +
                          "\", and " + (n == 1 ? "it reads" : "every one of them reads") +
                          " with \"" + other + "\": give --decimal-separator " + other +
                          " to read the file with it");
  }
}

}  // namespace vantor
