// The render options dialog through Zor_VecDlgRender, driven by the robot over the
// sample drawing: what the dialog shows, the live preview, the colour picker, what
// the caller's pointers and drawing hold afterwards and the notices they heard.
#include <zor/cd.h>

#include "render_fixture.h"

namespace display_test {
namespace {

// Drives the render options dialog from inside its own modal call. A test first registers what the
// robot will do with expect_dialog, then calls Zor_VecDlgRender, which returns once that callback
// has closed the dialog, so the checks after the call see the final state. Where a callback clicks
// Ambient Color, the picker's answer has to be registered before the click. The drawing `d`, the
// recorded notices and the veto value come from the fixture, and remember() has to run before the
// call that equal_to_before() is meant to judge.
constexpr uint32_t kTpl = 28015, kUseLights = 28017, kAmbient = 28018, kPoints = 28020,
                   kLines = 28021, kFilled = 28022, kFilledRaster = 28023, kPreviewBox = 28024,
                   kPreview = 28025, kHelp = 32250;

using RenderDialog = PreviewDialogTest;

// Which polygon mode button is checked: 0 to 3, -1 for none, -2 for more than one.
int checked_mode(ZorWnd dlg) {
  // The first checked button replaces -1 and a second one turns the result into -2, which a third
  // cannot undo. With buttons 1 and 3 checked, `found` goes -1, 1, -2.
  int found = -1;
  // Adding the mode to kPoints works only because the four button ids are consecutive and in the
  // order of the mode numbers: 28020 + 2 is kFilled, mode 2.
  for (int mode = 0; mode < 4; ++mode)
    if (robot::checked(dlg, kPoints + mode)) found = found == -1 ? mode : -2;
  return found;
}

// Answers the colour picker with `hex` (OK), or cancels it after choosing another
// colour when `hex` is null; `shown` receives the colour it started with.
void expect_picker(const char16_t* hex, std::u16string* shown) {
  // This only registers the answer. The lambda runs later, while the click on Ambient Color is
  // being handled, so the string behind `shown` must still exist then and holds nothing useful
  // before.
  robot::expect_dialog(CD_TEMPLATE_ID, [hex, shown](ZorWnd picker) {
    *shown = robot::text(picker, CD_ID_HEX);
    EXPECT_TRUE(robot::visible(picker, CD_ID_RED)) << "asked with the channel fields";
    if (hex) {
      robot::set_edit_text(picker, CD_ID_HEX, hex);
      robot::click(picker, ui::kIdOk);
    } else {
      // A colour is typed before cancelling so that a picker which handed back its edited value
      // despite Cancel would be noticed by the caller's checks.
      robot::set_edit_text(picker, CD_ID_HEX, u"#123456");
      robot::click(picker, ui::kIdCancel);
    }
  });
}

TEST_F(RenderDialog, NullDrawingAndHelpWithoutCallbackAreRefusedBeforeAnythingIsShown) {
  // The starting values are nonzero so that a refused call which cleared or overwrote the caller's
  // variables would show up in the comparisons below.
  int32_t lights = 1, mode = 1;
  ZorColour ambient = 0x112233;
  HitTestOptions o{};
  EXPECT_EQ(Zor_VecDlgRender(0, nullptr, &lights, &ambient, &mode, DLGF_APPLY, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgHitTest(0, nullptr, &o, DLGF_APPLY, nullptr, nullptr), RC_INVALID_PARAMETER);
  remember();
  // The drawing is valid here; the only thing wrong is DLGF_HELP with a null callback, so the
  // refusal can be put down to that pair.
  EXPECT_EQ(
      Zor_VecDlgRender(0, &d, &lights, &ambient, &mode, DLGF_HELP | DLGF_APPLY, nullptr, nullptr),
      RC_INVALID_PARAMETER);
  EXPECT_EQ(lights, 1);
  EXPECT_EQ(ambient, 0x112233u);
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(equal_to_before());
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(robot::open_dialogs().empty());
}

TEST_F(RenderDialog, WithoutPointersItStartsFromTheDrawingAndOkChangesNothing) {
  // Lights off and line mode are set on the drawing before remember(), so they belong to the
  // remembered state. With all three pointers null, the checked Lines button and the clear lights
  // box can only have come from the drawing.
  vk_set_use_lights(&d, 0);
  vk_set_polygon_mode(&d, VK_POLYGON_LINES);
  remember();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(u8(robot::caption(dlg)), "Render Options");
    EXPECT_EQ(robot::text_utf8(dlg, 28016), "Lights");
    EXPECT_EQ(robot::text_utf8(dlg, kUseLights), "Use lights");
    EXPECT_EQ(robot::text_utf8(dlg, kAmbient), "Ambient Color");
    EXPECT_EQ(robot::text_utf8(dlg, 28019), "Polygon Mode");
    EXPECT_EQ(robot::text_utf8(dlg, kPoints), "Points");
    EXPECT_EQ(robot::text_utf8(dlg, kLines), "Lines");
    EXPECT_EQ(robot::text_utf8(dlg, kFilled), "Filled");
    EXPECT_EQ(robot::text_utf8(dlg, kFilledRaster), "Filled and Always Draw Raster");
    expect_frame_at_start(dlg, kPreviewBox, kPreview, kHelp);
    EXPECT_EQ(checked_mode(dlg), 1);
    EXPECT_FALSE(robot::checked(dlg, kUseLights));
    EXPECT_TRUE(robot::enabled(dlg, kUseLights));
    EXPECT_FALSE(robot::enabled(dlg, kAmbient)) << "until Use lights is checked";
    // Two clicks bring the box back to where it began, which shows that Ambient Color follows it
    // in both directions and leaves the settings unchanged for OK.
    robot::click(dlg, kUseLights);
    EXPECT_TRUE(robot::enabled(dlg, kAmbient));
    robot::click(dlg, kUseLights);
    EXPECT_FALSE(robot::enabled(dlg, kAmbient));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, nullptr, nullptr, nullptr, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_TRUE(equal_to_before());
  EXPECT_TRUE(notices.empty());
}

TEST_F(RenderDialog, ApplyCommitsTheSettingsBetweenTwoNoticesAndKeepsTheCallersView) {
  // Viewport, origin and window id get distinctive values because the commit copies from a working
  // copy that was bound to the preview. If the preview's view came along with the settings,
  // expect_callers_view_kept() would find different numbers.
  give_callers_view(10, 20, 310, 220, 7, -3, 0x00420017);
  int32_t lights = 0, mode = 2;
  ZorColour ambient = ZOR_RGB(0x40, 0x40, 0x40);
  std::u16string shown;
  expect_picker(u"#C08040", &shown);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(checked_mode(dlg), 2);
    // The lights have to go on first: `lights` starts at 0, so Ambient Color is disabled and a
    // click on it would not open the picker.
    robot::click(dlg, kUseLights);
    robot::click(dlg, kAmbient);  // the picker above answers
    robot::click(dlg, kPoints);
    EXPECT_EQ(checked_mode(dlg), 0);
    robot::click(dlg, ui::kIdOk);
  });
  ASSERT_EQ(Zor_VecDlgRender(0, &d, &lights, &ambient, &mode, DLGF_APPLY, nullptr, nullptr),
            RC_SUCCESS);
  EXPECT_EQ(shown, u"#404040") << "the picker starts from the working copy's colour";
  EXPECT_EQ(lights, 1);
  EXPECT_EQ(ambient, ZOR_RGB(0xC0, 0x80, 0x40));
  EXPECT_EQ(mode, VK_POLYGON_POINTS);
  EXPECT_EQ(vk_get_use_lights(&d), 1);
  EXPECT_EQ(vk_get_ambient_colour(&d), ZOR_RGB(0xC0, 0x80, 0x40));
  EXPECT_EQ(vk_get_polygon_mode(&d), VK_POLYGON_POINTS);
  expect_callers_view_kept();

