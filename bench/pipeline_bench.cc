// The whole analysis of a 1000-sample x 300-variable tabbed file, and its parts:
// reading, the statistics, the Jacobi decomposition and the report writing, so
// the split of the time is visible. The data come from bench/make_data.py.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/compute/prepare.h"
#include "analysis/output/number_cell.h"
#include "analysis/output/report.h"
#include "analysis/output/report_writer.h"
#include "analysis/run/commands.h"
#include "data/readers.h"
#include "numeric/jacobi.h"
#include "numeric/statistics.h"

namespace vantor {

namespace {

namespace fs = std::filesystem;

// The generated data file and the state after each stage, made once per process.
struct Stage {
  Stage() = default;
  // A copy's destructor would remove the folder that the other object still uses.
  Stage(const Stage&) = delete;
  ~Stage() {
    // The error_code overload keeps a failed removal from throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
  fs::path dir;
  std::string dataPath, reportPath;
  std::string error;
  DataSet data;  // read and prepared
  PcaResult result;
  TMatrix correlation;
};

void MakeStage(Stage& st) {
  fs::path dir = fs::temp_directory_path() / ("vantor-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  st.dir = dir;
  st.dataPath = (dir / "bench_1000x300.dat").string();
  st.reportPath = (dir / "bench_1000x300.out").string();
  std::string command = "python3 '" VANTOR_SOURCE_DIR
                        "/bench/make_data.py' --samples 1000 --vars 300 --seed 1 "
                        "--format tabbed -o '" +
                        st.dataPath + "'";
  if (std::system(command.c_str()) != 0 || !fs::exists(st.dataPath)) {
    st.error = "could not generate the data: " + command;
    return;
  }
  st.data.DataPath = st.dataPath;
  ReadDataFile(st.data, '.');
  CalculateRequest request;
  request.ReportPath = st.reportPath;
  CalculateOutcome computed = RunCalculate(st.data, request);
  if (computed.Outcome != PcaOutcome::Converged) st.error = "no convergence";
  // The benchmarks below start from the data set as Calculate prepared it.
  if (computed.Prepared) st.data = std::move(*computed.Prepared);
  st.result = std::move(computed.Result);
  const DataSet& d = st.data;
  TVector means, sds;
  TMatrix cov;
  int n = d.NumVars;
  SizeVector(means, n);
  SizeVector(sds, n);
  SizeMatrix(cov, n, n);
  SizeMatrix(st.correlation, n, n);
  VariableMeans(d.Values, d.NumSamples, 1, n, means);
  CovarianceMatrix(d.Values, d.NumSamples, 1, n, means, cov);
  CorrelationMatrix(cov, 1, n, st.correlation);
}

const Stage& TheStage() {
  static Stage stage;
  // The comma expression runs MakeStage once, under the language's guard for static locals, and
  // after stage is constructed. If it throws, made stays uninitialised and the next call tries
  // again.
  static const bool made = (MakeStage(stage), true);
  (void)made;
  return stage;
}

// SkipWithError does not leave the calling function, so each benchmark must return on false. The
// first call also makes the stage, which keeps that work outside the timed loops.
bool Ready(benchmark::State& state) {
  if (!TheStage().error.empty()) {
    state.SkipWithError(TheStage().error.c_str());
    return false;
  }
  return true;
}

// Read, prepare with 0.01, calculate and write the report: what one run of the
// Calculate command costs after a Read data.
void BM_WholePipeline(benchmark::State& state) {
  if (!Ready(state)) return;
  const Stage& st = TheStage();
  for (auto _ : state) {
    // A new DataSet each round, so no round starts from data that an earlier one has already
    // prepared.
    DataSet d;
    d.DataPath = st.dataPath;
    ReadDataFile(d, '.');
    CalculateRequest request;
    request.ReportPath = st.reportPath;
    benchmark::DoNotOptimize(RunCalculate(d, request).Outcome);
  }
}

void BM_Read(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    DataSet d;
    d.DataPath = TheStage().dataPath;
    ReadDataFile(d, '.');
    benchmark::DoNotOptimize(d.NumSamples);
  }
}

void BM_Prepare(benchmark::State& state) {
  if (!Ready(state)) return;
  DataSet read;
  read.DataPath = TheStage().dataPath;
  ReadDataFile(read, '.');
  for (auto _ : state) {
    // The copy is made with the clock stopped, so each round prepares the same freshly read data
    // and only PrepareData is timed.
    state.PauseTiming();
    DataSet d = read;
    state.ResumeTiming();
    PrepareData(d.NumSamples, d.NumVars, d.VarNames, d.Values, 0.01, false);
    benchmark::DoNotOptimize(d.NumVars);
  }
}

// Means, SDs, scaling, covariance, correlation and the projection on the eigenvectors.
void BM_Statistics(benchmark::State& state) {
  if (!Ready(state)) return;
  const Stage& st = TheStage();
  const DataSet& d = st.data;
  int n = d.NumVars, s = d.NumSamples;
  TVector means, sds;
  TMatrix scaled, cov, corr, scores;
  // Sized once before the loop, so this allocation is not timed; each round writes over the
  // results of the last.
  SizeVector(means, n);
  SizeVector(sds, n);
  SizeMatrix(scaled, n, s);
  SizeMatrix(cov, n, n);
  SizeMatrix(corr, n, n);
  SizeMatrix(scores, n, s);
  for (auto _ : state) {
    // The order matters: the means feed the SDs, scaling and covariance, the SDs feed the scaling,
    // the covariance feeds the correlation, and the scaled data feed the projection.
    VariableMeans(d.Values, s, 1, n, means);
    VariableStdDevs(d.Values, s, 1, n, means, sds);
    ScaleData(d.Values, s, 1, n, means, sds, scaled);
    CovarianceMatrix(d.Values, s, 1, n, means, cov);
    CorrelationMatrix(cov, 1, n, corr);
    // The eigenvectors come from the stage's finished result, so no decomposition is timed here.
    ProjectData(scaled, s, 1, n, st.result.Eigenvectors, scores);
    benchmark::DoNotOptimize(scores[1][1]);
  }
}

void BM_Jacobi(benchmark::State& state) {
  if (!Ready(state)) return;
  const Stage& st = TheStage();
  int n = st.data.NumVars;
  TVector lambda;
  TMatrix v, f;
  SizeVector(lambda, n);
  SizeMatrix(v, n, n);
  SizeMatrix(f, n, n);
  JacobiCounters counters;
  for (auto _ : state) {
    state.PauseTiming();
    // JacobiEigen overwrites its matrix, so each round needs its own copy of the stage's
    // correlation matrix, made off the clock.
    TMatrix r = st.correlation;
    state.ResumeTiming();
    // Cleared each round, so the sweeps and rotations reported below belong to the last round and
    // are not a sum over rounds.
    counters = {};
    benchmark::DoNotOptimize(JacobiEigen(r, 1, n, 100, 1e-6, v, lambda, &counters));
  }
  state.counters["sweeps"] = static_cast<double>(counters.sweeps);
  state.counters["rotations"] = static_cast<double>(counters.rotations);
}

// The eight sections of the report, from results already computed.
void BM_WriteReport(benchmark::State& state) {
  if (!Ready(state)) return;
  const Stage& st = TheStage();
  for (auto _ : state)
    WriteReport(st.result, st.reportPath);
  // Taken after the loop from the file the last round left; each round writes to the same path.
  state.counters["bytes"] = static_cast<double>(fs::file_size(st.reportPath));
}

// One number cell, over the scaled data's values.
void BM_NumberCell(benchmark::State& state) {
  if (!Ready(state)) return;
  const TMatrix& z = TheStage().result.ScaledData;
  std::string out;
  out.reserve(1 << 20);
  std::size_t cells = 0;
  for (auto _ : state) {
    // Clearing a string keeps its capacity in practice, so later rounds append into memory the
    // first one already obtained.
    out.clear();
    for (std::size_t v = 1; v < z.size(); ++v)
      for (std::size_t j = 1; j < z[v].size(); ++j)
        AppendNumberCell(out, z[v][j]);
    // Index 0 is unused in both directions, hence the - 1: 300 variables of 1000 samples give 300
    // x 1000 = 300000 cells a round. The length of z[1] stands for that of every variable.
    cells += (z.size() - 1) * (z[1].size() - 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(cells));
}

}  // namespace

// Whichever benchmark runs first makes the stage through Ready, so a filter may pick any of these
// alone.
BENCHMARK(BM_WholePipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jacobi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberCell)->Unit(benchmark::kMillisecond);

}  // namespace vantor
