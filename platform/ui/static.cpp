// The static class: text (left, centred, right, wrapped or not), rectangles and
// frames (black, grey, white, etched, sunken), group boxes, message box icons and
// owner-drawn statics.
#include "internal.h"

namespace ui {
namespace {

using namespace detail;

// One per window, allocated on kMsgCreate and deleted on kMsgNcDestroy by static_proc().
struct StaticState {
  uint32_t icon = 0;  // kMbIcon* value drawn by kSsIcon
};

StaticState* state(ZorWnd w) {
  return static_cast<StaticState*>(get_class_state(w));
}

// Rectangles, frames, etched lines and owner-drawn statics finish inside the switch. Icons, group
// boxes and text go on past it, to the background fill and their own drawing.
void paint(ZorWnd w, ZorDC dc) {
  uint32_t style = get_style(w);
  uint32_t k = style & kSsKindMask;
  ZorRect r = get_client_rect(w);
  bool enabled = is_enabled(w);
  gfx::select_font(dc, effective_font(w));
  gfx::set_bk_mode(dc, gfx::BkMode::Transparent);
  if (style & kSsSunken) {
    // r is passed by address with kBfAdjust so that it shrinks to the inside of the edge, and
    // whatever is drawn next leaves the sunken border intact.
    draw_edge(dc, &r, kEdgeSunkenOuter, kBfRect | kBfAdjust);
  }
  switch (k) {
    case kSsBlackRect:
      fill_sys(dc, r, kColourWindowFrame);
      return;
    case kSsGrayRect:
      fill_sys(dc, r, kColourBtnShadow);
      return;
    case kSsWhiteRect:
      fill_sys(dc, r, kColourBtnHighlight);
      return;
    case kSsBlackFrame:
      gfx::frame_rect(dc, r, sys_brush(kColourWindowFrame));
      return;
    case kSsGrayFrame:
      gfx::frame_rect(dc, r, sys_brush(kColourBtnShadow));
      return;
    case kSsWhiteFrame:
      gfx::frame_rect(dc, r, sys_brush(kColourBtnHighlight));
      return;
    case kSsEtchedFrame:
      draw_edge(dc, &r, kEdgeEtched, kBfRect);
      return;
    case kSsEtchedHorz:
      draw_edge(dc, &r, kEdgeEtched, kBfTop | kBfBottom);
      return;
    case kSsEtchedVert:
      draw_edge(dc, &r, kEdgeEtched, kBfLeft | kBfRight);
      return;
    // The parent does all the drawing. The DrawItem lives on this stack frame, so the parent may
    // use it only during the send; without a parent nothing is drawn.
    case kSsOwnerDraw: {
      DrawItem di{};
      di.ctl_type = kOdtStatic;
      di.ctl_id = get_id(w);
      di.item_action = kOdaDrawEntire;
      di.item_state = enabled ? 0 : kOdsDisabled;
      di.item_wnd = w;
      di.dc = dc;
      di.item_rect = r;
      ZorWnd parent = get_parent(w);
      if (parent) send(parent, kMsgDrawItem, get_id(w), reinterpret_cast<LParam>(&di));
      return;
    }
    default:
      break;
  }
  ZorColour bg = control_background(w, dc, kColourBtnFace);
  // This fill is needed because kMsgEraseBkgnd paints nothing; without it, old text would show
  // through the new, which is drawn with a transparent background.
  fill_colour(dc, r, bg);
  if (k == kSsIcon) {
    StaticState* s = state(w);
    // An icon value of 0, the initial state, leaves just the background.
    if (s && s->icon) draw_message_icon(dc, r.left, r.top, s->icon);
    return;
  }
  std::u16string text = get_text(w);
  if (k == kSsGroupBox) {
    gfx::FontMetrics m = gfx::font_metrics(effective_font(w));
    // The frame starts half a text line down, so that its top edge runs through the middle of the
    // title: with a font height of 16 it begins 8 pixels below the top.
    ZorRect fr{r.left, r.top + m.height / 2, r.right, r.bottom};
    draw_edge(dc, &fr, kEdgeEtched, kBfRect);
    if (!text.empty()) {
      ZorSize ts = gfx::measure_text(dc, text);
      // The title's box starts 8 pixels in and is 4 wider than the text, 2 on each side, but stops
      // 2 short of the right edge. A 50 pixel title spans 8 to 62 in a box 200 wide; in one 40
      // wide it is cut at 38.
      ZorRect tr{r.left + 8, r.top, std::min(r.right - 2, r.left + 8 + ts.cx + 4),
                 r.top + m.height};
      // Wipes out the stretch of frame behind the title, so this must come after the edge and
      // before the text.
      fill_colour(dc, tr, bg);
      ZorRect tt{tr.left + 2, tr.top, tr.right, tr.bottom};
      uint32_t fl = gfx::kDtLeft | gfx::kDtSingleLine |
                    ((style & kSsNoPrefix) ? uint32_t{gfx::kDtNoPrefix} : 0u);
      gfx::set_text_colour(dc, sys_colour(kColourWindowText));
      if (enabled)
        gfx::draw_text(dc, text, &tt, fl);
      else
        draw_text_disabled(dc, text, &tt, fl);
    }
    return;
  }
  // Kinds not named below fall through to left-aligned, wrapped text.
  uint32_t fl = (style & kSsNoPrefix) ? uint32_t{gfx::kDtNoPrefix} : 0u;
  if (k == kSsCenter)
    fl |= gfx::kDtCenter | gfx::kDtWordBreak;
  else if (k == kSsRight)
    fl |= gfx::kDtRight | gfx::kDtWordBreak;
  else if (k == kSsSimple || k == kSsLeftNoWordWrap)
    fl |= gfx::kDtLeft | gfx::kDtSingleLine;
  else
    fl |= gfx::kDtLeft | gfx::kDtWordBreak;
  fl |= gfx::kDtExpandTabs;
  // Vertical centring works on a single line only, so kSsCenterImage also turns off the wrapping
  // chosen above.
  if (style & kSsCenterImage) fl |= gfx::kDtVCenter | gfx::kDtSingleLine;
  gfx::set_text_colour(dc, sys_colour(kColourWindowText));
  ZorRect tr = r;
  if (enabled)
    gfx::draw_text(dc, text, &tr, fl);
  else
    draw_text_disabled(dc, text, &tr, fl);
}

LResult static_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
    case kMsgCreate:
      set_class_state(w, new StaticState());
      return 0;
    case kMsgNcDestroy:
      delete state(w);
      // Clearing the pointer makes state() return null for any later message, which the icon
      // messages check for.
      set_class_state(w, nullptr);
      return 0;
    case kMsgPaint: {
      PaintInfo pi = begin_paint(w);
      if (pi.dc) paint(w, pi.dc);
      end_paint(w, pi);
      return 0;
    }
    case kMsgEraseBkgnd:
      return 1;
    case kMsgNcHitTest:
      // Without kSsNotify the mouse passes through to what lies beneath, so a group box does not
      // take clicks meant for controls inside it. With it, the static gets the clicks and reports
      // them to its parent.
      return (get_style(w) & kSsNotify) ? kHtClient : kHtTransparent;
    case kMsgGetDlgCode:
      return kDlgcStatic;
    case kMsgLButtonDown:
      if (get_style(w) & kSsNotify) {
        ZorWnd parent = get_parent(w);
        if (parent) send(parent, kMsgCommand, make_wparam(get_id(w), kStnClicked), w);
      }
      return 0;
    case kMsgLButtonDblClk:
      if (get_style(w) & kSsNotify) {
        ZorWnd parent = get_parent(w);
        if (parent) send(parent, kMsgCommand, make_wparam(get_id(w), kStnDblClk), w);
      }
      return 0;
    // Returns the previous icon value, so a caller can restore it later.
    case kMsgStaticSetIcon: {
      StaticState* s = state(w);
      if (!s) return 0;
      uint32_t old = s->icon;
      s->icon = static_cast<uint32_t>(wp);
      invalidate(w, nullptr, true);
      return old;
    }
    case kMsgStaticGetIcon:
      return state(w) ? state(w)->icon : 0;
    case kMsgEnable:
      invalidate(w, nullptr, true);
      return 0;
    case kMsgSetText: {
      // The default procedure has to store the new text before the repaint, because paint() reads
      // it back with get_text().
      LResult r = default_window_proc(w, msg, wp, lp);
      invalidate(w, nullptr, true);
      return r;
    }
    default:
      return default_window_proc(w, msg, wp, lp);
  }
}

// kClassDblClks is what makes the second click arrive as kMsgLButtonDblClk, and so lets kStnDblClk
// be sent.
ClassRegistrar g_static({kClassStatic, static_proc, kClassDblClks, kColourBtnFace + 1});

}  // namespace
}  // namespace ui