  // An ASSERT inside the helper leaves only the helper. This wrapper stops the test too, so the
  // two indexed reads below are not reached unless two notices were recorded.
  ASSERT_NO_FATAL_FAILURE(expect_notice_pair(CHANGE_RENDER_OPTIONS, 2));
  // The listener stores the drawing's own mode as each notice arrives, so entry 0 and entry 1 line
  // up with the before- and after-notice: Filled first, Points once the commit is done.
  EXPECT_EQ(modes_at_notice[0], VK_POLYGON_FILLED) << "before: not yet committed";
  EXPECT_EQ(modes_at_notice[1], VK_POLYGON_POINTS) << "after: committed";
}

TEST_F(RenderDialog, PointersStartTheDialogAndWithoutApplyOnlyTheyChange) {
  remember();
  int32_t lights = 5, mode = 3;  // any nonzero value means lights on
  ZorColour ambient = ZOR_RGB(1, 2, 3);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::checked(dlg, kUseLights));
    EXPECT_TRUE(robot::enabled(dlg, kAmbient));
    EXPECT_EQ(checked_mode(dlg), 3);
    robot::click(dlg, kLines);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, &lights, &ambient, &mode, 0, nullptr, nullptr), RC_SUCCESS);
  // Only nonzero is required, so both the original 5 and a normalised 1 would pass; callers should
  // not count on either.
  EXPECT_NE(lights, 0);
  EXPECT_EQ(ambient, ZOR_RGB(1, 2, 3));
  EXPECT_EQ(mode, VK_POLYGON_LINES);
  EXPECT_TRUE(equal_to_before());
  EXPECT_TRUE(notices.empty());
}

