#include "analysis/models/model_file.h"
#include "analysis/compute/method_words.h"
#include "analysis/models/json_field.h"
#include "analysis/models/json_parse.h"
#include "analysis/models/small_file.h"
#include "analysis/output/output_set.h"
#include "analysis/output/report_target.h"
#include "data/file_errors.h"
#include "data/memory_budget.h"
#include "data/text_encoding.h"

#include <algorithm>
#include <cmath>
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
using Json = JsonValue;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string QuotedValue(const std::string& text) {
  return QuotedJsonText(text);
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

// --- Where a fault lies ------------------------------------------------------

// How messages name the place of a fault: "Model file "m.json", line 12" for
// a field of a file's text, the file alone or "Model" for a model about to be
// written.
class ModelPlace {
 public:
  explicit ModelPlace(std::string label, std::string_view text = {})
      : label_(std::move(label)), text_(text) {}
  const std::string& Label() const { return label_; }
  std::string At(const JsonField& field) const {
    const int line = text_.empty() ? 0 : LineOfField(text_, field);
    return line > 0 ? label_ + ", line " + std::to_string(line) : label_;
  }

 private:
  std::string label_;
  std::string_view text_;
};

// --- Consistency, for writing and reading alike ------------------------------

class Checker {
 public:
  explicit Checker(const ModelPlace& place) : place_(place) {}

  [[noreturn]] void Fail(const JsonField& at, const std::string& what) const {
    throw ModelFileError(place_.At(at) + ": " + what);
  }
  void SameSize(const JsonField& field, std::size_t size, const std::string& other,
                std::size_t otherSize) const {
    if (size != otherSize)
      Fail(field, Quoted(field.Text()) + " has " + std::to_string(size) + " values but " +
                      Quoted(other) + " has " + std::to_string(otherSize));
  }
  void Finite(const JsonField& field, const Eigen::VectorXd& values) const {
    for (Eigen::Index i = 0; i < values.size(); ++i)
      if (!std::isfinite(values(i)))
        Fail(field.Item(static_cast<std::size_t>(i)),
             Quoted(field.Text()) + " value " + std::to_string(i + 1) + " is not a finite number");
  }
  // JSON holds UTF-8 only; names are made UTF-8 when a model is made.
  void Utf8(const JsonField& field, const std::string& text) const {
    if (!IsValidUtf8(text))
      Fail(field, Quoted(field.Text()) + " holds bytes that are not UTF-8: " + Quoted(text));
  }
  void Utf8(const JsonField& field, const std::vector<std::string>& texts) const {
    for (std::size_t i = 0; i < texts.size(); ++i)
      Utf8(field.Item(i), texts[i]);
  }

 private:
  const ModelPlace& place_;
};

void CheckTexts(const SavedModel& m, const Checker& c) {
  const Preprocessed& p = m.preprocessing;
  c.Utf8(JsonField("program"), m.program);
  c.Utf8(JsonField("method.normVariables"), p.method.normVariables);
  c.Utf8(JsonField("variables"), m.rawNames);
  c.Utf8(JsonField("kept.names"), p.names);
  for (std::size_t i = 0; i < p.dropped.size(); ++i) {
    c.Utf8(JsonField("dropped").Item(i).Key("name"), p.dropped[i].name);
    c.Utf8(JsonField("dropped").Item(i).Key("reason"), p.dropped[i].reason);
  }
  c.Utf8(JsonField("components.rule"), m.components.rule);
  c.Utf8(JsonField("limits.model.notes"), m.modelLimits.notes);
  c.Utf8(JsonField("limits.newSamples.notes"), m.newSampleLimits.notes);
  for (std::size_t i = 0; i < m.ownSamples.size(); ++i)
    c.Utf8(JsonField("ownSamples").Item(i).Key("name"), m.ownSamples[i].name);
}

void CheckModel(const SavedModel& m, const ModelPlace& place) {
  const Checker c(place);
  const Preprocessed& p = m.preprocessing;
  const std::size_t k = p.names.size();
  const JsonField variables("variables"), keptNames("kept.names"), keptColumns("kept.columns");
  CheckTexts(m, c);
  if (m.sampleCount < 1) c.Fail(JsonField("samples"), "\"samples\" must be at least 1");
  if (m.rawNames.empty()) c.Fail(variables, "\"variables\" is empty");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < m.rawNames.size(); ++i)
    if (!seen.insert(m.rawNames[i]).second)
      c.Fail(variables.Item(i), "\"variables\" names " + Quoted(m.rawNames[i]) + " twice");
  if (k == 0) c.Fail(keptNames, "\"kept.names\" is empty");
  c.SameSize(keptColumns, p.keptColumns.size(), "kept.names", k);
  for (std::size_t j = 0; j < k; ++j) {
    const int col = p.keptColumns[j];
    if (col < 0 || static_cast<std::size_t>(col) >= m.rawNames.size() ||
        (j > 0 && col <= p.keptColumns[j - 1]))
      c.Fail(keptColumns.Item(j), "\"kept.columns\" value " + std::to_string(j + 1) +
                                      " is not an increasing column of \"variables\"");
    if (m.rawNames[static_cast<std::size_t>(col)] != p.names[j])
      c.Fail(keptNames.Item(j), "\"kept.names\" value " + std::to_string(j + 1) + " is " +
                                    Quoted(p.names[j]) + " but \"variables\" has " +
                                    Quoted(m.rawNames[static_cast<std::size_t>(col)]) +
                                    " in that column");
  }
  c.SameSize(JsonField("kept.means"), static_cast<std::size_t>(p.means.size()), "kept.names", k);
  c.SameSize(JsonField("kept.sds"), static_cast<std::size_t>(p.sds.size()), "kept.names", k);
  c.SameSize(JsonField("kept.centres"), static_cast<std::size_t>(p.centres.size()), "kept.names",
             k);
  c.SameSize(JsonField("kept.scales"), static_cast<std::size_t>(p.scales.size()), "kept.names", k);
  const bool poisson = p.method.scaling == Method::Scaling::Poisson;
  c.SameSize(JsonField("kept.poissonColumnMeans"),
             static_cast<std::size_t>(p.poissonColumnMeans.size()),
             poisson ? "kept.names" : "no Poisson scaling", poisson ? k : 0);
  c.Finite(JsonField("kept.means"), p.means);
  c.Finite(JsonField("kept.sds"), p.sds);
  c.Finite(JsonField("kept.centres"), p.centres);
  c.Finite(JsonField("kept.scales"), p.scales);
  c.Finite(JsonField("kept.poissonColumnMeans"), p.poissonColumnMeans);
  for (Eigen::Index j = 0; j < p.scales.size(); ++j)
    if (!(p.scales(j) > 0))
      c.Fail(JsonField("kept.scales").Item(static_cast<std::size_t>(j)),
             "\"kept.scales\" value " + std::to_string(j + 1) + " must be greater than 0");
  for (Eigen::Index j = 0; j < p.poissonColumnMeans.size(); ++j)
    if (!(p.poissonColumnMeans(j) > 0))
      c.Fail(
          JsonField("kept.poissonColumnMeans").Item(static_cast<std::size_t>(j)),
          "\"kept.poissonColumnMeans\" value " + std::to_string(j + 1) + " must be greater than 0");

  const Method& method = p.method;
  if (method.transform == Method::Transform::Log &&
      !(method.logOffset > 0 && std::isfinite(method.logOffset)))
    c.Fail(JsonField("method.logOffset"), "\"method.logOffset\" must be greater than 0");
  if (method.sdLimit && !(*method.sdLimit >= 0 && std::isfinite(*method.sdLimit)))
    c.Fail(JsonField("method.sdLimit"),
           "\"method.sdLimit\" must be null or a number of at least 0");
  if (method.scaling == Method::Scaling::Centre && !method.centre)
    c.Fail(JsonField("method.centre"),
           "\"method.centre\" is false but \"method.scaling\" is \"centre\", whose only step "
           "is centring");
  if ((method.norm == Method::SampleNorm::SumOf) != !method.normVariables.empty())
    c.Fail(JsonField("method.normVariables"),
           "\"method.normVariables\" must name variables exactly when \"method.normalisation\" "
           "is \"sum\"");
  c.SameSize(JsonField("method.normVariables"), method.normVariables.size(), "normColumns",
             p.normColumns.size());
  for (std::size_t i = 0; i < method.normVariables.size(); ++i) {
    const int col = p.normColumns[i];
    if (col < 0 || static_cast<std::size_t>(col) >= m.rawNames.size() ||
        m.rawNames[static_cast<std::size_t>(col)] != method.normVariables[i])
      c.Fail(JsonField("method.normVariables").Item(i), "\"method.normVariables\" names " +
                                                            Quoted(method.normVariables[i]) +
                                                            ", which is not in \"variables\"");
  }

  const JsonField eigenvalues("eigenvalues"), eigenvectors("eigenvectors");
  const std::size_t count = static_cast<std::size_t>(m.eigenvalues.size());
  if (count > k)
    c.Fail(eigenvalues, "\"eigenvalues\" has " + std::to_string(count) +
                            " values but \"kept.names\" has " + std::to_string(k));
  // Every eigenvalue, which the Q limit needs, but the loadings of only the
  // factors the run kept (--components): at least the components scored.
  const std::size_t vectorCount = static_cast<std::size_t>(m.eigenvectors.cols());
  if (vectorCount > count)
    c.Fail(eigenvectors, "\"eigenvectors\" has " + std::to_string(vectorCount) +
                             " vectors but \"eigenvalues\" has " + std::to_string(count) +
                             " values");
  if (vectorCount > 0)
    c.SameSize(eigenvectors.Item(0), static_cast<std::size_t>(m.eigenvectors.rows()), "kept.names",
               k);
  c.Finite(eigenvalues, m.eigenvalues);
  for (Eigen::Index j = 0; j < m.eigenvectors.cols(); ++j)
    c.Finite(eigenvectors.Item(static_cast<std::size_t>(j)), m.eigenvectors.col(j));
  const JsonField componentCount("components.count");
  if (m.components.count < 0 || static_cast<std::size_t>(m.components.count) > count)
    c.Fail(componentCount, "\"components.count\" is " + std::to_string(m.components.count) +
                               " but \"eigenvalues\" has " + std::to_string(count) + " values");
  if (static_cast<std::size_t>(std::max(m.components.count, 0)) > vectorCount)
    c.Fail(componentCount, "\"components.count\" is " + std::to_string(m.components.count) +
                               " but \"eigenvectors\" has " + std::to_string(vectorCount) +
                               " vectors");
  for (int a = 0; a < m.components.count; ++a)
    if (!(m.eigenvalues(a) > 0))
      c.Fail(componentCount, "\"components.count\" keeps component " + std::to_string(a + 1) +
                                 ", whose eigenvalue is not above 0");
  if (m.sampleCount < 2 && (m.eigenvalues.array() > 0).any())
    c.Fail(JsonField("samples"), "\"samples\" is " + std::to_string(m.sampleCount) +
                                     " but \"eigenvalues\" has a value above 0");
  const JsonField own("ownSamples");
  if (!m.ownSamples.empty() && m.ownSamples.size() != static_cast<std::size_t>(m.sampleCount))
    c.Fail(own, "\"ownSamples\" has " + std::to_string(m.ownSamples.size()) +
                    " samples but \"samples\" is " + std::to_string(m.sampleCount));
  for (std::size_t i = 0; i < m.ownSamples.size(); ++i) {
    const ModelSample& sample = m.ownSamples[i];
    const JsonField scores = own.Item(i).Key("scores");
    if (sample.scores.size() != m.components.count)
      c.Fail(scores, Quoted(scores.Text()) + " has " + std::to_string(sample.scores.size()) +
                         " values but \"components.count\" is " +
                         std::to_string(m.components.count));
    c.Finite(scores, sample.scores);
  }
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

// Every getter names the field it reads; a field is the member its last key
// names in `object`.
class Reader {
 public:
  explicit Reader(const ModelPlace& place) : place_(place) {}

  // `at` is where the fault lies, when not at the field itself (an item of it).
  [[noreturn]] void Fail(const JsonField& field, const std::string& what) const {
    FailAt(field, field, what);
  }
  [[noreturn]] void FailAt(const JsonField& at, const JsonField& field,
                           const std::string& what) const {
    throw ModelFileError(place_.At(at) + ": field " + Quoted(field.Text()) + " " + what);
  }
  const Json& At(const Json& object, const JsonField& field) const {
    const auto it = object.find(field.Steps().back().key);
    if (it != object.end()) return *it;
    // A missing field has no line; the object that lacks it has, unless it is
    // the whole file.
    const JsonField parent = field.Parent();
    throw ModelFileError((parent.IsTop() ? place_.Label() : place_.At(parent)) + ": field " +
                         Quoted(field.Text()) + " is missing");
  }
  const Json& Object(const Json& j, const JsonField& field) const {
    if (!j.is_object()) Fail(field, "must be an object");
    return j;
  }
  const Json& Object(const Json& object, const char* key, const JsonField& parent) const {
    const JsonField field = parent.Key(key);
    return Object(At(object, field), field);
  }
  std::string String(const Json& object, const JsonField& field) const {
    const Json& j = At(object, field);
    if (!j.is_string()) Fail(field, "must be a text");
    return j.get<std::string>();
  }
  int Integer(const Json& object, const JsonField& field) const {
    const Json& j = At(object, field);
    if (!IsInt(j, std::numeric_limits<int>::min())) Fail(field, "must be a whole number");
    return static_cast<int>(j.get<std::int64_t>());
  }
  double Number(const Json& j, const JsonField& field) const {
    if (!j.is_number()) Fail(field, "must be a number");
    return j.get<double>();
  }
  double NumberOrNaN(const Json& j, const JsonField& field) const {
    if (j.is_null()) return std::numeric_limits<double>::quiet_NaN();
    if (!j.is_number()) Fail(field, "must be a number or null");
    return j.get<double>();
  }
  Eigen::VectorXd Numbers(const Json& j, const JsonField& field) const {
    if (!j.is_array()) Fail(field, "must be an array of numbers");
    Eigen::VectorXd values(static_cast<Eigen::Index>(j.size()));
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) FailAt(field.Item(i), field, ItemMust(i, "a number"));
      values(static_cast<Eigen::Index>(i)) = j[i].get<double>();
    }
    return values;
  }
  std::vector<std::string> Strings(const Json& j, const JsonField& field) const {
    if (!j.is_array()) Fail(field, "must be an array of texts");
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_string()) FailAt(field.Item(i), field, ItemMust(i, "a text"));
      texts.push_back(j[i].get<std::string>());
    }
    return texts;
  }
  std::vector<int> Integers(const Json& j, const JsonField& field) const {
    if (!j.is_array()) Fail(field, "must be an array of whole numbers");
    std::vector<int> values;
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!IsInt(j[i], 0))
        FailAt(field.Item(i), field, ItemMust(i, "a whole number of at least 0"));
      values.push_back(static_cast<int>(j[i].get<std::int64_t>()));
    }
    return values;
  }
  bool Boolean(const Json& object, const JsonField& field) const {
    const Json& j = At(object, field);
    if (!j.is_boolean()) Fail(field, "must be true or false");
    return j.get<bool>();
  }
  template <typename E, std::size_t N>
  E Enum(const Json& object, const JsonField& field, const Word<E> (&words)[N]) const {
    const std::string text = String(object, field);
    if (const std::optional<E> value = ValueOfWord(words, text)) return *value;
    std::vector<std::string> allowed;
    for (const Word<E>& w : words)
      allowed.emplace_back(w.word);
    Fail(field, "is " + QuotedValue(text) + "; it must be one of " + JoinQuoted(allowed));
  }
  OutlierLimits Limits(const Json& object, const JsonField& field) const {
    const Json& j = Object(At(object, field), field);
    OutlierLimits limits;
    const Json& t2 = Object(j, "t2", field);
    const Json& q = Object(j, "q", field);
    const auto number = [&](const Json& of, const char* test, const char* level) {
      const JsonField f = field.Key(test).Key(level);
      return NumberOrNaN(At(of, f), f);
    };
    limits.t2At95 = number(t2, "t2", "95");
    limits.t2At99 = number(t2, "t2", "99");
    limits.qAt95 = number(q, "q", "95");
    limits.qAt99 = number(q, "q", "99");
    const JsonField notes = field.Key("notes");
    limits.notes = Strings(At(j, notes), notes);
    return limits;
  }

 private:
  // A whole number from `least` to the largest int. The parser keeps numbers
  // above the largest int64 as unsigned, which must not be read as signed.
  static bool IsInt(const Json& j, std::int64_t least) {
    if (j.is_number_unsigned())
      return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    return j.is_number_integer() && j.get<std::int64_t>() >= least &&
           j.get<std::int64_t>() <= std::numeric_limits<int>::max();
  }
  static std::string ItemMust(std::size_t index, const char* what) {
    return "value " + std::to_string(index + 1) + " must be " + what;
  }

  const ModelPlace& place_;
};

