// The transform dialog in set mode through Zor_VecDlgRotate, Zor_VecDlgScale and
// Zor_VecDlgTranslate, driven by the robot over a real drawing: captions, held
// step buttons, typed amounts, Reset, OK with and without DLGF_APPLY, Cancel,
// help, sizing, and initialisation failures.
#include <cmath>
#include <cstring>

#include "frame/frame.h"
#include "view_transform_fixture.h"

namespace view_test {
namespace {

using V = std::vector<std::string>;

// Each test hands the robot a script that runs while the dialog call is in progress; the call
// returns once the script has closed the dialog with OK or Cancel, or earlier if set-up fails. One
// amount is followed through the places that hold it: the text of the fields, the setting of the
// working copy and, after OK, the caller's record and drawing. Held buttons tick every 100 ms, so
// a hold of 300 means three steps. Failure tests inject a fault before the call and then check
// that drawing, record and block count are unchanged.
class ViewTransform : public TransformTest {};

TEST_F(ViewTransform, CaptionsAndControlsOfEachMode) {
  struct Case {
    Mode mode;
    const char* title;
    const char* first_step;
    const char* last_step;
    bool check_shown;
    const char* check;
    V shown;
  };
  small_drawing();
  const Point3 turned{10, 20, 30, 0};
  // Gives the drawing a stored rotation, so the Rotate fields must open with 10, 20 and 30 instead
  // of zeros. The other modes still open with their own values.
  vk_rotate(&d, &turned, 0, nullptr, 0);
  const Case cases[] = {
      {Mode::Rotate, "Rotate", "+ X", "- Z", false, "", {"10.000000", "20.000000", "30.000000"}},
      {Mode::Scale, "Scale", "+ X", "- Z", true, "All", {"1.000000", "1.000000", "1.000000"}},
      {Mode::Translate, "Translate", "+ X", "- Z", false, "", {"0.000000", "0.000000", "0.000000"}},
      {Mode::Camera,
       "Camera",
       "+ Theta",
       "- Distance",
       true,
       "Perspective",
       {"0.000000", "0.000000", "1000.000000"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(mode_name(k.mode));
    const int32_t rc = run_with(k.mode, 0, [&](ZorWnd dlg) {
      EXPECT_EQ(u8(robot::caption(dlg)), k.title);
      EXPECT_EQ(robot::text_utf8(dlg, kXPlus), k.first_step);
      EXPECT_EQ(robot::text_utf8(dlg, kZMinus), k.last_step);
      EXPECT_EQ(robot::visible(dlg, kCheck), k.check_shown);
      // The caption matters only where the box is shown; Rotate and Translate hide it.
      if (k.check_shown) {
        EXPECT_EQ(robot::text_utf8(dlg, kCheck), k.check);
      }
      // Only Scale opens with the box checked. Camera shows it unchecked, as the perspective is
      // off at first.
      EXPECT_EQ(robot::checked(dlg, kCheck), k.mode == Mode::Scale);
      EXPECT_EQ(fields(dlg), k.shown);
      EXPECT_EQ(robot::text_utf8(dlg, kReset), "Reset");
      EXPECT_EQ(robot::text_utf8(dlg, kPreviewBox), "Preview");
      EXPECT_EQ(robot::text_utf8(dlg, ui::kIdOk), "OK");
      EXPECT_EQ(robot::text_utf8(dlg, ui::kIdCancel), "Cancel");
      EXPECT_EQ(robot::text_utf8(dlg, kHelp), "&Help");
      // The flags are 0 here; the button is enabled only when DLGF_HELP is given.
      EXPECT_FALSE(robot::enabled(dlg, kHelp));
      EXPECT_FALSE(robot::checked(dlg, kPreviewBox));
      EXPECT_FALSE(robot::visible(dlg, kPreview));
      EXPECT_EQ(robot::focus_id(), kXPlus);
      EXPECT_EQ(ui::send(dlg, ui::kMsgGetIcon, 0),
                reinterpret_cast<ui::LResult>(vecdlg::dialog_icon()));
      // Without this check, a missing icon would pass the comparison above as zero equal to zero.
      EXPECT_NE(vecdlg::dialog_icon(), nullptr);
      robot::click(dlg, ui::kIdCancel);
    });
    EXPECT_EQ(rc, RC_USER_ABORT);
  }
}

// A hold of 500 ms must give five steps, and none may follow the release. The text is sampled
// during the hold, so a jump straight to the final value would fail too.
TEST_F(ViewTransform, HoldingAStepButtonStepsOncePerTickOnTheKernelsValues) {
  small_drawing();
  struct Case {
    Mode mode;
    uint32_t button;
    V ticks;  // field X at each tick while held
    V after;  // the three fields after the release
  };
  // The Camera case presses a Z button, so the sampled field X stays at 0 throughout, while Z
  // falls by 1 a tick from 1000 to 995.
  const Case cases[] = {
      {Mode::Rotate,
       kXPlus,
       {"10.000000", "20.000000", "30.000000", "40.000000", "50.000000"},
       {"50.000000", "0.000000", "0.000000"}},
      {Mode::Rotate,
       kXMinus,
       {"-10.000000", "-20.000000", "-30.000000", "-40.000000", "-50.000000"},
       {"-50.000000", "0.000000", "0.000000"}},
      // All checked: every axis follows the pressed one.
      {Mode::Scale,
       kXPlus,
       {"1.100000", "1.200000", "1.300000", "1.400000", "1.500000"},
       {"1.500000", "1.500000", "1.500000"}},
      // 1% of the extent of 200 on X.
      {Mode::Translate,
       kXPlus,
       {"2.000000", "4.000000", "6.000000", "8.000000", "10.000000"},
       {"10.000000", "0.000000", "0.000000"}},
      {Mode::Camera,
       kZMinus,
       {"0.000000", "0.000000", "0.000000", "0.000000", "0.000000"},
       {"0.000000", "0.000000", "995.000000"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(mode_name(k.mode));
    run_with(k.mode, 0, [&](ZorWnd dlg) {
      // Must start before the hold, or the first ticks would be missed.
      watch_fields(dlg);
      robot::hold(dlg, k.button, 500);
      // The count is taken before the wait, so samples made after the release are left out.
      const size_t ticks = seen.size();
      robot::wait(300);  // released: no more steps
      // Only the first five samples are compared. The min keeps the range inside the vector when
      // fewer arrived, and the shorter list then fails the comparison.
      EXPECT_EQ(V(seen.begin(), seen.begin() + std::min<size_t>(ticks, 5)), k.ticks);
      EXPECT_EQ(fields(dlg), k.after);
      const Point3 w = setting_of(k.mode, working_of(dlg));
      EXPECT_EQ(u8(vecdlg::number_text(w.x)), k.after[0]);
      EXPECT_EQ(u8(vecdlg::number_text(w.z)), k.after[2]);
      // The watch timer belongs to the test, not to the dialog, so the test stops it before
      // closing and clears the id.
      ui::kill_timer(0, watch_timer);
      watch_timer = 0;
      robot::click(dlg, ui::kIdCancel);
    });
  }
}

// All steps run in one dialog, so each starts from what the previous ones left. After each step
// the field's text and the working copy must agree, whether the value was clamped, parsed or
// replaced by 0.
TEST_F(ViewTransform, TypedAmountsAreAppliedWithEnterOrTabAndClampedWithABeep) {
  small_drawing();
  struct Step {
    uint32_t field;
    const char* typed;
    bool with_tab;
    const char* shown;
    // Clamping beeps once; text that is not a number becomes 0 silently.
    int beeps;
  };
  const Step steps[] = {
      {kX, "45", false, "45.000000", 0},   // Enter
      {kY, "400", true, "360.000000", 1},  // Tab: clamped to the maximum
      {kZ, "-5", false, "0.000000", 1},    // below the minimum
      {kX, "  12.5  ", true, "12.500000", 0},
      {kY, "abc", false, "0.000000", 0},         // not a number: 0 without a beep
      {kZ, "", true, "0.000000", 0},             // empty: 0
      {kX, "360.0005", false, "360.000500", 0},  // inside the tolerance
  };
  run_with(Mode::Rotate, 0, [&](ZorWnd dlg) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.typed);
      // Clears the count, so each step is judged on its own beeps.
      robot::reset_beeps();
      robot::set_edit_text(dlg, s.field, ui::to_u16(s.typed));
      if (s.with_tab)
        robot::tab();
      else
        robot::enter();
      EXPECT_EQ(robot::text_utf8(dlg, s.field), s.shown);
      EXPECT_EQ(robot::default_beeps(), s.beeps);
      const Point3 w = setting_of(Mode::Rotate, working_of(dlg));
      const double v = s.field == kX ? w.x : s.field == kY ? w.y : w.z;
      EXPECT_EQ(u8(vecdlg::number_text(v)), s.shown) << "the working copy holds what is shown";
    }
    robot::click(dlg, ui::kIdCancel);
  });
}

// With All checked and 2 typed in Y, Tab spreads the 2 to every axis. Enter spreads Z's 1 instead,
// so the typed 2 is lost. With All cleared, both ways change Y alone.
TEST_F(ViewTransform, ScaleWithAllAndTheWayAFieldIsLeft) {
  small_drawing();
  struct Case {
    bool all;
    bool with_tab;
    V expected;
  };
  // Enter produces the OK command without a field's id: Z's value is the one
  // given to every axis when All is checked.
  const Case cases[] = {
      {true, true, {"2.000000", "2.000000", "2.000000"}},
      {true, false, {"1.000000", "1.000000", "1.000000"}},
      {false, true, {"1.000000", "2.000000", "1.000000"}},
      {false, false, {"1.000000", "2.000000", "1.000000"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.all ? "all" : "one") + (k.with_tab ? " tab" : " enter"));
    run_with(Mode::Scale, 0, [&](ZorWnd dlg) {
      // Scale opens with All checked, so one click clears it.
      if (!k.all) robot::click(dlg, kCheck);
      EXPECT_EQ(robot::checked(dlg, kCheck), k.all);
      robot::set_edit_text(dlg, kY, u"2");
      if (k.with_tab)
        robot::tab();
      else
        robot::enter();
      EXPECT_EQ(fields(dlg), k.expected);
      const Point3 w = setting_of(Mode::Scale, working_of(dlg));
      // The extra parentheses keep the commas inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ((V{u8(vecdlg::number_text(w.x)), u8(vecdlg::number_text(w.y)),
                   u8(vecdlg::number_text(w.z))}),
                k.expected);
      robot::click(dlg, ui::kIdCancel);
    });
  }
}

