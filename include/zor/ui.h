// The window layer: windows, messages, window classes, the dialog manager with
// templates and the modal loop, timers, the injected clock, painting, system
// colours, message boxes, and the classic look shared by every control.
//
// Model
// -----
// A window is a 32-bit id (ZorWnd): an index and a generation. Every call that is
// given 0 or the id of a destroyed window does nothing and answers 0 / false / an
// empty value; no call ever touches freed memory because of a stale id.
//
// Lifetime: destroy_window sends kMsgDestroy (parent first) and the id stops
// answering when it returns. A window whose procedure is running at that moment (the
// destroy came from inside it, or from a handler of a notification it sent) keeps its
// record and class state until the outermost call into its procedure returns; then
// it gets kMsgNcDestroy (children first as far as no call holds them) and is freed.
// So a procedure that goes on after sending a notification may use the state it
// already holds without fetching it again; what it does through the id afterwards
// (notifying, invalidating, taking the focus) does nothing once the window is dead.
//
// A window has a class (which supplies its window procedure and background), style
// bits, an extended style, a control id, a text, a rectangle (relative to the
// parent's client area for a child, to the screen for a top-level window), a
// parent, an owner (top-level windows), a font, one pointer-sized user-data slot
// for the application, one private state slot for the class implementation, and a
// window procedure that can be replaced (set_window_proc returns the previous one,
// which the replacement passes messages on to with call_window_proc).
//
// Messages are our own enumeration (Message) with pointer-sized parameters.
// send() calls the procedure at once and returns its result; post() queues FIFO on
// the one queue of the UI thread. Control operations have typed functions
// (button_set_check, edit_set_limit, ...) that send messages, so a replaced window
// procedure sees them. The window layer is used from one thread (the UI thread).
//
// Commands: kMsgCommand, wparam = make_wparam(control id, notification code) with
// 16 bits each, lparam = the control's ZorWnd (0 for a command a program posts to
// itself). A button click has notification code 0. Notifications of the list
// controls come as kMsgNotify, wparam = control id, lparam = NotifyHeader*.
//
// Dialogs: a dialog window has, besides its window procedure (the dialog class's
// dialog_window_proc), a dialog procedure (DlgProc) that answers nonzero when it
// handled a message, a message-result slot and an end code. When the dialog
// procedure handles a message, send() returns the message-result slot (which the
// dialog manager clears before calling it), except for the messages whose answer
// is the dialog procedure's return value itself: kMsgInitDialog (nonzero: give the
// focus to the first tab stop), kMsgCtlColour, kMsgCompareItem and
// kMsgQueryNewPalette. So a notification forwarded from one dialog to another with
// send() returns the receiver's answer.
//
// Painting: invalid windows are painted when the loop is idle, parents before their
// children and earlier siblings before later ones (later siblings are on top).
// Every top-level window renders, frame included, into a surface of its own
// (window_surface) that the backend presents.
//
// Threads: the window layer serves one thread, the UI thread, with one queue.
#pragma once

#include <zor/base.h>
#include <zor/gfx.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// A window procedure: handles a message and answers.
using WndProc = LResult (*)(ZorWnd w, uint32_t msg, WParam wp, LParam lp);
// A dialog procedure: answers nonzero when it handled the message (the answer to a
// sent message then travels in the message-result slot, set_msg_result).
using DlgProc = intptr_t (*)(ZorWnd dlg, uint32_t msg, WParam wp, LParam lp);
// A timer callback (instead of kMsgTimer) for set_timer.
using TimerProc = void (*)(ZorWnd w, uintptr_t timer_id, uint64_t now_ms);

inline constexpr WParam make_wparam(uint32_t lo, uint32_t hi) {
  return static_cast<WParam>((lo & 0xFFFFu) | ((hi & 0xFFFFu) << 16));
}
inline constexpr LParam make_lparam(int32_t lo, int32_t hi) {
  return static_cast<LParam>(static_cast<uint32_t>((static_cast<uint32_t>(lo) & 0xFFFFu) |
                                                   ((static_cast<uint32_t>(hi) & 0xFFFFu) << 16)));
}
inline constexpr uint32_t lo_word(uintptr_t v) {
  return static_cast<uint32_t>(v & 0xFFFFu);
}
inline constexpr uint32_t hi_word(uintptr_t v) {
  return static_cast<uint32_t>((v >> 16) & 0xFFFFu);
}
// Signed 16-bit halves (mouse coordinates in lparam).
inline constexpr int32_t lo_int16(uintptr_t v) {
  return static_cast<int16_t>(v & 0xFFFFu);
}
inline constexpr int32_t hi_int16(uintptr_t v) {
  return static_cast<int16_t>((v >> 16) & 0xFFFFu);
}

// ---- Messages -------------------------------------------------------------------

enum Message : uint32_t {
  kMsgNull = 0,
  kMsgCreate,         // lp = const CreateInfo*; answer -1 to refuse creation
  kMsgDestroy,        // the window is being destroyed (sent parent first)
  kMsgNcDestroy,      // last message; free the class state here (children first)
  kMsgMove,           // lp = make_lparam(client x, client y) in the parent's client area
  kMsgSize,           // wp = kSizeRestored.., lp = make_lparam(client width, height)
  kMsgActivate,       // wp = 1 active / 0 inactive, lp = the other window
  kMsgSetFocus,       // wp = the window that lost the focus
  kMsgKillFocus,      // wp = the window that gets the focus (may be 0)
  kMsgEnable,         // wp = new enabled state
  kMsgShowWindow,     // wp = new visible state
  kMsgSetText,        // lp = const char16_t* (null-terminated); answer 1 on success
  kMsgGetText,        // wp = capacity in units incl. terminator, lp = char16_t*; answer copied
  kMsgGetTextLength,  // answer the length in units
  kMsgSetFont,        // wp = ZorFont, lp = 1 to redraw
  kMsgGetFont,        // answer the ZorFont (0 = system font)
  kMsgSetIcon,        // wp = 0 small / 1 big, lp = ZorIcon; answer the previous
  kMsgGetIcon,        // wp = 0 small / 1 big
  kMsgClose,          // close box, Alt+F4; default: destroy (dialogs: Cancel command)
  kMsgPaint,          // paint: call begin_paint / end_paint
  kMsgEraseBkgnd,     // wp = ZorDC; answer nonzero when erased
  kMsgNcPaint,        // paint the frame; the default draws the classic frame
  kMsgNcHitTest,      // lp = make_lparam(screen x, y); answer a HitTest value
  kMsgGetMinMaxInfo,  // lp = MinMaxInfo*
  kMsgWindowPosChanged,
  kMsgCommand,      // wp = make_wparam(id, code), lp = control (or 0)
  kMsgNotify,       // wp = control id, lp = NotifyHeader*
  kMsgDrawItem,     // wp = control id, lp = DrawItem*; answer 1 when drawn
  kMsgMeasureItem,  // wp = control id, lp = MeasureItem*; answer 1
  kMsgDeleteItem,   // wp = control id, lp = DeleteItem*
  kMsgCompareItem,  // wp = control id, lp = CompareItem*; answer <0, 0, >0
  kMsgHelp,         // lp = HelpInfo*; the default passes it to the parent
  kMsgContextMenu,  // wp = window, lp = make_lparam(screen x, y)
  kMsgTimer,        // wp = timer id, lp = TimerProc (or 0)
  kMsgKeyDown,      // wp = key (Key), lp = modifiers (kMod*)
  kMsgKeyUp,        // wp = key, lp = modifiers
  kMsgChar,         // wp = UTF-16 unit (or code point), lp = modifiers
  kMsgSysKeyDown,   // keys with Alt held: wp = key, lp = modifiers
  kMsgSysKeyUp,
  kMsgSysChar,    // Alt + character (mnemonics)
  kMsgMouseMove,  // wp = button state (kMouseLeft..), lp = make_lparam(client x, y)
  kMsgLButtonDown,
  kMsgLButtonUp,
  kMsgLButtonDblClk,  // only for classes with kClassDblClks, else a second down
  kMsgRButtonDown,
  kMsgRButtonUp,
  kMsgRButtonDblClk,
  kMsgMButtonDown,
  kMsgMButtonUp,
  kMsgMouseWheel,       // wp = hi: signed delta (120 a notch), lp = screen point
  kMsgCaptureChanged,   // lp = the window that takes the capture
  kMsgCancelMode,       // release capture, stop tracking
  kMsgSysCommand,       // wp = kScClose / kScContextHelp ...
  kMsgGetDlgCode,       // wp = key (0 for a general query), lp = modifiers; answer kDlgc*
  kMsgNextDlgCtl,       // wp = control (lp = 1) or direction 0 next / 1 previous (lp = 0)
  kMsgInitDialog,       // wp = the control that will get the focus, lp = init parameter
  kMsgGetDefId,         // answer make_wparam(default button id, kDcHasDefId)
  kMsgSetDefId,         // wp = new default button id
  kMsgEnterIdle,        // sent to the owner of a modal loop that is about to wait
  kMsgQueryNewPalette,  // answer nonzero when a palette was realised
  kMsgPaletteChanged,   // wp = the window that realised its palette
  kMsgSetRedraw,        // wp = 0 suspend / 1 resume painting
  kMsgCtlColour,        // wp = ZorDC, lp = control; answer a ZorColour | kCtlColourSet, 0 = default
  kMsgStyleChanged,     // wp = 0 style / 1 extended style

