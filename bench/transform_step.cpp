// One step-mode tick of the rotate dialog on the sample drawing at 100,000 and at
// 1,000,000 objects, with the preview shown: the held "+ Y" button's 100 ms timer applies one
// rotation step to the working copy's geometry and the preview repaints it. The
// dialog runs through Zor_VecDlgRotate under the robot (virtual clock), so the
// time measured is the tick's own work. Reported as a fraction of the 100 ms
// period ("period_fraction"); the goals are at most 0.5 at 100,000 objects on one
// thread (ZOR_VK_THREADS=1) and at most 1 at 1,000,000 on all threads. The kernel shares the step
// and the paint of a drawing this large among the processors the benchmark may run
// on ("processors"; at most 8 are used); `taskset` or ZOR_VK_THREADS choose fewer.
// The kernel calls alone are timed for the same drawing, the paint at the tick's
// own preview size. Every figure is the median of the iterations.
#include <benchmark/benchmark.h>
#include <zor/gfx.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "median.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace {

constexpr uint32_t kTemplate = 28000, kStepYPlus = 28004, kPreview = 28012;

// Runs `body` once per iteration and reports its median time over the 100 ms period.
template <typename Body>
void timed(benchmark::State& state, Body&& body) {
  std::vector<double> seconds;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    body();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    state.SetIterationTime(seconds.back());
  }
  if (!seconds.empty()) {
    const double m = median(seconds);
    state.counters["median_ms"] = m * 1e3;
    state.counters["period_fraction"] = m / 0.100;
  }
#ifdef __linux__
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    state.counters["processors"] = CPU_COUNT(&allowed);
#endif
}

// Grows the dialog to about 640 x 480, a preview of a realistic size.
void grow(ZorWnd dlg) {
  const ZorRect r = ui::get_window_rect(dlg);
  robot::drag({r.right - 2, r.bottom - 2}, {r.left + 640, r.top + 480});
  robot::settle();
}

// The size of the preview control in the grown dialog, found once by opening it.
ZorPoint tick_preview_size() {
  static ZorPoint size{0, 0};
  if (size.x > 0) return size;
  robot::start();
  DrawingHandle d;
  vk_init_drawing(&d);
  vk_make_sample_drawing(&d, 10);
  robot::on_dialog(kTemplate, [&](ZorWnd dlg) {
    grow(dlg);
    const ZorRect r = ui::get_window_rect(ui::get_dlg_item(dlg, kPreview));
    size = {r.right - r.left, r.bottom - r.top};
    robot::click(dlg, 2);
  });
  Zor_VecDlgRotate(0, &d, nullptr, nullptr, DLGF_INCREMENTAL | DLGF_SHOW_PREVIEW, nullptr, nullptr);
  robot::clear_handlers();
  vk_free_drawing(&d);
  return size;
}

void BM_StepModeTick(benchmark::State& state) {
  robot::start();
  DrawingHandle d;
  vk_init_drawing(&d);
  if (vk_make_sample_drawing(&d, int32_t(state.range(0))) != RC_SUCCESS) {
    state.SkipWithError("no sample");
    return;
  }
  bool repainted = true;
  robot::on_dialog(kTemplate, [&](ZorWnd dlg) {
    grow(dlg);
    const ZorWnd preview = ui::get_dlg_item(dlg, kPreview);
    // One tick, then the repaint when idle.
    timed(state, [&] { robot::hold(dlg, kStepYPlus, 100); });
    repainted = ui::is_visible(preview);
    robot::click(dlg, 2);
  });
  Zor_VecDlgRotate(0, &d, nullptr, nullptr, DLGF_INCREMENTAL | DLGF_SHOW_PREVIEW, nullptr, nullptr);
  robot::clear_handlers();
  if (!repainted) state.SkipWithError("the preview was not shown");
  vk_free_drawing(&d);
}
BENCHMARK(BM_StepModeTick)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The two kernel calls a tick is made of, alone, for the same drawing and a preview
// of the tick's own size (the preview control's viewport): the rotation step, and
// the repaint.
void BM_KernelStepAlone(benchmark::State& state) {
  DrawingHandle d;
  vk_init_drawing(&d);
  vk_make_sample_drawing(&d, int32_t(state.range(0)));
  const Point3 step{0, 10, 0, 0};
  timed(state, [&] { vk_rotate(&d, &step, VK_SCOPE_ALL, nullptr, 1); });
  vk_free_drawing(&d);
}
BENCHMARK(BM_KernelStepAlone)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A step on a drawing of 10,000 objects on all the threads the kernel uses against
// the calling thread alone (ZOR_VK_THREADS=1), alternating in each iteration;
// "ratio" is all threads' median over one thread's (goal at most 1).
void BM_StepAllThreadsVsOne(benchmark::State& state) {
  DrawingHandle d;
  vk_init_drawing(&d);
  vk_make_sample_drawing(&d, int32_t(state.range(0)));
  const Point3 step{0, 10, 0, 0};
  vk_rotate(&d, &step, VK_SCOPE_ALL, nullptr, 1);  // the view frame found
  const char* given = std::getenv("ZOR_VK_THREADS");
  const std::string all = given ? given : "";
  auto once = [&] {
    const auto t0 = std::chrono::steady_clock::now();
    vk_rotate(&d, &step, VK_SCOPE_ALL, nullptr, 1);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  std::vector<double> one, many;
  for (auto _ : state) {
    setenv("ZOR_VK_THREADS", "1", 1);
    one.push_back(once());
    if (all.empty())
      unsetenv("ZOR_VK_THREADS");
    else
      setenv("ZOR_VK_THREADS", all.c_str(), 1);
    many.push_back(once());
    state.SetIterationTime(many.back());
  }
  const double o = median(one), m = median(many);
  state.counters["one_thread_ms"] = o * 1e3;
  state.counters["all_threads_ms"] = m * 1e3;
  state.counters["ratio"] = o > 0 ? m / o : 0;
  vk_free_drawing(&d);
}
BENCHMARK(BM_StepAllThreadsVsOne)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_KernelPaintAlone(benchmark::State& state) {
  DrawingHandle d;
  vk_init_drawing(&d);
  vk_make_sample_drawing(&d, int32_t(state.range(0)));
  const ZorPoint size = tick_preview_size();
  if (size.x <= 4 || size.y <= 4) {
    state.SkipWithError("no preview size");
    return;
  }
  gfx::Surface surface(size.x, size.y);
  vk_set_viewport(&d, 2, 2, size.x - 3, size.y - 3);
  ZorDC dc = gfx::create_dc(&surface);
  state.counters["width"] = size.x;
  state.counters["height"] = size.y;
  timed(state, [&] { vk_paint(dc, &d, 1); });
  gfx::delete_dc(dc);
  vk_free_drawing(&d);
}
BENCHMARK(BM_KernelPaintAlone)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
