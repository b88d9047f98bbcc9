// The classic look: the system colours table, 3-D edges, focus rectangles, the
// glyphs of check boxes, radio buttons and caption buttons, embossed disabled text
// and the message box icons.
#include "internal.h"

#include <algorithm>
#include <array>

namespace ui {
namespace detail {

// An empty rectangle returns before a brush is built, so callers may pass insets that have shrunk
// to nothing without checking them first.
void fill_colour(ZorDC dc, const ZorRect& r, ZorColour c) {
  if (rect_empty(r)) return;
  gfx::Brush b;
  b.style = gfx::BrushStyle::Solid;
  b.colour = c;
  gfx::fill_rect(dc, r, b);
}

// Asks the parent for the colour by sending it the DC and the control. A control without a parent,
// or one whose parent sets no colour, gets the system colour at default_index.
ZorColour control_background(ZorWnd control, ZorDC dc, int default_index) {
  ZorWnd parent = get_parent(control);
  if (parent) {
    LResult r = send(parent, kMsgCtlColour, reinterpret_cast<WParam>(dc), control);
    // The answer packs a flag and a 24-bit colour into one result. The flag has to be tested
    // because a colour of 0 is black, a valid answer that would otherwise look like no answer.
    if (r & kCtlColourSet) return static_cast<ZorColour>(r & 0xFFFFFF);
  }
  return sys_colour(default_index);
}

}  // namespace detail

using namespace detail;

// ---- System colours -----------------------------------------------------------------

static const std::array<ZorColour, kSysColourCount> kDefaultColours = {
    ZOR_RGB(212, 208, 200),  // scrollbar
    ZOR_RGB(58, 110, 165),   // desktop
    ZOR_RGB(10, 36, 106),    // active caption
    ZOR_RGB(128, 128, 128),  // inactive caption
    ZOR_RGB(212, 208, 200),  // menu
    ZOR_RGB(255, 255, 255),  // window
    ZOR_RGB(0, 0, 0),        // window frame
    ZOR_RGB(0, 0, 0),        // menu text
    ZOR_RGB(0, 0, 0),        // window text
    ZOR_RGB(255, 255, 255),  // caption text
    ZOR_RGB(212, 208, 200),  // active border
    ZOR_RGB(212, 208, 200),  // inactive border
    ZOR_RGB(128, 128, 128),  // app workspace
    ZOR_RGB(10, 36, 106),    // highlight
    ZOR_RGB(255, 255, 255),  // highlight text
    ZOR_RGB(212, 208, 200),  // button face
    ZOR_RGB(128, 128, 128),  // button shadow
    ZOR_RGB(128, 128, 128),  // grey text
    ZOR_RGB(0, 0, 0),        // button text
    ZOR_RGB(212, 208, 200),  // inactive caption text
    ZOR_RGB(255, 255, 255),  // button highlight
    ZOR_RGB(64, 64, 64),     // 3-D dark shadow
    ZOR_RGB(212, 208, 200),  // 3-D light
    ZOR_RGB(0, 0, 0),        // info text
    ZOR_RGB(255, 255, 225),  // info background
    ZOR_RGB(0, 0, 128),      // hot light
    ZOR_RGB(166, 202, 240),  // gradient active caption
    ZOR_RGB(192, 192, 192),  // gradient inactive caption
};

// The table is copied from the defaults on the first call and lives until the program ends. It is
// returned by reference, so set_sys_colour and reset_sys_colours change what each later sys_colour
// call reads.
static std::array<ZorColour, kSysColourCount>& colours() {
  static std::array<ZorColour, kSysColourCount> table = kDefaultColours;
  return table;
}

ZorColour sys_colour(int index) {
  // A bad index yields 0, which is also the value of black, so a caller can't tell the two apart
  // from the result.
  if (index < 0 || index >= kSysColourCount) return 0;
  return colours()[static_cast<size_t>(index)];
}

gfx::Brush sys_brush(int index) {
  gfx::Brush b;
  b.style = gfx::BrushStyle::Solid;
  b.colour = sys_colour(index);
  return b;
}

// A bad index changes nothing and returns false. Otherwise the colour is cut to its low 24 bits
// and the top-level windows are invalidated, because pixels already painted keep the old colour.
bool set_sys_colour(int index, ZorColour colour) {
  if (index < 0 || index >= kSysColourCount) return false;
  colours()[static_cast<size_t>(index)] = colour & 0xFFFFFF;
  for (ZorWnd t : top_level_windows())
    if (Window* w = get(t)) invalidate_all(w, true);
  return true;
}

// Overwrites the whole table at once. Unlike set_sys_colour, it doesn't invalidate any window.
void reset_sys_colours() {
  colours() = kDefaultColours;
}

void fill_sys(ZorDC dc, const ZorRect& rect, int index) {
  fill_colour(dc, rect, sys_colour(index));
}

// ---- Edges ----------------------------------------------------------------------

static void hline(ZorDC dc, int x1, int x2, int y, ZorColour c) {
  // The end x2 is excluded: x1 = 2 and x2 = 5 paint pixels 2, 3 and 4. The arithmetic in the edge
  // and arrow code relies on this.
  fill_colour(dc, {x1, y, x2, y + 1}, c);
}
static void vline(ZorDC dc, int x, int y1, int y2, ZorColour c) {
  fill_colour(dc, {x, y1, x + 1, y2}, c);
}

void draw_3d_rect(ZorDC dc, const ZorRect& r, ZorColour tl, ZorColour br) {
  if (rect_empty(r)) return;
  // The top and left lines stop one pixel short, leaving the top-right and bottom-left corners to
  // the br colour. In a 10 x 10 rectangle at 0,0 the top line covers x 0 to 8, and the right line
  // owns x 9.
  hline(dc, r.left, r.right - 1, r.top, tl);
  vline(dc, r.left, r.top, r.bottom - 1, tl);
  hline(dc, r.left, r.right, r.bottom - 1, br);
  vline(dc, r.right - 1, r.top, r.bottom - 1, br);
}

// Draws up to two nested one-pixel lines, working on a copy of the rectangle that shrinks after
// each. The caller's rectangle changes only when kBfAdjust is set.
void draw_edge(ZorDC dc, ZorRect* rect, uint32_t edge, uint32_t flags) {
  if (!rect) return;
  ZorRect r = *rect;
  ZorColour hi = sys_colour(kColourBtnHighlight), lt = sys_colour(kColour3dLight);
  ZorColour sh = sys_colour(kColourBtnShadow), dk = sys_colour(kColour3dDkShadow);
  // With all four colours equal, the raised and sunken choices below come out the same.
  if (flags & kBfMono) hi = lt = sh = dk = sys_colour(kColourWindowFrame);
  // Captures r by reference, so the second call draws just inside the first.
  auto one = [&](ZorColour tl, ZorColour brc) {
    if (rect_empty(r)) return;
    if (flags & kBfTop) hline(dc, r.left, r.right, r.top, tl);
    if (flags & kBfLeft) vline(dc, r.left, r.top, r.bottom, tl);
    if (flags & kBfBottom) hline(dc, r.left, r.right, r.bottom - 1, brc);
    if (flags & kBfRight) vline(dc, r.right - 1, r.top, r.bottom, brc);
    if ((flags & kBfBottom) && (flags & kBfLeft))
      fill_colour(dc, {r.left, r.bottom - 1, r.left + 1, r.bottom}, brc);
    // Both shared corners end up in the bottom/right colour, matching draw_3d_rect.
    if ((flags & kBfTop) && (flags & kBfRight))
      fill_colour(dc, {r.right - 1, r.top, r.right, r.top + 1}, brc);
    // Only the sides asked for move inwards, so a side that isn't drawn keeps its full extent for
    // the inner line and the fill.
    if (flags & kBfLeft) r.left++;
    if (flags & kBfTop) r.top++;
    if (flags & kBfRight) r.right--;
    if (flags & kBfBottom) r.bottom--;
  };
  // For raised edges, this flag swaps the two light colours, putting the highlight on the outer
  // line instead of the inner one. Sunken edges ignore it.
  bool button = (flags & kBfButton) != 0;
  // Outer line.
  if (edge & kEdgeRaisedOuter)
    one(button ? hi : lt, dk);
  else if (edge & kEdgeSunkenOuter)
    one(sh, hi);
  // Inner line.
  if (edge & kEdgeRaisedInner)
    one(button ? lt : hi, sh);
  else if (edge & kEdgeSunkenInner)
    one(dk, lt);
  // By now r excludes the drawn lines, so the fill can't cover them.
  if (flags & kBfMiddle) fill_sys(dc, r, kColourBtnFace);
  if (flags & kBfAdjust) *rect = r;
}

void draw_focus(ZorDC dc, const ZorRect& rect) {
  gfx::draw_focus_rect(dc, rect);
}

// ---- Glyphs ---------------------------------------------------------------------

// Paints a small picture given as rows of letters: '.' leaves the pixel alone, the
// other letters are looked up in `map`.
static void paint_glyph(ZorDC dc, int x, int y, const char* const* rows, int n,
                        ZorColour (*map)(char)) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; rows[j][i]; ++i)
      if (rows[j][i] != '.') gfx::set_pixel(dc, x + i, y + j, map(rows[j][i]));
}