  // Control messages: each class owns a block (the list controls are in ui_controls.h).
  kMsgButtonFirst = 0x1000,
  kMsgEditFirst = 0x1100,
  kMsgStaticFirst = 0x1200,
  kMsgComboFirst = 0x1300,
  kMsgListBoxFirst = 0x1400,
  kMsgListViewFirst = 0x1500,
  kMsgUpDownFirst = 0x1600,
  kMsgTabFirst = 0x1700,
  kMsgPropSheetFirst = 0x1800,

  // A program's own messages start here.
  kMsgUser = 0x4000,
  kMsgApp = 0x8000,
};

inline constexpr uint32_t kSizeRestored = 0;
inline constexpr uint32_t kSizeMinimized = 1;
inline constexpr uint32_t kSizeMaximized = 2;
inline constexpr uint32_t kScClose = 1;
inline constexpr uint32_t kScContextHelp = 2;
inline constexpr uint32_t kScMove = 3;
inline constexpr uint32_t kScSize = 4;
inline constexpr uint32_t kMouseLeft = 1;
inline constexpr uint32_t kMouseRight = 2;
inline constexpr uint32_t kMouseMiddle = 4;
inline constexpr uint32_t kMouseShift = 8;
inline constexpr uint32_t kMouseCtrl = 16;
inline constexpr uint32_t kModShift = 1;
inline constexpr uint32_t kModCtrl = 2;
inline constexpr uint32_t kModAlt = 4;
// kMsgCtlColour answer: the background colour with this bit set.
inline constexpr LResult kCtlColourSet = 0x01000000;

// Hit-test codes (kMsgNcHitTest).
enum HitTest : int32_t {
  kHtNowhere = 0,
  kHtClient = 1,
  kHtCaption = 2,
  kHtClose = 3,
  kHtHelp = 4,
  kHtBorder = 5,
  kHtLeft = 10,
  kHtRight = 11,
  kHtTop = 12,
  kHtTopLeft = 13,
  kHtTopRight = 14,
  kHtBottom = 15,
  kHtBottomLeft = 16,
  kHtBottomRight = 17,
  kHtTransparent = -1
};

// Keys (wp of the key messages). Letters are their upper-case ASCII code, digits
// their ASCII code.
enum Key : uint32_t {
  kKeyBack = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyShift = 16,
  kKeyControl = 17,
  kKeyAlt = 18,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyInsert = 45,
  kKeyDelete = 46,
  kKeyF1 = 112,
  kKeyF2,
  kKeyF3,
  kKeyF4,
  kKeyF5,
  kKeyF6,
  kKeyF7,
  kKeyF8,
  kKeyF9,
  kKeyF10,
  kKeyF11,
  kKeyF12
};

// kMsgGetDlgCode answers: which keys a control wants for itself, and what it is.
inline constexpr uint32_t kDlgcWantArrows = 0x1;   // arrow keys
inline constexpr uint32_t kDlgcWantTab = 0x2;      // Tab
inline constexpr uint32_t kDlgcWantAllKeys = 0x4;  // every key (asked per key: wp = key)
inline constexpr uint32_t kDlgcWantChars = 0x8;   // character messages (no mnemonics while focused)
inline constexpr uint32_t kDlgcHasSetSel = 0x10;  // an edit: the dialog selects all when tabbing in
inline constexpr uint32_t kDlgcDefPushButton = 0x20;
inline constexpr uint32_t kDlgcUndefPushButton = 0x40;
inline constexpr uint32_t kDlgcRadioButton = 0x80;
inline constexpr uint32_t kDlgcButton = 0x100;
inline constexpr uint32_t kDlgcStatic = 0x200;
inline constexpr uint32_t kDcHasDefId = 0x534B;

// ---- Records passed with messages (packed: they cross library boundaries) -------

#pragma pack(push, 1)
struct CreateInfo {
  LParam param;  // create_window's param / the dialog's init parameter
  const char* class_name;
  const char16_t* text;
  uint32_t style;
  uint32_t ex_style;
  ZorRect rect;  // as created, in the parent's client coordinates (screen for top-level)
  ZorWnd parent;
  uint32_t id;
};

// The header of every kMsgNotify record: 12 bytes in both builds (control ids are
// 32-bit), so the fields that follow it keep the same offsets on i386 and x86_64.
struct NotifyHeader {
  ZorWnd from;   // the control
  uint32_t id;   // its control id
  int32_t code;  // notification code (negative codes are the list controls')
};
ZOR_I386_SIZE(NotifyHeader, 12);
static_assert(sizeof(NotifyHeader) == 12, "NotifyHeader is the same in both builds");

