// The release operation, allocation helpers and the Mem... exports.
#include "runtime/core/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "runtime/core/exports.h"
#include "runtime/core/heap_sort.h"

namespace quor {

// The status is written before anything else, so null with ZQ_OK means an empty request and null
// with ZQ_NO_MEMORY a refused one. Callers that pass no status cannot tell the two apart.
void* AllocItems(u32* status, u64 count, u64 item_size) {
  SetStatus(status, ZQ_OK);
  if (count == 0) return nullptr;
  u64 bytes;
  // Sizes beyond PTRDIFF_MAX are refused before the heap is asked.
  if (!CheckedMul(count, item_size, &bytes) || bytes > static_cast<u64>(PTRDIFF_MAX)) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  void* p = std::malloc(static_cast<size_t>(bytes));
  if (!p) SetStatus(status, ZQ_NO_MEMORY);
  return p;
}

// The result replaces the caller's pointer in every case. On failure it is the old block, still
// valid and still owned by the caller, so only the status tells failure from success; a null test
// does not.
void* ReallocItems(u32* status, void* block, u64 count, u64 item_size) {
  SetStatus(status, ZQ_OK);
  // Shrinking to nothing is an explicit free, because what realloc does with size 0 depends on the
  // C library.
  if (count == 0) {
    std::free(block);
    return nullptr;
  }
  u64 bytes;
  if (!CheckedMul(count, item_size, &bytes) || bytes > static_cast<u64>(PTRDIFF_MAX)) {
    SetStatus(status, ZQ_NO_MEMORY);
    return block;
  }
  void* p = std::realloc(block, static_cast<size_t>(bytes));
  if (!p) {
    SetStatus(status, ZQ_NO_MEMORY);
    return block;
  }
  return p;
}

// The limit keeps n * 8 within 64 bits; AllocItems then applies its own, tighter one. For n = 0
// the pointer is null, which also skips the fill loop.
void* QArrNewFill(u32* status, u64 n, const u64* fill) {
  if (n > kMaxQItems) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  auto* p = static_cast<u64*>(AllocItems(status, n, 8));
  if (p && fill)
    for (u64 i = 0; i < n; ++i) p[i] = *fill;
  return p;
}

u8* MemNewFill(u32* status, u64 n, const u8* fill) {
  if (n > kMaxBytes) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  auto* p = static_cast<u8*>(AllocItems(status, n, 1));
  if (p && fill) std::memset(p, *fill, static_cast<size_t>(n));
  return p;
}

wchar* WArrNewFill(u32* status, u64 n, const u16* fill) {
  if (n > kMaxWItems) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  auto* p = static_cast<wchar*>(AllocItems(status, n, 2));
  if (p && fill)
    for (u64 i = 0; i < n; ++i) p[i] = static_cast<wchar>(*fill);
  return p;
}

// An oversized total is reported even when source is null, since the size check comes first. The
// extra items stay uninitialised: n = 3 and extra = 2 allocate 40 bytes, copy 24 and leave items 3
// and 4 for the caller to set.
void* QArrNewCopyEx(u32* status, const void* source, u64 n, u64 extra) {
  SetStatus(status, ZQ_OK);
  u64 total;
  if (!CheckedAdd(n, extra, &total) || total > kMaxQItems) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  if (total == 0 || source == nullptr) return nullptr;
  void* p = AllocItems(status, total, 8);
  if (p && n) std::memcpy(p, source, static_cast<size_t>(n * 8));
  return p;
}

}  // namespace quor

using namespace quor;

// Takes the address of the caller's pointer so that it can be nulled, which makes a second call on
// the same holder do nothing. The block must come from malloc or realloc; library objects go
// through KillObject instead.
extern "C" QUOR_API void MemKill(void** holder) {
  if (holder && *holder) {
    std::free(*holder);
    *holder = nullptr;
  }
}

// Every typed release is the one operation above under another name.
#define QUOR_KILL_ALIAS(name) extern "C" QUOR_API void name(void** holder) QUOR_ALIAS_OF(MemKill)
// An alias needs its target defined in the same translation unit and names it by its linker
// symbol, so these lines must stay beside MemKill, whose extern "C" keeps that symbol unmangled.
QUOR_KILL_ALIAS(CArrKill);
QUOR_KILL_ALIAS(CFArrKill);
QUOR_KILL_ALIAS(CMatKill);
QUOR_KILL_ALIAS(IArrKill);
QUOR_KILL_ALIAS(IMatKill);
QUOR_KILL_ALIAS(IQArrKill);
QUOR_KILL_ALIAS(IQMatKill);
QUOR_KILL_ALIAS(KillString);
QUOR_KILL_ALIAS(KillStringA);
QUOR_KILL_ALIAS(RArrKill);
QUOR_KILL_ALIAS(RMatKill);
QUOR_KILL_ALIAS(RPArrKill);
QUOR_KILL_ALIAS(SArrKill);
QUOR_KILL_ALIAS(UArrKill);
QUOR_KILL_ALIAS(UMatKill);
QUOR_KILL_ALIAS(UQArrKill);
QUOR_KILL_ALIAS(UQMatKill);

