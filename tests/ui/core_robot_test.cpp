// The robot: held buttons under a running timer, message boxes, dialogs nobody
// handles, screenshots.
#include "core_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using uitest::button;
using uitest::dialog;
using uitest::edit;
using uitest::label;
using uitest::RobotTest;

// ---- A step button held while a 100 ms timer runs.

int g_ticks = 0;
// The ticks that found button 201 pushed. When this equals g_ticks, no tick fell outside the hold.
int g_ticks_pushed = 0;

// Samples the button at each timer tick. The counts start again at zero with each dialog, so the
// tests sharing this procedure do not disturb one another.
intptr_t step_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
  switch (msg) {
    case ui::kMsgInitDialog:
      g_ticks = g_ticks_pushed = 0;
      ui::set_timer(dlg, 1, 100);
      return 1;
    case ui::kMsgTimer:
      ++g_ticks;
      if (ui::button_is_pushed(ui::get_dlg_item(dlg, 201))) ++g_ticks_pushed;
      return 1;
    // The step button's own commands are swallowed here; OK alone ends the dialog.
    case ui::kMsgCommand:
      if (ui::lo_word(wp) == 1) ui::end_dialog(dlg, 1);
      return 1;
    case ui::kMsgDestroy:
      ui::kill_timer(dlg, 1);
      return 0;
    default:
      return 0;
  }
}

// A hold and the ticks expected in it, one per full 100 ms: 450 ms sees those at 100, 200, 300 and
// 400, 50 ms sees none, and 100 ms sees the one due just as it ends.
struct HoldCase {
  uint32_t ms;
  int ticks;
};

