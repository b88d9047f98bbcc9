// Windows: the id table, classes, creation and destruction, send and post, the
// window's attributes, the tree, geometry, visibility, focus and activation.
#include "internal.h"

#include <algorithm>
#include <exception>
#include <cstring>

namespace ui {
namespace detail {

// Created on first use, so code running during static initialisation can call it in any order.
Core& core() {
  static Core* c = new Core();  // lives for the process; the UI is torn down by destroy
  return *c;
}

namespace {
// How one fail point behaves: skip calls pass first, then count calls fail.
struct Injection {
  int skip = 0;
  int count = 0;
};
Injection g_injections[static_cast<int>(FailPoint::kCount)];
}  // namespace

// With count 2 and skip 1 the first call passes, the next two fail and later ones pass again.
// Asking uses up the count, so a place should ask once for each attempt.
bool injected_failure(FailPoint point) {
  Injection& in = g_injections[static_cast<int>(point)];
  if (in.count <= 0) return false;
  if (in.skip > 0) {
    --in.skip;
    return false;
  }
  --in.count;
  return true;
}

// An id holds the slot index plus one in its low 16 bits and the slot's generation in the high 16:
// 0x00030005 is slot 4, generation 3.
Window* get(ZorWnd id) {
  if (id == 0) return nullptr;
  uint32_t index = (id & 0xFFFFu);
  if (index == 0) return nullptr;
  Core& c = core();
  if (index - 1 >= c.slots.size()) return nullptr;
  Window* w = c.slots[index - 1].get();
  // A stale id has the right slot but another generation, so it does not reach the window that now
  // lives there.
  if (!w || w->id != id) return nullptr;
  // A dead record is hidden from lookups except while finish runs, when the procedure still needs
  // its class state for kMsgNcDestroy.
  if (w->dead && !w->finishing) return nullptr;
  return w;
}

// The last step of destruction: kMsgNcDestroy through the procedure (its class
// state goes there), then the record is freed. It may run as the outermost call
// into the window unwinds (a failed allocation's exception), so nothing leaves
// it: the record is freed whatever the procedure's last message throws.
static void finish(Window* w) noexcept {
  // Makes get answer for this dead record again, and keeps release_call from entering finish a
  // second time.
  w->finishing = true;
  ZorWnd id = w->id;
  if (w->proc) {
    ++w->calls;
    try {
      w->proc(id, kMsgNcDestroy, 0, 0);
    } catch (...) {
      // The procedure could not finish its own release; the record goes all the same.
    }
    --w->calls;
  }
  // destroy_window has done this once, but handlers may have set timers or posted messages since
  // then.
  remove_timers(id);
  remove_posted(id);
  if (w->dlg && w->dlg->font) gfx::delete_font(w->dlg->font);
  Core& c = core();
  uint32_t index = (id & 0xFFFFu) - 1;
  // The slot is emptied before the record is freed: the record dies with this local at the end of
  // the function, when lookups of the id already fail.
  std::unique_ptr<Window> gone = std::move(c.slots[index]);
  try {
    // Freed slots join at the back and allocate takes from the front, so the longest unused one
    // goes first.
    c.free_slots.push_back(index);
  } catch (...) {
    // The slot is not reused; the window itself is freed all the same.
  }
}

// Leaving the outermost call into a window destroyed meanwhile frees it.
static void release_call(Window* w) {
  // Counts one call out. The record is freed when no call is left and destroy_window has marked it
  // dead; a live window just loses a count.
  if (--w->calls == 0 && w->dead && !w->finishing) finish(w);
}

// The raw pointer stays valid because the raised count keeps the record from being freed. For an
// id without a record the guard does nothing.
WindowGuard::WindowGuard(ZorWnd w) : w_(get(w)) {
  if (w_) ++w_->calls;
}
WindowGuard::~WindowGuard() {
  if (w_) release_call(w_);
}

// Allocated on first use and not freed, so classes can be registered during static initialisation
// and the list outlives static destructors.
static std::vector<ClassRec*>& class_list() {
  static std::vector<ClassRec*>* list = new std::vector<ClassRec*>();
  return *list;
}

const ClassRec* find_class(const char* name) {
  if (!name) return nullptr;
  for (ClassRec* r : class_list())
    if (r->name == name) return r;
  return nullptr;
}

// Climbs through child windows to the one without kWsChild. If a parent has no record the climb
// ends at the last window reached; null gives null.
Window* top_of(Window* w) {
  while (w && (w->style & kWsChild)) {
    Window* p = get(w->parent);
    if (!p) break;
    w = p;
  }
  return w;
}

// The width of the frame on each side, with the top-level rules applied to a window without
// kWsChild.
ZorRect inset_of(const Window* w) {
  return client_inset(w->style, w->ex_style, !(w->style & kWsChild));
}

// Works together with client_origin_in_top, each calling the other one level up. A child's
// rectangle is relative to its parent's client area; the top-level window is the origin.
ZorPoint window_origin_in_top(const Window* w) {
  if (!(w->style & kWsChild)) return {0, 0};
  const Window* p = get(w->parent);
  if (!p) return {0, 0};
  ZorPoint o = client_origin_in_top(p);
  return {o.x + w->rect.left, o.y + w->rect.top};
}

// A child at 10,10 in a top-level window with a frame of 3 has its window origin at 13,13. With a
// border of 1 its client origin is 14,14.
ZorPoint client_origin_in_top(const Window* w) {
  ZorPoint o = window_origin_in_top(w);
  ZorRect in = inset_of(w);
  return {o.x + in.left, o.y + in.top};
}

// The same sum as window_origin_in_top, moved by the top-level window's own place on the screen.
ZorPoint window_origin_on_screen(const Window* w) {
  const Window* t = w;
  while (t && (t->style & kWsChild)) {
    const Window* p = get(t->parent);
    if (!p) break;
    t = p;
  }
  ZorPoint o = window_origin_in_top(w);
  if (!t) return o;
  return {o.x + t->rect.left, o.y + t->rect.top};
}

}  // namespace detail

using namespace detail;

// ---- Failure injection ----------------------------------------------------------

void inject_failure(FailPoint point, int count, int skip) {
  // A new setting replaces what was left of the earlier one. Points outside the table are ignored,
  // and negative counts become 0, which means no failure.
  int i = static_cast<int>(point);
  if (i < 0 || i >= static_cast<int>(FailPoint::kCount)) return;
  g_injections[i] = {skip > 0 ? skip : 0, count > 0 ? count : 0};
}

void clear_injected_failures() {
  for (Injection& in : g_injections) in = {};
}

// ---- Classes ----------------------------------------------------------------------

bool register_class(const ClassInfo& info) {
  // A class needs a name and a procedure, and a name that is already registered is refused rather
  // than replaced.
  if (!info.name || !*info.name || !info.proc) return false;
  if (find_class(info.name)) return false;
  auto* r = new ClassRec{info.name, info.proc, info.class_style, info.background};
  class_list().push_back(r);
  return true;
}

bool unregister_class(const char* name) {
  // The name is merely taken out of the lookup: existing windows carry on with their procedure,
  // new ones cannot be created, and the name can be registered again.
  auto& list = class_list();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->name == name) {
      // Windows of the class keep a pointer to the record: it stays alive rather than
      // being freed under them.
      static std::vector<ClassRec*>* retired = new std::vector<ClassRec*>();
      retired->push_back(list[i]);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

// Gives the procedure the class was registered with, whatever a single window has had put in its
// place.
WndProc class_proc(const char* name) {
  const ClassRec* r = find_class(name);
  return r ? r->proc : nullptr;
}

// ---- Creation and destruction -------------------------------------------------------

static ZorWnd allocate(std::unique_ptr<Window> w) {
  Core& c = core();
  uint32_t index;
  // Reuse the oldest free slot only when many are free, so a stale id stays refused
  // for a long time even after its slot's generation comes round again.
  if (!c.free_slots.empty() && (c.free_slots.size() > 64 || c.slots.size() >= 0xFFFF)) {
    // The front is the slot that has been free the longest.
    index = c.free_slots.front();
    c.free_slots.pop_front();
  } else if (c.slots.size() < 0xFFFF) {
    // New slots stop at 0xFFFF because the index plus one has to fit in the low 16 bits of the id.
    index = static_cast<uint32_t>(c.slots.size());
    // Both tables grow together or not at all.
    c.generations.push_back(0);
    try {
      c.slots.emplace_back();
    } catch (...) {
      c.generations.pop_back();
      throw;
    }
  } else {
    return 0;
  }
  // The generation is raised at each use of the slot. After 65535 it goes on with 1, so the high
  // half of an id is not 0.
  uint16_t gen = static_cast<uint16_t>(c.generations[index] + 1);
  if (gen == 0) gen = 1;
  c.generations[index] = gen;
  ZorWnd id = (static_cast<uint32_t>(gen) << 16) | (index + 1);
  w->id = id;
  c.slots[index] = std::move(w);
  return id;
}

// Answers 0 when the window cannot be made or does not survive its own creation messages. Handlers
// run inside this call, so the window is looked up again after each send.
ZorWnd create_window(const char* class_name, std::u16string_view text, uint32_t style,
                     uint32_t ex_style, int x, int y, int width, int height, ZorWnd parent,
                     uint32_t id, LParam param) {
  const ClassRec* cls = find_class(class_name);
  if (!cls) return 0;
  if (injected_failure(FailPoint::kCreateWindow)) return 0;
  Window* pw = get(parent);
  // A parent that is given has to exist even for a top-level window, where it stands for the
  // owner.
  if (parent && !pw) return 0;
  if ((style & kWsChild) && !pw) return 0;
  auto w = std::make_unique<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style;
  w->ex_style = ex_style;
  w->ctrl_id = id;
  w->text = std::u16string(text);
  // Negative sizes become 0, so the right and bottom edges do not come before the left and top.
  w->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
  if (style & kWsChild) {
    w->parent = parent;
  } else if (pw) {
    // The owner is the top-level window around the given one, so a control may be passed as the
    // parent of a dialog.
    Window* ot = top_of(pw);
    w->owner = ot ? ot->id : 0;
  }
  ZorWnd h = allocate(std::move(w));
  if (!h) return 0;
  Core& c = core();
  Window* nw = get(h);
  try {
    if (style & kWsChild) {
      get(parent)->kids.push_back(h);
    } else {
      c.top_levels.push_back(h);
      ensure_surface(nw);
    }
  } catch (...) {
    destroy_window(h);  // not linked in yet: it would never be freed
    throw;
  }
  // The window is already linked into the tree here, so a kMsgCreate handler can find its
  // siblings. The text points into the window's own copy.
  CreateInfo ci{param, class_name, nw->text.c_str(), style, ex_style, nw->rect, parent, id};
  LResult r = send(h, kMsgCreate, 0, reinterpret_cast<LParam>(&ci));
  // The handler may have destroyed the window itself, in which case nothing is left to clean up.
  if (!get(h)) return 0;
  // An answer of -1 refuses the creation.
  if (r == -1) {
    destroy_window(h);
    return 0;
  }
  nw = get(h);
  ZorRect cr = get_client_rect(h);
  send(h, kMsgSize, kSizeRestored, make_lparam(cr.right, cr.bottom));
  if (!get(h)) return 0;
  nw = get(h);
  // The bit is taken off first because show_window returns early when the state does not change,
  // and then its message and invalidation would be missed.
  if (nw->style & kWsVisible) {
    nw->style &= ~kWsVisible;
    show_window(h, true);
  }
  return h;
}

// Turns false as soon as destruction begins, whereas get and send still reach the window until its
// record is dead.
bool is_window(ZorWnd w) {
  Window* p = get(w);
  return p && !p->destroying;
}

// Lists a window before its children. destroy_window walks the list forwards for kMsgDestroy and
// backwards for taking the tree apart.
static void collect_destroy(ZorWnd w, std::vector<ZorWnd>& out) {
  Window* p = get(w);
  if (!p) return;
  out.push_back(w);
  std::vector<ZorWnd> kids = p->kids;
  for (ZorWnd k : kids) collect_destroy(k, out);
}

// A second call for a window already being destroyed answers false, so handlers may call it during
// the teardown.
bool destroy_window(ZorWnd w) {
  Window* p = get(w);
  if (!p || p->destroying) return false;
  Core& c = core();
  // Owned top-level windows go first.
  if (!(p->style & kWsChild)) {
    // Gathered first, because destroying an owned window removes it from top_levels while the loop
    // would be walking it.
    std::vector<ZorWnd> owned;
    for (ZorWnd t : c.top_levels) {
      Window* tw = get(t);
      if (tw && tw->owner == w && !tw->destroying) owned.push_back(t);
    }
    for (ZorWnd t : owned) destroy_window(t);
    // The owned windows' handlers have run and may have destroyed this window too.
    p = get(w);
    if (!p || p->destroying) return false;
  }
  bool was_visible = (p->style & kWsVisible) != 0;
  // Done while the window still has its place and its visible bit, so the parent repaints the area
  // it covered.
  if (was_visible && (p->style & kWsChild)) invalidate_parent_area(p);
  std::vector<ZorWnd> all;
  collect_destroy(w, all);
  // The whole subtree is marked before a handler runs. From then on set_focus refuses these
  // windows, so the focus cannot return to one of them.
  for (ZorWnd x : all) {
    Window* xw = get(x);
    if (xw) xw->destroying = true;
  }
  // From here on the teardown runs to its end whatever a procedure's notification
  // throws (a failed allocation in a handler): a half-destroyed window could never
  // be freed. The first exception is passed on once every window is gone.
  std::exception_ptr failure;
  auto notify = [&failure](ZorWnd x, uint32_t msg) {
    try {
      send(x, msg, 0, 0);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  // Focus, capture and activation leave the dying windows.
  bool had_focus = false;
  // The focus is just noted here; its window is told after the loop, once the capture and the
  // tracking have let go of the dying windows.
  for (ZorWnd x : all) {
    if (c.focus == x) had_focus = true;
    if (c.capture == x) c.capture = 0;
    if (c.context_help == x) c.context_help = 0;
    if (c.track.wnd == x) c.track = {};
  }
  if (had_focus) {
    ZorWnd old = c.focus;
    // Cleared before the message, so a handler that asks for the focus does not get the dying
    // window.
    c.focus = 0;
    notify(old, kMsgKillFocus);
  }
  // kMsgDestroy parent first, kMsgNcDestroy children first.
  for (ZorWnd x : all) notify(x, kMsgDestroy);
  // Then each leaves the tree, children first; one whose procedure is still running
  // (the destroy came from inside it, or from a handler of its notification) stays
  // as a dead record until that call returns.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    ZorWnd x = *it;
    Window* xw = get(x);
    // A window that a nested destroy has already freed is passed over.
    if (!xw) continue;
    remove_timers(x);
    remove_posted(x);
    if (xw->style & kWsChild) {
      Window* par = get(xw->parent);
      if (par) {
        auto& k = par->kids;
        k.erase(std::remove(k.begin(), k.end(), x), k.end());
      }
    } else {
      auto& t = c.top_levels;
      t.erase(std::remove(t.begin(), t.end(), x), t.end());
      if (c.backend) {
        try {
          // A throwing backend is treated like a throwing handler: the first exception is kept and
          // the remaining windows are still removed.
          c.backend->window_destroyed(x);
        } catch (...) {
          if (!failure) failure = std::current_exception();
        }
      }
    }
    xw->dead = true;
    // With no call running the record is freed now; otherwise release_call does it when the last
    // one returns.
    if (xw->calls == 0) finish(xw);
  }
  if (c.active == w || !get(c.active)) {
    c.active = 0;
    // Activate the owner or the topmost remaining top-level window.
    for (auto it = c.top_levels.rbegin(); it != c.top_levels.rend(); ++it) {
      Window* t = get(*it);
      if (t && (t->style & kWsVisible) && !(t->style & kWsDisabled)) {
        set_active_window(*it);
        break;
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
  return true;
}

// ---- Messages ---------------------------------------------------------------------

// A call into a window's procedure, counted so the window outlives it.
static LResult protected_call(Window* p, WndProc proc, ZorWnd w, uint32_t msg, WParam wp,
                              LParam lp) {
  // The count is taken back by a destructor, so it is right even when the procedure throws. That
  // may free the record, so p must not be used after the return.
  struct Count {
    Window* p;
    ~Count() { release_call(p); }
  } count{p};
  ++p->calls;
  return proc(w, msg, wp, lp);
}

// A missing window answers 0, which callers cannot tell from a procedure that answered 0. Windows
// in the middle of destruction still get their messages.
LResult send(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  Window* p = get(w);
  if (!p || !p->proc) return 0;
  return protected_call(p, p->proc, w, msg, wp, lp);
}

// Queues the message without calling the procedure. What is still queued when the window is
// destroyed is taken out by remove_posted.
bool post(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  if (!get(w)) return false;
  core().queue.push_back({w, msg, wp, lp});
  return true;
}

// Null means that nothing was replaced. Callers that subclass a window rely on this to undo their
// own records, as set_buddy does.
WndProc set_window_proc(ZorWnd w, WndProc proc) {
  Window* p = get(w);
  if (!p || !proc) return nullptr;
  if (injected_failure(FailPoint::kSetWindowProc)) return nullptr;
  WndProc old = p->proc;
  p->proc = proc;
  return old;
}

WndProc get_window_proc(ZorWnd w) {
  Window* p = get(w);
  return p ? p->proc : nullptr;
}

// Runs the given procedure rather than the window's current one, which is how a replacement passes
// a message on. The call is counted like a send, so the window outlives it.
LResult call_window_proc(WndProc proc, ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  Window* p = get(w);
  if (!proc || !p) return 0;
  return protected_call(p, proc, w, msg, wp, lp);
}

// ---- Attributes ------------------------------------------------------------------

uintptr_t get_user_data(ZorWnd w) {
  Window* p = get(w);
  return p ? p->user_data : 0;
}
uintptr_t set_user_data(ZorWnd w, uintptr_t value) {
  Window* p = get(w);
  if (!p) return 0;
  uintptr_t old = p->user_data;
  p->user_data = value;
  return old;
}
// Still answers during kMsgNcDestroy, where a class frees its state; the class should then set it
// to null.
void* get_class_state(ZorWnd w) {
  Window* p = get(w);
  return p ? p->class_state : nullptr;
}
void set_class_state(ZorWnd w, void* state) {
  Window* p = get(w);
  if (p) p->class_state = state;
}
std::string class_name(ZorWnd w) {
  Window* p = get(w);
  return p && p->cls ? p->cls->name : std::string();
}
bool is_class(ZorWnd w, const char* name) {
  Window* p = get(w);
  return p && p->cls && name && p->cls->name == name;
}
uint32_t get_style(ZorWnd w) {
  Window* p = get(w);
  return p ? p->style : 0;
}
// Answers the old style, or 0 for a missing window.
uint32_t set_style(ZorWnd w, uint32_t style) {
  Window* p = get(w);
  if (!p) return 0;
  uint32_t old = p->style;
  // Visibility and the disabled state change through show_window / enable_window.
  p->style = (style & ~(kWsVisible | kWsDisabled)) | (old & (kWsVisible | kWsDisabled));
  p->nc_dirty = true;
  // wp 0 names the ordinary style; set_ex_style sends 1. Handlers that keep a copy of the style
  // use it to choose what to read again.
  send(w, kMsgStyleChanged, 0, 0);
  invalidate(w, nullptr, true);
  return old;
}
uint32_t get_ex_style(ZorWnd w) {
  Window* p = get(w);
  return p ? p->ex_style : 0;
}
uint32_t set_ex_style(ZorWnd w, uint32_t ex_style) {
  Window* p = get(w);
  if (!p) return 0;
  uint32_t old = p->ex_style;
  p->ex_style = ex_style;
  p->nc_dirty = true;
  // Sent after the new value is stored, so the handler can read it with get_ex_style.
  send(w, kMsgStyleChanged, 1, 0);
  invalidate(w, nullptr, true);
  return old;
}
uint32_t get_id(ZorWnd w) {
  Window* p = get(w);
  return p ? p->ctrl_id : 0;
}
void set_id(ZorWnd w, uint32_t id) {
  Window* p = get(w);
  if (p) p->ctrl_id = id;
}
uintptr_t get_help_context(ZorWnd w) {
  Window* p = get(w);
  return p ? p->help_context : 0;
}
void set_help_context(ZorWnd w, uintptr_t context) {
  Window* p = get(w);
  if (p) p->help_context = context;
}

bool set_text(ZorWnd w, std::u16string_view text) {
  if (!get(w)) return false;
  // The copy supplies the terminating zero that the message needs and a string_view may lack.
  std::u16string s(text);
  return send(w, kMsgSetText, 0, reinterpret_cast<LParam>(s.c_str())) != 0;
}

std::u16string get_text(ZorWnd w) {
  if (!get(w)) return {};
  size_t n = static_cast<size_t>(std::max<LResult>(0, send(w, kMsgGetTextLength)));
  // One unit more than the length leaves room for the terminator, which the resize below cuts off
  // again.
  std::u16string s(n + 1, u'\0');
  LResult got = send(w, kMsgGetText, n + 1, reinterpret_cast<LParam>(s.data()));
  // The answer is held between 0 and n, because a procedure may report a different length from the
  // one it gave a moment before.
  s.resize(static_cast<size_t>(std::clamp<LResult>(got, 0, static_cast<LResult>(n))));
  return s;
}

size_t get_text_length(ZorWnd w) {
  // A negative answer would turn into a huge size_t, so it counts as 0.
  return static_cast<size_t>(std::max<LResult>(0, send(w, kMsgGetTextLength)));
}

void set_font(ZorWnd w, ZorFont font, bool redraw) {
  send(w, kMsgSetFont, reinterpret_cast<WParam>(font), redraw ? 1 : 0);
}
ZorFont get_font(ZorWnd w) {
  return reinterpret_cast<ZorFont>(send(w, kMsgGetFont));
}
// Falls back on the stock font when the window names none.
ZorFont effective_font(ZorWnd w) {
  ZorFont f = get_font(w);
  return f ? f : gfx::stock_font();
}

// ---- Tree -------------------------------------------------------------------------

ZorWnd get_parent(ZorWnd w) {
  Window* p = get(w);
  return p && (p->style & kWsChild) ? p->parent : 0;
}
ZorWnd get_owner(ZorWnd w) {
  Window* p = get(w);
  return p && !(p->style & kWsChild) ? p->owner : 0;
}
ZorWnd get_foreign_owner(ZorWnd w) {
  Window* p = get(w);
  return p && !(p->style & kWsChild) ? p->foreign_owner : 0;
}
// False means there is nothing to place against: no owner, a hidden one, or a minimised one when
// not_minimised is set. out is then left untouched.
bool owner_rect(ZorWnd w, bool not_minimised, ZorRect* out) {
  if (const ZorWnd owner = get_owner(w)) {
    if (!is_visible(owner) || (not_minimised && (get_style(owner) & kWsMinimized))) return false;
    *out = get_window_rect(owner);
    return true;
  }
  // A window of another program is asked about through the backend, and only when there is no
  // owner among our own windows.
  const ZorWnd foreign = get_foreign_owner(w);
  ForeignWindow fw;
  if (!foreign || !backend().foreign_window(foreign, &fw) || !fw.visible ||
      (not_minimised && fw.minimised))
    return false;
  *out = fw.rect;
  return true;
}
ZorWnd get_top_level(ZorWnd w) {
  Window* p = top_of(get(w));
  return p ? p->id : 0;
}
// A copy, so the caller may create or destroy children while walking it.
std::vector<ZorWnd> children(ZorWnd w) {
  Window* p = get(w);
  return p ? p->kids : std::vector<ZorWnd>{};
}
// Depth first: each child is followed by its own descendants before the next sibling.
static void add_descendants(ZorWnd w, std::vector<ZorWnd>& out) {
  Window* p = get(w);
  if (!p) return;
  for (ZorWnd k : p->kids) {
    out.push_back(k);
    add_descendants(k, out);
  }
}
std::vector<ZorWnd> descendants(ZorWnd w) {
  std::vector<ZorWnd> out;
  add_descendants(w, out);
  return out;
}
std::vector<ZorWnd> top_level_windows() {
  return core().top_levels;
}
// Direct and deeper descendants count, the window itself does not. The climb ends at a top-level
// window, so being owned does not make a window a child.
bool is_child(ZorWnd parent, ZorWnd w) {
  Window* p = get(w);
  if (!get(parent)) return false;
  while (p && (p->style & kWsChild)) {
    if (p->parent == parent) return true;
    p = get(p->parent);
  }
  return false;
}
bool is_top_level(ZorWnd w) {
  Window* p = get(w);
  return p && !(p->style & kWsChild);
}

// ---- Geometry ---------------------------------------------------------------------

ZorRect client_inset(uint32_t style, uint32_t ex_style, bool top_level) {
  int b = 0;
  if (top_level) {
    // For a top-level window the strongest frame wins and the client edge is added: a size box
    // with a client edge gives 4 + 2 = 6 on each side, and a caption adds its height and one more
    // at the top.
    if (style & kWsSizeBox)
      b = 4;
    else if ((style & (kWsCaption | kWsDlgFrame)) || (ex_style & kExDlgModalFrame))
      b = 3;
    else if (style & kWsBorder)
      b = 1;
    if (ex_style & kExClientEdge) b += 2;
    int top = b;
    if (style & kWsCaption) top += detail::caption_height() + 1;
    return {b, top, b, b};
  }
  // For a child the edges add up, except that a plain border is left out beside a client edge:
  // both together give 2, the border alone 1.
  if (ex_style & kExClientEdge) b += 2;
  if (ex_style & kExWindowEdge) b += 2;
  if (ex_style & kExStaticEdge) b += 1;
  if ((style & kWsBorder) && !(ex_style & kExClientEdge)) b += 1;
  if (style & kWsDlgFrame) b += 3;
  return {b, b, b, b};
}

ZorRect get_window_rect(ZorWnd w) {
  Window* p = get(w);
  if (!p) return {0, 0, 0, 0};
  ZorPoint o = window_origin_on_screen(p);
  return {o.x, o.y, o.x + rect_width(p->rect), o.y + rect_height(p->rect)};
}

// For a child these are coordinates in the parent's client area, for a top-level window screen
// coordinates.
ZorRect get_window_rect_in_parent(ZorWnd w) {
  Window* p = get(w);
  return p ? p->rect : ZorRect{0, 0, 0, 0};
}

ZorRect get_client_rect(ZorWnd w) {
  Window* p = get(w);
  if (!p) return {0, 0, 0, 0};
  ZorRect in = inset_of(p);
  // A window smaller than its frame has an empty client area: 4 wide with 3 on each side gives 0,
  // not -2.
  int cw = std::max(0, rect_width(p->rect) - in.left - in.right);
  int ch = std::max(0, rect_height(p->rect) - in.top - in.bottom);
  return {0, 0, cw, ch};
}

ZorPoint client_to_screen(ZorWnd w, ZorPoint pt) {
  Window* p = get(w);
  if (!p) return pt;
  ZorPoint o = window_origin_on_screen(p);
  ZorRect in = inset_of(p);
  return {pt.x + o.x + in.left, pt.y + o.y + in.top};
}

// The inverse of client_to_screen. A missing window gives the point back unchanged in both.
ZorPoint screen_to_client(ZorWnd w, ZorPoint pt) {
  Window* p = get(w);
  if (!p) return pt;
  ZorPoint o = window_origin_on_screen(p);
  ZorRect in = inset_of(p);
  return {pt.x - o.x - in.left, pt.y - o.y - in.top};
}

// Stores the new rectangle first and tells the window afterwards, so handlers see the new
// geometry. With an unchanged rectangle no message is sent.
bool set_window_pos(ZorWnd w, int x, int y, int width, int height, uint32_t flags) {
  Window* p = get(w);
  if (!p) return false;
  ZorRect old = p->rect;
  ZorRect r = old;
  if (!(flags & kPosNoMove)) r = rect_offset(r, x - r.left, y - r.top);
  if (!(flags & kPosNoSize)) {
    r.right = r.left + std::max(0, width);
    r.bottom = r.top + std::max(0, height);
  }
  if (r.left == old.left && r.top == old.top && r.right == old.right && r.bottom == old.bottom)
    return true;
  bool visible = is_visible(w);
  // The old area is invalidated before the rectangle changes, and the new one after it, so the
  // parent repaints what was uncovered.
  if (visible && (p->style & kWsChild)) invalidate_parent_area(p);
  p->rect = r;
  bool resized = rect_width(r) != rect_width(old) || rect_height(r) != rect_height(old);
  if (!(p->style & kWsChild)) {
    ensure_surface(p);
    p->surface_changed = true;
  }
  if (resized) {
    p->nc_dirty = true;
    invalidate_all(p, true);
  } else if (p->style & kWsChild) {
    // A child that just moves is redrawn at its new place; a top-level window that moves keeps its
    // content.
    invalidate_all(p, true);
  }
  if (visible && (p->style & kWsChild)) invalidate_parent_area(p);
  send(w, kMsgWindowPosChanged, 0, 0);
  // Each of these messages may destroy the window, so it is looked up again before the next. The
  // call still counts as done.
  if (!get(w)) return true;
  if (r.left != old.left || r.top != old.top) {
    // kMsgMove carries the origin of the client area, not that of the frame.
    ZorRect in = inset_of(get(w));
    send(w, kMsgMove, 0, make_lparam(r.left + in.left, r.top + in.top));
  }
  if (resized && get(w)) {
    ZorRect cr = get_client_rect(w);
    send(w, kMsgSize, kSizeRestored, make_lparam(cr.right, cr.bottom));
  }
  return true;
}

bool move_window(ZorWnd w, int x, int y, int width, int height, bool repaint) {
  (void)repaint;
  return set_window_pos(w, x, y, width, height, kPosNoZOrder);
}

// Which children a hit test passes over.
enum class Skip {
  kNone,         // every visible child answers
  kTransparent,  // children that answer transparent to the hit test (as input does)
  kGroupBoxes,   // group boxes, which frame other controls and never stand for them
};

static bool is_group_box(ZorWnd w, const Window* k) {
  // The style bits alone do not decide, since another class can use the same bits for something
  // else.
  return (k->style & kBsKindMask) == kBsGroupBox && is_class(w, kClassButton);
}

static ZorWnd hit_child(ZorWnd w, ZorPoint pt, Skip skip) {
  Window* p = get(w);
  if (!p) return 0;
  // Later children lie on top, so the search runs from the back and the first one that fits ends
  // it.
  for (auto it = p->kids.rbegin(); it != p->kids.rend(); ++it) {
    Window* k = get(*it);
    if (!k || !(k->style & kWsVisible)) continue;
    if (!rect_contains(k->rect, pt)) continue;
    if (skip == Skip::kTransparent) {
      // The point is in the client coordinates of w, while the hit test message takes screen
      // coordinates.
      ZorPoint scr = client_to_screen(w, pt);
      if (send(*it, kMsgNcHitTest, 0, make_lparam(scr.x, scr.y)) == kHtTransparent) continue;
      k = get(*it);
      if (!k) continue;
    } else if (skip == Skip::kGroupBoxes && is_group_box(*it, k)) {
      continue;
    }
    ZorRect in = inset_of(k);
    // Moves the point into the child's client area for the next level: 50,40 over a child at 10,20
    // with a border of 1 becomes 39,19.
    ZorPoint cp{pt.x - k->rect.left - in.left, pt.y - k->rect.top - in.top};
    ZorWnd deeper = hit_child(*it, cp, skip);
    return deeper ? deeper : *it;
  }
  return 0;
}

// Answers the window itself where no child lies under the point. The point is not checked against
// the window's own area.
ZorWnd child_from_point(ZorWnd w, ZorPoint client_point) {
  if (!get(w)) return 0;
  ZorWnd c = hit_child(w, client_point, Skip::kNone);
  return c ? c : w;
}

namespace detail {
ZorWnd input_window_from_point(ZorPoint screen, bool skip_transparent) {
  Core& c = core();
  // Goes from the topmost window down. A hidden window is passed over, a disabled one still
  // answers.
  for (auto it = c.top_levels.rbegin(); it != c.top_levels.rend(); ++it) {
    Window* t = get(*it);
    if (!t || !(t->style & kWsVisible)) continue;
    if (!rect_contains(t->rect, screen)) continue;
    ZorPoint cp = screen_to_client(*it, screen);
    ZorRect cr = get_client_rect(*it);
    // Over the frame or the caption the top-level window answers, without asking its children.
    if (!rect_contains(cr, cp)) return *it;
    ZorWnd k = hit_child(*it, cp, skip_transparent ? Skip::kTransparent : Skip::kNone);
    return k ? k : *it;
  }
  return 0;
}

ZorWnd help_window_from_point(ZorWnd top, ZorPoint screen) {
  // The control a click would reach answers; over a dialog's own area (a label or a
  // frame, which let clicks through) the label under the pointer answers, never a group
  // box: one made after its fields covers them.
  ZorWnd hit = input_window_from_point(screen, true);
  // Another top-level window may lie over the point; help for top then finds nothing.
  if (!hit || get_top_level(hit) != top) return 0;
  if (!is_dialog(hit)) return hit;
  ZorPoint cp = screen_to_client(hit, screen);
  if (!rect_contains(get_client_rect(hit), cp)) return hit;
  // Searched again without skipping transparent children, so a label can answer although clicks
  // pass through it.
  ZorWnd label = hit_child(hit, cp, Skip::kGroupBoxes);
  return label ? label : hit;
}
}  // namespace detail

ZorWnd window_from_point(ZorPoint screen_point) {
  return detail::input_window_from_point(screen_point, true);
}

// ---- Visibility and enabling ------------------------------------------------------

bool show_window(ZorWnd w, bool show) {
  // Answers whether the window was visible before. It looks at the window's own bit, not at its
  // parents.
  Window* p = get(w);
  if (!p) return false;
  bool was = (p->style & kWsVisible) != 0;
  if (was == show) return was;
  if (show) {
    // The bit is set before the message on showing and cleared after it on hiding, so both
    // handlers run while the window counts as visible.
    p->style |= kWsVisible;
    p->nc_dirty = true;
    send(w, kMsgShowWindow, 1, 0);
    p = get(w);
    if (!p) return was;
    invalidate_all(p, true);
    if (p->style & kWsChild) invalidate_parent_area(p);
    if (!(p->style & kWsChild)) {
      Core& c = core();
      auto& t = c.top_levels;
      // A top-level window that is shown goes to the end of the list, which is the top. It is not
      // activated here.
      t.erase(std::remove(t.begin(), t.end(), w), t.end());
      t.push_back(w);
      if (c.backend) c.backend->window_shown(w, true);
    }
  } else {
    Core& c = core();
    // The focus leaves a window that is hidden.
    if (c.focus && (c.focus == w || is_child(w, c.focus))) {
      ZorWnd top = get_top_level(w);
      // A hidden child hands the focus to its top-level window, a hidden top-level window leaves
      // none. The focus handlers may destroy the window, hence the new lookup.
      set_focus((p->style & kWsChild) ? top : 0);
      p = get(w);
      if (!p) return was;
    }
    send(w, kMsgShowWindow, 0, 0);
    p = get(w);
    if (!p) return was;
    if (p->style & kWsChild) invalidate_parent_area(p);
    p->style &= ~kWsVisible;
    if (!(p->style & kWsChild)) {
      if (c.backend) c.backend->window_shown(w, false);
      if (c.active == w) {
        c.active = 0;
        // The activation passes to the topmost window that is visible and enabled; if there is
        // none, no window is active.
        for (auto it = c.top_levels.rbegin(); it != c.top_levels.rend(); ++it) {
          Window* t = get(*it);
          if (t && *it != w && (t->style & kWsVisible) && !(t->style & kWsDisabled)) {
            set_active_window(*it);
            break;
          }
        }
      }
    }
  }
  return was;
}

// The window and each parent up to the top level need the visible bit. One hidden parent is enough
// for false.
bool is_visible(ZorWnd w) {
  Window* p = get(w);
  while (p) {
    if (!(p->style & kWsVisible)) return false;
    if (!(p->style & kWsChild)) return true;
    p = get(p->parent);
  }
  return false;
}

// Answers whether the window was disabled before, so a caller can put the old state back.
bool enable_window(ZorWnd w, bool enable) {
  Window* p = get(w);
  if (!p) return false;
  bool was_disabled = (p->style & kWsDisabled) != 0;
  if (was_disabled == !enable) return was_disabled;
  if (enable)
    p->style &= ~kWsDisabled;
  else
    p->style |= kWsDisabled;
  Core& c = core();
  if (!enable) {
    // The capture is taken away before kMsgEnable, so a drag or a held button ends first through
    // kMsgCaptureChanged.
    if (c.capture == w) release_capture();
    // A disabled window keeps no focus that it or its children had.
    if (c.focus && (c.focus == w || is_child(w, c.focus))) {
      if (get_style(w) & kWsChild) {
        // The dialog keeps the focus where it is; keys still reach the dialog manager.
      } else {
        set_focus(0);
      }
    }
  }
  send(w, kMsgEnable, enable ? 1 : 0, 0);
  if (get(w)) invalidate(w, nullptr, true);
  return was_disabled;
}

// Looks at the window's own bit; a disabled parent does not change the answer.
bool is_enabled(ZorWnd w) {
  Window* p = get(w);
  return p && !(p->style & kWsDisabled);
}

// ---- Focus, activation, capture -----------------------------------------------------

namespace {
// The window being told that it loses the focus. A kill-focus handler that moves
// the focus within the same window (a field that refuses to be left) redirects the
// change in progress instead of starting another one inside it; a change to another
// top-level window (a message box the handler shows) goes ahead.
ZorWnd g_killing = 0;
// Separate from the target below, because a redirection to 0, which means no focus, is valid too.
bool g_redirected = false;
ZorWnd g_redirect = 0;
}  // namespace

// Answers the window that had the focus before. The old window is told first while it still counts
// as focused, then the focus is stored, then the new window is told.
ZorWnd set_focus(ZorWnd w) {
  Core& c = core();
  if (w && !is_window(w)) return 0;
  ZorWnd old = c.focus;
  // Inside a kill-focus handler the wish is noted and the outer call carries it out once the
  // handler returns.
  if (g_killing && (!w || get_top_level(w) == get_top_level(g_killing))) {
    g_redirected = true;
    g_redirect = w;
    return old;
  }
  if (old == w) return old;
  if (w) {
    ZorWnd top = get_top_level(w);
    if (top != c.active && is_enabled(top)) {
      // Activate quietly: the dialog would otherwise move the focus itself.
      ZorWnd prev = c.active;
      c.active = top;
      Window* tw = get(top);
      if (tw) {
        tw->active_frame = true;
        tw->nc_dirty = true;
        auto& t = c.top_levels;
        t.erase(std::remove(t.begin(), t.end(), top), t.end());
        t.push_back(top);
      }
      if (Window* pw = get(prev)) {
        pw->active_frame = false;
        pw->nc_dirty = true;
      }
    }
  }
  // A window that is already being told about the loss is not told again when its handler moves
  // the focus to another top-level window.
  if (old && get(old) && old != g_killing) {
    // Saved and restored around the message, because a message box shown by the handler makes
    // focus changes of its own inside this one.
    ZorWnd saved = g_killing;
    bool saved_redirected = g_redirected;
    ZorWnd saved_redirect = g_redirect;
    g_killing = old;
    g_redirected = false;
    send(old, kMsgKillFocus, w, 0);
    bool redirected = g_redirected;
    ZorWnd redirect = g_redirect;
    g_killing = saved;
    g_redirected = saved_redirected;
    g_redirect = saved_redirect;
    if (redirected) w = is_window(redirect) ? redirect : 0;
  }
  // The handler may have destroyed the window that was to get the focus.
  if (w && !is_window(w)) w = 0;
  c.focus = w;
  dialog_focus_changed(old, w);
  if (w) send(w, kMsgSetFocus, old, 0);
  return old;
}

ZorWnd get_focus() {
  Core& c = core();
  // Forgets an id whose window is gone, so callers do not get a stale one. get_active_window and
  // get_capture do the same.
  if (c.focus && !get(c.focus)) c.focus = 0;
  return c.focus;
}

ZorWnd get_active_window() {
  Core& c = core();
  if (c.active && !get(c.active)) c.active = 0;
  return c.active;
}

bool set_active_window(ZorWnd w) {
  Core& c = core();
  Window* p = get(w);
  // Children cannot be active. 0 is allowed and leaves no window active.
  if (w && (!p || (p->style & kWsChild))) return false;
  ZorWnd old = c.active;
  if (old == w) return true;
  if (Window* ow = get(old)) {
    ow->active_frame = false;
    ow->nc_dirty = true;
    send(old, kMsgActivate, 0, w);
  }
  c.active = w;
  if (!w) return true;
  // The old window's handler has run and may have destroyed the new one.
  p = get(w);
  if (!p) return false;
  p->active_frame = true;
  p->nc_dirty = true;
  auto& t = c.top_levels;
  t.erase(std::remove(t.begin(), t.end(), w), t.end());
  // The end of the list is the top, so activating also raises the window.
  t.push_back(w);
  send(w, kMsgActivate, 1, old);
  // A window without a dialog's own focus handling takes the focus itself.
  if (get(w) && c.active == w && (!c.focus || get_top_level(c.focus) != w)) {
    if (!is_dialog(w)) set_focus(w);
  }
  return true;
}

ZorWnd set_capture(ZorWnd w) {
  Core& c = core();
  ZorWnd old = c.capture;
  if (w && !get(w)) return old;
  // Changed before the old owner is told, so get_capture in its handler gives the new one. lp
  // carries the new owner.
  c.capture = w;
  if (old && old != w) send(old, kMsgCaptureChanged, 0, w);
  return old;
}

bool release_capture() {
  Core& c = core();
  ZorWnd old = c.capture;
  // Cleared before the message, so a handler that calls release_capture again finds no owner and
  // does not recurse. lp 0 means that no window takes over.
  c.capture = 0;
  if (old) send(old, kMsgCaptureChanged, 0, 0);
  return true;
}

ZorWnd get_capture() {
  Core& c = core();
  if (c.capture && !get(c.capture)) c.capture = 0;
  return c.capture;
}

bool is_key_down(uint32_t key) {
  // The bound keeps an arbitrary key code inside the table.
  return key < 256 && core().keys[key];
}
uint32_t current_modifiers() {
  return core().modifiers;
}
ZorPoint cursor_pos() {
  return core().cursor;
}

// ---- Utilities --------------------------------------------------------------------

std::u16string to_u16(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    uint32_t c = static_cast<uint8_t>(s[i]);
    // The number of continuation bytes that the lead byte announces; its marker bits are masked
    // off c.
    int n = 0;
    if (c < 0x80) {
      n = 0;
    } else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F;
      n = 1;
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F;
      n = 2;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07;
      n = 3;
    } else {
      c = 0xFFFD;
    }
    ++i;
    for (int k = 0; k < n; ++k, ++i) {
      // The byte that breaks a sequence is not consumed and is decoded on its own: C3 41 gives
      // U+FFFD and then "A".
      if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) {
        c = 0xFFFD;
        break;
      }
      c = (c << 6) | (static_cast<uint8_t>(s[i]) & 0x3F);
    }
    // Code points above U+FFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
    // gives D83D and DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string to_utf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    // A high surrogate is joined with a low one right after it, and both units are consumed: D83D
    // DE00 becomes 0x1F600 and is written as F0 9F 98 80.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Computes a * b / c with a 64-bit product, so the multiplication does not overflow. 5 * 1 / 2
// gives 3 and -5 * 1 / 2 gives -3; a divisor of 0 gives -1, which is also a possible result.
int mul_div(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = static_cast<int64_t>(a) * b;
  int64_t q = p / c;
  int64_t r = p % c;
  // Round halves away from zero.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -c : c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int>(q);
}

}  // namespace ui
