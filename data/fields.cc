#include "data/fields.h"

#include "data/dataset.h"
#include "data/number_syntax.h"

namespace {

template <class Field>
void Split(std::string_view line, char separator, std::vector<Field>& fields) {
  fields.clear();
  while (!line.empty()) {
    std::size_t at = line.find(separator);
    if (at == std::string_view::npos) {
      fields.emplace_back(line);
      return;
    }
    fields.emplace_back(line.substr(0, at));
    line.remove_prefix(at + 1);
  }
}

}  // namespace

void SplitFields(std::string_view line, char separator, std::vector<std::string>& fields) {
  Split(line, separator, fields);
}

void SplitFields(std::string_view line, char separator, std::vector<std::string_view>& fields) {
  Split(line, separator, fields);
}

double FieldToReal(std::string_view field, char decimalSeparator) {
  std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return MissingValue;
  std::size_t last = field.find_last_not_of(' ');
  double value = 0.0;
  if (ConvertDecimalReal(field.substr(first, last - first + 1), decimalSeparator, value) !=
      RealConversion::kOk) {
    return MissingValue;
  }
  return value;
}