class HeldButton : public RobotTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HeldButton, EveryTickWhileHeldFindsTheButtonPushed) {
  // Static, so that the handler can read it without a capture. It is assigned on a line of its own
  // because an initialiser would run for the first parameter and not for the later ones.
  static uint32_t hold_ms;
  hold_ms = GetParam().ms;
  ui::DialogTemplate t = dialog(
      700, u"Step", 120, 40, {button(201, u"+ X", 5, 5), button(1, u"OK", 60, 5, ui::kBsDefPush)});
  robot::on_dialog(700, [](ZorWnd dlg) {
    robot::hold(dlg, 201, hold_ms);
    EXPECT_FALSE(robot::pushed(dlg, 201)) << "released after the hold";
    robot::click(dlg, 1);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, step_proc), 1);
  // The total is checked beside the pushed count, so a tick before the press or after the release
  // would show as well.
  EXPECT_EQ(g_ticks, GetParam().ticks);
  EXPECT_EQ(g_ticks_pushed, GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Durations, HeldButton,
                         ::testing::Values(HoldCase{450, 4}, HoldCase{50, 0}, HoldCase{100, 1}),
                         [](const ::testing::TestParamInfo<HoldCase>& i) {
                           // Names the cases "450ms", "50ms" and "100ms"; a test name may hold
                           // letters and digits but no spaces.
                           return std::to_string(i.param.ms) + "ms";
                         });

// Pressing a button and releasing elsewhere must cancel the click. The normal click at the end
// shows that the counter would have noticed one.
TEST_F(RobotTest, ButtonDraggedOffIsReleasedAndDoesNotClick) {
  static int clicks = 0;
  // The static keeps its value when the test is repeated in the same process, so it is reset on
  // each run.
  clicks = 0;
  // A local class gives a plain function to pass as the dialog procedure. It cannot capture
  // locals, which is why clicks is static.
  struct P {
    static intptr_t proc(ZorWnd, uint32_t msg, ui::WParam wp, ui::LParam) {
      if (msg == ui::kMsgCommand && ui::lo_word(wp) == 201) ++clicks;
      return msg == ui::kMsgCommand;
    }
  };
  ui::DialogTemplate t = dialog(701, u"Drag", 120, 40, {button(201, u"Press", 5, 5)});
  ZorWnd dlg = ui::create_dialog(t, 0, P::proc);
  ui::show_window(dlg, true);
  ZorPoint on = robot::centre_of(robot::control(dlg, 201));
  ZorRect wr = ui::get_window_rect(dlg);
  // The drag ends 5 pixels inside the window's bottom right corner, far from the button near the
  // top left.
  robot::drag(on, {wr.right - 5, wr.bottom - 5});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(robot::pushed(dlg, 201));
  robot::click(dlg, 201);
  EXPECT_EQ(clicks, 1);
  ui::destroy_window(dlg);
}

// ---- Message boxes.

struct BoxCase {
  // Serves both as the test's name and as part of the screenshot's file name, so it must be unique
  // and hold just letters and digits.
  const char* name;
  uint32_t style;
  int pressed;  // button the handler clicks, 0 = Escape
  int answer;
};

class MessageBoxAnswer : public RobotTest, public ::testing::WithParamInterface<BoxCase> {};

// Runs one box per case: the handler checks caption and text, then answers by button or by Escape,
// and the result of message_box is compared with the case.
TEST_P(MessageBoxAnswer, TheButtonChosenIsTheAnswer) {
  static const BoxCase* c;
  c = &GetParam();
  robot::expect_dialog(ui::kMessageBoxTemplateId, [](ZorWnd box) {
    EXPECT_EQ(robot::caption(box), u"Layers");
    EXPECT_EQ(robot::text(box, ui::kMessageBoxTextId),
              u"This will delete all objects inside layer:\nWalls\n\nAre you sure?");
    // Pictures are written just when ZOR_UI_SHOTS names a directory; otherwise this step is
    // skipped.
    if (const char* out = std::getenv("ZOR_UI_SHOTS")) {
      EXPECT_TRUE(robot::screenshot(box, std::string(out) + "/ui_box_" + c->name + ".png"));
    }
    if (c->pressed)
      robot::click(box, static_cast<uint32_t>(c->pressed));
    else
      robot::escape();
  });
  int answer =
      ui::message_box(0, u"This will delete all objects inside layer:\nWalls\n\nAre you sure?",
                      u"Layers", c->style);
  EXPECT_EQ(answer, c->answer);
  // An expectation still pending would mean that the handler, and with it the checks inside, did
  // not run.
  EXPECT_EQ(robot::pending_expectations(), 0u);
}

// Escape gives Cancel where the box has that button, and OK where OK is the sole button. Yes/No
// has neither, and the next test covers it.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxAnswer,
    ::testing::Values(BoxCase{"YesNoYes", ui::kMbYesNo | ui::kMbIconQuestion, ui::kIdYes,
                              ui::kIdYes},
                      BoxCase{"YesNoNo", ui::kMbYesNo | ui::kMbIconQuestion, ui::kIdNo, ui::kIdNo},
                      BoxCase{"OkCancelEscape", ui::kMbOkCancel, 0, ui::kIdCancel},
                      BoxCase{"OkEscape", ui::kMbOk | ui::kMbIconExclamation, 0, ui::kIdOk},
                      BoxCase{"OkClick", ui::kMbOk | ui::kMbIconHand, ui::kIdOk, ui::kIdOk}),
    [](const ::testing::TestParamInfo<BoxCase>& i) { return std::string(i.param.name); });

// A Yes/No box has no button that stands for cancelling, so Escape and the close box must leave it
// open. The handler then has to choose a button itself, or the box would remain.
TEST_F(RobotTest, YesNoBoxIgnoresEscapeAndTheCloseBox) {
  robot::expect_dialog(u"Confirm", [](ZorWnd box) {
    robot::escape();
    EXPECT_TRUE(ui::is_window(box));
    robot::close(box);
    EXPECT_TRUE(ui::is_window(box));
    robot::key(ui::kKeyRight);  // to No
    robot::enter();
  });
  EXPECT_EQ(ui::message_box(0, u"Sure?", u"Confirm", ui::kMbYesNo | ui::kMbIconQuestion),
            ui::kIdNo);
}

