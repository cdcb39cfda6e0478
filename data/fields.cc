#include "data/fields.h"

#include "data/dataset.h"
#include "data/number_syntax.h"

namespace vantor {

namespace {

// One pass over the line; fields are short, so a plain loop beats a search call per field.
template <class Field>
void Split(std::string_view line, char separator, std::vector<Field>& fields) {
  fields.clear();
  const char* begin = line.data();
  const char* const end = begin + line.size();
  for (const char* p = begin; p != end; ++p) {
    if (*p == separator) {
      fields.emplace_back(std::string_view(begin, static_cast<std::size_t>(p - begin)));
      begin = p + 1;
    }
  }
  // The rest after the last separator is a field only when it is not empty.
  if (begin != end)
    fields.emplace_back(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

}  // namespace

void SplitFields(std::string_view line, char separator, std::vector<std::string>& fields) {
  Split(line, separator, fields);
}

void SplitFields(std::string_view line, char separator, std::vector<std::string_view>& fields) {
  Split(line, separator, fields);
}

double FieldToReal(std::string_view field, char decimalSeparator) {
  double value = 0.0;
  ConvertField(field, decimalSeparator, value);
  return value;
}

bool ConvertField(std::string_view field, char decimalSeparator, double& value) {
  while (!field.empty() && field.front() == ' ')
    field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ')
    field.remove_suffix(1);
  if (ConvertDecimalReal(field, decimalSeparator, value) != RealConversion::kOk) {
    value = MissingValue;
    return false;
  }
  return true;
}

}  // namespace vantor
