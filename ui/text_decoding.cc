#include "ui/text_decoding.h"

namespace vantor {

QString DecodeBytes(std::string_view bytes) {
  // Most names are ASCII or UTF-8: no copy for them.
  if (IsValidUtf8(bytes))
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const std::string text = BytesAsUtf8(bytes);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString DecodeLines(std::string_view bytes) {
  QString text = DecodeBytes(bytes);
  // Only the pair is replaced; a lone CR stays in the text.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace vantor
