// A dialog may destroy a control from inside any notification the control sends: the
// control's record and state outlive the notification, the control goes on to the end
// of what it was doing without touching freed memory (the sanitizers watch), its id
// answers nothing from then on, and the dialog goes on working.
#include "controls_support.h"

namespace {

using namespace ctltest;

// Checks that a control can be destroyed by its parent in the middle of a notification it is
// sending. Each row of a table names a control, how to fill it, what the user does and which
// notification to wait for. The test opens one dialog per row and points the shared run record at
// that row before the dialog starts. The dialog procedure compares incoming messages with the row
// and destroys the control from inside the matching one. The script then checks that the control
// is gone and that the dialog still works.
constexpr uint32_t kCtl = 300;    // the control destroyed
constexpr uint32_t kField = 301;  // an edit before it (the first focus; the up-down's buddy)

// Says which message the code of a row is compared in: a command, a notify message, or an owner
// message such as draw, delete or compare. The same number can mean different things in each, so
// kind and code are matched together.
enum class Kind { kCommand, kNotify, kOwner };

struct Case {
  const char* name;
  ui::DialogItem item;
  Kind kind;
  int32_t code;  // command code, notify code, or the owner message (kMsgDrawItem...)
  // Runs while the dialog is being initialised. What the control sends during it is not counted,
  // except in rows that are armed early.
  void (*setup)(ZorWnd ctl);
  void (*act)(ZorWnd dlg);
  int nth = 1;               // destroyed at the nth time the notification arrives
  // Only the sender is chosen here; the control destroyed is kCtl even when the notification comes
  // from the field.
  uint32_t from = kCtl;      // the control that sends it
  bool armed_early = false;  // listening from the dialog's start (its first paint)
};

// Progress of the row being run, reset for each one. The pointer refers to the static table, so it
// stays valid for the whole dialog.
struct Run {
  const Case* c = nullptr;
  bool armed = false;
  int heard = 0;
  bool destroyed = false;
} g_run;

// Called for each matching notification, from inside the handler, so the control's own code is
// still on the stack when it is destroyed. With nth at 3, the first two calls only count and the
// third destroys.
void hear(ZorWnd dlg) {
  if (!g_run.armed || g_run.destroyed) return;
  if (++g_run.heard < g_run.c->nth) return;
  // Set before the call, not after: destroying a control can send further notifications, such as a
  // lost focus or a deleted item. These come back here and must not destroy it a second time.
  g_run.destroyed = true;
  EXPECT_TRUE(ui::destroy_window(ui::get_dlg_item(dlg, kCtl)));
}

// Handles every row with one procedure. Init fills the control, Cancel ends the dialog, and each
// kind of message goes to hear only if kind, code and sender all fit the row.
intptr_t dialog_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  const Case& c = *g_run.c;
  switch (msg) {
    case ui::kMsgInitDialog:
      if (c.setup) c.setup(ui::get_dlg_item(dlg, kCtl));
      return 1;
    case ui::kMsgCommand:
      // Tested before the row's own match, so the dialog can be closed whatever the row is waiting
      // for.
      if (ui::lo_word(wp) == ui::kIdCancel) {
        ui::end_dialog(dlg, ui::kIdCancel);
        return 1;
      }
      if (c.kind == Kind::kCommand && ui::lo_word(wp) == c.from &&
          static_cast<int32_t>(ui::hi_word(wp)) == c.code)
        hear(dlg);
      return 1;
    case ui::kMsgNotify: {
      const auto* h = reinterpret_cast<const ui::NotifyHeader*>(lp);
      if (c.kind == Kind::kNotify && h->id == c.from && h->code == c.code) hear(dlg);
      // Typed labels are accepted, so the list view goes on to store them.
      ui::set_msg_result(dlg, h->code == ui::kLvnEndLabelEdit ? 1 : 0);
      return 1;
    }
    case ui::kMsgDrawItem:
    case ui::kMsgDeleteItem:
      // Owner messages carry the id of the control in wp, not in a header as notify messages do.
      if (c.kind == Kind::kOwner && static_cast<int32_t>(msg) == c.code && wp == c.from) hear(dlg);
      return 1;
    case ui::kMsgCompareItem:
      if (c.kind == Kind::kOwner && static_cast<int32_t>(msg) == c.code && wp == c.from) hear(dlg);
      // The same answer for any pair. The order of the items is not checked, only that the control
      // had to ask.
      return -1;
    default:
      return 0;
  }
}

// ---- The controls and how they are filled.

constexpr uint32_t kTab = ui::kWsTabStop;

