#include "analysis/models/model_file.h"
#include "analysis/compute/method_words.h"
#include "analysis/output/output_set.h"
#include "analysis/output/report_target.h"
#include "data/file_errors.h"
#include "data/memory_budget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#ifndef VANTOR_VERSION
#error "VANTOR_VERSION must name the version of the build"
#endif

namespace vantor {
namespace {

// Insertion order keeps the file in the order docs/MODEL_FORMAT.md describes it.
using Json = nlohmann::ordered_json;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string JoinQuoted(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names)
    joined += (joined.empty() ? "" : ", ") + Quoted(name);
  return joined;
}

// --- Enumerations as words ---------------------------------------------------

template <typename E, std::size_t N>
std::string ToWord(const Word<E> (&words)[N], E value) {
  return std::string(WordOf(words, value).word);
}

// --- Consistency, for writing and reading alike ------------------------------

class Checker {
 public:
  explicit Checker(std::string where) : where_(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw ModelFileError(where_ + ": " + what);
  }
  void SameSize(const char* field, std::size_t size, const char* other,
                std::size_t otherSize) const {
    if (size != otherSize)
      Fail(Quoted(field) + " has " + std::to_string(size) + " values but " + Quoted(other) +
           " has " + std::to_string(otherSize));
  }
  void Finite(const char* field, const Eigen::VectorXd& values) const {
    for (Eigen::Index i = 0; i < values.size(); ++i)
      if (!std::isfinite(values(i)))
        Fail(Quoted(field) + " value " + std::to_string(i + 1) + " is not a finite number");
  }

