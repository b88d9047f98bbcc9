// Internal state of the window layer, shared by its source files.
#pragma once

#include <zor/rect.h>
#include <zor/ui.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ui::detail {

struct ClassRec {
  std::string name;
  WndProc proc = nullptr;
  uint32_t class_style = 0;
  int background = kBackgroundNone;
};

struct DialogData {
  DlgProc proc = nullptr;
  LResult msg_result = 0;
  bool ended = false;
  intptr_t end_code = 0;
  bool modal = false;
  uint32_t template_id = 0;
  ZorFont font = nullptr;  // owned
  ZorSize base{6, 13};     // base units of the font
  uint32_t default_id = kIdOk;
  ZorWnd last_focus = 0;
  uint32_t mb_style = 0;  // message boxes: their style; else 0
  bool is_message_box = false;
};

struct Window {
  ZorWnd id = 0;
  const ClassRec* cls = nullptr;
  WndProc proc = nullptr;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  uint32_t ctrl_id = 0;
  std::u16string text;
  ZorRect rect{0, 0, 0, 0};  // window rectangle in the parent's client coordinates
  ZorWnd parent = 0;
  ZorWnd owner = 0;
  ZorWnd foreign_owner = 0;  // top-level windows: the calling program's window that owns it
  std::vector<ZorWnd> kids;
  ZorFont font = nullptr;
  uintptr_t user_data = 0;
  void* class_state = nullptr;
  uintptr_t help_context = 0;
  ZorIcon icon_small = nullptr, icon_big = nullptr;
  // Painting.
  bool invalid = false;
  bool erase = false;
  ZorRect invalid_rect{0, 0, 0, 0};  // client coordinates
  bool nc_dirty = true;
  bool redraw_off = false;
  bool destroying = false;
  // Lifetime: calls running in the window's procedure (and guards held on it). A
  // window destroyed while one runs is `dead`: its id answers nothing, and the record
  // with its class state lives on until the count falls to 0, when kMsgNcDestroy is
  // sent (`finishing`: the id answers the procedures for that one message) and the
  // record is freed.
  int calls = 0;
  bool dead = false;
  bool finishing = false;
  bool active_frame = false;  // the caption shows the active colours
  // Top-level windows.
  std::unique_ptr<gfx::Surface> surface;
  bool surface_changed = false;
  // Dialogs.
  std::unique_ptr<DialogData> dlg;
};

struct Timer {
  ZorWnd wnd;
  uintptr_t id;
  uint32_t period;
  uint64_t due;
  TimerProc proc;
};

struct Posted {
  ZorWnd wnd;
  uint32_t msg;
  WParam wp;
  LParam lp;
};

// Tracking of a press on a top-level window's frame (caption buttons, moving, sizing).
struct FrameTrack {
  ZorWnd wnd = 0;
  int hit = kHtNowhere;
  ZorPoint start{0, 0};
  ZorRect start_rect{0, 0, 0, 0};
  bool inside = false;
};

struct Core {
  std::vector<std::unique_ptr<Window>> slots;  // index -> window (null when free)
  std::vector<uint16_t> generations;           // per slot, the generation of its last id
  std::deque<uint32_t> free_slots;
  std::vector<ZorWnd> top_levels;  // Z order, bottom first
  std::vector<ClassRec*> classes;
  std::deque<Posted> queue;
  std::vector<Timer> timers;
  uintptr_t next_timer_id = 0x10000;
  std::vector<ZorWnd> modal;  // running modal loops
  bool quit = false;
  intptr_t quit_code = 0;
  ZorWnd focus = 0;
  ZorWnd active = 0;
  ZorWnd capture = 0;
  ZorPoint cursor{0, 0};
  uint32_t buttons = 0;  // kMouseLeft...
  uint32_t modifiers = 0;
  bool keys[256] = {};
  FrameTrack track;
  ZorWnd context_help = 0;  // dialog in context-help mode
  int ppi_override = 0;
  std::unique_ptr<Backend> backend;
  bool screen_by_default = false;  // set_screen_by_default
  ZorFont caption_font = nullptr;
  bool caption_gradient = true;
  int paint_depth = 0;
};

Core& core();

// Keeps a window's record and class state alive while it is held, as a running call
// into its procedure does: code that works on another window's state (a hook on a
// control's buddy, a pop-up serving its owner) holds one across the notifications it
// sends. Holding a stale id holds nothing.
class WindowGuard {
 public:
  explicit WindowGuard(ZorWnd w);
  ~WindowGuard();
  WindowGuard(const WindowGuard&) = delete;
  WindowGuard& operator=(const WindowGuard&) = delete;

 private:
  struct Window* w_;
};
// True when an injected failure of `point` is due (consumes it).
bool injected_failure(FailPoint point);
Window* get(ZorWnd id);
// The registered class record, or null.
const ClassRec* find_class(const char* name);

