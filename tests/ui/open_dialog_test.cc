// The filters of the Read data dialog: the first, preselected, shows every file
// the readers take at once.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "data/open_spectra.h"
#include "ui/open_dialog.h"

namespace vantor {

namespace {

// Whether `name` passes `filter` as the file dialog reads one: the patterns are
// the words in its parentheses, or the whole filter when it has none.
bool Passes(const QString& filter, const QString& name) {
  QString patterns = filter;
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  if (open >= 0 && filter.endsWith(QLatin1Char(')')))
    patterns = filter.mid(open + 1, filter.size() - open - 2);
  for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern));
    if (expression.match(name).hasMatch()) return true;
  }
  return false;
}

TEST(OpenDialogFilters, TheFirstShowsEveryDataFileAndTheLastEveryFile) {
  const QStringList filters = OpenDialogFilters();
  ASSERT_EQ(filters.size(), 5);
  EXPECT_EQ(filters.front(), "Data files (*.dat *.txt *.imzML)");
  EXPECT_EQ(filters.back(), "All files (*)");
  // Which filters show each name: each data file in the first and its own one.
  struct Case {
    const char* name;
    std::vector<bool> shownBy;
  };
  const Case cases[] = {
      {"run 1.dat", {true, true, false, false, true}},
      {"table.txt", {true, false, true, false, true}},
      {"image.imzML", {true, false, false, true, true}},
      {"image.ibd", {false, false, false, false, true}},
      {"notes.dat.bak", {false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (qsizetype i = 0; i < filters.size(); ++i)
      EXPECT_EQ(Passes(filters[i], QString::fromUtf8(c.name)), c.shownBy[i])
          << filters[i].toStdString();
  }
  // The imaging filter names what the reader takes as an image.
  EXPECT_TRUE(IsImagingPath("image.imzML"));
}

}  // namespace

}  // namespace vantor