// Owner-drawn items: kMsgDrawItem and kMsgMeasureItem.
inline constexpr uint32_t kOdtMenu = 1;
inline constexpr uint32_t kOdtListBox = 2;
inline constexpr uint32_t kOdtComboBox = 3;
inline constexpr uint32_t kOdtButton = 4;
inline constexpr uint32_t kOdtStatic = 5;
inline constexpr uint32_t kOdtListView = 6;
inline constexpr uint32_t kOdaDrawEntire = 1;
inline constexpr uint32_t kOdaSelect = 2;
inline constexpr uint32_t kOdaFocus = 4;
inline constexpr uint32_t kOdsSelected = 0x1;
inline constexpr uint32_t kOdsGrayed = 0x2;
inline constexpr uint32_t kOdsDisabled = 0x4;
inline constexpr uint32_t kOdsChecked = 0x8;
inline constexpr uint32_t kOdsFocus = 0x10;
inline constexpr uint32_t kOdsDefault = 0x20;
inline constexpr uint32_t kOdsComboEdit = 0x1000;
inline constexpr uint32_t kOdsNoFocusRect = 0x200;
struct DrawItem {
  uint32_t ctl_type;  // kOdt*
  uint32_t ctl_id;
  int32_t item_id;  // item index (-1: none, e.g. an empty combo box)
  uint32_t item_action;
  uint32_t item_state;
  ZorWnd item_wnd;  // the control
  ZorDC dc;         // clipped to the control; coordinates are the control's client ones
  ZorRect item_rect;
  uintptr_t item_data;
};
struct MeasureItem {
  uint32_t ctl_type;
  uint32_t ctl_id;
  int32_t item_id;  // -1 asks for the selection field of a combo box
  uint32_t item_width;
  uint32_t item_height;  // set by the owner
  uintptr_t item_data;
};
struct DeleteItem {
  uint32_t ctl_type;
  uint32_t ctl_id;
  int32_t item_id;
  ZorWnd item_wnd;
  uintptr_t item_data;
};
struct CompareItem {
  uint32_t ctl_type;
  uint32_t ctl_id;
  ZorWnd item_wnd;
  int32_t item1;
  uintptr_t data1;
  int32_t item2;
  uintptr_t data2;
};

// A help request (kMsgHelp): F1 names the focused control, the caption's help
// button followed by a click names the clicked control.
inline constexpr int32_t kHelpWindow = 1;
inline constexpr int32_t kHelpMenuItem = 2;
struct HelpInfo {
  uint32_t size;         // sizeof(HelpInfo)
  int32_t context_type;  // kHelpWindow
  int32_t ctrl_id;       // the control's id
  ZorWnd item;           // the control
  uintptr_t context_id;  // the window's help context (set_help_context), 0 by default
  ZorPoint mouse;        // screen position of the pointer
};

// kMsgGetMinMaxInfo: sizes of the whole window (frame included), in pixels.
struct MinMaxInfo {
  ZorPoint reserved;
  ZorSize max_size;       // maximised size
  ZorPoint max_position;  // maximised position
  ZorSize min_track;      // smallest size the user can drag to
  ZorSize max_track;      // largest
};

ZOR_I386_SIZE(DrawItem, 48);
ZOR_I386_SIZE(MeasureItem, 24);
ZOR_I386_SIZE(HelpInfo, 28);
ZOR_I386_SIZE(MinMaxInfo, 40);

struct PaintInfo {
  ZorDC dc;       // clipped to the invalid part of the client area
  int32_t erase;  // nonzero when the background still has to be erased
  ZorRect paint;  // the invalid rectangle, client coordinates
};
#pragma pack(pop)

// ---- Styles ---------------------------------------------------------------------

// Window styles (all windows).
inline constexpr uint32_t kWsChild = 0x80000000u;
inline constexpr uint32_t kWsPopup = 0x40000000u;
inline constexpr uint32_t kWsVisible = 0x20000000u;
inline constexpr uint32_t kWsDisabled = 0x10000000u;
inline constexpr uint32_t kWsBorder =
    0x08000000u;  // thin frame (children: the 3-D sunken edge inside dialogs)
inline constexpr uint32_t kWsCaption = 0x04000000u;   // title bar (implies a dialog frame)
inline constexpr uint32_t kWsSysMenu = 0x02000000u;   // the close box on the title bar
inline constexpr uint32_t kWsSizeBox = 0x01000000u;   // sizing border
inline constexpr uint32_t kWsDlgFrame = 0x00800000u;  // raised dialog frame
inline constexpr uint32_t kWsGroup = 0x00400000u;     // the first control of a group
inline constexpr uint32_t kWsTabStop = 0x00200000u;   // reachable by Tab
inline constexpr uint32_t kWsVScroll = 0x00100000u;
inline constexpr uint32_t kWsHScroll = 0x00080000u;
inline constexpr uint32_t kWsClipChildren = 0x00040000u;
inline constexpr uint32_t kWsMinimized = 0x00020000u;
inline constexpr uint32_t kWsClassMask =
    0x0000FFFFu;  // the low 16 bits belong to the class (kBs*, kEs*, kSs*...)
// Extended styles.
inline constexpr uint32_t kExClientEdge = 0x1;     // 2-pixel sunken edge
inline constexpr uint32_t kExStaticEdge = 0x2;     // 1-pixel sunken edge
inline constexpr uint32_t kExWindowEdge = 0x4;     // raised edge
inline constexpr uint32_t kExDlgModalFrame = 0x8;  // modal dialog frame
inline constexpr uint32_t kExContextHelp = 0x10;   // the "?" button on the title bar
inline constexpr uint32_t kExToolWindow = 0x20;
inline constexpr uint32_t kExTopmost = 0x40;
inline constexpr uint32_t kExControlParent =
    0x80;  // Tab goes into this child's children (child dialogs, pages)
inline constexpr uint32_t kExNoParentNotify = 0x100;
inline constexpr uint32_t kExTransparent = 0x200;
// Dialog template styles (class bits of a dialog window).
inline constexpr uint32_t kDsModalFrame = 0x1;   // modal dialog frame
inline constexpr uint32_t kDsCenter = 0x2;       // centred on the owner (or the work area)
inline constexpr uint32_t kDsContextHelp = 0x4;  // the "?" button on the title bar
inline constexpr uint32_t kDsControl = 0x8;      // a child dialog that Tab walks into (pages)
inline constexpr uint32_t kDsNoIdleMsg = 0x10;
inline constexpr uint32_t kDsSetForeground = 0x20;
inline constexpr uint32_t kDsAbsAlign = 0x40;  // x, y relative to the screen

// ---- Window classes -------------------------------------------------------------

inline constexpr uint32_t kClassDblClks = 0x1;  // double-clicks arrive as kMsg?ButtonDblClk
inline constexpr uint32_t kClassSaveBits = 0x2;
inline constexpr uint32_t kClassNoClose = 0x4;
// Background of a class: a system colour index + 1 (kBackgroundNone: the class erases
// nothing).
inline constexpr int kBackgroundNone = 0;

struct ClassInfo {
  const char* name;  // unique, compared exactly; the string must live as long as the class
  WndProc proc;
  uint32_t class_style = 0;
  int background = kBackgroundNone;  // system colour index + 1
};
// Registers a class; false when the name is taken or the record is incomplete.
bool register_class(const ClassInfo& info);
bool unregister_class(const char* name);
// The class's procedure (the one a window of the class starts with), or null.
WndProc class_proc(const char* name);

