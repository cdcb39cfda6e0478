#include "ui/plots/figures/sample_tips.h"

#include "analysis/output/result_tables.h"
#include "ui/text_decoding.h"

namespace vantor {

QString TipNumber(double value) {
  QString text = QString::fromStdString(NumberText(value));
  text.replace(QLatin1Char('-'), QChar(0x2212));
  return text;
}

QString SampleDescriptors(const PcaResult& result, int sample) {
  QString text =
      QStringLiteral("Filename: %1\nIon: %2\nSample: %3\nComment: %4")
          .arg(DecodeBytes(result.FileNames[sample]), DecodeBytes(result.Ions[sample]),
               DecodeBytes(result.Samples[sample]), DecodeBytes(result.Comments[sample]));
  for (const DescriptorColumn& column : result.DescriptorColumns) {
    const auto at = static_cast<std::size_t>(sample);
    text += QStringLiteral("\n%1: %2")
                .arg(DecodeBytes(column.Heading),
                     at < column.Values.size() ? DecodeBytes(column.Values[at]) : QString());
  }
  return text;
}

QString SampleTip(const PcaResult& result, int sample, int xFactor, int yFactor) {
  QString text = SampleDescriptors(result, sample);
  text +=
      QStringLiteral("\n%1: %2")
          .arg(DecodeBytes(result.FactorNames[xFactor]), TipNumber(result.Scores[xFactor][sample]));
  if (result.FactorRows() > 1) {
    text += QStringLiteral("\n%1: %2")
                .arg(DecodeBytes(result.FactorNames[yFactor]),
                     TipNumber(result.Scores[yFactor][sample]));
  }
  return text;
}

std::shared_ptr<const PcaResult> SampleTipSource(const PcaResult& result, int xFactor,
                                                 int yFactor) {
  auto source = std::make_shared<PcaResult>();
  source->NumSamples = result.NumSamples;
  source->NumVars = result.NumVars;
  source->StoredFactors = result.StoredFactors;
  source->FactorNames = result.FactorNames;
  source->FileNames = result.FileNames;
  source->Ions = result.Ions;
  source->Samples = result.Samples;
  source->Comments = result.Comments;
  source->DescriptorColumns = result.DescriptorColumns;
  // Only the two rows the tips read; the others stay empty.
  source->Scores.resize(result.Scores.size());
  for (int f : {xFactor, yFactor}) {
    const auto row = static_cast<std::size_t>(f);
    if (row < result.Scores.size()) source->Scores[row] = result.Scores[row];
  }
  return source;
}

}  // namespace vantor
