/*
 * Maps the separator choice to three forms: the byte for parsing, the caption for the window and
 * the word kept in the settings. Loading and saving both go through StoredWord, so the two
 * directions cannot drift apart. The overloads without a settings argument open the user's own
 * settings and pass them to the others.
 */
#include "ui/separator_setting.h"

#include <QSettings>
#include <QVariant>

#include "data/regional.h"

namespace vantor {

namespace {

const QString kKey = QStringLiteral("Reading/DecimalSeparator");

// Stored as words rather than enumeration numbers, so a reordering of the
// enumeration cannot turn one user's choice into another.
QString StoredWord(SeparatorChoice choice) {
  switch (choice) {
    case SeparatorChoice::Dot:
      return QStringLiteral("dot");
    case SeparatorChoice::Comma:
      return QStringLiteral("comma");
    case SeparatorChoice::Regional:
      break;
  }
  // Regional leaves the switch and ends here, as would a value outside the enumeration, so each
  // call returns a word.
  return QStringLiteral("regional");
}

}  // namespace

char SeparatorFor(SeparatorChoice choice) {
  switch (choice) {
    case SeparatorChoice::Dot:
      return '.';
    case SeparatorChoice::Comma:
      return ',';
    case SeparatorChoice::Regional:
      break;
  }
  // The locale is asked at the time of the call; the settings hold only the word "regional", never
  // the byte it stood for.
  return RegionalDecimalSeparator();
}

QString SeparatorCaption(SeparatorChoice choice) {
  switch (choice) {
    case SeparatorChoice::Dot:
      return QStringLiteral(".");
    case SeparatorChoice::Comma:
      return QStringLiteral(",");
    case SeparatorChoice::Regional:
      break;
  }
  return QStringLiteral("Regional");
}

SeparatorChoice LoadSeparatorChoice(QSettings& settings) {
  const QString word = settings.value(kKey).toString();
  // Regional needs no comparison: its own word, a missing key and an unknown word all fall through
  // to it.
  for (SeparatorChoice choice : {SeparatorChoice::Dot, SeparatorChoice::Comma})
    if (word == StoredWord(choice)) return choice;
  return SeparatorChoice::Regional;
}

void SaveSeparatorChoice(QSettings& settings, SeparatorChoice choice) {
  settings.setValue(kKey, StoredWord(choice));
}

SeparatorChoice LoadSeparatorChoice() {
  QSettings settings(QStringLiteral("Vantor"), QStringLiteral("Vantor"));
  return LoadSeparatorChoice(settings);
}

void SaveSeparatorChoice(SeparatorChoice choice) {
  QSettings settings(QStringLiteral("Vantor"), QStringLiteral("Vantor"));
  SaveSeparatorChoice(settings, choice);
}

}  // namespace vantor