// memmove lets the two ranges overlap. A null pointer or n = 0 copies nothing, and dest is
// returned either way.
extern "C" QUOR_API void* MemCopy(void* dest, const void* src, u64 n) {
  if (n && dest && src && dest != src) std::memmove(dest, src, static_cast<size_t>(n));
  return dest;
}

extern "C" QUOR_API void* MemZero(void* p, u64 n) {
  if (p && n) MemClear(p, n);
  return p;
}

// Counts the bytes that fail to read back a pattern, at most once per byte. Contents are put back
// byte by byte, but each byte holds test patterns for a moment, so no other thread may use the
// block meanwhile.
extern "C" QUOR_API u64 MemTest(u8* p, u64 n, u8** first_bad) {
  if (first_bad) *first_bad = nullptr;
  if (!p) return 0;
  static const u8 kPatterns[] = {0x00, 0x55, 0xAA, 0xFF};
  // Without volatile the compiler could drop the writes and assume that each read returns the
  // value just stored.
  volatile u8* v = p;
  u64 bad = 0;
  for (u64 i = 0; i < n; ++i) {
    const u8 saved = v[i];
    bool ok = true;
    for (u8 pattern : kPatterns) {
      v[i] = pattern;
      if (v[i] != pattern) ok = false;
    }
    v[i] = saved;
    if (!ok) {
      if (bad == 0 && first_bad) *first_bad = p + i;
      ++bad;
    }
  }
  return bad;
}

u64 quor::PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<u64>(pages) * static_cast<u64>(page_size);
}

namespace {

// Size 0 releases *holder, which must then be null or a heap block. Any other size overwrites
// *holder without reading it, leaving null there on failure.
StatusCode HeapAllocOrFree(u64 size, void** holder) {
  if (!holder) return ZQ_MISSING_OUTPUT_BUFFER;
  if (size == 0) {
    std::free(*holder);
    *holder = nullptr;
    return ZQ_OK;
  }
  u32 status;
  *holder = AllocItems(&status, size, 1);
  return status;
}

// Large blocks come from fresh mappings, so reserving the address range answers whether the
// heap could give the block; it costs nothing, while a real malloc of gigabytes is slow under
// memory checkers.
bool CanAllocate(u64 size) {
  void* p = mmap(nullptr, static_cast<size_t>(size), PROT_NONE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  munmap(p, static_cast<size_t>(size));
  return true;
}

// Linux over-commits, so an allocation may succeed far beyond what the machine could back:
// the probe never goes above the physical memory.
u64 LargestBlock() {
  constexpr u64 kStart = 0x8000000000ull;  // 2^39
  const u64 cap = PhysicalMemory();
  u64 size = kStart;
  while (size > cap) size >>= 1;
  while (size && !CanAllocate(size)) size >>= 1;
  if (!size) return 0;
  // Size is now a power of two that fits, and ever smaller steps are added while the sum still
  // fits. With 12 GiB of memory, 512 GiB halves to 8 GiB, the 4 GiB step gives 12 GiB and all
  // later steps pass the cap.
  for (u64 step = size >> 1; step; step >>= 1)
    if (size + step <= cap && CanAllocate(size + step)) size += step;
  return size;
}

}  // namespace

extern "C" QUOR_API StatusCode MemDefaultAllocOrFree(u64 size, void** holder) {
  return HeapAllocOrFree(size, holder);
}

// There is one heap here; the second hook is the same allocator.
extern "C" QUOR_API StatusCode MemGlobalAllocOrFree(u64 size, void** holder) {
  return HeapAllocOrFree(size, holder);
}

extern "C" QUOR_API u64 MemDefaultMaxAllocatableBlock(void) { return LargestBlock(); }

extern "C" QUOR_API u64 MemGlobalMaxAllocatableBlock(void) { return LargestBlock(); }

extern "C" QUOR_API void InvertBytesOrder(u8* p, u64 n) {
  // The n < 2 test also keeps n - 1 from wrapping around at n = 0.
  if (!p || n < 2) return;
  for (u64 i = 0, j = n - 1; i < j; ++i, --j) {
    const u8 t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
}

// Sorts the 64-bit items in place; cmp receives the items themselves, and without it they compare
// as unsigned numbers. The top bit of order selects descending. Equal items may change their
// relative order.
extern "C" QUOR_API void HeapSortByPointers(u64 n, u64* items, ZqCompare cmp, u32 order) {
  if (!items) return;
  const bool descending = static_cast<i32>(order) < 0;
  // True when a must sort after b under the (possibly inverted) comparison.
  auto after = [cmp, descending](u64 a, u64 b) {
    const i32 c = cmp ? cmp(a, b) : (a < b ? -1 : (a > b ? 1 : 0));
    // Only the sign of c counts. Zero is false in both directions, which keeps the test strict as
    // the heap sort requires.
    return descending ? c < 0 : c > 0;
  };
  HeapSortValues(items, n, after);
}

extern "C" QUOR_API real* rSwap(real* a, real* b) {
  if (a && b) {
    const real t = *a;
    *a = *b;
    *b = t;
  }
  return b;
}

extern "C" QUOR_API StatusCode CrcFromMem(u64, u64, u64, u64) { return ZQ_NOT_IMPLEMENTED; }
