#include "data/regional.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace vantor {

char RegionalDecimalSeparator() {
  // A locale object of its own, so neither the C library's global locale nor a
  // toolkit's is touched while other code may be formatting numbers.
  locale_t regional = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (regional == static_cast<locale_t>(nullptr)) return '.';
  const char* point = nl_langinfo_l(RADIXCHAR, regional);
  char separator = '.';
  if (point != nullptr && std::strlen(point) == 1 && static_cast<unsigned char>(point[0]) < 0x80)
    separator = point[0];
  freelocale(regional);
  return separator;
}

}  // namespace vantor
