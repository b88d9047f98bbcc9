// The run scheduler: a large drawing painted into a small picture is cut into
// runs of objects, each run prepared and drawn by one thread into a picture of its
// own, and the pictures laid over one another in the order of their runs. Every
// object writes its pixels without reading the ones beneath (the scheduler gives
// up on a drawing where one does), so a pixel of the result is the one the last
// object to draw there wrote: what one walk drawing object after object leaves
// there. A run is taken from its last object to its first, so what later objects
// cover is known before an earlier one is prepared, and an object wholly under
// them is passed over. Each thread keeps its items a few at a time, while they are
// in its cache, and no item is drawn twice.
#include <zor/gfx.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "paint.h"
#include "parallel.h"

namespace vk {
namespace {

// What the pictures of one paint may take together; a picture too large for a
// run per thread within it is painted in bands instead.
constexpr size_t kPicturesBytes = size_t(16) << 20;

// Whether the item's pixels depend on what lies beneath it, or it changes how
// later items are drawn: then runs cannot be drawn apart.
bool reads_beneath(const Item& it) {
  if (it.kind == Item::ClipRegion) return true;
  if (it.kind == Item::BeginLayer || it.kind == Item::EndLayer) return false;
  switch (it.rop) {
    case gfx::Rop2::Black:
    case gfx::Rop2::NotCopyPen:
    case gfx::Rop2::CopyPen:
    case gfx::Rop2::White:
      return false;
    default:
      return true;
  }
}

// The runs' pixel blocks, kept from one paint to the next so that painting again
// finds them faulted in; what is kept is bounded.
class PictureLease {
 public:
  PictureLease(size_t count, size_t pixels) {
    {
      std::lock_guard<std::mutex> lock(mu());
      std::vector<std::vector<uint32_t>>& kept = pool();
      while (!kept.empty() && blocks.size() < count) {
        blocks.push_back(std::move(kept.back()));
        kept.pop_back();
      }
    }
    blocks.resize(count);
    for (std::vector<uint32_t>& b : blocks) b.resize(pixels);
  }
  ~PictureLease() {
    std::lock_guard<std::mutex> lock(mu());
    std::vector<std::vector<uint32_t>>& kept = pool();
    size_t bytes = 0;
    for (const std::vector<uint32_t>& b : kept) bytes += b.capacity() * sizeof(uint32_t);
    for (std::vector<uint32_t>& b : blocks) {
      bytes += b.capacity() * sizeof(uint32_t);
      if (bytes > kPicturesBytes) break;
      kept.push_back(std::move(b));
    }
  }
  std::vector<std::vector<uint32_t>> blocks;

