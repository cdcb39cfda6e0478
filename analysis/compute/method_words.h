// The words of each choice of a method run, spelled once: one table per choice,
// read by the command line's parsers, the saved models' JSON, the window's
// stored settings and the Method dialog alike.
//
// `word` is what a file, a setting or the command line holds; it never changes,
// so that existing model files and settings still read (the command line writes
// a sum as the word, a colon and the names: "sum:Na+,K+"). `label` is the
// dialog's text for the control and `brief` the window's summary of the choice.
// Every value of an enumeration has exactly one row; tests hold every row to
// its round trip.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/compute/decomposition.h"
#include "analysis/compute/method.h"

namespace vantor {

template <typename E>
struct Word {
  E value;
  std::string_view word;
  std::string_view label;
  std::string_view brief;
};

inline constexpr Word<Method::SampleNorm> kNormWords[] = {
    {Method::SampleNorm::None, "none", "None", ""},
    {Method::SampleNorm::Total, "total", "Total ion count", "total"},
    {Method::SampleNorm::SumOf, "sum", "Sum of variables:", "sum of"},
    {Method::SampleNorm::Tic, "tic", "Full-spectrum TIC (imaging)", "TIC"},
};

inline constexpr Word<Method::Transform> kTransformWords[] = {
    {Method::Transform::None, "none", "None", ""},
    {Method::Transform::Sqrt, "sqrt", "Square root", "sqrt"},
    {Method::Transform::Log, "log", "Log10(x + c), c =", "log"},
};

inline constexpr Word<Method::Scaling> kScalingWords[] = {
    {Method::Scaling::Unit, "unit", "Unit variance (auto-scaling)", "unit variance"},
    {Method::Scaling::Centre, "centre", "Centring only", "centred"},
    {Method::Scaling::Pareto, "pareto", "Pareto", "Pareto"},
    {Method::Scaling::RootMean, "root-mean", "Root mean", "root mean"},
    {Method::Scaling::Poisson, "poisson", "Poisson", "Poisson"},
};

// Centring is a yes-or-no choice; the report's "Centring" line says it in the same words.
inline constexpr Word<bool> kCentreWords[] = {
    {true, "yes", "Centre the variables", ""},
    {false, "no", "Centre the variables", "uncentred"},
};

inline constexpr Word<Decomposition::Solver> kSolverWords[] = {
    {Decomposition::Solver::Classic, "classic", "Classic Jacobi", "classic Jacobi"},
    {Decomposition::Solver::Precise, "precise", "Precise", "precise"},
};

template <typename E, std::size_t N>
constexpr const Word<E>& WordOf(const Word<E> (&words)[N], E value) {
  for (const Word<E>& w : words)
    if (w.value == value) return w;
  return words[0];  // unreachable while every value has its row
}

template <typename E, std::size_t N>
constexpr std::optional<E> ValueOfWord(const Word<E> (&words)[N], std::string_view word) {
  for (const Word<E>& w : words)
    if (w.word == word) return w.value;
  return std::nullopt;
}

// The words for a message: "unit, centre, pareto, root-mean or poisson".
template <typename E, std::size_t N>
std::string WordAlternatives(const Word<E> (&words)[N]) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i)
    text += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(words[i].word);
  return text;
}

}  // namespace vantor
