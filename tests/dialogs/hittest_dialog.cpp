// The hit test options dialog through Zor_VecDlgHitTest, driven by the robot over
// the sample drawing: what the dialog shows, the distance field with its upside-down
// up-down, what the caller's record and the drawing hold afterwards.
#include "render_fixture.h"

namespace display_test {
namespace {

// Plays a person at the hit test options dialog and checks what the call leaves behind. A test
// queues a handler with robot::expect_dialog and then calls Zor_VecDlgHitTest. The handler works
// the open dialog and has to close it, because the return code checked afterwards comes from the
// way it was closed. Results can land in two places, the caller's record and the fixture's drawing
// d; remember() before the call and equal_to_before() after it show whether the drawing was
// touched.
constexpr uint32_t kTpl = 28032, kDistance = 28034, kSpin = 28035, kClosed = 28037, kIgnore = 28038,
                   kHelp = 32150;

using HitTestDialog = ViewDialogTest;

// The record is declared without an initialiser, so a field added to it has to be assigned here
// too; otherwise the byte comparisons with the drawing's record could read leftovers.
HitTestOptions options(uint32_t reserved, int32_t distance, uint32_t bits) {
  HitTestOptions o;
  o.reserved = reserved;
  o.hitDistance = distance;
  o.hitFlags = bits;
  return o;
}

// Starts from zeros, so a field the kernel leaves unfilled reads as 0 and two results can be
// compared with memcmp.
HitTestOptions drawing_options(const DrawingHandle& d) {
  HitTestOptions o{};
  vk_get_hit_test_options(&d, &o);
  return o;
}

// A click on the up-down's upper (up) or lower (down) arrow, as a person aims it.
void click_arrow(ZorWnd dlg, bool up) {
  const ZorWnd spin = robot::control(dlg, kSpin);
  const ZorRect r = ui::get_client_rect(spin);
  // A quarter of the height in from either end is the middle of that arrow's half. With a client
  // height of 20, quarter is 5: the upper arrow is hit at y = 5, the lower one at y = 15, and the
  // border between them lies at 10.
  const int quarter = (r.bottom - r.top) / 4;
  robot::click_at(spin, {(r.left + r.right) / 2, up ? r.top + quarter : r.bottom - quarter});
}

// No handler is queued, since both calls must return before a dialog opens. The record holds three
// different non-zero values so that a stray write to one of its fields shows.
TEST_F(HitTestDialog, NullDrawingAndHelpWithoutCallbackAreRefusedBeforeAnythingIsShown) {
  HitTestOptions o = options(7, 5, 1);
  EXPECT_EQ(Zor_VecDlgHitTest(0, nullptr, &o, DLGF_APPLY, nullptr, nullptr), RC_INVALID_PARAMETER);
  remember();
  // Drawing and record are both valid here, which leaves DLGF_HELP with a null callback as the one
  // reason for the refusal.
  EXPECT_EQ(Zor_VecDlgHitTest(0, &d, &o, DLGF_HELP | DLGF_APPLY, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  EXPECT_EQ(o.reserved, 7u);
  EXPECT_EQ(o.hitDistance, 5);
  EXPECT_EQ(o.hitFlags, 1u);
  EXPECT_TRUE(equal_to_before());
  EXPECT_TRUE(robot::open_dialogs().empty());
}

TEST_F(HitTestDialog, UnknownFlagBitsComeBackClearedAndTheFirstFieldPassesThrough) {
  remember();
  // Two of the four low bits have a check box, 0x1 for closed figures and 0x2 for ignore selected.
  // OK builds the flags from the boxes, so 0x0F comes back as 0x03, while the first field has to
  // survive untouched.
  HitTestOptions o = options(0xDEADBEEF, 12, 0x0F);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(u8(robot::caption(dlg)), "Hit Test Options");
    EXPECT_EQ(robot::text_utf8(dlg, 28033), "Distance");
    EXPECT_EQ(robot::text_utf8(dlg, 28036), "Options");
    EXPECT_EQ(robot::text_utf8(dlg, kClosed), "Closed figures");
    EXPECT_EQ(robot::text_utf8(dlg, kIgnore), "Ignore selected");
    EXPECT_EQ(robot::text_utf8(dlg, ui::kIdOk), "OK");
    EXPECT_EQ(robot::text_utf8(dlg, ui::kIdCancel), "Cancel");
    EXPECT_EQ(robot::text_utf8(dlg, kHelp), "&Help");
    // The call below passes no DLGF_HELP, and that is what keeps the button disabled.
    EXPECT_FALSE(robot::enabled(dlg, kHelp));
    EXPECT_EQ(robot::text_utf8(dlg, kDistance), "12");
    EXPECT_TRUE(robot::checked(dlg, kClosed));
    EXPECT_TRUE(robot::checked(dlg, kIgnore));
    EXPECT_EQ(robot::focus_id(), kDistance);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgHitTest(0, &d, &o, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(o.reserved, 0xDEADBEEFu);
  EXPECT_EQ(o.hitDistance, 12);
  EXPECT_EQ(o.hitFlags, 0x03u);
  EXPECT_TRUE(equal_to_before()) << "without DLGF_APPLY the drawing is left alone";
}

TEST_F(HitTestDialog, EditedOptionsReachTheRecordAndWithApplyTheDrawing) {
  // A click flips a box, so the expected bits are the two known start bits with the clicked ones
  // inverted. Start 0x1 with both clicks gives 0x2: closed figures goes off and ignore selected
  // goes on. Start 0xF0 has neither known bit, so without clicks the result is 0x0.
  struct Case {
    const char* what;
    uint32_t start_bits;
    bool click_closed, click_ignore;
    uint32_t expected_bits;
  } cases[] = {
      {"both set", 0, true, true, 0x3},
      {"closed figures cleared", 0x1, true, false, 0x0},
      {"ignore selected alone", 0x1, true, true, 0x2},
      {"unknown bits only", 0xF0, false, false, 0x0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HitTestOptions o = options(0x1234, 3, c.start_bits);
    robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
      robot::set_edit_text(dlg, kDistance, u"40000");  // beyond the arrows' range
      if (c.click_closed) robot::click(dlg, kClosed);
      if (c.click_ignore) robot::click(dlg, kIgnore);
      robot::click(dlg, ui::kIdOk);
    });
    EXPECT_EQ(Zor_VecDlgHitTest(0, &d, &o, DLGF_APPLY, nullptr, nullptr), RC_SUCCESS);
    // 40000 lies above the arrows' limit of 32767, so it comes back whole only if OK reads the
    // typed text and not the up-down's position.
    EXPECT_EQ(o.hitDistance, 40000);
    EXPECT_EQ(o.hitFlags, c.expected_bits);
    EXPECT_EQ(o.reserved, 0x1234u);
    // With a record passed in, its first field goes into the drawing as well: the comparison
    // covers the whole record, 0x1234 included.
    const HitTestOptions stored = drawing_options(d);
    EXPECT_EQ(std::memcmp(&stored, &o, sizeof o), 0) << "the drawing holds the record handed back";
  }
}

TEST_F(HitTestDialog, ArrowsStepTheWrongWayRoundAndStayBetweenZeroAnd32767) {
  HitTestOptions o = options(0, 5, 0);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    // Starting from 5, the upper arrow gives 4 and the Up key 3; the lower arrow and the Down key
    // then lead back through 4 to 5. Mouse and keyboard must agree on the reversed direction.
    click_arrow(dlg, true);
    EXPECT_EQ(robot::text_utf8(dlg, kDistance), "4") << "the up arrow decreases";
    EXPECT_EQ(robot::focus_id(), kDistance);
    robot::key(ui::kKeyUp);
    EXPECT_EQ(robot::text_utf8(dlg, kDistance), "3");
    click_arrow(dlg, false);
    robot::key(ui::kKeyDown);
    EXPECT_EQ(robot::text_utf8(dlg, kDistance), "5");

    // One step takes 1 to 0, and the second click must leave it there instead of wrapping round to
    // 32767.
    robot::set_edit_text(dlg, kDistance, u"1");
    click_arrow(dlg, true);
    click_arrow(dlg, true);
    EXPECT_EQ(robot::text_utf8(dlg, kDistance), "0");

    robot::set_edit_text(dlg, kDistance, u"32766");
    click_arrow(dlg, false);
    click_arrow(dlg, false);
    EXPECT_EQ(robot::text_utf8(dlg, kDistance), "32767") << "no thousands separator, no wrap";

    // A typed value past the range is the arrows' starting point only.
    robot::set_edit_text(dlg, kDistance, u"50000");
    EXPECT_EQ(robot::text_utf8(dlg, kDistance), "50000");
    // 50000 is first pulled back to the limit 32767 and then stepped down by one, which gives
    // 32766. Typing alone does not rewrite the text, as the check before this click shows.
    click_arrow(dlg, true);
    EXPECT_EQ(robot::text_utf8(dlg, kDistance), "32766");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgHitTest(0, &d, &o, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(o.hitDistance, 32766);
}

TEST_F(HitTestDialog, DistanceThatIsNoNumberBeepsAndKeepsTheDialogOpen) {
  remember();
  HitTestOptions o = options(9, 5, 0x1);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    // An empty field and two numbers too big for 32 bits. Cut down to 32 bits, 4294967296 would
    // read as 0 and 99999999999 as 1215752191, both believable distances, so the overflow has to
    // be noticed during the conversion.
    for (const char16_t* text : {u"", u"4294967296", u"99999999999"}) {
      SCOPED_TRACE(u8(text));
      robot::set_edit_text(dlg, kDistance, text);
      robot::click(dlg, kIgnore);  // the focus leaves the field
      // The count restarts after the setup clicks, so the single beep expected below belongs to
      // OK. The focus was moved to a check box just before, so finding it in the field again
      // proves that the refusal put it there.
      robot::reset_beeps();
      robot::click(dlg, ui::kIdOk);
      EXPECT_EQ(robot::default_beeps(), 1);
      EXPECT_EQ(robot::focus_id(), kDistance);
      EXPECT_EQ(robot::active_dialog(), dlg) << "still open";
    }
    robot::reset_beeps();
    // The last refused OK left the focus in the distance field, and that is where this key goes.
    robot::type(u"x");  // digits only: refused as typed
    EXPECT_EQ(robot::default_beeps(), 1);
    // A valid number is left in the field before Cancel, so the unchanged record and drawing are
    // due to Cancel and not to text that could not be read.
    robot::set_edit_text(dlg, kDistance, u"7");
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgHitTest(0, &d, &o, DLGF_APPLY, nullptr, nullptr), RC_USER_ABORT);
  EXPECT_EQ(o.reserved, 9u);
  EXPECT_EQ(o.hitDistance, 5);
  EXPECT_EQ(o.hitFlags, 0x1u);
  EXPECT_TRUE(equal_to_before());
}

TEST_F(HitTestDialog, WithoutARecordTheDialogStartsFromTheDrawing) {
  HitTestOptions set = options(0xABCD, 17, HITTEST_IGNORE_SELECTED);
  ASSERT_EQ(vk_set_hit_test_options(&d, &set), RC_SUCCESS);
  // Taken after the options are stored in the drawing; taken earlier, the comparison below would
  // report the test's own preparation as a change.
  remember();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(robot::text_utf8(dlg, kDistance), "17");
    EXPECT_FALSE(robot::checked(dlg, kClosed));
    EXPECT_TRUE(robot::checked(dlg, kIgnore));
    robot::set_edit_text(dlg, kDistance, u"2");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgHitTest(0, &d, nullptr, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_TRUE(equal_to_before()) << "nothing to hand back and no DLGF_APPLY";

  // The first run was not applied, so the drawing still holds ignore selected alone. Ticking
  // closed figures on top of it gives 0x2 | 0x1, the two flags expected at the end.
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kDistance, u"2");
    robot::click(dlg, kClosed);
    robot::enter();  // the default button
  });
  EXPECT_EQ(Zor_VecDlgHitTest(0, &d, nullptr, DLGF_APPLY, nullptr, nullptr), RC_SUCCESS);
  const HitTestOptions now = drawing_options(d);
  EXPECT_EQ(now.reserved, 0xABCDu) << "the drawing's own first field stays";
  EXPECT_EQ(now.hitDistance, 2);
  EXPECT_EQ(now.hitFlags, HITTEST_CLOSED_FIGURES | HITTEST_IGNORE_SELECTED);
}

TEST_F(HitTestDialog, CancelInEveryWayLeavesRecordAndDrawingAlone) {
  remember();
  enum How { kButton, kEscape, kCloseBox };
  for (How how : {kButton, kEscape, kCloseBox}) {
    SCOPED_TRACE(how);
    // The record is made anew for each way out, and the handler edits both parts of it. Had the
    // edits been kept, the distance would be 99 instead of 8 and the flags 0x3 instead of 0x2.
    HitTestOptions o = options(1, 8, 0x2);
    robot::expect_dialog(kTpl, [how](ZorWnd dlg) {
      robot::set_edit_text(dlg, kDistance, u"99");
      robot::click(dlg, kClosed);
      if (how == kButton) robot::click(dlg, ui::kIdCancel);
      if (how == kEscape) robot::escape();
      if (how == kCloseBox) robot::close(dlg);
    });
    EXPECT_EQ(Zor_VecDlgHitTest(0, &d, &o, DLGF_APPLY, nullptr, nullptr), RC_USER_ABORT);
    EXPECT_EQ(o.hitDistance, 8);
    EXPECT_EQ(o.hitFlags, 0x2u);
    EXPECT_EQ(o.reserved, 1u);
    EXPECT_TRUE(equal_to_before());
  }
}

// The record is filled before the kernel is asked to store the options. After a refusal the caller
// therefore holds the new distance 11 while the drawing keeps its old options, and the kernel's
// code is returned unchanged.
TEST_F(HitTestDialog, KernelRefusalIsReturnedWithTheRecordAlreadyWritten) {
  struct Case {
    const char* what;
    bool lock;
    int32_t expected;
  } cases[] = {{"injected fault", false, -7}, {"locked drawing", true, RC_VECTOR_LOCKED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HitTestOptions was = drawing_options(d);
    if (c.lock)
      vk_set_locked(&d, 1);
    else
      vk_inject_fault("vk_set_hit_test_options", -7);
    HitTestOptions o = options(0, 3, 0);
    robot::expect_dialog(kTpl, [](ZorWnd dlg) {
      robot::set_edit_text(dlg, kDistance, u"11");
      robot::click(dlg, ui::kIdOk);
    });
    EXPECT_EQ(Zor_VecDlgHitTest(0, &d, &o, DLGF_APPLY, nullptr, nullptr), c.expected);
    EXPECT_EQ(o.hitDistance, 11);
    // Lock and fault are both undone whichever case ran, so neither carries over into the next
    // case.
    vk_set_locked(&d, 0);
    vk_clear_faults();
    const HitTestOptions now = drawing_options(d);
    EXPECT_EQ(std::memcmp(&now, &was, sizeof now), 0);
  }
}

TEST_F(HitTestDialog, HelpButtonAndContextHelpCallTheCallbackWith104) {
  // The address of this variable serves as the user data; the callback has to receive the same
  // pointer.
  int data = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::enabled(dlg, kHelp));
    robot::click(dlg, kHelp);
    robot::help_on(dlg, kClosed);
    robot::focus(dlg, kDistance);
    robot::f1();
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgHitTest(0, &d, nullptr, DLGF_HELP, &record_help, &data), RC_USER_ABORT);
  // An assertion that stops the test, because the checks below index three entries. They follow
  // the order of the handler: the Help button, which reports control 0 and item 0, then context
  // help on a check box, then F1 in the distance field.
  ASSERT_EQ(help_calls().size(), 3u);
  EXPECT_EQ(help_calls()[0].help_id, 104u);
  EXPECT_EQ(help_calls()[0].item, 0u);
  EXPECT_EQ(help_calls()[0].control_id, 0);
  EXPECT_EQ(help_calls()[0].user_data, &data);
  EXPECT_EQ(help_calls()[1].help_id, 104u);
  EXPECT_EQ(help_calls()[1].control_id, int32_t(kClosed));
  EXPECT_EQ(help_calls()[2].control_id, int32_t(kDistance));
  EXPECT_NE(help_calls()[2].item, 0u);
}

TEST_F(HitTestDialog, Picture) {
  HitTestOptions o = options(0, 25, HITTEST_CLOSED_FIGURES);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    // The up-down sits at the left edge of the field, which makes room for it.
    const ZorRect field = ui::get_window_rect(robot::control(dlg, kDistance));
    const ZorRect spin = ui::get_window_rect(robot::control(dlg, kSpin));
    // The right edge of the up-down meets the left edge of the field, so the two stand side by
    // side without overlap or gap.
    EXPECT_EQ(spin.right, field.left);
    EXPECT_EQ(spin.top, field.top);
    EXPECT_TRUE(robot::screenshot(dlg, "hittest_dialog.png"));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgHitTest(0, &d, &o, DLGF_HELP, &record_help, nullptr), RC_SUCCESS);
}

}  // namespace
}  // namespace display_test
