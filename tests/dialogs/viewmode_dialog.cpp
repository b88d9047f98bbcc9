// The view mode dialog through Zor_VecDlgViewMode, driven by the robot over the
// sample drawing: what the dialog shows, the live preview of Fit and Snap, what
// the caller's pointer and drawing hold afterwards and the notices they heard.
#include "render_fixture.h"

namespace display_test {
namespace {

// kPreviewBox is the check box that shows and hides the picture control kPreview. The tests
// register a handler for kTpl before they call the export, because the call returns only once the
// dialog has closed; results are therefore checked after the call and the controls inside the
// handler.
constexpr uint32_t kTpl = 28026, kFit = 28028, kSnap = 28029, kPreviewBox = 28030, kPreview = 28031,
                   kHelp = 32350;

using ViewModeDialog = PreviewDialogTest;

// Which button is checked: 0 Fit, 1 Snap, -1 none, -2 both.
int checked_mode(ZorWnd dlg) {
  // Both buttons are read before deciding, so a broken radio group shows up as -1 or -2 instead of
  // passing for one of the modes. With Fit off and Snap on the result is 1.
  const bool fit = robot::checked(dlg, kFit), snap = robot::checked(dlg, kSnap);
  return fit && snap ? -2 : fit ? 0 : snap ? 1 : -1;
}

TEST_F(ViewModeDialog, NullDrawingAndHelpWithoutCallbackAreRefusedBeforeAnythingIsShown) {
  int32_t mode = 1;
  EXPECT_EQ(Zor_VecDlgViewMode(0, nullptr, &mode, DLGF_APPLY, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  remember();
  // The drawing and the mode are valid here, so the refusal can only come from asking for help
  // with a null callback.
  EXPECT_EQ(Zor_VecDlgViewMode(0, &d, &mode, DLGF_HELP | DLGF_APPLY, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(equal_to_before());
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(robot::open_dialogs().empty());
}

TEST_F(ViewModeDialog, WithoutAPointerItStartsFromTheDrawingAndOkChangesNothing) {
  vk_set_view_mode(&d, VK_VIEW_SNAP);
  // The snapshot is taken after the mode is set, so the later comparison expects a drawing that
  // still holds Snap.
  remember();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(u8(robot::caption(dlg)), "View Mode Options");
    EXPECT_EQ(robot::text_utf8(dlg, 28027), "View Mode");
    EXPECT_EQ(robot::text_utf8(dlg, kFit), "Fit");
    EXPECT_EQ(robot::text_utf8(dlg, kSnap), "Snap");
    expect_frame_at_start(dlg, kPreviewBox, kPreview, kHelp);
    EXPECT_EQ(checked_mode(dlg), 1);
    // Fit is picked to make a change that could leak. With flags 0 and a null pointer the choice
    // has nowhere to go, so OK must succeed and still drop it.
    robot::click(dlg, kFit);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgViewMode(0, &d, nullptr, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_TRUE(equal_to_before());
  EXPECT_TRUE(notices.empty());
}

// A dialog that worked out its result from the buttons on OK would turn an unknown mode into Fit
// or Snap. In the first case the drawing holds Fit and the pointer 5: no button is checked, which
// shows that the pointer wins, and 5 comes back.
TEST_F(ViewModeDialog, UnknownModeChecksNeitherButtonAndComesBackAsTheWorkingCopyHasIt) {
  struct Case {
    const char* what;
    int32_t drawing_mode;
    bool give_pointer;
    int32_t pointer_mode;
  } cases[] = {
      {"given by the caller", VK_VIEW_FIT, true, 5},
      {"held by the drawing", 9, true, 9},
      {"negative", VK_VIEW_SNAP, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vk_set_view_mode(&d, c.drawing_mode);
    int32_t mode = c.pointer_mode;
    robot::expect_dialog(kTpl, [](ZorWnd dlg) {
      EXPECT_EQ(checked_mode(dlg), -1);
      robot::click(dlg, ui::kIdOk);
    });
    EXPECT_EQ(Zor_VecDlgViewMode(0, &d, &mode, 0, nullptr, nullptr), RC_SUCCESS);
    EXPECT_EQ(mode, c.pointer_mode);
  }
}

TEST_F(ViewModeDialog, ApplyCommitsTheModeBetweenTwoNoticesAndKeepsTheCallersView) {
  give_callers_view(3, 4, 203, 104, -12, 40, 0x00110005);
  int32_t mode = VK_VIEW_FIT;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(checked_mode(dlg), 0);
    robot::click(dlg, kSnap);
    EXPECT_EQ(checked_mode(dlg), 1);
    robot::click(dlg, ui::kIdOk);
  });
  ASSERT_EQ(Zor_VecDlgViewMode(0, &d, &mode, DLGF_APPLY, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(mode, VK_VIEW_SNAP);
  EXPECT_EQ(vk_get_view_mode(&d), VK_VIEW_SNAP);
  expect_callers_view_kept();
  // A fatal failure inside a helper returns only from that helper. The wrapper stops this test as
  // well, before the next lines index the two recorded modes.
  ASSERT_NO_FATAL_FAILURE(expect_notice_pair(CHANGE_VIEW_MODE, 0));
  EXPECT_EQ(view_modes_at_notice[0], VK_VIEW_FIT) << "before: not yet committed";
  EXPECT_EQ(view_modes_at_notice[1], VK_VIEW_SNAP) << "after: committed";
}

TEST_F(ViewModeDialog, ThePointersModeIsWhatTheDialogStartsFromAndApplies) {
  vk_set_view_mode(&d, VK_VIEW_FIT);
  // Drawing and pointer disagree on purpose. Snap can be checked at the start only if it came from
  // the pointer, and it must reach the drawing although no button is touched.
  int32_t mode = VK_VIEW_SNAP;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(checked_mode(dlg), 1);
    robot::enter();  // OK is the default button
  });
  EXPECT_EQ(Zor_VecDlgViewMode(0, &d, &mode, DLGF_APPLY, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(vk_get_view_mode(&d), VK_VIEW_SNAP);
}

TEST_F(ViewModeDialog, VetoedCommitKeepsTheDrawingButHandsTheChosenModeBack) {
  remember();
  before_answer = RC_VECTOR_LOCKED;
  int32_t mode = VK_VIEW_FIT;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click(dlg, kSnap);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgViewMode(0, &d, &mode, DLGF_APPLY, nullptr, nullptr), RC_VECTOR_LOCKED);
  // The error code does not mean that the mode is untouched: after a veto the pointer already
  // holds Snap while the drawing keeps its old mode. Only the cancel test below expects both to
  // stay as they were.
  EXPECT_EQ(mode, VK_VIEW_SNAP);
  EXPECT_TRUE(equal_to_before());
  ASSERT_EQ(notices.size(), 1u) << "no after-notice for a change that did not happen";
  expect_notice(notices[0], CHANGE_VIEW_MODE, 0, 0);
}

TEST_F(ViewModeDialog, CancelInEveryWayLeavesPointerAndDrawingAlone) {
  remember();
  for (CancelBy how : kEveryCancel) {
    SCOPED_TRACE(static_cast<int>(how));
    // Mode and handler are set up anew on each pass, since each call runs one dialog. The snapshot
    // is taken once, because no pass may change the drawing.
    int32_t mode = VK_VIEW_FIT;
    robot::expect_dialog(kTpl, [how](ZorWnd dlg) {
      robot::click(dlg, kSnap);
      cancel_by(dlg, how);
    });
    EXPECT_EQ(Zor_VecDlgViewMode(0, &d, &mode, DLGF_APPLY, nullptr, nullptr), RC_USER_ABORT);
    EXPECT_EQ(mode, VK_VIEW_FIT);
    EXPECT_TRUE(equal_to_before());
    EXPECT_TRUE(notices.empty());
  }
}

TEST_F(ViewModeDialog, FlatAttachModeGoesToTheBindingAndShowsNoLightControls) {
  const ZorWnd host = ui::create_window(ui::kClassStatic, u"", ui::kWsPopup, 0, 0, 0, 50, 50, 0, 0);
  ASSERT_EQ(vk_attach_window(host, &d, VK_ATTACH_2D, 1), RC_SUCCESS);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(ui::get_dlg_item(dlg, 28017), 0u);
    robot::click(dlg, kSnap);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgViewMode(0, &d, nullptr, DLGF_APPLY, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(vk_get_attach_mode(&d), VK_ATTACH_2D);
  EXPECT_EQ(ZorWnd{d.attachedWindow}, host);
  // The host is destroyed last, as the check above needs the drawing to be still attached to it.
  ui::destroy_window(host);
}

TEST_F(ViewModeDialog, FailuresBeforeTheDialogRunsAreReturnedAndChangeNothing) {
  // The fixture gets the call as a lambda that returns the export's code. The mode is local to it,
  // so each run starts from Snap and checks that the failure left it alone.
  expect_failures_before_the_dialog([this] {
    int32_t mode = VK_VIEW_SNAP;
    const int32_t rc = Zor_VecDlgViewMode(0, &d, &mode, DLGF_APPLY, nullptr, nullptr);
    EXPECT_EQ(mode, VK_VIEW_SNAP);
    return rc;
  });
}

TEST_F(ViewModeDialog, PreviewShowsFitAndSnapAndCanBeHidden) {
  vk_set_view_mode(&d, VK_VIEW_FIT);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::visible(dlg, kPreview));
    const ZorWnd pv = robot::control(dlg, kPreview);
    const gfx::Surface fit = robot::picture(pv);
    robot::screenshot(dlg, "viewmode_fit.png");
    robot::click(dlg, kSnap);
    const gfx::Surface snap = robot::picture(pv);
    robot::screenshot(dlg, "viewmode_snap.png");
    EXPECT_GT(differing_pixels(fit, snap), 500);
    robot::click(dlg, kPreviewBox);
    EXPECT_FALSE(robot::visible(dlg, kPreview));
    // Fit is chosen while the preview is hidden. If the hidden control missed that change, it
    // would come back with the Snap picture and differ from the first one.
    robot::click(dlg, kFit);
    robot::click(dlg, kPreviewBox);
    EXPECT_TRUE(robot::visible(dlg, kPreview));
    EXPECT_EQ(differing_pixels(fit, robot::picture(pv)), 0) << "the current mode, Fit, is shown";
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgViewMode(0, &d, nullptr, DLGF_SHOW_PREVIEW, nullptr, nullptr), RC_USER_ABORT);
}

TEST_F(ViewModeDialog, ResizingUsesThisDialogsOwnLayout) {
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    const ZorRect start = ui::get_window_rect(dlg);
    const ZorRect pv0 = ui::get_window_rect(robot::control(dlg, kPreview));
    // Right and bottom are exclusive edges, so two pixels less lies inside the window, where the
    // drag can grab its corner.
    const ZorPoint corner{start.right - 2, start.bottom - 2};
    robot::drag(corner, {corner.x + 60, corner.y + 90});
    const ZorRect grown = ui::get_window_rect(dlg);
    const ZorRect pv1 = ui::get_window_rect(robot::control(dlg, kPreview));
    EXPECT_EQ(grown.right - pv1.right, start.right - pv0.right);
    EXPECT_EQ(grown.bottom - pv1.bottom, start.bottom - pv0.bottom);
    // The preview takes the whole 90 pixels of added height, while its distances to the right and
    // bottom edges stay fixed.
    EXPECT_EQ(pv1.bottom - pv1.top, pv0.bottom - pv0.top + 90);
    const ZorPoint corner2{grown.right - 2, grown.bottom - 2};
    robot::drag(corner2, {corner2.x - 500, corner2.y - 500});
    const ZorRect shrunk = ui::get_window_rect(dlg);
    // Dragging back by 500 asks for far less than the minimum, so the size stops there: one pixel
    // more than the start in each direction. A dialog that started 300 wide would stop at 301.
    EXPECT_EQ(shrunk.right - shrunk.left, start.right - start.left + 1);
    EXPECT_EQ(shrunk.bottom - shrunk.top, start.bottom - start.top + 1);
    robot::click(dlg, ui::kIdOk);
  });
  // The render options dialog ran first and is bigger: its layout must not be used.
  robot::expect_dialog(28015, [](ZorWnd dlg) { robot::click(dlg, ui::kIdOk); });
  // This dialog runs first although its handler was registered second, so the handlers have to be
  // matched by template id, not by order.
  EXPECT_EQ(Zor_VecDlgRender(0, &d, nullptr, nullptr, nullptr, DLGF_SHOW_PREVIEW, nullptr, nullptr),
            RC_SUCCESS);
  EXPECT_EQ(Zor_VecDlgViewMode(0, &d, nullptr, DLGF_SHOW_PREVIEW, nullptr, nullptr), RC_SUCCESS);
}

TEST_F(ViewModeDialog, HelpButtonAndContextHelpCallTheCallbackWith110) {
  int data = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::enabled(dlg, kHelp));
    robot::click(dlg, kHelp);
    robot::help_on(dlg, kSnap);
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgViewMode(0, &d, nullptr, DLGF_HELP, &record_help, &data), RC_USER_ABORT);
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, 110u);
  // The Help button reports item 0 and control 0, while context help names the control it was
  // asked about. Both carry the same help id.
  EXPECT_EQ(help_calls()[0].item, 0u);
  EXPECT_EQ(help_calls()[0].control_id, 0);
  EXPECT_EQ(help_calls()[0].user_data, &data);
  EXPECT_EQ(help_calls()[1].help_id, 110u);
  EXPECT_EQ(help_calls()[1].control_id, int32_t(kSnap));
}

TEST_F(ViewModeDialog, PaletteMessagesGoToThePreviewOnlyWhileItIsShown) {
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    // The two states are told apart by the result: 0 is passed on from the visible preview, 1 is
    // the dialog's own answer once the preview is hidden.
    EXPECT_EQ(ui::send(dlg, ui::kMsgQueryNewPalette), 0) << "the preview's answer";
    robot::click(dlg, kPreviewBox);
    EXPECT_EQ(ui::send(dlg, ui::kMsgQueryNewPalette), 1) << "preview off: handled";
    EXPECT_EQ(ui::send(dlg, ui::kMsgPaletteChanged, dlg), 1);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgViewMode(0, &d, nullptr, DLGF_SHOW_PREVIEW, nullptr, nullptr), RC_SUCCESS);
}

}  // namespace
}  // namespace display_test
