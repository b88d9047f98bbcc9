// Device contexts: creation, the selected objects and modes, origin and clip,
// saved states, and palette selection (which does nothing on true colour).
#include "internal.h"

namespace gfx {

using detail::IRect;

// Creates contexts that point at a surface and keeps their drawing state in one copyable block,
// st. Because pen, brush, font, colours, modes, origin and clip sit together there, saving,
// restoring and copying a context are plain assignments of that block. The surface pointer, the
// dash and the stack of saved states lie outside it and are handled separately. Setters hand back
// the previous value so a caller can put it back later, and a null context yields a neutral result
// instead of a crash.
ZorDC create_dc(Surface* target) {
  if (!target) return nullptr;
  auto* dc = new ZorDCObj;
  dc->surface = target;
  return dc;
}

// The stack of saved states is not carried over, so restore_dc on the copy does nothing until the
// copy itself has saved.
ZorDC copy_dc(ZorDC dc) {
  if (!dc) return nullptr;
  auto copy = std::make_unique<ZorDCObj>();  // copying the state may fail
  copy->surface = dc->surface;
  copy->st = dc->st;
  copy->dash = dc->dash;
  return copy.release();
}

ZorDC copy_dc_onto(ZorDC dc, Surface* target, ZorPoint offset) {
  if (!dc || !target) return nullptr;
  auto copy = std::make_unique<ZorDCObj>();
  copy->surface = target;
  copy->st = dc->st;
  copy->dash = dc->dash;
  // What the original may draw on, moved with the surface: nothing outside it.
  const IRect drawn = dc->clip();
  // Origin and clip must move by the same offset to stay aligned: with origin 10 and offset 4,
  // logical x 0 lands on column 6 of the target, and a clip edge at 10 also moves to 6.
  copy->st.origin = {dc->st.origin.x - offset.x, dc->st.origin.y - offset.y};
  copy->st.has_clip = true;
  copy->st.clip = {drawn.l - offset.x, drawn.t - offset.y, drawn.r - offset.x, drawn.b - offset.y};
  return copy.release();
}

void delete_dc(ZorDC dc) {
  delete dc;
}

Surface* dc_surface(ZorDC dc) {
  return dc ? dc->surface : nullptr;
}

int save_dc(ZorDC dc) {
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  return static_cast<int>(dc->saved.size());
}

// Levels count from 1, as save_dc returns them, and negative ones count back from the newest: with
// three saves, -1 is level 3 and -2 is level 2. Restoring level 2 also discards level 3, leaving
// one save. Level 0 or one out of range changes nothing.
void restore_dc(ZorDC dc, int saved) {
  if (!dc || dc->saved.empty()) return;
  int n = static_cast<int>(dc->saved.size());
  int level = saved < 0 ? n + 1 + saved : saved;  // -1 is the last save
  if (level < 1 || level > n) return;
  dc->st = dc->saved[level - 1];
  dc->saved.resize(level - 1);
  // The dash is not part of st, so no saved value exists to bring back.
  dc->dash.reset();
}

Pen select_pen(ZorDC dc, const Pen& pen) {
  if (!dc) return {};
  Pen old = dc->st.pen;
  dc->st.pen = pen;
  return old;
}

Brush select_brush(ZorDC dc, const Brush& brush) {
  if (!dc) return {};
  Brush old = dc->st.brush;
  dc->st.brush = brush;
  return old;
}

ZorFont select_font(ZorDC dc, ZorFont font) {
  if (!dc) return nullptr;
  ZorFont old = dc->st.font ? dc->st.font : stock_font();
  // The stock font is stored as null, and the line above turns null back into stock_font(), so
  // passing the returned font in again restores the same state.
  if (font == stock_font()) font = nullptr;
  dc->st.font = font;
  if (font) dc->st.font_copy = *font;
  return old;
}

ZorPalette select_palette(ZorDC dc, ZorPalette p, bool /*background*/) {
  if (!dc) return nullptr;
  ZorPalette old = dc->st.palette;
  dc->st.palette = p;
  return old;
}

int realize_palette(ZorDC) {
  return 0;
}

const Pen& current_pen(ZorDC dc) {
  static const Pen none{};
  return dc ? dc->st.pen : none;
}

const Brush& current_brush(ZorDC dc) {
  static const Brush none{};
  return dc ? dc->st.brush : none;
}

ZorColour set_text_colour(ZorDC dc, ZorColour c) {
  if (!dc) return kInvalidColour;
  return std::exchange(dc->st.text, c & 0xFFFFFF);
}

ZorColour set_bk_colour(ZorDC dc, ZorColour c) {
  if (!dc) return kInvalidColour;
  return std::exchange(dc->st.bk, c & 0xFFFFFF);
}

BkMode set_bk_mode(ZorDC dc, BkMode m) {
  if (!dc) return BkMode::Opaque;
  // An unknown mode is ignored, and the caller gets the mode still in force.
  if (m != BkMode::Transparent && m != BkMode::Opaque) return dc->st.bk_mode;
  return std::exchange(dc->st.bk_mode, m);
}

Rop2 set_rop2(ZorDC dc, Rop2 r) {
  if (!dc) return Rop2::CopyPen;
  int v = static_cast<int>(r);
  if (v < 1 || v > 16) return dc->st.rop;
  return std::exchange(dc->st.rop, r);
}

FillMode set_fill_mode(ZorDC dc, FillMode m) {
  if (!dc) return FillMode::Alternate;
  if (m != FillMode::Alternate && m != FillMode::Winding) return dc->st.fill;
  return std::exchange(dc->st.fill, m);
}

ZorPoint set_origin(ZorDC dc, ZorPoint origin) {
  if (!dc) return {0, 0};
  return std::exchange(dc->st.origin, origin);
}

ZorPoint get_origin(ZorDC dc) {
  return dc ? dc->st.origin : ZorPoint{0, 0};
}

// The rectangle is taken in surface coordinates, without adding the origin, unlike in
// intersect_clip.
void set_clip(ZorDC dc, const ZorRect& r) {
  if (!dc) return;
  dc->st.has_clip = true;
  dc->st.clip = {r.left, r.top, r.right, r.bottom};
  if (dc->st.clip.empty()) dc->st.clip = {0, 0, 0, 0};
}

// Takes r relative to the origin: with origin 10 and a clip of 0 to 40, a range of 0 to 50 becomes
// 10 to 60 and leaves 10 to 40. The sums are done in 64 bits and clamped, so extreme edges cannot
// wrap.
void intersect_clip(ZorDC dc, const ZorRect& r) {
  if (!dc) return;
  int64_t ox = dc->st.origin.x, oy = dc->st.origin.y;
  auto cl = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
  };
  IRect d{cl(r.left + ox), cl(r.top + oy), cl(r.right + ox), cl(r.bottom + oy)};
  IRect cur = dc->st.has_clip ? dc->st.clip
                              : IRect{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
  IRect n = cur.meet(d);
  if (n.empty()) n = {0, 0, 0, 0};
  // Set even when nothing is left, so a later intersection starts from the empty clip and not from
  // the unlimited one.
  dc->st.has_clip = true;
  dc->st.clip = n;
}

void clear_clip(ZorDC dc) {
  if (dc) dc->st.has_clip = false;
}

// Subtracts the origin, the reverse of intersect_clip: a clip of 10 to 40 with origin 10 is
// reported as 0 to 30.
ZorRect get_clip(ZorDC dc) {
  if (!dc) return {0, 0, 0, 0};
  IRect c = dc->clip();
  if (c.empty()) return {0, 0, 0, 0};
  auto lg = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  int64_t ox = dc->st.origin.x, oy = dc->st.origin.y;
  return {lg(c.l - ox), lg(c.t - oy), lg(c.r - ox), lg(c.b - oy)};
}

}  // namespace gfx