// Serves the check marks and radio dots as well as the circle. Case matters: 'X' is window text
// and 'x' is grey text. Colours are looked up at paint time, so a changed system colour shows at
// the next paint.
static ZorColour radio_map(char ch) {
  switch (ch) {
    case 'S':
      return sys_colour(kColourBtnShadow);
    case 'D':
      return sys_colour(kColour3dDkShadow);
    case 'H':
      return sys_colour(kColourBtnHighlight);
    case 'L':
      return sys_colour(kColour3dLight);
    case 'W':
      return sys_colour(kColourWindow);
    case 'G':
      return sys_colour(kColourBtnFace);
    case 'X':
      return sys_colour(kColourWindowText);
    case 'x':
      return sys_colour(kColourGrayText);
    default:
      return 0;
  }
}

// The 'W' cells are the inside of the circle; draw_frame_part turns them into 'G' for pushed or
// inactive buttons.
static const char* const kRadio[12] = {
    "....SSSS....", "..SSDDDDSS..", ".SDDWWWWDDH.", ".SDWWWWWWLH.", "SDWWWWWWWWLH", "SDWWWWWWWWLH",
    "SDWWWWWWWWLH", "SDWWWWWWWWLH", ".SDWWWWWWLH.", ".SLLWWWWLLH.", "..HHLLLLHH..", "....HHHH....",
};
// Four pixels square, so an offset of 4 centres it in the 12-pixel circle.
static const char* const kRadioDot[4] = {".XX.", "XXXX", "XXXX", ".XX."};
static const char* const kRadioDotGrey[4] = {".xx.", "xxxx", "xxxx", ".xx."};
// Seven pixels square, so an offset of 3 centres it in the 13-pixel check box.
static const char* const kCheck[7] = {"......X", ".....XX", "X...XXX", "XX.XXX.",
                                      "XXXXX..", ".XXX...", "..X...."};