TEST_F(ViewTransform, ResetGoesBackToTheNeutralAmount) {
  small_drawing();
  for (Mode m : {Mode::Rotate, Mode::Scale, Mode::Translate}) {
    SCOPED_TRACE(mode_name(m));
    run_with(m, 0, [&](ZorWnd dlg) {
      robot::hold(dlg, kYPlus, 300);
      // Fewer ticks back than forward: with All checked, every scale factor goes up to 1.3 and
      // then down to 1.1, so Y is still away from neutral when Reset is pressed.
      robot::hold(dlg, kZMinus, 200);
      // Makes sure there is something to reset; otherwise a Reset that did nothing would pass.
      EXPECT_NE(fields(dlg)[1], m == Mode::Scale ? "1.000000" : "0.000000");
      robot::click(dlg, kReset);
      const char* n = m == Mode::Scale ? "1.000000" : "0.000000";
      EXPECT_EQ(fields(dlg), (V{n, n, n}));
      const Point3 w = setting_of(m, working_of(dlg));
      const double neutral = m == Mode::Scale ? 1.0 : 0.0;
      // Compared exactly, because Reset must put back the neutral number itself, without the
      // rounding that adding and subtracting steps can leave.
      EXPECT_EQ(w.x, neutral);
      EXPECT_EQ(w.y, neutral);
      EXPECT_EQ(w.z, neutral);
      robot::click(dlg, ui::kIdCancel);
    });
  }
}

