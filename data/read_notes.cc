#include "data/read_notes.h"

namespace vantor {

namespace {

// "1 value" or "12 values", with the verb to match.
std::string Counted(long long count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Where(long long count, int line, int column) {
  std::string place = "line " + std::to_string(line);
  if (column > 0) place += ", column " + std::to_string(column);
  return (count == 1 ? " (at " : " (first at ") + place + ")";
}

}  // namespace

std::vector<std::string> ReadNotes::Describe() const {
  std::vector<std::string> lines;
  if (unreadableValues > 0) {
    // The stored value is spelled as the report shows it.
    lines.push_back(Counted(unreadableValues, "value could not be read as a number and was",
                            "values could not be read as numbers and were") +
                    " set to 9.9E-9" +
                    Where(unreadableValues, firstUnreadableLine, firstUnreadableColumn));
  }
  if (paddedLines > 0) {
    lines.push_back(Counted(paddedLines, "line has", "lines have") +
                    " fewer values than there are variable names; the missing values were set "
                    "to 0" +
                    Where(paddedLines, firstPaddedLine, 0));
  }
  if (noSamples) lines.push_back("The data file holds no samples");
  if (ticMismatches > 0)
    lines.push_back(Counted(ticMismatches, "spectrum states a TIC", "spectra state a TIC") +
                    " that differs from the sum of " + (ticMismatches == 1 ? "its" : "their") +
                    " intensities by more than 1e-6 relative; the sum is used (" +
                    (ticMismatches == 1 ? "spectrum " : "first at spectrum ") +
                    std::to_string(firstTicMismatch) + ")");
  return lines;
}

}  // namespace vantor
