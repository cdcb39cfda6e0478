// The distributed parts' tests run as one MPI job (mpirun -np K, K = 1, 2, 3):
// MPI lives as long as the whole program, every rank runs every test, and a
// test that fails on any rank fails the job.
#include <gtest/gtest.h>
#include <mpi.h>

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  MPI_Finalize();
  return failed;
}
