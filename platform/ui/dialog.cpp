// The dialog manager: dialogs from templates, dialog procedures and the
// message-result slot, modal and modeless dialogs, keyboard navigation (Tab, arrows
// in groups, Enter, Escape, F1, mnemonics), context help and the item helpers.
#include "internal.h"

#include <algorithm>
#include <cstdlib>

namespace ui {
namespace detail {

static DialogData* dlg_of(ZorWnd w) {
  Window* p = get(w);
  return p && p->dlg ? p->dlg.get() : nullptr;
}

ZorWnd top_dialog_of(ZorWnd w) {
  Window* t = top_of(get(w));
  if (!t || !t->dlg) return 0;
  return t->id;
}

void dialog_focus_changed(ZorWnd old_focus, ZorWnd new_focus) {
  (void)old_focus;
  if (!new_focus) return;
  // Every dialog around the new focus remembers it, so activation brings it back.
  Window* p = get(new_focus);
  while (p) {
    if (p->dlg && p->id != new_focus) p->dlg->last_focus = new_focus;
    if (!(p->style & kWsChild)) break;
    p = get(p->parent);
  }
}

static bool is_push_button(ZorWnd w) {
  if (!is_class(w, kClassButton)) return false;
  uint32_t k = get_style(w) & kBsKindMask;
  return k == kBsPush || k == kBsDefPush || k == kBsOwnerDraw;
}

static bool focusable(ZorWnd w) {
  Window* p = get(w);
  return p && is_visible(w) && !(p->style & kWsDisabled);
}

// Controls of a dialog in creation order, descending into control parents (pages).
static void flatten(ZorWnd parent, std::vector<ZorWnd>& out) {
  for (ZorWnd k : children(parent)) {
    Window* kw = get(k);
    if (!kw || !(kw->style & kWsVisible)) continue;
    if (kw->ex_style & kExControlParent) {
      if (!(kw->style & kWsDisabled)) flatten(k, out);
      continue;
    }
    out.push_back(k);
  }
}

static ZorWnd checked_radio_in_group(ZorWnd w);

}  // namespace detail

using namespace detail;

// ---- Base units ---------------------------------------------------------------------

ZorSize dialog_base_units(ZorFont font) {
  if (!font) font = gfx::stock_font();
  gfx::FontMetrics m = gfx::font_metrics(font);
  // The dialog manager's average: the width of the 52 letters, upper and lower case,
  // over 52, rounded. Templates are laid out for it; the font's own average (lower
  // case only) is narrower and cuts their labels short.
  ZorSize letters =
      gfx::measure_text(font, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int bx = letters.cx > 0 ? (letters.cx / 26 + 1) / 2 : m.avg_char_width;
  if (bx <= 0) bx = 6;
  int by = m.height > 0 ? m.height : 13;
  return {bx, by};
}

bool map_dialog_rect(ZorWnd dlg, ZorRect* r) {
  DialogData* d = dlg_of(dlg);
  if (!d || !r) return false;
  r->left = mul_div(r->left, d->base.cx, 4);
  r->right = mul_div(r->right, d->base.cx, 4);
  r->top = mul_div(r->top, d->base.cy, 8);
  r->bottom = mul_div(r->bottom, d->base.cy, 8);
  return true;
}

ZorFont dialog_font(ZorWnd dlg) {
  DialogData* d = dlg_of(dlg);
  return d ? d->font : nullptr;
}

// ---- The dialog class ----------------------------------------------------------------

static ZorWnd first_tab_stop(ZorWnd dlg) {
  std::vector<ZorWnd> all;
  flatten(dlg, all);
  for (ZorWnd w : all)
    if (focusable(w) && (get_style(w) & kWsTabStop)) return w;
  for (ZorWnd w : all)
    if (focusable(w) && !is_class(w, kClassStatic)) return w;
  return 0;
}

static void focus_control(ZorWnd dlg, ZorWnd ctl, bool select_all) {
  (void)dlg;
  if (!ctl) return;
  set_focus(ctl);
  if (select_all && get(ctl) && (send(ctl, kMsgGetDlgCode, 0, 0) & kDlgcHasSetSel))
    send(ctl, kMsgEditSetSel, 0, -1);
}

static void restore_focus(ZorWnd dlg) {
  DialogData* d = dlg_of(dlg);
  if (!d) return;
  ZorWnd f = d->last_focus;
  if (f && is_window(f) && is_child(dlg, f) && focusable(f)) {
    set_focus(f);
    return;
  }
  ZorWnd first = first_tab_stop(dlg);
  if (first)
    focus_control(dlg, first, true);
  else
    set_focus(dlg);
}

static void set_default_id(ZorWnd dlg, uint32_t id) {
  DialogData* d = dlg_of(dlg);
  if (!d) return;
  uint32_t old = d->default_id;
  d->default_id = id;
  ZorWnd ob = get_dlg_item(dlg, old);
  if (ob && old != id && is_class(ob, kClassButton) && (get_style(ob) & kBsKindMask) == kBsDefPush)
    send(ob, kMsgButtonSetStyle, (get_style(ob) & ~kBsKindMask & kWsClassMask) | kBsPush, 1);
  ZorWnd nb = get_dlg_item(dlg, id);
  if (nb && is_class(nb, kClassButton) && (get_style(nb) & kBsKindMask) == kBsPush)
    send(nb, kMsgButtonSetStyle, (get_style(nb) & ~kBsKindMask & kWsClassMask) | kBsDefPush, 1);
}

LResult dialog_window_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  DialogData* d = dlg_of(w);
  if (!d) return default_window_proc(w, msg, wp, lp);
  if (d->proc) {
    LResult saved = d->msg_result;
    d->msg_result = 0;
    intptr_t handled = d->proc(w, msg, wp, lp);
    d = dlg_of(w);
    if (!d) return msg == kMsgInitDialog ? handled : 0;
    switch (msg) {
      case kMsgInitDialog:
      case kMsgCtlColour:
      case kMsgCompareItem:
      case kMsgQueryNewPalette:
        if (handled || msg == kMsgInitDialog) {
          d->msg_result = saved;
          return handled;
        }
        break;
      default:
        if (handled) return d->msg_result;
        d->msg_result = saved;
        break;
    }
  }
  switch (msg) {
    case kMsgClose: {
      ZorWnd cancel = get_dlg_item(w, kIdCancel);
      if (cancel && !is_enabled(cancel)) {
        beep(0);
        return 0;
      }
      send(w, kMsgCommand, make_wparam(kIdCancel, kBnClicked), cancel);
      return 0;
    }
    case kMsgGetDefId:
      return d->default_id ? static_cast<LResult>(make_wparam(d->default_id, kDcHasDefId)) : 0;
    case kMsgSetDefId:
      set_default_id(w, static_cast<uint32_t>(wp));
      return 1;
    case kMsgNextDlgCtl: {
      if (lp) {
        focus_control(w, static_cast<ZorWnd>(wp), true);
      } else {
        ZorWnd f = get_focus();
        ZorWnd n = next_dlg_tab_item(w, f, wp != 0);
        focus_control(w, n, true);
      }
      return 0;
    }
    case kMsgActivate:
      if (wp) {
        if (!get_focus() || !is_child(w, get_focus())) restore_focus(w);
      }
      return 0;
    case kMsgSetFocus:
      restore_focus(w);
      return 0;
    case kMsgEraseBkgnd: {
      ZorDC dc = reinterpret_cast<ZorDC>(wp);
      fill_sys(dc, get_client_rect(w), kColourBtnFace);
      return 1;
    }
    case kMsgHelp:
      if (get_style(w) & kWsChild) return send(get_parent(w), msg, wp, lp);
      return 0;
    case kMsgGetDlgCode:
      return 0;
    case kMsgCommand:
    case kMsgNotify:
    case kMsgDrawItem:
    case kMsgMeasureItem:
      return 0;
    default:
      return default_window_proc(w, msg, wp, lp);
  }
}

static ClassRegistrar g_dialog_class({kClassDialog, dialog_window_proc, 0, kColourBtnFace + 1});

// ---- Creating dialogs -------------------------------------------------------------

static ZorFont make_template_font(const DialogTemplate& tpl) {
  if (tpl.font_face.empty()) return nullptr;
  ZorLogFont lf{};
  lf.height = -mul_div(tpl.point_size > 0 ? tpl.point_size : 8, pixels_per_inch(), 72);
  lf.weight = 400;
  size_t n = std::min<size_t>(tpl.font_face.size(), 31);
  for (size_t i = 0; i < n; ++i) lf.faceName[i] = tpl.font_face[i];
  return gfx::create_font(lf);
}

// Destroys a dialog that is being made unless it was kept (w set to 0): every
// path out of its making, a failed allocation's unwinding included.
namespace {
struct DestroyUnlessKept {
  ZorWnd w;
  ~DestroyUnlessKept() {
    if (w) destroy_window(w);
  }
};
}  // namespace

namespace detail {

ZorWnd create_dialog_window(const DialogTemplate& tpl, ZorWnd parent, DlgProc proc, LParam init,
                            bool modal, ZorWnd* focus_first, ZorWnd foreign_owner) {
  if (parent && !get(parent)) return 0;
  bool child = (tpl.style & kWsChild) != 0;
  if (child && !parent) return 0;
  // The calling program's window, as it stands now (a top-level dialog only).
  ForeignWindow foreign;
  if (parent || child || !foreign_owner || !backend().foreign_window(foreign_owner, &foreign))
    foreign_owner = 0;
  // The template's font belongs to the dialog once it has one; until then to this
  // call, on every path out of it.
  std::unique_ptr<ZorFontObj, void (*)(ZorFont)> font_owner(make_template_font(tpl),
                                                            [](ZorFont f) { gfx::delete_font(f); });
  ZorFont font = font_owner.get();
  ZorSize base = dialog_base_units(font);
  uint32_t style = tpl.style & ~kWsVisible;
  uint32_t ex = tpl.ex_style;
  if (tpl.style & kDsContextHelp) ex |= kExContextHelp;
  if (tpl.style & kDsModalFrame) ex |= kExDlgModalFrame;
  if (tpl.style & kDsControl) ex |= kExControlParent;
  if (!child) style |= kWsPopup;
  ZorRect cr{0, 0, mul_div(tpl.cx, base.cx, 4), mul_div(tpl.cy, base.cy, 8)};
  ZorRect in = client_inset(style, ex, !child);
  int ww = cr.right + in.left + in.right, wh = cr.bottom + in.top + in.bottom;
  int x = mul_div(tpl.x, base.cx, 4), y = mul_div(tpl.y, base.cy, 8);
  if (!child) {
    ZorRect wa = work_area();
    if (tpl.style & kDsCenter) {
      ZorRect ref = wa;
      ZorWnd owner_top = get_top_level(parent);
      if (owner_top && is_visible(owner_top)) ref = get_window_rect(owner_top);
      if (foreign_owner && foreign.visible) ref = foreign.rect;
      x = (ref.left + ref.right) / 2 - ww / 2;
      y = (ref.top + ref.bottom) / 2 - wh / 2;
    } else if (!(tpl.style & kDsAbsAlign) && parent) {
      ZorPoint o = client_to_screen(get_top_level(parent), {0, 0});
      x += o.x;
      y += o.y;
    } else if (!(tpl.style & kDsAbsAlign) && foreign_owner) {
      x += foreign.client_origin.x;
      y += foreign.client_origin.y;
    }
    // Keep the dialog on the work area.
    if (x + ww > wa.right) x = wa.right - ww;
    if (y + wh > wa.bottom) y = wa.bottom - wh;
    if (x < wa.left) x = wa.left;
    if (y < wa.top) y = wa.top;
  }
  ZorWnd dlg = create_window(kClassDialog, tpl.caption, style, ex, x, y, ww, wh, parent, 0, init);
  if (!dlg) return 0;
  // A dialog left half made by a failed allocation goes again.
  DestroyUnlessKept half_made{dlg};
  Window* w = get(dlg);
  w->foreign_owner = foreign_owner;
  w->dlg = std::make_unique<DialogData>();
  w->dlg->font = font_owner.release();
  w->dlg->base = base;
  w->dlg->modal = modal;
  w->dlg->template_id = tpl.id;
  w->dlg->default_id = kIdOk;
  w->dlg->proc = proc;
  w->font = font;
  // Controls, in tab order.
  for (const DialogItem& it : tpl.items) {
    ZorRect r{it.x, it.y, it.x + it.cx, it.y + it.cy};
    r = {mul_div(r.left, base.cx, 4), mul_div(r.top, base.cy, 8), mul_div(r.right, base.cx, 4),
         mul_div(r.bottom, base.cy, 8)};
    uint32_t cs = it.style | kWsChild;
    if (!(it.flags & kItemHidden)) cs |= kWsVisible;
    uint32_t cex = it.ex_style;
    // The 3-D look: a bordered edit or list has a sunken client edge.
    if ((cs & kWsBorder) && std::string_view(it.class_name ? it.class_name : "") != kClassStatic &&
        std::string_view(it.class_name ? it.class_name : "") != kClassButton) {
      cs &= ~kWsBorder;
      cex |= kExClientEdge;
    }
    ZorWnd c = create_window(it.class_name, it.caption, cs, cex, r.left, r.top, rect_width(r),
                             rect_height(r), dlg, it.id, 0);
    if (!get(dlg)) return 0;
    if (!c) {
      // A control that cannot be made fails the whole dialog.
      destroy_window(dlg);
      return 0;
    }
    if (font) send(c, kMsgSetFont, reinterpret_cast<WParam>(font), 0);
    if (is_class(c, kClassButton) && (get_style(c) & kBsKindMask) == kBsDefPush)
      get(dlg)->dlg->default_id = it.id;
  }
  ZorWnd first = first_tab_stop(dlg);
  if (focus_first) *focus_first = first;
  half_made.w = 0;
  return dlg;
}

ZorWnd resolve_owner(ZorWnd owner, ZorWnd* foreign) {
  *foreign = 0;
  if (!owner) return 0;
  if (get(owner)) return get_top_level(owner);
  ForeignWindow fw;
  if (backend().foreign_window(owner, &fw) && fw.top) *foreign = fw.top;
  return 0;
}

ModalRun::ModalRun(ZorWnd dlg, ZorWnd owner_top)
    : dlg_(dlg), owner_top_(owner_top), foreign_(get_foreign_owner(dlg)) {
  // The owner is disabled while the dialog runs.
  if (owner_top_ && is_enabled(owner_top_)) {
    enable_window(owner_top_, false);
    disabled_owner_ = true;
  }
  ForeignWindow fw;
  if (foreign_ && backend().foreign_window(foreign_, &fw) && fw.enabled) {
    backend().enable_foreign(foreign_, false);
    disabled_foreign_ = true;
  }
  prev_focus_ = get_focus();
}

ModalRun::~ModalRun() {
  try {
    finish();
  } catch (...) {
    // Unwinding already: what could not be put back stays as it is.
  }
}

void ModalRun::finish() {
  if (finished_) return;
  // Each step is marked done once it is, so that a step that fails (destroying
  // allocates) is tried again by the destructor while the others are not repeated.
  if (disabled_owner_ && get(owner_top_)) enable_window(owner_top_, true);
  disabled_owner_ = false;
  // The calling program's window is enabled before the dialog's system window goes,
  // so that the system does not hand the activation to some other program.
  if (disabled_foreign_ && backend().foreign_window(foreign_, nullptr))
    backend().enable_foreign(foreign_, true);
  disabled_foreign_ = false;
  if (get(dlg_)) {
    if (get_active_window() == dlg_ && owner_top_ && get(owner_top_) && is_visible(owner_top_))
      set_active_window(owner_top_);
    destroy_window(dlg_);
  }
  finished_ = true;
  ForeignWindow fw;
  if (foreign_ && backend().foreign_window(foreign_, &fw) && fw.visible)
    backend().activate_foreign(foreign_);
  if (prev_focus_ && is_window(prev_focus_) && owner_top_ &&
      get_top_level(prev_focus_) == owner_top_ && get_focus() != prev_focus_)
    set_focus(prev_focus_);
}

}  // namespace detail

static ZorWnd init_dialog(ZorWnd dlg, LParam init, bool show_after) {
  ZorWnd first = first_tab_stop(dlg);
  LResult r = send(dlg, kMsgInitDialog, first, init);
  Window* w = get(dlg);
  if (!w) return 0;
  bool ended = w->dlg && w->dlg->ended;
  if (show_after && !ended) {
    show_window(dlg, true);
    if (!(w->style & kWsChild)) set_active_window(dlg);
  }
  if (!get(dlg)) return 0;
  if (r && !ended) {
    ZorWnd f = first_tab_stop(dlg);
    if (f && (is_visible(dlg) || (get_style(dlg) & kWsChild))) focus_control(dlg, f, true);
  }
  return dlg;
}

intptr_t dialog_box(const DialogTemplate& tpl, ZorWnd owner, DlgProc proc, LParam init) {
  if (tpl.style & kWsChild) return -1;
  ZorWnd foreign = 0;
  ZorWnd owner_top = resolve_owner(owner, &foreign);
  ZorWnd dlg = create_dialog_window(tpl, owner_top, proc, init, true, nullptr, foreign);
  if (!dlg) return -1;
  get(dlg)->dlg->proc = proc;
  ModalRun modal(dlg, owner_top);
  intptr_t code = -1;
  if (init_dialog(dlg, init, true)) {  // a modal dialog is shown whatever its style says
    Window* w = get(dlg);
    if (w && w->dlg && !w->dlg->ended) code = run_modal(dlg, owner_top);
    w = get(dlg);
    if (w && w->dlg && w->dlg->ended) code = w->dlg->end_code;
  }
  Window* w = get(dlg);
  if (w && w->dlg && w->dlg->ended) code = w->dlg->end_code;
  modal.finish();
  return code;
}

ZorWnd create_dialog(const DialogTemplate& tpl, ZorWnd parent, DlgProc proc, LParam init) {
  ZorWnd dlg = create_dialog_window(tpl, parent, proc, init, false, nullptr);
  if (!dlg) return 0;
  // Until it is handed back, a failed initialisation takes the dialog with it.
  DestroyUnlessKept half_made{dlg};
  get(dlg)->dlg->proc = proc;
  if (!init_dialog(dlg, init, (tpl.style & kWsVisible) != 0)) return 0;
  half_made.w = 0;
  return dlg;
}

bool end_dialog(ZorWnd dlg, intptr_t code) {
  DialogData* d = dlg_of(dlg);
  if (!d) return false;
  d->ended = true;
  d->end_code = code;
  if (!d->modal) show_window(dlg, false);
  return true;
}

bool is_dialog(ZorWnd w) {
  return dlg_of(w) != nullptr;
}

bool dialog_ended(ZorWnd dlg, intptr_t* code) {
  DialogData* d = dlg_of(dlg);
  if (!d || !d->ended) return false;
  if (code) *code = d->end_code;
  return true;
}

uint32_t dialog_template_id(ZorWnd dlg) {
  DialogData* d = dlg_of(dlg);
  return d ? d->template_id : 0;
}

DlgProc get_dialog_proc(ZorWnd dlg) {
  DialogData* d = dlg_of(dlg);
  return d ? d->proc : nullptr;
}

DlgProc set_dialog_proc(ZorWnd dlg, DlgProc proc) {
  DialogData* d = dlg_of(dlg);
  if (!d) return nullptr;
  DlgProc old = d->proc;
  d->proc = proc;
  return old;
}

LResult set_msg_result(ZorWnd dlg, LResult result) {
  DialogData* d = dlg_of(dlg);
  if (!d) return 0;
  LResult old = d->msg_result;
  d->msg_result = result;
  return old;
}

LResult get_msg_result(ZorWnd dlg) {
  DialogData* d = dlg_of(dlg);
  return d ? d->msg_result : 0;
}

// ---- Items --------------------------------------------------------------------------

ZorWnd get_dlg_item(ZorWnd dlg, uint32_t id) {
  Window* p = get(dlg);
  if (!p) return 0;
  for (ZorWnd k : p->kids) {
    Window* kw = get(k);
    if (kw && kw->ctrl_id == id) return k;
  }
  return 0;
}

uint32_t get_dlg_ctrl_id(ZorWnd w) {
  return get_id(w);
}

LResult send_dlg_item(ZorWnd dlg, uint32_t id, uint32_t msg, WParam wp, LParam lp) {
  return send(get_dlg_item(dlg, id), msg, wp, lp);
}

bool set_dlg_item_text(ZorWnd dlg, uint32_t id, std::u16string_view text) {
  ZorWnd c = get_dlg_item(dlg, id);
  return c && set_text(c, text);
}

std::u16string get_dlg_item_text(ZorWnd dlg, uint32_t id) {
  return get_text(get_dlg_item(dlg, id));
}

bool set_dlg_item_int(ZorWnd dlg, uint32_t id, int32_t value, bool is_signed) {
  std::string s = is_signed ? std::to_string(value) : std::to_string(static_cast<uint32_t>(value));
  return set_dlg_item_text(dlg, id, to_u16(s));
}

int32_t get_dlg_item_int(ZorWnd dlg, uint32_t id, bool* ok, bool is_signed) {
  if (ok) *ok = false;
  ZorWnd c = get_dlg_item(dlg, id);
  if (!c) return 0;
  std::u16string t = get_text(c);
  size_t i = 0;
  while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) ++i;
  bool neg = false;
  if (i < t.size() && t[i] == u'-' && is_signed) {
    neg = true;
    ++i;
  }
  if (i >= t.size()) return 0;
  int64_t v = 0;
  size_t digits = 0;
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++digits) {
    v = v * 10 + (t[i] - u'0');
    if (v > 0xFFFFFFFFll) return 0;
  }
  while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) ++i;
  if (!digits || i != t.size()) return 0;
  if (neg) v = -v;
  if (is_signed && (v < INT32_MIN || v > INT32_MAX)) return 0;
  if (ok) *ok = true;
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

