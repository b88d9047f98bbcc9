// Sorted list boxes with item data, and tab controls, driven as a person drives them.
#include "controls_support.h"

#include <algorithm>

namespace {

using namespace ctltest;

// Control ids used in the template and matched in the proc to tell which control a message came
// from.
constexpr uint32_t kList = 400;
constexpr uint32_t kTabs = 401;

// Shared by the dialog proc, which fills it while the dialog is open, and the test script, which
// reads it and can set refuse_tab_change. Each test resets it first so no codes carry over from
// the test before.
struct Log {
  std::vector<uint32_t> list_codes;
  std::vector<int32_t> tab_codes;
  bool refuse_tab_change = false;
  uintptr_t data_on_ok = 0;
} g_log;

intptr_t proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  ZorWnd l = ui::get_dlg_item(dlg, kList);
  switch (msg) {
    case ui::kMsgInitDialog: {
      // Added in the kernel's order, each with its own identifier.
      const char16_t* names[] = {u"Trees",  u"buildings", u"Roads", u"water",
                                 u"Fences", u"Signs",     u"Roads"};
      // The data is 1000 plus the order of adding, so an item can still be told after sorting:
      // "buildings" gets 1001, and the two "Roads" get 1002 and 1006.
      for (int i = 0; i < 7; ++i) ui::listbox_add_item(l, names[i], 1000 + i);
      ZorWnd t = ui::get_dlg_item(dlg, kTabs);
      for (const char16_t* s : {u"General", u"Line", u"Pen"})
        ui::tab_insert_item(t, ui::tab_count(t), s);
      return 1;
    }
    case ui::kMsgCommand:
      if (ui::lo_word(wp) == kList) {
        g_log.list_codes.push_back(ui::hi_word(wp));
        return 1;
      }
      if (ui::lo_word(wp) == ui::kIdOk) {
        // The selection is read before the dialog ends. With nothing selected the index is
        // negative and 0 is logged, a value no item carries.
        int sel = ui::listbox_get_cur_sel(l);
        g_log.data_on_ok = sel >= 0 ? ui::listbox_get_item_data(l, sel) : 0;
        ui::end_dialog(dlg, 1);
        return 1;
      }
      if (ui::lo_word(wp) == ui::kIdCancel) {
        ui::end_dialog(dlg, 2);
        return 1;
      }
      return 0;
    case ui::kMsgNotify: {
      auto* h = reinterpret_cast<const ui::NotifyHeader*>(lp);
      if (h->id != kTabs) return 0;
      g_log.tab_codes.push_back(h->code);
      // Returning 1 only says the message was handled; the answer itself goes through
      // set_msg_result, where 1 refuses the change and 0 lets it go on.
      if (h->code == ui::kTcnSelChanging) ui::set_msg_result(dlg, g_log.refuse_tab_change ? 1 : 0);
      return 1;
    }
    default:
      return 0;
  }
}

// Seven names do not fit in a list 50 units high, which the scrolling check relies on.
ui::DialogTemplate list_dialog() {
  return dialog(
      940, 260, 110,
      {{kList, ui::kClassListBox, u"", 10, 10, 100, 50,
        ui::kLbsSort | ui::kLbsNotify | ui::kWsBorder | ui::kWsVScroll | ui::kWsHScroll |
            ui::kLbsNoIntegralHeight | ui::kWsTabStop},
       {kTabs, ui::kClassTab, u"", 120, 10, 130, 60, ui::kWsTabStop | ui::kTcsFocusOnButtonDown},
       ok_button(200, 90),
       cancel_button(140, 90)});
}