TEST_F(RobotTest, MessageBoxMissingItsTextOrAButtonIsNotShown) {
  // The windows a Yes/No box makes: the box, its text, Yes, No.
  for (int skip : {1, 2, 3}) {
    SCOPED_TRACE("window " + std::to_string(skip + 1) + " refused");
    // Made before the failure is set up, so that the owner does not use up one of the creations
    // let through.
    ZorWnd owner = ui::create_window(ui::kClassDialog, u"Owner",
                                     ui::kWsPopup | ui::kWsVisible | ui::kWsCaption, 0, 10, 10, 200,
                                     100, 0, 0);
    // skip is the number of creations that succeed first: with 1 the box is made and its text
    // refused, with 3 just the No button is missing.
    ui::inject_failure(ui::FailPoint::kCreateWindow, 1, skip);
    // No handler: a box left waiting would be a robot failure.
    EXPECT_EQ(ui::message_box(owner, u"Delete it?", u"Ask", ui::kMbYesNo), 0);
    // Cleared at once, so that a failure that was not used cannot hit a window created later.
    ui::clear_injected_failures();
    EXPECT_TRUE(robot::open_dialogs().empty());
    // Exactly the owner is left, so the half-built box has been destroyed; the owner must be
    // usable too.
    EXPECT_EQ(ui::top_level_windows(), std::vector<ZorWnd>{owner});
    EXPECT_TRUE(ui::is_enabled(owner));
    ui::destroy_window(owner);
  }
}

// A dialog whose button shows a message box, and gives the focus back afterwards.
intptr_t asking_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
  if (msg == ui::kMsgInitDialog) return 1;
  if (msg == ui::kMsgCommand) {
    uint32_t id = ui::lo_word(wp);
    if (id == 30) {
      // The call returns once the box is answered, so the text set next records the answer.
      // Whatever is not Yes, even the 0 of a box that could not be shown, reads "no".
      int a = ui::message_box(dlg, u"Delete it?", u"Ask", ui::kMbYesNo | ui::kMbIconQuestion);
      ui::set_dlg_item_text(dlg, 31, a == ui::kIdYes ? u"yes" : u"no");
    }
    if (id == 1 || id == 2) ui::end_dialog(dlg, id);
    return 1;
  }
  return 0;
}

// Two modal loops, one inside the other. The handler for the box is registered before the click on
// 30, because that click does not return until the box has closed.
TEST_F(RobotTest, MessageBoxOpenedByAnActionGetsItsOwnHandler) {
  ui::DialogTemplate t =
      dialog(702, u"Owner", 160, 50,
             {button(30, u"&Delete", 5, 5), label(31, u"", 5, 25, 60, 8),
              button(1, u"OK", 100, 5, ui::kBsDefPush), button(2, u"Cancel", 100, 25)});
  robot::on_dialog(702, [](ZorWnd dlg) {
    robot::expect_dialog(u"Ask", [dlg](ZorWnd box) {
      // While the box runs, its owner must be disabled; the later click on OK works because it has
      // been enabled again.
      EXPECT_FALSE(ui::is_enabled(dlg));
      EXPECT_EQ(ui::get_owner(box), dlg);
      robot::click(box, ui::kIdYes);
    });
    robot::click(dlg, 30);
    EXPECT_EQ(robot::text(dlg, 31), u"yes");
    EXPECT_EQ(robot::focus_id(), 30u) << "the focus is back where it was";
    robot::click(dlg, 1);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, asking_proc), 1);
}

// ---- Dialogs nobody handles fail the test and are closed.

TEST_F(RobotTest, DialogWithoutHandlerIsRecordedAndClosed) {
  ui::DialogTemplate t =
      dialog(703, u"Forgotten", 160, 50,
             {button(30, u"&Delete", 5, 5), button(1, u"OK", 100, 5, ui::kBsDefPush),
              button(2, u"Cancel", 100, 25)});
  EXPECT_EQ(ui::dialog_box(t, 0, asking_proc), 2) << "closed with Cancel";
  // One failure for one dialog, naming both caption and template id, so that the report tells
  // which dialog was forgotten.
  ASSERT_EQ(robot::failures().size(), 1u);
  EXPECT_NE(robot::failures()[0].find("Forgotten"), std::string::npos) << robot::failures()[0];
  EXPECT_NE(robot::failures()[0].find("703"), std::string::npos);
  // These failures were provoked on purpose. Clearing them also lets the second half count from
  // zero.
  robot::clear_failures();
  // What the dialog shows, for diagnostics.
  ZorWnd shown = ui::create_dialog(t, 0, nullptr);
  ui::set_focus(ui::get_dlg_item(shown, 2));
  ui::enable_window(ui::get_dlg_item(shown, 30), false);
  EXPECT_EQ(robot::describe(shown),
            "\"Forgotten\" template 703\n  30 button \"&Delete\" hidden disabled\n"
            "  1 button \"OK\" hidden\n  2 button \"Cancel\" hidden focused\n");
  ui::destroy_window(shown);

  // A handler that returns with its dialog still open; a message box opened by an
  // action with no handler of its own.
  robot::on_dialog(703, [](ZorWnd dlg) { robot::click(dlg, 30); });
  // Two failures, in this order: the click on 30 opens the "Ask" box, which nobody handles, and
  // then the handler returns with dialog 703 still open. The robot closes that one with Cancel,
  // hence 2.
  EXPECT_EQ(ui::dialog_box(t, 0, asking_proc), 2);
  ASSERT_EQ(robot::failures().size(), 2u);
  EXPECT_NE(robot::failures()[0].find("Delete it?"), std::string::npos) << robot::failures()[0];
  EXPECT_NE(robot::failures()[1].find("still open"), std::string::npos) << robot::failures()[1];
  robot::clear_failures();
  EXPECT_TRUE(ui::top_level_windows().empty());
}

