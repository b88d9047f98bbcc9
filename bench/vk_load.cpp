// Loading drawing files of N layers and N groups (each layer holding one line),
// N = 1,000 and 10,000: every name and id is checked against the others while the
// file is read. Each iteration loads both files; the counter "ratio" is the
// median at 10,000 over the median at 1,000 (linear work gives 10; the goal is at
// most 12).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zor/vk.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "median.h"

namespace {

template <class Info>
void name_item(Info* info, int i, const char* prefix) {
  info->size = sizeof *info;
  const std::string n = prefix + std::to_string(i);
  for (size_t k = 0; k < n.size(); ++k) info->name[k] = char16_t(n[k]);
}

// Saves a drawing of `rows` layers and groups at `path`.
bool make_file(int rows, const std::string& path) {
  DrawingHandle d;
  vk_init_drawing(&d);
  bool ok = true;
  for (int i = 0; i < rows && ok; ++i) {
    GroupInfo g{};
    name_item(&g, i, "Group ");
    LayerInfo l{};
    name_item(&l, i, "Layer ");
    l.visible = 1;
    LayerHandle layer{};
    ok = vk_add_group(&d, &g, nullptr, 0) == RC_SUCCESS &&
         vk_add_layer(&d, &l, &layer, 0) == RC_SUCCESS;
    ObjectRecord r{};
    r.header.size = vk_object_size(OBJECT_LINE);
    r.header.kind = OBJECT_LINE;
    r.header.rasterOp = 13;
    r.header.layerId = layer.id;
    r.line.end = Point3{double(i), 1, 0, 0};
    ok = ok && vk_add_object(&d, VK_PLACE_TOP, OBJECT_LINE, &r, nullptr) == RC_SUCCESS;
  }
  ok = ok && vk_save_drawing(&d, path.c_str()) == RC_SUCCESS;
  vk_free_drawing(&d);
  return ok;
}

void BM_LoadNamesAndIds(benchmark::State& state) {
  const std::string stem = "/tmp/zor_bench_load_" + std::to_string(getpid());
  const std::string small = stem + "_1000.zvk", large = stem + "_10000.zvk";
  if (!make_file(1000, small) || !make_file(10000, large)) {
    state.SkipWithError("no file");
    return;
  }
  using clock = std::chrono::steady_clock;
  auto once = [&](const std::string& path) {
    DrawingHandle d;
    vk_init_drawing(&d);
    const auto t0 = clock::now();
    if (vk_load_drawing(&d, path.c_str()) != RC_SUCCESS) state.SkipWithError("load failed");
    const double t = std::chrono::duration<double>(clock::now() - t0).count();
    vk_free_drawing(&d);
    return t;
  };
  std::vector<double> at1k, at10k;
  for (auto _ : state) {
    at1k.push_back(once(small));
    at10k.push_back(once(large));
    state.SetIterationTime(at10k.back());
  }
  const double m1 = median(at1k), m10 = median(at10k);
  state.counters["ms_at_1000"] = m1 * 1e3;
  state.counters["ms_at_10000"] = m10 * 1e3;
  state.counters["ratio"] = m1 > 0 ? m10 / m1 : 0;
  std::remove(small.c_str());
  std::remove(large.c_str());
}
BENCHMARK(BM_LoadNamesAndIds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
