// The temporary files a run is writing, known to the signal handlers, so that
// SIGINT, SIGTERM and SIGHUP leave no half-written file behind.
//
// AtomicFile registers each temporary file it creates and forgets it once the
// file is renamed into place or removed. InstallPartialFileCleanup(), called once
// by each program at start-up, makes those three signals remove every registered
// file and then end the process as the signal would have (the shell sees 128+N).
// While a DeferSignals object lives (an output set's renames, microseconds) the
// signals are only recorded; when the last one ends, a recorded signal removes
// what is left and ends the process then, so a set is never half renamed by an
// interrupt. The registry has a fixed number of places, since a signal handler
// may not allocate; a file beyond them is simply not removed on a signal. The
// handler only calls async-signal-safe functions. This is the one process-wide
// state of the output layer: a signal handler can reach nothing else.
#pragma once

#include <string>

namespace vantor {

// Returns the place taken (or -1 when none is free) for ForgetPartialFile.
int RegisterPartialFile(const std::string& path) noexcept;
void ForgetPartialFile(int place) noexcept;

void InstallPartialFileCleanup();

class DeferSignals {
 public:
  DeferSignals() noexcept;
  ~DeferSignals();
  DeferSignals(const DeferSignals&) = delete;
  DeferSignals& operator=(const DeferSignals&) = delete;
};

}  // namespace vantor
