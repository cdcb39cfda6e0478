#include "numeric/heap_pages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define VANTOR_HEAP_PAGES 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#undef VANTOR_HEAP_PAGES
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#undef VANTOR_HEAP_PAGES
#endif
#endif

namespace vantor {

#ifdef VANTOR_HEAP_PAGES

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Blocks from this size on get mappings of their own, returned when freed: the
// arrays of a large table. Below it they come from the heap reserved here.
constexpr int kMappedFrom = 16 << 20;
constexpr int kDefaultTopPad = 128 << 10;  // the C library's own

}  // namespace

void ReserveLargePageHeap(std::size_t bytes, HeapThreads threads) {
  // A fixed threshold (the default one moves up as blocks are freed) and no
  // trimming below the reserve, so the reserved pages are reused, not refaulted.
  if (mallopt(M_MMAP_THRESHOLD, kMappedFrom) == 0) return;
  // The threads' blocks are few and large (text, halves of tables), so one heap
  // costs them no waiting on its lock worth measuring; a window's thread, which
  // must never wait long, leaves it to the C library to give the others heaps
  // of their own.
  if (threads == HeapThreads::Shared) mallopt(M_ARENA_MAX, 1);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(
                                bytes + 2 * static_cast<std::size_t>(kMappedFrom), INT_MAX)));
  // One block just under the threshold, freed at once, leaves the heap that
  // much larger; the top pad adds the rest of the reserve to that growth.
  mallopt(M_TOP_PAD, static_cast<int>(std::min<std::size_t>(bytes, INT_MAX)));
  void* block = std::malloc(static_cast<std::size_t>(kMappedFrom) - 4096);
  if (block == nullptr) {  // no room for the reserve: the C library's own settings
    mallopt(M_TOP_PAD, kDefaultTopPad);
    return;
  }
  const auto from = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  std::free(block);
  mallopt(M_TOP_PAD, kDefaultTopPad);
}

#else

void ReserveLargePageHeap(std::size_t, HeapThreads) {}

#endif

}  // namespace vantor