TEST_F(RenderDialog, ColourPickerCancelledKeepsTheAmbientColour) {
  int32_t lights = 1;
  ZorColour ambient = ZOR_RGB(0x20, 0x30, 0x40);
  std::u16string shown;
  expect_picker(nullptr, &shown);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click(dlg, kAmbient);
    robot::click(dlg, ui::kIdOk);
  });
  // The mode pointer is null while the other two are given, so each setting finds its own source:
  // the mode from the drawing, lights and ambient from the caller.
  EXPECT_EQ(Zor_VecDlgRender(0, &d, &lights, &ambient, nullptr, DLGF_APPLY, nullptr, nullptr),
            RC_SUCCESS);
  EXPECT_EQ(shown, u"#203040");
  EXPECT_EQ(ambient, ZOR_RGB(0x20, 0x30, 0x40));
  EXPECT_EQ(vk_get_ambient_colour(&d), ZOR_RGB(0x20, 0x30, 0x40)) << "the pointer's value applied";
}

TEST_F(RenderDialog, FlatAttachModeDisablesTheLightControlsAndTheirValuesPassThrough) {
  // A real window is attached in 2D mode before the dialog opens, because the dialog takes the
  // attach mode from the drawing to decide whether the light controls are usable.
  const ZorWnd host = ui::create_window(ui::kClassStatic, u"", ui::kWsPopup, 0, 0, 0, 50, 50, 0, 0);
  ASSERT_EQ(vk_attach_window(host, &d, VK_ATTACH_2D, 1), RC_SUCCESS);
  ASSERT_EQ(vk_get_attach_mode(&d), VK_ATTACH_2D);
  // Lights start at 1 so that the box is checked although disabled. That separates a value passing
  // through from one that was merely reset to 0.
  int32_t lights = 1, mode = 2;
  ZorColour ambient = ZOR_RGB(9, 8, 7);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::checked(dlg, kUseLights));
    EXPECT_FALSE(robot::enabled(dlg, kUseLights));
    EXPECT_FALSE(robot::enabled(dlg, kAmbient));
    robot::click(dlg, kUseLights);  // disabled: nothing happens
    robot::click(dlg, kAmbient);
    EXPECT_TRUE(robot::checked(dlg, kUseLights));
    robot::click(dlg, kFilledRaster);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, &lights, &ambient, &mode, DLGF_APPLY, nullptr, nullptr),
            RC_SUCCESS);
  EXPECT_EQ(lights, 1);
  EXPECT_EQ(ambient, ZOR_RGB(9, 8, 7));
  EXPECT_EQ(mode, VK_POLYGON_FILLED_RASTERS);
  EXPECT_EQ(vk_get_attach_mode(&d), VK_ATTACH_2D) << "the preview was bound in the same mode";
  // The braces make a temporary copy, so the macro binds its reference to that and not to the
  // record's member. The commit must leave the host attached, not the preview's window.
  EXPECT_EQ(ZorWnd{d.attachedWindow}, host);
  ui::destroy_window(host);
}

