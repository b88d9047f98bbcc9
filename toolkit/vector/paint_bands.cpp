// The band scheduler: a large drawing is prepared chunk by chunk on several
// threads, then drawn band by band, each band's rows sharing the estimated drawing
// work evenly and each band replaying, in order, every item that reaches it.
#include <zor/gfx.h>

#include <algorithm>
#include <atomic>
#include <memory>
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
// their storage grown already instead of faulting it in. A paint uses a window of
// chunks whatever the drawing's size, so what is kept is bounded too.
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
  static constexpr size_t kKept = 64, kKeptBytes = size_t(16) << 20;
  static std::mutex& mu() {
    static std::mutex m;
    return m;
  }
  static std::vector<Chunk>& pool() {
    static std::vector<Chunk>* p = new std::vector<Chunk>;  // outlives every paint
    return *p;
  }
};

// What one preparing thread keeps from window to window: its walker (the clone
// maps it found) and its preparer (the fonts it made).
struct PrepareSeat {
  Walker walker;
  Preparer prep;
  PrepareSeat(const PaintSetup& ps, const Walker& shared)
      : walker(*ps.c, &shared), prep(ps, walker) {}
};

// A band's device context and drawer, kept from window to window.
struct BandSeat {
  gfx::UniqueDc dc;
  std::unique_ptr<Drawer> drawer;
  std::vector<uint32_t> reaching;  // the items of a chunk that reach the band
};

constexpr size_t kAhead = 4;  // items between asking for an item's lines and drawing it

}  // namespace

void paint_in_bands(ZorDC dc, const PaintSetup& ps, const Walker& shared, const Affine& xf,
                    double ppu, const IRect& clip, size_t objects, int threads) {
  // Objects are prepared a window of chunks at a time, and the window drawn in
  // bands before the next is prepared: the items alive at once are a few chunks
  // per thread, not the drawing's.
  const size_t per = std::clamp<size_t>(objects / (size_t(threads) * 8) + 1, 512, 1024);
  const size_t count = (objects + per - 1) / per;
  const size_t window = std::min(count, size_t(threads) * 8);
  ChunkLease lease(window);
  std::vector<Chunk>& chunks = lease.chunks;
  std::vector<std::unique_ptr<PrepareSeat>> seats(static_cast<size_t>(threads));
  std::vector<RowCost> costs(static_cast<size_t>(threads), RowCost(clip));
  std::vector<int> edges;
  std::vector<BandSeat> bands;
  for (size_t first = 0; first < count; first += window) {
    const size_t inWindow = std::min(window, count - first);
    const size_t base = first * per, span = std::min(objects, base + inWindow * per) - base;
    const bool firstWindow = edges.empty();
    std::atomic<size_t> nextSeat{0};
    parallel_for(threads, span, per, [&](Pieces& pieces) {
      const size_t k = nextSeat++;
      std::unique_ptr<PrepareSeat>& seat = seats[k];
      if (!seat) seat = std::make_unique<PrepareSeat>(ps, shared);
      // The first window's drawing work shares the rows among the bands.
      seat->prep.cost = firstWindow ? &costs[k] : nullptr;
      for (size_t from, to; pieces.next(&from, &to);) {
        Chunk& ch = chunks[from / per];
        ch.clear();
        seat->prep.out = &ch;
        seat->walker.walk_range(seat->prep, xf, true, 0, ppu, base + from, base + to);
      }
    });
    if (firstWindow) {
      edges = band_edges(costs, clip, threads);
      bands.resize(edges.size() - 1);
    }
    parallel_for(threads, edges.size() - 1, 1, [&](size_t b, size_t) {
      const int top = edges[b], bottom = edges[b + 1];
      BandSeat& band = bands[b];
      if (!band.drawer) {
        band.dc.reset(gfx::copy_dc(dc));
        if (!band.dc) throw std::bad_alloc();
        gfx::intersect_clip(band.dc.get(), ZorRect{clip.l, top, clip.r, bottom});
        band.drawer = std::make_unique<Drawer>(ps, band.dc.get(), clip);
        band.drawer->set_band(top, bottom);
      }
      std::vector<uint32_t>& reaching = band.reaching;
      for (size_t k = 0; k < inWindow; ++k) {
        const Chunk& ch = chunks[k];
        reaching.clear();
        for (size_t i = 0; i < ch.rows.size(); ++i)
          if (ch.rows[i].b >= top && ch.rows[i].t < bottom) reaching.push_back(uint32_t(i));
        // Another thread prepared the items: their lines are asked for a few
        // items ahead of drawing them, not waited for one by one.
        const size_t n = reaching.size();
        for (size_t j = 0; j < n; ++j) {
          if (j + kAhead < n) {
            const Item& later = ch.items[reaching[j + kAhead]];
            const char* at = reinterpret_cast<const char*>(&later);
            for (size_t line = 0; line < sizeof(Item); line += 64) __builtin_prefetch(at + line);
            if (later.figs) {
              __builtin_prefetch(ch.figs.data() + later.fig0);
              __builtin_prefetch(ch.pts.data() + later.pt0);
            }
          }
          band.drawer->draw(ch, ch.items[reaching[j]]);
        }
      }
    });
  }
}

}  // namespace vk
