// Reading a 1000-sample x 300-variable file in both formats, against a baseline that
// reads the same bytes and only splits them at tabs and line ends. The tabbed read
// should stay within 3 times the baseline: BM_TabbedOverSplit reports the ratio of
// the medians of interleaved runs as "ratio".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/dataset.h"
#include "data/readers.h"

namespace vantor {

namespace {

// The two files, generated once by the seeded script into a private folder.
struct Files {
  std::filesystem::path folder;
  std::string tabbed;
  std::string plain;

  Files() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantor-read-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    folder = pattern;
    tabbed = (folder / "bench.dat").string();
    plain = (folder / "bench.txt").string();
    Generate("tabbed", tabbed);
    Generate("plain", plain);
  }
  ~Files() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  static void Generate(const std::string& format, const std::string& path) {
    std::string command = "python3 '" VANTOR_SOURCE_DIR "/bench/make_data.py'";
    command.append(" --samples 1000 --vars 300 --seed 1 --format ").append(format);
    command.append(" -o '").append(path).append("'");
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot run " + command);
  }
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

// The baseline: the same single read of the whole file, then every field found as
// a view, one line at a time into a reused list.
std::size_t ReadAndSplit(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  struct stat info;
  ::fstat(fd, &info);
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  ssize_t got = ::read(fd, text.data(), text.size());
  ::close(fd);
  if (got != info.st_size) throw std::runtime_error("short read of " + path);
  static std::vector<std::string_view> fields;
  std::size_t total = 0;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : '\n';
    if (c == '\t') {
      fields.emplace_back(text.data() + begin, i - begin);
      begin = i + 1;
    } else if (c == '\n') {
      std::size_t end = i > begin && text[i - 1] == '\r' ? i - 1 : i;
      fields.emplace_back(text.data() + begin, end - begin);
      begin = i + 1;
      total += fields.size();
      benchmark::DoNotOptimize(fields.data());
      fields.clear();
    }
  }
  return total;
}

void ReadInto(DataSet& data, const std::string& path) {
  data.DataPath = path;
  ReadDataFile(data, '.');
  benchmark::DoNotOptimize(data.Values.data());
}

void BM_SplitBaseline(benchmark::State& state) {
  const std::string& path = TheFiles().tabbed;
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadAndSplit(path));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_ReadTabbed(benchmark::State& state) {
  const std::string& path = TheFiles().tabbed;
  DataSet data;
  for (auto _ : state)
    ReadInto(data, path);
  if (data.NumSamples != 1000) state.SkipWithError("the tabbed file did not read 1000 samples");
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_ReadPlain(benchmark::State& state) {
  const std::string& path = TheFiles().plain;
  DataSet data;
  for (auto _ : state)
    ReadInto(data, path);
  if (data.NumSamples != 1000 || data.NumVars != 300) {
    state.SkipWithError("the plain file did not read 1000 x 300 values");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

// Baseline and tabbed read run in turn in every iteration, so both see the same
// machine load; the time reported is the tabbed read's.
void BM_TabbedOverSplit(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string& path = TheFiles().tabbed;
  DataSet data;
  std::vector<double> split;
  std::vector<double> tabbed;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(ReadAndSplit(path));
    auto t1 = Clock::now();
    ReadInto(data, path);
    auto t2 = Clock::now();
    split.push_back(std::chrono::duration<double>(t1 - t0).count());
    tabbed.push_back(std::chrono::duration<double>(t2 - t1).count());
    state.SetIterationTime(tabbed.back());
  }
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  state.counters["ratio"] = median(tabbed) / median(split);
  state.counters["split_ms"] = median(split) * 1e3;
}

}  // namespace

BENCHMARK(BM_SplitBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTabbed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabbedOverSplit)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace vantor
