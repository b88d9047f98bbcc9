// The list controls of the window layer and property sheets: drop-down-list combo
// boxes, list boxes, report-view list views, up-down controls, tab controls and the
// modal property sheet.
//
// Every control is a window class (the names below) that a dialog template names
// in DialogItem::class_name. Operations are messages in the class's block of
// ui::Message; the typed functions below send them, so a replaced window procedure
// sees every call.
//
// How the controls talk to their parent
// --------------------------------------
// Combo boxes and list boxes notify with kMsgCommand (code = kCbn* / kLbn*).
// List views, up-down controls and tab controls notify with kMsgNotify, lparam =
// a record that starts with a NotifyHeader (codes are negative). A dialog answers a
// notification through its message-result slot (set_msg_result), which send()
// returns to the control.
//
// A handler may destroy the control (or its whole dialog) from inside any of these
// notifications, owner-drawing requests included: the control finishes what it was
// doing on its own state, which lives until its procedure returns (see Lifetime in
// ui.h), and sends nothing more.
//
// Property sheets send their page notifications (kPsn*) the same way, to the page's
// dialog procedure, and read the answer from the page's message-result slot.
#pragma once

#include <zor/base.h>
#include <zor/ui.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// ---- Class names ----------------------------------------------------------------

inline constexpr const char* kClassComboBox = "combobox";
inline constexpr const char* kClassListBox = "listbox";
inline constexpr const char* kClassListView = "listview";
inline constexpr const char* kClassUpDown = "updown";
inline constexpr const char* kClassTab = "tabcontrol";
// The drop-down of a combo box is a list box (kClassListBox): a top-level pop-up
// owned by the combo box's top-level window, shown while the list is open
// (combo_list_window).

// Notification codes shared by the kMsgNotify controls.
enum : int32_t {
  kNmClick = -20,   // ListViewNotify (item, sub_item, point)
  kNmDblClk = -21,  // ListViewNotify
  kNmReturn = -22,  // Enter pressed in the control
  kNmRClick = -23,
  kNmSetFocus = -25,
  kNmKillFocus = -26,
};

// ---- Combo boxes (drop-down list) -----------------------------------------------
//
// The field shows the selected item; the button beside it opens the list. Up and
// Down (and Home, End, Page Up, Page Down, a typed first letter) change the
// selection while the list is closed and notify kCbnSelChange. F4 or Alt+Down
// opens and closes the list; while it is open, Enter takes the highlighted item and
// Escape gives up. The window height given at creation is the height of the field
// and the open list together; the combo box makes itself as tall as its field.
//
// Owner-drawn fixed combo boxes ask their parent once for the field height
// (MeasureItem, item_id -1) and once for the item height (item_id 0), and ask it to
// draw every item (DrawItem, kOdtComboBox). Without kCbsHasStrings an owner-drawn
// combo box keeps no texts: the value given to add_string is the item data.

enum : uint32_t {
  kCbsDropDownList = 0x3,  // the one kind there is: a field and a list to choose from
  kCbsKindMask = 0x3,
  kCbsOwnerDrawFixed = 0x10,
  kCbsOwnerDrawVariable = 0x20,  // treated as fixed
  kCbsSort = 0x100,
  kCbsHasStrings = 0x200,
  kCbsNoIntegralHeight = 0x400,  // accepted: the open list always shows whole rows
};