std::string FileWhere(const std::string& path) {
  return "Model file " + Quoted(path);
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
  // JSON holds UTF-8, a data file its own bytes: the model keeps the text the
  // bytes stand for, which MatchVariables compares new names with.
  for (std::vector<std::string>* names :
       {&m.rawNames, &m.preprocessing.names, &m.preprocessing.method.normVariables})
    for (std::string& name : *names)
      name = BytesAsUtf8(name);
  for (DroppedVariable& d : m.preprocessing.dropped)
    d.name = BytesAsUtf8(d.name);
  CheckModel(m, ModelPlace("Model"));
  m.modelLimits = ComputeLimits(eigenvalues, components.count, m.sampleCount, SampleOrigin::Model);
  m.newSampleLimits =
      ComputeLimits(eigenvalues, components.count, m.sampleCount, SampleOrigin::New);
  return m;
}

std::string ModelToJson(const SavedModel& model) {
  CheckModel(model, ModelPlace("Model"));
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
  Json own = Json::array();
  for (const ModelSample& sample : model.ownSamples)
    own.push_back({{"name", sample.name},
                   {"scores", Numbers(sample.scores)},
                   {"t2", NumberOrNull(sample.t2)},
                   {"q", NumberOrNull(sample.q)}});
  j["ownSamples"] = own;
  return j.dump(2) + "\n";
}

