// What the poppler tools (pdftotext, pdffonts, pdfimages, pdfinfo) print about
// an exported file, for the tests that read a figure back as its reader would.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vantor {

// The standard output of `program`, which must succeed.
inline QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(-1)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0)
      << program.toStdString() << ": " << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Words as pdftotext gives them: a true minus read as a hyphen, any space as one.
inline QStringList Words(QString text) {
  text.replace(QChar(0x2212), QLatin1Char('-'));
  static const QRegularExpression spaces(QStringLiteral("[\\s\\x{00A0}\\x{2009}\\x{202F}]+"));
  return text.split(spaces, Qt::SkipEmptyParts);
}

}  // namespace vantor