TEST_F(RobotTest, DialogThatIgnoresCancelIsEndedByTheRobot) {
  // Claims each command as handled without ending the dialog, so the robot's Cancel has no effect.
  struct P {
    static intptr_t proc(ZorWnd, uint32_t msg, ui::WParam, ui::LParam) {
      return msg == ui::kMsgCommand;  // ignores Cancel
    }
  };
  ui::DialogTemplate t = dialog(704, u"Stubborn", 100, 40, {});
  intptr_t code = ui::dialog_box(t, 0, P::proc);
  // Having tried Cancel in vain, the robot ends the dialog itself with the same code. The whole
  // affair counts as one failure.
  EXPECT_EQ(code, ui::kIdCancel);
  EXPECT_EQ(robot::failures().size(), 1u);
  robot::clear_failures();
}

// ---- Screenshots.

TEST_F(RobotTest, ScreenshotShowsAClassicDialog) {
  // A dialog with most of the common controls. Item 15 opens the radio group with kWsGroup, and
  // item 16 passes 0 for its extra styles so that it stays in that group.
  ui::DialogTemplate t = dialog(
      705, u"Layer Properties", 220, 120,
      {label(10, u"&Name:", 7, 9, 30, 8),
       edit(11, 40, 7, 110, 14),
       {12, ui::kClassButton, u"Options", 7, 28, 143, 52, ui::kBsGroupBox},
       button(13, u"&Visible", 14, 40, ui::kBsAutoCheckBox, 60, 10),
       button(14, u"&Locked", 14, 52, ui::kBsAutoCheckBox, 60, 10),
       button(15, u"&Active", 80, 40, ui::kBsAutoRadio, 60, 10, ui::kWsGroup | ui::kWsTabStop),
       button(16, u"&Hidden", 80, 52, ui::kBsAutoRadio, 60, 10, 0),
       {17, ui::kClassStatic, u"", 7, 86, 143, 1, ui::kSsEtchedHorz},
       label(18, u"Disabled text", 7, 92, 80, 8),
       button(1, u"OK", 163, 7, ui::kBsDefPush),
       button(2, u"Cancel", 163, 24),
       button(32300, u"&Help", 163, 41, ui::kBsPush, 50, 14, ui::kWsTabStop | ui::kWsDisabled)},
      ui::kDsContextHelp);
  // The picture goes to the test's temporary directory unless ZOR_UI_SHOTS names another, because
  // the end of the test reads it back.
  std::string path = (std::filesystem::path(::testing::TempDir()) / "ui_core_dialog.png").string();
  if (const char* out = std::getenv("ZOR_UI_SHOTS"))
    path = std::string(out) + "/ui_core_dialog.png";
  // Static so that the handler can use it without a capture, and assigned separately so that a
  // repeated run gets its own path.
  static std::string shot;
  shot = path;
  robot::on_dialog(705, [](ZorWnd dlg) {
    ui::enable_window(robot::control(dlg, 18), false);
    // The click gives the edit the focus; typed text goes to whatever control has it.
    robot::click(dlg, 11);
    robot::type(u"Walls");
    robot::click(dlg, 13);
    robot::click(dlg, 15);
    // A failed assertion leaves just this handler, with the dialog still open, and the robot then
    // records that as a failure of its own.
    ASSERT_TRUE(robot::screenshot(dlg, shot));
    gfx::Surface s = robot::picture(dlg);
    ZorRect wr = ui::get_window_rect(dlg);
    // The picture covers the whole window with its frame, so positions in it count from the
    // window's corner, not from the client area's.
    EXPECT_EQ(s.width(), wr.right - wr.left);
    EXPECT_EQ(s.height(), wr.bottom - wr.top);
    // Caption starts in the active caption colour; the client area is the face colour.
    EXPECT_EQ(s.pixel(5, 8), ui::sys_colour(ui::kColourActiveCaption));
    // A point 2 pixels inside the client area's lower left corner, clear of the controls. It is
    // turned into screen coordinates and then, by taking off the window's corner, into picture
    // coordinates.
    ZorPoint face = ui::client_to_screen(dlg, {2, ui::get_client_rect(dlg).bottom - 2});
    EXPECT_EQ(s.pixel(face.x - wr.left, face.y - wr.top), ui::sys_colour(ui::kColourBtnFace));
    // The edit's inside is the window colour, with the typed text in it.
    ZorRect er = ui::get_window_rect(robot::control(dlg, 11));
    // Four pixels in from the edit's right and top edges lies inside the border and well past the
    // end of the short text.
    EXPECT_EQ(s.pixel(er.right - wr.left - 4, er.top - wr.top + 4),
              ui::sys_colour(ui::kColourWindow));
    robot::click(dlg, 2);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, asking_proc), 2);
  gfx::Surface back;
  // Reading the file back shows that a valid PNG was written, not merely that the call reported
  // success.
  ASSERT_TRUE(gfx::read_png(path, &back));
  EXPECT_GT(back.width(), 250);
}

}  // namespace