TEST_F(RenderDialog, UnknownPolygonModeChecksNoButtonAndComesBackAsTheWorkingCopyHasIt) {
  // 7 lies outside 0 to 3, so no button matches. OK without a click must return it as it is,
  // neither clamped nor replaced by a default.
  int32_t mode = 7;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(checked_mode(dlg), -1);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, nullptr, nullptr, &mode, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(mode, 7);

  // This -1 is a mode value no button stands for; the -1 from checked_mode below means that no
  // button is checked. The second run shows that a click replaces an unknown mode.
  mode = -1;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(checked_mode(dlg), -1);
    robot::click(dlg, kFilled);
    EXPECT_EQ(checked_mode(dlg), 2);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, nullptr, nullptr, &mode, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(mode, VK_POLYGON_FILLED);
}

TEST_F(RenderDialog, VetoedCommitStillWritesThePointersAndReturnsTheVeto) {
  remember();
  // The listener gives this answer to the before-notice only. An unusual number makes it plain
  // that the dialog returns the listener's own code and not one of its own.
  before_answer = -777;
  int32_t lights = 0, mode = 2;
  ZorColour ambient = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click(dlg, kUseLights);
    robot::click(dlg, kLines);
    robot::click(dlg, ui::kIdOk);
  });
  // The pointers are written although the drawing refuses the change, so after a veto the caller's
  // variables and the drawing disagree: `mode` is Lines while the drawing keeps what it had.
  EXPECT_EQ(Zor_VecDlgRender(0, &d, &lights, &ambient, &mode, DLGF_APPLY, nullptr, nullptr), -777);
  EXPECT_EQ(lights, 1);
  EXPECT_EQ(mode, VK_POLYGON_LINES);
  EXPECT_EQ(ambient, 0u);
  EXPECT_TRUE(equal_to_before());
  ASSERT_EQ(notices.size(), 1u) << "no after-notice for a change that did not happen";
  expect_notice(notices[0], CHANGE_RENDER_OPTIONS, 0, 2);
}

TEST_F(RenderDialog, FailedCommitCopyIsReturnedAfterBothNotices) {
  // The lock does not keep the dialog from opening or being used; it makes the final copy into the
  // drawing fail, after the before-notice has already been accepted.
  vk_set_locked(&d, 1);
  int32_t mode = 2;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click(dlg, kPoints);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, nullptr, nullptr, &mode, DLGF_APPLY, nullptr, nullptr),
            RC_VECTOR_LOCKED);
  EXPECT_EQ(mode, VK_POLYGON_POINTS);
  vk_set_locked(&d, 0);
  EXPECT_EQ(vk_get_polygon_mode(&d), VK_POLYGON_FILLED);
  // Unlike a veto, a failed copy is still followed by the after-notice. A listener therefore
  // cannot take phase 1 as proof that the drawing changed.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].phase, 1);
}

TEST_F(RenderDialog, CancelInEveryWayLeavesPointersAndDrawingAlone) {
  // One snapshot serves all the passes, since each cancelled dialog must leave the drawing exactly
  // as it was for the next.
  remember();
  std::u16string shown;
  for (CancelBy how : kEveryCancel) {
    SCOPED_TRACE(static_cast<int>(how));
    int32_t lights = 0, mode = 2;
    ZorColour ambient = ZOR_RGB(5, 5, 5);
    // The picker is closed with OK, so the working copy really holds red when the dialog is
    // cancelled. Expecting 5, 5, 5 afterwards shows that the whole working copy is dropped.
    expect_picker(u"#FF0000", &shown);
    robot::expect_dialog(kTpl, [how](ZorWnd dlg) {
      robot::click(dlg, kUseLights);
      robot::click(dlg, kAmbient);
      robot::click(dlg, kPoints);
      cancel_by(dlg, how);
    });
    EXPECT_EQ(Zor_VecDlgRender(0, &d, &lights, &ambient, &mode, DLGF_APPLY, nullptr, nullptr),
              RC_USER_ABORT);
    EXPECT_EQ(lights, 0);
    EXPECT_EQ(ambient, ZOR_RGB(5, 5, 5));
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(equal_to_before());
    EXPECT_TRUE(notices.empty());
  }
}