// Classes of the built-in controls (the list controls are in ui_controls.h).
inline constexpr const char* kClassButton = "button";
inline constexpr const char* kClassEdit = "edit";
inline constexpr const char* kClassStatic = "static";
inline constexpr const char* kClassDialog = "#dialog";

// A built-in class registers itself at load with a file-scope registrar.
struct ClassRegistrar {
  explicit ClassRegistrar(const ClassInfo& info) { register_class(info); }
};

// ---- Windows --------------------------------------------------------------------

// Creates a window. rect: x, y, width, height in the parent's client coordinates
// (screen for a top-level window); the size is the whole window, frame included.
// A child needs a parent; a top-level window's `parent` is its owner. Answers 0 when
// the class is unknown, the parent is stale, or the window refused creation.
ZorWnd create_window(const char* class_name, std::u16string_view text, uint32_t style,
                     uint32_t ex_style, int x, int y, int width, int height, ZorWnd parent,
                     uint32_t id, LParam param = 0);
// Children and owned windows too; the record lives on while a call runs in it.
bool destroy_window(ZorWnd w);
bool is_window(ZorWnd w);

LResult send(ZorWnd w, uint32_t msg, WParam wp = 0, LParam lp = 0);
bool post(ZorWnd w, uint32_t msg, WParam wp = 0, LParam lp = 0);
// Default handling of every message (frame, erase, text, font, help to parent, ...).
LResult default_window_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp);
// Replaces the window procedure; answers the previous one (null for a stale id).
WndProc set_window_proc(ZorWnd w, WndProc proc);
WndProc get_window_proc(ZorWnd w);
LResult call_window_proc(WndProc proc, ZorWnd w, uint32_t msg, WParam wp, LParam lp);

// The application's user-data slot; set answers the previous value.
uintptr_t get_user_data(ZorWnd w);
uintptr_t set_user_data(ZorWnd w, uintptr_t value);
// The class implementation's private state slot (free it at kMsgNcDestroy, which
// comes once no call is running in the window).
void* get_class_state(ZorWnd w);
void set_class_state(ZorWnd w, void* state);

std::string class_name(ZorWnd w);
bool is_class(ZorWnd w, const char* class_name);
uint32_t get_style(ZorWnd w);
uint32_t set_style(ZorWnd w, uint32_t style);  // answers the previous; kMsgStyleChanged
uint32_t get_ex_style(ZorWnd w);
uint32_t set_ex_style(ZorWnd w, uint32_t ex_style);
uint32_t get_id(ZorWnd w);
void set_id(ZorWnd w, uint32_t id);
uintptr_t get_help_context(ZorWnd w);
void set_help_context(ZorWnd w, uintptr_t context);

// Text (through kMsgSetText / kMsgGetText, so a window procedure may intercept).
bool set_text(ZorWnd w, std::u16string_view text);
std::u16string get_text(ZorWnd w);
size_t get_text_length(ZorWnd w);

// Fonts (kMsgSetFont / kMsgGetFont). A null font is the system dialog font.
void set_font(ZorWnd w, ZorFont font, bool redraw = true);
ZorFont get_font(ZorWnd w);
// The font a window draws with: its own, or the stock font.
ZorFont effective_font(ZorWnd w);

// Tree.
ZorWnd get_parent(ZorWnd w);  // 0 for a top-level window
ZorWnd get_owner(ZorWnd w);   // top-level windows only
// The window of the calling program (not of this layer) that owns a top-level
// window: a dialog or message box opened with it as its owner. 0 when none.
ZorWnd get_foreign_owner(ZorWnd w);
// Where a top-level window's owner, ours or the calling program's, stands on the
// screen, for placing the window over it: false when it has none, or the owner is
// hidden (or, with `not_minimised`, minimised).
bool owner_rect(ZorWnd w, bool not_minimised, ZorRect* out);
ZorWnd get_top_level(ZorWnd w);             // the window itself when it is top-level
std::vector<ZorWnd> children(ZorWnd w);     // direct children in creation order
std::vector<ZorWnd> descendants(ZorWnd w);  // all depths, depth first
std::vector<ZorWnd> top_level_windows();    // bottom to top of the Z order
bool is_child(ZorWnd parent, ZorWnd w);     // at any depth
bool is_top_level(ZorWnd w);

// Geometry. The window rectangle is in screen coordinates; the client rectangle has
// its origin at (0, 0).
ZorRect get_window_rect(ZorWnd w);
ZorRect get_client_rect(ZorWnd w);
// The window rectangle in its parent's client coordinates (screen for top-level).
ZorRect get_window_rect_in_parent(ZorWnd w);
ZorPoint client_to_screen(ZorWnd w, ZorPoint p);
ZorPoint screen_to_client(ZorWnd w, ZorPoint p);
// Moves and sizes (whole window), in the parent's client coordinates.
bool move_window(ZorWnd w, int x, int y, int width, int height, bool repaint = true);
inline constexpr uint32_t kPosNoSize = 1;
inline constexpr uint32_t kPosNoMove = 2;
inline constexpr uint32_t kPosNoZOrder = 4;
inline constexpr uint32_t kPosNoActivate = 8;
bool set_window_pos(ZorWnd w, int x, int y, int width, int height, uint32_t flags);
// Frame thickness implied by styles: client rectangle inside the window rectangle.
ZorRect client_inset(uint32_t style, uint32_t ex_style, bool top_level);
// The deepest visible child of `w` at a point in `w`'s client coordinates (w itself
// when no child is there); disabled children count, hidden ones do not.
ZorWnd child_from_point(ZorWnd w, ZorPoint client_point);
// The top-level window and then the deepest visible window under a screen point.
ZorWnd window_from_point(ZorPoint screen_point);

// State.
bool show_window(ZorWnd w, bool show);      // answers the previous visibility
bool is_visible(ZorWnd w);                  // itself and every ancestor visible
bool enable_window(ZorWnd w, bool enable);  // answers whether it was disabled
bool is_enabled(ZorWnd w);

// Focus and activation. Focus changes send kill-focus to the old window before
// set-focus to the new one (set_focus answers the previous focus).
ZorWnd set_focus(ZorWnd w);
ZorWnd get_focus();
ZorWnd get_active_window();
bool set_active_window(ZorWnd w);
ZorWnd set_capture(ZorWnd w);
bool release_capture();
ZorWnd get_capture();
// Keys and buttons held now, as the input seen so far reports them.
bool is_key_down(uint32_t key);
uint32_t current_modifiers();
ZorPoint cursor_pos();  // screen

// ---- Painting -------------------------------------------------------------------