bool check_dlg_button(ZorWnd dlg, uint32_t id, int state) {
  ZorWnd c = get_dlg_item(dlg, id);
  if (!c) return false;
  button_set_check(c, state);
  return true;
}

int is_dlg_button_checked(ZorWnd dlg, uint32_t id) {
  return button_get_check(get_dlg_item(dlg, id));
}

bool check_radio_button(ZorWnd dlg, uint32_t first, uint32_t last, uint32_t check) {
  if (!get(dlg)) return false;
  for (uint32_t id = first; id <= last; ++id) {
    ZorWnd c = get_dlg_item(dlg, id);
    if (c) button_set_check(c, id == check ? kChecked : kUnchecked);
    if (id == 0xFFFFFFFFu) break;
  }
  return true;
}

uint32_t dialog_default_id(ZorWnd dlg) {
  LResult r = send(dlg, kMsgGetDefId, 0, 0);
  return hi_word(static_cast<uintptr_t>(r)) == kDcHasDefId ? lo_word(static_cast<uintptr_t>(r)) : 0;
}

// ---- Navigation ---------------------------------------------------------------------

ZorWnd next_dlg_tab_item(ZorWnd dlg, ZorWnd from, bool previous) {
  std::vector<ZorWnd> all;
  flatten(dlg, all);
  std::vector<ZorWnd> stops;
  for (ZorWnd w : all)
    if (focusable(w) && (get_style(w) & kWsTabStop)) stops.push_back(w);
  if (stops.empty()) return 0;
  // Where `from` stands among all controls (a control that is not a tab stop itself
  // counts from its place).
  auto pos = std::find(all.begin(), all.end(), from);
  if (pos == all.end()) {
    // Maybe `from` is inside a control (a combo box's edit): use its ancestor.
    for (auto it = all.begin(); it != all.end(); ++it)
      if (is_child(*it, from)) {
        pos = it;
        break;
      }
  }
  if (pos == all.end()) return previous ? stops.back() : stops.front();
  size_t idx = static_cast<size_t>(pos - all.begin());
  size_t n = all.size();
  for (size_t k = 1; k <= n; ++k) {
    size_t j = previous ? (idx + n - k) % n : (idx + k) % n;
    ZorWnd w = all[j];
    if (focusable(w) && (get_style(w) & kWsTabStop)) {
      // A radio group is entered at its checked button.
      ZorWnd r = checked_radio_in_group(w);
      return r ? r : w;
    }
  }
  return from;
}