enum : uint32_t {
  kMsgComboAddString = kMsgComboFirst,  // lp = const char16_t* (or the item data without
                                        // strings); answer the index or kCbErr
  kMsgComboInsertString,                // wp = index (-1 the end), lp as above
  kMsgComboDeleteString,                // wp = index; answer the count left or kCbErr
  kMsgComboResetContent,
  kMsgComboGetCount,
  kMsgComboGetCurSel,              // answer the index or kCbErr (-1) when none
  kMsgComboSetCurSel,              // wp = index (-1 clears); answer the index or kCbErr
  kMsgComboGetItemData,            // wp = index; answer the data (kCbErr for a bad index)
  kMsgComboSetItemData,            // wp = index, lp = data
  kMsgComboGetLbText,              // wp = index, lp = std::u16string*; answer the length or kCbErr
  kMsgComboGetLbTextLen,           // wp = index
  kMsgComboFindString,             // wp = start after (-1 all), lp = prefix; case-insensitive
  kMsgComboFindStringExact,        // wp = start after (-1 all), lp = text; case-insensitive
  kMsgComboSelectString,           // wp = start after, lp = prefix; answer the index or kCbErr
  kMsgComboSetItemHeight,          // wp = -1 field / 0 items, lp = height in pixels
  kMsgComboGetItemHeight,          // wp = -1 field / 0 items
  kMsgComboShowDropDown,           // wp = 1 open / 0 close
  kMsgComboGetDroppedState,        // answer 1 while the list is open
  kMsgComboGetDroppedControlRect,  // lp = ZorRect*: field and list, screen coordinates
  kMsgComboGetListWindow,          // answer the list pop-up (0 while closed)
  kMsgComboGetListItemRect,        // wp = index, lp = ZorRect* (list client coordinates);
                                   // answer 1 when the item is visible in the open list
  kMsgComboSetTopIndex,            // wp = first item shown in the list
  kMsgComboGetTopIndex,
};
inline constexpr LResult kCbErr = -1;

// Combo box notifications (kMsgCommand code).
enum : uint32_t {
  kCbnSelChange = 1,
  kCbnSetFocus = 3,
  kCbnKillFocus = 4,
  kCbnDropDown = 5,
  kCbnCloseUp = 6,
  kCbnSelEndOk = 7,
  kCbnSelEndCancel = 8,
};

int combo_add_string(ZorWnd w, std::u16string_view text);
// Adds a text with its item data; answers the index or kCbErr.
int combo_add_item(ZorWnd w, std::u16string_view text, uintptr_t data);
// Adds an item of a combo box without strings (owner-drawn): data only.
int combo_add_data(ZorWnd w, uintptr_t data);
int combo_insert_string(ZorWnd w, int index, std::u16string_view text);
int combo_delete_string(ZorWnd w, int index);
void combo_reset(ZorWnd w);
int combo_count(ZorWnd w);
int combo_get_cur_sel(ZorWnd w);
int combo_set_cur_sel(ZorWnd w, int index);
uintptr_t combo_get_item_data(ZorWnd w, int index);
bool combo_set_item_data(ZorWnd w, int index, uintptr_t data);
std::u16string combo_get_item_text(ZorWnd w, int index);
int combo_find_string_exact(ZorWnd w, std::u16string_view text, int start_after = -1);
// The first item whose data equals `data`, or -1.
int combo_find_data(ZorWnd w, uintptr_t data);
bool combo_show_dropdown(ZorWnd w, bool open);
bool combo_is_dropped(ZorWnd w);
ZorWnd combo_list_window(ZorWnd w);

// ---- List boxes -----------------------------------------------------------------
//
// A single-selection list. Sorted list boxes place each added item by its text,
// ignoring case (owner-drawn ones without strings ask their parent, CompareItem).

enum : uint32_t {
  kLbsNotify = 0x1,  // notifies the parent (kLbn*)
  kLbsSort = 0x2,
  kLbsNoRedraw = 0x4,
  kLbsOwnerDrawFixed = 0x10,
  kLbsHasStrings = 0x40,
  kLbsNoIntegralHeight = 0x100,  // accepted: a list box keeps the height it is given
  kLbsDisableNoScroll = 0x1000,
  kLbsStandard = kLbsNotify | kLbsSort,
};