SavedModel ModelFromJson(std::string_view text, const std::string& pathForMessages,
                         std::uint64_t valueLimit) {
  const std::string where = FileWhere(pathForMessages);
  JsonValue j;
  try {
    j = ParseJsonFile(text, {where, "model", "model file", kModelNestingLimit, valueLimit});
  } catch (const JsonTextError& e) {
    throw ModelFileError(e.what());
  }
  if (!j.is_object()) throw ModelFileError(where + " is not a model: its JSON is not an object");
  const ModelPlace place(where, text);
  const Reader r(place);
  const JsonField formatField("format");
  const auto format = j.find("format");
  if (format == j.end() || !format->is_string() || format->get<std::string>() != kModelFormat)
    throw ModelFileError(
        where + " is not a " + kModelFormat + " file: its \"format\" is " +
        (format == j.end()      ? std::string("missing")
         : !format->is_string() ? std::string("not a text")
                                : QuotedValue(format->get<std::string>())) +
        (format == j.end() ? "" : " on line " + std::to_string(LineOfField(text, formatField))));
  const JsonField versionField("version");
  const int version = r.Integer(j, versionField);
  if (version < kOldestModelVersion || version > kModelVersion)
    throw ModelFileError(place.At(versionField) + ": version " + std::to_string(version) +
                         " is not supported; this program reads versions " +
                         std::to_string(kOldestModelVersion) + " to " +
                         std::to_string(kModelVersion));

  SavedModel m;
  m.source = pathForMessages;
  m.program = r.String(j, JsonField("program"));
  m.sampleCount = r.Integer(j, JsonField("samples"));
  Preprocessed& p = m.preprocessing;
  Method& method = p.method;
  const JsonField mf("method");
  const Json& jm = r.Object(j, "method", JsonField());
  method.norm = r.Enum(jm, mf.Key("normalisation"), kNormWords);
  method.normVariables = r.Strings(r.At(jm, mf.Key("normVariables")), mf.Key("normVariables"));
  method.transform = r.Enum(jm, mf.Key("transform"), kTransformWords);
  method.logOffset = r.Number(r.At(jm, mf.Key("logOffset")), mf.Key("logOffset"));
  const Json& sdLimit = r.At(jm, mf.Key("sdLimit"));
  if (!sdLimit.is_null()) method.sdLimit = r.Number(sdLimit, mf.Key("sdLimit"));
  method.scaling = r.Enum(jm, mf.Key("scaling"), kScalingWords);
  // Version 1 knew only centred models.
  method.centre = version < 2 || r.Boolean(jm, mf.Key("centre"));
  m.decomposition.solver = r.Enum(jm, mf.Key("eigen"), kSolverWords);
  const JsonField variables("variables");
  m.rawNames = r.Strings(r.At(j, variables), variables);
  const JsonField kf("kept");
  const Json& kept = r.Object(j, "kept", JsonField());
  const auto numbers = [&](const char* key) {
    return r.Numbers(r.At(kept, kf.Key(key)), kf.Key(key));
  };
  p.names = r.Strings(r.At(kept, kf.Key("names")), kf.Key("names"));
  p.keptColumns = r.Integers(r.At(kept, kf.Key("columns")), kf.Key("columns"));
  p.means = numbers("means");
  p.sds = numbers("sds");
  p.centres = numbers("centres");
  p.scales = numbers("scales");
  p.poissonColumnMeans = numbers("poissonColumnMeans");
  const JsonField droppedField("dropped");
  const Json& dropped = r.At(j, droppedField);
  if (!dropped.is_array()) r.Fail(droppedField, "must be an array");
  for (std::size_t i = 0; i < dropped.size(); ++i) {
    const JsonField item = droppedField.Item(i);
    const Json& d = r.Object(dropped[i], item);
    p.dropped.push_back({r.String(d, item.Key("name")), r.String(d, item.Key("reason"))});
  }
  // Resolved by name, so that the file cannot hold columns that disagree with
  // the names; a name not found is caught by CheckModel.
  for (const std::string& name : method.normVariables) {
    int column = -1;
    for (std::size_t c = 0; c < m.rawNames.size() && column < 0; ++c)
      if (m.rawNames[c] == name) column = static_cast<int>(c);
    p.normColumns.push_back(column);
  }
  const JsonField eigenvalues("eigenvalues"), eigenvectors("eigenvectors");
  m.eigenvalues = r.Numbers(r.At(j, eigenvalues), eigenvalues);
  const Json& vectors = r.At(j, eigenvectors);
  if (!vectors.is_array()) r.Fail(eigenvectors, "must be an array of arrays of numbers");
  const Eigen::Index rows = vectors.empty() ? static_cast<Eigen::Index>(p.names.size())
                                            : r.Numbers(vectors[0], eigenvectors.Item(0)).size();
  m.eigenvectors.resize(rows, static_cast<Eigen::Index>(vectors.size()));
  for (std::size_t a = 0; a < vectors.size(); ++a) {
    const JsonField field = eigenvectors.Item(a);
    const Eigen::VectorXd v = r.Numbers(vectors[a], field);
    if (v.size() != rows)
      throw ModelFileError(place.At(field) + ": " + Quoted(field.Text()) + " has " +
                           std::to_string(v.size()) + " values but \"eigenvectors[1]\" has " +
                           std::to_string(rows));
    m.eigenvectors.col(static_cast<Eigen::Index>(a)) = v;
  }
  const JsonField cf("components");
  const Json& components = r.Object(j, "components", JsonField());
  m.components.count = r.Integer(components, cf.Key("count"));
  m.components.rule = r.String(components, cf.Key("rule"));
  const JsonField lf("limits");
  const Json& limits = r.Object(j, "limits", JsonField());
  m.modelLimits = r.Limits(limits, lf.Key("model"));
  m.newSampleLimits = r.Limits(limits, lf.Key("newSamples"));
  // Older versions kept no samples of their own.
  if (version >= 3) {
    const JsonField own("ownSamples");
    const Json& samples = r.At(j, own);
    if (!samples.is_array()) r.Fail(own, "must be an array");
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const JsonField item = own.Item(i);
      const Json& s = r.Object(samples[i], item);
      ModelSample sample;
      sample.name = r.String(s, item.Key("name"));
      sample.scores = r.Numbers(r.At(s, item.Key("scores")), item.Key("scores"));
      sample.t2 = r.NumberOrNaN(r.At(s, item.Key("t2")), item.Key("t2"));
      sample.q = r.NumberOrNaN(r.At(s, item.Key("q")), item.Key("q"));
      m.ownSamples.push_back(std::move(sample));
    }
  }
  CheckModel(m, place);
  return m;
}