TEST_F(ViewTransform, OkHandsBackTheSettingAndAppliesItOnlyWithApply) {
  small_drawing();
  remember();
  struct Case {
    Mode mode;
    uint32_t flags;
    bool record;
    Point3 expected;
  };
  // Three ticks in each case: 3 x 10 = 30 degrees, 1 + 3 x 0.1 = 1.3 on all axes, and 3 x 2 = 6 on
  // X.
  const Case cases[] = {
      {Mode::Rotate, 0, true, {30, 0, 0, 0}},
      {Mode::Rotate, DLGF_APPLY, true, {30, 0, 0, 0}},
      {Mode::Rotate, DLGF_APPLY, false, {30, 0, 0, 0}},
      {Mode::Scale, 0, true, {1.3, 1.3, 1.3, 0}},
      {Mode::Scale, DLGF_APPLY, false, {1.3, 1.3, 1.3, 0}},
      {Mode::Translate, 0, true, {6, 0, 0, 0}},
      {Mode::Translate, DLGF_APPLY, true, {6, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(mode_name(k.mode)) + (k.flags ? " apply" : "") +
                 (k.record ? " record" : ""));
    Point3 amount = setting_of(k.mode, &d);
    // A marker in the reserved field, so the byte comparison during the dialog would notice a
    // write there too.
    amount.reserved = 0xA5A5A5A5u;
    const Point3 given = amount;
    const int32_t rc = run_with(
        k.mode, k.flags,
        [&](ZorWnd dlg) {
          robot::hold(dlg, kXPlus, 300);
          EXPECT_EQ(std::memcmp(&amount, &given, sizeof amount), 0) << "written on OK only";
          robot::click(dlg, ui::kIdOk);
        },
        k.record ? &amount : nullptr);
    EXPECT_EQ(rc, RC_SUCCESS);
    // Read after the dialog has closed, so it shows what was committed to the drawing and not what
    // the working copy held.
    const Point3 now = setting_of(k.mode, &d);
    if (k.record) {
      EXPECT_NEAR(amount.x, k.expected.x, 1e-9);
      EXPECT_NEAR(amount.y, k.expected.y, 1e-9);
      EXPECT_NEAR(amount.z, k.expected.z, 1e-9);
    }
    if (k.flags & DLGF_APPLY) {
      EXPECT_NEAR(now.x, k.expected.x, 1e-9);
      EXPECT_NEAR(now.y, k.expected.y, 1e-9);
      EXPECT_NEAR(now.z, k.expected.z, 1e-9);
      if (k.record) {
        // The tolerance above allows for the summed steps; the record and the drawing must
        // nevertheless hold the very same numbers.
        EXPECT_TRUE(vk_point_equal(&now, &amount));
      }
      // Back to where the next case starts.
      ASSERT_EQ(vk_copy_drawing(&d, &before, VK_COPY_COMMIT), RC_SUCCESS);
    } else {
      EXPECT_TRUE(equal_to_before()) << "without DLGF_APPLY the drawing stays as it was";
    }
  }
}

// The range is enforced when OK is pressed and not on each tick: 37 ticks of 10 give 370, which OK
// brings down to 360 with one beep.
TEST_F(ViewTransform, AnAngleDrivenPast360IsClampedAtOk) {
  small_drawing();
  Point3 amount{};
  const int32_t rc = run_with(
      Mode::Rotate, DLGF_APPLY,
      [&](ZorWnd dlg) {
        robot::hold(dlg, kXPlus, 3700);
        EXPECT_EQ(robot::text_utf8(dlg, kX), "370.000000") << "the buttons do not clamp";
        // Leaves only the beep caused by OK to be counted.
        robot::reset_beeps();
        robot::click(dlg, ui::kIdOk);
        EXPECT_EQ(robot::default_beeps(), 1);
      },
      &amount);
  EXPECT_EQ(rc, RC_SUCCESS);
  // Exact, since the clamped value is the limit itself and not a sum of steps.
  EXPECT_EQ(amount.x, 360.0);
  EXPECT_EQ(setting_of(Mode::Rotate, &d).x, 360.0);
}

TEST_F(ViewTransform, TranslateLimitsComeFromTheBounds) {
  small_drawing(200.0, false);  // X and Y 0 .. 200, flat on Z
  run_with(Mode::Translate, 0, [&](ZorWnd dlg) {
    robot::set_edit_text(dlg, kX, u"150");
    robot::enter();
    // The limit is half the extent either way: an extent of 200 allows -100 to 100, so 150 becomes
    // 100 and, below, -250 becomes -100.
    EXPECT_EQ(robot::text_utf8(dlg, kX), "100.000000");
    robot::set_edit_text(dlg, kY, u"-250");
    robot::enter();
    EXPECT_EQ(robot::text_utf8(dlg, kY), "-100.000000");
    // Flat on Z: limits 0 .. 0 and a step of 0.
    robot::reset_beeps();
    robot::set_edit_text(dlg, kZ, u"5");
    robot::enter();
    EXPECT_EQ(robot::text_utf8(dlg, kZ), "0.000000");
    EXPECT_EQ(robot::default_beeps(), 1);
    // One percent of an extent of 0 is 0, so holding the button changes nothing.
    robot::hold(dlg, kZPlus, 300);
    EXPECT_EQ(robot::text_utf8(dlg, kZ), "0.000000");
    // The buttons stop at the limits too.
    robot::hold(dlg, kXPlus, 300);
    // X already stood at its limit after the typed value, and three more ticks of 2 would have
    // given 106. This differs from Rotate, whose buttons may run past the range until OK.
    EXPECT_EQ(robot::text_utf8(dlg, kX), "100.000000");
    robot::hold(dlg, kYMinus, 200);
    EXPECT_EQ(robot::text_utf8(dlg, kY), "-100.000000");
    robot::click(dlg, ui::kIdCancel);
  });
}

// No drawing is built first, so there is no extent: neither three ticks nor a typed 3 may move any
// axis off 0.
TEST_F(ViewTransform, AnEmptyDrawingCannotBeMoved) {
  run_with(Mode::Translate, 0, [&](ZorWnd dlg) {
    robot::hold(dlg, kXPlus, 300);
    robot::set_edit_text(dlg, kY, u"3");
    robot::enter();
    EXPECT_EQ(fields(dlg), (V{"0.000000", "0.000000", "0.000000"}));
    robot::click(dlg, ui::kIdCancel);
  });
}

TEST_F(ViewTransform, LeavingAFieldAppliesItAndReachingOkThatWayCloses) {
  small_drawing();
  Point3 amount{};
  // Tab out of a field: applied at once, the dialog stays open.
  int32_t rc = run_with(Mode::Rotate, 0, [&](ZorWnd dlg) {
    robot::set_edit_text(dlg, kZ, u"33");
    robot::tab();
    // The next stop after field Z is its minus button.
    EXPECT_EQ(robot::focus_id(), kZMinus);
    EXPECT_EQ(setting_of(Mode::Rotate, working_of(dlg)).z, 33.0);
    // Tab on through Reset and Preview onto OK: only the field's own leaving asks
    // for anything, so the dialog is still open there.
    robot::tab();
    robot::tab();
    robot::tab();
    EXPECT_EQ(robot::focus_id(), uint32_t(ui::kIdOk));
    EXPECT_EQ(robot::open_dialogs().size(), 1u);
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(rc, RC_USER_ABORT);
  // The focus moving from a field straight onto OK: the request the field posted
  // finds the focus on OK and the dialog closes as if OK had been pressed, with
  // the typed value applied.
  rc = run_with(
      Mode::Rotate, 0,
      [&](ZorWnd dlg) {
        robot::set_edit_text(dlg, kY, u"77");
        ui::set_focus(robot::control(dlg, ui::kIdOk));
        // The field's request is posted, not sent, so the message queue has to run before the
        // dialog can act on it. The script presses nothing afterwards: the dialog must close by
        // itself.
        robot::settle();
      },
      &amount);
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(amount.y, 77.0);
  // The same with a click on OK while a field has the focus.
  rc = run_with(
      Mode::Rotate, 0,
      [&](ZorWnd dlg) {
        robot::set_edit_text(dlg, kX, u"12");
        // No Tab or Enter comes first, so the click alone must get the typed 12 applied before the
        // dialog closes.
        robot::click(dlg, ui::kIdOk);
      },
      &amount);
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(amount.x, 12.0);
}

// The box governs only what is shown. With the preview hidden, two ticks still turn the working
// copy by 20.
TEST_F(ViewTransform, PreviewBoxShowsAndHidesThePreview) {
  small_drawing();
  run_with(Mode::Rotate, DLGF_SHOW_PREVIEW, [&](ZorWnd dlg) {
    EXPECT_TRUE(robot::checked(dlg, kPreviewBox));
    EXPECT_TRUE(robot::visible(dlg, kPreview));
    robot::click(dlg, kPreviewBox);
    EXPECT_FALSE(robot::visible(dlg, kPreview));
    robot::hold(dlg, kXPlus, 200);  // the working copy still changes
    EXPECT_EQ(setting_of(Mode::Rotate, working_of(dlg)).x, 20.0);
    robot::click(dlg, kPreviewBox);
    EXPECT_TRUE(robot::visible(dlg, kPreview));
    robot::click(dlg, ui::kIdCancel);
  });
}

TEST_F(ViewTransform, HelpOfEachMode) {
  small_drawing();
  int data = 0;
  const std::pair<Mode, uint32_t> modes[] = {{Mode::Rotate, DLG_HELP_ROTATE},
                                             {Mode::Scale, DLG_HELP_SCALE},
                                             {Mode::Translate, DLG_HELP_TRANSLATE},
                                             {Mode::Camera, DLG_HELP_CAMERA}};
  // Before C++20 a lambda cannot capture structured bindings, so the script below uses neither m
  // nor id.
  for (auto [m, id] : modes) {
    SCOPED_TRACE(mode_name(m));
    EXPECT_EQ(run(m, DLGF_HELP), RC_INVALID_PARAMETER) << "DLGF_HELP needs a callback";
    // Emptied for each mode, because the checks below read the calls by position.
    help_calls().clear();
    robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
      EXPECT_TRUE(robot::enabled(dlg, kHelp));
      robot::click(dlg, kHelp);
      robot::help_on(dlg, kY);
      robot::click(dlg, ui::kIdCancel);
    });
    EXPECT_EQ(run(m, DLGF_HELP, nullptr, nullptr, &record_help, &data), RC_USER_ABORT);
    // Stops the test here if a call is missing, since the lines below index both entries.
    ASSERT_EQ(help_calls().size(), 2u);
    EXPECT_EQ(help_calls()[0].help_id, id);
    // Help from the button concerns the whole dialog, so it names no control and no item. Help on
    // field Y carries that field's id and a nonzero item, under the same help id.
    EXPECT_EQ(help_calls()[0].item, 0u);
    EXPECT_EQ(help_calls()[0].control_id, 0);
    EXPECT_EQ(help_calls()[0].user_data, &data);
    EXPECT_EQ(help_calls()[1].help_id, id);
    EXPECT_EQ(help_calls()[1].control_id, int32_t(kY));
    EXPECT_NE(help_calls()[1].item, 0u);
  }
}

// Every entry point refuses a null drawing, even with a valid record. Rotate and Scale take one
// pointer more than the others, for the reference point.
TEST_F(ViewTransform, NullDrawingShowsNothing) {
  Point3 amount{};
  CameraInfo camera{};
  EXPECT_EQ(Zor_VecDlgRotate(0, nullptr, &amount, nullptr, 0, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgScale(0, nullptr, &amount, nullptr, 0, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgTranslate(0, nullptr, &amount, 0, nullptr, nullptr), RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgCamera(0, nullptr, &camera, 0, nullptr, nullptr), RC_INVALID_PARAMETER);
}

TEST_F(ViewTransform, NeverSmallerThanItsInitialSizePlusOneAndThePreviewGrowsWithIt) {
  small_drawing();
  run_with(Mode::Rotate, DLGF_SHOW_PREVIEW, [&](ZorWnd dlg) {
    // Taken before any resizing; every later check measures against these two rectangles.
    const ZorRect start = ui::get_window_rect(dlg);
    const ZorRect pv0 = ui::get_window_rect(robot::control(dlg, kPreview));
    // The preview keeps its top-left corner and its distances to the right and
    // bottom edges, and its viewport fits it.
    auto check_preview = [&](const char* when) {
      SCOPED_TRACE(when);
      const ZorRect w = ui::get_window_rect(dlg);
      const ZorRect pv = ui::get_window_rect(robot::control(dlg, kPreview));
      EXPECT_EQ(pv.left - w.left, pv0.left - start.left);
      EXPECT_EQ(pv.top - w.top, pv0.top - start.top);
      EXPECT_EQ(w.right - pv.right, start.right - pv0.right);
      EXPECT_EQ(w.bottom - pv.bottom, start.bottom - pv0.bottom);
      ZorRect v{};
      vk_get_viewport(working_of(dlg), &v.left, &v.top, &v.right, &v.bottom);
      EXPECT_EQ(v.left, 2);
      EXPECT_EQ(v.top, 2);
      // The viewport is relative to the preview: a preview 200 pixels wide gets left 2 and right
      // 197.
      EXPECT_EQ(v.right, pv.right - pv.left - 3);
      EXPECT_EQ(v.bottom, pv.bottom - pv.top - 3);
    };
    check_preview("after initialisation");
    // Position and size of the preview in dialog units, converted to pixels below for the dialog's
    // own font.
    const ZorRect template_rect = {172, 28, 172 + 110, 28 + 91};
    ZorRect in_pixels = template_rect;
    ui::map_dialog_rect(dlg, &in_pixels);
    EXPECT_EQ(pv0.left, ui::client_to_screen(dlg, {in_pixels.left, 0}).x);
    // Two pixels inside the bottom right corner, where the sizing border can be gripped.
    const ZorPoint corner{start.right - 2, start.bottom - 2};
    // Inwards: it stops one pixel beyond the initial size.
    robot::drag(corner, {corner.x - 80, corner.y - 60});
    ZorRect r = ui::get_window_rect(dlg);
    // The dialog opens one pixel smaller than its own minimum, so even an inward drag makes it
    // grow by one.
    EXPECT_EQ(r.right - r.left, start.right - start.left + 1);
    EXPECT_EQ(r.bottom - r.top, start.bottom - start.top + 1);
    check_preview("at the smallest size");
    // The pointer moves by 118 + 2 = 120 across and 58 + 2 = 60 down. Added to the extra pixel
    // already there, this gives the 121 and 61 expected below.
    robot::drag({r.right - 2, r.bottom - 2}, {r.right + 118, r.bottom + 58});
    r = ui::get_window_rect(dlg);
    EXPECT_EQ(r.right - r.left, start.right - start.left + 121);
    EXPECT_EQ(r.bottom - r.top, start.bottom - start.top + 61);
    check_preview("grown");
    robot::click(dlg, ui::kIdCancel);
  });
}

TEST_F(ViewTransform, SizeLimitsAnswered) {
  run_with(Mode::Scale, 0, [&](ZorWnd dlg) {
    ui::MinMaxInfo mm{};
    // Asks the dialog for its limits directly, where the previous test finds them by dragging. No
    // drawing is built, so the limits cannot depend on any geometry.
    ui::send(dlg, ui::kMsgGetMinMaxInfo, 0, reinterpret_cast<ui::LParam>(&mm));
    const ZorRect w = ui::get_window_rect(dlg);
    const ZorSize screen = ui::screen_size();
    EXPECT_EQ(mm.min_track.cx, w.right - w.left + 1);
    EXPECT_EQ(mm.min_track.cy, w.bottom - w.top + 1);
    EXPECT_EQ(mm.max_track.cx, screen.cx);
    EXPECT_EQ(mm.max_size.cy, screen.cy);
    EXPECT_EQ(mm.max_position.x, 0);
    // Palette messages: no palette on a true-colour drawing.
    EXPECT_EQ(ui::send(dlg, ui::kMsgQueryNewPalette), 1) << "preview off";
    robot::click(dlg, kPreviewBox);
    // The same message got 1 while the preview was hidden; once the click has shown it, the dialog
    // passes on the preview's answer.
    EXPECT_EQ(ui::send(dlg, ui::kMsgQueryNewPalette), 0) << "the preview's answer";
    EXPECT_EQ(ui::send(dlg, ui::kMsgPaletteChanged, dlg), 1);
    robot::click(dlg, ui::kIdCancel);
  });
}

TEST_F(ViewTransform, BindingRefusedEndsWithNoMemoryAndLeavesNothing) {
  small_drawing();
  remember();
  Point3 amount{1, 2, 3, 0};
  for (Mode m : {Mode::Rotate, Mode::Scale, Mode::Translate, Mode::Camera}) {
    SCOPED_TRACE(mode_name(m));
    // Injected anew for each mode. The code given here differs from the one expected, which shows
    // that the dialog reports any refused binding as RC_NO_MEMORY.
    ASSERT_EQ(vk_inject_fault("vk_attach_window", RC_INVALID_PARAMETER), RC_SUCCESS);
    // Camera has a record type of its own, so this Point3 cannot be handed to it. No script is
    // registered either: the dialog has to end without a user.
    EXPECT_EQ(run(m, DLGF_APPLY | DLGF_SHOW_PREVIEW, m == Mode::Camera ? nullptr : &amount),
              RC_NO_MEMORY);
    EXPECT_EQ(amount.x, 1.0);
    EXPECT_TRUE(equal_to_before());
    EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
  }
}

// Translate's limits come from the bounds: without them every amount would be
// clamped to nothing and OK would apply that as a success.
TEST_F(ViewTransform, BoundsThatCannotBeHadEndTranslateWithNoMemory) {
  small_drawing();
  remember();
  Point3 amount{1, 2, 3, 0};
  // Only the reading of the bounds fails, so the refusal must come from setting up the limits and
  // not from copying the drawing.
  ASSERT_EQ(vk_inject_fault("vk_get_bounds", RC_NO_MEMORY), RC_SUCCESS);
  EXPECT_EQ(run(Mode::Translate, DLGF_APPLY, &amount), RC_NO_MEMORY);
  EXPECT_EQ(amount.x, 1.0);
  EXPECT_TRUE(equal_to_before());
  EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
  EXPECT_TRUE(ui::top_level_windows().empty()) << "the dialog is gone";
}

TEST_F(ViewTransform, RefusedProcedureReplacementOrTimerEndsWithNoMemory) {
  small_drawing();
  remember();
  struct Case {
    ui::FailPoint point;
    // How many calls succeed before the failing one. The preview's procedure is replaced first and
    // field X's next, so 3 reaches field Z. Later failures leave more to undo.
    int skip;
    const char* what;
  };
  const Case cases[] = {
      {ui::FailPoint::kSetWindowProc, 0, "the preview's procedure"},
      {ui::FailPoint::kSetWindowProc, 1, "field X's procedure"},
      {ui::FailPoint::kSetWindowProc, 3, "field Z's procedure"},
      {ui::FailPoint::kSetTimer, 0, "the step timer"},
  };
  for (Mode m : {Mode::Rotate, Mode::Camera}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(mode_name(m)) + ": " + k.what);
      Point3 amount{1, 2, 3, 0};
      ui::inject_failure(k.point, 1, k.skip);
      EXPECT_EQ(run(m, DLGF_APPLY, m == Mode::Camera ? nullptr : &amount), RC_NO_MEMORY);
      // A failure that was not used up would otherwise hit the next case.
      ui::clear_injected_failures();
      EXPECT_EQ(amount.x, 1.0);
      EXPECT_TRUE(equal_to_before());
      EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
    }
  }
}

// A first run without failures counts the allocations, and then one run is made for each of them,
// with that allocation failing. Whatever the outcome, the drawing and the block count must be as
// they were.
TEST_F(ViewTransform, EveryAllocationFailureEndsCleanly) {
  small_drawing();
  remember();
  // This handler serves many runs, and a run that fails early may never open a dialog, so a script
  // expected exactly once would not fit.
  robot::on_dialog(kTpl, [](ZorWnd dlg) {
    robot::hold(dlg, kXPlus, 200);
    robot::click(dlg, ui::kIdCancel);
  });
  const uint32_t first = ik_debug_alloc_count();
  ASSERT_EQ(run(Mode::Rotate, DLGF_SHOW_PREVIEW), RC_USER_ABORT);
  // Taken as a difference, since the counter already includes allocations made before this run.
  const uint32_t total = ik_debug_alloc_count() - first;
  // With a count of 0 the loop would test nothing and still pass.
  ASSERT_GT(total, 0u);
  int no_memory = 0;
  for (uint32_t n = 1; n <= total; ++n) {
    SCOPED_TRACE(n);
    ik_debug_fail_nth(n);
    const int32_t rc = run(Mode::Rotate, DLGF_SHOW_PREVIEW);
    // Switches the failure off again before the checks, in case this run never reached the nth
    // allocation.
    ik_debug_fail_nth(0);
    // Some allocations can be done without: the dialog then carries on and the script cancels it.
    EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_USER_ABORT) << rc;
    if (rc == RC_NO_MEMORY) ++no_memory;
    EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
    EXPECT_TRUE(equal_to_before());
  }
  EXPECT_GE(no_memory, 1) << "the preview record at least";
  // The handler stays registered until removed and would otherwise answer dialogs opened later.
  robot::clear_handlers();
}

