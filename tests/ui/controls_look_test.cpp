// How the list controls look in their states (focus, selection, disabled, an open
// drop-down list), against golden pictures.
#include "controls_support.h"
#include "golden.h"

#include <algorithm>
#include <climits>

namespace {

using namespace ctltest;

// Within a kind, the last id is the disabled one where there are several (kComboC, kListB, kViewB,
// kEditB with kSpinB), so one picture can show both states. The owner-drawn combo box stands apart
// and stays enabled.
enum : uint32_t {
  kComboA = 100,
  kComboB,
  kComboC,
  kComboOwner,
  kListA = 110,
  kListB,
  kViewA = 120,
  kViewB,
  kEditA = 130,
  kSpinA,
  kEditB,
  kSpinB,
  kTabs = 140,
};

// Turns a bare picture name into its path under the test data directory; callers leave out the
// folder and the extension.
std::string golden(const char* name) {
  return std::string(ZOR_TEST_DATA) + "/golden/" + name + ".png";
}

// Fills the controls when the dialog opens, then measures and draws the items of the owner-drawn
// combo box whenever it asks.
intptr_t look_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog: {
      for (uint32_t id : {kComboA, kComboB, kComboC}) {
        ZorWnd c = ui::get_dlg_item(dlg, id);
        for (const char16_t* t :
             {u"1 - Blackness", u"2 - Not Merge Pen", u"3 - Mask Not Pen", u"4 - Not Copy Pen",
              u"5 - Mask Pen Not", u"6 - Invert", u"7 - Xor Pen"})
          ui::combo_add_string(c, t);
        // The first combo box shows "2 - Not Merge Pen"; the other two both show "6 - Invert", so
        // the focused and the disabled field differ in state and not in text.
        ui::combo_set_cur_sel(c, id == kComboA ? 1 : 5);
      }
      ui::enable_window(ui::get_dlg_item(dlg, kComboC), false);
      ZorWnd o = ui::get_dlg_item(dlg, kComboOwner);
      // These items have no text, only a number from 0 to 3, which the drawing code below turns
      // into the thickness of a bar.
      for (int i = 0; i < 4; ++i) ui::combo_add_data(o, static_cast<uintptr_t>(i));
      ui::combo_set_cur_sel(o, 1);
      for (uint32_t id : {kListA, kListB}) {
        ZorWnd l = ui::get_dlg_item(dlg, id);
        for (const char16_t* t : {u"Trees", u"buildings", u"Roads", u"water", u"Fences", u"Signs"})
          ui::listbox_add_string(l, t);
        // The list style has no sorting, so index 2 is "Roads", the third name added.
        ui::listbox_set_cur_sel(l, 2);
      }
      ui::enable_window(ui::get_dlg_item(dlg, kListB), false);
      for (uint32_t id : {kViewA, kViewB}) {
        ZorWnd v = ui::get_dlg_item(dlg, id);
        ui::listview_set_extended_style(v, ui::kLvxFullRowSelect, ui::kLvxFullRowSelect);
        ui::listview_insert_column(v, 0, u"Name", 64);
        ui::listview_insert_column(v, 1, u"Active", 46);
        ui::listview_insert_column(v, 2, u"Visible", 46);
        const char16_t* rows[][3] = {
            {u"Layer 0", u"Yes", u"Yes"}, {u"Roads", u"No", u"Yes"}, {u"Rivers", u"No", u"No"}};
        for (int r = 0; r < 3; ++r) {
          ui::listview_insert_item(v, r, rows[r][0]);
          ui::listview_set_item_text(v, r, 1, rows[r][1]);
          ui::listview_set_item_text(v, r, 2, rows[r][2]);
        }
        // Row 1, "Roads", is selected in both views, so the enabled and the disabled one can be
        // compared row by row.
        ui::listview_select(v, 1);
      }
      ui::enable_window(ui::get_dlg_item(dlg, kViewB), false);
      ui::set_dlg_item_text(dlg, kEditA, u"5");
      ui::set_dlg_item_text(dlg, kEditB, u"12");
      ui::send_dlg_item(dlg, kSpinA, ui::kMsgUpDownSetRange, 0, 0x7FFF0000);
      ui::enable_window(ui::get_dlg_item(dlg, kEditB), false);
      ui::enable_window(ui::get_dlg_item(dlg, kSpinB), false);
      ZorWnd t = ui::get_dlg_item(dlg, kTabs);
      ui::tab_insert_item(t, 0, u"General");
      ui::tab_insert_item(t, 1, u"Rectangle");
      ui::tab_insert_item(t, 2, u"Pen");
      ui::tab_set_cur_sel(t, 1);
      return 1;
    }
    case ui::kMsgMeasureItem: {
      auto* mi = reinterpret_cast<ui::MeasureItem*>(lp);
      // Scales the height the control passes in, dropping the fraction: 13 becomes 19.
      mi->item_height = static_cast<uint32_t>(mi->item_height * 1.5);
      return 1;
    }
    case ui::kMsgDrawItem: {
      auto* di = reinterpret_cast<ui::DrawItem*>(lp);
      bool sel = di->item_state & ui::kOdsSelected;
      // The background is painted before the item id is tested, so a field with no item is still
      // filled.
      ui::fill_sys(di->dc, di->item_rect, sel ? ui::kColourHighlight : ui::kColourWindow);
      // A negative id means there is no item, and so no number to draw from.
      if (di->item_id >= 0) {
        gfx::Brush ink;
        ink.colour = sel ? ZOR_RGB(255, 255, 255) : ZOR_RGB(0, 0, 0);
        int mid = (di->item_rect.top + di->item_rect.bottom) / 2;
        // Data 0 to 3 gives bars 1 to 4 pixels thick. With the middle at 20, data 3 makes thick 4
        // and the bar runs from 18 to 22; data 2 makes thick 3 and it runs from 19 to 22.
        int thick = static_cast<int>(di->item_data) + 1;
        gfx::fill_rect(di->dc,
                       {di->item_rect.left + 8, mid - thick / 2, di->item_rect.right - 8,
                        mid - thick / 2 + thick},
                       ink);
      }
      return 1;
    }
    case ui::kMsgCommand:
      if (ui::lo_word(wp) == ui::kIdOk || ui::lo_word(wp) == ui::kIdCancel) {
        // The button's id becomes the dialog's result, so OK makes dialog_box return the 1 that
        // the test expects.
        ui::end_dialog(dlg, ui::lo_word(wp));
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

ui::DialogTemplate look_dialog() {
  const uint32_t combo = ui::kCbsDropDownList | ui::kWsTabStop | ui::kWsVScroll;
  const uint32_t list = ui::kLbsNotify | ui::kWsBorder | ui::kWsVScroll | ui::kWsTabStop;
  const uint32_t view = ui::kLvsReport | ui::kLvsSingleSel | ui::kLvsShowSelAlways |
                        ui::kLvsNoSortHeader | ui::kWsBorder | ui::kWsTabStop;
  // An auto-buddy up-down pairs with the control before it, so each one must directly follow its
  // edit box in the item list below.
  const uint32_t spin =
      ui::kUdsAutoBuddy | ui::kUdsSetBuddyInt | ui::kUdsArrowKeys | ui::kUdsAlignRight;
  const uint32_t edit = ui::kWsBorder | ui::kWsTabStop | ui::kEsAutoHScroll;
  return dialog(
      930, 330, 190,
      {{kComboA, ui::kClassComboBox, u"", 8, 8, 90, 70, combo},
       {kComboB, ui::kClassComboBox, u"", 8, 26, 90, 70, combo},
       {kComboC, ui::kClassComboBox, u"", 8, 44, 90, 70, combo},
       {kComboOwner, ui::kClassComboBox, u"", 8, 62, 90, 70, combo | ui::kCbsOwnerDrawFixed},
       {kListA, ui::kClassListBox, u"", 110, 8, 70, 44, list},
       {kListB, ui::kClassListBox, u"", 110, 56, 70, 44, list},
       {kViewA, ui::kClassListView, u"", 190, 8, 130, 50, view},
       {kViewB, ui::kClassListView, u"", 190, 62, 130, 50, view},
       {kEditA, ui::kClassEdit, u"", 8, 90, 40, 14, edit},
       {kSpinA, ui::kClassUpDown, u"", 48, 90, 11, 14, spin},
       {kEditB, ui::kClassEdit, u"", 60, 90, 40, 14, edit},
       {kSpinB, ui::kClassUpDown, u"", 100, 90, 11, 14, spin},
       {kTabs, ui::kClassTab, u"", 8, 112, 200, 70, ui::kWsTabStop},
       ok_button(270, 170)});
}

// The dialog's picture with the open drop-down list laid over it where it stands.
gfx::Surface with_popup(ZorWnd dlg, ZorWnd popup) {
  // The list is a window of its own, so it is pictured separately and then copied in.
  gfx::Surface pic = robot::picture(dlg);
  gfx::Surface pop = robot::picture(popup);
  ZorRect d = ui::get_window_rect(dlg), p = ui::get_window_rect(popup);
  for (int y = 0; y < pop.height(); ++y)
    for (int x = 0; x < pop.width(); ++x) {
      // Goes from the popup's own pixels to the dialog's by way of the screen: with the dialog at
      // 100 and the popup at 112, the popup's column 0 lands in column 12.
      int tx = p.left - d.left + x, ty = p.top - d.top + y;
      // The list may reach past the dialog's edge; whatever lies outside the picture is dropped.
      if (tx >= 0 && ty >= 0 && tx < pic.width() && ty < pic.height())
        pic.set_pixel(tx, ty, pop.pixel(x, y));
    }
  return pic;
}

// The part of a dialog's picture round some windows (screen rectangles), so that
// the pictures show the controls and not the frame around them.
gfx::Surface crop(const gfx::Surface& pic, ZorWnd dlg, std::vector<ZorWnd> windows) {
  ZorRect d = ui::get_window_rect(dlg);
  // Starts inside out, so the first window's rectangle replaces all four sides and later ones can
  // only widen it. The list of windows must not be empty.
  ZorRect u{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (ZorWnd w : windows) {
    ZorRect r = ui::get_window_rect(w);
    u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
         std::max(u.bottom, r.bottom)};
  }
  // Moves the rectangle from screen to dialog coordinates and adds 3 pixels on each side. With the
  // dialog at 100 and controls from 112 to 202, it runs from 9 to 105. Nothing is clamped here, so
  // the controls must lie at least 3 pixels inside the picture.
  u = {u.left - d.left - 3, u.top - d.top - 3, u.right - d.left + 3, u.bottom - d.top + 3};
  gfx::Surface out(u.right - u.left, u.bottom - u.top);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.set_pixel(x, y, pic.pixel(u.left + x, u.top + y));
  return out;
}

std::vector<ZorWnd> controls(ZorWnd dlg, std::initializer_list<uint32_t> ids) {
  std::vector<ZorWnd> out;
  for (uint32_t id : ids) out.push_back(robot::control(dlg, id));
  return out;
}

// One dialog passes through all the states in turn, so the order matters: each picture depends on
// the focus left by the step before it, and the tabs are disabled only after their focused picture
// is taken.
TEST_F(ControlsTest, ListControlsLookClassic) {
  robot::expect_dialog(930, [](ZorWnd dlg) {
    // Pictures the dialog alone, cut down to the given controls. The open lists further down need
    // with_popup first and so do not use it.
    auto shot = [&](std::initializer_list<uint32_t> ids, const char* name) {
      expect_matches_golden(crop(robot::picture(dlg), dlg, controls(dlg, ids)), golden(name));
    };
    // Combo boxes: plain, with the focus (the field highlighted), disabled, owner-drawn.
    robot::focus(dlg, kComboB);
    shot({kComboA, kComboB, kComboC, kComboOwner}, "controls_combo_states");
    // List boxes with the focus and disabled; list views the same; up-downs.
    robot::focus(dlg, kListA);
    shot({kListA, kListB}, "controls_listbox_states");
    // The focus is still in the list box here, so this shows the selected row of a view without
    // the focus; the same two views are taken again once kViewA has it.
    shot({kViewA, kViewB}, "controls_listview_unfocused");
    shot({kEditA, kSpinA, kEditB, kSpinB}, "controls_updown_states");
    robot::focus(dlg, kViewA);
    shot({kViewA, kViewB}, "controls_listview_states");
    // The tabs with the focus.
    robot::focus(dlg, kTabs);
    shot({kTabs}, "controls_tab_focus");
    // An up-down with its up arrow held down.
    ZorWnd spin = robot::control(dlg, kSpinA);
    ZorRect sr = ui::get_client_rect(spin);
    // A quarter of the way down falls in the upper half, where the up arrow is: in a control 20
    // pixels high, at 5.
    ZorPoint up = ui::client_to_screen(spin, {sr.right / 2, sr.bottom / 4});
    // The press and the release are queued by hand because a whole click would have let go of the
    // arrow before the picture was taken.
    ui::InputEvent e;
    e.kind = ui::InputEvent::kMouseDown;
    e.pos = up;
    robot::move_mouse(up);
    robot::queue_event(e);
    // The press must be handled and drawn before the picture is taken.
    robot::settle();
    shot({kEditA, kSpinA}, "controls_updown_pressed");
    // The same event, with its position kept, now lets go of the button, so the arrow is not still
    // held down in the steps that follow.
    e.kind = ui::InputEvent::kMouseUp;
    robot::queue_event(e);
    robot::settle();
    // A disabled tab control.
    ui::enable_window(robot::control(dlg, kTabs), false);
    robot::settle();
    shot({kTabs}, "controls_tab_disabled");
    // An open list, the pointer over its third row.
    robot::click(dlg, kComboA);
    ZorWnd c = robot::control(dlg, kComboA);
    ZorWnd popup = ui::combo_list_window(c);
    // Everything below uses the popup's window, so the script stops here if the list did not open.
    ASSERT_TRUE(popup);
    ZorRect r{};
    // Index 2 is the third row. The rectangle is taken as relative to the popup, not to the combo
    // box, which is why the popup's window converts its centre to the screen.
    ui::send(c, ui::kMsgComboGetListItemRect, 2, reinterpret_cast<ui::LParam>(&r));
    robot::move_mouse(
        ui::client_to_screen(popup, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    // Both windows are given, so the cut takes in the closed field as well as the list.
    expect_matches_golden(crop(with_popup(dlg, popup), dlg, {c, popup}),
                          golden("controls_combo_open"));
    // Closes the list only; the dialog has to stay open for the owner-drawn combo box.
    robot::escape();
    c = robot::control(dlg, kComboOwner);
    robot::click(dlg, kComboOwner);
    popup = ui::combo_list_window(c);
    ASSERT_TRUE(popup);
    expect_matches_golden(crop(with_popup(dlg, popup), dlg, {c, popup}),
                          golden("controls_combo_owner_open"));
    robot::escape();
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(ui::dialog_box(look_dialog(), 0, look_proc), 1);
}

// All three pages share this proc. Only the first page's template holds the controls it fills in;
// the other template has no items.
intptr_t general_proc(ZorWnd page, uint32_t msg, ui::WParam, ui::LParam) {
  if (msg != ui::kMsgInitDialog) return 0;
  ZorWnd c = ui::get_dlg_item(page, 28068);
  for (const char16_t* t :
       {u"11 - Nop", u"12 - Merge Not Pen", u"13 - Copy Pen", u"14 - Merge Pen Not"})
    ui::combo_add_string(c, t);
  // Index 2 is "13 - Copy Pen".
  ui::combo_set_cur_sel(c, 2);
  ui::check_dlg_button(page, 28066, ui::kChecked);
  return 1;
}

// Builds a sheet of three pages in memory, compares its first view with the golden picture and
// closes it with OK.
TEST_F(ControlsTest, PropertySheetLooksClassic) {
  ui::DialogTemplate general;
  general.id = 28064;
  general.caption = u"General";
  general.style = ui::kWsChild | ui::kDsControl | ui::kDsContextHelp;
  general.cx = 223;
  general.cy = 95;
  general.items = {
      {28065, ui::kClassButton, u"Selection", 14, 10, 93, 36, ui::kBsGroupBox},
      {28066, ui::kClassButton, u"Selected", 22, 25, 59, 10, ui::kBsAutoCheckBox | ui::kWsTabStop},
      {0xFFFF, ui::kClassButton, u"Clipping", 114, 10, 93, 36, ui::kBsGroupBox},
      {33000, ui::kClassButton, u"&Clip Region", 122, 27, 52, 10,
       ui::kBsAutoCheckBox | ui::kWsTabStop | ui::kWsDisabled},
      {28067, ui::kClassButton, u"Raster Operation", 14, 50, 194, 36, ui::kBsGroupBox},
      {28068, ui::kClassComboBox, u"", 57, 65, 90, 62,
       ui::kCbsDropDownList | ui::kWsVScroll | ui::kWsTabStop}};
  // Copied once the first page is complete, so it keeps the same style and size; just the id and
  // the items are then changed.
  ui::DialogTemplate other = general;
  other.id = 28100;
  other.items.clear();
  // Zeroed first, so the fields not set in the loop are zero.
  ui::SheetPage pages[3] = {};
  const char16_t* titles[3] = {u"General", u"Rectangle", u"Pen"};
  for (int i = 0; i < 3; ++i) {
    pages[i].size = sizeof(ui::SheetPage);
    pages[i].flags = ui::kPspUseTitle | (i == 0 ? uint32_t(ui::kPspHasHelp) : 0u);
    // The pages point at the local templates and titles, which must live until property_sheet
    // returns. Pages 1 and 2 share one template and differ only in their titles.
    pages[i].tpl = i == 0 ? &general : &other;
    pages[i].title = titles[i];
    pages[i].proc = general_proc;
  }
  ui::SheetHeader h{};
  h.size = sizeof(h);
  h.flags = 0x389;
  h.caption = u"Rectangle";
  h.page_count = 3;
  h.pages = pages;
  // The script waits for "Rectangle Properties", although the header's caption is just
  // "Rectangle".
  robot::expect_dialog(u"Rectangle Properties", [](ZorWnd sheet) {
    // The check box is the first item with a tab stop, as the group box before it has none. The
    // focus is part of the picture, so it is checked before the comparison.
    EXPECT_EQ(robot::focus_id(), 28066u);
    expect_matches_golden(robot::picture(sheet), golden("controls_sheet"));
    robot::click(sheet, ui::kIdOk);
  });
  EXPECT_EQ(ui::property_sheet(h), 1);
}

}  // namespace
