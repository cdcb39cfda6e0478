// A source of mass spectra, one per pixel of an image: what an imaging file
// reader yields and what the peak table is binned from, so that the binning
// never depends on the file format and tests can feed it spectra of their own.
//
// A source knows, before any spectrum is visited, how many spectra it holds and
// the image's declared size; ForEach visits every spectrum once, in file order,
// handing each with its 1-based pixel position and its arrays (m/z ascending as
// stored; in continuous mode every spectrum has the same m/z array). The arrays
// handed to `visit` are valid only during the call: a source reuses them, so
// that memory stays a few spectra whatever the file size. Errors of the source
// (a file cut short, a bad offset) leave ForEach as exceptions naming the file
// and the spectrum's index; `progress` is asked between spectra and may cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/progress.h"

namespace vantor {

struct Spectrum {
  std::int64_t index = 0;   // 0-based, in file order
  int x = 0, y = 0, z = 1;  // 1-based pixel position
  // The TIC the file states (MS:1000285), NaN when it states none.
  double storedTic = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> mz;
  std::vector<double> intensity;
};

struct ImageShape {
  int width = 0, height = 0;              // declared pixels in x and y (0: not stated)
  double pixelSizeX = 0, pixelSizeY = 0;  // µm (0: not stated)
  bool continuous = false;                // one m/z array shared by every spectrum
};

class SpectrumSource {
 public:
  virtual ~SpectrumSource() = default;
  // The file name messages give.
  virtual const std::string& Name() const = 0;
  virtual std::int64_t Count() const = 0;
  virtual ImageShape Shape() const = 0;
  virtual void ForEach(const std::function<void(const Spectrum&)>& visit,
                       const Progress& progress) const = 0;
  // The spectra of `indices` (0-based, in file order), visited in the order
  // given, as ForEach hands them: what a table binned block by block reads.
  // This visits every spectrum and keeps those asked for; a source that can
  // seek reads only those. Calls from several threads at once are allowed: a
  // source keeps nothing of one call for the next.
  virtual void ForIndices(const std::vector<std::int64_t>& indices,
                          const std::function<void(const Spectrum&)>& visit) const;
  // Whether ForIndices reads only the spectra asked for, so that threads
  // reading a share each read the source once between them.
  virtual bool Seeks() const { return false; }
};

}  // namespace vantor
