// How the window frame, buttons, statics, edits and message box icons look, against
// golden pictures, plus the states a person reads off them.
#include "core_support.h"
#include "golden.h"

#include <string>

namespace {

using uitest::RobotTest;

// Turns a picture's bare name into a path below ZOR_TEST_DATA: "core_controls" becomes
// ZOR_TEST_DATA + "/golden/core_controls.png".
std::string golden(const char* name) {
  return std::string(ZOR_TEST_DATA) + "/golden/" + name + ".png";
}

// Brings the controls of all_controls() into the states to be pictured. The ids are those of that
// template, so renumbering an item there means changing it here too. The id of the button that
// ends the dialog becomes the result of dialog_box.
intptr_t look_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
  using namespace ui;
  if (msg == kMsgInitDialog) {
    button_set_check(get_dlg_item(dlg, 11), kChecked);
    // Item 13 is the one box made with kBs3State, so it is the one given the third state.
    button_set_check(get_dlg_item(dlg, 13), kIndeterminate);
    button_set_check(get_dlg_item(dlg, 14), kChecked);
    button_set_check(get_dlg_item(dlg, 21), kChecked);
    set_dlg_item_text(dlg, 40, u"Selected text");
    set_dlg_item_text(dlg, 41, u"Read-only");
    set_dlg_item_text(dlg, 42, u"Disabled");
    // Item 43 is made without kEsAutoHScroll, so the picture shows both kinds of line end: the
    // break written as \r\n and the wrap of a sentence too long for the edit.
    set_dlg_item_text(dlg, 43, u"First line\r\nSecond line of a multi-line edit that wraps around");
    send(get_dlg_item(dlg, 60), kMsgStaticSetIcon, kMbIconHand);
    send(get_dlg_item(dlg, 61), kMsgStaticSetIcon, kMbIconQuestion);
    send(get_dlg_item(dlg, 62), kMsgStaticSetIcon, kMbIconExclamation);
    send(get_dlg_item(dlg, 63), kMsgStaticSetIcon, kMbIconInformation);
    // The template gives item 42 no kWsDisabled, unlike the buttons, so this call is what makes it
    // the disabled edit.
    enable_window(get_dlg_item(dlg, 42), false);
    return 1;
  }
  // All commands count as handled, but just 1 (OK) and 2 (Cancel) end the dialog. Commands from
  // the other controls are swallowed, so clicking into an edit leaves it open.
  if (msg == kMsgCommand && (lo_word(wp) == 1 || lo_word(wp) == 2)) end_dialog(dlg, lo_word(wp));
  return msg == kMsgCommand;
}

// One of each control and style worth a picture. The golden pictures depend on each text, position
// and style here, so a change to any of them calls for new pictures.
ui::DialogTemplate all_controls() {
  using namespace ui;
  DialogTemplate t;
  t.id = 800;
  t.caption = u"All controls";
  t.style = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame | kDsContextHelp | kWsSizeBox;
  t.cx = 330;
  t.cy = 200;
  // The three helpers differ in the styles they add: buttons become tab stops, statics get nothing
  // extra, and edits become tab stops with a border.
  auto b = [&](uint32_t id, const char16_t* s, int16_t x, int16_t y, int16_t w, int16_t h,
               uint32_t st) {
    t.items.push_back({id, kClassButton, s, x, y, w, h, st | kWsTabStop});
  };
  auto s = [&](uint32_t id, const char16_t* text, int16_t x, int16_t y, int16_t w, int16_t h,
               uint32_t st) {
    t.items.push_back({id, kClassStatic, text, x, y, w, h, st});
  };
  auto e = [&](uint32_t id, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t st) {
    t.items.push_back({id, kClassEdit, u"", x, y, w, h, st | kWsBorder | kWsTabStop});
  };
  b(1, u"OK", 270, 5, 50, 14, kBsDefPush);
  b(2, u"Cancel", 270, 22, 50, 14, kBsPush);
  b(3, u"&Disabled", 270, 39, 50, 14, kBsPush | kWsDisabled);
  b(4, u"Flat", 270, 56, 50, 14, kBsPush | kBsFlat);
  // Nothing in the style marks this button as held; ControlsLookClassic sends it
  // kMsgButtonSetState before the picture is taken.
  b(5, u"Held", 270, 73, 50, 14, kBsPush);
  b(10, u"Group", 5, 5, 120, 80, kBsGroupBox);
  b(11, u"&Checked", 10, 16, 100, 10, kBsAutoCheckBox);
  b(12, u"Unchecked", 10, 28, 100, 10, kBsAutoCheckBox);
  b(13, u"Indeterminate", 10, 40, 100, 10, kBs3State);
  b(14, u"Disabled checked", 10, 52, 100, 10, kBsAutoCheckBox | kWsDisabled);
  b(15, u"Left text", 10, 64, 100, 10, kBsAutoCheckBox | kBsLeftText);
  // kWsGroup opens the radio group here. Items 22 and 23 come without it and so belong to the same
  // group, which makes the order of these three lines matter.
  b(21, u"Radio &one", 135, 10, 80, 10, kBsAutoRadio | kWsGroup);
  b(22, u"Radio two", 135, 22, 80, 10, kBsAutoRadio);
  b(23, u"Radio disabled", 135, 34, 80, 10, kBsAutoRadio | kWsDisabled);
  s(30, u"Left text", 135, 50, 60, 8, kSsLeft);
  s(31, u"Centred", 135, 60, 60, 8, kSsCenter | kSsSunken);
  s(32, u"Right", 135, 70, 60, 8, kSsRight);
  // Items 33 to 36 carry no text, so what shows is the frame, fill or line of their style alone.
  s(33, u"", 200, 50, 20, 20, kSsBlackFrame);
  s(34, u"", 225, 50, 20, 20, kSsGrayRect);
  s(35, u"", 200, 72, 20, 10, kSsEtchedFrame);
  s(36, u"", 225, 72, 40, 1, kSsEtchedHorz);
  s(37, u"Static group", 5, 90, 120, 40, kSsGroupBox);
  e(40, 5, 140, 100, 14, kEsAutoHScroll);
  e(41, 110, 140, 70, 14, kEsReadOnly | kEsAutoHScroll);
  e(42, 185, 140, 70, 14, kEsAutoHScroll);
  e(43, 135, 90, 120, 40, kEsMultiLine | kEsAutoVScroll);
  // The icon statics start without a picture; look_proc sends each its kMbIcon value when the
  // dialog is initialised.
  s(60, u"", 5, 160, 20, 20, kSsIcon);
  s(61, u"", 30, 160, 20, 20, kSsIcon);
  s(62, u"", 55, 160, 20, 20, kSsIcon);
  s(63, u"", 80, 160, 20, 20, kSsIcon);
  return t;
}