// Invalidates part of the client area (null: all of it); erase asks for the
// background to be erased first. Painting happens when the loop is idle.
bool invalidate(ZorWnd w, const ZorRect* rect = nullptr, bool erase = true);
bool validate(ZorWnd w, const ZorRect* rect = nullptr);
// Paints the window now if it is invalid (and its invalid children).
bool update_window(ZorWnd w);
// Paints every invalid window of every top-level window.
void paint_all();
PaintInfo begin_paint(ZorWnd w);
void end_paint(ZorWnd w, const PaintInfo& info);
// A device context on the window's client area (clipped to it), for drawing or
// measuring outside painting; release it with release_dc. Null for a stale id.
ZorDC get_dc(ZorWnd w);
// A device context on the whole window, frame included.
ZorDC get_window_dc(ZorWnd w);
void release_dc(ZorWnd w, ZorDC dc);
// The surface a top-level window renders into (frame included), or null. It is
// kept up to date by painting; screenshots read it.
const gfx::Surface* window_surface(ZorWnd top_level);
// Paints everything pending, then renders `w` (top-level or child) into a surface
// of its window size.
gfx::Surface snapshot(ZorWnd w);

// ---- Icons ----------------------------------------------------------------------

// Icons belong to the window layer: an icon is made from its pictures, a window
// shows it after kMsgSetIcon, and every backend reads its pictures from here.
// Makes an icon from its small (16 x 16) and large (32 x 32) pictures, copied;
// null when it cannot be made. It lives until destroy_icon.
ZorIcon create_icon(const gfx::Surface& small, const gfx::Surface& large);
// Destroys an icon made by create_icon (any other value, null included, is
// ignored). Windows that still show it show none.
void destroy_icon(ZorIcon icon);
// The small or large picture of an icon made by create_icon; null for any other
// icon. The picture lives as long as the icon.
const gfx::Surface* icon_picture(ZorIcon icon, bool small);

// ---- Messages and the loop ------------------------------------------------------

// Runs the modal loop until quit() is called (answers its code).
intptr_t run_loop();
void quit(intptr_t code);
// Dispatches everything pending (posted messages, input, due timers), paints, and
// repeats until nothing is left; never waits. Answers whether anything happened.
bool process_pending();
// The modal dialogs whose loops are running, outermost first.
std::vector<ZorWnd> modal_stack();
// The innermost running modal dialog (0 when none).
ZorWnd current_modal();

// Timers: kMsgTimer every period (ms) while the window lives. Answers the id (a
// new id when timer_id is 0), 0 on failure. Setting an existing id restarts it.
uintptr_t set_timer(ZorWnd w, uintptr_t timer_id, uint32_t period_ms, TimerProc proc = nullptr);
bool kill_timer(ZorWnd w, uintptr_t timer_id);

// The clock: monotonic on screen, virtual under the headless backend.
uint64_t now_ms();

// ---- Screen ---------------------------------------------------------------------

ZorSize screen_size();
ZorRect work_area();
int pixels_per_inch();
// Overrides the backend's pixels per inch (0 returns to the backend's value).
void set_pixels_per_inch(int ppi);
// The default beep (type 0), or the sound of a message box icon.
void beep(uint32_t type = 0);

// ---- Backends -------------------------------------------------------------------

struct InputEvent {
  enum Kind : int32_t {
    kNone = 0,
    kMouseMove,
    kMouseDown,
    kMouseUp,
    kMouseWheel,
    kKeyDown,
    kKeyUp,
    kChar,
    kQuit
  };
  Kind kind = kNone;
  ZorPoint pos{0, 0};      // screen position of the pointer (mouse events)
  int32_t button = 0;      // 0 left, 1 right, 2 middle
  int32_t clicks = 1;      // 2 on the second down of a double click (backends may leave 1)
  int32_t wheel = 0;       // wheel delta, 120 a notch
  uint32_t key = 0;        // Key
  uint32_t ch = 0;         // character (kChar), a UTF-16 unit or code point
  uint32_t modifiers = 0;  // kMod*
};

// How a window of the calling program stands (Backend::foreign_window).
struct ForeignWindow {
  ZorWnd top = 0;                // its top-level window (itself when it is one)
  ZorRect rect{0, 0, 0, 0};      // the top-level window's rectangle on the screen
  ZorPoint client_origin{0, 0};  // its client area's top-left corner on the screen
  bool visible = false;
  bool minimised = false;
  bool enabled = false;
};

// What the window layer needs from the machine. The backend owns the clock and the
// input; the window layer owns the windows and renders each top-level window into
// a surface that it hands to present().
class Backend {
 public:
  virtual ~Backend() = default;
  // The next input event, waiting at most until `deadline_ms` (now_ms() clock;
  // UINT64_MAX: no deadline). False when nothing came before the deadline (a
  // headless backend advances its virtual clock to the deadline instead of waiting).
  virtual bool next_event(uint64_t deadline_ms, InputEvent* event) = 0;
  // The window's pixels changed (or it moved). `screen_rect` is where it stands.
  virtual void present(ZorWnd top_level, const gfx::Surface& surface,
                       const ZorRect& screen_rect) = 0;
  // A top-level window was shown, hidden or destroyed.
  virtual void window_shown(ZorWnd top_level, bool shown) {
    (void)top_level;
    (void)shown;
  }
  virtual void window_destroyed(ZorWnd top_level) { (void)top_level; }
  virtual ZorSize screen_size() = 0;
  virtual ZorRect work_area() = 0;
  virtual int pixels_per_inch() { return 96; }
  virtual void beep(uint32_t type) = 0;
  virtual uint64_t now_ms() = 0;
  // Windows of the calling program that are not of this layer (the system's own,
  // named by their handle) may own dialogs and message boxes: whether `w` names one
  // that exists, and then (`out` not null) how it stands. Only a backend with system
  // windows knows any.
  virtual bool foreign_window(ZorWnd w, ForeignWindow* out) {
    (void)w;
    (void)out;
    return false;
  }
  // Enables or disables such a window (its owned dialog is running modally).
  virtual void enable_foreign(ZorWnd w, bool enable) {
    (void)w;
    (void)enable;
  }
  // Makes it the active, foreground window again (its owned dialog went away).
  virtual void activate_foreign(ZorWnd w) { (void)w; }
};
// Installs a backend (null: the headless one); answers the previous one.
std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> backend);
// Whether the backend made when none is installed yet is the system's own screen
// (on Windows the Win32 backend, ui_win32.h; elsewhere there is none) rather than
// the headless one. Off until asked: the library's Windows DLL asks when it is
// loaded, so that a program calling its exports sees the dialogs over its own
// windows. The robot installs the headless backend whatever this says.
void set_screen_by_default(bool on);
Backend& backend();

// ---- System colours -------------------------------------------------------------

enum SysColour : int {
  kColourScrollbar = 0,
  kColourDesktop,
  kColourActiveCaption,
  kColourInactiveCaption,
  kColourMenu,
  kColourWindow,
  kColourWindowFrame,
  kColourMenuText,
  kColourWindowText,
  kColourCaptionText,
  kColourActiveBorder,
  kColourInactiveBorder,
  kColourAppWorkspace,
  kColourHighlight,
  kColourHighlightText,
  kColourBtnFace,
  kColourBtnShadow,
  kColourGrayText,
  kColourBtnText,
  kColourInactiveCaptionText,
  kColourBtnHighlight,
  kColour3dDkShadow,
  kColour3dLight,
  kColourInfoText,
  kColourInfoBk,
  kColourHotLight,
  kColourGradientActiveCaption,
  kColourGradientInactiveCaption,
  kSysColourCount
};
ZorColour sys_colour(int index);  // 0 for an unknown index
gfx::Brush sys_brush(int index);
// Replaces entries of the table (tests); answers false for a bad index.
bool set_sys_colour(int index, ZorColour colour);
void reset_sys_colours();
// Caption bars with a gradient (default) or flat.
void set_caption_gradient(bool on);

