#include "ui/method_settings.h"

#include "analysis/compute/method_words.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

namespace vantor {

namespace {

const QString kGroup = QStringLiteral("Method");

template <typename E, std::size_t N>
QString StoredWord(const Word<E> (&words)[N], E value) {
  const std::string_view word = WordOf(words, value).word;
  return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
}

// Throws std::invalid_argument, as the parsers do, for a word not in the table.
template <typename E, std::size_t N>
E ReadWord(const QSettings& settings, const QString& key, const Word<E> (&words)[N]) {
  const std::optional<E> value = ValueOfWord(words, settings.value(key).toString().toStdString());
  if (!value) throw std::invalid_argument("unknown word");
  return *value;
}

std::optional<double> StoredNumber(const QSettings& settings, const QString& key) {
  bool ok = false;
  const double value = settings.value(key).toDouble(&ok);
  // A missing key fails the conversion and gives an unset result. Stored text such as "inf" or
  // "nan" does convert, and an infinite offset would pass the caller's "> 0" test, hence the check
  // for finite values.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Throws std::invalid_argument, as the parsers do, or PreprocessError, as
// CheckMethod does, for anything that is not a Method.
AnalysisChoice ReadChoice(const QSettings& settings) {
  Method method;
  method.norm = ReadWord(settings, QStringLiteral("normalisation"), kNormWords);
  if (method.norm == Method::SampleNorm::SumOf) {
    // Bytes, not text: a name is matched byte for byte with the data's, whatever its encoding.
    for (const QVariant& name : settings.value(QStringLiteral("normVariables")).toList()) {
      const QByteArray bytes = name.toByteArray();
      if (bytes.isEmpty()) throw std::invalid_argument("empty variable name");
      method.normVariables.emplace_back(bytes.constData(), bytes.size());
    }
    if (method.normVariables.empty()) throw std::invalid_argument("no variable to sum");
  }

  method.transform = ReadWord(settings, QStringLiteral("transform"), kTransformWords);
  if (method.transform == Method::Transform::Log) {
    const std::optional<double> offset = StoredNumber(settings, QStringLiteral("logOffset"));
    if (!offset || !(*offset > 0)) throw std::invalid_argument("log offset");
    method.logOffset = *offset;
  }

  if (settings.contains(QStringLiteral("sdLimit"))) {
    const std::optional<double> limit = StoredNumber(settings, QStringLiteral("sdLimit"));
    if (!limit || *limit < 0) throw std::invalid_argument("S.D. limit");
    method.sdLimit = limit;
  }

  method.scaling = ReadWord(settings, QStringLiteral("scaling"), kScalingWords);
  // Stored only since centring became a choice; before, every method centred.
  if (settings.contains(QStringLiteral("centre")))
    method.centre = ReadWord(settings, QStringLiteral("centre"), kCentreWords);
  CheckMethod(method);
  AnalysisChoice choice{method, {}};
  choice.decomposition.solver = ReadWord(settings, QStringLiteral("eigen"), kSolverWords);
  return choice;
}

}  // namespace

AnalysisChoice LoadMethodChoice(QSettings& settings) {
  settings.beginGroup(kGroup);
  AnalysisChoice choice;
  try {
    if (settings.value(QStringLiteral("path")).toString() == QStringLiteral("method"))
      choice = ReadChoice(settings);
  } catch (const std::exception&) {
    choice = AnalysisChoice{};
  }
  settings.endGroup();
  return choice;
}

void SaveMethodChoice(QSettings& settings, const AnalysisChoice& choice) {
  settings.beginGroup(kGroup);
  // What an earlier choice stored and this one does not must not be read back with it.
  settings.remove(QString());
  if (!choice.method) {
    settings.setValue(QStringLiteral("path"), QStringLiteral("classic"));
  } else {
    const Method& method = *choice.method;
    settings.setValue(QStringLiteral("path"), QStringLiteral("method"));
    settings.setValue(QStringLiteral("normalisation"), StoredWord(kNormWords, method.norm));
    if (method.norm == Method::SampleNorm::SumOf) {
      QVariantList names;
      for (const std::string& name : method.normVariables)
        names << QByteArray(name.data(), static_cast<qsizetype>(name.size()));
      settings.setValue(QStringLiteral("normVariables"), names);
    }
    settings.setValue(QStringLiteral("transform"), StoredWord(kTransformWords, method.transform));
    if (method.transform == Method::Transform::Log)
      settings.setValue(QStringLiteral("logOffset"), method.logOffset);
    if (method.sdLimit) settings.setValue(QStringLiteral("sdLimit"), *method.sdLimit);
    settings.setValue(QStringLiteral("scaling"), StoredWord(kScalingWords, method.scaling));
    settings.setValue(QStringLiteral("centre"), StoredWord(kCentreWords, method.centre));
    settings.setValue(QStringLiteral("eigen"),
                      StoredWord(kSolverWords, choice.decomposition.solver));
  }
  settings.endGroup();
  settings.sync();
}

// A fresh object each time: the store is read at start-up and written on a rare
// choice, and a static one would outlive the application.
AnalysisChoice LoadMethodChoice() {
  QSettings settings(QStringLiteral("Vantor"), QStringLiteral("Vantor"));
  return LoadMethodChoice(settings);
}

void SaveMethodChoice(const AnalysisChoice& choice) {
  QSettings settings(QStringLiteral("Vantor"), QStringLiteral("Vantor"));
  SaveMethodChoice(settings, choice);
}

}  // namespace vantor
