// What a read changed or found that the user should be told about, although the
// read succeeded: values that did not convert, short lines, a file without
// samples. The readers fill it; the command line and the window show Describe().
#pragma once

#include <string>
#include <vector>

namespace vantor {

struct ReadNotes {
  // Tabbed value fields that are not numbers; each became MissingValue.
  long long unreadableValues = 0;
  int firstUnreadableLine = 0, firstUnreadableColumn = 0;  // 1-based, in the file
  // The decimal separator the read used and the other one of "." and ","
  // (0 when it used neither), and how many of the unreadable fields the other
  // one would have read: all of them hints at a file written under the other
  // regional setting.
  char separator = 0, otherSeparator = 0;
  long long readableWithOther = 0;
  // Tabbed data lines with fewer value fields than the header names; the rest of
  // such a line's values are 0.
  long long paddedLines = 0;
  int firstPaddedLine = 0;
  // The file was read but holds no data line (or no sample count above 0).
  bool noSamples = false;
  // Spectra of an imaging file whose stated TIC differs from the sum of their
  // intensities by more than 1e-6 relative; the first one's 0-based index.
  long long ticMismatches = 0;
  long long firstTicMismatch = 0;

  // Some values did not read, and the other separator reads every one of them.
  bool OtherSeparatorReadsAll() const {
    return unreadableValues > 0 && otherSeparator != 0 && readableWithOther == unreadableValues;
  }

  // One plain sentence per note, without a line end; empty when there is nothing
  // to tell.
  std::vector<std::string> Describe() const;
};

}  // namespace vantor
