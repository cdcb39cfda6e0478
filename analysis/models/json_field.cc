#include "analysis/models/json_field.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vantor {

namespace {

using Json = nlohmann::ordered_json;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Follows the parse with the path of every value and stops at the one sought.
// An event comes once the token that starts a value (or names a key) has been
// read; only a number is read one byte past its end, and a blank byte read
// that way does not move the line (LineBefore).
class Locator : public nlohmann::json_sax<Json> {
 public:
  Locator(const JsonField& target, const TrackedText& text) : target_(target), text_(text) {}
  int Line() const { return line_; }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Value(Opens::Object); }
  bool start_array(std::size_t) override { return Value(Opens::Array); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& key) override {
    Container& object = open_.back();
    object.member = key;
    return Sought(object.path, {true, key, 0}) ? Stop() : true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  enum class Opens { Nothing, Object, Array };
  struct Container {
    std::vector<JsonField::Step> path;
    bool isObject;
    std::string member;     // an object's current key
    std::size_t items = 0;  // an array's items begun so far
  };

  // A value begins: the top-level one, an array's next item, or the value of
  // an object's member, which was matched at its key.
  bool Value(Opens opens = Opens::Nothing) {
    if (open_.empty()) {
      if (target_.IsTop()) return Stop();
      if (opens != Opens::Nothing) open_.push_back({{}, opens == Opens::Object, {}, 0});
      return true;
    }
    Container& inner = open_.back();
    if (inner.isObject && opens == Opens::Nothing) return true;
    const JsonField::Step step = inner.isObject ? JsonField::Step{true, inner.member, 0}
                                                : JsonField::Step{false, {}, inner.items++};
    if (!inner.isObject && Sought(inner.path, step)) return Stop();
    if (opens != Opens::Nothing) {
      std::vector<JsonField::Step> path = inner.path;
      path.push_back(step);
      open_.push_back({std::move(path), opens == Opens::Object, {}, 0});
    }
    return true;
  }
  // Whether `last` under `container` is the field sought; no copy of a path,
  // since every item of a long array is asked.
  bool Sought(const std::vector<JsonField::Step>& container, const JsonField::Step& last) const {
    const std::vector<JsonField::Step>& target = target_.Steps();
    return target.size() == container.size() + 1 && target.back() == last &&
           std::equal(container.begin(), container.end(), target.begin());
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
  bool Stop() {
    line_ = text_.Line();
    return false;
  }

  const JsonField& target_;
  const TrackedText& text_;
  std::vector<Container> open_;
  int line_ = 0;
};

}  // namespace

JsonField::JsonField(std::string_view dotted) {
  while (!dotted.empty()) {
    const std::size_t point = dotted.find('.');
    steps_.push_back({true, std::string(dotted.substr(0, point)), 0});
    dotted = point == std::string_view::npos ? std::string_view() : dotted.substr(point + 1);
  }
}

JsonField JsonField::Key(std::string key) const {
  JsonField field = *this;
  field.steps_.push_back({true, std::move(key), 0});
  return field;
}

JsonField JsonField::Item(std::size_t index) const {
  JsonField field = *this;
  field.steps_.push_back({false, {}, index});
  return field;
}

JsonField JsonField::Parent() const {
  JsonField field = *this;
  if (!field.steps_.empty()) field.steps_.pop_back();
  return field;
}

std::string JsonField::Text() const {
  std::string text;
  for (const Step& step : steps_) {
    if (step.isKey)
      text += (text.empty() ? "" : ".") + step.key;
    else
      text += "[" + std::to_string(step.index + 1) + "]";
  }
  return text;
}

int LineOfField(std::string_view text, const JsonField& field) {
  TrackedText tracked(text);
  Locator locator(field, tracked);
  try {
    Json::sax_parse(tracked.begin(), tracked.end(), &locator);
  } catch (const Json::exception&) {
    // A text that breaks before the field holds no line for it.
  }
  return locator.Line();
}

int LineBefore(std::string_view text, std::size_t offset) {
  std::size_t end = std::min(offset, text.size());
  while (end > 0 && IsBlank(text[end - 1]))
    --end;
  int line = 1;
  for (std::size_t i = 0; i < end; ++i)
    if (text[i] == '\n') ++line;
  return line;
}

}  // namespace vantor
