// Painting a drawing into a device context: the objects' geometry through the
// drawing's settings and camera onto the viewport, in the polygon mode asked for,
// with pens, the four kinds of brush, raster operations, lights, text and images.
// Preparing lies in paint_prepare.cpp, drawing in paint_fill.cpp, the several
// threads' schedules in paint_layers.cpp and paint_bands.cpp; here are the export
// and the one-thread schedule.
#include <zor/gfx.h>

#include <algorithm>

#include "paint.h"
#include "parallel.h"

namespace vk {

void paint_in_order(ZorDC dc, const PaintSetup& ps, const Affine& xf, double ppu,
                    const IRect& clip) {
  Walker walker(*ps.c);
  Chunk ch;
  Preparer prep(ps, walker);
  Drawer drawer(ps, dc, clip);
  prep.out = &ch;
  // A few objects are prepared, then drawn while their items are at hand.
  constexpr size_t kBatch = 64;
  const size_t objects = walker.top_count(true, 0);
  for (size_t from = 0; from < objects; from += kBatch) {
    walker.walk_range(prep, xf, true, 0, ppu, from, std::min(objects, from + kBatch));
    for (const Item& it : ch.items) drawer.draw(ch, it);
    ch.clear();
  }
}

}  // namespace vk

using namespace vk;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_paint(ZorDC dc, const DrawingHandle* d, int32_t erase) {
  VK_FAULT("vk_paint");
  VK_STATE(d);
  if (!dc || !gfx::dc_surface(dc)) return RC_INVALID_PARAMETER;
  return guarded([&] {
    const Content& c = s->c;
    IRect vp{c.s.viewport.left, c.s.viewport.top, c.s.viewport.right, c.s.viewport.bottom};
    if (vp.empty()) {
      const ZorRect clip = gfx::get_clip(dc);
      vp = {clip.left, clip.top, clip.right, clip.bottom};
    }
    if (vp.empty()) return RC_SUCCESS;
    const int saved = gfx::save_dc(dc);
    gfx::intersect_clip(dc, ZorRect{vp.l, vp.t, vp.r, vp.b});
    if (erase) {
      gfx::Brush bg;
      bg.colour = c.s.background & 0x00FFFFFFu;
      gfx::fill_rect(dc, ZorRect{vp.l, vp.t, vp.r, vp.b}, bg);
    }
    const ViewSetup v = setup_view(s->c, vp);
    const PaintSetup ps(c, v.proj);
    const ZorRect dcClip = gfx::get_clip(dc);
    const IRect clip = IRect{dcClip.left, dcClip.top, dcClip.right, dcClip.bottom}.meet(vp);
    Walker shared(c);
    const size_t objects = shared.top_count(true, 0);
    const int threads = clip.empty() ? 1 : work_threads(objects);
    // Runs and bands draw what one walk would only when no clone expansion is cut
    // short: no walk reaches twice the objects that the clones expand to. Runs
    // pay on one thread as well, for the objects they pass over.
    bool painted = false;
    if (objects >= kManyObjects && !clip.empty() &&
        2 * shared.expand_clones(true, 0) < Walker::shape_limit()) {
      painted = paint_in_layers(dc, ps, shared, v.xf, v.ppu, clip, objects, threads);
      if (!painted && threads > 1) {
        paint_in_bands(dc, ps, shared, v.xf, v.ppu, clip, objects, threads);
        painted = true;
      }
    }
    if (!painted) paint_in_order(dc, ps, v.xf, v.ppu, clip);
    gfx::restore_dc(dc, saved);
    return RC_SUCCESS;
  });
}
