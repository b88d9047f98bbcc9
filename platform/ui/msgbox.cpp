// Message boxes: a modal dialog on the dialog manager with an icon, the text
// wrapped to a comfortable width, and the buttons of its style.
#include "internal.h"

#include <algorithm>

namespace ui {
namespace {

using namespace detail;

// Shows a message box by building a dialog without a resource, measuring its text, creating the
// icon, text and button children, and running it modally. buttons_of() is the shared source of the
// button set: message_box() lays the buttons out from it, and box_proc() uses it to decide which
// command ids may end the dialog. The style is kept in the dialog's mb_style, so it has to be
// stored before any command arrives. The result is the id of the chosen button, or 0 when the box
// could not be made.
struct BoxButton {
  int32_t id;
  const char16_t* caption;
};

// The order here is the order on screen, left to right, and what the default-button index counts.
// An unknown type gets a lone OK.
std::vector<BoxButton> buttons_of(uint32_t style) {
  switch (style & kMbTypeMask) {
    case kMbOkCancel:
      return {{kIdOk, u"OK"}, {kIdCancel, u"Cancel"}};
    case kMbYesNoCancel:
      return {{kIdYes, u"&Yes"}, {kIdNo, u"&No"}, {kIdCancel, u"Cancel"}};
    case kMbYesNo:
      return {{kIdYes, u"&Yes"}, {kIdNo, u"&No"}};
    default:
      return {{kIdOk, u"OK"}};
  }
}

intptr_t box_proc(ZorWnd dlg, uint32_t msg, WParam wp, LParam lp) {
  (void)lp;
  switch (msg) {
    case kMsgInitDialog:
      return 1;
    case kMsgCommand: {
      uint32_t id = lo_word(wp);
      uint32_t style = 0;
      // The window may have no dialog data; the style then stays 0.
      if (Window* w = get(dlg); w && w->dlg) style = w->dlg->mb_style;
      uint32_t type = style & kMbTypeMask;
      if (id == static_cast<uint32_t>(kIdCancel)) {
        // Escape and the close box: Cancel where there is one, OK for a lone OK,
        // nothing for Yes/No.
        if (type == kMbOkCancel || type == kMbYesNoCancel) {
          end_dialog(dlg, kIdCancel);
        } else if (type == kMbOk) {
          end_dialog(dlg, kIdOk);
        }
        return 1;
      }
      // Ids that do not belong to the box's buttons are consumed without ending the dialog.
      for (const BoxButton& b : buttons_of(style))
        if (static_cast<uint32_t>(b.id) == id) {
          end_dialog(dlg, b.id);
          return 1;
        }
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

int message_box(ZorWnd owner, std::u16string_view text, std::u16string_view caption,
                uint32_t style) {
  ZorWnd foreign = 0;
  ZorWnd owner_top = resolve_owner(owner, &foreign);
  DialogTemplate tpl;
  tpl.id = kMessageBoxTemplateId;
  tpl.caption = caption;
  tpl.style = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame;
  ZorWnd dlg = create_dialog_window(tpl, owner_top, box_proc, 0, true, nullptr, foreign);
  if (!dlg) return 0;
  ModalRun modal(dlg, owner_top);
  Window* w = get(dlg);
  w->dlg->proc = box_proc;
  w->dlg->is_message_box = true;
  w->dlg->mb_style = style;
  ZorFont font = w->dlg->font;
  ZorSize base = w->dlg->base;

  // Layout in pixels from the font's base units.
  uint32_t icon = style & kMbIconMask;
  bool has_icon = icon == kMbIconHand || icon == kMbIconQuestion || icon == kMbIconExclamation ||
                  icon == kMbIconInformation;
  // Dialog units: a quarter of the base width across, an eighth of the base height down. With a
  // base of 8 by 16 the margin and gap are 14, a button is 100 by 28, and buttons stand 8 apart.
  int margin = mul_div(7, base.cx, 4);
  int gap = mul_div(7, base.cy, 8);
  int bw = mul_div(50, base.cx, 4), bh = mul_div(14, base.cy, 8), bgap = mul_div(4, base.cx, 4);
  std::vector<BoxButton> buttons = buttons_of(style);
  int nb = static_cast<int>(buttons.size());
  int buttons_w = nb * bw + (nb - 1) * bgap;

  ZorRect wa = work_area();
  // On a work area 1280 wide with a margin of 14 and an icon, 800 - 28 - 46 leaves 726 pixels for
  // the text. Narrow screens still get 200.
  int max_text_w =
      std::max(200, rect_width(wa) * 5 / 8 - 2 * margin - (has_icon ? 32 + margin : 0));
  ZorDC dc = get_dc(dlg);
  ZorRect tr{0, 0, max_text_w, 0};
  std::u16string body(text);
  if (dc) {
    gfx::select_font(dc, font ? font : gfx::stock_font());
    // An empty text is measured as one space, so it has the height of a line.
    gfx::draw_text(dc, body.empty() ? std::u16string_view(u" ") : std::u16string_view(body), &tr,
                   gfx::kDtWordBreak | gfx::kDtCalcRect | gfx::kDtNoPrefix | gfx::kDtExpandTabs);
    release_dc(dlg, dc);
  }
  // Without a device context `tr` keeps the full width and no height, so the text gets the widest
  // box and one base line.
  int text_w = imax(1, rect_width(tr)), text_h = imax(base.cy, rect_height(tr));
  int icon_w = has_icon ? 32 : 0;
  int content_w = icon_w + (has_icon ? margin : 0) + text_w;
  // A caption must fit too.
  ZorSize cap = gfx::measure_text(font ? font : gfx::stock_font(), caption);
  int client_w = std::max({content_w + 2 * margin, buttons_w + 2 * margin, cap.cx + 60});
  int content_h = std::max(has_icon ? 32 : 0, text_h);
  // Three gaps: above the content, between content and buttons, and below the buttons.
  int client_h = gap + content_h + gap + bh + gap;

  ZorRect in = inset_of(w);
  int ww = client_w + in.left + in.right, wh = client_h + in.top + in.bottom;
  // The work area is the reference unless owner_rect() puts another rectangle in its place.
  ZorRect ref = wa;
  owner_rect(dlg, false, &ref);
  // Centred on the reference, then kept inside the work area. A box wider than the area is pinned
  // to its left edge, where the inner imax keeps the range from turning over.
  int x = iclamp((ref.left + ref.right) / 2 - ww / 2, wa.left, imax(wa.left, wa.right - ww));
  int y = iclamp((ref.top + ref.bottom) / 2 - wh / 2, wa.top, imax(wa.top, wa.bottom - wh));
  set_window_pos(dlg, x, y, ww, wh, kPosNoZOrder);

  int cx = margin;
  if (has_icon) {
    ZorWnd ic = create_window(kClassStatic, u"", kWsChild | kWsVisible | kSsIcon, 0, margin, gap,
                              32, 32, dlg, 0xFFFE, 0);
    send(ic, kMsgStaticSetIcon, icon, 0);
    cx += 32 + margin;
  }
  // Text lower than the icon is centred beside it: 16 high next to an icon of 32 it starts 8
  // pixels further down.
  int ty = gap + (content_h - text_h) / 2;
  ZorWnd st = create_window(kClassStatic, body, kWsChild | kWsVisible | kSsLeft | kSsNoPrefix, 0,
                            cx, ty, text_w + 2, text_h, dlg, kMessageBoxTextId, 0);
  // A box without its text or one of its buttons is not shown: it could be answered
  // blindly, or (Yes/No has no Cancel) never.
  bool complete = st != 0;
  if (font) send(st, kMsgSetFont, reinterpret_cast<WParam>(font), 0);
  int bx = (client_w - buttons_w) / 2, by = gap + content_h + gap;
  int def_index = (style & kMbDefButton3) ? 2 : (style & kMbDefButton2) ? 1 : 0;
  // A default index beyond the last button falls back to the first.
  if (def_index >= nb) def_index = 0;
  ZorWnd def_button = 0;
  for (int i = 0; i < nb; ++i) {
    uint32_t bs = kWsChild | kWsVisible | kWsTabStop | (i == 0 ? kWsGroup : 0) |
                  (i == def_index ? kBsDefPush : kBsPush);
    ZorWnd b = create_window(kClassButton, buttons[static_cast<size_t>(i)].caption, bs, 0,
                             bx + i * (bw + bgap), by, bw, bh, dlg,
                             static_cast<uint32_t>(buttons[static_cast<size_t>(i)].id), 0);
    if (!b) complete = false;
    if (font) send(b, kMsgSetFont, reinterpret_cast<WParam>(font), 0);
    if (i == def_index) def_button = b;
  }
  // Creating the controls sends messages, so the dialog itself may be gone by now.
  if (!get(dlg)) return 0;
  if (!complete) {
    destroy_window(dlg);
    return 0;
  }
  get(dlg)->dlg->default_id = static_cast<uint32_t>(buttons[static_cast<size_t>(def_index)].id);

  // Sent by hand once the controls exist, with the default button as the proposed focus.
  send(dlg, kMsgInitDialog, def_button, 0);
  show_window(dlg, true);
  set_active_window(dlg);
  if (def_button && get(def_button)) set_focus(def_button);
  intptr_t code = run_modal(dlg, owner_top);
  // The end code is read from the dialog's record before modal.finish() closes the run.
  if (Window* dw = get(dlg); dw && dw->dlg && dw->dlg->ended) code = dw->dlg->end_code;
  modal.finish();
  return static_cast<int>(code);
}

}  // namespace ui
