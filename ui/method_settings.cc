/*
 * Stores a method choice as words, numbers and a name list in one settings group, and rebuilds it
 * on load. Saving writes the log offset, S.D. limit and names only when the choice has them;
 * loading hands most words to the shared parsers and checks numbers and names itself. When
 * ReadMethod throws on a bad entry, LoadMethodChoice returns no method, so the caller gets the
 * classic path instead of an error. The overloads without a settings argument open the store
 * themselves.
 */
#include "ui/method_settings.h"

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

// ReadMethod compares with "sum" itself and passes other words to ParseNormalisation, so a word
// changed here must change there too. With no default label, a compiler can warn when an enum
// value is added and not handled.
QString NormWord(Method::SampleNorm norm) {
  switch (norm) {
    case Method::SampleNorm::Total:
      return QStringLiteral("total");
    case Method::SampleNorm::SumOf:
      return QStringLiteral("sum");
    case Method::SampleNorm::None:
      break;
  }
  return QStringLiteral("none");
}

QString TransformWord(Method::Transform transform) {
  switch (transform) {
    case Method::Transform::Sqrt:
      return QStringLiteral("sqrt");
    case Method::Transform::Log:
      return QStringLiteral("log");
    case Method::Transform::None:
      break;
  }
  return QStringLiteral("none");
}

// The command-line words, so that ParseScaling and ParseEigen read them back.
QString ScalingWord(Method::Scaling scaling) {
  switch (scaling) {
    case Method::Scaling::Centre:
      return QStringLiteral("centre");
    case Method::Scaling::Pareto:
      return QStringLiteral("pareto");
    case Method::Scaling::RootMean:
      return QStringLiteral("root-mean");
    case Method::Scaling::Poisson:
      return QStringLiteral("poisson");
    case Method::Scaling::Unit:
      break;
  }
  return QStringLiteral("unit");
}

QString EigenWord(Method::Eigen eigen) {
  return eigen == Method::Eigen::Classic ? QStringLiteral("classic") : QStringLiteral("precise");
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

// Throws std::invalid_argument, as the parsers do, for anything that is not a Method.
Method ReadMethod(const QSettings& settings) {
  Method method;
  const QString norm = settings.value(QStringLiteral("normalisation")).toString();
  // Handled here rather than by the parser because the names stand in a list under a key of their
  // own.
  if (norm == QStringLiteral("sum")) {
    method.norm = Method::SampleNorm::SumOf;
    // Bytes, not text: a name is matched byte for byte with the data's, whatever its encoding.
    for (const QVariant& name : settings.value(QStringLiteral("normVariables")).toList()) {
      const QByteArray bytes = name.toByteArray();
      // One empty name rejects the whole choice; skipping it would quietly sum fewer entries than
      // the store lists.
      if (bytes.isEmpty()) throw std::invalid_argument("empty variable name");
      // The explicit length keeps a zero byte inside a name from cutting it short.
      method.normVariables.emplace_back(bytes.constData(), bytes.size());
    }
    if (method.normVariables.empty()) throw std::invalid_argument("no variable to sum");
  } else {
    ParseNormalisation(norm.toStdString(), method);
  }

  const QString transform = settings.value(QStringLiteral("transform")).toString();
  ParseTransform(transform.toStdString(), method);
  if (method.transform == Method::Transform::Log) {
    const std::optional<double> offset = StoredNumber(settings, QStringLiteral("logOffset"));
    if (!offset || !(*offset > 0)) throw std::invalid_argument("log offset");
    method.logOffset = *offset;
  }

  // Separates "no limit" from "unreadable limit": an absent key leaves sdLimit alone, while a
  // present but bad or negative value throws.
  if (settings.contains(QStringLiteral("sdLimit"))) {
    const std::optional<double> limit = StoredNumber(settings, QStringLiteral("sdLimit"));
    if (!limit || *limit < 0) throw std::invalid_argument("S.D. limit");
    method.sdLimit = limit;
  }

  method.scaling = ParseScaling(settings.value(QStringLiteral("scaling")).toString().toStdString());
  method.eigen = ParseEigen(settings.value(QStringLiteral("eigen")).toString().toStdString());
  // The dialog does not produce this pair, but stored text can hold it.
  if (method.scaling == Method::Scaling::Poisson && method.transform != Method::Transform::None)
    throw std::invalid_argument("Poisson scaling after a transform");
  return method;
}

}  // namespace

std::optional<Method> LoadMethodChoice(QSettings& settings) {
  settings.beginGroup(kGroup);
  std::optional<Method> method;
  // Exceptions are caught inside the group, so endGroup runs in either case; a group left open
  // would prefix the keys of later calls on the same settings object. A path other than "method",
  // or none at all as on a first start, gives an unset result.
  try {
    if (settings.value(QStringLiteral("path")).toString() == QStringLiteral("method"))
      method = ReadMethod(settings);
  } catch (const std::exception&) {
    method.reset();
  }
  settings.endGroup();
  return method;
}

void SaveMethodChoice(QSettings& settings, const std::optional<Method>& choice) {
  settings.beginGroup(kGroup);
  // What an earlier choice stored and this one does not must not be read back with it.
  settings.remove(QString());
  if (!choice) {
    settings.setValue(QStringLiteral("path"), QStringLiteral("classic"));
  } else {
    settings.setValue(QStringLiteral("path"), QStringLiteral("method"));
    settings.setValue(QStringLiteral("normalisation"), NormWord(choice->norm));
    if (choice->norm == Method::SampleNorm::SumOf) {
      QVariantList names;
      // Stored as raw bytes to match what ReadMethod takes out.
      for (const std::string& name : choice->normVariables)
        names << QByteArray(name.data(), static_cast<qsizetype>(name.size()));
      settings.setValue(QStringLiteral("normVariables"), names);
    }
    settings.setValue(QStringLiteral("transform"), TransformWord(choice->transform));
    if (choice->transform == Method::Transform::Log)
      settings.setValue(QStringLiteral("logOffset"), choice->logOffset);
    if (choice->sdLimit) settings.setValue(QStringLiteral("sdLimit"), *choice->sdLimit);
    settings.setValue(QStringLiteral("scaling"), ScalingWord(choice->scaling));
    settings.setValue(QStringLiteral("eigen"), EigenWord(choice->eigen));
  }
  settings.endGroup();
  // Writes the choice out now; otherwise Qt does so later, from the event loop or when the object
  // is destroyed.
  settings.sync();
}

// A fresh object each time: the store is read at start-up and written on a rare
// choice, and a static one would outlive the application.
std::optional<Method> LoadMethodChoice() {
  QSettings settings(QStringLiteral("Vantor"), QStringLiteral("Vantor"));
  return LoadMethodChoice(settings);
}

void SaveMethodChoice(const std::optional<Method>& choice) {
  // Must open the store under the same two names as the loading overload, or the saved choice is
  // not found at the next start.
  QSettings settings(QStringLiteral("Vantor"), QStringLiteral("Vantor"));
  SaveMethodChoice(settings, choice);
}

}  // namespace vantor