TEST_F(RenderDialog, FailuresBeforeTheDialogRunsAreReturnedAndChangeNothing) {
  // The lambda runs once per injected failure and starts with a fresh `mode` each time. It checks
  // the pointer itself because the helper sees only the return code, the drawing and the notices.
  expect_failures_before_the_dialog([this] {
    int32_t mode = 1;
    const int32_t rc =
        Zor_VecDlgRender(0, &d, nullptr, nullptr, &mode, DLGF_APPLY, nullptr, nullptr);
    EXPECT_EQ(mode, 1);
    return rc;
  });
}

TEST_F(RenderDialog, PreviewShowsEveryChangeAndCanBeHidden) {
  // With the lights off, the four pictures below differ by polygon mode alone and serve as unlit
  // references for the later comparisons.
  vk_set_use_lights(&d, 0);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::checked(dlg, kPreviewBox));
    EXPECT_TRUE(robot::visible(dlg, kPreview));
    const ZorWnd pv = robot::control(dlg, kPreview);
    std::vector<gfx::Surface> modes;
    for (int mode = 0; mode < 4; ++mode) {
      robot::click(dlg, kPoints + mode);
      modes.push_back(robot::picture(pv));
      robot::screenshot(dlg, "render_mode_" + std::to_string(mode) + ".png");
    }
    EXPECT_GT(differing_pixels(modes[0], modes[1]), 200) << "points and lines";
    EXPECT_GT(differing_pixels(modes[1], modes[2]), 200) << "lines and filled";
    // The loop ended on mode 3, so Filled is chosen again before the lights go on; `lit` and
    // modes[2] then differ only in lighting.
    robot::click(dlg, kFilled);
    robot::click(dlg, kUseLights);
    const gfx::Surface lit = robot::picture(pv);
    robot::screenshot(dlg, "render_lights.png");
    EXPECT_GT(differing_pixels(modes[2], lit), 200) << "lights shade the faces";
    // A darker ambient light darkens the lit faces further.
    std::u16string shown;
    expect_picker(u"#000000", &shown);
    robot::click(dlg, kAmbient);
    EXPECT_GT(differing_pixels(lit, robot::picture(pv)), 200);

    robot::click(dlg, kPreviewBox);
    EXPECT_FALSE(robot::visible(dlg, kPreview));
    robot::click(dlg, kLines);  // still applied to the working copy
    robot::click(dlg, kPreviewBox);
    EXPECT_TRUE(robot::visible(dlg, kPreview));
    // An exact match with modes[1] is not expected, because that picture was taken unlit and the
    // lights are now on with black ambient. It is enough that the picture is nearer to the lines
    // than the lit faces were; a stale one, still showing faces, should not be.
    EXPECT_LT(differing_pixels(modes[1], robot::picture(pv)), differing_pixels(modes[1], lit))
        << "the shown picture is the current state (lines)";
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, nullptr, nullptr, nullptr, DLGF_SHOW_PREVIEW, nullptr, nullptr),
            RC_USER_ABORT);
}

