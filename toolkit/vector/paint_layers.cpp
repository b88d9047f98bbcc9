// The layer scheduler: a large drawing painted into a small picture is cut into
// runs of objects, each run prepared and drawn object after object by one thread
// into a picture of its own, and the pictures laid over one another in the order
// of their runs. Every object writes its pixels without reading the ones beneath
// (the scheduler gives up on a drawing where one does), so a pixel of the result
// is the one the last run to draw there wrote: what one thread drawing the whole
// drawing leaves there. Each thread keeps its items a few at a time, while they
// are in its cache, and no item is drawn twice.
#include <zor/gfx.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "paint.h"
#include "parallel.h"

namespace vk {
namespace {

// A pixel no run drew: no drawing call writes a pixel with its top byte set.
constexpr uint32_t kUndrawn = 0xFF000000u;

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
// its preparer and drawer (the fonts they made) and the items of a few objects.
struct RunSeat {
  Walker walker;
  Preparer prep;
  Drawer drawer;
  Chunk chunk;
  RunSeat(const PaintSetup& ps, const Walker& shared, ZorDC dc, const IRect& clip)
      : walker(*ps.c, &shared), prep(ps, walker), drawer(ps, dc, clip) {
    prep.out = &chunk;
  }
};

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
  // done early takes another, as many as their pictures' bound allows.
  const size_t fit = kPicturesBytes / (pixels * sizeof(uint32_t));
  const size_t runs = std::min({size_t(threads) * 4, fit, objects / 256});
  if (runs < size_t(threads) || runs < 2) return false;

  PictureLease lease(runs, pixels);
  std::vector<gfx::Surface> pictures;
  pictures.reserve(runs);
  for (std::vector<uint32_t>& b : lease.blocks)
    pictures.push_back(gfx::Surface::wrap(b.data(), w, h, w));

  std::atomic<size_t> next{0};
  std::atomic<bool> ordered{false};  // an object read what lies beneath it
  run_on_threads(threads, [&] {
    std::unique_ptr<RunSeat> seat;
    constexpr size_t kBatch = 64;  // objects prepared, then drawn while at hand
    for (size_t run; !ordered && (run = next++) < runs;) {
      gfx::Surface& picture = pictures[run];
      std::fill_n(picture.data(), pixels, kUndrawn);
      gfx::UniqueDc on(gfx::copy_dc_onto(dc, &picture, ZorPoint{device.l, device.t}));
      if (!on) throw std::bad_alloc();
      if (!seat)
        seat = std::make_unique<RunSeat>(ps, shared, on.get(), clip);
      else
        seat->drawer.set_dc(on.get());
      const size_t from = objects * run / runs, to = objects * (run + 1) / runs;
      for (size_t at = from; at < to && !ordered; at += kBatch) {
        Chunk& ch = seat->chunk;
        seat->walker.walk_range(seat->prep, xf, true, 0, ppu, at, std::min(to, at + kBatch));
        for (const Item& it : ch.items) {
          if (reads_beneath(it)) {
            ordered = true;
            break;
          }
          seat->drawer.draw(ch, it);
        }
        ch.clear();
      }
    }
  });
  if (ordered) return false;

  // The pictures laid over the target in order, rows shared among the threads.
  parallel_for(threads, size_t(h), 16, [&](size_t from, size_t to) {
    for (size_t y = from; y < to; ++y) {
      uint32_t* out = target->row(device.t + int(y)) + device.l;
      for (const gfx::Surface& picture : pictures) {
        const uint32_t* in = picture.row(int(y));
        for (int x = 0; x < w; ++x)
          if (in[x] != kUndrawn) out[x] = in[x];
      }
    }
  });
  return true;
}

}  // namespace vk
