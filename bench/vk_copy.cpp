// Deep copies of a drawing (a working copy made, filled and freed, as a dialog
// does) against allocating and memcpy-ing the same number of bytes, both timed in
// the same loop. The counter "vs_memcpy" is memcpy's time over the copy's time:
// 1 means the copy is as fast as memcpy of its payload.
#include <benchmark/benchmark.h>
#include <zor/vk.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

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
  std::vector<char> source(bytes, 1);
  double copySeconds = 0, memcpySeconds = 0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = clock::now();
    DrawingHandle w;
    vk_init_drawing(&w);
    if (vk_copy_drawing(&w, &d, VK_COPY_NEW) != RC_SUCCESS) state.SkipWithError("copy failed");
    vk_free_drawing(&w);
    auto t1 = clock::now();
    char* p = static_cast<char*>(std::malloc(bytes));
    std::memcpy(p, source.data(), bytes);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
    std::free(p);
    auto t2 = clock::now();
    const double c = std::chrono::duration<double>(t1 - t0).count();
    copySeconds += c;
    memcpySeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(c);
  }
  state.counters["payload_bytes"] = double(bytes);
  state.counters["vs_memcpy"] = copySeconds > 0 ? memcpySeconds / copySeconds : 0;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  vk_free_drawing(&d);
}
BENCHMARK(BM_CopyDrawing)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