// The extra styles turn the plain drop-down list into the owner-drawn or sorted forms. The control
// starts at y 30, below the field, which ends at 22.
ui::DialogItem combo(uint32_t extra = 0) {
  return {kCtl, ui::kClassComboBox, u"", 10, 30, 80, 70, ui::kCbsDropDownList | kTab | extra};
}
ui::DialogItem list_box(uint32_t extra = 0) {
  return {kCtl, ui::kClassListBox,
          u"",  10,
          30,   80,
          50,   ui::kLbsNotify | ui::kWsVScroll | ui::kWsBorder | kTab | extra};
}
ui::DialogItem list_view() {
  return {kCtl, ui::kClassListView,
          u"",  10,
          30,   120,
          60,   ui::kLvsReport | ui::kLvsEditLabels | ui::kLvsShowSelAlways | ui::kWsBorder | kTab};
}
// Stands at x 70, where the field ends (10 + 60), and level with it. The field comes before it in
// the dialog, so it becomes the buddy.
ui::DialogItem up_down() {
  return {kCtl, ui::kClassUpDown,
          u"",  70,
          8,    10,
          14,   ui::kUdsAutoBuddy | ui::kUdsSetBuddyInt | ui::kUdsArrowKeys | ui::kUdsAlignRight};
}
ui::DialogItem tabs() {
  return {kCtl, ui::kClassTab, u"", 10, 30, 140, 50, kTab};
}

void fill_combo(ZorWnd c) {
  for (const char16_t* t : {u"alpha", u"beta", u"gamma"}) ui::combo_add_string(c, t);
}
// Two values without text. Sorting them already makes the control ask for a comparison, but the
// run is not armed yet, so it is the later insertion that counts.
void fill_data_combo(ZorWnd c) {
  for (uintptr_t d : {3u, 1u}) ui::combo_add_data(c, d);
}
void fill_list_box(ZorWnd c) {
  for (const char16_t* t : {u"alpha", u"beta", u"gamma"}) ui::listbox_add_string(c, t);
}
void fill_data_list_box(ZorWnd c) {
  for (ui::LParam d : {3, 1}) ui::send(c, ui::kMsgListBoxAddString, 0, d);
}
void fill_list_view(ZorWnd c) {
  ui::listview_insert_column(c, 0, u"Name", 60);
  ui::listview_insert_column(c, 1, u"Size", 40);
  for (const char16_t* t : {u"alpha", u"beta", u"gamma"}) {
    // The second column is filled through the returned row index, not through the 100 asked for,
    // which lies past the end of the list.
    int r = ui::listview_insert_item(c, 100, t, 0);
    ui::listview_set_item_text(c, r, 1, u"1");
  }
}
void fill_up_down(ZorWnd c) {
  ui::updown_set_range(c, 0, 10);
  // The middle of the range, so that a step either way changes the value and is not stopped by a
  // limit.
  ui::updown_set_pos(c, 5);
}
void fill_tabs(ZorWnd c) {
  for (const char16_t* t : {u"One", u"Two", u"Three"}) ui::tab_insert_item(c, 100, t);
}

// ---- What a person does.

