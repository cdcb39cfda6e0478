// Peaks picked from the mean spectrum of an imaging source, for a first look
// when the user has no list: the list is written beside the tables so that it
// can be edited and given back as a peaks file.
//
// The mean spectrum: in continuous mode the mean intensity at each point of the
// shared m/z array; in processed mode the intensities summed on a grid of half
// the tolerance (Da steps, or ppm steps in log m/z) from the lowest m/z, one
// extra pass to find the range and one to sum, divided by the spectra.
// A peak is a grid point above its left neighbour, not below its right one
// (the first of a plateau), and above median + k x 1.4826 x MAD of the mean
// spectrum (k = kNoiseFactor). Taken from the highest down, a point closer
// than the full window width (2 x half-width) to one already taken is passed
// over; the `count` highest remain, returned by m/z with the run's tolerance.
#pragma once

#include <vector>

#include "data/imaging/peaks.h"
#include "data/progress.h"
#include "data/spectra.h"

namespace vantor {

inline constexpr double kNoiseFactor = 5.0;
inline constexpr int kDefaultAutoPeaks = 100;

// The mean spectrum as (m/z, mean intensity) pairs on its grid.
struct MeanSpectrum {
  std::vector<double> mz, intensity;
};

MeanSpectrum MeanSpectrumOf(const SpectrumSource& source, const Tolerance& tolerance,
                            const Progress& progress);

// The peaks of a mean spectrum, as described above.
std::vector<Peak> PickPeaks(const MeanSpectrum& mean, const Tolerance& tolerance, int count);

}  // namespace vantor
