// Painting the sample drawing at 10,000 objects into a 440 x 364 preview, filled,
// with lights, in perspective.
#include <benchmark/benchmark.h>
#include <zor/gfx.h>
#include <zor/vk.h>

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

}  // namespace

BENCHMARK_MAIN();