ZorWnd ctl(ZorWnd dlg) {
  return ui::get_dlg_item(dlg, kCtl);
}
// For the rows armed early: the first paint already brings the notification, and there is nothing
// left to do.
void nothing(ZorWnd) {}
// The field has the first focus, so one Tab reaches the control under test.
void tab_in(ZorWnd) {
  robot::tab();
}
// The second Tab goes on to the Cancel button, which takes the focus away from the control.
void tab_through(ZorWnd) {
  robot::tab();
  robot::tab();
}
void tab_and_down(ZorWnd) {
  robot::tab();
  robot::key(ui::kKeyDown);
}
void tab_and_right(ZorWnd) {
  robot::tab();
  robot::key(ui::kKeyRight);
}
// Changes the selection twice, so that a row can wait for the second notification and destroy the
// control while it is moving from one item to another.
void choose_then_down(ZorWnd dlg) {
  robot::choose_item(dlg, kCtl, 1);
  robot::key(ui::kKeyDown);
}
void click_it(ZorWnd dlg) {
  robot::click(dlg, kCtl);
}
void choose_second(ZorWnd dlg) {
  robot::choose_item(dlg, kCtl, 1);
}
void open_by_key(ZorWnd) {
  robot::tab();
  robot::key(ui::kKeyF4);
}
void open_down_enter(ZorWnd) {
  robot::tab();
  robot::key(ui::kKeyF4);
  robot::key(ui::kKeyDown);
  robot::enter();
}
void open_escape(ZorWnd) {
  robot::tab();
  robot::key(ui::kKeyF4);
  robot::escape();
}
// The second click lands on the field, so it has to close the open list before anything else can
// happen.
void open_click_outside(ZorWnd dlg) {
  robot::click(dlg, kCtl);
  robot::click(dlg, kField);
}
// Leaves with the list still open, so the loss of focus and the closing of the list fall together.
void open_tab_away(ZorWnd) {
  robot::tab();
  robot::key(ui::kKeyF4);
  robot::tab();
}
void delete_first_combo(ZorWnd dlg) {
  ui::combo_delete_string(ctl(dlg), 0);
}
void reset_combo(ZorWnd dlg) {
  ui::combo_reset(ctl(dlg));
}
// The value 2 belongs between the 1 and 3 already there, so the control cannot place it without
// asking its parent to compare.
void add_data_combo(ZorWnd dlg) {
  ui::combo_add_data(ctl(dlg), 2);
}
void double_click_it(ZorWnd dlg) {
  robot::double_click(dlg, kCtl);
}
void delete_first_list_box(ZorWnd dlg) {
  ui::listbox_delete_string(ctl(dlg), 0);
}
void add_data_list_box(ZorWnd dlg) {
  ui::send(ctl(dlg), ui::kMsgListBoxAddString, 0, 2);
}
void double_click_row(ZorWnd dlg) {
  robot::double_click_cell(dlg, kCtl, 1, 1);
}
void right_click_it(ZorWnd dlg) {
  robot::click(dlg, kCtl, 1);
}
void click_header(ZorWnd dlg) {
  // The point is in the control's own coordinates: 4 down is in the header, and 20 across is
  // within the first column, which is 60 wide.
  robot::click_at(ctl(dlg), {20, 4});
}
void insert_row(ZorWnd dlg) {
  ui::listview_insert_item(ctl(dlg), 0, u"new", 0);
}
void delete_row(ZorWnd dlg) {
  ui::listview_delete_item(ctl(dlg), 0);
}
void delete_rows(ZorWnd dlg) {
  ui::listview_delete_all(ctl(dlg));
}
void edit_label(ZorWnd dlg) {
  ui::listview_edit_label(ctl(dlg), 1);
}
void edit_label_by_f2(ZorWnd dlg) {
  robot::choose_item(dlg, kCtl, 1);
  robot::key(ui::kKeyF2);
}
// Typing changes the text before Enter, so the control has a new label to store after the
// notification returns, which is when it has just been destroyed.
void edit_label_enter(ZorWnd dlg) {
  ui::listview_edit_label(ctl(dlg), 1);
  robot::type(u"x");
  robot::enter();
}
// Ends the edit by moving the focus away, not by a key, so the end of the edit comes from inside a
// focus change.
void edit_label_click_away(ZorWnd dlg) {
  ui::listview_edit_label(ctl(dlg), 1);
  robot::type(u"x");
  robot::click(dlg, kField);
}
void up_key(ZorWnd) {
  robot::key(ui::kKeyUp);  // the buddy has the focus
}
void hold_arrow(ZorWnd dlg) {
  // Long enough for the third step: with the first step at once, the second after 400 ms and
  // repeats every 100 ms, it comes at about 500 ms.
  robot::hold(dlg, kCtl, 700);
}

using ui::kMsgCompareItem;
using ui::kMsgDeleteItem;
using ui::kMsgDrawItem;

// The owner styles keep their strings, so they draw and delete items filled from text. The data
// styles have sorting but no strings, which leaves the parent as the only one able to compare two
// items.
const uint32_t kOwnerCombo = ui::kCbsOwnerDrawFixed | ui::kCbsHasStrings;
const uint32_t kDataCombo = ui::kCbsOwnerDrawFixed | ui::kCbsSort;
const uint32_t kOwnerList = ui::kLbsOwnerDrawFixed | ui::kLbsHasStrings;
const uint32_t kDataList = ui::kLbsOwnerDrawFixed | ui::kLbsSort;