// ---- The classic look (shared by every control) ---------------------------------

// 3-D edges: inner and outer raised or sunken lines.
inline constexpr uint32_t kEdgeRaisedOuter = 0x1;
inline constexpr uint32_t kEdgeSunkenOuter = 0x2;
inline constexpr uint32_t kEdgeRaisedInner = 0x4;
inline constexpr uint32_t kEdgeSunkenInner = 0x8;
inline constexpr uint32_t kEdgeRaised = kEdgeRaisedOuter | kEdgeRaisedInner;
inline constexpr uint32_t kEdgeSunken = kEdgeSunkenOuter | kEdgeSunkenInner;
inline constexpr uint32_t kEdgeEtched = kEdgeSunkenOuter | kEdgeRaisedInner;
inline constexpr uint32_t kEdgeBump = kEdgeRaisedOuter | kEdgeSunkenInner;
inline constexpr uint32_t kBfLeft = 0x1;
inline constexpr uint32_t kBfTop = 0x2;
inline constexpr uint32_t kBfRight = 0x4;
inline constexpr uint32_t kBfBottom = 0x8;
inline constexpr uint32_t kBfRect = 0xF;
inline constexpr uint32_t kBfMiddle = 0x800;   // fill the inside with the face colour
inline constexpr uint32_t kBfAdjust = 0x2000;  // shrink *rect by the edge drawn
inline constexpr uint32_t kBfFlat = 0x4000;
inline constexpr uint32_t kBfMono = 0x8000;
inline constexpr uint32_t kBfSoft = 0x1000;
inline constexpr uint32_t kBfButton =
    0x10000;  // button shading (outer: dark shadow, inner: shadow)
// Draws a 3-D edge around (inside) `rect`.
void draw_edge(ZorDC dc, ZorRect* rect, uint32_t edge, uint32_t flags);
// A one-pixel 3-D rectangle: top-left colour, bottom-right colour.
void draw_3d_rect(ZorDC dc, const ZorRect& rect, ZorColour top_left, ZorColour bottom_right);
// The dotted focus rectangle.
void draw_focus(ZorDC dc, const ZorRect& rect);
// Parts drawn by the frame and the controls.
enum FramePart : int32_t {
  kPartPushButton = 1,  // state: kPartPushed, kPartDefault, kPartInactive
  kPartCheckBox,        // state: kPartChecked, kPartIndeterminate, kPartPushed, kPartInactive
  kPartRadio,           // state: kPartChecked, kPartPushed, kPartInactive
  kPartCaptionClose,    // state: kPartPushed, kPartInactive
  kPartCaptionHelp,
  kPartScrollUp,
  kPartScrollDown,
  kPartScrollLeft,
  kPartScrollRight,  // arrow buttons
  kPartComboArrow,   // drop-down arrow button
  kPartSizeGrip,
};
inline constexpr uint32_t kPartPushed = 0x1;
inline constexpr uint32_t kPartChecked = 0x2;
inline constexpr uint32_t kPartIndeterminate = 0x4;
inline constexpr uint32_t kPartInactive = 0x8;
inline constexpr uint32_t kPartDefault = 0x10;
inline constexpr uint32_t kPartFlat = 0x20;
inline constexpr uint32_t kPartHot = 0x40;
void draw_frame_part(ZorDC dc, const ZorRect& rect, FramePart part, uint32_t state);
// An arrow glyph (triangle) centred in `rect`: 0 up, 1 down, 2 left, 3 right.
void draw_arrow(ZorDC dc, const ZorRect& rect, int direction, ZorColour colour);
// Text of a disabled control: embossed (highlight offset by one, then shadow).
int draw_text_disabled(ZorDC dc, std::u16string_view text, ZorRect* rect, uint32_t flags);
// Fills with a system colour.
void fill_sys(ZorDC dc, const ZorRect& rect, int sys_colour_index);
// Message box icons (kMbIcon* value), 32 x 32 at (x, y).
void draw_message_icon(ZorDC dc, int x, int y, uint32_t icon);
// Text with '&' mnemonics; the character after '&' (lower case), or 0.
char16_t mnemonic_of(std::u16string_view text);

// ---- Buttons --------------------------------------------------------------------

// Button styles (class bits): the kind in the low 4 bits, then flags.
inline constexpr uint32_t kBsPush = 0x0;
inline constexpr uint32_t kBsDefPush = 0x1;
inline constexpr uint32_t kBsCheckBox = 0x2;
inline constexpr uint32_t kBsAutoCheckBox = 0x3;
inline constexpr uint32_t kBsRadio = 0x4;
inline constexpr uint32_t kBsAuto3State = 0x5;
inline constexpr uint32_t kBsAutoRadio = 0x9;
inline constexpr uint32_t kBs3State = 0x6;
inline constexpr uint32_t kBsGroupBox = 0x7;
inline constexpr uint32_t kBsOwnerDraw = 0xB;
inline constexpr uint32_t kBsKindMask = 0xF;
inline constexpr uint32_t kBsLeftText = 0x20;
inline constexpr uint32_t kBsLeft = 0x100;
inline constexpr uint32_t kBsRight = 0x200;
inline constexpr uint32_t kBsCenter = 0x300;
inline constexpr uint32_t kBsTop = 0x400;
inline constexpr uint32_t kBsBottom = 0x800;
inline constexpr uint32_t kBsVCenter = 0xC00;
inline constexpr uint32_t kBsPushLike = 0x1000;
inline constexpr uint32_t kBsMultiLine = 0x2000;
inline constexpr uint32_t kBsNotify = 0x4000;
inline constexpr uint32_t kBsFlat = 0x8000;
inline constexpr uint32_t kMsgButtonGetCheck =
    kMsgButtonFirst;  // answer kUnchecked / kChecked / kIndeterminate
inline constexpr uint32_t kMsgButtonSetCheck = kMsgButtonGetCheck + 1;  // wp = state
inline constexpr uint32_t kMsgButtonGetState =
    kMsgButtonGetCheck + 2;  // answer kBstChecked.. | kBstPushed | kBstFocus
inline constexpr uint32_t kMsgButtonSetState =
    kMsgButtonGetCheck + 3;  // wp = 1 pushed / 0 released (look only)
inline constexpr uint32_t kMsgButtonSetStyle =
    kMsgButtonGetCheck + 4;  // wp = new class bits, lp = redraw
inline constexpr uint32_t kMsgButtonClick =
    kMsgButtonGetCheck + 5;  // acts as a click (press and release)
inline constexpr int32_t kUnchecked = 0;
inline constexpr int32_t kChecked = 1;
inline constexpr int32_t kIndeterminate = 2;
inline constexpr uint32_t kBstChecked = 0x1;
inline constexpr uint32_t kBstIndeterminate = 0x2;
inline constexpr uint32_t kBstPushed = 0x4;
inline constexpr uint32_t kBstFocus = 0x8;
// Button notifications (kMsgCommand code).
inline constexpr uint32_t kBnClicked = 0;
inline constexpr uint32_t kBnDoubleClicked = 5;
inline constexpr uint32_t kBnSetFocus = 6;
inline constexpr uint32_t kBnKillFocus = 7;

