// The guarded parse of a JSON file of ours (a saved model, a regions file):
// refused, with a message that begins with the file's place and says where
// the text breaks, are UTF-16 text, malformed JSON (by line and column),
// nesting deeper than the kind's own, more values than parsing may take, a key
// given twice in one object and a number beyond the range of a double. The
// parser keeps no positions; the text it reads is tracked (json_field.h) so
// that a refusal names its line, and a good file costs nothing more.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "numeric/errors.h"

namespace vantor {

// Insertion order keeps a file in the order its writer gave it.
using JsonValue = nlohmann::ordered_json;

class JsonTextError : public Exception {
 public:
  using Exception::Exception;
};

struct JsonFileRules {
  std::string where;          // the file as messages name it: `Model file "m.json"`
  const char* kind = "";      // what no file nests so deep: "model", "regions file"
  const char* fileKind = "";  // what is UTF-8 throughout: "model file", "regions file"
  int nestingLimit = 16;
  std::uint64_t valueLimit = 0;
};

// The parsed value, or JsonTextError.
JsonValue ParseJsonFile(std::string_view text, const JsonFileRules& rules);

// "\"text\"" for a message, cut to 60 bytes (at a whole UTF-8 character) with
// an ellipsis: a hostile file's texts could be of any length.
std::string QuotedJsonText(const std::string& text);

}  // namespace vantor
