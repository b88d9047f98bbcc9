// The memory painting takes beyond the drawing: the sample drawing at 1,000,000
// objects (on the threads the kernel uses for it) painted into a 440 x 364
// preview, its first paint (which also finds the view frame) and a repaint. The
// program counts every operator new and delete (the kernel's storage comes from
// them) and reads the resident set's peak from /proc, reset before the paints.
// "heap_ratio" is the heap's peak above what it held before the paints, over the
// drawing's size (vk_storage_bytes; goal at most 0.1); "rss_ratio" the same for
// the resident set; "kept_ratio" what the heap still holds after the paints.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zor/gfx.h>
#include <zor/vk.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<int64_t> g_live{0}, g_peak{0};

void note_alloc(void* p) {
  const int64_t now = g_live += int64_t(malloc_usable_size(p));
  for (int64_t peak = g_peak.load(); now > peak && !g_peak.compare_exchange_weak(peak, now);) {
  }
}
void note_free(void* p) {
  g_live -= int64_t(malloc_usable_size(p));
}

void* counted(size_t n, size_t align) {
  void* p = align > alignof(std::max_align_t)
                ? std::aligned_alloc(align, (n + align - 1) / align * align)
                : std::malloc(n ? n : 1);
  if (p) note_alloc(p);
  return p;
}
// Kept out of line: inlined into a delete, the compiler takes its free() for one
// that mismatches the new.
[[gnu::noinline]] void release(void* p) {
  if (!p) return;
  note_free(p);
  std::free(p);
}

}  // namespace

void* operator new(size_t n) {
  if (void* p = counted(n, 0)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) {
  if (void* p = counted(n, 0)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  return counted(n, 0);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  return counted(n, 0);
}
void* operator new(size_t n, std::align_val_t a) {
  if (void* p = counted(n, size_t(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n, std::align_val_t a) {
  if (void* p = counted(n, size_t(a))) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, size_t) noexcept {
  release(p);
}
void operator delete[](void* p, size_t) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  release(p);
}

namespace {

// A line of /proc/self/status, in bytes ("VmHWM", "VmRSS"), or -1.
int64_t status_bytes(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  int64_t kb = -1;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atoll(line + n + 1);
  std::fclose(f);
  return kb < 0 ? -1 : kb * 1024;
}

// Starts the resident set's peak again from what is resident now.
bool reset_rss_peak() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

void BM_PaintMemory(benchmark::State& state) {
  DrawingHandle d;
  vk_init_drawing(&d);
  if (vk_make_sample_drawing(&d, int32_t(state.range(0))) != RC_SUCCESS) {
    state.SkipWithError("no sample");
    return;
  }
  vk_set_viewport(&d, 2, 2, 437, 361);
  gfx::Surface surface(440, 364);
  ZorDC dc = gfx::create_dc(&surface);
  const double drawing = double(vk_storage_bytes(&d));
  const int64_t before = g_live.load();
  g_peak = before;
  const bool rss = reset_rss_peak();
  const int64_t rssBefore = status_bytes("VmRSS");
  for (auto _ : state) {
    if (vk_paint(dc, &d, 1) != RC_SUCCESS || vk_paint(dc, &d, 1) != RC_SUCCESS)
      state.SkipWithError("paint failed");
  }
  const int64_t rssPeak = status_bytes("VmHWM");
  state.counters["drawing_mb"] = drawing / 1e6;
  state.counters["heap_peak_mb"] = double(g_peak.load() - before) / 1e6;
  state.counters["heap_ratio"] = double(g_peak.load() - before) / drawing;
  state.counters["kept_ratio"] = double(g_live.load() - before) / drawing;
  if (rss && rssBefore > 0 && rssPeak > 0) {
    state.counters["rss_peak_mb"] = double(rssPeak - rssBefore) / 1e6;
    state.counters["rss_ratio"] = double(rssPeak - rssBefore) / drawing;
  }
  gfx::delete_dc(dc);
  vk_free_drawing(&d);
}
BENCHMARK(BM_PaintMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
