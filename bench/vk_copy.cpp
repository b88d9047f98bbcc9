// Deep copies of a drawing (a working copy made, filled and freed, as a dialog
// does) against a memcpy of the same number of bytes into a buffer that is
// already allocated and faulted in, both timed in the same loop. The counter
// "vs_memcpy" is memcpy's median time over the copy's median time: 1 means the copy
// is as fast as memcpy of its payload (the goal is at least 0.9).
#include <benchmark/benchmark.h>
#include <zor/vk.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "median.h"

namespace {

void BM_CopyDrawing(benchmark::State& state) {
  const int objects = int(state.range(0));
  DrawingHandle d;
  vk_init_drawing(&d);
  if (vk_make_sample_drawing(&d, objects) != RC_SUCCESS) {
    state.SkipWithError("no sample");
    return;
  }
  const size_t bytes = size_t(vk_storage_bytes(&d));
  // Both buffers written once before the loop, so no page is first touched inside
  // it: the reference is the copying itself, not the allocator's fresh mappings.
  std::vector<char> source(bytes, 1), target(bytes, 2);
  std::vector<double> copies, memcpys;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = clock::now();
    DrawingHandle w;
    vk_init_drawing(&w);
    if (vk_copy_drawing(&w, &d, VK_COPY_NEW) != RC_SUCCESS) state.SkipWithError("copy failed");
    vk_free_drawing(&w);
    auto t1 = clock::now();
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    auto t2 = clock::now();
    const double c = std::chrono::duration<double>(t1 - t0).count();
    copies.push_back(c);
    memcpys.push_back(std::chrono::duration<double>(t2 - t1).count());
    state.SetIterationTime(c);
  }
  const double c = median(copies), m = median(memcpys);
  state.counters["payload_bytes"] = double(bytes);
  state.counters["copy_ms"] = c * 1e3;
  state.counters["memcpy_ms"] = m * 1e3;
  state.counters["vs_memcpy"] = c > 0 ? m / c : 0;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  vk_free_drawing(&d);
}
BENCHMARK(BM_CopyDrawing)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
