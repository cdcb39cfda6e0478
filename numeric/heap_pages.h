// Large pages for the heap where the analysis keeps its arrays.
//
// A run touches tens of megabytes of fresh memory (the table, its preprocessed
// copy, scores, the text of reports and tables), and on the machines measured
// every first touch of a 4 KiB page costs a fault in the kernel: at 1000 x 300
// these faults took more time than the decomposition. ReserveLargePageHeap grows
// the heap once by `bytes` and asks the kernel for transparent huge pages over
// it (2 MiB each, 512 times fewer faults), keeps freed memory there for reuse
// instead of handing it back, and leaves blocks of kMappedFrom bytes or more to
// separate mappings as before, so that a large table's arrays are still given
// back whole when they go. Threads allocate from this heap too, not from arenas
// of their own: a thread that formats half a table would otherwise fault in
// megabytes of 4 KiB pages for its text on every table. A program with a window
// asks for HeapThreads::WindowApart instead: the window's thread keeps the heap
// and every other thread gets a heap of its own, because the heap has one lock
// and a step of the core that allocates rows by the hundred faults in fresh
// pages while holding it (at 65 536 x 500, the factors' 512 KiB score rows held
// it for up to 1.3 s when the kernel had to find the large pages), and the
// window's thread, waiting on that lock in its next free, stopped painting
// meanwhile. Only the address range
// is reserved: what is never touched costs no memory. Called once at start-up, before any thread is
// started; does nothing where the C library or the kernel does not offer it,
// and under the sanitizers, whose allocators keep their own heaps.
#pragma once

#include <cstddef>

namespace vantor {

constexpr std::size_t kLargePageHeapBytes = std::size_t{1} << 30;

// Which threads allocate from the reserved heap.
enum class HeapThreads {
  Shared,       // every thread
  WindowApart,  // the thread that calls ReserveLargePageHeap, the window's, alone
};

void ReserveLargePageHeap(std::size_t bytes = kLargePageHeapBytes,
                          HeapThreads threads = HeapThreads::Shared);

}  // namespace vantor