namespace {

using uitest::button;
using uitest::dialog;
using uitest::RobotTest;

// The keyboard counterpart of HeldButton, using the same step_proc: 350 ms hold the ticks at 100,
// 200 and 300, so three are expected.
TEST_F(RobotTest, SpaceBarHeldOnAButtonPushesItForEveryTick) {
  ui::DialogTemplate t = dialog(
      710, u"Step", 120, 40, {button(201, u"+ X", 5, 5), button(1, u"OK", 60, 5, ui::kBsDefPush)});
  robot::on_dialog(710, [](ZorWnd dlg) {
    // The key goes to the control with the focus, so the test cannot go on unless the step button
    // has it from the start.
    ASSERT_EQ(robot::focus_id(), 201u);
    robot::hold_key(ui::kKeySpace, 350);
    EXPECT_FALSE(robot::pushed(dlg, 201));
    robot::click(dlg, 1);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, step_proc), 1);
  EXPECT_EQ(g_ticks, 3);
  EXPECT_EQ(g_ticks_pushed, 3);
}

// A resizable dialog that cannot be made smaller than it started.
ZorSize g_min_size{0, 0};
// The client size from the latest kMsgSize, compared with what get_client_rect reports.
ZorSize g_last_client{0, 0};

// Takes the size the dialog opens with as its smallest size and keeps the last client size it is
// told about.
intptr_t sizing_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog: {
      ZorRect r = ui::get_window_rect(dlg);
      // The outer size, frame included, since that is what the tracking limit applies to. Until
      // this runs for the first time, the minimum is {0, 0}.
      g_min_size = {r.right - r.left, r.bottom - r.top};
      return 1;
    }
    case ui::kMsgGetMinMaxInfo: {
      // lp points to a structure that the sender reads after the call, so the answer is written in
      // place. The other limits stay as the sender set them.
      auto* mm = reinterpret_cast<ui::MinMaxInfo*>(lp);
      mm->min_track = g_min_size;
      return 1;
    }
    case ui::kMsgSize:
      // The low word of lp is the client width, the high word its height.
      g_last_client = {ui::lo_int16(static_cast<uintptr_t>(lp)),
                       ui::hi_int16(static_cast<uintptr_t>(lp))};
      return 1;
    case ui::kMsgCommand:
      if (ui::lo_word(wp) == 1 || ui::lo_word(wp) == 2) ui::end_dialog(dlg, ui::lo_word(wp));
      return 1;
    default:
      return 0;
  }
}

