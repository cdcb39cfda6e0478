// The arithmetic floor of a streaming analysis: the Gram matrix of ROWS x COLS
// doubles formed alone with OpenBLAS dsyrk, a block of BLOCK rows at a time
// (the same block each time, so that nothing else is timed but its making),
// as the first pass of the streaming path forms it. Run as a whole process
// beside vantor-pca on the same shape: gram_floor ROWS COLS [BLOCK].
#include <cblas.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gram_floor ROWS COLS [BLOCK]\n");
    return 2;
  }
  const long rows = std::atol(argv[1]);
  const int cols = std::atoi(argv[2]);
  const int block = argc > 3 ? std::atoi(argv[3]) : 2048;
  std::vector<double> x(static_cast<std::size_t>(block) * cols),
      gram(static_cast<std::size_t>(cols) * cols);
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> uniform(-1, 1);
  for (double& v : x)
    v = uniform(rng);
  for (long done = 0; done < rows; done += block) {
    const int n = static_cast<int>(rows - done < block ? rows - done : block);
    cblas_dsyrk(CblasColMajor, CblasLower, CblasTrans, cols, n, 1.0, x.data(), n, 1.0, gram.data(),
                cols);
  }
  std::printf("%g\n", gram[0]);
  return 0;
}