void SaveModel(const SavedModel& model, const std::string& path, OutputSet* outputs) {
  CheckModel(model, ModelPlace(FileWhere(path)));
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
  const SmallFileRules rules{
      "model file", ModelFileLimit(), [&path](std::uint64_t size) {
        throw ModelFileError(FileWhere(path) + " holds " + std::to_string(size >> 20) +
                             " MiB; a model file may hold at most " +
                             std::to_string(ModelFileLimit() >> 20) +
                             " MiB (a quarter of the memory budget, at most 1 GiB)");
      }};
  return ModelFromJson(ReadSmallFile(path, rules), path);
}

std::uint64_t ModelFileLimit() {
  // The parsed text takes a few times its size again; the budget is the reader's.
  return std::min<std::uint64_t>(std::uint64_t{1} << 30, DefaultMemoryBudget() / 4);
}

std::uint64_t ModelValueLimit() {
  // Measured: 50 million values in 100 MB of text took 2.4 GB to parse.
  constexpr std::uint64_t kBytesPerValue = 48;
  return DefaultMemoryBudget() / 4 / kBytesPerValue;
}

ColumnMatch MatchVariables(const SavedModel& model, const std::vector<std::string>& fileVarNames) {
  // Compared as the text they stand for, as the model stores its own.
  std::vector<std::string> texts;
  for (const std::string& name : fileVarNames)
    texts.push_back(BytesAsUtf8(name));
  std::map<std::string, std::vector<int>> where;
  for (std::size_t j = 0; j < texts.size(); ++j)
    where[texts[j]].push_back(static_cast<int>(j));

  const Preprocessed& p = model.preprocessing;
  std::vector<bool> needed(model.rawNames.size(), p.method.norm == Method::SampleNorm::Total);
  for (int c : p.keptColumns)
    needed[static_cast<std::size_t>(c)] = true;
  for (int c : p.normColumns)
    needed[static_cast<std::size_t>(c)] = true;

  const std::string theModel =
      model.source.empty() ? std::string("the model") : "model file " + Quoted(model.source);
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
                            std::to_string(it->second.size()) + " times; " + theModel +
                            " needs it once");
    match.fileColumns.push_back(it->second[0]);
    used.insert(name);
  }
  if (!missing.empty())
    throw ModelMatchError("The data lack " + std::to_string(missing.size()) +
                          (missing.size() == 1 ? " variable" : " variables") + " of " + theModel +
                          ": " + JoinQuoted(missing));
  for (std::size_t j = 0; j < texts.size(); ++j)
    if (!used.count(texts[j])) match.ignored.push_back(fileVarNames[j]);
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