enum : uint32_t {
  kMsgListBoxAddString = kMsgListBoxFirst,  // lp = const char16_t*; answer the index or kLbErr
  kMsgListBoxInsertString,                  // wp = index (-1 the end), lp = text
  kMsgListBoxDeleteString,                  // wp = index; answer the count left
  kMsgListBoxResetContent,
  kMsgListBoxGetCount,
  kMsgListBoxGetCurSel,  // answer the index or kLbErr
  kMsgListBoxSetCurSel,  // wp = index (-1 clears)
  kMsgListBoxGetItemData,
  kMsgListBoxSetItemData,  // wp = index, lp = data
  kMsgListBoxGetText,      // wp = index, lp = std::u16string*; answer the length or kLbErr
  kMsgListBoxGetTextLen,
  kMsgListBoxFindString,       // wp = start after, lp = prefix (case-insensitive)
  kMsgListBoxFindStringExact,  // wp = start after, lp = text (case-insensitive)
  kMsgListBoxSelectString,
  kMsgListBoxGetTopIndex,
  kMsgListBoxSetTopIndex,
  kMsgListBoxGetItemRect,  // wp = index, lp = ZorRect* (client); answer 1 when shown
  kMsgListBoxGetItemHeight,
  kMsgListBoxSetItemHeight,  // lp = height
  kMsgListBoxItemFromPoint,  // lp = make_lparam(x, y); answer the index, hi word 1 outside
  kMsgListBoxGetCaretIndex,
  kMsgListBoxSetCaretIndex,
};
inline constexpr LResult kLbErr = -1;

enum : uint32_t {
  kLbnSelChange = 1,
  kLbnDblClk = 2,
  kLbnSelCancel = 3,
  kLbnSetFocus = 4,
  kLbnKillFocus = 5,
};

int listbox_add_string(ZorWnd w, std::u16string_view text);
int listbox_add_item(ZorWnd w, std::u16string_view text, uintptr_t data);
int listbox_delete_string(ZorWnd w, int index);
void listbox_reset(ZorWnd w);
int listbox_count(ZorWnd w);
int listbox_get_cur_sel(ZorWnd w);
int listbox_set_cur_sel(ZorWnd w, int index);
uintptr_t listbox_get_item_data(ZorWnd w, int index);
bool listbox_set_item_data(ZorWnd w, int index, uintptr_t data);
std::u16string listbox_get_text(ZorWnd w, int index);
int listbox_find_string_exact(ZorWnd w, std::u16string_view text, int start_after = -1);

// ---- List views (report view) -----------------------------------------------------
//
// Rows of cells under a header of columns. Column 0 holds the item's label, the
// other columns its sub-items. Clicking a row selects it (the whole row with
// kLvxFullRowSelect, else the label). Clicking the label of the selected row once
// more (and waiting the double-click time), F2, or listview_edit_label open the
// label editor when the list has kLvsEditLabels; Enter or leaving the editor ends
// the edit with the typed text, Escape cancels it. The parent is told
// (kLvnEndLabelEdit) and answers nonzero to accept the text, 0 to refuse it.

enum : uint32_t {
  kLvsIcon = 0x0,
  kLvsReport = 0x1,  // the one view there is
  kLvsSmallIcon = 0x2,
  kLvsList = 0x3,
  kLvsTypeMask = 0x3,
  kLvsSingleSel = 0x4,
  kLvsShowSelAlways = 0x8,
  kLvsSortAscending = 0x10,
  kLvsSortDescending = 0x20,
  kLvsEditLabels = 0x200,
  kLvsNoScroll = 0x2000,
  kLvsNoColumnHeader = 0x4000,
  kLvsNoSortHeader = 0x8000,
};
// Extended list view styles (kMsgListViewSetExtendedStyle).
enum : uint32_t {
  kLvxGridLines = 0x1,
  kLvxFullRowSelect = 0x20,
};

// Item states.
enum : uint32_t {
  kLvisFocused = 0x1,
  kLvisSelected = 0x2,
};
// ListViewItem::mask and ListViewColumn::mask.
enum : uint32_t {
  kLvifText = 0x1,
  kLvifParam = 0x4,
  kLvifState = 0x8,
};
enum : uint32_t {
  kLvcfFormat = 0x1,
  kLvcfWidth = 0x2,
  kLvcfText = 0x4,
  kLvcfSubItem = 0x8,
};
enum : uint32_t { kLvcfmtLeft = 0x0, kLvcfmtRight = 0x1, kLvcfmtCenter = 0x2 };
// kMsgListViewGetNextItem flags.
enum : uint32_t {
  kLvniAll = 0x0,
  kLvniFocused = 0x1,
  kLvniSelected = 0x2,
  kLvniBelow = 0x200,
  kLvniAbove = 0x100,
};
// Hit-test results.
enum : uint32_t {
  kLvhtNowhere = 0x1,
  kLvhtOnItemLabel = 0x4,
  kLvhtOnItem = 0x4,
  kLvhtAbove = 0x8,
  kLvhtBelow = 0x10,
  kLvhtToRight = 0x20,
  kLvhtToLeft = 0x40,
  kLvhtOnHeader = 0x80,
};
// Item rectangles.
enum : int32_t { kLvirBounds = 0, kLvirLabel = 2 };

