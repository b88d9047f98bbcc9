// The layers list and the groups list dialogs, opened on a drawing of N rows and
// closed at once with OK (the working copy is made, the list filled, the copy
// committed), through Zor_VecDlgEditAllLayers / Zor_VecDlgEditAllGroups under the
// robot. Each iteration times one round trip at 1,000 rows and one at 10,000; the
// counter "ratio" is the median at 10,000 over the median at 1,000 (linear work
// gives 10; the goal is at most 12).
#include <benchmark/benchmark.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "median.h"

namespace {

constexpr uint32_t kLayersTemplate = 28039, kGroupsTemplate = 28056;

template <class Info>
void name_item(Info* info, int i, const char* prefix) {
  info->size = sizeof *info;
  const std::string n = prefix + std::to_string(i);
  for (size_t k = 0; k < n.size(); ++k) info->name[k] = char16_t(n[k]);
}

bool make_layers(DrawingHandle* d, int rows) {
  vk_init_drawing(d);
  for (int i = 0; i < rows; ++i) {
    LayerInfo info{};
    name_item(&info, i, "Layer ");
    info.visible = 1;
    if (vk_add_layer(d, &info, nullptr, 0) != RC_SUCCESS) return false;
  }
  return true;
}

bool make_groups(DrawingHandle* d, int rows) {
  vk_init_drawing(d);
  for (int i = 0; i < rows; ++i) {
    GroupInfo info{};
    name_item(&info, i, "Group ");
    if (vk_add_group(d, &info, nullptr, 0) != RC_SUCCESS) return false;
  }
  return true;
}

template <class Make, class Run>
void list_round_trip(benchmark::State& state, uint32_t template_id, Make make, Run run) {
  robot::start();
  DrawingHandle small, large;
  if (!make(&small, 1000) || !make(&large, 10000)) {
    state.SkipWithError("no drawing");
    return;
  }
  robot::on_dialog(template_id, [](ZorWnd dlg) { robot::click(dlg, ui::kIdOk); });
  using clock = std::chrono::steady_clock;
  auto once = [&](DrawingHandle* d) {
    const auto t0 = clock::now();
    if (run(d) != RC_SUCCESS) state.SkipWithError("the dialog failed");
    return std::chrono::duration<double>(clock::now() - t0).count();
  };
  std::vector<double> at1k, at10k;
  for (auto _ : state) {
    at1k.push_back(once(&small));
    const double t = once(&large);
    at10k.push_back(t);
    state.SetIterationTime(t);
  }
  robot::clear_handlers();
  const double m1 = median(at1k), m10 = median(at10k);
  state.counters["ms_at_1000"] = m1 * 1e3;
  state.counters["ms_at_10000"] = m10 * 1e3;
  state.counters["ratio"] = m1 > 0 ? m10 / m1 : 0;
  vk_free_drawing(&small);
  vk_free_drawing(&large);
}

void BM_LayersListOpenOk(benchmark::State& state) {
  list_round_trip(state, kLayersTemplate, make_layers, [](DrawingHandle* d) {
    return Zor_VecDlgEditAllLayers(0, d, 0, nullptr, nullptr);
  });
}
BENCHMARK(BM_LayersListOpenOk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_GroupsListOpenOk(benchmark::State& state) {
  list_round_trip(state, kGroupsTemplate, make_groups, [](DrawingHandle* d) {
    return Zor_VecDlgEditAllGroups(0, d, 0, nullptr, nullptr);
  });
}
BENCHMARK(BM_GroupsListOpenOk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
