#include "data/spectra.h"

#include <unordered_map>

namespace vantor {

void SpectrumSource::ForIndices(const std::vector<std::int64_t>& indices,
                                const std::function<void(const Spectrum&)>& visit) const {
  std::unordered_map<std::int64_t, Spectrum> wanted;
  for (std::int64_t i : indices)
    wanted.emplace(i, Spectrum{});
  ForEach(
      [&](const Spectrum& s) {
        const auto at = wanted.find(s.index);
        if (at != wanted.end()) at->second = s;
      },
      {});
  for (std::int64_t i : indices)
    visit(wanted.at(i));
}

}  // namespace vantor