// The handler is registered first because dialog_box does not return until the dialog has ended;
// both pictures are taken from inside that call.
TEST_F(RobotTest, ControlsLookClassic) {
  robot::on_dialog(800, [](ZorWnd dlg) {
    // The word "Selected" selected in a focused edit, one button shown pressed.
    robot::click(dlg, 40);
    // The click leaves the caret wherever it landed in the text. Home puts it at the start, so
    // that the word step with Shift selects the whole first word.
    robot::key(ui::kKeyHome);
    robot::key(ui::kKeyRight, ui::kModCtrl | ui::kModShift);
    ui::send(robot::control(dlg, 5), ui::kMsgButtonSetState, 1);
    expect_matches_golden(robot::picture(dlg), golden("core_controls"));
    // The same dialog inactive, with a flat caption.
    ui::set_caption_gradient(false);
    // With no window active, the caption is drawn in its inactive look. The dialog is made active
    // again below before the click that ends it.
    ui::set_active_window(0);
    expect_matches_golden(robot::picture(dlg), golden("core_controls_inactive_flat"));
    // The gradient setting belongs to no single window, so it is put back for the tests that
    // follow.
    ui::set_caption_gradient(true);
    ui::set_active_window(dlg);
    robot::click(dlg, 1);
  });
  EXPECT_EQ(ui::dialog_box(all_controls(), 0, look_proc), 1);
}

// Compares each control with itself before and after a click, so black pixels that were there from
// the start, such as those of the outline, cancel out and just the added mark counts.
TEST_F(RobotTest, CheckMarkAndRadioDotAppearWithTheState) {
  ui::DialogTemplate t =
      uitest::dialog(801, u"States", 100, 40,
                     {uitest::button(11, u"Box", 5, 5, ui::kBsAutoCheckBox, 60, 10),
                      uitest::button(12, u"Dot", 5, 20, ui::kBsAutoRadio, 60, 10)});
  ZorWnd dlg = ui::create_dialog(t, 0, nullptr);
  ui::show_window(dlg, true);
  // Takes a fresh picture on each call and counts pure black pixels in the leftmost 13 columns,
  // which keeps most of the label out. The second bound on x covers a control narrower than that.
  auto dark_pixels = [&](uint32_t id) {
    gfx::Surface s = robot::picture(robot::control(dlg, id));
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < 13 && x < s.width(); ++x) n += s.pixel(x, y) == ZOR_RGB(0, 0, 0);
    return n;
  };
  // The counts before the clicks. If the box starts with 20 black pixels, it must show at least 35
  // once checked.
  int box_off = dark_pixels(11), dot_off = dark_pixels(12);
  robot::click(dlg, 11);
  robot::click(dlg, 12);
  EXPECT_GE(dark_pixels(11) - box_off, 15) << "a check mark";
  EXPECT_GE(dark_pixels(12) - dot_off, 10) << "a dot";
  ui::destroy_window(dlg);
}

}  // namespace