TEST_F(ViewTransform, TheSpaceBarHeldOnAStepButtonStepsToo) {
  small_drawing();
  run_with(Mode::Rotate, 0, [&](ZorWnd dlg) {
    // The key goes to whichever control has the focus, so the hold means nothing unless the X plus
    // button has it.
    ASSERT_EQ(robot::focus_id(), kXPlus);
    robot::hold_key(ui::kKeySpace, 300);
    EXPECT_EQ(robot::text_utf8(dlg, kX), "30.000000");
    robot::click(dlg, ui::kIdCancel);
  });
}

TEST_F(ViewTransform, TheReferencePointGoesWithEveryRotationAndScaling) {
  small_drawing();
  // Off the origin on every axis and different on each, so a point that was dropped or had its
  // axes mixed up moves the resulting bounds.
  const Point3 centre{400, -300, 50, 0};
  struct Case {
    Mode mode;
    uint32_t flags;
    Point3 applied;  // what the kernel gets in the end
  };
  // Set mode holds the button for three ticks and ends with the summed amount; step mode holds it
  // for one tick and applies a single increment.
  const Case cases[] = {
      {Mode::Rotate, DLGF_APPLY, {0, 0, 30, 0}},
      {Mode::Scale, DLGF_APPLY, {1.3, 1.3, 1.3, 0}},
      {Mode::Rotate, DLGF_APPLY | DLGF_INCREMENTAL, {0, 0, 10, 0}},
      {Mode::Scale, DLGF_APPLY | DLGF_INCREMENTAL, {1.1, 1.1, 1.1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(mode_name(k.mode)) + std::to_string(k.flags));
    DrawingHandle expected{};
    vk_init_drawing(&expected);
    vk_copy_drawing(&expected, &d, VK_COPY_NEW);
    // The kernel's last argument: 1 adds an increment, 0 replaces the setting.
    const int32_t inc = (k.flags & DLGF_INCREMENTAL) ? 1 : 0;
    if (k.mode == Mode::Rotate) vk_rotate(&expected, &k.applied, 0, &centre, inc);
    if (k.mode == Mode::Scale) vk_scale(&expected, &k.applied, 0, &centre, inc);
    const uint32_t ms = inc ? 100 : 300;
    const uint32_t button = k.mode == Mode::Rotate ? kZPlus : kXPlus;
    robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
      robot::hold(dlg, button, ms);
      robot::click(dlg, ui::kIdOk);
    });
    // Called directly, so that the reference point can be passed as the fourth argument; the null
    // before it means no amount is handed back.
    const int32_t rc = k.mode == Mode::Rotate
                           ? Zor_VecDlgRotate(0, &d, nullptr, &centre, k.flags, nullptr, nullptr)
                           : Zor_VecDlgScale(0, &d, nullptr, &centre, k.flags, nullptr, nullptr);
    EXPECT_EQ(rc, RC_SUCCESS);
    Point3 lo{}, hi{}, elo{}, ehi{};
    vk_get_bounds(&d, nullptr, &lo, &hi, VK_BOUNDS_TRANSFORMED);
    vk_get_bounds(&expected, nullptr, &elo, &ehi, VK_BOUNDS_TRANSFORMED);
    EXPECT_NEAR(lo.x, elo.x, 1e-6);
    EXPECT_NEAR(lo.y, elo.y, 1e-6);
    EXPECT_NEAR(hi.x, ehi.x, 1e-6);
    EXPECT_NEAR(hi.z, ehi.z, 1e-6);
    // The next case starts from the same drawing again.
    vk_free_drawing(&d);
    // Steps change the geometry itself, so putting the setting back would not be enough: the
    // drawing is freed and built again.
    vk_init_drawing(&d);
    small_drawing();
    vk_free_drawing(&expected);
  }
}

TEST_F(ViewTransform, AWorkingCopyThatCannotBeMadeShowsNothing) {
  small_drawing();
  remember();
  Point3 amount{4, 5, 6, 0};
  for (Mode m : {Mode::Rotate, Mode::Scale, Mode::Translate, Mode::Camera}) {
    SCOPED_TRACE(mode_name(m));
    ASSERT_EQ(vk_inject_fault("vk_copy_drawing", RC_VECTOR_LOCKED), RC_SUCCESS);
    // A failed copy keeps the kernel's own code, unlike a refused window binding, which becomes
    // RC_NO_MEMORY. No dialog may have been opened by then.
    EXPECT_EQ(run(m, DLGF_APPLY, m == Mode::Camera ? nullptr : &amount), RC_VECTOR_LOCKED);
    EXPECT_TRUE(robot::open_dialogs().empty());
    EXPECT_EQ(amount.x, 4.0);
    EXPECT_TRUE(equal_to_before());
    EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
  }
}

}  // namespace
}  // namespace view_test