 private:
  static std::mutex& mu() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::vector<uint32_t>>& pool() {
    static auto* p = new std::vector<std::vector<uint32_t>>;  // outlives every paint
    return *p;
  }
};

// What one thread keeps from run to run: its walker (the clone maps it found),
// its preparer and drawer (the fonts they made), the items of a few objects, and
// the picture its drawer draws each item into before the item's pixels are taken
// (undrawn between items).
struct RunSeat {
  std::vector<uint32_t> scratchPixels;
  gfx::Surface scratch;
  gfx::UniqueDc scratchDc;
  Walker walker;
  Preparer prep;
  Drawer drawer;
  Chunk chunk;
  RunSeat(const PaintSetup& ps, const Walker& shared, ZorDC dc, const IRect& clip,
          const IRect& device)
      : scratchPixels(size_t(device.r - device.l) * size_t(device.b - device.t), kUndrawn),
        scratch(gfx::Surface::wrap(scratchPixels.data(), device.r - device.l, device.b - device.t,
                                   device.r - device.l)),
        scratchDc(gfx::copy_dc_onto(dc, &scratch, ZorPoint{device.l, device.t})),
        walker(*ps.c, &shared),
        prep(ps, walker),
        drawer(ps, scratchDc.get(), clip) {
    if (!scratchDc) throw std::bad_alloc();
    prep.out = &chunk;
  }
};

// A box of a run's picture (its pixel coordinates, within it).
struct PixelBox {
  int l, t, r, b;
  bool empty() const { return r <= l || b <= t; }
};

// Takes what the item drew into the scratch picture where no later item drew,
// and leaves the scratch picture undrawn again.
void take(gfx::Surface& picture, Coverage& drawn, gfx::Surface& scratch, const PixelBox& box) {
  for (int y = box.t; y < box.b; ++y) {
    uint32_t* out = picture.row(y);
    uint32_t* in = scratch.row(y);
    for (int x = box.l; x < box.r; ++x) {
      const uint32_t pixel = in[x];
      if (pixel == kUndrawn) continue;
      in[x] = kUndrawn;
      if (drawn.drawn(x, y)) continue;
      out[x] = pixel;
      drawn.mark(x, y);
    }
  }
}

}  // namespace

bool paint_in_layers(ZorDC dc, const PaintSetup& ps, const Walker& shared, const Affine& xf,
                     double ppu, const IRect& clip, size_t objects, int threads) {
  gfx::Surface* target = gfx::dc_surface(dc);
  if (!target || clip.empty()) return false;
  // The device pixels the paint may reach: the clip, moved by the origin.
  const ZorPoint org = gfx::get_origin(dc);
  const IRect device = IRect{clip.l + org.x, clip.t + org.y, clip.r + org.x, clip.b + org.y}.meet(
      IRect{0, 0, target->width(), target->height()});
  if (device.empty()) return false;
  const int w = device.r - device.l, h = device.b - device.t;
  const size_t pixels = size_t(w) * size_t(h);
  // Runs of at least a few hundred objects, a few per thread so that a thread
  // done early takes another, as many as their pictures' bound allows. Where the
  // bound allows, the last objects are painted first, in a run per thread, and
  // what they drew spares the others' work: most of a small picture is covered
  // by the objects that come last.
  const size_t fit = kPicturesBytes / (pixels * sizeof(uint32_t));
  const size_t T = size_t(threads);
  if (fit < T || objects / 256 < T) return false;
  const bool twoPasses = T > 1 && fit >= 3 * T && objects / 512 >= 3 * T;
  const size_t runs = T == 1      ? 1
                      : twoPasses ? 3 * T
                                  : std::min(2 * T, std::min(fit, objects / 256));
  const size_t lastRuns = twoPasses ? T : 0;  // the runs of the last objects
  const size_t lastObjects = twoPasses ? std::max(objects / 16, T * 256) : 0;
  const size_t firstRuns = runs - lastRuns, firstObjects = objects - lastObjects;
  // The objects of a run, [from, to).
  const auto span_of = [&](size_t run, size_t* from, size_t* to) {
    if (run < firstRuns) {
      *from = firstObjects * run / firstRuns;
      *to = firstObjects * (run + 1) / firstRuns;
    } else {
      *from = firstObjects + lastObjects * (run - firstRuns) / lastRuns;
      *to = firstObjects + lastObjects * (run - firstRuns + 1) / lastRuns;
    }
  };

  PictureLease lease(runs, pixels);
  std::vector<gfx::Surface> pictures;
  pictures.reserve(runs);
  for (std::vector<uint32_t>& b : lease.blocks)
    pictures.push_back(gfx::Surface::wrap(b.data(), w, h, w));
  std::vector<Coverage> drawn(runs);
  Coverage later;  // what the runs of the last objects drew

  // A run's objects are taken from its last to its first, each drawn only where
  // no later one of the run (or of the last objects) drew, and one that could
  // only draw there is passed over before it is prepared.
  const ZorPoint at{org.x - device.l, org.y - device.t};  // logical to picture pixels
  std::atomic<bool> ordered{false};                       // an object read what lies beneath it
  const auto paint_runs = [&](size_t first, size_t last, const Coverage* also) {
    std::atomic<size_t> next{first};
    run_on_threads(threads, [&] {
      std::unique_ptr<RunSeat> seat;
      constexpr size_t kBatch = 64;  // objects prepared, then drawn while at hand
      for (size_t run; !ordered && (run = next++) < last;) {
        gfx::Surface& picture = pictures[run];
        Coverage& cover = drawn[run];
        cover.reset(w, h);
        if (!seat) seat = std::make_unique<RunSeat>(ps, shared, dc, clip, device);
        Preparer& prep = seat->prep;
        prep.cover_with(&cover, also, at, ZorSize{w, h}, clip, &seat->walker);
        size_t from, to;
        span_of(run, &from, &to);
        for (size_t end = to; end > from && !ordered;) {
          const size_t begin = end - std::min(kBatch, end - from);
          // The batch after this one lies before it: asked for now, it is at hand
          // when its turn comes.
          seat->walker.prefetch_range(true, 0, begin - std::min(kBatch, begin - from), begin);
          Chunk& ch = seat->chunk;
          seat->walker.walk_range(prep, xf, true, 0, ppu, begin, end);
          end = begin;
          for (const Item& it : ch.items)
            if (reads_beneath(it)) ordered = true;
          for (size_t i = ch.items.size(); i-- > 0 && !ordered;) {
            const Item& it = ch.items[i];
            if (it.kind == Item::BeginLayer || it.kind == Item::EndLayer) continue;
            const IRect r = it.reach.meet(clip);
            const PixelBox box{std::max(r.l + at.x, 0), std::max(r.t + at.y, 0),
                               std::min(r.r + 1 + at.x, w), std::min(r.b + 1 + at.y, h)};
            if (box.empty() || cover.all(box.l, box.t, box.r, box.b, also)) continue;
            seat->drawer.draw(ch, it);
            take(picture, cover, seat->scratch, box);
          }
          ch.clear();
        }
      }
    });
  };
  if (lastRuns) {
    paint_runs(firstRuns, runs, nullptr);
    later.reset(w, h);
    for (size_t run = firstRuns; run < runs && !ordered; ++run) later.add(drawn[run]);
  }
  if (!ordered) paint_runs(0, firstRuns, lastRuns ? &later : nullptr);
  if (ordered) return false;

  // The pictures laid over the target in order, rows shared among the threads.
  parallel_for(threads, size_t(h), 16, [&](size_t from, size_t to) {
    for (size_t y = from; y < to; ++y) {
      uint32_t* out = target->row(device.t + int(y)) + device.l;
      for (size_t run = 0; run < runs; ++run) {
        const uint32_t* in = pictures[run].row(int(y));
        const uint64_t* bits = std::as_const(drawn[run]).row(int(y));
        for (int k = 0; k < drawn[run].words(); ++k)
          for (uint64_t word = bits[k]; word; word &= word - 1) {
            const int x = k * 64 + __builtin_ctzll(word);
            out[x] = in[x];
          }
      }
    }
  });
  return true;
}

}  // namespace vk
