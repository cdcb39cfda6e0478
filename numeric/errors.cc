/*
 * Punctuates a copy of the message.
 */
#include "numeric/errors.h"

#include <string>
#include <string_view>

namespace vantor {

std::string AsShown(std::string_view message) {
  std::string text(message);
  // Unsigned, so a UTF-8 ending gets the stop; "!" does not.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
    text += '.';
  return text;
}

}  // namespace vantor