static const char* const kCheckGrey[7] = {"......x", ".....xx", "x...xxx", "xx.xxx.",
                                          "xxxxx..", ".xxx...", "..x...."};

static void draw_cross(ZorDC dc, const ZorRect& r, ZorColour c) {
  // An 8 x 7 "x" two pixels thick.
  int w = 8, h = 7;
  int x0 = r.left + (rect_width(r) - w) / 2, y0 = r.top + (rect_height(r) - h) / 2;
  for (int i = 0; i < h; ++i) {
    // Each row sets two pixels of the falling stroke and two of its mirror image. Row 0 sets
    // columns 0, 1 and 6, 7; in row 3 both strokes fall on columns 3 and 4; row 6 has them swapped
    // over.
    gfx::set_pixel(dc, x0 + i, y0 + i, c);
    gfx::set_pixel(dc, x0 + i + 1, y0 + i, c);
    gfx::set_pixel(dc, x0 + w - 2 - i, y0 + i, c);
    gfx::set_pixel(dc, x0 + w - 1 - i, y0 + i, c);
  }
}

// Stacks lines of odd length into a triangle centred in r. dir 0 points up, 1 down, 2 left and any
// other value right.
void draw_arrow(ZorDC dc, const ZorRect& r, int dir, ZorColour c) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // The size is the number of lines: a 16 x 16 rectangle gives 16 / 4 + 1 = 5, with lengths 1, 3,
  // 5, 7 and 9. The minimum of 2 keeps a direction visible in tiny rectangles.
  int size = std::max(2, std::min(rect_width(r), rect_height(r)) / 4 + 1);
  for (int i = 0; i < size; ++i) {
    switch (dir) {
      case 0:
        hline(dc, cx - i, cx + i + 1, cy - size / 2 + i, c);
        break;
      case 1:
        // The same lines in reverse order, widest first, so the tip is at the bottom.
        hline(dc, cx - (size - 1 - i), cx + (size - 1 - i) + 1, cy - size / 2 + i, c);
        break;
      case 2:
        vline(dc, cx - size / 2 + i, cy - i, cy + i + 1, c);
        break;
      default:
        vline(dc, cx - size / 2 + i, cy - (size - 1 - i), cy + (size - 1 - i) + 1, c);
        break;
    }
  }
}

