#include "analysis/output/region_mean_table.h"

#include "analysis/compute/mass_from_name.h"
#include "analysis/output/result_tables.h"

namespace vantor {

std::string RegionMeanTable(const PcaResult& result, const TVector& mean) {
  std::string text = "m/z\tVariable\tMean\r\n";
  for (int v = 1; v <= result.NumVars && static_cast<std::size_t>(v) < mean.size(); ++v) {
    const std::string& name = result.VarNames[static_cast<std::size_t>(v)];
    if (const std::optional<double> mass = MassFromName(name)) AppendNumberText(text, *mass);
    text += '\t';
    text += name;
    text += '\t';
    AppendNumberText(text, mean[static_cast<std::size_t>(v)]);
    text += "\r\n";
  }
  return text;
}

}  // namespace vantor
