/*
 * Accepts the locale's decimal point only as one ASCII character, since the cast to char would
 * garble others, such as U+066B.
 */
#include "ui/regional.h"

#include <QLocale>

namespace vantor {

char RegionalDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  if (point.size() != 1 || point.at(0).unicode() > 0x7F) return '.';
  return static_cast<char>(point.at(0).unicode());
}

}  // namespace vantor