// The group a control belongs to: siblings from the nearest group start before it
// to the next group start.
static std::vector<ZorWnd> group_of(ZorWnd w) {
  std::vector<ZorWnd> out;
  ZorWnd parent = get_parent(w);
  if (!parent) return out;
  std::vector<ZorWnd> sib = children(parent);
  auto it = std::find(sib.begin(), sib.end(), w);
  if (it == sib.end()) return out;
  auto start = it;
  while (start != sib.begin() && !(get_style(*start) & kWsGroup)) --start;
  auto end = start;
  for (++end; end != sib.end() && !(get_style(*end) & kWsGroup); ++end) {
  }
  out.assign(start, end);
  return out;
}

namespace detail {
static ZorWnd checked_radio_in_group(ZorWnd w) {
  if (!is_class(w, kClassButton)) return 0;
  uint32_t k = get_style(w) & kBsKindMask;
  if (k != kBsRadio && k != kBsAutoRadio) return 0;
  for (ZorWnd g : group_of(w)) {
    if (!is_class(g, kClassButton) || !focusable(g)) continue;
    uint32_t gk = get_style(g) & kBsKindMask;
    if ((gk == kBsRadio || gk == kBsAutoRadio) && button_get_check(g) == kChecked) return g;
  }
  return 0;
}
}  // namespace detail

