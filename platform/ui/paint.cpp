// Painting: invalidation, paint requests when idle, device contexts clipped to a
// window, the surfaces of top-level windows, and the classic window frame.
#include "internal.h"

#include <algorithm>

namespace ui {
namespace detail {

// Keeps track of what needs redrawing and draws it when the loop is idle. Invalidation marks a
// window, the children under the rectangle and later siblings that overlap it; paint_all() then
// walks the visible top-level windows and sends frame and paint messages, parents before children.
// Children have no surface of their own: make_dc() gives them a device context on the top-level
// window's surface, moved and clipped to their area. Once something has been drawn, the surface is
// presented through the backend. The frame's geometry comes from the same helpers for drawing and
// for hit testing, so the two agree.
int caption_height() {
  return 18;
}

bool has_caption(const Window* w) {
  return !(w->style & kWsChild) && (w->style & kWsCaption);
}

// The client edge is masked out, which leaves the width of the outer frame alone.
static int frame_width(const Window* w) {
  ZorRect in = client_inset(w->style, w->ex_style & ~kExClientEdge, true);
  return in.left;
}

// In window coordinates, inside the frame. A window 200 wide with a frame of 3 has its caption at
// {3, 3, 197, 21}.
ZorRect caption_rect(const Window* w) {
  if (!has_caption(w)) return {0, 0, 0, 0};
  int b = frame_width(w);
  return {b, b, rect_width(w->rect) - b, b + caption_height()};
}

// An empty rectangle means the window has no such button. For a caption at {3, 3, 197, 21} the
// close button is {179, 5, 195, 19} and the help button, two pixels to its left, {161, 5, 177,
// 19}. Without a close button, help takes its place.
ZorRect caption_button_rect(const Window* w, int hit) {
  if (!has_caption(w)) return {0, 0, 0, 0};
  ZorRect cap = caption_rect(w);
  int bw = 16, bh = 14;
  int top = cap.top + (caption_height() - bh) / 2;
  int right = cap.right - 2;
  bool close = (w->style & kWsSysMenu) != 0;
  ZorRect close_r{right - bw, top, right, top + bh};
  if (hit == kHtClose) return close ? close_r : ZorRect{0, 0, 0, 0};
  if (hit == kHtHelp) {
    bool help = (w->ex_style & kExContextHelp) != 0;
    if (!help) return {0, 0, 0, 0};
    int r = close ? close_r.left - 2 : right;
    return {r - bw, top, r, top + bh};
  }
  return {0, 0, 0, 0};
}

// Maps a screen point to a part of a top-level window. The order matters: the caption buttons lie
// inside the caption and must be tested before it.
int frame_hit_test(ZorWnd wnd, ZorPoint screen) {
  Window* w = get(wnd);
  if (!w) return kHtNowhere;
  ZorPoint p{screen.x - w->rect.left, screen.y - w->rect.top};
  ZorRect whole{0, 0, rect_width(w->rect), rect_height(w->rect)};
  if (!rect_contains(whole, p)) return kHtNowhere;
  ZorRect in = inset_of(w);
  ZorRect client{in.left, in.top, whole.right - in.right, whole.bottom - in.bottom};
  if (rect_contains(client, p)) return kHtClient;
  if (rect_contains(caption_button_rect(w, kHtClose), p)) return kHtClose;
  if (rect_contains(caption_button_rect(w, kHtHelp), p)) return kHtHelp;
  if (rect_contains(caption_rect(w), p)) return kHtCaption;
  if (w->style & kWsSizeBox) {
    int b = frame_width(w), corner = 16;
    bool l = p.x < b, r = p.x >= whole.right - b, t = p.y < b, bo = p.y >= whole.bottom - b;
    bool lc = p.x < corner, rc = p.x >= whole.right - corner;
    bool tc = p.y < corner, bc = p.y >= whole.bottom - corner;
    // A corner reaches 16 pixels along both edges, so it is easier to grab than the thin frame
    // alone. With a frame of 3, the point (10, 1) is the top left corner and (100, 1) in a wide
    // window is the top edge.
    if ((t && lc) || (l && tc)) return kHtTopLeft;
    if ((t && rc) || (r && tc)) return kHtTopRight;
    if ((bo && lc) || (l && bc)) return kHtBottomLeft;
    if ((bo && rc) || (r && bc)) return kHtBottomRight;
    if (l) return kHtLeft;
    if (r) return kHtRight;
    if (t) return kHtTop;
    if (bo) return kHtBottom;
  }
  // What is left is frame that does nothing when pressed, as on a window that cannot be resized.
  return kHtBorder;
}

static ZorFont caption_font() {
  Core& c = core();
  // Made on first use for the pixel density of that moment, then kept in core(). Eight points at
  // 144 pixels per inch give a height of -16, where the minus sign asks for character height.
  if (!c.caption_font) {
    ZorLogFont lf{};
    lf.height = -mul_div(8, pixels_per_inch(), 72);
    lf.weight = 700;
    const char16_t* face = u"MS Sans Serif";
    for (int i = 0; face[i] && i < 31; ++i) lf.faceName[i] = face[i];
    c.caption_font = gfx::create_font(lf);
  }
  return c.caption_font;
}

// Draws the non-client part in window coordinates, from the outside in. The client area is left
// alone, since its own paint message fills it.
void paint_frame(ZorWnd wnd, ZorDC dc) {
  Window* w = get(wnd);
  if (!w) return;
  ZorRect whole{0, 0, rect_width(w->rect), rect_height(w->rect)};
  if (w->style & kWsChild) {
    ZorRect r = whole;
    // Each edge shrinks `r`, so the next style is drawn inside the one before.
    if (w->ex_style & kExWindowEdge) draw_edge(dc, &r, kEdgeRaised, kBfRect | kBfAdjust);
    if (w->ex_style & kExClientEdge) draw_edge(dc, &r, kEdgeSunken, kBfRect | kBfAdjust);
    if (w->ex_style & kExStaticEdge) draw_edge(dc, &r, kEdgeSunkenOuter, kBfRect | kBfAdjust);
    if ((w->style & kWsBorder) && !(w->ex_style & kExClientEdge)) {
      gfx::frame_rect(dc, r, sys_brush(kColourWindowFrame));
      r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (w->style & kWsDlgFrame) draw_edge(dc, &r, kEdgeRaised, kBfRect | kBfAdjust | kBfMiddle);
    return;
  }
  ZorRect in = inset_of(w);
  // No inset at the left or top means the window has no frame to draw.
  if (in.left == 0 && in.top == 0) return;
  int b = frame_width(w);
  // Frame: raised edge, filled with the face colour.
  ZorRect r = whole;
  if (b >= 2) {
    draw_edge(dc, &r, kEdgeRaised, kBfRect | kBfAdjust);
    // The rest of the frame in the face colour (the client area is the window's).
    int cl = in.left, ct = in.top, cr = whole.right - in.right, cb = whole.bottom - in.bottom;
    // Four strips around the client area: top, left, right and bottom.
    fill_sys(dc, {r.left, r.top, r.right, ct}, kColourBtnFace);
    fill_sys(dc, {r.left, ct, cl, cb}, kColourBtnFace);
    fill_sys(dc, {cr, ct, r.right, cb}, kColourBtnFace);
    fill_sys(dc, {r.left, cb, r.right, r.bottom}, kColourBtnFace);
  } else if (b == 1) {
    gfx::frame_rect(dc, r, sys_brush(kColourWindowFrame));
  }
  if (w->ex_style & kExClientEdge) {
    ZorRect ce{b, in.top - 2, whole.right - b, whole.bottom - b};
    draw_edge(dc, &ce, kEdgeSunken, kBfRect);
  }
  if (!has_caption(w)) return;
  ZorRect cap = caption_rect(w);
  bool active = w->active_frame;
  ZorColour c1 = sys_colour(active ? kColourActiveCaption : kColourInactiveCaption);
  ZorColour c2 = sys_colour(active ? kColourGradientActiveCaption : kColourGradientInactiveCaption);
  if (core().caption_gradient) {
    int width = std::max(1, rect_width(cap));
    for (int x = 0; x < width; ++x) {
      // Runs from 0 in the first column to 255 in the last, so the caption begins with c1 and ends
      // with c2. At a width of 101, column 50 gets 127. A caption one pixel wide would otherwise
      // divide by zero.
      int t = width > 1 ? x * 255 / (width - 1) : 0;
      ZorColour col = ZOR_RGB(ZOR_RED(c1) + (ZOR_RED(c2) - ZOR_RED(c1)) * t / 255,
                              ZOR_GREEN(c1) + (ZOR_GREEN(c2) - ZOR_GREEN(c1)) * t / 255,
                              ZOR_BLUE(c1) + (ZOR_BLUE(c2) - ZOR_BLUE(c1)) * t / 255);
      fill_colour(dc, {cap.left + x, cap.top, cap.left + x + 1, cap.bottom}, col);
    }
  } else {
    fill_colour(dc, cap, c1);
  }
  // The line under the caption.
  fill_sys(dc, {cap.left, cap.bottom, cap.right, cap.bottom + 1}, kColourBtnFace);
  // Buttons.
  FrameTrack& t = core().track;
  int text_right = cap.right - 2;
  ZorRect close_r = caption_button_rect(w, kHtClose);
  if (!rect_empty(close_r)) {
    uint32_t st = (t.wnd == wnd && t.hit == kHtClose && t.inside) ? kPartPushed : 0;
    // A Yes/No box has no Cancel and box_proc() ignores that command, so its close button is drawn
    // inactive.
    if (w->dlg && w->dlg->is_message_box && (w->dlg->mb_style & kMbTypeMask) == kMbYesNo)
      st |= kPartInactive;
    draw_frame_part(dc, close_r, kPartCaptionClose, st);
    // Each button moves the right end of the title, which is cut with an ellipsis before it.
    text_right = close_r.left - 2;
  }
  ZorRect help_r = caption_button_rect(w, kHtHelp);
  if (!rect_empty(help_r)) {
    uint32_t st = (t.wnd == wnd && t.hit == kHtHelp && t.inside) ? kPartPushed : 0;
    draw_frame_part(dc, help_r, kPartCaptionHelp, st);
    text_right = help_r.left - 2;
  }
  // Title.
  gfx::save_dc(dc);
  gfx::select_font(dc, caption_font());
  gfx::set_bk_mode(dc, gfx::BkMode::Transparent);
  gfx::set_text_colour(dc, sys_colour(active ? kColourCaptionText : kColourInactiveCaptionText));
  ZorRect tr{cap.left + 4, cap.top, text_right, cap.bottom};
  gfx::draw_text(
      dc, w->text, &tr,
      gfx::kDtLeft | gfx::kDtVCenter | gfx::kDtSingleLine | gfx::kDtNoPrefix | gfx::kDtEndEllipsis);
  // Undoes the font, mode and colour chosen for the title, because the caller goes on owning the
  // device context.
  gfx::restore_dc(dc, -1);
}

void ensure_surface(Window* w) {
  if (w->style & kWsChild) return;
  // At least one pixel each way, so a window of no size still has a surface to draw on.
  int width = std::max(1, rect_width(w->rect)), height = std::max(1, rect_height(w->rect));
  if (!w->surface) {
    w->surface = std::make_unique<gfx::Surface>(width, height, sys_colour(kColourBtnFace));
  } else if (w->surface->width() != width || w->surface->height() != height) {
    w->surface->resize(width, height, sys_colour(kColourBtnFace));
  }
}

// Marks `w` (client rect r) and what lies over it invalid: its children and the
// later siblings that overlap it.
static void invalidate_rect(Window* w, ZorRect r, bool erase) {
  ZorRect cr = get_client_rect(w->id);
  r = rect_intersect(r, cr);
  if (rect_empty(r)) return;
  // The invalid area is a single rectangle, so two distant parts grow into the box around both. An
  // erase request stays set until the window is painted or validated.
  w->invalid_rect = w->invalid ? rect_union(w->invalid_rect, r) : r;
  w->invalid = true;
  w->erase = w->erase || erase;
  for (ZorWnd k : w->kids) {
    Window* kw = get(k);
    if (!kw || !(kw->style & kWsVisible)) continue;
    ZorRect in = inset_of(kw);
    ZorRect kr = rect_intersect(kw->rect, r);
    if (rect_empty(kr)) continue;
    if (!rect_empty(rect_intersect(kr, kw->rect))) {
      kw->nc_dirty = kw->nc_dirty || (in.left || in.top);
      // Moves the overlap from the parent's client area into the child's. For a child at (30, 20)
      // with an inset of 2, the parent point (40, 30) becomes (8, 8). Parts over the child's frame
      // turn negative and are clipped in the nested call.
      invalidate_rect(kw, rect_offset(kr, -kw->rect.left - in.left, -kw->rect.top - in.top), true);
    }
  }
}

static void invalidate_later_siblings(Window* w) {
  if (!(w->style & kWsChild)) return;
  Window* p = get(w->parent);
  if (!p) return;
  auto it = std::find(p->kids.begin(), p->kids.end(), w->id);
  if (it == p->kids.end()) return;
  // Later siblings are painted later and so lie on top; they must be drawn again over whatever `w`
  // draws.
  for (++it; it != p->kids.end(); ++it) {
    Window* s = get(*it);
    if (!s || !(s->style & kWsVisible)) continue;
    ZorRect ov = rect_intersect(s->rect, w->rect);
    if (rect_empty(ov)) continue;
    ZorRect in = inset_of(s);
    s->nc_dirty = true;
    invalidate_rect(s, rect_offset(ov, -s->rect.left - in.left, -s->rect.top - in.top), true);
  }
}

void invalidate_all(Window* w, bool erase) {
  invalidate_rect(w, get_client_rect(w->id), erase);
  w->nc_dirty = true;
  invalidate_later_siblings(w);
}

// Uses the rectangle `w` has now, so a caller that moves the window must call this before the
// change to have the old place redrawn.
void invalidate_parent_area(Window* w) {
  if (!(w->style & kWsChild)) return;
  Window* p = get(w->parent);
  if (!p) return;
  invalidate_rect(p, w->rect, true);
}

static bool tree_pending(Window* w) {
  // A hidden window hides its children too, so nothing below it counts as pending.
  if (!(w->style & kWsVisible)) return false;
  if ((w->invalid || w->nc_dirty) && !w->redraw_off) return true;
  for (ZorWnd k : w->kids) {
    Window* kw = get(k);
    if (kw && tree_pending(kw)) return true;
  }
  return false;
}

bool paint_pending() {
  Core& c = core();
  // While paint_all() is running nothing is reported, as a nested call to it would return at once.
  if (c.paint_depth > 0) return false;
  for (ZorWnd t : c.top_levels) {
    Window* w = get(t);
    if (w && tree_pending(w)) return true;
    // Drawing through get_dc() leaves no window invalid but changes the surface, which still has
    // to be presented.
    if (w && w->surface_changed && (w->style & kWsVisible)) return true;
  }
  return false;
}

// Parents come before their children and siblings keep their order, so what lies on top is painted
// last.
static void collect_paint_order(Window* w, std::vector<ZorWnd>& out) {
  if (!(w->style & kWsVisible) || w->redraw_off) return;
  out.push_back(w->id);
  for (ZorWnd k : w->kids) {
    Window* kw = get(k);
    if (kw) collect_paint_order(kw, out);
  }
}

static void paint_one(ZorWnd id) {
  Window* w = get(id);
  if (!w) return;
  if (w->nc_dirty) {
    // Cleared before the message, so a frame that is marked again while it is drawn stays marked.
    w->nc_dirty = false;
    ZorRect in = inset_of(w);
    if (in.left || in.top || in.right || in.bottom) send(id, kMsgNcPaint, 0, 0);
  }
  // The frame handler may have destroyed the window, so the old pointer must not be used.
  w = get(id);
  if (!w || !w->invalid) return;
  send(id, kMsgPaint, 0, 0);
  w = get(id);
  if (w) {
    // A procedure that ignored the request leaves nothing invalid behind.
    w->invalid = false;
    w->erase = false;
  }
}

static void paint_top(ZorWnd top) {
  Window* t = get(top);
  if (!t || !(t->style & kWsVisible)) return;
  ensure_surface(t);
  bool changed = t->surface_changed;
  // Painting one window can invalidate others. Up to four rounds catch that, and the limit keeps
  // windows that invalidate each other from looping here forever.
  for (int round = 0; round < 4 && get(top) && tree_pending(get(top)); ++round) {
    std::vector<ZorWnd> order;
    collect_paint_order(get(top), order);
    // The list holds handles, not pointers, because a paint handler may destroy windows further
    // down.
    for (ZorWnd id : order) {
      Window* w = get(id);
      if (w && (w->invalid || w->nc_dirty)) {
        paint_one(id);
        changed = true;
      }
    }
  }
  t = get(top);
  if (!t) return;
  // make_dc() sets this flag during painting as well; left set, it would make paint_pending()
  // report work without end.
  t->surface_changed = false;
  Core& c = core();
  if (changed && c.backend) c.backend->present(top, *t->surface, t->rect);
}

}  // namespace detail

using namespace detail;

bool invalidate(ZorWnd wnd, const ZorRect* rect, bool erase) {
  Window* w = get(wnd);
  if (!w) return false;
  // A null rectangle means the whole client area.
  ZorRect r = rect ? *rect : get_client_rect(wnd);
  invalidate_rect(w, r, erase);
  // Later siblings over the invalid part.
  if (w->style & kWsChild) {
    Window* p = get(w->parent);
    ZorRect in = inset_of(w);
    if (p) {
      // Brings the invalid part into the parent's client coordinates, in which the siblings'
      // rectangles are given.
      ZorRect inparent = rect_offset(rect_intersect(r, get_client_rect(wnd)),
                                     w->rect.left + in.left, w->rect.top + in.top);
      auto it = std::find(p->kids.begin(), p->kids.end(), wnd);
      if (it != p->kids.end()) {
        for (++it; it != p->kids.end(); ++it) {
          Window* s = get(*it);
          if (!s || !(s->style & kWsVisible)) continue;
          ZorRect ov = rect_intersect(s->rect, inparent);
          if (rect_empty(ov)) continue;
          ZorRect sin = inset_of(s);
          s->nc_dirty = true;
          invalidate_rect(s, rect_offset(ov, -s->rect.left - sin.left, -s->rect.top - sin.top),
                          true);
        }
      }
    }
  }
  return true;
}

bool validate(ZorWnd wnd, const ZorRect* rect) {
  Window* w = get(wnd);
  if (!w) return false;
  (void)rect;
  w->invalid = false;
  w->erase = false;
  return true;
}

// Paints the whole top-level window that holds `wnd`, right away instead of when the loop is idle.
bool update_window(ZorWnd wnd) {
  Window* w = get(wnd);
  if (!w) return false;
  Window* t = top_of(w);
  if (t) paint_top(t->id);
  return true;
}

void paint_all() {
  Core& c = core();
  if (c.paint_depth > 0) return;
  ++c.paint_depth;
  // A copy, because paint handlers may create or destroy top-level windows and so change the list.
  std::vector<ZorWnd> tops = c.top_levels;
  for (ZorWnd t : tops) paint_top(t);
  --c.paint_depth;
}

static ZorRect visible_client_in_top(Window* w) {
  // The window's client area clipped by every ancestor's client area, in the
  // top-level surface's coordinates.
  ZorPoint o = client_origin_in_top(w);
  ZorRect cr = get_client_rect(w->id);
  ZorRect r = rect_offset(cr, o.x, o.y);
  Window* p = (w->style & kWsChild) ? get(w->parent) : nullptr;
  while (p) {
    ZorPoint po = client_origin_in_top(p);
    r = rect_intersect(r, rect_offset(get_client_rect(p->id), po.x, po.y));
    p = (p->style & kWsChild) ? get(p->parent) : nullptr;
  }
  return r;
}

// Builds a device context on the top-level surface with its origin at the window's client or
// window corner. The clip keeps a child from drawing outside its ancestors. Returns null when
// there is no top-level window or the context cannot be made.
static ZorDC make_dc(Window* w, bool client) {
  Window* t = top_of(w);
  if (!t) return nullptr;
  ensure_surface(t);
  ZorDC dc = gfx::create_dc(t->surface.get());
  if (!dc) return nullptr;
  ZorPoint o = client ? client_origin_in_top(w) : window_origin_in_top(w);
  ZorRect clip;
  if (client) {
    clip = visible_client_in_top(w);
  } else {
    ZorRect whole{o.x, o.y, o.x + rect_width(w->rect), o.y + rect_height(w->rect)};
    clip = whole;
    Window* p = (w->style & kWsChild) ? get(w->parent) : nullptr;
    if (p) clip = rect_intersect(clip, visible_client_in_top(p));
  }
  gfx::set_origin(dc, o);
  if (rect_empty(clip)) clip = {0, 0, 0, 0};
  gfx::set_clip(dc, clip);
  gfx::select_font(dc, effective_font(w->id));
  // Set for any context handed out, whether or not something is drawn, so that the surface is
  // presented later.
  t->surface_changed = true;
  return dc;
}

// Takes over the invalid rectangle, clears the invalid state and clips drawing to it. The context
// has to go to end_paint(), which deletes it. For an unknown window or a failed context `dc` is
// null.
PaintInfo begin_paint(ZorWnd wnd) {
  PaintInfo pi{nullptr, 0, {0, 0, 0, 0}};
  Window* w = get(wnd);
  if (!w) return pi;
  ZorRect inv = w->invalid ? w->invalid_rect : ZorRect{0, 0, 0, 0};
  bool erase = w->erase;
  w->invalid = false;
  w->erase = false;
  pi.dc = make_dc(w, true);
  if (!pi.dc) return pi;
  pi.paint = inv;
  // If nothing was invalid, `inv` is empty and so is the clip: a paint made without need draws
  // nothing.
  gfx::intersect_clip(pi.dc, inv);
  if (erase) {
    LResult erased = send(wnd, kMsgEraseBkgnd, reinterpret_cast<WParam>(pi.dc), 0);
    // 1 tells the caller that no handler erased the background and that it has to do so itself.
    pi.erase = erased ? 0 : 1;
  }
  return pi;
}

void end_paint(ZorWnd wnd, const PaintInfo& info) {
  (void)wnd;
  if (info.dc) gfx::delete_dc(info.dc);
}

namespace detail {
// Leaves out the injected failure that get_window_dc() can report, so default frame painting is
// not affected by it.
ZorDC window_dc_unchecked(ZorWnd wnd) {
  Window* w = get(wnd);
  return w ? make_dc(w, false) : nullptr;
}
}  // namespace detail

ZorDC get_dc(ZorWnd wnd) {
  Window* w = get(wnd);
  if (!w || injected_failure(FailPoint::kGetDC)) return nullptr;
  return make_dc(w, true);
}

ZorDC get_window_dc(ZorWnd wnd) {
  Window* w = get(wnd);
  if (!w || injected_failure(FailPoint::kGetDC)) return nullptr;
  return make_dc(w, false);
}

void release_dc(ZorWnd wnd, ZorDC dc) {
  (void)wnd;
  if (dc) gfx::delete_dc(dc);
}

// The window keeps ownership, so the pointer does not outlive it. Pending painting is not done
// first.
const gfx::Surface* window_surface(ZorWnd top_level) {
  Window* w = get(top_level);
  if (!w || (w->style & kWsChild)) return nullptr;
  ensure_surface(w);
  return w->surface.get();
}

// Paints what is pending, then copies the window's area from the top-level surface, including
// anything drawn over it there. An unknown window gives an empty surface.
gfx::Surface snapshot(ZorWnd wnd) {
  Window* w = get(wnd);
  if (!w) return gfx::Surface();
  paint_all();
  // Painting may have destroyed the window, so it is looked up again.
  w = get(wnd);
  if (!w) return gfx::Surface();
  Window* t = top_of(w);
  ensure_surface(t);
  ZorPoint o = window_origin_in_top(w);
  int width = std::max(1, rect_width(w->rect)), height = std::max(1, rect_height(w->rect));
  gfx::Surface out(width, height, sys_colour(kColourBtnFace));
  const gfx::Surface& src = *t->surface;
  for (int y = 0; y < height; ++y) {
    int sy = o.y + y;
    // Parts outside the top-level surface keep the face colour the copy was filled with.
    if (sy < 0 || sy >= src.height()) continue;
    for (int x = 0; x < width; ++x) {
      int sx = o.x + x;
      if (sx < 0 || sx >= src.width()) continue;
      out.row(y)[x] = src.row(sy)[sx];
    }
  }
  return out;
}

void set_caption_gradient(bool on) {
  core().caption_gradient = on;
  // The setting affects captions alone, so marking the frames is enough and client areas are not
  // repainted.
  for (ZorWnd t : core().top_levels)
    if (Window* w = get(t)) w->nc_dirty = true;
}

}  // namespace ui
