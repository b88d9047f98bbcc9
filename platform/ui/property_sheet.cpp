// Modal property sheets: a dialog with a tab per page and OK, Cancel, Apply and Help
// buttons. Pages are child dialogs made from their templates the first time their
// tab is shown; they are told when they are shown, left, applied, reset and asked
// for help, and answer in their message-result slot.
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include "internal.h"
#include "listbox_common.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>

namespace ui {
namespace {

// State of one running sheet. It lives on the stack of property_sheet while dialog_box runs, and
// sheet_proc, page_wrapper and sheet_key find it by window through sheets(). The vectors pages,
// tpls, wnds and sizes run in parallel: index i means the same page in all four. They are filled
// before the dialog starts and not resized afterwards, so pointers to elements of pages can be
// handed to page windows and callbacks.
struct SheetState {
  SheetHeader hdr{};
  std::vector<SheetPage> pages;      // the sheet's copies, handed to the pages
  std::vector<DialogTemplate> tpls;  // page templates made into child dialogs
  std::vector<ZorWnd> wnds;          // created pages (0 until created)
  std::vector<ZorSize> sizes;        // page sizes in pixels
  // Index of the page shown, -1 until show_page first succeeds. Code that uses it as an index has
  // to rule out -1 first.
  int cur = -1;
  ZorWnd sheet = 0;
  ZorWnd tab = 0;
  ZorRect display{0, 0, 0, 0};  // where pages stand, sheet client coordinates
  bool has_help = false;
  bool has_apply = false;
  // Set by fail() and not cleared again; property_sheet then answers -1 whatever code the dialog
  // ended with.
  bool failed = false;
  // Set before a wanted ending (OK, Cancel, destruction). From then on a page found ended no
  // longer counts as a failure.
  bool closing = false;
};

// The pointers lead to stack objects, so an entry must not outlive its property_sheet call: it is
// made in kMsgInitDialog and erased on kMsgDestroy, and again when dialog_box has returned.
std::unordered_map<ZorWnd, SheetState*>& sheets() {
  static std::unordered_map<ZorWnd, SheetState*> m;
  return m;
}
SheetState* state_of(ZorWnd sheet) {
  auto it = sheets().find(sheet);
  return it == sheets().end() ? nullptr : it->second;
}

// Page windows' procedures are wrapped so that a page that ends itself is noticed.
struct PageHook {
  WndProc previous = nullptr;
  // Held as a window rather than a SheetState pointer, so a lookup after the sheet has gone finds
  // nothing instead of a dead object.
  ZorWnd sheet = 0;
};
std::unordered_map<ZorWnd, PageHook>& page_hooks() {
  static std::unordered_map<ZorWnd, PageHook> m;
  return m;
}

// Ends the sheet as an error. The wrapper and notify_page can both notice the same ended page, so
// the flag lets just the first call reach end_dialog.
void fail(SheetState* s) {
  if (s->failed) return;
  s->failed = true;
  end_dialog(s->sheet, -1);
}

// Lets the page's own procedure handle the message first and checks the page afterwards, since
// handling the message may be what ended it.
LResult page_wrapper(ZorWnd page, uint32_t msg, WParam wp, LParam lp) {
  auto it = page_hooks().find(page);
  if (it == page_hooks().end()) return dialog_window_proc(page, msg, wp, lp);
  // Copied, because the call below can create or destroy pages and so change the map under the
  // iterator.
  PageHook h = it->second;
  LResult r = call_window_proc(h.previous, page, msg, wp, lp);
  // The window is going away: its hook is dropped, and the page is not examined any further.
  if (msg == kMsgNcDestroy) {
    page_hooks().erase(page);
    return r;
  }
  if (SheetState* s = state_of(h.sheet)) {
    if (!s->closing && dialog_ended(page)) fail(s);
  }
  return r;
}

// Null when the template names no face; otherwise the caller owns the font, as page_size does
// through UniqueFont.
ZorFont template_font(const DialogTemplate& tpl) {
  if (tpl.font_face.empty()) return nullptr;
  ZorLogFont lf{};
  // Points to pixels, with 8 points when the template gives none: 9 points at 96 pixels per inch
  // is 9 * 96 / 72 = 12, stored as -12. The minus sign asks for a character height rather than a
  // cell height.
  lf.height = -mul_div(tpl.point_size > 0 ? tpl.point_size : 8, pixels_per_inch(), 72);
  lf.weight = 400;
  // Longer names are cut at 31 units; the zero-filled record supplies the terminator.
  size_t n = std::min<size_t>(tpl.font_face.size(), 31);
  for (size_t i = 0; i < n; ++i) lf.faceName[i] = tpl.font_face[i];
  return gfx::create_font(lf);
}

// Turns dialog units into pixels: a unit is a quarter of the base width across and an eighth of
// the base height down. With an 8 x 16 base, a 200 x 100 template gives 400 x 200 pixels.
ZorSize page_size(const DialogTemplate& tpl) {
  // Owned: measuring may run out of memory, and the font goes on that path too.
  const gfx::UniqueFont f(template_font(tpl));
  ZorSize base = dialog_base_units(f.get());
  return {mul_div(tpl.cx, base.cx, 4), mul_div(tpl.cy, base.cy, 8)};
}

// The page's template as a child dialog of the sheet.
DialogTemplate child_template(const DialogTemplate& src) {
  DialogTemplate t = src;
  // Frame, caption and placement bits go because the page stands inside the sheet. The visible bit
  // must go too: the pages share one rectangle, and show_page decides which of them is seen.
  t.style &= ~(kWsPopup | kWsCaption | kWsSysMenu | kWsSizeBox | kWsDlgFrame | kWsBorder |
               kWsVisible | kDsModalFrame | kDsCenter | kDsAbsAlign | kDsContextHelp);
  t.style |= kWsChild | kDsControl;
  t.ex_style &= ~(kExDlgModalFrame | kExContextHelp | kExWindowEdge | kExClientEdge |
                  kExStaticEdge | kExToolWindow | kExTopmost);
  t.x = t.y = 0;
  return t;
}

// Sends one notification and returns the page's answer, or 0 when the page has no window, which
// leave_current and press_cancel read as no objection. The record is on the stack, so it is valid
// only during the call. The page may end itself while answering; callers therefore look at
// s->failed before they trust the result.
LResult notify_page(SheetState* s, int index, int32_t code, LParam param = 0) {
  ZorWnd page = s->wnds[index];
  if (!is_window(page)) return 0;
  SheetNotify n{{s->sheet, 0, code}, 0, param};
  LResult r = send(page, kMsgNotify, 0, reinterpret_cast<LParam>(&n));
  if (!s->closing && is_window(page) && dialog_ended(page)) fail(s);
  return r;
}

// Follows s->cur, so show_page calls it after the index has changed. The sheet's own help flag
// makes the button appear, but the page shown decides whether it can be pressed.
void update_help(SheetState* s) {
  ZorWnd help = get_dlg_item(s->sheet, kSheetHelpId);
  if (!help) return;
  bool on = s->cur >= 0 && (s->pages[s->cur].flags & kPspHasHelp);
  enable_window(help, on);
  invalidate(help, nullptr, true);
}

// Makes page `i` (the first time its tab is shown). False when it cannot be made.
bool create_page(SheetState* s, int i) {
  // A page keeps its window when it is left, so coming back finds its controls as they were.
  if (s->wnds[i]) return true;
  SheetPage& p = s->pages[i];
  // The callback can veto the page. That only returns false, without fail(), so a sheet that
  // already shows a page stays open.
  if ((p.flags & kPspUseCallback) && p.callback) {
    if (!p.callback(0, kPspcbCreate, &p)) return false;
  }
  ZorWnd focus = get_focus();
  // The page gets a pointer to the sheet's copy of its record, which stays valid until
  // property_sheet returns.
  ZorWnd page = create_dialog(s->tpls[i], s->sheet, p.proc, reinterpret_cast<LParam>(&p));
  if (!page) {
    // A page that cannot be made (no memory, no template) ends the sheet: a tab that
    // silently stays shut would leave the person editing without it.
    fail(s);
    return false;
  }
  // Code run while the page was being made may have destroyed the sheet; its children must not be
  // touched then.
  if (!is_window(s->sheet)) return false;
  s->wnds[i] = page;
  // Pages stand right after the tabs among the sheet's children, so Tab goes from the
  // tabs into the page and on to the buttons, as people know it.
  if (detail::Window* sw = detail::get(s->sheet)) {
    auto& kids = sw->kids;
    // Taken out before it is put back, so the page is listed once: {tabs, OK, Cancel, page}
    // becomes {tabs, page, OK, Cancel}.
    kids.erase(std::remove(kids.begin(), kids.end(), page), kids.end());
    auto at = std::find(kids.begin(), kids.end(), s->tab);
    kids.insert(at == kids.end() ? kids.end() : at + 1, page);
  }
  WndProc prev = set_window_proc(page, page_wrapper);
  if (prev) page_hooks()[page] = {prev, s->sheet};
  move_window(page, s->display.left, s->display.top, s->display.right - s->display.left,
              s->display.bottom - s->display.top, false);
  // The wrapper was not yet in place while the page initialised itself, so a page that ended
  // during that time is caught here.
  if (dialog_ended(page)) {
    fail(s);
    return false;
  }
  // Making a page does not take the focus away from the tabs.
  if (focus && focus == s->tab && is_window(focus) && get_focus() != focus) set_focus(focus);
  return true;
}

// Shows page `i`; false (and the old page stays) when it cannot be made or refuses.
bool show_page(SheetState* s, int i) {
  if (i < 0 || i >= static_cast<int>(s->pages.size())) return false;
  if (i == s->cur) return true;
  if (!create_page(s, i)) {
    // A click may already have moved the tab control's selection, so it is set back to the page
    // still shown.
    if (s->cur >= 0) tab_set_cur_sel(s->tab, s->cur);
    return false;
  }
  if (s->failed) return false;
  // Sent while the new page is still hidden and s->cur still names the old one, so a refusal has
  // nothing to undo but the tab selection.
  LResult r = notify_page(s, i, kPsnSetActive);
  if (s->failed) return false;
  // -1 refuses activation. For the very first page there is none to stay on, so its refusal is
  // passed over and it is shown anyway.
  if (r == -1 && s->cur >= 0) {
    tab_set_cur_sel(s->tab, s->cur);
    return false;
  }
  int old = s->cur;
  s->cur = i;
  // Needed when the change did not come from a click on a tab, as with the keyboard,
  // kMsgSheetSetCurSel or a page that refused to apply.
  tab_set_cur_sel(s->tab, i);
  show_window(s->wnds[i], true);
  if (old >= 0 && is_window(s->wnds[old])) show_window(s->wnds[old], false);
  update_help(s);
  return true;
}

// Asks the page shown whether it may be left.
bool leave_current(SheetState* s) {
  if (s->cur < 0) return true;
  LResult r = notify_page(s, s->cur, kPsnKillActive);
  // Any nonzero answer keeps the page. A page that ended itself while answering also stops the
  // change.
  return !s->failed && r == 0;
}

// The focus goes to the first control of page `i` that takes it (else to the tabs).
void focus_page(SheetState* s, int i) {
  ZorWnd first = 0;
  for (ZorWnd c : descendants(s->wnds[i])) {
    if ((get_style(c) & kWsTabStop) && is_enabled(c) && (get_style(c) & kWsVisible)) {
      first = c;
      break;
    }
  }
  if (first)
    send(s->sheet, kMsgNextDlgCtl, static_cast<WParam>(first), 1);
  else
    set_focus(s->tab);
}

// Ctrl+Tab and Ctrl+PgDn go to the next page, with Shift or PgUp to the one before,
// round the ends; the page shown is asked first whether it may be left.
void step_page(SheetState* s, bool previous) {
  int n = static_cast<int>(s->pages.size());
  // With fewer than two pages the step would lead back to the same page and ask it to be left for
  // nothing.
  if (n < 2 || s->cur < 0) return;
  int from = s->cur;
  // Adding n keeps the left side from going negative: of 3 pages, back from 0 gives (0 + 3 - 1) %
  // 3 = 2, and forward from 2 gives 0.
  int to = previous ? (from + n - 1) % n : (from + 1) % n;
  ZorWnd focus = get_focus();
  // Worked out before the old page is hidden, as its controls lose their visibility with it. Focus
  // on the tabs or on a button stays where it is.
  bool focus_in_page = !focus || !is_visible(focus) || is_child(s->wnds[from], focus);
  if (!leave_current(s)) return;
  if (!show_page(s, to) || s->failed) return;
  if (focus_in_page) focus_page(s, to);
}

// Applies every created page in order; answers the first page that refused, or -1.
int apply_all(SheetState* s, LParam param) {
  for (int i = 0; i < static_cast<int>(s->wnds.size()); ++i) {
    // A page that was not opened has no window and so no edits to apply.
    if (!s->wnds[i]) continue;
    LResult r = notify_page(s, i, kPsnApply, param);
    if (s->failed) return i;
    if (r != kPsnRetNoError) return i;
  }
  return -1;
}

// The page shown must agree to be left, then each created page must apply, and only then does the
// dialog end with 1. A refusal keeps the sheet open and brings the refusing page forward.
void press_ok(SheetState* s) {
  if (!leave_current(s)) return;
  // The parameter lets a page tell OK (1) from Apply (0).
  int bad = apply_all(s, 1);
  if (s->failed) return;
  if (bad >= 0) {
    show_page(s, bad);
    return;
  }
  // Set before end_dialog, so that pages ending along with the sheet are not reported as failures.
  s->closing = true;
  end_dialog(s->sheet, 1);
}

void press_apply(SheetState* s) {
  if (!leave_current(s)) return;
  int bad = apply_all(s, 0);
  if (s->failed) return;
  if (bad >= 0) {
    show_page(s, bad);
    return;
  }
  // After a full apply the button stays off until kMsgSheetChanged turns it on again.
  if (ZorWnd a = get_dlg_item(s->sheet, kSheetApplyId)) enable_window(a, false);
}

// Only the page shown can object, by a nonzero answer; after that every created page is told to
// reset.
void press_cancel(SheetState* s) {
  if (s->cur >= 0) {
    LResult r = notify_page(s, s->cur, kPsnQueryCancel);
    if (s->failed || r) return;
  }
  // Set ahead of the reset notifications, so a page that ends itself on reset does not turn a
  // cancel into a failure.
  s->closing = true;
  for (int i = 0; i < static_cast<int>(s->wnds.size()); ++i)
    if (s->wnds[i]) notify_page(s, i, kPsnReset);
  end_dialog(s->sheet, 0);
}

void press_help(SheetState* s) {
  // The flag is checked here as well because kPsbHelp can arrive by message, without the button.
  if (s->cur >= 0 && (s->pages[s->cur].flags & kPspHasHelp)) notify_page(s, s->cur, kPsnHelp);
}

// Sizes the sheet round its largest page and places tabs and buttons.
void lay_out(SheetState* s) {
  ZorWnd dlg = s->sheet;
  ZorSize base = dialog_base_units(dialog_font(dlg));
  // Margins, buttons and gaps are in dialog units, so they grow with the font. An 8 x 16 base
  // gives margins of 8, buttons of 100 x 28 and a gap of 8 pixels.
  int mx = mul_div(4, base.cx, 4), my = mul_div(4, base.cy, 8);
  int bw = mul_div(50, base.cx, 4), bh = mul_div(14, base.cy, 8);
  int gap = mul_div(4, base.cx, 4);
  int pw = 0, ph = 0;
  for (ZorSize z : s->sizes) {
    pw = std::max(pw, z.cx);
    ph = std::max(ph, z.cy);
  }
  // Grows the largest page area to the tab control needed round it; the call with false further
  // down does the reverse for the final size.
  ZorRect tabr = tab_adjust_rect(s->tab, true, {0, 0, pw, ph});
  int tw = tabr.right - tabr.left, th = tabr.bottom - tabr.top;
  std::vector<uint32_t> ids{kIdOk, kIdCancel};
  if (s->has_apply) ids.push_back(kSheetApplyId);
  if (s->has_help) ids.push_back(kSheetHelpId);
  int buttons_w = static_cast<int>(ids.size()) * bw + (static_cast<int>(ids.size()) - 1) * gap;
  // The button row can be wider than the pages: four buttons of 100 with gaps of 8 need 424
  // pixels, and the tabs are then widened to match.
  tw = std::max(tw, buttons_w);
  int cw = mx + tw + mx;
  int by = my + th + mul_div(7, base.cy, 8);
  int ch = by + bh + my;
  move_window(s->tab, mx, my, tw, th, false);
  s->display = tab_adjust_rect(s->tab, false, {mx, my, mx + tw, my + th});
  // The row ends flush with the right edge of the tabs. Only the buttons in ids take up room, so a
  // hidden one leaves no hole.
  int x = mx + tw - buttons_w;
  for (uint32_t id : ids) {
    move_window(get_dlg_item(dlg, id), x, by, bw, bh, false);
    x += bw + gap;
  }
  ZorRect in = client_inset(get_style(dlg), get_ex_style(dlg), true);
  int ww = cw + in.left + in.right, wh = ch + in.top + in.bottom;
  // Centred on the owner (or the work area), kept on the work area.
  ZorRect wa = work_area();
  ZorRect ref = wa;
  owner_rect(dlg, false, &ref);
  int wx = (ref.left + ref.right) / 2 - ww / 2, wy = (ref.top + ref.bottom) / 2 - wh / 2;
  // The left and top limits are applied last and win when the sheet is larger than the work area:
  // 900 wide on 0..800 gives min(wx, -100), then max(0, ...) = 0.
  wx = std::max(wa.left, std::min(wx, wa.right - ww));
  wy = std::max(wa.top, std::min(wy, wa.bottom - wh));
  move_window(dlg, wx, wy, ww, wh, true);
}

intptr_t sheet_proc(ZorWnd dlg, uint32_t msg, WParam wp, LParam lp) {
  if (msg == kMsgInitDialog) {
    auto* s = reinterpret_cast<SheetState*>(lp);
    s->sheet = dlg;
    // Registered before pages or callbacks run, since they may already send messages to the sheet.
    sheets()[dlg] = s;
    s->tab = get_dlg_item(dlg, kSheetTabId);
    for (size_t i = 0; i < s->pages.size(); ++i) {
      const SheetPage& p = s->pages[i];
      std::u16string title;
      if ((p.flags & kPspUseTitle) && p.title)
        title = p.title;
      else
        title = std::u16string(p.tpl->caption);
      tab_insert_item(s->tab, static_cast<int>(i), title);
    }
    // Must precede show_page, because create_page places the page in the display rectangle worked
    // out here.
    lay_out(s);
    if ((s->hdr.flags & kPshUseCallback) && s->hdr.callback)
      s->hdr.callback(dlg, kPscbInitialized, 0);
    int start = static_cast<int>(s->hdr.start_page);
    // A start page out of range falls back to the first one.
    if (start < 0 || start >= static_cast<int>(s->pages.size())) start = 0;
    if (!show_page(s, start)) {
      fail(s);
      return 0;
    }
    focus_page(s, start);
    return 0;
  }
  SheetState* s = state_of(dlg);
  // Messages that arrive before kMsgInitDialog or after kMsgDestroy find no state and are left to
  // the default handling.
  if (!s) return 0;
  // Results travel in the message-result slot; the returned 1 only says that the message was
  // handled.
  auto answer = [&](LResult r) {
    set_msg_result(dlg, r);
    return 1;
  };
  switch (msg) {
    case kMsgDestroy:
      s->closing = true;
      sheets().erase(dlg);
      return 0;
    case kMsgNotify: {
      const auto* h = reinterpret_cast<const NotifyHeader*>(lp);
      if (!h || h->from != s->tab) return 0;
      // A nonzero answer makes the tab control keep its selection, so a page can hold on to the
      // user.
      if (h->code == kTcnSelChanging) return answer(leave_current(s) ? 0 : 1);
      if (h->code == kTcnSelChange) {
        int want = tab_get_cur_sel(s->tab);
        if (!show_page(s, want) && s->cur >= 0) tab_set_cur_sel(s->tab, s->cur);
        return answer(0);
      }
      return 0;
    }
    case kMsgCommand: {
      uint32_t id = lo_word(wp), code = hi_word(wp);
      if (code != kBnClicked) return 0;
      if (id == kIdOk)
        press_ok(s);
      else if (id == kIdCancel)
        press_cancel(s);
      else if (id == kSheetApplyId)
        press_apply(s);
      else if (id == kSheetHelpId)
        press_help(s);
      else
        return 0;
      return 1;
    }
    case kMsgSheetSetCurSel: {
      int i = static_cast<int>(static_cast<intptr_t>(wp));
      // A page window in lp takes precedence over the index in wp; if it is not one of the created
      // pages, the index stands.
      if (lp) {
        auto it = std::find(s->wnds.begin(), s->wnds.end(), static_cast<ZorWnd>(lp));
        if (it != s->wnds.end()) i = static_cast<int>(it - s->wnds.begin());
      }
      if (i == s->cur) return answer(1);
      if (!leave_current(s)) return answer(0);
      return answer(show_page(s, i) ? 1 : 0);
    }
    case kMsgSheetGetCurSel:
      return answer(s->cur);
    case kMsgSheetGetCurrentPage:
      return answer(s->cur >= 0 ? static_cast<LResult>(s->wnds[s->cur]) : 0);
    case kMsgSheetIndexToPage: {
      // Taken as unsigned, a negative index becomes huge and fails the range test. A page not yet
      // created also answers 0.
      size_t i = static_cast<size_t>(wp);
      return answer(i < s->wnds.size() ? static_cast<LResult>(s->wnds[i]) : 0);
    }
    case kMsgSheetPageToIndex: {
      auto it = std::find(s->wnds.begin(), s->wnds.end(), static_cast<ZorWnd>(wp));
      // Pages not yet created are stored as 0, so looking for window 0 could match one of them;
      // !wp turns that into -1.
      return answer(it == s->wnds.end() || !wp ? -1 : static_cast<LResult>(it - s->wnds.begin()));
    }
    case kMsgSheetGetTabControl:
      return answer(static_cast<LResult>(s->tab));
    case kMsgSheetChanged:
    case kMsgSheetUnChanged:
      if (ZorWnd a = get_dlg_item(dlg, kSheetApplyId)) enable_window(a, msg == kMsgSheetChanged);
      return answer(0);
    case kMsgSheetPressButton:
      switch (wp) {
        case kPsbOk:
          press_ok(s);
          break;
        case kPsbCancel:
          press_cancel(s);
          break;
        case kPsbApply:
          press_apply(s);
          break;
        case kPsbHelp:
          press_help(s);
          break;
        default:
          break;
      }
      return answer(0);
    case kMsgSheetSetTitle: {
      std::u16string t(lists::cstr_view(lp));
      // With the flag, "Printer" becomes "Printer Properties" and an empty title becomes
      // "Properties".
      if (wp & kPshPropTitle) t = t.empty() ? u"Properties" : t + u" Properties";
      set_text(dlg, t);
      return answer(1);
    }
    case kMsgSheetCancelToClose:
      if (ZorWnd c = get_dlg_item(dlg, kIdCancel)) enable_window(c, false);
      set_dlg_item_text(dlg, kIdOk, u"Close");
      return answer(0);
    case kMsgSheetQuerySiblings:
      // Created pages are asked in order, and the first nonzero answer ends the round.
      for (ZorWnd p : s->wnds) {
        if (!p) continue;
        LResult r = send(p, kMsgSheetQuerySiblings, wp, lp);
        if (r) return answer(r);
      }
      return answer(0);
    default:
      return 0;
  }
}

// Pointer-sized fields of the records sit on their natural boundary in both builds.
static_assert(offsetof(SheetNotify, param) % sizeof(LParam) == 0);
static_assert(offsetof(ListViewItem, text) % sizeof(void*) == 0);
static_assert(offsetof(ListViewColumn, text) % sizeof(void*) == 0);
static_assert(offsetof(ListViewDispInfo, item) % sizeof(void*) == 0);
static_assert(offsetof(ListViewNotify, param) % sizeof(LParam) == 0);
static_assert(offsetof(TabItem, text) % sizeof(void*) == 0);

}  // namespace

// Runs the sheet modally and returns 1 for OK, 0 for Cancel and -1 when the header or a page is
// unusable or the sheet failed.
intptr_t property_sheet(const SheetHeader& header) {
  // A shorter record is accepted as long as it reaches up to the watermark field.
  if (header.size < offsetof(SheetHeader, watermark) || header.page_count == 0 || !header.pages)
    return -1;
  SheetState s;
  s.hdr = header;
  uint32_t n = header.page_count;
  if (n > 1000) return -1;
  s.pages.assign(header.pages, header.pages + n);
  bool context_help = false;
  for (const SheetPage& p : s.pages) {
    // Checked before any callback or reference count is touched, so returning here leaves nothing
    // to release.
    if (p.size < offsetof(SheetPage, header_title) || !p.tpl) return -1;
    if (p.tpl->style & kDsContextHelp) context_help = true;
    if (p.flags & kPspHasHelp) s.has_help = true;
  }
  if (header.flags & kPshHasHelp) s.has_help = true;
  s.has_apply = !(header.flags & kPshNoApplyNow);
  for (const SheetPage& p : s.pages) {
    s.tpls.push_back(child_template(*p.tpl));
    s.sizes.push_back(page_size(*p.tpl));
  }
  s.wnds.assign(n, 0);

  std::u16string caption = header.caption ? header.caption : u"";
  if (header.flags & kPshPropTitle)
    caption = caption.empty() ? u"Properties" : caption + u" Properties";

  DialogTemplate t;
  t.id = kPropertySheetTemplateId;
  t.caption = caption;
  t.style =
      kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame | (context_help ? kDsContextHelp : 0);
  t.cx = 200;
  t.cy = 150;
  // Unused buttons are hidden rather than left out, so looking them up by id still works.
  uint32_t apply_flags = s.has_apply ? 0 : kItemHidden;
  uint32_t help_flags = s.has_help ? 0 : kItemHidden;
  t.items = {
      {kSheetTabId, kClassTab, u"", 4, 4, 192, 120, kWsTabStop | kWsGroup | kTcsFocusOnButtonDown},
      {kIdOk, kClassButton, u"OK", 0, 130, 50, 14, kBsDefPush | kWsTabStop | kWsGroup},
      {kIdCancel, kClassButton, u"Cancel", 54, 130, 50, 14, kBsPush | kWsTabStop},
      {kSheetApplyId, kClassButton, u"&Apply", 108, 130, 50, 14, kBsPush | kWsTabStop | kWsDisabled,
       0, apply_flags},
      {kSheetHelpId, kClassButton, u"Help", 162, 130, 50, 14, kBsPush | kWsTabStop | kWsDisabled, 0,
       help_flags},
  };
  // Runs before the dialog is made, so changes the callback makes to the template take effect.
  if ((header.flags & kPshUseCallback) && header.callback)
    header.callback(0, kPscbPreCreate, reinterpret_cast<LParam>(&t));

  // Covers all pages, opened or not; the loop after dialog_box undoes it for the same set,
  // whatever the outcome.
  for (SheetPage& p : s.pages) {
    if ((p.flags & kPspUseRefParent) && p.ref_parent) ++*p.ref_parent;
    if ((p.flags & kPspUseCallback) && p.callback) p.callback(0, kPspcbAddRef, &p);
  }
  intptr_t code = dialog_box(t, header.owner, sheet_proc, reinterpret_cast<LParam>(&s));
  sheets().erase(s.sheet);
  for (SheetPage& p : s.pages) {
    if ((p.flags & kPspUseCallback) && p.callback) p.callback(0, kPspcbRelease, &p);
    if ((p.flags & kPspUseRefParent) && p.ref_parent) --*p.ref_parent;
  }
  if (s.failed) return -1;
  if (code == 1 || code == 0) return code;
  return -1;
}

namespace detail {
// True means that the key belonged to a sheet, even when the page refused to be left; false means
// that dlg is not a running sheet.
bool sheet_key(ZorWnd dlg, bool previous) {
  SheetState* s = state_of(dlg);
  if (!s) return false;
  step_page(s, previous);
  return true;
}
}  // namespace detail

int sheet_cur_sel(ZorWnd sheet) {
  // -1 for a missing window, because 0 would name the first page.
  return is_window(sheet) ? static_cast<int>(send(sheet, kMsgSheetGetCurSel)) : -1;
}
bool sheet_set_cur_sel(ZorWnd sheet, int index) {
  return send(sheet, kMsgSheetSetCurSel, static_cast<WParam>(index)) != 0;
}
ZorWnd sheet_current_page(ZorWnd sheet) {
  return static_cast<ZorWnd>(send(sheet, kMsgSheetGetCurrentPage));
}
ZorWnd sheet_page(ZorWnd sheet, int index) {
  return static_cast<ZorWnd>(send(sheet, kMsgSheetIndexToPage, static_cast<WParam>(index)));
}
ZorWnd sheet_tab_control(ZorWnd sheet) {
  return static_cast<ZorWnd>(send(sheet, kMsgSheetGetTabControl));
}
void sheet_press_button(ZorWnd sheet, uint32_t button) {
  send(sheet, kMsgSheetPressButton, button);
}
void sheet_changed(ZorWnd sheet, ZorWnd page) {
  send(sheet, kMsgSheetChanged, static_cast<WParam>(page));
}

}  // namespace ui
