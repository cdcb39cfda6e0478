#include "analysis/run/process_setup.h"

#include <clocale>

#include "analysis/output/partial_files.h"
#include "numeric/blas_threads.h"
#include "numeric/heap_pages.h"

namespace vantor {

void SetUpProcess(ProcessKind kind) {
  ReserveLargePageHeap(kLargePageHeapBytes, kind == ProcessKind::Window ? HeapThreads::WindowApart
                                                                        : HeapThreads::Shared);
  QuietBlasThreads();
  InstallPartialFileCleanup();
  UseCNumbers();
}

void UseCNumbers() {
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace vantor