#pragma pack(push, 1)
struct ListViewItem {
  uint32_t mask;        // kLvif*
  int32_t item;         // row
  int32_t sub_item;     // column (0: the label)
  uint32_t state;       // kLvis*
  uint32_t state_mask;  // states to set or get
  int32_t text_max;     // get: capacity in units, terminator included
  char16_t* text;       // set: null-terminated text; get: a buffer of text_max units
  LParam param;         // the item's data
};
struct ListViewColumn {
  uint32_t mask;  // kLvcf*
  uint32_t fmt;   // kLvcfmt*
  int32_t width;  // pixels
  int32_t sub_item;
  int32_t text_max;
  uint32_t reserved;  // keeps text on its natural boundary
  char16_t* text;
};
struct ListViewHitTest {
  ZorPoint point;    // client coordinates
  uint32_t flags;    // out: kLvht*
  int32_t item;      // out: row, -1 none
  int32_t sub_item;  // out: column, -1 none
};
// kLvnItemChanging / kLvnItemChanged / kLvnInsertItem / kLvnDeleteItem / kLvnColumnClick,
// kNmClick / kNmDblClk (item and sub_item under the pointer, -1 when none).
struct ListViewNotify {
  NotifyHeader hdr;
  int32_t item;
  int32_t sub_item;
  uint32_t new_state;
  uint32_t old_state;
  uint32_t changed;  // kLvif* of what changed
  ZorPoint point;    // client coordinates of the pointer
  LParam param;
};
// kLvnBeginLabelEdit / kLvnEndLabelEdit: item.text is the typed text at the end
// (null when the edit was cancelled).
struct ListViewDispInfo {
  NotifyHeader hdr;
  uint32_t reserved;  // keeps the item's pointers on their natural boundary
  ListViewItem item;
};
struct ListViewKeyDown {
  NotifyHeader hdr;
  uint32_t key;
  uint32_t modifiers;
};
#pragma pack(pop)

enum : uint32_t {
  kMsgListViewGetItemCount = kMsgListViewFirst,
  kMsgListViewInsertItem,   // lp = const ListViewItem*; answer the index or -1
  kMsgListViewSetItem,      // lp = const ListViewItem* (text, state, param of one cell)
  kMsgListViewGetItem,      // lp = ListViewItem*
  kMsgListViewSetItemText,  // wp = row, lp = const ListViewItem* (sub_item, text)
  kMsgListViewGetItemText,  // wp = row, lp = ListViewItem* (sub_item, text, text_max);
                            // answer the length copied (cut to text_max - 1)
  kMsgListViewDeleteItem,   // wp = row
  kMsgListViewDeleteAllItems,
  kMsgListViewSetItemState,  // wp = row (-1 all), lp = const ListViewItem* (state, state_mask)
  kMsgListViewGetItemState,  // wp = row, lp = mask
  kMsgListViewGetNextItem,   // wp = start row (-1 from the top), lp = kLvni*; answer row or -1
  kMsgListViewInsertColumn,  // wp = index, lp = const ListViewColumn*; answer index or -1
  kMsgListViewSetColumn,     // wp = index, lp = const ListViewColumn*
  kMsgListViewGetColumn,     // wp = index, lp = ListViewColumn*
  kMsgListViewDeleteColumn,
  kMsgListViewGetColumnWidth,  // wp = index
  kMsgListViewSetColumnWidth,  // wp = index, lp = width
  kMsgListViewGetColumnCount,
  kMsgListViewHitTest,         // lp = ListViewHitTest*; answer the row or -1
  kMsgListViewSubItemHitTest,  // lp = ListViewHitTest*; answer the row or -1
  kMsgListViewGetItemRect,     // wp = row, lp = ZorRect* (left = kLvir*); answer 1 if valid
  kMsgListViewGetSubItemRect,  // wp = row, lp = ZorRect* (top = column, left = kLvir*)
  kMsgListViewEnsureVisible,   // wp = row
  kMsgListViewGetTopIndex,
  kMsgListViewGetCountPerPage,
  kMsgListViewEditLabel,  // wp = row (-1 ends an edit); answer the editor or 0
  kMsgListViewGetEditControl,
  kMsgListViewCancelEditLabel,
  kMsgListViewSetExtendedStyle,  // wp = mask (0 all), lp = styles; answer the previous
  kMsgListViewGetExtendedStyle,
  kMsgListViewGetStringWidth,  // lp = const char16_t*; answer pixels in the list's font
  kMsgListViewGetHeaderHeight,
  kMsgListViewScroll,  // wp = pixels sideways, lp = rows down (negative: back)
};