int button_get_check(ZorWnd w);
void button_set_check(ZorWnd w, int state);
uint32_t button_get_state(ZorWnd w);
bool button_is_pushed(ZorWnd w);
void button_click(ZorWnd w);

// ---- Static controls ------------------------------------------------------------

inline constexpr uint32_t kSsLeft = 0x0;
inline constexpr uint32_t kSsCenter = 0x1;
inline constexpr uint32_t kSsRight = 0x2;
inline constexpr uint32_t kSsIcon = 0x3;
inline constexpr uint32_t kSsBlackRect = 0x4;
inline constexpr uint32_t kSsGrayRect = 0x5;
inline constexpr uint32_t kSsWhiteRect = 0x6;
inline constexpr uint32_t kSsBlackFrame = 0x7;
inline constexpr uint32_t kSsGrayFrame = 0x8;
inline constexpr uint32_t kSsWhiteFrame = 0x9;
inline constexpr uint32_t kSsSimple = 0xB;
inline constexpr uint32_t kSsLeftNoWordWrap = 0xC;
inline constexpr uint32_t kSsOwnerDraw = 0xD;
inline constexpr uint32_t kSsEtchedHorz = 0x10;
inline constexpr uint32_t kSsEtchedVert = 0x11;
inline constexpr uint32_t kSsEtchedFrame = 0x12;
inline constexpr uint32_t kSsGroupBox = 0x13;
inline constexpr uint32_t kSsKindMask = 0x1F;
inline constexpr uint32_t kSsNoPrefix = 0x80;
inline constexpr uint32_t kSsNotify = 0x100;
inline constexpr uint32_t kSsCenterImage = 0x200;
inline constexpr uint32_t kSsSunken = 0x1000;
inline constexpr uint32_t kMsgStaticSetIcon =
    kMsgStaticFirst;  // wp = kMbIcon* value to draw (kSsIcon); answer previous
inline constexpr uint32_t kMsgStaticGetIcon = kMsgStaticSetIcon + 1;
// Static notifications (kSsNotify).
inline constexpr uint32_t kStnClicked = 0;
inline constexpr uint32_t kStnDblClk = 1;

// ---- Edit controls --------------------------------------------------------------

inline constexpr uint32_t kEsLeft = 0x0;
inline constexpr uint32_t kEsCenter = 0x1;
inline constexpr uint32_t kEsRight = 0x2;
inline constexpr uint32_t kEsMultiLine = 0x4;
inline constexpr uint32_t kEsUpperCase = 0x8;
inline constexpr uint32_t kEsLowerCase = 0x10;
inline constexpr uint32_t kEsPassword = 0x20;
inline constexpr uint32_t kEsAutoVScroll = 0x40;
inline constexpr uint32_t kEsAutoHScroll = 0x80;
inline constexpr uint32_t kEsNoHideSel = 0x100;
inline constexpr uint32_t kEsReadOnly = 0x800;
inline constexpr uint32_t kEsWantReturn = 0x1000;
inline constexpr uint32_t kEsNumber = 0x2000;
// wp = uint32_t* start, lp = uint32_t* end; answer make(start, end)
inline constexpr uint32_t kMsgEditGetSel = kMsgEditFirst;
inline constexpr uint32_t kMsgEditSetSel =
    kMsgEditGetSel + 1;  // wp = start, lp = end (-1: to the end; start -1: no selection)
inline constexpr uint32_t kMsgEditReplaceSel =
    kMsgEditGetSel + 2;  // wp = can undo, lp = const char16_t*
inline constexpr uint32_t kMsgEditSetLimit =
    kMsgEditGetSel + 3;  // wp = limit in units (0: the largest)
inline constexpr uint32_t kMsgEditGetLimit = kMsgEditGetSel + 4;
inline constexpr uint32_t kMsgEditSetReadOnly = kMsgEditGetSel + 5;  // wp = 1 read-only
inline constexpr uint32_t kMsgEditGetModify = kMsgEditGetSel + 6;
inline constexpr uint32_t kMsgEditSetModify = kMsgEditGetSel + 7;  // wp = flag
inline constexpr uint32_t kMsgEditGetLineCount = kMsgEditGetSel + 8;
inline constexpr uint32_t kMsgEditGetFirstVisible =
    kMsgEditGetSel + 9;  // first visible character (single-line) or line
inline constexpr uint32_t kMsgEditScrollCaret = kMsgEditGetSel + 10;
inline constexpr uint32_t kMsgEditSetPasswordChar =
    kMsgEditGetSel + 11;                                               // wp = character (0: none)
inline constexpr uint32_t kMsgEditLineFromChar = kMsgEditGetSel + 12;  // wp = char index
inline constexpr uint32_t kMsgEditLineIndex = kMsgEditGetSel + 13;     // wp = line
inline constexpr uint32_t kMsgEditGetLine = kMsgEditGetSel + 14;  // wp = line, lp = std::u16string*
inline constexpr uint32_t kMsgEditUndo = kMsgEditGetSel + 15;
inline constexpr uint32_t kMsgEditCanUndo = kMsgEditGetSel + 16;
inline constexpr uint32_t kMsgEditCaretPos =
    kMsgEditGetSel + 17;  // answer the caret (end of the selection)
// Edit notifications (kMsgCommand code).
inline constexpr uint32_t kEnSetFocus = 0x100;
inline constexpr uint32_t kEnKillFocus = 0x200;
inline constexpr uint32_t kEnChange = 0x300;
inline constexpr uint32_t kEnUpdate = 0x400;
inline constexpr uint32_t kEnMaxText = 0x501;
inline constexpr uint32_t kEnHScroll = 0x601;
inline constexpr uint32_t kEnVScroll = 0x602;
inline constexpr uint32_t kEnErrSpace = 0x500;

void edit_set_limit(ZorWnd w, uint32_t limit);
uint32_t edit_get_limit(ZorWnd w);
void edit_set_sel(ZorWnd w, int32_t start, int32_t end);
// The selection as [start, end).
std::pair<uint32_t, uint32_t> edit_get_sel(ZorWnd w);
void edit_replace_sel(ZorWnd w, std::u16string_view text, bool can_undo = true);
void edit_set_read_only(ZorWnd w, bool read_only);
bool edit_get_modify(ZorWnd w);
void edit_set_modify(ZorWnd w, bool modified);
int edit_line_count(ZorWnd w);

// ---- Dialog templates and the dialog manager -----------------------------------