ZorWnd next_dlg_group_item(ZorWnd dlg, ZorWnd from, bool previous) {
  (void)dlg;
  std::vector<ZorWnd> g = group_of(from);
  if (g.empty()) return from;
  auto it = std::find(g.begin(), g.end(), from);
  size_t idx = static_cast<size_t>(it - g.begin()), n = g.size();
  for (size_t k = 1; k <= n; ++k) {
    size_t j = previous ? (idx + n - k) % n : (idx + k) % n;
    if (focusable(g[j]) && !is_class(g[j], kClassStatic)) return g[j];
  }
  return from;
}

// ---- Keyboard -----------------------------------------------------------------------

namespace detail {

void send_help(ZorWnd target, ZorPoint mouse) {
  if (!get(target)) return;
  HelpInfo hi{};
  hi.size = sizeof(HelpInfo);
  hi.context_type = kHelpWindow;
  hi.ctrl_id = static_cast<int32_t>(get_id(target));
  hi.item = target;
  hi.context_id = get_help_context(target);
  hi.mouse = mouse;
  send(target, kMsgHelp, 0, reinterpret_cast<LParam>(&hi));
}

static void press_command(ZorWnd dlg, uint32_t id) {
  ZorWnd b = get_dlg_item(dlg, id);
  if (!b) {
    // Pages: the button may sit in a nested dialog.
    for (ZorWnd d : descendants(dlg))
      if (get_id(d) == id && is_class(d, kClassButton)) {
        b = d;
        break;
      }
  }
  if (b && !is_enabled(b)) {
    beep(0);
    return;
  }
  send(dlg, kMsgCommand, make_wparam(id, kBnClicked), b);
}

static bool mnemonic(ZorWnd dlg, char16_t ch) {
  if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
  std::vector<ZorWnd> all;
  flatten(dlg, all);
  ZorWnd focus = get_focus();
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == focus) start = i + 1;
  for (size_t k = 0; k < all.size(); ++k) {
    ZorWnd w = all[(start + k) % all.size()];
    if (!is_visible(w)) continue;
    if (is_class(w, kClassStatic) && (get_style(w) & kSsNoPrefix)) continue;
    if (mnemonic_of(get_text(w)) != ch) continue;
    bool label = is_class(w, kClassStatic) ||
                 (is_class(w, kClassButton) && (get_style(w) & kBsKindMask) == kBsGroupBox);
    if (label) {
      // The label names the next control that can take the focus.
      size_t i = static_cast<size_t>(std::find(all.begin(), all.end(), w) - all.begin());
      for (size_t j = i + 1; j < all.size(); ++j) {
        ZorWnd n = all[j];
        if (!focusable(n) || is_class(n, kClassStatic)) continue;
        if (is_class(n, kClassButton) && (get_style(n) & kBsKindMask) == kBsGroupBox) continue;
        focus_control(dlg, n, true);
        return true;
      }
      return true;
    }
    if (!focusable(w)) continue;
    if (is_class(w, kClassButton)) {
      set_focus(w);
      send(w, kMsgButtonClick, 0, 0);
    } else {
      focus_control(dlg, w, true);
    }
    return true;
  }
  return false;
}