TEST_F(RenderDialog, ResizingKeepsThePreviewsMarginsAndStopsAtOnePixelMoreThanTheStart) {
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    const ZorRect start = ui::get_window_rect(dlg);
    const ZorRect pv0 = ui::get_window_rect(robot::control(dlg, kPreview));
    // The point lies two pixels inside the bottom right corner, where the drag takes hold of the
    // window's sizing corner.
    const ZorPoint corner{start.right - 2, start.bottom - 2};
    robot::drag(corner, {corner.x + 120, corner.y + 80});
    const ZorRect grown = ui::get_window_rect(dlg);
    const ZorRect pv1 = ui::get_window_rect(robot::control(dlg, kPreview));
    EXPECT_EQ(grown.right - grown.left, start.right - start.left + 120);
    // The top left corner stays put and the distances to the right and bottom edges are kept, so
    // the preview takes up the whole growth of 120 by 80 pixels.
    EXPECT_EQ(pv1.left, pv0.left);
    EXPECT_EQ(pv1.top, pv0.top);
    EXPECT_EQ(grown.right - pv1.right, start.right - pv0.right);
    EXPECT_EQ(grown.bottom - pv1.bottom, start.bottom - pv0.bottom);
    robot::screenshot(dlg, "render_grown.png");

    // The corner is worked out again from the grown window, since the old point now lies inside it
    // and would no longer resize anything.
    const ZorPoint corner2{grown.right - 2, grown.bottom - 2};
    // The drag asks for far less than the minimum: 120 - 400 is 280 pixels narrower than the start
    // and 80 - 300 is 220 lower, so the limit decides the final size.
    robot::drag(corner2, {corner2.x - 400, corner2.y - 300});
    const ZorRect shrunk = ui::get_window_rect(dlg);
    EXPECT_EQ(shrunk.right - shrunk.left, start.right - start.left + 1);
    EXPECT_EQ(shrunk.bottom - shrunk.top, start.bottom - start.top + 1);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, nullptr, nullptr, nullptr, DLGF_SHOW_PREVIEW, nullptr, nullptr),
            RC_SUCCESS);
}

TEST_F(RenderDialog, HelpButtonAndContextHelpCallTheCallbackWith105) {
  int data = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::enabled(dlg, kHelp));
    robot::click(dlg, kHelp);
    robot::help_on(dlg, kLines);
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, nullptr, nullptr, nullptr, DLGF_HELP, &record_help, &data),
            RC_USER_ABORT);
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, 105u);
  // The Help button reports no item and control 0, while context help names the control asked
  // about. Both carry the same help id, so only these fields tell the two apart.
  EXPECT_EQ(help_calls()[0].item, 0u);
  EXPECT_EQ(help_calls()[0].control_id, 0);
  EXPECT_EQ(help_calls()[0].user_data, &data);
  EXPECT_EQ(help_calls()[1].help_id, 105u);
  EXPECT_EQ(help_calls()[1].control_id, int32_t(kLines));
  EXPECT_NE(help_calls()[1].item, 0u);
}

TEST_F(RenderDialog, KeyboardWalksThePolygonModesAndTogglesTheLights) {
  int32_t lights = 0, mode = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(robot::focus_id(), kUseLights) << "the first tab stop";
    // Space has to come before the tabs: it switches the lights on, which enables Ambient Color
    // and makes it a tab stop. Otherwise the two tabs would not end on the mode buttons.
    robot::space();
    EXPECT_TRUE(robot::checked(dlg, kUseLights));
    EXPECT_TRUE(robot::enabled(dlg, kAmbient));
    robot::tab();  // Ambient
    robot::tab();  // the checked mode button
    EXPECT_EQ(robot::focus_id(), kPoints);
    // Each arrow press moves the check as well as the focus, from 0 through 1 to 2, so no click or
    // space is needed before Enter accepts the dialog.
    robot::key(ui::kKeyDown);
    robot::key(ui::kKeyDown);
    EXPECT_EQ(checked_mode(dlg), 2);
    robot::enter();
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, &lights, nullptr, &mode, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(lights, 1);
  EXPECT_EQ(mode, VK_POLYGON_FILLED) << "each button reached by the arrows was applied";
}

TEST_F(RenderDialog, PaletteMessagesGoToThePreviewOnlyWhileItIsShown) {
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(ui::send(dlg, ui::kMsgQueryNewPalette), 1) << "preview off: handled";
    EXPECT_EQ(ui::send(dlg, ui::kMsgPaletteChanged, dlg), 1);
    // The flags are 0, so the preview starts hidden and the dialog answers the first two messages
    // itself. Showing it changes only the answer to the query; the palette-changed message gives 1
    // either way.
    robot::click(dlg, kPreviewBox);
    EXPECT_EQ(ui::send(dlg, ui::kMsgQueryNewPalette), 0)
        << "the preview's answer: a drawing has no palette to realise";
    EXPECT_EQ(ui::send(dlg, ui::kMsgPaletteChanged, dlg), 1);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgRender(0, &d, nullptr, nullptr, nullptr, 0, nullptr, nullptr), RC_SUCCESS);
}

}  // namespace
}  // namespace display_test