// One control of a template. Rectangles are in dialog units; the class is a class
// name (kClassButton...). Style bits of a control: kWs* | the class's bits;
// kWsChild and kWsVisible are added unless the item has kItemHidden in flags.
inline constexpr uint32_t kItemHidden = 0x1;
struct DialogItem {
  uint32_t id;
  const char* class_name;
  std::u16string_view caption;
  int16_t x, y, cx, cy;
  uint32_t style;
  uint32_t ex_style = 0;
  uint32_t flags = 0;
};
// A template: caption, style, size and font, controls in tab (creation) order.
// style: kWs* | kDs* (kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame is the
// usual modal dialog; kWsChild | kDsControl a page or child dialog).
struct DialogTemplate {
  uint32_t id = 0;  // the template's resource id (robot handlers match it)
  std::u16string_view caption;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;              // dialog units; cx, cy: the client area
  std::u16string_view font_face = u"MS Sans Serif";  // empty: the system font
  int16_t point_size = 8;
  std::vector<DialogItem> items;
};
// Default template font.
inline constexpr std::u16string_view kDefaultDialogFace = u"MS Sans Serif";

// Runs a modal dialog: disables the owner's top-level window while it runs, returns
// the end code given to end_dialog, or -1 when the dialog cannot be created.
intptr_t dialog_box(const DialogTemplate& tpl, ZorWnd owner, DlgProc proc, LParam init = 0);
// Creates a modeless dialog (child dialogs with kWsChild). 0 on failure.
ZorWnd create_dialog(const DialogTemplate& tpl, ZorWnd parent, DlgProc proc, LParam init = 0);
// Ends a modal dialog with a code (any value, negative ones included): its loop
// returns once the current message is handled. For a modeless dialog it only
// records the code and hides the dialog.
bool end_dialog(ZorWnd dlg, intptr_t code);
bool is_dialog(ZorWnd w);
// Whether end_dialog was called, and with which code.
bool dialog_ended(ZorWnd dlg, intptr_t* code = nullptr);
uint32_t dialog_template_id(ZorWnd dlg);
DlgProc get_dialog_proc(ZorWnd dlg);
DlgProc set_dialog_proc(ZorWnd dlg, DlgProc proc);
// The message-result slot of a dialog: the answer of a message its dialog procedure
// handled (notifications).
LResult set_msg_result(ZorWnd dlg, LResult result);  // answers the previous
LResult get_msg_result(ZorWnd dlg);
// The window procedure of the dialog class (a replacement passes messages on to it).
LResult dialog_window_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp);

ZorWnd get_dlg_item(ZorWnd dlg, uint32_t id);  // a direct child with that id
uint32_t get_dlg_ctrl_id(ZorWnd w);
LResult send_dlg_item(ZorWnd dlg, uint32_t id, uint32_t msg, WParam wp = 0, LParam lp = 0);
bool set_dlg_item_text(ZorWnd dlg, uint32_t id, std::u16string_view text);
std::u16string get_dlg_item_text(ZorWnd dlg, uint32_t id);
bool set_dlg_item_int(ZorWnd dlg, uint32_t id, int32_t value, bool is_signed = true);
// Reads an integer; *ok is false when the text is not one (or overflows).
int32_t get_dlg_item_int(ZorWnd dlg, uint32_t id, bool* ok, bool is_signed = true);
bool check_dlg_button(ZorWnd dlg, uint32_t id, int state);
int is_dlg_button_checked(ZorWnd dlg, uint32_t id);
// Checks `check` and clears the other buttons first..last.
bool check_radio_button(ZorWnd dlg, uint32_t first, uint32_t last, uint32_t check);
// Dialog units to pixels through the dialog's font (rounding as the classic
// converter: x * base_x / 4, y * base_y / 8, to the nearest).
bool map_dialog_rect(ZorWnd dlg, ZorRect* rect);
// Base units of a font in pixels: the average width of the 52 letters (upper and
// lower case, rounded), as the classic dialog manager measures it, and the height.
ZorSize dialog_base_units(ZorFont font);
// The font a dialog was built with (owned by the dialog).
ZorFont dialog_font(ZorWnd dlg);
// Tab and group navigation as the dialog manager does it.
ZorWnd next_dlg_tab_item(ZorWnd dlg, ZorWnd from, bool previous);
ZorWnd next_dlg_group_item(ZorWnd dlg, ZorWnd from, bool previous);
// The dialog's default push button id (kMsgGetDefId).
uint32_t dialog_default_id(ZorWnd dlg);
// Handles a keyboard or mouse event for a dialog as the dialog manager does (the
// modal loop calls it for every input event aimed at a dialog). Answers true when
// it consumed the event.
bool is_dialog_message(ZorWnd dlg, uint32_t msg, WParam wp, LParam lp);
// Context-help mode (the caption's "?" button): the next click sends a help request
// for the clicked control instead of clicking it.
void enter_context_help(ZorWnd dlg);
bool in_context_help();

// ---- Message boxes --------------------------------------------------------------

inline constexpr uint32_t kMbOk = 0x0;
inline constexpr uint32_t kMbOkCancel = 0x1;
inline constexpr uint32_t kMbYesNoCancel = 0x3;
inline constexpr uint32_t kMbYesNo = 0x4;
inline constexpr uint32_t kMbTypeMask = 0xF;
inline constexpr uint32_t kMbIconHand = 0x10;
inline constexpr uint32_t kMbIconStop = 0x10;
inline constexpr uint32_t kMbIconError = 0x10;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconExclamation = 0x30;
inline constexpr uint32_t kMbIconWarning = 0x30;
inline constexpr uint32_t kMbIconInformation = 0x40;
inline constexpr uint32_t kMbIconAsterisk = 0x40;
inline constexpr uint32_t kMbIconMask = 0xF0;
inline constexpr uint32_t kMbDefButton2 = 0x100;
inline constexpr uint32_t kMbDefButton3 = 0x200;
// Answers (also the ids of the message box buttons).
inline constexpr int32_t kIdOk = 1;
inline constexpr int32_t kIdCancel = 2;
inline constexpr int32_t kIdYes = 6;
inline constexpr int32_t kIdNo = 7;
// The template id of every message box (robot handlers match it or the caption).
inline constexpr uint32_t kMessageBoxTemplateId = 0xFFFF0001u;
// The id of the message text control of a message box (robot::text reads it).
inline constexpr uint32_t kMessageBoxTextId = 0xFFFF;
// Shows a modal message box (a dialog on the dialog manager: wrapped text, icon,
// buttons); answers the button chosen, 0 when it cannot be shown (its window, its
// text or one of its buttons could not be made: nothing is shown then).
int message_box(ZorWnd owner, std::u16string_view text, std::u16string_view caption,
                uint32_t style);

// ---- Failure injection (tests) ------------------------------------------------

// Makes operations fail as if the system had refused them, so that the callers'
// failure paths can be exercised: after `skip` successful calls, the next `count`
// calls of the operation fail (set_timer answers 0, set_window_proc null,
// create_window 0, get_dc and get_window_dc null). robot::start() clears them.
enum class FailPoint : int { kSetTimer = 0, kSetWindowProc, kCreateWindow, kGetDC, kCount };
void inject_failure(FailPoint point, int count = 1, int skip = 0);
void clear_injected_failures();

// ---- Utilities ------------------------------------------------------------------

// UTF-8 <-> UTF-16 for diagnostics and tests.
std::u16string to_u16(std::string_view utf8);
std::string to_utf8(std::u16string_view utf16);
// Multiplies and divides with rounding to the nearest (halves away from zero).
int mul_div(int a, int b, int c);

}  // namespace ui