// Geometry helpers.
ZorRect inset_of(const Window* w);
// Client origin of a window in the coordinates of its top-level window's surface.
ZorPoint client_origin_in_top(const Window* w);
ZorPoint window_origin_in_top(const Window* w);
ZorPoint window_origin_on_screen(const Window* w);
Window* top_of(Window* w);

// Frame of top-level windows (paint.cpp).
int caption_height();
ZorRect caption_rect(const Window* w);                  // window coordinates
ZorRect caption_button_rect(const Window* w, int hit);  // kHtClose / kHtHelp; empty if none
bool has_caption(const Window* w);
void paint_frame(ZorWnd w, ZorDC window_dc);
int frame_hit_test(ZorWnd w, ZorPoint screen);

// Painting (paint.cpp).
void invalidate_all(Window* w, bool erase);
void invalidate_parent_area(Window* w);
void ensure_surface(Window* w);
// A window DC for the frame, not subject to injected failures.
ZorDC window_dc_unchecked(ZorWnd w);
bool paint_pending();

// Input (loop.cpp).
void dispatch_input(const InputEvent& ev);
ZorWnd input_window_from_point(ZorPoint screen, bool skip_transparent);
// The window a context-help click at `screen` asks about, inside top-level `top`
// (0 when the point is elsewhere).
ZorWnd help_window_from_point(ZorWnd top, ZorPoint screen);
uint64_t next_timer_due();
bool fire_due_timers();
void remove_timers(ZorWnd w);
void remove_posted(ZorWnd w);

// Dialog manager (dialog.cpp).
bool dialog_key(ZorWnd dlg, uint32_t msg, WParam wp, LParam lp);
void send_help(ZorWnd target, ZorPoint mouse);
intptr_t run_modal(ZorWnd dlg, ZorWnd owner);
// A top-level dialog may instead be owned by a window of the calling program
// (`foreign_owner`, with `parent` 0).
ZorWnd create_dialog_window(const DialogTemplate& tpl, ZorWnd parent, DlgProc proc, LParam init,
                            bool modal, ZorWnd* focus_first, ZorWnd foreign_owner = 0);
// The owner given to dialog_box or message_box: the top-level window of a window of
// ours; else, for a window of the calling program, 0 with its top-level system
// window in *foreign. Anything else is no owner (0 and 0). Ours are looked up first:
// the ids the layer hands out (to a help callback, say) stay ours.
ZorWnd resolve_owner(ZorWnd owner, ZorWnd* foreign);
// The frame of a modal run (dialog_box, message_box): made once the dialog exists,
// it disables the owner (when enabled) and remembers the focus; finish(), or the
// destructor on any other path out (an exception's unwinding included), enables
// the owner again, gives the activation back to it, destroys the dialog and puts
// the focus back where it was. An owner of the calling program's is disabled,
// enabled and activated through the backend.
class ModalRun {
 public:
  ModalRun(ZorWnd dlg, ZorWnd owner_top);
  ~ModalRun();
  ModalRun(const ModalRun&) = delete;
  ModalRun& operator=(const ModalRun&) = delete;
  void finish();

 private:
  ZorWnd dlg_, owner_top_, prev_focus_ = 0;
  ZorWnd foreign_ = 0;  // the calling program's window that owns the dialog
  bool disabled_owner_ = false;
  bool disabled_foreign_ = false;
  bool finished_ = false;
};
// The nearest dialog ancestor (or the window) that is top-level.
ZorWnd top_dialog_of(ZorWnd w);
void dialog_focus_changed(ZorWnd old_focus, ZorWnd new_focus);

// Property sheets (property_sheet.cpp): Ctrl+Tab and its kin on sheet `dlg` step to the
// next page (the one before with `previous`). False when `dlg` is no sheet.
bool sheet_key(ZorWnd dlg, bool previous);

// The robot's hook: the headless backend calls it when a loop is about to wait.
using WaitHook = void (*)(uint64_t deadline_ms);
void set_wait_hook(WaitHook hook);
WaitHook wait_hook();

// Look helpers used internally.
void fill_colour(ZorDC dc, const ZorRect& r, ZorColour c);
ZorColour control_background(ZorWnd control, ZorDC dc, int default_index);

// By-value min and max: fields of packed records must not bind to references.
inline int imax(int a, int b) {
  return a > b ? a : b;
}
inline int imin(int a, int b) {
  return a < b ? a : b;
}
inline int iclamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

using zor::rect_contains;
using zor::rect_empty;
using zor::rect_height;
using zor::rect_intersect;
using zor::rect_offset;
using zor::rect_union;
using zor::rect_width;

}  // namespace ui::detail