enum : int32_t {
  kLvnItemChanging = -100,  // answer nonzero to refuse the change
  kLvnItemChanged = -101,
  kLvnInsertItem = -102,
  kLvnDeleteItem = -103,
  kLvnDeleteAllItems = -104,
  kLvnBeginLabelEdit = -105,  // answer nonzero to keep the editor from opening
  kLvnEndLabelEdit = -106,    // answer nonzero to accept the typed text
  kLvnColumnClick = -108,
  kLvnKeyDown = -155,  // ListViewKeyDown
};

int listview_item_count(ZorWnd w);
// Adds a column (fmt kLvcfmt*) at `index`; answers the index or -1.
int listview_insert_column(ZorWnd w, int index, std::u16string_view text, int width,
                           uint32_t fmt = kLvcfmtLeft);
int listview_column_count(ZorWnd w);
int listview_get_column_width(ZorWnd w, int column);
bool listview_set_column_width(ZorWnd w, int column, int width);
// Adds a row at `index` with its label and data; answers the index or -1.
int listview_insert_item(ZorWnd w, int index, std::u16string_view text, LParam param = 0);
bool listview_set_item_text(ZorWnd w, int row, int column, std::u16string_view text);
std::u16string listview_get_item_text(ZorWnd w, int row, int column);
LParam listview_get_item_param(ZorWnd w, int row);
bool listview_delete_item(ZorWnd w, int row);
bool listview_delete_all(ZorWnd w);
bool listview_set_item_state(ZorWnd w, int row, uint32_t state, uint32_t mask);
uint32_t listview_get_item_state(ZorWnd w, int row, uint32_t mask);
int listview_get_next_item(ZorWnd w, int start, uint32_t flags);
// The first selected row, or -1.
int listview_selected(ZorWnd w);
// Selects (and focuses) one row, clearing the others; -1 clears the selection.
bool listview_select(ZorWnd w, int row);
uint32_t listview_set_extended_style(ZorWnd w, uint32_t mask, uint32_t styles);
uint32_t listview_get_extended_style(ZorWnd w);
// The cell under a client point: row (-1 none) and column (-1 none).
ListViewHitTest listview_sub_item_hit_test(ZorWnd w, ZorPoint client_point);
// A cell's rectangle in client coordinates (the label part for column 0 with
// kLvirLabel); false for a bad row or column.
bool listview_get_sub_item_rect(ZorWnd w, int row, int column, ZorRect* rect,
                                int32_t part = kLvirBounds);
bool listview_ensure_visible(ZorWnd w, int row);
ZorWnd listview_edit_label(ZorWnd w, int row);
ZorWnd listview_edit_control(ZorWnd w);

// ---- Up-down controls -------------------------------------------------------------
//
// Two arrow buttons that step an integer position between two limits. The up arrow
// moves towards the upper limit, which may be below the lower one: with lower 32767
// and upper 0 the up arrow decreases the value. With kUdsSetBuddyInt the position
// is shown in the buddy window as decimal text and read back from it before each
// step (a text that is no number leaves the position as it was). With
// kUdsArrowKeys the Up and Down keys in the buddy press the arrows. Holding an
// arrow repeats the step.

