#include "snapshot_heap.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define Z3U70_SNAPSHOT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Z3U70_SNAPSHOT_ASAN 1
#endif
#endif
#ifdef Z3U70_SNAPSHOT_ASAN
#include <sanitizer/asan_interface.h>
#define Z3U70_NO_ASAN __attribute__((no_sanitize("address")))
#else
#define Z3U70_NO_ASAN
#endif

// Everything here is zero- or constant-initialised: operator new may run
// before any dynamic initialiser of this file would have. One thread
// allocates (the fuzz programs' own; libFuzzer's watch of the memory in use
// allocates nothing).
namespace z3u70::fuzz::snapshot_heap {

namespace {

// Far more than a window and one long input need; reserved, not committed.
constexpr std::size_t kRegionBytes = std::size_t{1} << 30;
// The region's start, so aligned that its shadow (one byte for eight) starts
// on a page.
constexpr std::size_t kRegionAlign = 8 * 4096;
constexpr std::size_t kGranule = 16;  // every chunk starts on one
constexpr std::size_t kRedzone = 16;  // poisoned bytes after each chunk
// A chunk's header says whether it is in use: a delete of anything else is
// caught (freed twice, or not a chunk's start).
constexpr std::uint64_t kLive = 0x5a33553730484541;
constexpr std::uint64_t kFreed = 0x5a33553730464545;

// Before each chunk, inside the poisoned gap in front of it.
struct Header {
  std::uint64_t size;
  std::uint64_t state;
};
static_assert(sizeof(Header) == kGranule);

char* base = nullptr;
char* top = nullptr;
char* takenTop = nullptr;

int scopes = 0;
int staticInits = 0;  // function statics being initialised: they outlive every input
char* savedBytes = nullptr;
#ifdef Z3U70_SNAPSHOT_ASAN
std::uint64_t* savedShadow = nullptr;
#endif

[[noreturn]] void fail(const char* why) {
  std::fprintf(stderr, "snapshot heap: %s\n", why);
  std::abort();
}

std::size_t roundUp(std::size_t n, std::size_t to) {
  return (n + to - 1) / to * to;
}

void reserve() {
  void* p = mmap(nullptr, kRegionBytes + kRegionAlign, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) fail("cannot reserve the region");
  const auto start = roundUp(reinterpret_cast<std::uintptr_t>(p), kRegionAlign);
  base = top = reinterpret_cast<char*>(start);
}

bool inRegion(const void* p) {
  const auto* c = static_cast<const char*>(p);
  return base && c >= base && c < base + kRegionBytes;
}

void poison(const void* p, std::size_t n) {
#ifdef Z3U70_SNAPSHOT_ASAN
  __asan_poison_memory_region(p, n);
#else
  (void)p;
  (void)n;
#endif
}

void unpoison(const void* p, std::size_t n) {
#ifdef Z3U70_SNAPSHOT_ASAN
  __asan_unpoison_memory_region(p, n);
#else
  (void)p;
  (void)n;
#endif
}

// The header lies in poisoned memory: read and written unchecked.
Z3U70_NO_ASAN Header readHeader(const void* p) {
  const auto* h = reinterpret_cast<const volatile Header*>(static_cast<const char*>(p) - sizeof(Header));
  return {h->size, h->state};
}

Z3U70_NO_ASAN void writeHeader(void* p, std::uint64_t size, std::uint64_t state) {
  auto* h = reinterpret_cast<volatile Header*>(static_cast<char*>(p) - sizeof(Header));
  h->size = size;
  h->state = state;
}

std::size_t capacity(std::size_t size) {
  return roundUp(size == 0 ? 1 : size, kGranule);
}

void* allocate(std::size_t n, std::size_t align) {
  if (!base) reserve();
  if (align < kGranule) align = kGranule;
  const auto start = reinterpret_cast<std::uintptr_t>(top);
  const auto user = roundUp(start + sizeof(Header), align);
  const std::size_t size = n == 0 ? 1 : n;
  const auto end = user + capacity(n) + kRedzone;
  if (end > reinterpret_cast<std::uintptr_t>(base) + kRegionBytes) fail("the region is full");
  char* p = reinterpret_cast<char*>(user);
  top = reinterpret_cast<char*>(end);
  // The gap before (the header), then the chunk, then its redzone.
  poison(reinterpret_cast<char*>(start), user - start);
  unpoison(p, size);
  poison(p + size, end - (user + size));
  writeHeader(p, size, kLive);
  return p;
}

void release(void* p) {
  const Header h = readHeader(p);
  if (h.state != kLive) fail(h.state == kFreed ? "a chunk freed twice" : "a pointer that is no chunk freed");
  writeHeader(p, h.size, kFreed);
  // Never used again before restore(): a later use of it is stopped.
  poison(p, h.size);
}

bool fromRegion() {
  return scopes > 0 && staticInits == 0;
}

void* newBytes(std::size_t n, std::size_t align, bool nothrow) {
  if (fromRegion()) return allocate(n, align);
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, roundUp(n == 0 ? 1 : n, align))
                                              : std::malloc(n == 0 ? 1 : n);
  if (!p && !nothrow) throw std::bad_alloc();
  return p;
}

void deleteBytes(void* p) {
  if (!p) return;
  if (inRegion(p))
    release(p);
  else
    std::free(p);
}

#ifdef Z3U70_SNAPSHOT_ASAN
// The shadow of [base, takenTop): one byte for every eight, read and written
// word by word outside the sanitizer's checks (it is the sanitizer's own memory).
std::uint64_t* shadowOf(const char* p) {
  std::size_t scale = 0, offset = 0;
  __asan_get_shadow_mapping(&scale, &offset);
  return reinterpret_cast<std::uint64_t*>((reinterpret_cast<std::uintptr_t>(p) >> scale) + offset);
}

std::size_t shadowWords() {
  return roundUp(static_cast<std::size_t>(takenTop - base) / 8, sizeof(std::uint64_t)) /
         sizeof(std::uint64_t);
}

Z3U70_NO_ASAN void copyWords(volatile std::uint64_t* to, const volatile std::uint64_t* from, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}
#endif

}  // namespace

