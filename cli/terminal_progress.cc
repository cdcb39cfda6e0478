#include "cli/terminal_progress.h"

#include <unistd.h>

#include <chrono>
#include <memory>

namespace vantor {

namespace {

struct Line {
  std::FILE* out = nullptr;
  ProgressStage stage = ProgressStage::Reading;
  int percent = -1;
  std::chrono::steady_clock::time_point shown;
};

}  // namespace

Progress TerminalProgress(std::FILE* out) {
  if (::isatty(::fileno(out)) == 0) return {};
  auto line = std::make_shared<Line>();
  line->out = out;
  Progress progress;
  progress.callback = [line](ProgressStage stage, double done) {
    const int percent = static_cast<int>(done * 100);
    const auto now = std::chrono::steady_clock::now();
    // A redraw at most ten times a second, and at every new stage.
    if (stage == line->stage && percent == line->percent) return true;
    if (stage == line->stage && now - line->shown < std::chrono::milliseconds(100) && percent < 100)
      return true;
    line->stage = stage;
    line->percent = percent;
    line->shown = now;
    // Writing is the last stage: its line stays, ended, above the summary.
    if (stage == ProgressStage::Writing)
      std::fprintf(line->out, "\r\033[K%s the report\n", ProgressStageName(stage));
    else
      std::fprintf(line->out, "\r\033[K%s %d%%", ProgressStageName(stage), percent);
    std::fflush(line->out);
    return true;
  };
  return progress;
}

}  // namespace vantor