 private:
  std::string where_;
};

void CheckModel(const SavedModel& m, const std::string& where) {
  const Checker c(where);
  const Preprocessed& p = m.preprocessing;
  const std::size_t k = p.names.size();
  if (m.sampleCount < 1) c.Fail("\"samples\" must be at least 1");
  if (m.rawNames.empty()) c.Fail("\"variables\" is empty");
  std::set<std::string> seen;
  for (const std::string& name : m.rawNames)
    if (!seen.insert(name).second) c.Fail("\"variables\" names " + Quoted(name) + " twice");
  if (k == 0) c.Fail("\"kept.names\" is empty");
  c.SameSize("kept.columns", p.keptColumns.size(), "kept.names", k);
  for (std::size_t j = 0; j < k; ++j) {
    const int col = p.keptColumns[j];
    if (col < 0 || static_cast<std::size_t>(col) >= m.rawNames.size() ||
        (j > 0 && col <= p.keptColumns[j - 1]))
      c.Fail("\"kept.columns\" value " + std::to_string(j + 1) +
             " is not an increasing column of \"variables\"");
    if (m.rawNames[static_cast<std::size_t>(col)] != p.names[j])
      c.Fail("\"kept.names\" value " + std::to_string(j + 1) + " is " + Quoted(p.names[j]) +
             " but \"variables\" has " + Quoted(m.rawNames[static_cast<std::size_t>(col)]) +
             " in that column");
  }
  c.SameSize("kept.means", static_cast<std::size_t>(p.means.size()), "kept.names", k);
  c.SameSize("kept.sds", static_cast<std::size_t>(p.sds.size()), "kept.names", k);
  c.SameSize("kept.centres", static_cast<std::size_t>(p.centres.size()), "kept.names", k);
  c.SameSize("kept.scales", static_cast<std::size_t>(p.scales.size()), "kept.names", k);
  const bool poisson = p.method.scaling == Method::Scaling::Poisson;
  c.SameSize("kept.poissonColumnMeans", static_cast<std::size_t>(p.poissonColumnMeans.size()),
             poisson ? "kept.names" : "no Poisson scaling", poisson ? k : 0);
  c.Finite("kept.means", p.means);
  c.Finite("kept.sds", p.sds);
  c.Finite("kept.centres", p.centres);
  c.Finite("kept.scales", p.scales);
  c.Finite("kept.poissonColumnMeans", p.poissonColumnMeans);
  for (Eigen::Index j = 0; j < p.scales.size(); ++j)
    if (!(p.scales(j) > 0))
      c.Fail("\"kept.scales\" value " + std::to_string(j + 1) + " must be greater than 0");
  for (Eigen::Index j = 0; j < p.poissonColumnMeans.size(); ++j)
    if (!(p.poissonColumnMeans(j) > 0))
      c.Fail("\"kept.poissonColumnMeans\" value " + std::to_string(j + 1) +
             " must be greater than 0");

  const Method& method = p.method;
  if (method.transform == Method::Transform::Log &&
      !(method.logOffset > 0 && std::isfinite(method.logOffset)))
    c.Fail("\"method.logOffset\" must be greater than 0");
  if (method.sdLimit && !(*method.sdLimit >= 0 && std::isfinite(*method.sdLimit)))
    c.Fail("\"method.sdLimit\" must be null or a number of at least 0");
  if (method.scaling == Method::Scaling::Centre && !method.centre)
    c.Fail(
        "\"method.centre\" is false but \"method.scaling\" is \"centre\", whose only step "
        "is centring");
  if ((method.norm == Method::SampleNorm::SumOf) != !method.normVariables.empty())
    c.Fail(
        "\"method.normVariables\" must name variables exactly when \"method.normalisation\" "
        "is \"sum\"");
  c.SameSize("normColumns", p.normColumns.size(), "method.normVariables",
             method.normVariables.size());
  for (std::size_t i = 0; i < method.normVariables.size(); ++i) {
    const int col = p.normColumns[i];
    if (col < 0 || static_cast<std::size_t>(col) >= m.rawNames.size() ||
        m.rawNames[static_cast<std::size_t>(col)] != method.normVariables[i])
      c.Fail("\"method.normVariables\" names " + Quoted(method.normVariables[i]) +
             ", which is not in \"variables\"");
  }

  const std::size_t count = static_cast<std::size_t>(m.eigenvalues.size());
  if (count > k)
    c.Fail("\"eigenvalues\" has " + std::to_string(count) + " values but \"kept.names\" has " +
           std::to_string(k));
  // Every eigenvalue, which the Q limit needs, but the loadings of only the
  // factors the run kept (--components): at least the components scored.
  const std::size_t vectorCount = static_cast<std::size_t>(m.eigenvectors.cols());
  if (vectorCount > count)
    c.Fail("\"eigenvectors\" has " + std::to_string(vectorCount) +
           " vectors but \"eigenvalues\" has " + std::to_string(count) + " values");
  if (vectorCount > 0)
    c.SameSize("eigenvectors[1]", static_cast<std::size_t>(m.eigenvectors.rows()), "kept.names", k);
  c.Finite("eigenvalues", m.eigenvalues);
  for (Eigen::Index j = 0; j < m.eigenvectors.cols(); ++j)
    c.Finite("eigenvectors", m.eigenvectors.col(j));
  if (m.components.count < 0 || static_cast<std::size_t>(m.components.count) > count)
    c.Fail("\"components.count\" is " + std::to_string(m.components.count) +
           " but \"eigenvalues\" has " + std::to_string(count) + " values");
  if (static_cast<std::size_t>(std::max(m.components.count, 0)) > vectorCount)
    c.Fail("\"components.count\" is " + std::to_string(m.components.count) +
           " but \"eigenvectors\" has " + std::to_string(vectorCount) + " vectors");
  for (int a = 0; a < m.components.count; ++a)
    if (!(m.eigenvalues(a) > 0))
      c.Fail("\"components.count\" keeps component " + std::to_string(a + 1) +
             ", whose eigenvalue is not above 0");
  if (m.sampleCount < 2 && (m.eigenvalues.array() > 0).any())
    c.Fail("\"samples\" is " + std::to_string(m.sampleCount) +
           " but \"eigenvalues\" has a value above 0");
}

// --- Writing -------------------------------------------------------------------

Json Numbers(const Eigen::VectorXd& values) {
  Json array = Json::array();
  for (Eigen::Index i = 0; i < values.size(); ++i)
    array.push_back(values(i));
  return array;
}

// NaN has no JSON number; null stands for it.
Json NumberOrNull(double value) {
  return std::isnan(value) ? Json(nullptr) : Json(value);
}

Json LimitsJson(const OutlierLimits& limits) {
  Json j;
  j["t2"] = {{"95", NumberOrNull(limits.t2At95)}, {"99", NumberOrNull(limits.t2At99)}};
  j["q"] = {{"95", NumberOrNull(limits.qAt95)}, {"99", NumberOrNull(limits.qAt99)}};
  j["notes"] = limits.notes;
  return j;
}

// --- Reading -------------------------------------------------------------------

class Reader {
 public:
  explicit Reader(std::string where) : where_(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw ModelFileError(where_ + ": field " + Quoted(field) + " " + what);
  }
  const Json& At(const Json& object, const std::string& key, const std::string& field) const {
    if (!object.is_object()) Fail(field, "is missing");
    const auto it = object.find(key);
    if (it == object.end()) Fail(field, "is missing");
    return *it;
  }
  const Json& Object(const Json& object, const std::string& key, const std::string& field) const {
    const Json& j = At(object, key, field);
    if (!j.is_object()) Fail(field, "must be an object");
    return j;
  }
  std::string String(const Json& object, const std::string& key, const std::string& field) const {
    const Json& j = At(object, key, field);
    if (!j.is_string()) Fail(field, "must be a text");
    return j.get<std::string>();
  }
  int Integer(const Json& object, const std::string& key, const std::string& field) const {
    const Json& j = At(object, key, field);
    if (!(j.is_number_integer() && j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
          j.get<std::int64_t>() <= std::numeric_limits<int>::max()))
      Fail(field, "must be a whole number");
    return static_cast<int>(j.get<std::int64_t>());
  }
  double Number(const Json& j, const std::string& field) const {
    if (!j.is_number()) Fail(field, "must be a number");
    return j.get<double>();
  }
  double NumberOrNaN(const Json& j, const std::string& field) const {
    if (j.is_null()) return std::numeric_limits<double>::quiet_NaN();
    if (!j.is_number()) Fail(field, "must be a number or null");
    return j.get<double>();
  }
  Eigen::VectorXd Numbers(const Json& j, const std::string& field) const {
    if (!j.is_array()) Fail(field, "must be an array of numbers");
    Eigen::VectorXd values(static_cast<Eigen::Index>(j.size()));
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) Fail(field, "must be an array of numbers");
      values(static_cast<Eigen::Index>(i)) = j[i].get<double>();
    }
    return values;
  }
  std::vector<std::string> Strings(const Json& j, const std::string& field) const {
    if (!j.is_array()) Fail(field, "must be an array of texts");
    std::vector<std::string> texts;
    for (const Json& item : j) {
      if (!item.is_string()) Fail(field, "must be an array of texts");
      texts.push_back(item.get<std::string>());
    }
    return texts;
  }
  std::vector<int> Integers(const Json& j, const std::string& field) const {
    if (!j.is_array()) Fail(field, "must be an array of whole numbers");
    std::vector<int> values;
    for (const Json& item : j) {
      if (!(item.is_number_integer() && item.get<std::int64_t>() >= 0 &&
            item.get<std::int64_t>() <= std::numeric_limits<int>::max()))
        Fail(field, "must be an array of whole numbers");
      values.push_back(static_cast<int>(item.get<std::int64_t>()));
    }
    return values;
  }
  bool Boolean(const Json& object, const std::string& key, const std::string& field) const {
    const Json& j = At(object, key, field);
    if (!j.is_boolean()) Fail(field, "must be true or false");
    return j.get<bool>();
  }
  template <typename E, std::size_t N>
  E Enum(const Json& object, const std::string& key, const std::string& field,
         const Word<E> (&words)[N]) const {
    const std::string text = String(object, key, field);
    if (const std::optional<E> value = ValueOfWord(words, text)) return *value;
    std::vector<std::string> allowed;
    for (const Word<E>& w : words)
      allowed.emplace_back(w.word);
    Fail(field, "is " + Quoted(text) + "; it must be one of " + JoinQuoted(allowed));
  }
  OutlierLimits Limits(const Json& object, const std::string& key, const std::string& field) const {
    const Json& j = Object(object, key, field);
    OutlierLimits limits;
    const Json& t2 = Object(j, "t2", field + ".t2");
    const Json& q = Object(j, "q", field + ".q");
    limits.t2At95 = NumberOrNaN(At(t2, "95", field + ".t2.95"), field + ".t2.95");
    limits.t2At99 = NumberOrNaN(At(t2, "99", field + ".t2.99"), field + ".t2.99");
    limits.qAt95 = NumberOrNaN(At(q, "95", field + ".q.95"), field + ".q.95");
    limits.qAt99 = NumberOrNaN(At(q, "99", field + ".q.99"), field + ".q.99");
    limits.notes = Strings(At(j, "notes", field + ".notes"), field + ".notes");
    return limits;
  }

 private:
  std::string where_;
};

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
std::string ParseReason(const char* what) {
  const std::string text = what;
  const std::size_t colon = text.find(": ");
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

std::string FileWhere(const std::string& path) {
  return "Model file " + Quoted(path);
}

// The parser's guard against files no model writer makes: nesting deeper than
// any model's, and a key twice in one object (which one would count?). The
// parser gives its callback no position, so these refusals name the object
// instead. Numbers beyond the range of a double the parser refuses itself.
Json::parser_callback_t GuardedParse(const std::string& where) {
  struct State {
    std::vector<std::set<std::string>> keys;  // of each open object
    std::vector<std::string> path;            // the keys leading to it
    std::string lastKey;
  };
  auto state = std::make_shared<State>();
  return [state, where](int depth, Json::parse_event_t event, Json& parsed) {
    const auto at = [&] {
      std::string text;
      for (const std::string& key : state->path)
        text += (text.empty() ? "" : ".") + key;
      return text.empty() ? std::string("the top-level object") : Quoted(text);
    };
    if (depth > kModelNestingLimit)
      throw ModelFileError(where + " nests deeper than " + std::to_string(kModelNestingLimit) +
                           " levels, which no model does");
    switch (event) {
      case Json::parse_event_t::object_start:
        state->keys.emplace_back();
        state->path.push_back(state->lastKey);
        break;
      case Json::parse_event_t::object_end:
        if (!state->keys.empty()) state->keys.pop_back();
        if (!state->path.empty()) state->path.pop_back();
        break;
      case Json::parse_event_t::key: {
        const std::string key = parsed.get<std::string>();
        if (!state->keys.empty() && !state->keys.back().insert(key).second)
          throw ModelFileError(where + ": the key " + Quoted(key) + " appears twice in " + at());
        state->lastKey = key;
        break;
      }
      case Json::parse_event_t::value:
      case Json::parse_event_t::array_start:
      case Json::parse_event_t::array_end:
        break;
    }
    return true;
  };
}

[[noreturn]] void ThrowIo(int errnum, const std::string& action, const std::string& path) {
  throw EInOutError(InOutCodeFromErrno(errnum), "Cannot " + action + " model file " + Quoted(path) +
                                                    ": " + std::strerror(errnum));
}

}  // namespace