TEST_F(RobotTest, SizingBorderResizesWithinTheMinimumTrackingSize) {
  ui::DialogTemplate t =
      dialog(711, u"Sizes", 150, 80, {button(1, u"OK", 5, 5, ui::kBsDefPush)}, ui::kWsSizeBox);
  robot::on_dialog(711, [](ZorWnd dlg) {
    ZorRect r = ui::get_window_rect(dlg);
    // Two pixels inside the corner lies on the sizing border, where a drag changes width and
    // height together.
    ZorPoint corner{r.right - 2, r.bottom - 2};
    robot::drag(corner, {corner.x + 40, corner.y + 30});
    ZorRect grown = ui::get_window_rect(dlg);
    // The window must grow by exactly the distance dragged, 40 by 30.
    EXPECT_EQ(grown.right - grown.left, g_min_size.cx + 40);
    EXPECT_EQ(grown.bottom - grown.top, g_min_size.cy + 30);
    EXPECT_EQ(g_last_client.cx, ui::get_client_rect(dlg).right);
    // Dragging far inwards stops at the smallest size.
    robot::drag({grown.right - 2, grown.bottom - 2}, {grown.left + 10, grown.top + 10});
    // The drag alone would leave a window about 12 pixels each way, so the size found here comes
    // from the minimum that sizing_proc gives.
    ZorRect shrunk = ui::get_window_rect(dlg);
    EXPECT_EQ(shrunk.right - shrunk.left, g_min_size.cx);
    EXPECT_EQ(shrunk.bottom - shrunk.top, g_min_size.cy);
    // The caption moves it.
    robot::drag({shrunk.left + 30, shrunk.top + 10}, {shrunk.left + 80, shrunk.top + 60});
    ZorRect moved = ui::get_window_rect(dlg);
    // From {30, 10} to {80, 60} inside the window is a move of 50 each way.
    EXPECT_EQ(moved.left, shrunk.left + 50);
    EXPECT_EQ(moved.top, shrunk.top + 50);
    robot::click(dlg, 1);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, sizing_proc), 1);
}

// Makes the same template at 96 and at 144 pixels per inch, and checks that the setting affects
// the size a dialog is created with.
TEST_F(RobotTest, ScreenMetricsAndPixelsPerInch) {
  EXPECT_EQ(ui::pixels_per_inch(), 96);
  ZorSize s = ui::screen_size();
  ZorRect wa = ui::work_area();
  EXPECT_GT(s.cx, 0);
  EXPECT_LE(wa.bottom - wa.top, s.cy);
  ui::DialogTemplate t = dialog(712, u"Dpi", 100, 50, {});
  ZorWnd at96 = ui::create_dialog(t, 0, nullptr);
  ui::set_pixels_per_inch(144);
  EXPECT_EQ(ui::pixels_per_inch(), 144);
  ZorWnd at144 = ui::create_dialog(t, 0, nullptr);
  // Zero brings back the default of 96. The setting is shared, so leaving it at 144 would enlarge
  // the dialogs of later tests.
  ui::set_pixels_per_inch(0);
  EXPECT_EQ(ui::pixels_per_inch(), 96);
  // 144 is one and a half times 96, but font widths need not scale exactly, so a quarter more is
  // enough: a client width of 200 must become more than 250.
  EXPECT_GT(ui::get_client_rect(at144).right, ui::get_client_rect(at96).right * 5 / 4);
  ui::destroy_window(at96);
  ui::destroy_window(at144);
}

TEST_F(RobotTest, LongMessageIsWrappedInsideTheWorkArea) {
  std::u16string words;
  // Sixty times eight characters make 480, far too long for one line of a box limited to three
  // quarters of the work area.
  for (int i = 0; i < 60; ++i) words += u"lengthy ";
  robot::expect_dialog(ui::kMessageBoxTemplateId, [](ZorWnd box) {
    ZorRect r = ui::get_window_rect(box);
    ZorRect wa = ui::work_area();
    EXPECT_LE(r.right - r.left, (wa.right - wa.left) * 3 / 4);
    ZorRect text = ui::get_window_rect(robot::control(box, ui::kMessageBoxTextId));
    // Measured with the font the text control really uses, so that the line count does not rest on
    // a fixed pixel height.
    gfx::FontMetrics m =
        gfx::font_metrics(ui::effective_font(robot::control(box, ui::kMessageBoxTextId)));
    EXPECT_GE(text.bottom - text.top, 3 * m.height) << "several lines";
    robot::enter();
  });
  EXPECT_EQ(ui::message_box(0, words, u"Note", ui::kMbOk | ui::kMbIconInformation), ui::kIdOk);
}

}  // namespace