// Each row pairs an action with a notification that the action must bring about; a row whose
// notification never comes fails. The last three fields can be left out, but they go by position,
// so a row that sets the sender must also write out nth. In the buddy's row, the up-down is
// destroyed while it is writing its new value into the field.
const Case kCases[] = {
    // Combo boxes.
    {"combo set-focus", combo(), Kind::kCommand, ui::kCbnSetFocus, fill_combo, tab_in},
    {"combo kill-focus", combo(), Kind::kCommand, ui::kCbnKillFocus, fill_combo, tab_through},
    {"combo kill-focus, list open", combo(), Kind::kCommand, ui::kCbnKillFocus, fill_combo,
     open_tab_away},
    {"combo drop-down, click", combo(), Kind::kCommand, ui::kCbnDropDown, fill_combo, click_it},
    {"combo drop-down, F4", combo(), Kind::kCommand, ui::kCbnDropDown, fill_combo, open_by_key},
    {"combo sel-end-ok, click", combo(), Kind::kCommand, ui::kCbnSelEndOk, fill_combo,
     choose_second},
    {"combo close-up, click", combo(), Kind::kCommand, ui::kCbnCloseUp, fill_combo, choose_second},
    {"combo sel-change, click", combo(), Kind::kCommand, ui::kCbnSelChange, fill_combo,
     choose_second},
    {"combo sel-end-ok, keys", combo(), Kind::kCommand, ui::kCbnSelEndOk, fill_combo,
     open_down_enter},
    {"combo sel-change, keys", combo(), Kind::kCommand, ui::kCbnSelChange, fill_combo,
     open_down_enter},
    {"combo sel-change, closed", combo(), Kind::kCommand, ui::kCbnSelChange, fill_combo,
     tab_and_down},
    {"combo sel-end-cancel, Escape", combo(), Kind::kCommand, ui::kCbnSelEndCancel, fill_combo,
     open_escape},
    {"combo sel-end-cancel, click outside", combo(), Kind::kCommand, ui::kCbnSelEndCancel,
     fill_combo, open_click_outside},
    {"combo close-up, click outside", combo(), Kind::kCommand, ui::kCbnCloseUp, fill_combo,
     open_click_outside},
    {"combo draw, field", combo(kOwnerCombo), Kind::kOwner, kMsgDrawItem, fill_combo, nothing, 1,
     kCtl, true},
    {"combo draw, open list", combo(kOwnerCombo), Kind::kOwner, kMsgDrawItem, fill_combo, click_it},
    {"combo delete-item", combo(kOwnerCombo), Kind::kOwner, kMsgDeleteItem, fill_combo,
     delete_first_combo},
    {"combo delete-item, reset", combo(kOwnerCombo), Kind::kOwner, kMsgDeleteItem, fill_combo,
     reset_combo},
    {"combo compare-item", combo(kDataCombo), Kind::kOwner, kMsgCompareItem, fill_data_combo,
     add_data_combo},
    // List boxes.
    {"list box set-focus", list_box(), Kind::kCommand, ui::kLbnSetFocus, fill_list_box, tab_in},
    {"list box kill-focus", list_box(), Kind::kCommand, ui::kLbnKillFocus, fill_list_box,
     tab_through},
    {"list box sel-change, click", list_box(), Kind::kCommand, ui::kLbnSelChange, fill_list_box,
     choose_second},
    {"list box sel-change, key", list_box(), Kind::kCommand, ui::kLbnSelChange, fill_list_box,
     tab_and_down},
    {"list box double-click", list_box(), Kind::kCommand, ui::kLbnDblClk, fill_list_box,
     double_click_it},
    {"list box draw", list_box(kOwnerList), Kind::kOwner, kMsgDrawItem, fill_list_box, nothing, 1,
     kCtl, true},
    {"list box delete-item", list_box(kOwnerList), Kind::kOwner, kMsgDeleteItem, fill_list_box,
     delete_first_list_box},
    {"list box compare-item", list_box(kDataList), Kind::kOwner, kMsgCompareItem,
     fill_data_list_box, add_data_list_box},
    // List views.
    {"list view set-focus", list_view(), Kind::kNotify, ui::kNmSetFocus, fill_list_view, tab_in},
    {"list view kill-focus", list_view(), Kind::kNotify, ui::kNmKillFocus, fill_list_view,
     tab_through},
    {"list view item-changing", list_view(), Kind::kNotify, ui::kLvnItemChanging, fill_list_view,
     choose_second},
    {"list view item-changed", list_view(), Kind::kNotify, ui::kLvnItemChanged, fill_list_view,
     choose_second},
    {"list view item-changed, while moving", list_view(), Kind::kNotify, ui::kLvnItemChanged,
     fill_list_view, choose_then_down, 2},
    {"list view click", list_view(), Kind::kNotify, ui::kNmClick, fill_list_view, choose_second},
    {"list view double-click", list_view(), Kind::kNotify, ui::kNmDblClk, fill_list_view,
     double_click_row},
    {"list view right click", list_view(), Kind::kNotify, ui::kNmRClick, fill_list_view,
     right_click_it},
    {"list view column click", list_view(), Kind::kNotify, ui::kLvnColumnClick, fill_list_view,
     click_header},
    {"list view key-down", list_view(), Kind::kNotify, ui::kLvnKeyDown, fill_list_view,
     tab_and_down},
    {"list view insert-item", list_view(), Kind::kNotify, ui::kLvnInsertItem, fill_list_view,
     insert_row},
    {"list view delete-item", list_view(), Kind::kNotify, ui::kLvnDeleteItem, fill_list_view,
     delete_row},
    {"list view delete-all-items", list_view(), Kind::kNotify, ui::kLvnDeleteAllItems,
     fill_list_view, delete_rows},
    {"list view begin-label-edit", list_view(), Kind::kNotify, ui::kLvnBeginLabelEdit,
     fill_list_view, edit_label},
    {"list view begin-label-edit, F2", list_view(), Kind::kNotify, ui::kLvnBeginLabelEdit,
     fill_list_view, edit_label_by_f2},
    {"list view end-label-edit, Enter", list_view(), Kind::kNotify, ui::kLvnEndLabelEdit,
     fill_list_view, edit_label_enter},
    {"list view end-label-edit, focus leaves", list_view(), Kind::kNotify, ui::kLvnEndLabelEdit,
     fill_list_view, edit_label_click_away},
    // Up-down controls.
    {"up-down delta-pos, click", up_down(), Kind::kNotify, ui::kUdnDeltaPos, fill_up_down,
     click_it},
    {"up-down pos-changed, click", up_down(), Kind::kNotify, ui::kUdnPosChanged, fill_up_down,
     click_it},
    {"up-down delta-pos, repeat", up_down(), Kind::kNotify, ui::kUdnDeltaPos, fill_up_down,
     hold_arrow, 3},
    {"up-down delta-pos, key in buddy", up_down(), Kind::kNotify, ui::kUdnDeltaPos, fill_up_down,
     up_key},
    {"up-down pos-changed, key in buddy", up_down(), Kind::kNotify, ui::kUdnPosChanged,
     fill_up_down, up_key},
    {"up-down, the buddy's change", up_down(), Kind::kCommand, static_cast<int32_t>(ui::kEnChange),
     fill_up_down, up_key, 1, kField},
    // Tab controls.
    {"tabs set-focus", tabs(), Kind::kNotify, ui::kNmSetFocus, fill_tabs, tab_in},
    {"tabs kill-focus", tabs(), Kind::kNotify, ui::kNmKillFocus, fill_tabs, tab_through},
    {"tabs sel-changing, click", tabs(), Kind::kNotify, ui::kTcnSelChanging, fill_tabs,
     choose_second},
    {"tabs sel-change, click", tabs(), Kind::kNotify, ui::kTcnSelChange, fill_tabs, choose_second},
    {"tabs sel-change, key", tabs(), Kind::kNotify, ui::kTcnSelChange, fill_tabs, tab_and_right},
    {"tabs key-down", tabs(), Kind::kNotify, ui::kTcnKeyDown, fill_tabs, tab_and_right},
};