std::string ProgramVersion() {
  return std::string("vantor ") + VANTOR_VERSION;
}

SavedModel MakeSavedModel(const Preprocessed& preprocessing, const Decomposition& decomposition,
                          const std::vector<std::string>& rawNames,
                          const Eigen::VectorXd& eigenvalues, const Eigen::MatrixXd& eigenvectors,
                          const ComponentChoice& components) {
  SavedModel m;
  m.program = ProgramVersion();
  // One divisor per sample analysed, whether the samples were normalised or not.
  m.sampleCount = static_cast<int>(preprocessing.sampleDivisors.size());
  m.rawNames = rawNames;
  m.preprocessing = preprocessing;
  m.preprocessing.data.resize(0, 0);
  m.preprocessing.sampleDivisors.resize(0);
  m.preprocessing.poissonRowMeans.resize(0);
  m.decomposition = decomposition;
  m.eigenvalues = eigenvalues;
  m.eigenvectors = eigenvectors;
  m.components = components;
  CheckModel(m, "Model");
  m.modelLimits = ComputeLimits(eigenvalues, components.count, m.sampleCount, SampleOrigin::Model);
  m.newSampleLimits =
      ComputeLimits(eigenvalues, components.count, m.sampleCount, SampleOrigin::New);
  return m;
}