namespace {

using uitest::button;
using uitest::dialog;
using uitest::RobotTest;

// A control that asks to be painted again every time it paints.
int g_restless_paints = 0;
// Ending the paint settles the window's request, and invalidating it again right after leaves a
// new one, so there is a paint waiting each time the loop looks.
ui::LResult restless(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgPaint) {
    ++g_restless_paints;
    ui::PaintInfo pi = ui::begin_paint(w);
    ui::end_paint(w, pi);
    ui::invalidate(w, nullptr, false);
    return 0;
  }
  return ui::default_window_proc(w, msg, wp, lp);
}

// A loop that first waited for all painting to finish would hang here. Reaching the robot's
// handler and returning 1 is the real check.
TEST_F(RobotTest, WindowThatKeepsInvalidatingItselfDoesNotStopTheDialogWaiting) {
  // The static registers the class once per process, even if the test is repeated.
  static bool reg = ui::register_class({"core-test-restless", restless});
  (void)reg;
  g_restless_paints = 0;
  ui::DialogTemplate t = dialog(
      730, u"Restless", 100, 40,
      {{5, "core-test-restless", u"", 5, 5, 20, 20, 0}, button(1, u"OK", 40, 5, ui::kBsDefPush)});
  robot::on_dialog(730, [](ZorWnd dlg) { robot::click(dlg, 1); });
  EXPECT_EQ(ui::dialog_box(t, 0, asking_proc), 1);
  EXPECT_GT(g_restless_paints, 0);
}

}  // namespace

namespace {

using uitest::button;
using uitest::dialog;
using uitest::RobotTest;

// The close box must follow the state of the Cancel button: disabled, it gives one beep and keeps
// the dialog open; enabled, it ends the dialog with 2 through asking_proc.
TEST_F(RobotTest, CloseBoxIsTheCancelCommandUnlessCancelIsDisabled) {
  ui::DialogTemplate t =
      dialog(750, u"Closing", 120, 40,
             {button(1, u"OK", 5, 5, ui::kBsDefPush), button(2, u"Cancel", 60, 5)});
  robot::on_dialog(750, [](ZorWnd dlg) {
    ui::enable_window(robot::control(dlg, 2), false);
    robot::close(dlg);
    EXPECT_TRUE(ui::is_window(dlg)) << "a disabled Cancel keeps the dialog open";
    EXPECT_EQ(robot::default_beeps(), 1);
    ui::enable_window(robot::control(dlg, 2), true);
    robot::close(dlg);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, asking_proc), 2);
}

}  // namespace

namespace {

using uitest::button;
using uitest::dialog;
using uitest::RobotTest;

// Posts itself one message at the start and another for each that arrives, so the dialog's queue
// holds one again as soon as the last is handled.
intptr_t chatty_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
  if (msg == ui::kMsgInitDialog || msg == ui::kMsgUser) {
    ui::post(dlg, ui::kMsgUser);  // never lets the queue run dry
    return 1;
  }
  if (msg == ui::kMsgCommand && ui::lo_word(wp) == 1) ui::end_dialog(dlg, 1);
  return msg == ui::kMsgCommand;
}

// The robot must not wait for an empty queue before it calls a handler, since that moment does not
// come while this dialog is open.
TEST_F(RobotTest, DialogThatKeepsPostingToItselfStillGetsItsHandler) {
  ui::DialogTemplate t = dialog(760, u"Chatty", 100, 40, {button(1, u"OK", 5, 5, ui::kBsDefPush)});
  robot::on_dialog(760, [](ZorWnd dlg) { robot::click(dlg, 1); });
  EXPECT_EQ(ui::dialog_box(t, 0, chatty_proc), 1);
}

}  // namespace
