// Combo boxes and up-down controls driven as a person drives them.
#include "controls_support.h"

#include <algorithm>

namespace {

using namespace ctltest;

// Drives combo boxes and up-down controls through dialogs that run for real, with a robot playing
// the user. Most tests clear a global log, register a script for the dialog's id and then call
// dialog_box, which returns only when a button ends the dialog, so both steps must come first. The
// dialog procedure fills the control and writes what the control sends into the log, while the
// script acts and checks. What the procedure noted is also checked after dialog_box returns. Two
// tests need no dialog procedure and call the controls directly on windows they create and destroy
// themselves.
constexpr uint32_t kCombo = 100;
constexpr uint32_t kEdit = 200;
constexpr uint32_t kSpin = 201;

// ---- A combo box of texts with item data ----------------------------------------

struct ComboLog {
  std::vector<uint32_t> codes;  // notification codes from the combo box, in order
  // Starts at -2 because -1 is a real answer, the one combo_get_cur_sel gives when nothing is
  // selected. A test can so tell a change that never came from one that left no selection.
  int sel_at_change = -2;       // the selection when the last selection change came
  // Stays 0 unless OK was pressed; the items carry 11, 22 and 33, so 0 matches none of them.
  uintptr_t data_on_ok = 0;
} g_combo;

// Fills the combo box at start-up, logs its notifications and ends the dialog with 1 for OK or 2
// for Cancel. A command carries the control id in the low word of wp and the notification code in
// the high word. Return 1 means handled, 0 leaves the message to the default handling.
intptr_t combo_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
  ZorWnd c = ui::get_dlg_item(dlg, kCombo);
  switch (msg) {
    case ui::kMsgInitDialog:
      ui::combo_add_item(c, u"Red", 11);
      ui::combo_add_item(c, u"Green", 22);
      ui::combo_add_item(c, u"Blue", 33);
      // Tests count on Red being selected at the start. The first test expects one kCbnSelChange
      // in all after its choice, without clearing the log first, so this call must not send one
      // itself.
      ui::combo_set_cur_sel(c, 0);
      return 1;
    case ui::kMsgCommand:
      if (ui::lo_word(wp) == kCombo) {
        g_combo.codes.push_back(ui::hi_word(wp));
        // Reading the selection inside the notification checks that the combo box has updated it
        // before telling its parent. Choosing Blue must give 2 here, not the old 0.
        if (ui::hi_word(wp) == ui::kCbnSelChange) g_combo.sel_at_change = ui::combo_get_cur_sel(c);
        return 1;
      }
      if (ui::lo_word(wp) == ui::kIdOk) {
        // Looks the data up while the combo box still exists; the tests read the saved number only
        // after the dialog has ended.
        g_combo.data_on_ok = ui::combo_get_item_data(c, ui::combo_get_cur_sel(c));
        ui::end_dialog(dlg, 1);
        return 1;
      }
      if (ui::lo_word(wp) == ui::kIdCancel) {
        ui::end_dialog(dlg, 2);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// Builds dialog 900, the id the scripts are registered under. The combo box must stay the first
// item, since one test moves it through items[0]. The height given for it is dropped_height, which
// leaves room for the open list and is not the height of the closed field.
ui::DialogTemplate combo_dialog(uint32_t combo_style, int16_t dropped_height = 60) {
  return dialog(900, 180, 100,
                {{kCombo, ui::kClassComboBox, u"", 10, 10, 100, dropped_height,
                  combo_style | ui::kWsTabStop | ui::kWsVScroll | ui::kWsGroup},
                 ok_button(120, 10),
                 cancel_button(120, 30)});
}

int count(const std::vector<uint32_t>& v, uint32_t code) {
  return static_cast<int>(std::count(v.begin(), v.end(), code));
}

TEST_F(ControlsTest, ComboChoosingAnItemNotifiesAndKeepsItsData) {
  g_combo = {};
  robot::expect_dialog(900, [](ZorWnd dlg) {
    EXPECT_EQ(robot::items(dlg, kCombo), (std::vector<std::u16string>{u"Red", u"Green", u"Blue"}));
    EXPECT_EQ(robot::text(dlg, kCombo), u"Red");
    // Index 2 is Blue. The four counts below ask for one of each notification for the whole open,
    // pick and close sequence, so a duplicate fails as surely as a missing one.
    EXPECT_TRUE(robot::choose_item(dlg, kCombo, 2));
    ZorWnd c = robot::control(dlg, kCombo);
    EXPECT_FALSE(ui::combo_is_dropped(c));
    EXPECT_EQ(robot::selected_text(dlg, kCombo), u"Blue");
    EXPECT_EQ(count(g_combo.codes, ui::kCbnDropDown), 1);
    EXPECT_EQ(count(g_combo.codes, ui::kCbnSelChange), 1);
    EXPECT_EQ(count(g_combo.codes, ui::kCbnSelEndOk), 1);
    EXPECT_EQ(count(g_combo.codes, ui::kCbnCloseUp), 1);
    EXPECT_EQ(g_combo.sel_at_change, 2);
    EXPECT_EQ(robot::focus_id(), kCombo);

    // Up and Down step the selection while the list is closed; the ends hold.
    g_combo.codes.clear();
    // The selection goes from 2 to 1, back to 2, and then stays at 2 because Blue is last. Three
    // keys therefore make only two kCbnSelChange notifications: the key that hits the end must
    // send none.
    robot::key(ui::kKeyUp);
    EXPECT_EQ(robot::selected_index(dlg, kCombo), 1);
    robot::key(ui::kKeyDown);
    robot::key(ui::kKeyDown);
    EXPECT_EQ(robot::selected_index(dlg, kCombo), 2);
    EXPECT_EQ(count(g_combo.codes, ui::kCbnSelChange), 2);
    // A typed first letter finds the item.
    robot::type("r");
    EXPECT_EQ(robot::selected_text(dlg, kCombo), u"Red");

    // Opened with F4, moved, then given up with Escape: nothing changes and the
    // dialog stays open.
    g_combo.codes.clear();
    // The log was cleared just before, as stepping and typing had left kCbnSelChange entries in it
    // that would spoil the check for zero below.
    robot::key(ui::kKeyF4);
    EXPECT_TRUE(ui::combo_is_dropped(c));
    robot::key(ui::kKeyDown);
    robot::escape();
    EXPECT_FALSE(ui::combo_is_dropped(c));
    EXPECT_EQ(robot::selected_text(dlg, kCombo), u"Red");
    EXPECT_EQ(count(g_combo.codes, ui::kCbnSelEndCancel), 1);
    EXPECT_EQ(count(g_combo.codes, ui::kCbnSelChange), 0);
    // Alt+Down opens, Down and Enter take the next item without pressing OK.
    robot::key(ui::kKeyDown, ui::kModAlt);
    EXPECT_TRUE(ui::combo_is_dropped(c));
    robot::key(ui::kKeyDown);
    robot::enter();
    EXPECT_EQ(robot::selected_text(dlg, kCombo), u"Green");
    EXPECT_TRUE(ui::is_window(dlg));
    robot::click(dlg, ui::kIdOk);
  });
  // The script above runs inside this call. The result 1 shows that the dialog ended through OK,
  // and 22 is the data added with Green, the last item taken.
  EXPECT_EQ(ui::dialog_box(combo_dialog(ui::kCbsDropDownList), 0, combo_proc), 1);
  EXPECT_EQ(g_combo.data_on_ok, 22u);
}

TEST_F(ControlsTest, ComboClickOutsideItsOpenListClosesItWithoutAChoice) {
  g_combo = {};
  robot::expect_dialog(900, [](ZorWnd dlg) {
    ZorWnd c = robot::control(dlg, kCombo);
    robot::click(dlg, kCombo);
    ASSERT_TRUE(ui::combo_is_dropped(c));
    // The list's handle is kept from while it is open, because combo_list_window gives 0 once the
    // list has closed and its visibility could not be asked about then.
    ZorWnd list = ui::combo_list_window(c);
    EXPECT_TRUE(ui::is_class(list, ui::kClassListBox)) << "the drop-down is a list box";
    ZorRect lr = ui::get_window_rect(list);
    ZorRect cr = ui::get_window_rect(c);
    EXPECT_EQ(lr.top, cr.bottom);  // below the field, as wide as the combo box
    EXPECT_EQ(lr.right - lr.left, cr.right - cr.left);
    // The point lies 40 pixels right of the combo box. The list is as wide as the box, so the
    // click misses both the field and the list.
    robot::click_screen({cr.right + 40, cr.top});
    EXPECT_FALSE(ui::combo_is_dropped(c));
    EXPECT_FALSE(ui::is_visible(list));
    EXPECT_EQ(ui::combo_list_window(c), 0u);
    EXPECT_EQ(robot::selected_index(dlg, kCombo), 0);
    robot::click(dlg, ui::kIdCancel);
  });
  // The 2 comes from the Cancel branch of combo_proc, so the click outside the list did not end
  // the dialog in some other way.
  EXPECT_EQ(ui::dialog_box(combo_dialog(ui::kCbsDropDownList), 0, combo_proc), 2);
}

TEST_F(ControlsTest, ComboNearTheBottomOfTheScreenOpensItsListAbove) {
  g_combo = {};
  ui::DialogTemplate t = combo_dialog(ui::kCbsDropDownList, 120);
  // Centring must be switched off and absolute placing switched on, or the y set below would not
  // decide where the dialog stands.
  t.style = (t.style & ~ui::kDsCenter) | ui::kDsAbsAlign;
  t.y = 30000;  // kept on the work area: the dialog stands at its bottom
  t.items[0].y = 80;
  robot::expect_dialog(900, [](ZorWnd dlg) {
    ZorWnd c = robot::control(dlg, kCombo);
    // Checks the set-up before the behaviour: fewer than 100 pixels may remain under the combo
    // box. With more room the list could open downwards and the test would say nothing about
    // opening above.
    ASSERT_GT(ui::get_window_rect(c).bottom + 100, ui::work_area().bottom);
    robot::click(dlg, kCombo);
    ZorWnd list = ui::combo_list_window(c);
    ASSERT_TRUE(list);
    EXPECT_EQ(ui::get_window_rect(list).bottom, ui::get_window_rect(c).top);
    EXPECT_TRUE(robot::choose_item(dlg, kCombo, 1));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, combo_proc), 1);
  EXPECT_EQ(g_combo.data_on_ok, 22u);
}

// The items go in out of order, and each number is its item's place in the sorted list, so Alpha
// must be found at index 0 with data 1. That shows the data moving with the text. Searching for
// BETA and getting index 1 shows that case is ignored.
TEST_F(ControlsTest, SortedComboPlacesItemsByTextIgnoringCase) {
  ZorWnd top = ui::create_window(ui::kClassDialog, u"", ui::kWsPopup, 0, 0, 0, 200, 200, 0, 0);
  ZorWnd c =
      ui::create_window(ui::kClassComboBox, u"", ui::kWsChild | ui::kCbsDropDownList | ui::kCbsSort,
                        0, 10, 10, 100, 80, top, kCombo);
  ASSERT_TRUE(c);
  ui::combo_add_item(c, u"beta", 2);
  ui::combo_add_item(c, u"Alpha", 1);
  ui::combo_add_item(c, u"gamma", 3);
  EXPECT_EQ(ui::combo_get_item_text(c, 0), u"Alpha");
  EXPECT_EQ(ui::combo_get_item_data(c, 0), 1u);
  EXPECT_EQ(ui::combo_get_item_text(c, 2), u"gamma");
  EXPECT_EQ(ui::combo_find_string_exact(c, u"BETA"), 1);
  // Only indexes 0 to 2 exist, so 5 is refused with an error, and the combo box still has no
  // selection.
  EXPECT_EQ(ui::combo_set_cur_sel(c, 5), ui::kCbErr);
  EXPECT_EQ(ui::combo_get_cur_sel(c), -1);
  ui::destroy_window(top);
}

// ---- An owner-drawn combo box without strings ------------------------------------

struct OwnerLog {
  std::vector<ui::MeasureItem> measures;
  std::vector<ui::DrawItem> draws;
} g_owner;

// Parent of an owner-drawn combo box that holds only data values. It answers the measure and draw
// messages and logs a copy of each, so the test can look at them after the messages have returned.
intptr_t owner_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  ZorWnd c = ui::get_dlg_item(dlg, kCombo);
  switch (msg) {
    case ui::kMsgInitDialog:
      for (uintptr_t d : {0x1000u, 0x2000u, 0x3000u}) ui::combo_add_data(c, d);
      // Looks the value up instead of assuming a place; 0x3000 was added last, so index 2 becomes
      // selected.
      ui::combo_set_cur_sel(c, ui::combo_find_data(c, 0x3000));
      return 1;
    case ui::kMsgMeasureItem: {
      auto* mi = reinterpret_cast<ui::MeasureItem*>(lp);
      // The copy must be taken before the height is changed: the test reads the proposed height
      // from it and works out the expected one.
      g_owner.measures.push_back(*mi);
      // The cast drops the fraction, so a proposed 13 becomes 29, from 29.9. The test repeats the
      // same multiplication and cast; change both together.
      mi->item_height = static_cast<uint32_t>(mi->item_height * 2.3);
      return 1;
    }
    case ui::kMsgDrawItem: {
      auto* di = reinterpret_cast<ui::DrawItem*>(lp);
      g_owner.draws.push_back(*di);
      // A swatch per item: the data names the colour.
      gfx::Brush b;
      b.colour = (di->item_state & ui::kOdsSelected) ? ui::sys_colour(ui::kColourHighlight)
                                                     : ui::sys_colour(ui::kColourWindow);
      ZorRect r = di->item_rect;
      gfx::fill_rect(di->dc, r, b);
      // A negative item_id stands for no item, so only the background is painted and item_data is
      // not looked at.
      if (di->item_id >= 0) {
        gfx::Brush ink;
        ink.colour = di->item_data == 0x1000   ? ZOR_RGB(200, 0, 0)
                     : di->item_data == 0x2000 ? ZOR_RGB(0, 160, 0)
                                               : ZOR_RGB(0, 0, 200);
        // The swatch is inset by 4 at the sides and 3 above and below, which leaves the highlight
        // showing around it. In a row 29 high it is 23 high.
        gfx::fill_rect(di->dc, {r.left + 4, r.top + 3, r.right - 4, r.bottom - 3}, ink);
      }
      return 1;
    }
    case ui::kMsgCommand:
      if (ui::lo_word(wp) == ui::kIdOk || ui::lo_word(wp) == ui::kIdCancel) {
        // The button's id is the dialog's result, so the test's expected 1 is kIdOk.
        ui::end_dialog(dlg, ui::lo_word(wp));
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

TEST_F(ControlsTest, OwnerDrawnComboWithoutStringsAsksItsParentToMeasureAndDraw) {
  g_owner = {};
  robot::expect_dialog(900, [](ZorWnd dlg) {
    ZorWnd c = robot::control(dlg, kCombo);
    // Asked once for the field and once for the items, both through the dialog.
    ASSERT_EQ(g_owner.measures.size(), 2u);
    EXPECT_EQ(g_owner.measures[0].item_id, -1);
    EXPECT_EQ(g_owner.measures[1].item_id, 0);
    EXPECT_EQ(g_owner.measures[0].ctl_type, ui::kOdtComboBox);
    EXPECT_EQ(g_owner.measures[1].ctl_id, kCombo);
    uint32_t proposed = g_owner.measures[1].item_height;
    int tall = static_cast<int>(proposed * 2.3);
    EXPECT_EQ(ui::send(c, ui::kMsgComboGetItemHeight, 0), tall);
    // Index -1 asks for the height of the field, as it did in the measure message. The combo box
    // as a whole is 6 pixels taller than that.
    EXPECT_EQ(ui::send(c, ui::kMsgComboGetItemHeight, static_cast<ui::WParam>(-1)), tall);
    EXPECT_EQ(ui::get_window_rect(c).bottom - ui::get_window_rect(c).top, tall + 6);
    // No texts are kept: the items are their data.
    EXPECT_EQ(robot::items(dlg, kCombo), (std::vector<std::u16string>{u"", u"", u""}));
    EXPECT_EQ(ui::combo_get_item_data(c, 2), 0x3000u);
    // The field was drawn by the dialog with the selected item's data.
    bool field = std::any_of(g_owner.draws.begin(), g_owner.draws.end(), [](const ui::DrawItem& d) {
      return (d.item_state & ui::kOdsComboEdit) && d.item_id == 2 && d.item_data == 0x3000;
    });
    EXPECT_TRUE(field);
    // Drops the drawing done before the list was opened, so the rows looked for below must come
    // from the open list.
    g_owner.draws.clear();
    robot::click(dlg, kCombo);
    ASSERT_TRUE(ui::combo_is_dropped(c));
    // Every row of the open list is drawn by the dialog, the current one selected.
    for (int i = 0; i < 3; ++i) {
      bool drawn =
          std::any_of(g_owner.draws.begin(), g_owner.draws.end(), [&](const ui::DrawItem& d) {
            // The field is ruled out because it shows item 2 as well and could pass for the last
            // row. Row i must carry 0x1000 * (i + 1), so row 2 carries 0x3000, and only row 2 may
            // be selected. The window named is the combo box, not its list.
            return !(d.item_state & ui::kOdsComboEdit) && d.item_id == i &&
                   d.item_data == 0x1000u * (i + 1) && d.item_wnd == c &&
                   ((d.item_state & ui::kOdsSelected) != 0) == (i == 2) &&
                   d.item_rect.bottom - d.item_rect.top == tall;
          });
      EXPECT_TRUE(drawn) << "row " << i;
    }
    robot::escape();
    EXPECT_TRUE(robot::choose_item(dlg, kCombo, 0));
    EXPECT_EQ(ui::combo_get_item_data(c, ui::combo_get_cur_sel(c)), 0x1000u);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(ui::dialog_box(combo_dialog(ui::kCbsDropDownList | ui::kCbsOwnerDrawFixed, 120), 0,
                           owner_proc),
            1);
}

// ---- Up-down controls -------------------------------------------------------------

struct SpinCase {
  const char* name;
  ui::LParam packed_range;  // as the range message takes it: lower in the high half
  const char16_t* start;
  enum Action { kUpArrow, kDownArrow, kUpKey, kDownKey } action;
  const char16_t* expected;
  bool refuse = false;  // the dialog refuses the step
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SpinCase. Without
// it a failing parameter would be printed as raw bytes.
void PrintTo(const SpinCase& c, std::ostream* os) {
  *os << c.name;
}

// The case has to be in place before the dialog opens, because spin_proc reads its start text and
// range while the dialog is being set up.
struct SpinLog {
  SpinCase c;
  std::vector<ui::UpDownNotify> notes;
} g_spin;

intptr_t spin_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog:
      ui::set_dlg_item_text(dlg, kEdit, g_spin.c.start);
      // The range goes in as the raw packed message value, so the control's own unpacking is
      // tested too. The text is set before it and may lie outside the range, as 40000 does.
      ui::send_dlg_item(dlg, kSpin, ui::kMsgUpDownSetRange, 0, g_spin.c.packed_range);
      return 1;
    case ui::kMsgNotify: {
      auto* n = reinterpret_cast<const ui::UpDownNotify*>(lp);
      if (n->hdr.id == kSpin) g_spin.notes.push_back(*n);
      // A result of 1 to kUdnDeltaPos refuses the step. It is passed through set_msg_result
      // because the return value only says that the message was handled.
      if (n->hdr.code == ui::kUdnDeltaPos && g_spin.c.refuse) ui::set_msg_result(dlg, 1);
      return 1;
    }
    case ui::kMsgCommand:
      if (ui::lo_word(wp) == ui::kIdOk || ui::lo_word(wp) == ui::kIdCancel) {
        ui::end_dialog(dlg, ui::lo_word(wp));
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// The edit must come before the up-down, which picks the control ahead of it as its buddy. Without
// kUdsNoThousands, a value such as 32767 could be written with a separator and would not match the
// expected text.
ui::DialogTemplate spin_dialog() {
  return dialog(901, 160, 60,
                {{kEdit, ui::kClassEdit, u"", 10, 10, 60, 14,
                  ui::kWsBorder | ui::kWsTabStop | ui::kEsAutoHScroll | ui::kEsNumber},
                 {kSpin, ui::kClassUpDown, u"", 70, 10, 11, 14,
                  ui::kUdsAutoBuddy | ui::kUdsSetBuddyInt | ui::kUdsArrowKeys | ui::kUdsAlignRight |
                      ui::kUdsNoThousands},
                 ok_button(100, 10),
                 cancel_button(100, 30)});
}

class SpinBehaviour : public ControlsTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinBehaviour, ArrowsStepTowardsTheUpperOrLowerLimit) {
  g_spin = {GetParam(), {}};
  robot::expect_dialog(901, [](ZorWnd dlg) {
    ZorWnd spin = robot::control(dlg, kSpin);
    ZorWnd edit = robot::control(dlg, kEdit);
    // The arrows sit at the buddy's right edge; the buddy gave up the room.
    EXPECT_EQ(ui::updown_get_buddy(spin), edit);
    EXPECT_EQ(ui::get_window_rect(spin).left, ui::get_window_rect(edit).right);
    EXPECT_EQ(ui::get_window_rect(spin).top, ui::get_window_rect(edit).top);
    ZorRect r = ui::get_client_rect(spin);
    switch (g_spin.c.action) {
      case SpinCase::kUpArrow:
        // A quarter of the way down falls on the upper arrow, three quarters on the lower one. The
        // key actions focus the edit instead, since the arrow keys reach the up-down through its
        // buddy.
        robot::click_at(spin, {r.right / 2, r.bottom / 4});
        break;
      case SpinCase::kDownArrow:
        robot::click_at(spin, {r.right / 2, r.bottom * 3 / 4});
        break;
      case SpinCase::kUpKey:
        robot::focus(dlg, kEdit);
        robot::key(ui::kKeyUp);
        break;
      case SpinCase::kDownKey:
        robot::focus(dlg, kEdit);
        robot::key(ui::kKeyDown);
        break;
    }
    EXPECT_EQ(robot::text(dlg, kEdit), g_spin.c.expected);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(ui::dialog_box(spin_dialog(), 0, spin_proc), 1);
  // The step was announced before and after (a refused one only before).
  if (GetParam().refuse) {
    ASSERT_EQ(g_spin.notes.size(), 1u);
    EXPECT_EQ(g_spin.notes[0].hdr.code, ui::kUdnDeltaPos);
    return;
  }
  // A step stopped by a limit must be announced both ways as well: the rows that stay at 0 or 255
  // also go through these checks. The last note's position has to agree with the text in the
  // field.
  ASSERT_GE(g_spin.notes.size(), 2u);
  EXPECT_EQ(g_spin.notes[0].hdr.code, ui::kUdnDeltaPos);
  EXPECT_EQ(g_spin.notes.back().hdr.code, ui::kUdnPosChanged);
  EXPECT_EQ(ui::to_u16(std::to_string(g_spin.notes.back().pos)), GetParam().expected);
}

// The high half of the range is the lower limit and the low half the upper, and Up moves towards
// the upper. 0x7FFF0000 runs from 32767 to 0, so Up takes 5 to 4. 0x00FF0002 runs from 255 to 2,
// so Up takes 10 to 9. 0x000100FF runs from 1 to 255, so Up takes 254 to 255. A typed 40000 is
// brought back to 32767.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SpinBehaviour,
    ::testing::Values(
        SpinCase{"InvertedUpDecreases", 0x7FFF0000, u"5", SpinCase::kUpArrow, u"4"},
        SpinCase{"InvertedDownIncreases", 0x7FFF0000, u"5", SpinCase::kDownArrow, u"6"},
        SpinCase{"InvertedUpStopsAtZero", 0x7FFF0000, u"0", SpinCase::kUpArrow, u"0"},
        SpinCase{"TypedAboveTheRangeComesBack", 0x7FFF0000, u"40000", SpinCase::kDownArrow,
                 u"32767"},
        SpinCase{"UpKeyInTheBuddy", 0x7FFF0000, u"1", SpinCase::kUpKey, u"0"},
        SpinCase{"DownKeyInTheBuddy", 0x7FFF0000, u"1", SpinCase::kDownKey, u"2"},
        SpinCase{"StepsTowardsTwo", 0x00FF0002, u"10", SpinCase::kUpArrow, u"9"},
        SpinCase{"NormalRangeUpIncreases", 0x000100FF, u"254", SpinCase::kUpArrow, u"255"},
        SpinCase{"NormalRangeHoldsAtTheTop", 0x000100FF, u"255", SpinCase::kUpArrow, u"255"},
        SpinCase{"RefusedByTheDialog", 0x7FFF0000, u"5", SpinCase::kUpArrow, u"5", true}),
    [](const ::testing::TestParamInfo<SpinCase>& i) { return std::string(i.param.name); });

TEST_F(ControlsTest, UpDownPlacedAtTheBuddysLeftEdge) {
  ZorWnd top = ui::create_window(ui::kClassDialog, u"", ui::kWsPopup, 0, 0, 0, 300, 100, 0, 0);
  ZorWnd edit = ui::create_window(ui::kClassEdit, u"7", ui::kWsChild | ui::kWsVisible, 0, 20, 10,
                                  60, 20, top, kEdit);
  ZorWnd spin = ui::create_window(
      ui::kClassUpDown, u"",
      ui::kWsChild | ui::kWsVisible | ui::kUdsAutoBuddy | ui::kUdsSetBuddyInt | ui::kUdsAlignLeft,
      0, 90, 10, 12, 20, top, kSpin);
  ASSERT_TRUE(spin);
  // The up-down was created at 90 but moves to the buddy's old left edge, 20. The edit gives up
  // the 12 pixels on that side, starting at 32, and keeps its right edge at 20 + 60 = 80.
  EXPECT_EQ(ui::get_window_rect_in_parent(spin).left, 20);
  EXPECT_EQ(ui::get_window_rect_in_parent(edit).left, 32);
  EXPECT_EQ(ui::get_window_rect_in_parent(edit).right, 80);
  // The position comes from the buddy's text; setting it writes the text.
  ui::updown_set_range(spin, 0, 100);
  EXPECT_EQ(ui::updown_get_pos(spin), 7);
  ui::updown_set_pos(spin, 250);  // kept inside the range
  EXPECT_EQ(ui::get_text(edit), u"100");
  ui::destroy_window(top);
}

TEST_F(ControlsTest, HoldingAnArrowRepeatsTheStep) {
  // Only the start text and the range matter here: the script presses the lower arrow itself and
  // ignores the action and the expected text. The range is inverted, so that arrow counts up.
  g_spin = {{"hold", 0x7FFF0000, u"100", SpinCase::kUpArrow, u""}, {}};
  robot::expect_dialog(901, [](ZorWnd dlg) {
    ZorWnd spin = robot::control(dlg, kSpin);
    ZorRect r = ui::get_client_rect(spin);
    ZorPoint p = ui::client_to_screen(spin, {r.right / 2, r.bottom * 3 / 4});
    ui::InputEvent e;
    e.kind = ui::InputEvent::kMouseDown;
    e.pos = p;
    robot::move_mouse(p);
    robot::queue_event(e);
    // One step at the press, one after 400 ms and five more at 100 ms each make seven, so 100
    // becomes 107.
    robot::wait(400 + 5 * 100);  // the first step at once, then one after the delay and per repeat
    e.kind = ui::InputEvent::kMouseUp;
    robot::queue_event(e);
    robot::settle();
    EXPECT_EQ(robot::text(dlg, kEdit), u"107");
    // Were the repeat still running, this second would add about ten steps.
    robot::wait(1000);  // released: no more steps
    EXPECT_EQ(robot::text(dlg, kEdit), u"107");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(ui::dialog_box(spin_dialog(), 0, spin_proc), 1);
}

}  // namespace