enum : uint32_t {
  kUdsWrap = 0x1,
  kUdsSetBuddyInt = 0x2,
  kUdsAlignRight = 0x4,
  kUdsAlignLeft = 0x8,
  kUdsAutoBuddy = 0x10,  // the buddy is the control created just before
  kUdsArrowKeys = 0x20,
  kUdsHorz = 0x40,
  kUdsNoThousands = 0x80,
};

enum : uint32_t {
  kMsgUpDownSetRange = kMsgUpDownFirst,  // lp = (lower << 16) | (upper & 0xFFFF), 16-bit signed
                                         // halves (0x7FFF0000: lower 32767, upper 0)
  kMsgUpDownGetRange,                    // answer (lower << 16) | (upper & 0xFFFF)
  kMsgUpDownSetRange32,                  // wp = lower, lp = upper
  kMsgUpDownGetRange32,                  // wp = int32_t* lower, lp = int32_t* upper
  kMsgUpDownSetPos,                      // lp = position (kept in the range); answer the previous
  kMsgUpDownGetPos,                      // answer the position (read from the buddy first);
                                         // *(bool*)wp = false when the buddy text is no number
  kMsgUpDownSetBuddy,                    // wp = buddy; answer the previous
  kMsgUpDownGetBuddy,
  kMsgUpDownSetBase,  // wp = 10 or 16
  kMsgUpDownGetBase,
};

#pragma pack(push, 1)
// kUdnDeltaPos: sent before a step; answer nonzero to refuse it. The parent may
// change delta.
struct UpDownNotify {
  NotifyHeader hdr;
  int32_t pos;    // the position before the step
  int32_t delta;  // the proposed change (+1 towards the upper limit's side, as stepped)
};
#pragma pack(pop)

enum : int32_t {
  kUdnDeltaPos = -140,
  kUdnPosChanged = -141,  // after a step: UpDownNotify with the new position
};

// Packed range for kMsgUpDownSetRange.
inline constexpr LParam updown_pack_range(int lower, int upper) {
  return static_cast<LParam>(static_cast<uint32_t>((static_cast<uint32_t>(lower) & 0xFFFFu) << 16 |
                                                   (static_cast<uint32_t>(upper) & 0xFFFFu)));
}
void updown_set_range(ZorWnd w, int lower, int upper);
void updown_get_range(ZorWnd w, int* lower, int* upper);
int updown_set_pos(ZorWnd w, int pos);
int updown_get_pos(ZorWnd w);
ZorWnd updown_set_buddy(ZorWnd w, ZorWnd buddy);
ZorWnd updown_get_buddy(ZorWnd w);

// ---- Tab controls -----------------------------------------------------------------

enum : uint32_t {
  kTcsFocusNever = 0x8000,
  kTcsFocusOnButtonDown = 0x1000,
};
enum : uint32_t { kTcifText = 0x1, kTcifParam = 0x8 };

#pragma pack(push, 1)
struct TabItem {
  uint32_t mask;  // kTcif*
  int32_t text_max;
  char16_t* text;  // set: null-terminated; get: buffer of text_max units
  LParam param;
};
struct TabHitTest {
  ZorPoint point;  // client coordinates
  int32_t item;    // out: the tab, -1 none
};
#pragma pack(pop)

enum : uint32_t {
  kMsgTabGetItemCount = kMsgTabFirst,
  kMsgTabInsertItem,  // wp = index, lp = const TabItem*; answer the index or -1
  kMsgTabSetItem,     // wp = index, lp = const TabItem*
  kMsgTabGetItem,     // wp = index, lp = TabItem*
  kMsgTabDeleteItem,
  kMsgTabDeleteAllItems,
  kMsgTabGetCurSel,    // answer the index or -1
  kMsgTabSetCurSel,    // wp = index; answer the previous (no notification)
  kMsgTabGetItemRect,  // wp = index, lp = ZorRect* (client); answer 1 if valid
  kMsgTabAdjustRect,   // wp = 0: window rect -> display area; 1: display area -> window
                       // rect; lp = ZorRect* (parent client coordinates)
  kMsgTabHitTest,      // lp = TabHitTest*; answer the tab or -1
  kMsgTabSetCurFocus,  // wp = index (selects it, with notifications)
  kMsgTabGetCurFocus,
};

