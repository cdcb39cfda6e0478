#include "analysis/models/json_parse.h"

#include <memory>
#include <set>
#include <vector>

#include "analysis/models/json_field.h"

namespace vantor {
namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Line and column (both from 1) of a byte offset counted from 1, the way
// nlohmann reports where parsing stopped.
std::string Position(std::string_view text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  const std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's what() is "[json.exception.parse_error.101] parse error at line L,
// column C: reason"; the reason alone reads plainly after our own position.
std::string ParseReason(const char* what, const JsonFileRules& rules) {
  std::string text = what;
  const std::size_t tag = text.find("] ");
  if (text.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
    text = text.substr(tag + 2);
  const std::size_t colon = text.find(": ");
  if (colon != std::string::npos) text = text.substr(colon + 2);
  // The parser's words for it would show the byte itself.
  if (text.find("ill-formed UTF-8") != std::string::npos)
    return std::string("a text holds bytes that are not UTF-8, and a ") + rules.fileKind +
           " is UTF-8 throughout";
  return text;
}

// The parser's guard against files no writer of ours makes. The parser gives
// its callback no position; `text` tells how far it has read. The callback is
// called once for each value and key.
JsonValue::parser_callback_t GuardedParse(const JsonFileRules& rules, const TrackedText& text) {
  struct State {
    std::vector<std::set<std::string>> keys;  // of each open object
    std::vector<std::string> path;            // the keys leading to it
    std::string lastKey;
    std::uint64_t values = 0;
  };
  auto state = std::make_shared<State>();
  return [state, &rules, &text](int depth, JsonValue::parse_event_t event, JsonValue& parsed) {
    const auto at = [&] {
      std::string path;
      for (const std::string& key : state->path)
        path += (path.empty() ? "" : ".") + key;
      return path.empty() ? std::string("the top-level object") : Quoted(path);
    };
    // Counted only for a refusal: the count reads the text from its start.
    const auto line = [&] { return rules.where + ", line " + std::to_string(text.Line()); };
    if (++state->values > rules.valueLimit)
      throw JsonTextError(line() + ": the file holds more than " +
                          std::to_string(rules.valueLimit) +
                          " values, more than a quarter of the memory budget takes to read");
    if (depth > rules.nestingLimit)
      throw JsonTextError(line() + ": the JSON nests deeper than " +
                          std::to_string(rules.nestingLimit) + " levels, which no " + rules.kind +
                          " does");
    switch (event) {
      case JsonValue::parse_event_t::object_start:
        state->keys.emplace_back();
        state->path.push_back(state->lastKey);
        break;
      case JsonValue::parse_event_t::object_end:
        if (!state->keys.empty()) state->keys.pop_back();
        if (!state->path.empty()) state->path.pop_back();
        break;
      case JsonValue::parse_event_t::key: {
        const std::string key = parsed.get<std::string>();
        if (!state->keys.empty() && !state->keys.back().insert(key).second)
          throw JsonTextError(line() + ": the key " + Quoted(key) + " appears twice in " + at());
        state->lastKey = key;
        break;
      }
      case JsonValue::parse_event_t::value:
      case JsonValue::parse_event_t::array_start:
      case JsonValue::parse_event_t::array_end:
        break;
    }
    return true;
  };
}

}  // namespace

std::string QuotedJsonText(const std::string& text) {
  constexpr std::size_t kShown = 60;
  if (text.size() <= kShown) return Quoted(text);
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return Quoted(text.substr(0, cut) + "\u2026");
}

JsonValue ParseJsonFile(std::string_view text, const JsonFileRules& rules) {
  const std::string& where = rules.where;
  // What an editor's "Unicode" saving makes; the parser would see only a bad byte.
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
    throw JsonTextError(where + " is UTF-16 text; a " + rules.fileKind + " is UTF-8");
  TrackedText tracked(text);
  try {
    return JsonValue::parse(tracked.begin(), tracked.end(), GuardedParse(rules, tracked));
  } catch (const JsonValue::parse_error& e) {
    throw JsonTextError(where + " is not valid JSON: " + Position(text, e.byte) + ": " +
                        ParseReason(e.what(), rules));
  } catch (const JsonValue::out_of_range& e) {
    // The one range the parser checks: a number beyond a double, which it
    // has just read and names in quotes.
    const std::string what = e.what();
    const std::size_t open = what.find('\''), close = what.rfind('\'');
    const std::string number = open < close && close - open <= 41
                                   ? " " + what.substr(open + 1, close - open - 1)
                                   : std::string();
    throw JsonTextError(where + ", line " + std::to_string(tracked.Line()) + ": the number" +
                        number + " is beyond the range of a double");
  } catch (const JsonValue::exception& e) {
    // No other is known to come from parsing; none reaches the user raw.
    throw JsonTextError(where + ", line " + std::to_string(tracked.Line()) +
                        " is not read: " + ParseReason(e.what(), rules));
  }
}

}  // namespace vantor
