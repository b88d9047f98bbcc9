// Report-view list views driven as a person drives them: selecting rows, editing a
// label that the dialog accepts or refuses, double-clicking a cell.
#include "controls_support.h"

#include <algorithm>

namespace {

using namespace ctltest;

constexpr uint32_t kList = 300;

struct ListLog {
  std::vector<ui::ListViewNotify> changes;  // kLvnItemChanged
  std::vector<ui::ListViewNotify> clicks;   // kNmDblClk
  std::vector<std::u16string> ends;         // typed texts at kLvnEndLabelEdit ("<cancel>")
  int begins = 0;
  ZorPoint hit_cell{-2, -2};  // the dialog's own hit test at the pointer on a double click
} g_list;

intptr_t list_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  ZorWnd lv = ui::get_dlg_item(dlg, kList);
  switch (msg) {
    case ui::kMsgInitDialog: {
      ui::listview_set_extended_style(lv, ui::kLvxFullRowSelect, ui::kLvxFullRowSelect);
      const char16_t* heads[] = {u"Name", u"Active", u"Visible", u"Locked"};
      for (int k = 0; k < 4; ++k) ui::listview_insert_column(lv, k, heads[k], k == 0 ? 120 : 50);
      const char16_t* rows[][4] = {{u"Layer 0", u"Yes", u"Yes", u"No"},
                                   {u"Roads", u"No", u"Yes", u"No"},
                                   {u"Rivers", u"No", u"No", u"Yes"}};
      for (int r = 0; r < 3; ++r) {
        ui::listview_insert_item(lv, r, rows[r][0], 100 + r);
        for (int c = 1; c < 4; ++c) ui::listview_set_item_text(lv, r, c, rows[r][c]);
      }
      return 1;
    }
    case ui::kMsgNotify: {
      auto* h = reinterpret_cast<const ui::NotifyHeader*>(lp);
      if (h->id != kList) return 0;
      if (h->code == ui::kLvnItemChanged) {
        g_list.changes.push_back(*reinterpret_cast<const ui::ListViewNotify*>(lp));
      } else if (h->code == ui::kNmDblClk) {
        g_list.clicks.push_back(*reinterpret_cast<const ui::ListViewNotify*>(lp));
        ui::ListViewHitTest ht =
            ui::listview_sub_item_hit_test(lv, ui::screen_to_client(lv, ui::cursor_pos()));
        g_list.hit_cell = {ht.item, ht.sub_item};
      } else if (h->code == ui::kLvnBeginLabelEdit) {
        ++g_list.begins;
      } else if (h->code == ui::kLvnEndLabelEdit) {
        auto* di = reinterpret_cast<const ui::ListViewDispInfo*>(lp);
        std::u16string t = di->item.text ? di->item.text : u"<cancel>";
        g_list.ends.push_back(t);
        // The dialog refuses one name and accepts every other.
        ui::set_msg_result(dlg, di->item.text && t != u"Bad" ? 1 : 0);
        return 1;
      }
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

ui::DialogTemplate list_dialog() {
  return dialog(910, 308, 121,
                {{kList, ui::kClassListView, u"List2", 7, 7, 224, 107,
                  ui::kLvsReport | ui::kLvsSingleSel | ui::kLvsShowSelAlways | ui::kLvsEditLabels |
                      ui::kLvsNoSortHeader | ui::kWsBorder | ui::kWsGroup | ui::kWsTabStop},
                 cancel_button(251, 83),
                 ok_button(251, 100)});
}

TEST_F(ControlsTest, ListViewSelectsWholeRowsByMouseAndKeys) {
  g_list = {};
  robot::expect_dialog(910, [](ZorWnd dlg) {
    EXPECT_EQ(robot::selected_index(dlg, kList), -1);
    EXPECT_EQ(robot::items(dlg, kList),
              (std::vector<std::u16string>{u"Layer 0", u"Roads", u"Rivers"}));
    // A click on any cell of a row selects the row.
    robot::click_cell(dlg, kList, 1, 2);
    EXPECT_EQ(robot::selected_index(dlg, kList), 1);
    ASSERT_FALSE(g_list.changes.empty());
    const ui::ListViewNotify& n = g_list.changes.back();
    EXPECT_EQ(n.item, 1);
    EXPECT_TRUE(n.new_state & ui::kLvisSelected);
    EXPECT_FALSE(n.old_state & ui::kLvisSelected);
    EXPECT_EQ(static_cast<long>(n.param), 101);
    // Down moves the selection and tells about both rows.
    g_list.changes.clear();
    robot::key(ui::kKeyDown);
    EXPECT_EQ(robot::selected_index(dlg, kList), 2);
    auto about = [](int row, bool selected) {
      return std::any_of(
          g_list.changes.begin(), g_list.changes.end(), [&](const ui::ListViewNotify& c) {
            return c.item == row && ((c.new_state & ui::kLvisSelected) != 0) == selected;
          });
    };
    EXPECT_TRUE(about(1, false));
    EXPECT_TRUE(about(2, true));
    robot::key(ui::kKeyDown);  // the last row holds
    EXPECT_EQ(robot::selected_index(dlg, kList), 2);
    robot::key(ui::kKeyHome);
    EXPECT_EQ(robot::selected_index(dlg, kList), 0);
    // A click below the last row leaves no row selected.
    ZorWnd lv = robot::control(dlg, kList);
    ZorRect cr = ui::get_client_rect(lv);
    robot::click_at(lv, {20, cr.bottom - 3});
    EXPECT_EQ(robot::selected_index(dlg, kList), -1);
    // Reading a cell into a short buffer cuts it.
    char16_t buf[5];
    ui::ListViewItem it{ui::kLvifText, 0, 0, 0, 0, 5, buf, 0};
    EXPECT_EQ(ui::send(lv, ui::kMsgListViewGetItemText, 0, reinterpret_cast<ui::LParam>(&it)), 4);
    EXPECT_EQ(std::u16string(buf), u"Laye");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(ui::dialog_box(list_dialog(), 0, list_proc), 1);
}

TEST_F(ControlsTest, ListViewLabelEditIsAcceptedOrRefusedByTheDialog) {
  g_list = {};
  robot::expect_dialog(910, [](ZorWnd dlg) {
    ZorWnd lv = robot::control(dlg, kList);
    // A second click on the selected row's label opens the editor once the
    // double-click time has passed.
    robot::click_cell(dlg, kList, 1, 0);
    robot::click_cell(dlg, kList, 1, 0);
    EXPECT_EQ(ui::listview_edit_control(lv), 0u);
    robot::wait(600);
    ZorWnd ed = ui::listview_edit_control(lv);
    ASSERT_NE(ed, 0u);
    EXPECT_EQ(robot::focus_window(), ed);
    EXPECT_EQ(ui::get_text(ed), u"Roads");
    robot::type("Main roads");
    robot::enter();  // ends the edit; the dialog stays open
    EXPECT_TRUE(ui::is_window(dlg));
    EXPECT_EQ(ui::listview_edit_control(lv), 0u);
    EXPECT_EQ(robot::cell_text(dlg, kList, 1, 0), u"Main roads");
    EXPECT_EQ(robot::focus_id(), kList);

    // Refused: the row keeps its name.
    robot::key(ui::kKeyF2);
    ASSERT_NE(ui::listview_edit_control(lv), 0u);
    robot::type("Bad");
    robot::enter();
    EXPECT_EQ(robot::cell_text(dlg, kList, 1, 0), u"Main roads");

    // Cancelled with Escape: the dialog hears of it without a text.
    robot::key(ui::kKeyF2);
    robot::type("Other");
    robot::escape();
    EXPECT_TRUE(ui::is_window(dlg));
    EXPECT_EQ(robot::cell_text(dlg, kList, 1, 0), u"Main roads");

    // Leaving the editor for another control ends it with the typed text.
    robot::key(ui::kKeyF2);
    robot::type("Streets");
    robot::click(dlg, ui::kIdCancel);
    EXPECT_EQ(g_list.begins, 4);
  });
  EXPECT_EQ(ui::dialog_box(list_dialog(), 0, list_proc), 2);
  EXPECT_EQ(g_list.ends,
            (std::vector<std::u16string>{u"Main roads", u"Bad", u"<cancel>", u"Streets"}));
}

TEST_F(ControlsTest, ListViewDoubleClickReportsTheCell) {
  g_list = {};
  robot::expect_dialog(910, [](ZorWnd dlg) {
    ZorWnd lv = robot::control(dlg, kList);
    robot::double_click_cell(dlg, kList, 2, 3);
    ASSERT_EQ(g_list.clicks.size(), 1u);
    EXPECT_EQ(g_list.clicks[0].item, 2);
    EXPECT_EQ(g_list.clicks[0].sub_item, 3);
    EXPECT_EQ(g_list.hit_cell.x, 2);
    EXPECT_EQ(g_list.hit_cell.y, 3);
    EXPECT_EQ(robot::selected_index(dlg, kList), 2);
    // A double click on the selected label opens no editor.
    robot::double_click_cell(dlg, kList, 2, 0);
    robot::wait(1000);
    EXPECT_EQ(ui::listview_edit_control(lv), 0u);
    EXPECT_EQ(g_list.clicks.back().sub_item, 0);
    // Below the last row there is no cell.
    ZorRect cr = ui::get_client_rect(lv);
    robot::double_click_at(lv, {100, cr.bottom - 3});
    EXPECT_EQ(g_list.clicks.back().item, -1);
    EXPECT_EQ(g_list.hit_cell.x, -1);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(ui::dialog_box(list_dialog(), 0, list_proc), 1);
}

TEST_F(ControlsTest, ListViewColumnsWiderThanTheListScrollSideways) {
  g_list = {};
  ui::DialogTemplate t = list_dialog();
  t.items[0].cx = 120;  // narrower than its columns
  robot::expect_dialog(910, [](ZorWnd dlg) {
    ZorWnd lv = robot::control(dlg, kList);
    ZorRect cr = ui::get_client_rect(lv);
    ZorRect cell{};
    ASSERT_TRUE(ui::listview_get_sub_item_rect(lv, 0, 1, &cell));
    EXPECT_EQ(cell.left, 120);
    // The horizontal bar's right arrow, at the bottom right of the rows.
    robot::click_at(lv, {cr.right - 8, cr.bottom - 8});
    ZorRect moved{};
    ui::listview_get_sub_item_rect(lv, 0, 1, &moved);
    EXPECT_LT(moved.left, cell.left);
    // Hit testing follows the scrolled columns.
    ui::ListViewHitTest h = ui::listview_sub_item_hit_test(lv, {moved.left + 2, moved.top + 2});
    EXPECT_EQ(h.item, 0);
    EXPECT_EQ(h.sub_item, 1);
    // Dragging a header divider resizes the column.
    ZorPoint from = ui::client_to_screen(lv, {moved.left, 5});
    robot::drag(from, {from.x + 30, from.y});
    EXPECT_EQ(ui::listview_get_column_width(lv, 0), 150);
    // A cell out of sight is scrolled to before it is clicked.
    robot::double_click_cell(dlg, kList, 2, 3);
    ASSERT_FALSE(g_list.clicks.empty());
    EXPECT_EQ(g_list.clicks.back().item, 2);
    EXPECT_EQ(g_list.clicks.back().sub_item, 3);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, list_proc), 1);
}

TEST_F(ControlsTest, SortedListViewPlacesRowsByLabel) {
  ZorWnd top = ui::create_window(ui::kClassDialog, u"", ui::kWsPopup, 0, 0, 0, 300, 200, 0, 0);
  ZorWnd lv = ui::create_window(ui::kClassListView, u"",
                                ui::kWsChild | ui::kLvsReport | ui::kLvsSortAscending, 0, 0, 0, 200,
                                100, top, kList);
  ui::listview_insert_column(lv, 0, u"Name", 100);
  for (const char16_t* t : {u"roads", u"Bridges", u"canals"}) ui::listview_insert_item(lv, 0, t);
  EXPECT_EQ(ui::listview_get_item_text(lv, 0, 0), u"Bridges");
  EXPECT_EQ(ui::listview_get_item_text(lv, 1, 0), u"canals");
  EXPECT_EQ(ui::listview_get_item_text(lv, 2, 0), u"roads");
  ui::destroy_window(top);
}

}  // namespace
