#include "analysis/compute/sign_flip.h"

#include <algorithm>
#include <stdexcept>

namespace vantor {

PcaResult FlipFactorSigns(const PcaResult& result, const std::vector<bool>& flip) {
  if (flip.size() > static_cast<std::size_t>(std::max(result.FactorRows(), 0)))
    throw std::invalid_argument("FlipFactorSigns: more flags than factors");
  PcaResult out = result;
  for (std::size_t i = 0; i < flip.size(); ++i) {
    if (!flip[i]) continue;
    const std::size_t f = i + 1;
    for (double& score : out.Scores[f])
      score = -score;
    for (double& v : out.Eigenvectors[f])
      v = -v;
    if (f < out.EigenvectorsSD.size())
      for (double& v : out.EigenvectorsSD[f])
        v = -v;
    out.FactorNames[f] += kSignFlippedMark;
  }
  return out;
}

}  // namespace vantor