TEST_F(ControlsTest, EachControlMayBeDestroyedFromInsideEachOfItsNotifications) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Has to be complete before dialog_box is called, since the init message and the first paint
    // already read it.
    g_run = {};
    g_run.c = &c;
    g_run.armed = c.armed_early;
    ui::DialogTemplate t = dialog(
        960, 200, 110,
        {{kField, ui::kClassEdit, u"", 10, 8, 60, 14, ui::kWsBorder | kTab | ui::kEsAutoHScroll},
         c.item,
         cancel_button(140, 90)});
    robot::on_dialog(960, [&c](ZorWnd dlg) {
      // Taken before the action, because the id no longer finds the control afterwards. If an
      // early row has already destroyed it, this is 0, and the checks below still hold.
      ZorWnd control = ui::get_dlg_item(dlg, kCtl);
      // Armed only now, so that notifications from filling and first showing the control do not
      // use up the count.
      g_run.armed = true;
      c.act(dlg);
      // Lets whatever the action left in the queue run out, so that late messages to the destroyed
      // control arrive before the checks.
      robot::settle();
      EXPECT_TRUE(g_run.destroyed) << "the notification never came";
      EXPECT_FALSE(ui::is_window(control));
      EXPECT_EQ(ui::get_dlg_item(dlg, kCtl), 0u);
      // The dialog goes on: its field takes text and Cancel closes it.
      robot::click(dlg, kField);
      robot::type(u"7");
      robot::click(dlg, ui::kIdCancel);
    });
    EXPECT_EQ(ui::dialog_box(t, 0, dialog_proc), ui::kIdCancel);
    // Collected inside the loop, where the trace still carries the name of this row, and before
    // the robot is started again for the next one.
    for (const std::string& f : robot::failures()) ADD_FAILURE() << "robot: " << f;
    robot::start();
  }
}

}  // namespace