Scope::Scope() {
  ++scopes;
}

Scope::~Scope() {
  --scopes;
}

void take() {
  if (savedBytes) fail("taken twice");
  if (!base) reserve();
  takenTop = top;
  const auto n = static_cast<std::size_t>(takenTop - base);
  savedBytes = static_cast<char*>(std::malloc(n == 0 ? 1 : n));
  if (!savedBytes) fail("no memory for the copy");
#ifdef Z3U70_SNAPSHOT_ASAN
  savedShadow = static_cast<std::uint64_t*>(std::malloc(shadowWords() * sizeof(std::uint64_t) + 1));
  if (!savedShadow) fail("no memory for the copy");
  copyWords(savedShadow, shadowOf(base), shadowWords());
#endif
  unpoison(base, n);
  std::memcpy(savedBytes, base, n);
#ifdef Z3U70_SNAPSHOT_ASAN
  copyWords(shadowOf(base), savedShadow, shadowWords());
#endif
}

void restore() {
  if (!savedBytes) fail("nothing taken");
  if (scopes > 0) fail("restored while in use");
  unpoison(base, static_cast<std::size_t>(top - base));
  std::memcpy(base, savedBytes, static_cast<std::size_t>(takenTop - base));
#ifdef Z3U70_SNAPSHOT_ASAN
  copyWords(shadowOf(base), savedShadow, shadowWords());
#endif
  // What the last input allocated is gone: a pointer to it is stopped.
  poison(takenTop, static_cast<std::size_t>(top - takenTop));
  top = takenTop;
}

std::size_t used() {
  return static_cast<std::size_t>(top - base);
}

std::size_t taken() {
  return static_cast<std::size_t>(takenTop - base);
}

}  // namespace z3u70::fuzz::snapshot_heap

// ---- the program's allocation functions ------------------------------------------

namespace sh = z3u70::fuzz::snapshot_heap;

void* operator new(std::size_t n) {
  return sh::newBytes(n, 0, false);
}
void* operator new[](std::size_t n) {
  return sh::newBytes(n, 0, false);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return sh::newBytes(n, 0, true);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return sh::newBytes(n, 0, true);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return sh::newBytes(n, static_cast<std::size_t>(a), false);
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return sh::newBytes(n, static_cast<std::size_t>(a), false);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return sh::newBytes(n, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return sh::newBytes(n, static_cast<std::size_t>(a), true);
}
void operator delete(void* p) noexcept {
  sh::deleteBytes(p);
}
void operator delete[](void* p) noexcept {
  sh::deleteBytes(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  sh::deleteBytes(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  sh::deleteBytes(p);
}
void operator delete(void* p, std::size_t) noexcept {
  sh::deleteBytes(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  sh::deleteBytes(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  sh::deleteBytes(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  sh::deleteBytes(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  sh::deleteBytes(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  sh::deleteBytes(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  sh::deleteBytes(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  sh::deleteBytes(p);
}

// ---- function statics ---------------------------------------------------------------
// A function's static is initialised once and lives for the whole process:
// what its initialiser allocates must not be in the region, which the next
// restore() takes back. The C++ runtime's guard functions bracket every such
// initialisation; these count them and hand on to the runtime's own.

namespace {
using GuardAcquire = int (*)(long long*);
using GuardDone = void (*)(long long*);
GuardAcquire realAcquire = nullptr;
GuardDone realRelease = nullptr;
GuardDone realAbort = nullptr;

template <typename F>
F runtimeFunction(F& f, const char* name) {
  if (!f) f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
  if (!f) sh::fail("the C++ runtime's guard functions are not found");
  return f;
}
}  // namespace

extern "C" int __cxa_guard_acquire(long long* g) {
  const int initialise = runtimeFunction(realAcquire, "__cxa_guard_acquire")(g);
  if (initialise) ++sh::staticInits;
  return initialise;
}

extern "C" void __cxa_guard_release(long long* g) noexcept {
  --sh::staticInits;
  runtimeFunction(realRelease, "__cxa_guard_release")(g);
}

extern "C" void __cxa_guard_abort(long long* g) noexcept {
  --sh::staticInits;
  runtimeFunction(realAbort, "__cxa_guard_abort")(g);
}
