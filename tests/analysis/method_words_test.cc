// The word tables of a method run's choices: every value has one row, and every
// row's word goes through the command line's parser and a saved model's JSON and
// comes back as its value (the window's settings and dialog: tests/ui).
#include "analysis/compute/method_words.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "analysis/compute/components.h"
#include "analysis/compute/preprocess.h"
#include "analysis/models/model_file.h"
#include "numeric/eigen_precise.h"

namespace vantor {
namespace {

using Json = nlohmann::ordered_json;

// A method run's whole choice, as the faces collect it.
struct Choice {
  Method method;
  Decomposition decomposition;
};

// A saved model of positive counts under `choice`; every choice a row can make
// is one the preprocessing takes.
SavedModel Build(const Choice& choice) {
  const std::vector<std::string> vars = {"A", "B", "C"};
  std::vector<std::string> samples;
  Eigen::MatrixXd X(6, 3);
  for (Eigen::Index i = 0; i < 6; ++i) {
    X.row(i) << 10 + i, 30 - 2 * i + (i % 2), 5 + (i * i) % 7;
    samples.push_back("s" + std::to_string(i + 1));
  }
  // Each sample's full-spectrum TIC, above its table total as a spectrum's is.
  std::vector<double> tics;
  for (Eigen::Index i = 0; i < 6; ++i)
    tics.push_back(X.row(i).sum() + 100.0 * static_cast<double>(i + 1));
  const Preprocessed pre = Preprocess(X, vars, samples, choice.method, {}, tics);
  const SymmetricEigen eig = PreciseCovarianceEigen(pre.data);
  return MakeSavedModel(pre, choice.decomposition, vars, eig.values, eig.vectors,
                        ChooseComponents(eig.values, choice.method.scaling, {}));
}

Choice FromModel(const SavedModel& model) {
  return {model.preprocessing.method, model.decomposition};
}

// One table's rows through every spelling. `set` puts a value into a choice,
// `get` reads it back; `commandLine` parses a row's command-line text into a
// choice; `json` is what the model file holds for the value.
template <typename E, std::size_t N>
void RoundTrips(const char* key, const Word<E> (&words)[N], const std::vector<E>& everyValue,
                const std::function<void(Choice&, E)>& set,
                const std::function<E(const Choice&)>& get,
                const std::function<void(std::string_view, Choice&)>& commandLine,
                const std::function<Json(const Word<E>&)>& json) {
  SCOPED_TRACE(key);
  std::set<std::string_view> spellings, labels;
  for (const E value : everyValue)
    EXPECT_TRUE(WordOf(words, value).value == value);
  EXPECT_EQ(N, everyValue.size()) << "one row for each value";
  for (const Word<E>& w : words) {
    SCOPED_TRACE(std::string(w.word));
    spellings.insert(w.word);
    EXPECT_FALSE(w.label.empty());
    ASSERT_TRUE(ValueOfWord(words, w.word).has_value());
    EXPECT_TRUE(*ValueOfWord(words, w.word) == w.value);

    Choice parsed;
    commandLine(w.word, parsed);
    EXPECT_TRUE(get(parsed) == w.value) << "command line";

    Choice chosen;
    set(chosen, w.value);
    const std::string text = ModelToJson(Build(chosen));
    EXPECT_EQ(Json::parse(text)["method"][key], json(w)) << "model file";
    EXPECT_TRUE(get(FromModel(ModelFromJson(text, "m.json"))) == w.value) << "model file";
  }
  EXPECT_EQ(spellings.size(), N) << "no word twice";
  EXPECT_FALSE(ValueOfWord(words, "").has_value());
}

template <typename E>
Json TheWord(const Word<E>& w) {
  return std::string(w.word);
}

TEST(MethodWords, EveryValueRoundTripsThroughEverySpelling) {
  using SN = Method::SampleNorm;
  using T = Method::Transform;
  using S = Method::Scaling;
  using D = Decomposition::Solver;
  RoundTrips<SN>(
      "normalisation", kNormWords, {SN::None, SN::Total, SN::SumOf, SN::Tic},
      [](Choice& c, SN v) {
        c.method.norm = v;
        if (v == SN::SumOf) c.method.normVariables = {"A"};
      },
      [](const Choice& c) { return c.method.norm; },
      [](std::string_view word, Choice& c) {
        // The sum names its variables after a colon.
        const std::string text(word);
        ParseNormalisation(text == "sum" ? text + ":A" : text, c.method);
      },
      TheWord<SN>);
  RoundTrips<T>(
      "transform", kTransformWords, {T::None, T::Sqrt, T::Log},
      [](Choice& c, T v) { c.method.transform = v; },
      [](const Choice& c) { return c.method.transform; },
      [](std::string_view word, Choice& c) { ParseTransform(word, c.method); }, TheWord<T>);
  RoundTrips<S>(
      "scaling", kScalingWords, {S::Unit, S::Centre, S::Pareto, S::RootMean, S::Poisson},
      [](Choice& c, S v) { c.method.scaling = v; },
      [](const Choice& c) { return c.method.scaling; },
      [](std::string_view word, Choice& c) { c.method.scaling = ParseScaling(word); }, TheWord<S>);
  RoundTrips<bool>(
      "centre", kCentreWords, {true, false}, [](Choice& c, bool v) { c.method.centre = v; },
      [](const Choice& c) { return c.method.centre; },
      [](std::string_view word, Choice& c) { c.method.centre = ParseCentre(word); },
      // A JSON truth value, not the word.
      [](const Word<bool>& w) { return Json(w.value); });
  RoundTrips<D>(
      "eigen", kSolverWords, {D::Classic, D::Precise},
      [](Choice& c, D v) { c.decomposition.solver = v; },
      [](const Choice& c) { return c.decomposition.solver; },
      [](std::string_view word, Choice& c) { c.decomposition.solver = ParseSolver(word); },
      TheWord<D>);
}

TEST(MethodWords, AlternativesForMessages) {
  EXPECT_EQ(WordAlternatives(kScalingWords), "unit, centre, pareto, root-mean or poisson");
  EXPECT_EQ(WordAlternatives(kSolverWords), "classic or precise");
  EXPECT_EQ(WordAlternatives(kCentreWords), "yes or no");
}

}  // namespace
}  // namespace vantor