enum : int32_t {
  kTcnSelChanging = -130,  // NotifyHeader; answer nonzero to keep the current tab
  kTcnSelChange = -131,    // NotifyHeader
  kTcnKeyDown = -132,      // ListViewKeyDown
};

int tab_insert_item(ZorWnd w, int index, std::u16string_view text, LParam param = 0);
int tab_count(ZorWnd w);
int tab_get_cur_sel(ZorWnd w);
int tab_set_cur_sel(ZorWnd w, int index);
std::u16string tab_get_item_text(ZorWnd w, int index);
bool tab_get_item_rect(ZorWnd w, int index, ZorRect* rect);
// The display area for a given window rectangle (both in the parent's client
// coordinates), or the window rectangle for a display area.
ZorRect tab_adjust_rect(ZorWnd w, bool larger, const ZorRect& rect);

// ---- Property sheets ------------------------------------------------------------
//
// A modal dialog with a tab per page and OK, Cancel (Apply, Help) buttons. A page
// is a child dialog built from its template the first time its tab is shown (the
// start page when the sheet opens); its dialog procedure receives kMsgInitDialog
// with lparam = the sheet's copy of its SheetPage (which lives as long as the
// sheet), and the notifications below as kMsgNotify with lparam = SheetNotify*. It
// answers in its message-result slot (set_msg_result).
//
// - Changing tabs: kPsnKillActive to the page shown (nonzero: stay), then
//   kPsnSetActive to the new one (-1: go back).
// - OK: kPsnKillActive to the page shown (nonzero: stay), then kPsnApply to every
//   page created so far, in tab order; the first page that answers invalid
//   (kPsnRetInvalid or kPsnRetInvalidNoChangePage) is shown and the sheet stays
//   open. When all answer kPsnRetNoError the sheet closes with 1.
// - Cancel (button, Escape, close box): kPsnQueryCancel to the page shown (nonzero:
//   stay), then kPsnReset to every created page; the sheet closes with 0.
// - Help button: kPsnHelp to the page shown. It is enabled while the page shown was
//   described with kPspHasHelp.
// - A page that ends itself (end_dialog on the page) makes the sheet close with -1.
//
// property_sheet() answers 1 (OK), 0 (Cancel) or -1 (the sheet could not be built,
// a page could not be created or a page ended itself).

// Sheet flags (SheetHeader::flags).
enum : uint32_t {
  kPshDefault = 0x0,
  kPshPropTitle = 0x1,      // the title is "<caption> Properties"
  kPshUseIcon = 0x2,        // accepted; the sheet shows no icon
  kPshPropSheetPage = 0x8,  // pages are SheetPage descriptions (the only form)
  kPshNoApplyNow = 0x80,    // no Apply button
  kPshUseCallback = 0x100,  // SheetHeader::callback is called
  kPshHasHelp = 0x200,      // a Help button
};
// Page flags (SheetPage::flags).
enum : uint32_t {
  kPspDefault = 0x0,
  kPspUseIcon = 0x2,        // accepted; tabs show no icons
  kPspUseTitle = 0x8,       // the tab shows SheetPage::title (else the template caption)
  kPspHasHelp = 0x20,       // the Help button is enabled on this page
  kPspUseRefParent = 0x40,  // *ref_parent counts the page while the sheet holds it
  kPspUseCallback = 0x80,   // SheetPage::callback is called
};
// Page callback messages.
enum : uint32_t { kPspcbAddRef = 0, kPspcbRelease = 1, kPspcbCreate = 2 };
// Sheet callback messages.
enum : uint32_t { kPscbInitialized = 1, kPscbPreCreate = 2 };

struct SheetPage;
// Answers nonzero to kPspcbCreate to let the page be created.
using SheetPageCallback = uint32_t (*)(ZorWnd w, uint32_t msg, SheetPage* page);
using SheetCallback = int32_t (*)(ZorWnd sheet, uint32_t msg, LParam lp);

