// The band scheduler: a large drawing is prepared chunk by chunk on several
// threads, then drawn band by band, each band's rows sharing the estimated drawing
// work evenly and each band replaying, in order, every item that reaches it.
#include <zor/gfx.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "paint.h"
#include "parallel.h"

namespace vk {
namespace {

// Band edges over the clip's rows that share the estimated drawing work evenly.
std::vector<int> band_edges(const std::vector<RowCost>& costs, const IRect& clip, int bands) {
  const int rows = clip.b - clip.t;
  bands = std::clamp(bands, 1, std::max(1, rows / 4));
  double total = 0, run = 0;
  std::vector<double> cost(static_cast<size_t>(rows));
  for (int y = 0; y < rows; ++y) {
    for (const RowCost& rc : costs) run += rc.change[size_t(y)];
    cost[size_t(y)] = std::max(0.0, run);
    total += cost[size_t(y)];
  }
  std::vector<int> edges{clip.t};
  double acc = 0;
  for (int y = 0; y < rows && int(edges.size()) < bands; ++y) {
    acc += cost[size_t(y)];
    if (acc >= total * double(edges.size()) / bands && clip.t + y + 1 > edges.back())
      edges.push_back(clip.t + y + 1);
  }
  if (edges.back() < clip.b) edges.push_back(clip.b);
  return edges;
}

// Chunks kept from one paint to the next, so painting a large drawing again finds
// its storage grown already instead of faulting it in (a few hundred bytes per
// object; at most 64 MiB are kept).
class ChunkLease {
 public:
  explicit ChunkLease(size_t count) {
    {
      std::lock_guard<std::mutex> lock(mu());
      std::vector<Chunk>& kept = pool();
      while (!kept.empty() && chunks.size() < count) {
        chunks.push_back(std::move(kept.back()));
        kept.pop_back();
      }
    }
    chunks.resize(count);
  }
  ~ChunkLease() {
    for (Chunk& ch : chunks) ch.clear();
    std::lock_guard<std::mutex> lock(mu());
    std::vector<Chunk>& kept = pool();
    size_t bytes = 0;
    for (const Chunk& ch : kept) bytes += ch.capacity_bytes();
    for (Chunk& ch : chunks) {
      bytes += ch.capacity_bytes();
      if (kept.size() >= kKept || bytes > kKeptBytes) break;
      kept.push_back(std::move(ch));
    }
  }
  std::vector<Chunk> chunks;

 private:
  static constexpr size_t kKept = 128, kKeptBytes = size_t(64) << 20;
  static std::mutex& mu() {
    static std::mutex m;
    return m;
  }
  static std::vector<Chunk>& pool() {
    static std::vector<Chunk>* p = new std::vector<Chunk>;  // outlives every paint
    return *p;
  }
};

}  // namespace

void paint_in_bands(ZorDC dc, const PaintSetup& ps, const Walker& shared, const Affine& xf,
                    double ppu, const IRect& clip, size_t objects, int threads) {
  const size_t per = std::max<size_t>(512, objects / (size_t(threads) * 8) + 1);
  const size_t count = (objects + per - 1) / per;
  ChunkLease lease(count);
  std::vector<Chunk>& chunks = lease.chunks;
  std::vector<RowCost> costs(static_cast<size_t>(threads), RowCost(clip));
  std::atomic<size_t> nextCost{0};
  parallel_for(threads, objects, per, [&](Pieces& pieces) {
    Walker walker(*ps.c, &shared);
    Preparer prep(ps, walker);
    prep.cost = &costs[nextCost++];
    for (size_t from, to; pieces.next(&from, &to);) {
      prep.out = &chunks[from / per];
      walker.walk_range(prep, xf, true, 0, ppu, from, to);
    }
  });
  const std::vector<int> edges = band_edges(costs, clip, threads);
  parallel_for(threads, edges.size() - 1, 1, [&](size_t b, size_t) {
    const gfx::UniqueDc band(gfx::copy_dc(dc));
    if (!band) throw std::bad_alloc();
    gfx::intersect_clip(band.get(), ZorRect{clip.l, edges[b], clip.r, edges[b + 1]});
    Drawer drawer(ps, band.get(), clip);
    drawer.set_band(edges[b], edges[b + 1]);
    const int top = edges[b], bottom = edges[b + 1];
    for (const Chunk& ch : chunks)
      for (size_t i = 0; i < ch.rows.size(); ++i)
        if (ch.rows[i].b >= top && ch.rows[i].t < bottom) drawer.draw(ch, ch.items[i]);
  });
}

}  // namespace vk
