// Painting the sample drawing into a 440 x 364 preview, filled, with lights, in
// perspective: repaints of a drawing already painted (BM_PaintPreview, 10,000
// objects), and the first paint of a drawing never painted against a repaint of it
// (BM_FirstPaintAndRepaint: medians; the first paint also finds the view frame).
#include <benchmark/benchmark.h>
#include <zor/gfx.h>
#include <zor/vk.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "median.h"

namespace {

void BM_PaintPreview(benchmark::State& state) {
  DrawingHandle d;
  vk_init_drawing(&d);
  if (vk_make_sample_drawing(&d, int(state.range(0))) != RC_SUCCESS) {
    state.SkipWithError("no sample");
    return;
  }
  vk_set_viewport(&d, 2, 2, 437, 361);
  vk_set_use_lights(&d, int32_t(state.range(1)));
  CameraInfo cam;
  vk_get_camera(&d, &cam);
  cam.perspective = 1;
  vk_set_camera(&d, &cam);
  gfx::Surface surface(440, 364);
  ZorDC dc = gfx::create_dc(&surface);
  for (auto _ : state) {
    if (vk_paint(dc, &d, 1) != RC_SUCCESS) state.SkipWithError("paint failed");
    benchmark::DoNotOptimize(surface.data());
  }
  gfx::delete_dc(dc);
  vk_free_drawing(&d);
}
BENCHMARK(BM_PaintPreview)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

void BM_FirstPaintAndRepaint(benchmark::State& state) {
  DrawingHandle sample;
  vk_init_drawing(&sample);
  if (vk_make_sample_drawing(&sample, int(state.range(0))) != RC_SUCCESS) {
    state.SkipWithError("no sample");
    return;
  }
  vk_set_viewport(&sample, 2, 2, 437, 361);
  gfx::Surface surface(440, 364);
  ZorDC dc = gfx::create_dc(&surface);
  using clock = std::chrono::steady_clock;
  std::vector<double> first, again;
  for (auto _ : state) {
    DrawingHandle d;  // a copy of a drawing never painted: no view frame yet
    vk_init_drawing(&d);
    vk_copy_drawing(&d, &sample, VK_COPY_NEW);
    auto t0 = clock::now();
    if (vk_paint(dc, &d, 1) != RC_SUCCESS) state.SkipWithError("paint failed");
    first.push_back(std::chrono::duration<double>(clock::now() - t0).count());
    t0 = clock::now();
    vk_paint(dc, &d, 1);
    again.push_back(std::chrono::duration<double>(clock::now() - t0).count());
    state.SetIterationTime(first.back());
    vk_free_drawing(&d);
  }
  gfx::delete_dc(dc);
  const double f = median(first), r = median(again);
  state.counters["first_paint_ms"] = f * 1e3;
  state.counters["repaint_ms"] = r * 1e3;
  state.counters["ratio"] = r > 0 ? f / r : 0;
  vk_free_drawing(&sample);
}
BENCHMARK(BM_FirstPaintAndRepaint)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);

}  // namespace

BENCHMARK_MAIN();
