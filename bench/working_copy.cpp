// What a working copy of a drawing costs a dialog, on the sample drawing at
// 100,000 objects that the application has shown once (so its view frame is
// known):
// - BM_FirstPaintOfCopy: the first paint of a fresh copy against a repaint of the
//   same copy (the counter "ratio", medians; goal at most 1.2);
// - BM_RoundTrip/<export>: the export opened with its preview, closed at once with
//   OK and committed (DLGF_APPLY), against the two copies it is made of, a
//   working copy made and committed back (the counter "ratio", medians; goal at
//   most 2).
#include <benchmark/benchmark.h>
#include <zor/gfx.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "median.h"

namespace {

constexpr int kObjects = 100000;
constexpr uint32_t kTransformTemplate = 28000, kRenderTemplate = 28015, kViewModeTemplate = 28026;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// The sample drawing with a preview-sized viewport, painted once as the
// application shows it.
bool shown_sample(DrawingHandle* d, gfx::Surface& surface) {
  vk_init_drawing(d);
  if (vk_make_sample_drawing(d, kObjects) != RC_SUCCESS) return false;
  vk_set_viewport(d, 2, 2, surface.width() - 3, surface.height() - 3);
  ZorDC dc = gfx::create_dc(&surface);
  const int32_t rc = vk_paint(dc, d, 1);
  gfx::delete_dc(dc);
  return rc == RC_SUCCESS;
}

void BM_FirstPaintOfCopy(benchmark::State& state) {
  gfx::Surface surface(440, 364);
  DrawingHandle d;
  if (!shown_sample(&d, surface)) {
    state.SkipWithError("no sample");
    return;
  }
  ZorDC dc = gfx::create_dc(&surface);
  std::vector<double> first, again;
  for (auto _ : state) {
    DrawingHandle w;
    vk_init_drawing(&w);
    if (vk_copy_drawing(&w, &d, VK_COPY_NEW) != RC_SUCCESS) state.SkipWithError("copy failed");
    auto t0 = clock_type::now();
    vk_paint(dc, &w, 1);
    first.push_back(seconds_since(t0));
    t0 = clock_type::now();
    vk_paint(dc, &w, 1);
    again.push_back(seconds_since(t0));
    state.SetIterationTime(first.back());
    vk_free_drawing(&w);
  }
  gfx::delete_dc(dc);
  const double f = median(first), r = median(again);
  state.counters["first_paint_ms"] = f * 1e3;
  state.counters["repaint_ms"] = r * 1e3;
  state.counters["ratio"] = r > 0 ? f / r : 0;
  vk_free_drawing(&d);
}
BENCHMARK(BM_FirstPaintOfCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

enum Export { kRotate, kScale, kTranslate, kCamera, kRender, kViewMode };

int32_t run_export(Export e, DrawingHandle* d) {
  const uint32_t preview = DLGF_SHOW_PREVIEW | DLGF_APPLY;
  switch (e) {
    case kRotate:
      return Zor_VecDlgRotate(0, d, nullptr, nullptr, preview | DLGF_INCREMENTAL, nullptr, nullptr);
    case kScale:
      return Zor_VecDlgScale(0, d, nullptr, nullptr, preview | DLGF_INCREMENTAL, nullptr, nullptr);
    case kTranslate:
      return Zor_VecDlgTranslate(0, d, nullptr, preview | DLGF_INCREMENTAL, nullptr, nullptr);
    case kCamera:
      return Zor_VecDlgCamera(0, d, nullptr, preview, nullptr, nullptr);
    case kRender:
      return Zor_VecDlgRender(0, d, nullptr, nullptr, nullptr, preview, nullptr, nullptr);
    case kViewMode:
      return Zor_VecDlgViewMode(0, d, nullptr, preview, nullptr, nullptr);
  }
  return RC_INVALID_PARAMETER;
}

void BM_RoundTrip(benchmark::State& state) {
  robot::start();
  gfx::Surface surface(440, 364);
  DrawingHandle d;
  if (!shown_sample(&d, surface)) {
    state.SkipWithError("no sample");
    return;
  }
  for (uint32_t id : {kTransformTemplate, kRenderTemplate, kViewModeTemplate})
    robot::on_dialog(id, [](ZorWnd dlg) { robot::click(dlg, ui::kIdOk); });
  const Export e = Export(state.range(0));
  std::vector<double> trips, copies;
  for (auto _ : state) {
    auto t0 = clock_type::now();
    if (run_export(e, &d) != RC_SUCCESS) state.SkipWithError("the dialog failed");
    trips.push_back(seconds_since(t0));
    state.SetIterationTime(trips.back());
    t0 = clock_type::now();
    DrawingHandle w;
    vk_init_drawing(&w);
    vk_copy_drawing(&w, &d, VK_COPY_NEW);
    vk_copy_drawing(&d, &w, VK_COPY_COMMIT);
    vk_free_drawing(&w);
    copies.push_back(seconds_since(t0));
  }
  robot::clear_handlers();
  const double t = median(trips), c = median(copies);
  state.counters["round_trip_ms"] = t * 1e3;
  state.counters["two_copies_ms"] = c * 1e3;
  state.counters["ratio"] = c > 0 ? t / c : 0;
  vk_free_drawing(&d);
}
BENCHMARK(BM_RoundTrip)
    ->ArgName("export")
    ->DenseRange(kRotate, kViewMode)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