std::string ModelToJson(const SavedModel& model) {
  CheckModel(model, "Model");
  const Preprocessed& p = model.preprocessing;
  const Method& method = p.method;
  Json j;
  j["format"] = kModelFormat;
  j["version"] = kModelVersion;
  j["program"] = model.program;
  j["samples"] = model.sampleCount;
  Json jm;
  jm["normalisation"] = ToWord(kNormWords, method.norm);
  jm["normVariables"] = method.normVariables;
  jm["transform"] = ToWord(kTransformWords, method.transform);
  jm["logOffset"] = method.logOffset;
  jm["sdLimit"] = method.sdLimit ? Json(*method.sdLimit) : Json(nullptr);
  jm["scaling"] = ToWord(kScalingWords, method.scaling);
  jm["centre"] = method.centre;
  // The decomposition is a record of its own; its key stays where version 1 put it.
  jm["eigen"] = ToWord(kSolverWords, model.decomposition.solver);
  j["method"] = jm;
  j["variables"] = model.rawNames;
  Json kept;
  kept["names"] = p.names;
  kept["columns"] = p.keptColumns;
  kept["means"] = Numbers(p.means);
  kept["sds"] = Numbers(p.sds);
  kept["centres"] = Numbers(p.centres);
  kept["scales"] = Numbers(p.scales);
  kept["poissonColumnMeans"] = Numbers(p.poissonColumnMeans);
  j["kept"] = kept;
  Json dropped = Json::array();
  for (const DroppedVariable& d : p.dropped)
    dropped.push_back({{"name", d.name}, {"reason", d.reason}});
  j["dropped"] = dropped;
  j["eigenvalues"] = Numbers(model.eigenvalues);
  Json vectors = Json::array();
  for (Eigen::Index a = 0; a < model.eigenvectors.cols(); ++a)
    vectors.push_back(Numbers(model.eigenvectors.col(a)));
  j["eigenvectors"] = vectors;
  j["components"] = {{"count", model.components.count}, {"rule", model.components.rule}};
  j["limits"] = {{"model", LimitsJson(model.modelLimits)},
                 {"newSamples", LimitsJson(model.newSampleLimits)}};
  return j.dump(2) + "\n";
}

