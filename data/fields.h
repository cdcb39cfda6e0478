// Splitting a tabbed line into fields, and converting a value field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// Clears `fields`; then, while the rest of the line is not empty, appends the text
// before the first separator and continues after it; with no separator left the
// whole rest is the last field. So a trailing separator gives no field after it,
// two give one empty last field, and an empty line gives no fields.
void SplitFields(std::string_view line, char separator, std::vector<std::string>& fields);
// The same rule into views of `line`, which must outlive them (no copies).
void SplitFields(std::string_view line, char separator, std::vector<std::string_view>& fields);

// The value of a tabbed value field, or MissingValue when it does not convert.
// Accepted: leading spaces, an optional sign, digits with at most one
// `decimalSeparator` among them (at least one digit: "5." and ".5" convert), an
// optional exponent (E or e, optional sign, digits), trailing spaces. A value
// beyond the double range does not convert; one too small gives 0 or a denormal.
double FieldToReal(std::string_view field, char decimalSeparator);
// FieldToReal that also tells whether the field converted: false when `value`
// was set to MissingValue.
bool ConvertField(std::string_view field, char decimalSeparator, double& value);

}  // namespace vantor