TEST_F(ControlsTest, SortedListBoxShowsNamesInOrderAndKeepsEachItemsData) {
  g_log = {};
  robot::expect_dialog(940, [](ZorWnd dlg) {
    // The order ignores case: "buildings" stands before "Fences", and "water" comes last.
    EXPECT_EQ(robot::items(dlg, kList),
              (std::vector<std::u16string>{u"buildings", u"Fences", u"Roads", u"Roads", u"Signs",
                                           u"Trees", u"water"}));
    EXPECT_EQ(robot::selected_index(dlg, kList), -1);
    // The second "Roads" added comes after the first.
    ZorWnd l = robot::control(dlg, kList);
    EXPECT_EQ(ui::listbox_get_item_data(l, 2), 1002u);
    EXPECT_EQ(ui::listbox_get_item_data(l, 3), 1006u);
    EXPECT_EQ(ui::listbox_find_string_exact(l, u"roads"), 2);
    // The search starts after the given index, so passing 2 skips the first "Roads" and finds the
    // one at 3.
    EXPECT_EQ(ui::listbox_find_string_exact(l, u"roads", 2), 3);
    // The last items are out of sight: choosing one scrolls to it.
    EXPECT_TRUE(robot::choose_item(dlg, kList, u"water"));
    // "water" was the fourth name added, so its data is 1000 + 3.
    EXPECT_EQ(ui::listbox_get_item_data(l, robot::selected_index(dlg, kList)), 1003u);
    EXPECT_GT(ui::send(l, ui::kMsgListBoxGetTopIndex), 0);
    // One code is counted instead of comparing the whole log, which takes in every code the list
    // sends.
    EXPECT_EQ(std::count(g_log.list_codes.begin(), g_log.list_codes.end(), ui::kLbnSelChange), 1);
    // Keys move the selection, each move notified.
    g_log.list_codes.clear();
    robot::key(ui::kKeyHome);
    robot::key(ui::kKeyDown);
    EXPECT_EQ(robot::selected_text(dlg, kList), u"Fences");
    // Home goes from row 6 to row 0 and Down to row 1, "Fences": two changes.
    EXPECT_EQ(std::count(g_log.list_codes.begin(), g_log.list_codes.end(), ui::kLbnSelChange), 2);
    robot::type("t");
    EXPECT_EQ(robot::selected_text(dlg, kList), u"Trees");
    // A double click chooses and tells.
    g_log.list_codes.clear();
    // Row 0 is "buildings"; it stays selected until OK, which gives the 1001 checked after the
    // dialog closes.
    robot::choose_item(dlg, kList, 0);
    ZorRect r{};
    ui::send(l, ui::kMsgListBoxGetItemRect, 0, reinterpret_cast<ui::LParam>(&r));
    robot::double_click_at(l, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_EQ(std::count(g_log.list_codes.begin(), g_log.list_codes.end(), ui::kLbnDblClk), 1);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(ui::dialog_box(list_dialog(), 0, proc), 1);
  EXPECT_EQ(g_log.data_on_ok, 1001u);
}

TEST_F(ControlsTest, TabControlAsksBeforeMovingAndTellsAfter) {
  g_log = {};
  robot::expect_dialog(940, [](ZorWnd dlg) {
    EXPECT_EQ(robot::selected_index(dlg, kTabs), 0);
    EXPECT_TRUE(robot::choose_item(dlg, kTabs, 2));
    // The focus code comes first because the tab control takes the focus on button down.
    EXPECT_EQ(g_log.tab_codes,
              (std::vector<int32_t>{ui::kNmSetFocus, ui::kTcnSelChanging, ui::kTcnSelChange}));
    EXPECT_EQ(robot::focus_id(), kTabs);
    // Left moves one tab back.
    robot::key(ui::kKeyLeft);
    EXPECT_EQ(robot::selected_index(dlg, kTabs), 1);
    // A refused change leaves the tab where it is and tells nothing after.
    g_log.refuse_tab_change = true;
    g_log.tab_codes.clear();
    robot::choose_item(dlg, kTabs, 0);
    EXPECT_EQ(robot::selected_index(dlg, kTabs), 1);
    // The tabs already have the focus, so only the question is logged, with no focus code before
    // it.
    EXPECT_EQ(g_log.tab_codes, (std::vector<int32_t>{ui::kTcnSelChanging}));
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(ui::dialog_box(list_dialog(), 0, proc), 2);
}

}  // namespace
