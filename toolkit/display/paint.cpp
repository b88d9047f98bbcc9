// Painting bitmaps: the source area is turned upright (orientation), mirrored when
// a rectangle is reversed, cut to the image and stretched by the graphics layer.
#include <zor/edge.h>
#include <zor/dl.h>
#include <zor/gfx.h>

#include <algorithm>
#include <cmath>

extern "C" {

ZOR_EXPORT int32_t ZOR_CALL dl_paint_bitmap(ZorDC dc, const BitmapHandle* bitmap,
                                            const ZorRect* source, const void* reserved1,
                                            const ZorRect* destination, const void* reserved2,
                                            uint32_t rop) {
  return zor::call_at_edge<int32_t>(IK_NO_MEMORY, [&] {
    if (!dc || !source || !destination || reserved1 || reserved2) return IK_INVALID_PARAMETER;
    int32_t check = ik_check_bitmap(bitmap);
    if (check != IK_OK) return check;

    // Normalise both rectangles; a reversed one mirrors along that axis.
    double sl = source->left, sr = source->right, st = source->top, sb = source->bottom;
    double dl = destination->left, dr = destination->right, dt = destination->top,
           db = destination->bottom;
    bool flip_x = (sr < sl) != (dr < dl);
    bool flip_y = (sb < st) != (db < dt);
    if (sr < sl) std::swap(sl, sr);
    if (sb < st) std::swap(st, sb);
    if (dr < dl) std::swap(dl, dr);
    if (db < dt) std::swap(dt, db);
    if (sr == sl || sb == st || dr == dl || db == dt) return IK_OK;  // nothing to paint

    // Cut the source to the image and the destination in proportion. With a mirror,
    // a cut at the source's left end falls on the destination's right end.
    const int W = bitmap->width, H = bitmap->height;
    double kx = (dr - dl) / (sr - sl), ky = (db - dt) / (sb - st);
    double cl = std::max(sl, 0.0), cr = std::min(sr, double(W));
    double ct = std::max(st, 0.0), cb = std::min(sb, double(H));
    if (cr <= cl || cb <= ct) return IK_OK;
    double nl, nr, nt, nb;
    if (!flip_x) {
      nl = dl + (cl - sl) * kx;
      nr = dr - (sr - cr) * kx;
    } else {
      nl = dl + (sr - cr) * kx;
      nr = dr - (cl - sl) * kx;
    }
    if (!flip_y) {
      nt = dt + (ct - st) * ky;
      nb = db - (sb - cb) * ky;
    } else {
      nt = dt + (sb - cb) * ky;
      nb = db - (ct - st) * ky;
    }
    ZorRect dst{int(std::lround(nl)), int(std::lround(nt)), int(std::lround(nr)),
                int(std::lround(nb))};
    if (dst.right <= dst.left || dst.bottom <= dst.top) return IK_OK;
    int x0 = int(cl), y0 = int(ct), w = int(std::ceil(cr)) - x0, h = int(std::ceil(cb)) - y0;

    const int sw = ik_stored_width(bitmap);
    if (bitmap->orientation == 1 && !flip_x && !flip_y) {
      gfx::Surface src =
          gfx::Surface::wrap(bitmap->pixels, sw, ik_stored_height(bitmap), bitmap->stride);
      gfx::stretch_blt(dc, dst, src, ZorRect{x0, y0, x0 + w, y0 + h}, rop);
      return IK_OK;
    }
    // Upright (and mirrored) copy of the area actually painted.
    gfx::Surface area(w, h);
    for (int y = 0; y < h; ++y) {
      uint32_t* out = area.row(y);
      int yy = flip_y ? y0 + h - 1 - y : y0 + y;
      for (int x = 0; x < w; ++x) {
        int xx = flip_x ? x0 + w - 1 - x : x0 + x;
        int px, py;
        ik_stored_position(bitmap->orientation, W, H, xx, yy, &px, &py);
        out[x] = bitmap->pixels[size_t(py) * size_t(bitmap->stride) + size_t(px)];
      }
    }
    gfx::stretch_blt(dc, dst, area, ZorRect{0, 0, w, h}, rop);
    return IK_OK;
  });
}

ZOR_EXPORT ZorPalette ZOR_CALL dl_create_palette(ZorDC dc, const BitmapHandle* bitmap) {
  if (!dc) return nullptr;
  // Surfaces are true colour: only an image with its own colour table has one.
  return ik_create_palette(bitmap);
}

}  // extern "C"