bool dialog_key(ZorWnd dlg, uint32_t msg, WParam wp, LParam lp) {
  ZorWnd focus = get_focus();
  if (focus && !is_child(dlg, focus) && focus != dlg) return false;
  uint32_t mods = static_cast<uint32_t>(lp);
  if (msg == kMsgKeyDown || msg == kMsgSysKeyDown) {
    uint32_t key = static_cast<uint32_t>(wp);
    // A tabbed sheet takes its page keys before any control, even one that wants them.
    if (msg == kMsgKeyDown && (mods & kModCtrl) &&
        (key == kKeyTab || key == kKeyPageDown || key == kKeyPageUp)) {
      bool previous = key == kKeyPageUp || (key == kKeyTab && (mods & kModShift));
      if (sheet_key(dlg, previous)) return true;
    }
    uint32_t code = focus ? static_cast<uint32_t>(send(focus, kMsgGetDlgCode, key, lp)) : 0;
    if (!is_window(dlg)) return true;
    if (code & kDlgcWantAllKeys) return false;
    if (msg == kMsgSysKeyDown) {
      if (key == kKeyF4) return false;
      if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return mnemonic(dlg, static_cast<char16_t>(key));
      return false;
    }
    switch (key) {
      case kKeyTab: {
        if (code & kDlgcWantTab) return false;
        if (mods & kModCtrl) return false;
        ZorWnd n = next_dlg_tab_item(dlg, focus, (mods & kModShift) != 0);
        if (n) focus_control(dlg, n, true);
        return true;
      }
      case kKeyLeft:
      case kKeyUp:
      case kKeyRight:
      case kKeyDown: {
        if (code & kDlgcWantArrows) return false;
        if (!focus) return true;
        bool prev = key == kKeyLeft || key == kKeyUp;
        ZorWnd n = next_dlg_group_item(dlg, focus, prev);
        if (n && n != focus) {
          set_focus(n);
          if (is_class(n, kClassButton) && (get_style(n) & kBsKindMask) == kBsAutoRadio)
            send(n, kMsgButtonClick, 0, 0);
        }
        return true;
      }
      case kKeyEnter: {
        uint32_t id;
        if (focus && is_push_button(focus) && is_enabled(focus))
          id = get_id(focus);
        else
          id = dialog_default_id(dlg);
        if (!id) id = kIdOk;
        press_command(dlg, id);
        return true;
      }
      case kKeyEscape:
        press_command(dlg, kIdCancel);
        return true;
      case kKeyF1: {
        ZorWnd t = focus ? focus : dlg;
        send_help(t, cursor_pos());
        return true;
      }
      default:
        return false;
    }
  }
  if (msg == kMsgChar || msg == kMsgSysChar) {
    uint32_t ch = static_cast<uint32_t>(wp);
    uint32_t as_key = ch == u'\r'   ? uint32_t{kKeyEnter}
                      : ch == u'\t' ? uint32_t{kKeyTab}
                      : ch == 0x1B  ? uint32_t{kKeyEscape}
                                    : 0u;
    uint32_t code = focus ? static_cast<uint32_t>(send(focus, kMsgGetDlgCode, as_key, lp)) : 0;
    // The characters of keys the dialog manager took are not delivered.
    if (ch == u'\r' || ch == u'\t' || ch == 0x1B)
      return !(code & (kDlgcWantAllKeys | kDlgcWantTab));
    if (msg == kMsgSysChar) return true;
    if (code & (kDlgcWantChars | kDlgcWantAllKeys)) return false;
    if (ch > u' ' && ch < 0xD800) return mnemonic(dlg, static_cast<char16_t>(ch));
    return false;
  }
  if (msg == kMsgSysKeyUp) return false;
  return false;
}

}  // namespace detail

bool is_dialog_message(ZorWnd dlg, uint32_t msg, WParam wp, LParam lp) {
  if (!is_dialog(dlg)) return false;
  return dialog_key(dlg, msg, wp, lp);
}

void enter_context_help(ZorWnd dlg) {
  if (!get(dlg)) return;
  core().context_help = get_top_level(dlg);
}

bool in_context_help() {
  return core().context_help != 0 && get(core().context_help);
}

}  // namespace ui