static void draw_question(ZorDC dc, const ZorRect& r, ZorColour c) {
  static const char* const q[8] = {".XXXX.", "XX..XX", "....XX", "...XX.",
                                   "..XX..", "..XX..", "......", "..XX.."};
  int x0 = r.left + (rect_width(r) - 6) / 2, y0 = r.top + (rect_height(r) - 8) / 2;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 6; ++i)
      if (q[j][i] == 'X') gfx::set_pixel(dc, x0 + i, y0 + j, c);
}

void draw_frame_part(ZorDC dc, const ZorRect& rect, FramePart part, uint32_t state) {
  bool pushed = state & kPartPushed, inactive = state & kPartInactive;
  switch (part) {
    case kPartPushButton:
    case kPartCaptionClose:
    case kPartCaptionHelp:
    case kPartScrollUp:
    case kPartScrollDown:
    case kPartScrollLeft:
    case kPartScrollRight:
    case kPartComboArrow: {
      ZorRect r = rect;
      // The default frame takes one pixel off each side first, so everything after it, including
      // glyph centring, works inside the frame.
      if (state & kPartDefault) {
        gfx::frame_rect(dc, r, sys_brush(kColourWindowFrame));
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      }
      // This test comes before the flat one, so a pushed push button looks pressed even when flat.
      // Other parts without the default flag skip it and show the push through a sunken edge, or,
      // when flat, only through the shifted glyph.
      if (pushed && (part == kPartPushButton || (state & kPartDefault))) {
        // Pressed: a black outline (the default frame, when there is one) and a
        // shadow line inside it.
        if (!(state & kPartDefault)) {
          gfx::frame_rect(dc, r, sys_brush(kColourWindowFrame));
          r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
        gfx::frame_rect(dc, r, sys_brush(kColourBtnShadow));
        fill_sys(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kColourBtnFace);
      } else if (state & kPartFlat) {
        gfx::frame_rect(dc, r, sys_brush(kColourBtnShadow));
        fill_sys(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kColourBtnFace);
      } else {
        // draw_edge shrinks the rectangle it is given, so it gets a copy; r must stay whole for
        // centring the glyph.
        ZorRect e = r;
        draw_edge(dc, &e, pushed ? kEdgeSunken : kEdgeRaised,
                  kBfRect | kBfMiddle | kBfAdjust | (pushed ? 0 : kBfButton));
      }
      // A pushed glyph moves one pixel right and down with the face.
      int off = pushed ? 1 : 0;
      ZorRect g = rect_offset(r, off, off);
      ZorColour fg = sys_colour(inactive ? kColourGrayText : kColourBtnText);
      // The highlight copy must be drawn before the grey glyph, which then covers all but its
      // lower-right rim and looks engraved. Arrows get no such copy and are just grey.
      if (inactive && part != kPartPushButton) {
        ZorColour hi = sys_colour(kColourBtnHighlight);
        if (part == kPartCaptionClose) draw_cross(dc, rect_offset(g, 1, 1), hi);
        if (part == kPartCaptionHelp) draw_question(dc, rect_offset(g, 1, 1), hi);
      }
      if (part == kPartCaptionClose) draw_cross(dc, g, fg);
      if (part == kPartCaptionHelp) draw_question(dc, g, fg);
      if (part == kPartScrollUp) draw_arrow(dc, g, 0, fg);
      if (part == kPartScrollDown || part == kPartComboArrow) draw_arrow(dc, g, 1, fg);
      if (part == kPartScrollLeft) draw_arrow(dc, g, 2, fg);
      if (part == kPartScrollRight) draw_arrow(dc, g, 3, fg);
      break;
    }
    case kPartCheckBox: {
      // The box is 13 x 13 at the top left of rect, whatever size rect has.
      ZorRect r{rect.left, rect.top, rect.left + 13, rect.top + 13};
      ZorRect e = r;
      draw_edge(dc, &e, kEdgeSunken, kBfRect | kBfAdjust);
      fill_sys(dc, e, (pushed || inactive) ? kColourBtnFace : kColourWindow);
      if (state & (kPartChecked | kPartIndeterminate)) {
        // The indeterminate state shows the grey mark even when the checked flag is not set.
        bool grey = inactive || (state & kPartIndeterminate);
        paint_glyph(dc, r.left + 3, r.top + 3, grey ? kCheckGrey : kCheck, 7, radio_map);
      }
      break;
    }
    case kPartRadio: {
      const char* rows[12];
      // rows holds pointers into these strings, so they must outlive the paint_glyph call and stay
      // unmodified once c_str has been taken.
      std::string tmp[12];
      for (int j = 0; j < 12; ++j) {
        tmp[j] = kRadio[j];
        if (pushed || inactive)
          for (char& ch : tmp[j])
            if (ch == 'W') ch = 'G';
        rows[j] = tmp[j].c_str();
      }
      paint_glyph(dc, rect.left, rect.top, rows, 12, radio_map);
      if (state & kPartChecked)
        paint_glyph(dc, rect.left + 4, rect.top + 4, inactive ? kRadioDotGrey : kRadioDot, 4,
                    radio_map);
      break;
    }
    case kPartSizeGrip: {
      ZorColour hi = sys_colour(kColourBtnHighlight), sh = sys_colour(kColourBtnShadow);
      // Three diagonals rise to the right from the bottom row, starting at offsets 2, 6 and 10.
      // Each is one highlight and two shadow pixels wide, so the step of 4 leaves a one-pixel gap.
      for (int k = 0; k < 3; ++k) {
        int o = 4 * k + 2;
        for (int i = 0; i < rect_width(rect) - o; ++i) {
          gfx::set_pixel(dc, rect.left + o + i, rect.bottom - 1 - i, hi);
          gfx::set_pixel(dc, rect.left + o + i + 1, rect.bottom - 1 - i, sh);
          gfx::set_pixel(dc, rect.left + o + i + 2, rect.bottom - 1 - i, sh);
        }
      }
      break;
    }
  }
}

// Draws the text twice, a highlight copy one pixel down and right and then the shadow copy over
// it. The returned value comes from the second draw.
int draw_text_disabled(ZorDC dc, std::u16string_view text, ZorRect* rect, uint32_t flags) {
  if (!rect) return 0;
  // With an opaque background the second draw would wipe out the highlight copy beneath it.
  gfx::BkMode old = gfx::set_bk_mode(dc, gfx::BkMode::Transparent);
  ZorColour oldc = gfx::set_text_colour(dc, sys_colour(kColourBtnHighlight));
  ZorRect r1 = rect_offset(*rect, 1, 1);
  gfx::draw_text(dc, text, &r1, flags);
  gfx::set_text_colour(dc, sys_colour(kColourBtnShadow));
  // draw_text takes a pointer to its rectangle, so both passes use copies and the caller's stays
  // unchanged.
  ZorRect r2 = *rect;
  int h = gfx::draw_text(dc, text, &r2, flags);
  gfx::set_text_colour(dc, oldc);
  gfx::set_bk_mode(dc, old);
  return h;
}

// ---- Message box icons -----------------------------------------------------------

static void filled_ellipse(ZorDC dc, int l, int t, int r, int b, ZorColour fill, ZorColour edge) {
  gfx::Pen pen;
  pen.colour = edge;
  gfx::Brush br;
  br.colour = fill;
  // The previous pen and brush are kept and selected again afterwards, so the local ones don't
  // stay in the DC.
  gfx::Pen op = gfx::select_pen(dc, pen);
  gfx::Brush ob = gfx::select_brush(dc, br);
  gfx::ellipse(dc, l, t, r, b);
  gfx::select_pen(dc, op);
  gfx::select_brush(dc, ob);
}

static void filled_polygon(ZorDC dc, std::initializer_list<ZorPoint> pts, ZorColour fill,
                           ZorColour edge) {
  gfx::Pen pen;
  pen.colour = edge;
  gfx::Brush br;
  br.colour = fill;
  gfx::Pen op = gfx::select_pen(dc, pen);
  gfx::Brush ob = gfx::select_brush(dc, br);
  std::vector<ZorPoint> v(pts);
  gfx::polygon(dc, v);
  gfx::select_pen(dc, op);
  gfx::select_brush(dc, ob);
}

static void glyph_text(ZorDC dc, int x, int y, int w, int h, std::u16string_view s, int px,
                       ZorColour c, bool serif) {
  ZorLogFont lf{};
  lf.height = -px;
  lf.weight = 700;
  const char16_t* face = serif ? u"Times New Roman" : u"Arial";
  // The terminator isn't copied; the zero-initialised lf supplies it.
  for (int i = 0; face[i] && i < 31; ++i) lf.faceName[i] = face[i];
  ZorFont f = gfx::create_font(lf);
  // Without a font only the letter is left out; the bubble already drawn remains.
  if (!f) return;
  ZorFont of = gfx::select_font(dc, f);
  // The old mode isn't put back here. The caller, draw_message_icon, undoes it with restore_dc.
  gfx::set_bk_mode(dc, gfx::BkMode::Transparent);
  ZorColour oc = gfx::set_text_colour(dc, c);
  ZorRect r{x, y, x + w, y + h};
  gfx::draw_text(dc, s, &r,
                 gfx::kDtCenter | gfx::kDtVCenter | gfx::kDtSingleLine | gfx::kDtNoPrefix);
  gfx::set_text_colour(dc, oc);
  // The font must be out of the DC before it is deleted.
  gfx::select_font(dc, of);
  gfx::delete_font(f);
}

void draw_message_icon(ZorDC dc, int x, int y, uint32_t icon) {
  // Brackets all drawing, so each case, including an unknown icon that draws nothing, leaves the
  // DC state as it was.
  int save = gfx::save_dc(dc);
  switch (icon & kMbIconMask) {
    case kMbIconHand: {
      // The grey shape is the same ellipse moved by 2 pixels; drawn first, it shows only as a
      // shadow. The other icons use the same order.
      filled_ellipse(dc, x + 3, y + 3, x + 32, y + 32, ZOR_RGB(128, 128, 128),
                     ZOR_RGB(128, 128, 128));
      filled_ellipse(dc, x + 1, y + 1, x + 30, y + 30, ZOR_RGB(255, 0, 0), ZOR_RGB(128, 0, 0));
      gfx::Pen pen;
      pen.colour = ZOR_RGB(255, 255, 255);
      pen.width = 3;
      gfx::Pen op = gfx::select_pen(dc, pen);
      gfx::move_to(dc, x + 10, y + 10);
      gfx::line_to(dc, x + 21, y + 21);
      gfx::move_to(dc, x + 21, y + 10);
      gfx::line_to(dc, x + 10, y + 21);
      gfx::select_pen(dc, op);
      break;
    }
    case kMbIconQuestion:
    case kMbIconInformation: {
      bool q = (icon & kMbIconMask) == kMbIconQuestion;
      // A speech bubble.
      filled_ellipse(dc, x + 3, y + 3, x + 31, y + 27, ZOR_RGB(128, 128, 128),
                     ZOR_RGB(128, 128, 128));
      filled_ellipse(dc, x + 1, y + 1, x + 29, y + 25, ZOR_RGB(255, 255, 255), ZOR_RGB(0, 0, 0));
      filled_polygon(dc, {{x + 8, y + 21}, {x + 8, y + 30}, {x + 15, y + 23}},
                     ZOR_RGB(255, 255, 255), ZOR_RGB(0, 0, 0));
      // Paints out the outline between bubble and tail so that they join into one shape. It starts
      // at x + 9 to keep the tail's left edge at x + 8.
      fill_colour(dc, {x + 9, y + 21, x + 15, y + 24}, ZOR_RGB(255, 255, 255));
      // The text box equals the bubble's bounds, which centres the letter. The "i" uses the serif
      // face and the question mark the sans-serif one.
      glyph_text(dc, x + 1, y + 1, 28, 24, q ? u"?" : u"i", q ? 20 : 18, ZOR_RGB(0, 0, 255), !q);
      break;
    }
    case kMbIconExclamation: {
      filled_polygon(dc, {{x + 17, y + 3}, {x + 31, y + 30}, {x + 3, y + 30}},
                     ZOR_RGB(128, 128, 128), ZOR_RGB(128, 128, 128));
      filled_polygon(dc, {{x + 15, y + 1}, {x + 29, y + 28}, {x + 1, y + 28}}, ZOR_RGB(255, 255, 0),
                     ZOR_RGB(0, 0, 0));
      // The bar and the dot below it are 3 pixels wide, columns 14 to 16, centred under the
      // triangle's tip at x + 15.
      fill_colour(dc, {x + 14, y + 9, x + 17, y + 20}, ZOR_RGB(0, 0, 0));
      fill_colour(dc, {x + 14, y + 22, x + 17, y + 25}, ZOR_RGB(0, 0, 0));
      break;
    }
    default:
      break;
  }
  gfx::restore_dc(dc, save);
}

// Returns the character after the first single '&', or 0 if there is none.
char16_t mnemonic_of(std::u16string_view text) {
  // Comparing i + 1 with the size keeps text[i + 1] in range, handles empty text and ignores a
  // trailing '&'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == u'&') {
      if (text[i + 1] == u'&') {
        // A doubled '&' is a literal one, so both are skipped: "A&&B&C" gives 'c'.
        ++i;
        continue;
      }
      char16_t c = text[i + 1];
      // Only A to Z are lowered; digits and non-ASCII letters are returned as they stand, so
      // callers must compare against lower case for A to Z only.
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      return c;
    }
  }
  return 0;
}

}  // namespace ui