#pragma pack(push, 1)
// A page description (48 bytes on i386).
struct SheetPage {
  uint32_t size;   // sizeof(SheetPage)
  uint32_t flags;  // kPsp*
  ZorModule module;
  const DialogTemplate* tpl;  // the page's template (kept alive by the caller)
  ZorIcon icon;
  const char16_t* title;       // kPspUseTitle
  DlgProc proc;                // the page's dialog procedure
  LParam param;                // the application's value
  SheetPageCallback callback;  // kPspUseCallback
  uint32_t* ref_parent;        // kPspUseRefParent
  const char16_t* header_title;
  const char16_t* header_subtitle;
};
ZOR_I386_SIZE(SheetPage, 48);
// The sheet (52 bytes on i386).
struct SheetHeader {
  uint32_t size;   // sizeof(SheetHeader)
  uint32_t flags;  // kPsh*
  ZorWnd owner;
  ZorModule module;
  ZorIcon icon;
  const char16_t* caption;  // the title, or with kPshPropTitle its first part
  uint32_t page_count;
  uint32_t start_page;  // index of the page shown first
  const SheetPage* pages;
  SheetCallback callback;  // kPshUseCallback
  void* watermark;         // not used
  ZorPalette palette;      // not used
  void* header_bitmap;     // not used
};
ZOR_I386_SIZE(SheetHeader, 52);
// The record of every page notification.
struct SheetNotify {
  NotifyHeader hdr;   // from = the sheet, id = 0
  uint32_t reserved;  // keeps param on its natural boundary
  LParam param;       // kPsnApply: 1 when OK was pressed; kPsnReset: 0
};
#pragma pack(pop)

enum : int32_t {
  kPsnSetActive = -200,   // answer 0, or -1 to refuse
  kPsnKillActive = -201,  // answer 0 to let the user leave, nonzero to stay
  kPsnApply = -202,       // answer kPsnRet*
  kPsnReset = -203,
  kPsnHelp = -205,
  kPsnQueryCancel = -209,  // answer nonzero to keep the sheet open
};
enum : LResult {
  kPsnRetNoError = 0,
  kPsnRetInvalid = 1,
  kPsnRetInvalidNoChangePage = 2,
};

enum : uint32_t {
  kMsgSheetSetCurSel = kMsgPropSheetFirst,  // wp = index; answer 1 when the page is shown
  kMsgSheetGetCurSel,                       // answer the index shown
  kMsgSheetGetCurrentPage,                  // answer the page window shown
  kMsgSheetIndexToPage,  // wp = index; answer the page window (0 when not created)
  kMsgSheetPageToIndex,  // wp = page window; answer the index or -1
  kMsgSheetGetTabControl,
  kMsgSheetChanged,        // wp = page: enables Apply
  kMsgSheetUnChanged,      // wp = page
  kMsgSheetPressButton,    // wp = kPsbOk.. as if the button were pressed
  kMsgSheetSetTitle,       // wp = kPshPropTitle or 0, lp = const char16_t*
  kMsgSheetCancelToClose,  // Cancel disabled, OK becomes "Close"
  kMsgSheetQuerySiblings,  // wp, lp passed to every created page until one answers nonzero
};
enum : uint32_t { kPsbOk = 1, kPsbCancel = 2, kPsbApply = 3, kPsbHelp = 4 };

// The sheet's own template id (robot handlers may match it or the title).
inline constexpr uint32_t kPropertySheetTemplateId = 0xFFFF0002u;
// Control ids of the sheet's own controls (OK and Cancel are kIdOk and kIdCancel).
inline constexpr uint32_t kSheetTabId = 0x7F20;
inline constexpr uint32_t kSheetApplyId = 0x7F21;
inline constexpr uint32_t kSheetHelpId = 0x7F22;

intptr_t property_sheet(const SheetHeader& header);
int sheet_cur_sel(ZorWnd sheet);
bool sheet_set_cur_sel(ZorWnd sheet, int index);
ZorWnd sheet_current_page(ZorWnd sheet);
ZorWnd sheet_page(ZorWnd sheet, int index);  // 0 while the page is not created
ZorWnd sheet_tab_control(ZorWnd sheet);
void sheet_press_button(ZorWnd sheet, uint32_t button);
void sheet_changed(ZorWnd sheet, ZorWnd page);

}  // namespace ui