SavedModel ModelFromJson(std::string_view text, const std::string& pathForMessages) {
  const std::string where = FileWhere(pathForMessages);
  Json j;
  try {
    j = Json::parse(text.begin(), text.end(), GuardedParse(where));
  } catch (const Json::parse_error& e) {
    throw ModelFileError(where + " is not valid JSON: " + Position(text, e.byte) + ": " +
                         ParseReason(e.what()));
  } catch (const Json::out_of_range& e) {
    // A number beyond the range of a double; the parser says which, after its
    // own "[json.exception.out_of_range.406] ".
    const std::string what = e.what();
    const std::size_t tag = what.find("] ");
    throw ModelFileError(
        where + " is not a model: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
  }
  if (!j.is_object()) throw ModelFileError(where + " is not a model: its JSON is not an object");
  const Reader r(where);
  const auto format = j.find("format");
  if (format == j.end() || !format->is_string() || format->get<std::string>() != kModelFormat)
    throw ModelFileError(where + " is not a " + kModelFormat + " file: its \"format\" is " +
                         (format == j.end() ? std::string("missing") : format->dump()));
  const int version = r.Integer(j, "version", "version");
  if (version < kOldestModelVersion || version > kModelVersion)
    throw ModelFileError(where + ": version " + std::to_string(version) +
                         " is not supported; this program reads versions " +
                         std::to_string(kOldestModelVersion) + " and " +
                         std::to_string(kModelVersion));

  SavedModel m;
  m.program = r.String(j, "program", "program");
  m.sampleCount = r.Integer(j, "samples", "samples");
  Preprocessed& p = m.preprocessing;
  Method& method = p.method;
  const Json& jm = r.Object(j, "method", "method");
  method.norm = r.Enum(jm, "normalisation", "method.normalisation", kNormWords);
  method.normVariables =
      r.Strings(r.At(jm, "normVariables", "method.normVariables"), "method.normVariables");
  method.transform = r.Enum(jm, "transform", "method.transform", kTransformWords);
  method.logOffset = r.Number(r.At(jm, "logOffset", "method.logOffset"), "method.logOffset");
  const Json& sdLimit = r.At(jm, "sdLimit", "method.sdLimit");
  if (!sdLimit.is_null()) method.sdLimit = r.Number(sdLimit, "method.sdLimit");
  method.scaling = r.Enum(jm, "scaling", "method.scaling", kScalingWords);
  // Version 1 knew only centred models.
  method.centre = version < 2 || r.Boolean(jm, "centre", "method.centre");
  m.decomposition.solver = r.Enum(jm, "eigen", "method.eigen", kSolverWords);
  m.rawNames = r.Strings(r.At(j, "variables", "variables"), "variables");
  const Json& kept = r.Object(j, "kept", "kept");
  p.names = r.Strings(r.At(kept, "names", "kept.names"), "kept.names");
  p.keptColumns = r.Integers(r.At(kept, "columns", "kept.columns"), "kept.columns");
  p.means = r.Numbers(r.At(kept, "means", "kept.means"), "kept.means");
  p.sds = r.Numbers(r.At(kept, "sds", "kept.sds"), "kept.sds");
  p.centres = r.Numbers(r.At(kept, "centres", "kept.centres"), "kept.centres");
  p.scales = r.Numbers(r.At(kept, "scales", "kept.scales"), "kept.scales");
  p.poissonColumnMeans = r.Numbers(r.At(kept, "poissonColumnMeans", "kept.poissonColumnMeans"),
                                   "kept.poissonColumnMeans");
  const Json& dropped = r.At(j, "dropped", "dropped");
  if (!dropped.is_array()) r.Fail("dropped", "must be an array");
  for (const Json& d : dropped)
    p.dropped.push_back(
        {r.String(d, "name", "dropped.name"), r.String(d, "reason", "dropped.reason")});
  // Resolved by name, so that the file cannot hold columns that disagree with
  // the names; a name not found is caught by CheckModel.
  for (const std::string& name : method.normVariables) {
    int column = -1;
    for (std::size_t c = 0; c < m.rawNames.size() && column < 0; ++c)
      if (m.rawNames[c] == name) column = static_cast<int>(c);
    p.normColumns.push_back(column);
  }
  m.eigenvalues = r.Numbers(r.At(j, "eigenvalues", "eigenvalues"), "eigenvalues");
  const Json& vectors = r.At(j, "eigenvectors", "eigenvectors");
  if (!vectors.is_array()) r.Fail("eigenvectors", "must be an array of arrays of numbers");
  const Eigen::Index rows = vectors.empty() ? static_cast<Eigen::Index>(p.names.size())
                                            : r.Numbers(vectors[0], "eigenvectors[1]").size();
  m.eigenvectors.resize(rows, static_cast<Eigen::Index>(vectors.size()));
  for (std::size_t a = 0; a < vectors.size(); ++a) {
    const std::string field = "eigenvectors[" + std::to_string(a + 1) + "]";
    const Eigen::VectorXd v = r.Numbers(vectors[a], field);
    if (v.size() != rows)
      throw ModelFileError(where + ": " + Quoted(field) + " has " + std::to_string(v.size()) +
                           " values but \"eigenvectors[1]\" has " + std::to_string(rows));
    m.eigenvectors.col(static_cast<Eigen::Index>(a)) = v;
  }
  const Json& components = r.Object(j, "components", "components");
  m.components.count = r.Integer(components, "count", "components.count");
  m.components.rule = r.String(components, "rule", "components.rule");
  const Json& limits = r.Object(j, "limits", "limits");
  m.modelLimits = r.Limits(limits, "model", "limits.model");
  m.newSampleLimits = r.Limits(limits, "newSamples", "limits.newSamples");
  CheckModel(m, where);
  return m;
}

void SaveModel(const SavedModel& model, const std::string& path, OutputSet* outputs) {
  CheckModel(model, FileWhere(path));
  const std::string text = ModelToJson(model);
  if (outputs == nullptr) return WriteOutputFile(path, text, OutputRole::Model);
  try {
    outputs->Write(path, text);
  } catch (const EInOutError& e) {
    // The set's writer names no file; a model's failures always do.
    throw EInOutError(e.ErrorCode(), "Cannot write model file " + Quoted(path) + ": " + e.what());
  }
}

SavedModel LoadModel(const std::string& path) {
  // Non-blocking, so that a FIFO is refused rather than waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) ThrowIo(errno, "read", path);
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    const int errnum = errno;
    ::close(fd);
    ThrowIo(errnum, "read", path);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw EInOutError(kFileAccessDenied, "Cannot read model file " + Quoted(path) + ": it is " +
                                             FileKindName(info.st_mode) + ", not a regular file");
  }
  const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
  if (size > ModelFileLimit()) {
    ::close(fd);
    throw ModelFileError(FileWhere(path) + " holds " + std::to_string(size >> 20) +
                         " MiB; a model file may hold at most " +
                         std::to_string(ModelFileLimit() >> 20) +
                         " MiB (a quarter of the memory budget, at most 1 GiB)");
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int errnum = n < 0 ? errno : EIO;
      ::close(fd);
      ThrowIo(errnum, "read", path);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return ModelFromJson(text, path);
}

std::uint64_t ModelFileLimit() {
  // The parsed text takes a few times its size again; the budget is the reader's.
  return std::min<std::uint64_t>(std::uint64_t{1} << 30, DefaultMemoryBudget() / 4);
}

ColumnMatch MatchVariables(const SavedModel& model, const std::vector<std::string>& fileVarNames) {
  std::map<std::string, std::vector<int>> where;
  for (std::size_t j = 0; j < fileVarNames.size(); ++j)
    where[fileVarNames[j]].push_back(static_cast<int>(j));

  const Preprocessed& p = model.preprocessing;
  std::vector<bool> needed(model.rawNames.size(), p.method.norm == Method::SampleNorm::Total);
  for (int c : p.keptColumns)
    needed[static_cast<std::size_t>(c)] = true;
  for (int c : p.normColumns)
    needed[static_cast<std::size_t>(c)] = true;

  ColumnMatch match;
  std::vector<std::string> missing;
  std::set<std::string> used;
  for (std::size_t c = 0; c < model.rawNames.size(); ++c) {
    const std::string& name = model.rawNames[c];
    const auto it = where.find(name);
    if (it == where.end()) {
      if (needed[c]) missing.push_back(name);
      match.fileColumns.push_back(-1);
      continue;
    }
    if (it->second.size() > 1)
      throw ModelMatchError("The data name variable " + Quoted(name) + " " +
                            std::to_string(it->second.size()) + " times; the model needs it once");
    match.fileColumns.push_back(it->second[0]);
    used.insert(name);
  }
  if (!missing.empty())
    throw ModelMatchError("The data lack " + std::to_string(missing.size()) +
                          (missing.size() == 1 ? " variable" : " variables") +
                          " of the model: " + JoinQuoted(missing));
  for (const std::string& name : fileVarNames)
    if (!used.count(name)) match.ignored.push_back(name);
  return match;
}

Eigen::MatrixXd ArrangeColumns(const ColumnMatch& match, const Eigen::MatrixXd& fileData) {
  Eigen::MatrixXd X =
      Eigen::MatrixXd::Zero(fileData.rows(), static_cast<Eigen::Index>(match.fileColumns.size()));
  for (std::size_t c = 0; c < match.fileColumns.size(); ++c) {
    const int from = match.fileColumns[c];
    if (from >= fileData.cols())
      throw std::invalid_argument("ArrangeColumns: column " + std::to_string(from + 1) +
                                  " of a table of " + std::to_string(fileData.cols()));
    if (from >= 0) X.col(static_cast<Eigen::Index>(c)) = fileData.col(from);
  }
  return X;
}

OutlierTable ScoreNewSamples(const SavedModel& model, const Eigen::MatrixXd& fileData,
                             const std::vector<std::string>& fileVarNames,
                             const std::vector<std::string>& sampleNames,
                             const std::vector<int>& sampleLines) {
  if (static_cast<std::size_t>(fileData.cols()) != fileVarNames.size())
    throw std::invalid_argument("ScoreNewSamples: " + std::to_string(fileVarNames.size()) +
                                " variable names for " + std::to_string(fileData.cols()) +
                                " columns");
  const Eigen::MatrixXd X = ArrangeColumns(MatchVariables(model, fileVarNames), fileData);
  if (!model.preprocessing.method.centre) throw EInvalidSetting(kUncentredOutliersNote);
  return ScoreNewSamples(model.preprocessing, model.eigenvectors, model.eigenvalues,
                         model.components.count, model.sampleCount, X, sampleNames, sampleLines);
}

}  // namespace vantor
