// send() must stay cheap: the layers list and the object sheet have many controls
// and talk to them through typed operations that are messages.
#include <benchmark/benchmark.h>
#include <zor/robot.h>
#include <zor/ui.h>

namespace {

// Builds a dialog template of 120 controls and times two uses of it: reading one check box's state
// over and over, and a full cycle of creating, showing, painting and destroying the dialog. Both
// benchmarks start the robot before they create a window. The first keeps one dialog open
// throughout, while the second reuses one template.
ui::DialogTemplate many_controls() {
  ui::DialogTemplate t;
  t.id = 1;
  t.caption = u"Many";
  t.style = ui::kWsPopup | ui::kWsCaption | ui::kWsSysMenu | ui::kDsModalFrame;
  t.cx = 400;
  t.cy = 300;
  for (int i = 0; i < 40; ++i) {
    // Four columns by ten rows; the last group starts at (299, 257) and takes ids 217 to 219.
    int16_t x = static_cast<int16_t>(5 + (i % 4) * 98), y = static_cast<int16_t>(5 + (i / 4) * 28);
    t.items.push_back(
        {static_cast<uint32_t>(100 + 3 * i), ui::kClassStatic, u"Label:", x, y, 30, 8, 0});
    t.items.push_back({static_cast<uint32_t>(101 + 3 * i), ui::kClassEdit, u"12.500000", x,
                       static_cast<int16_t>(y + 10), 40, 14, ui::kWsBorder | ui::kWsTabStop});
    t.items.push_back({static_cast<uint32_t>(102 + 3 * i), ui::kClassButton, u"&Check",
                       static_cast<int16_t>(x + 44), static_cast<int16_t>(y + 12), 45, 10,
                       ui::kBsAutoCheckBox | ui::kWsTabStop});
  }
  return t;
}

void BM_SendTypedOperation(benchmark::State& state) {
  robot::start();
  ZorWnd dlg = ui::create_dialog(many_controls(), 0, nullptr);
  // Id 102 is the first group's check box, 102 + 3 * 0.
  ZorWnd box = ui::get_dlg_item(dlg, 102);
  for (auto _ : state) benchmark::DoNotOptimize(ui::button_get_check(box));
  ui::destroy_window(dlg);
}
BENCHMARK(BM_SendTypedOperation);

void BM_BuildPaintDestroy(benchmark::State& state) {
  robot::start();
  ui::DialogTemplate t = many_controls();
  for (auto _ : state) {
    ZorWnd dlg = ui::create_dialog(t, 0, nullptr);
    ui::show_window(dlg, true);
    ui::paint_all();
    // Destroying inside the loop keeps dialogs from piling up and slowing later paints.
    ui::destroy_window(dlg);
  }
}
BENCHMARK(BM_BuildPaintDestroy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