namespace {

using uitest::RobotTest;

// A shorter title must also erase the part of the longer one that it does not cover. The test
// looks at the strip where only the long title reaches.
TEST_F(RobotTest, GroupBoxTitleChangeLeavesNoTraceOfTheOldTitle) {
  ui::DialogTemplate t = uitest::dialog(
      802, u"Titles", 150, 60,
      {{10, ui::kClassButton, u"A rather long group title", 5, 5, 130, 40, ui::kBsGroupBox}});
  ZorWnd dlg = ui::create_dialog(t, 0, nullptr);
  ui::show_window(dlg, true);
  ZorWnd box = robot::control(dlg, 10);
  // Counts pixels with a red value below 100, so dark grey edges of letters count as well as
  // black. Stopping 4 columns short of the right edge keeps the frame's corner out.
  auto dark_in_title_tail = [&] {
    gfx::Surface s = robot::picture(box);
    int n = 0;
    // The title strip right of where a two-letter title ends, above the frame line.
    for (int y = 0; y < 5; ++y)
      for (int x = 40; x < s.width() - 4; ++x) n += ZOR_RED(s.pixel(x, y)) < 100;
    return n;
  };
  // Shows that the strip does catch the old title; without this, the zero found after the change
  // would prove nothing.
  EXPECT_GT(dark_in_title_tail(), 0);
  ui::set_text(box, u"Hi");
  EXPECT_EQ(dark_in_title_tail(), 0);
  ui::destroy_window(dlg);
}

}  // namespace

namespace {

using uitest::RobotTest;

// Both are globals because owner_proc is a plain function. The newest state is at the back, and
// the test clears them before it starts.
std::vector<uint32_t> g_draw_states;
int g_owner_clicks = 0;

// The owner's side of an owner-drawn button: it records the state asked for, then paints the whole
// item in one colour, red when selected and green otherwise, so a single pixel tells which state
// was drawn.
intptr_t owner_proc(ZorWnd, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgDrawItem) {
    const ui::DrawItem* di = reinterpret_cast<const ui::DrawItem*>(lp);
    EXPECT_EQ(di->ctl_type, ui::kOdtButton);
    EXPECT_EQ(di->ctl_id, 20u);
    g_draw_states.push_back(di->item_state);
    gfx::Brush b;
    b.colour = (di->item_state & ui::kOdsSelected) ? ZOR_RGB(255, 0, 0) : ZOR_RGB(0, 128, 0);
    gfx::fill_rect(di->dc, di->item_rect, b);
    return 1;
  }
  // The low word holds the control id and the high word the notification, so other notifications
  // from button 20 are not taken for clicks.
  if (msg == ui::kMsgCommand && ui::lo_word(wp) == 20 && ui::hi_word(wp) == ui::kBnClicked)
    ++g_owner_clicks;
  return msg == ui::kMsgCommand;
}

TEST_F(RobotTest, OwnerDrawnButtonAsksItsOwnerToDrawEachState) {
  g_draw_states.clear();
  g_owner_clicks = 0;
  ui::DialogTemplate t = uitest::dialog(803, u"Owner", 100, 40,
                                        {uitest::button(20, u"", 5, 5, ui::kBsOwnerDraw, 40, 20)});
  ZorWnd dlg = ui::create_dialog(t, 0, owner_proc);
  ui::show_window(dlg, true);
  ZorWnd b = robot::control(dlg, 20);
  EXPECT_EQ(robot::picture(b).pixel(5, 5), ZOR_RGB(0, 128, 0));
  // Must be an assertion that stops the test, since back() on an empty vector is undefined.
  ASSERT_FALSE(g_draw_states.empty());
  EXPECT_EQ(g_draw_states.back() & ui::kOdsSelected, 0u);
  // Held: drawn selected (and focused); released over it: a click.
  robot::queue_event({ui::InputEvent::kMouseDown, robot::centre_of(b)});
  // The event is just queued until settle() lets the window layer work through it; a picture taken
  // before that could still be green.
  robot::settle();
  EXPECT_EQ(robot::picture(b).pixel(5, 5), ZOR_RGB(255, 0, 0));
  EXPECT_EQ(g_draw_states.back() & (ui::kOdsSelected | ui::kOdsFocus),
            ui::kOdsSelected | ui::kOdsFocus);
  robot::queue_event({ui::InputEvent::kMouseUp, robot::centre_of(b)});
  robot::settle();
  EXPECT_EQ(robot::picture(b).pixel(5, 5), ZOR_RGB(0, 128, 0));
  EXPECT_EQ(g_owner_clicks, 1);
  // Disabling must cause a repaint by itself: no event is queued here, and the check reads the
  // newest recorded state.
  ui::enable_window(b, false);
  robot::settle();
  EXPECT_NE(g_draw_states.back() & ui::kOdsDisabled, 0u);
  ui::destroy_window(dlg);
}

}  // namespace
