// The dialog manager as a person meets it: focus order, Enter and Escape, edits,
// radio groups and check boxes, help, modal dialogs and their owners, end codes.
#include "core_support.h"

#include <string>
#include <vector>

namespace {

using uitest::button;
using uitest::dialog;
using uitest::edit;
using uitest::label;
using uitest::RobotTest;

// Shared by the dialog procedures and the test bodies. The tests compare it as a whole, so each
// test that uses it clears it first, and some clear it again in mid-script to leave out what
// earlier steps added.
std::vector<std::string> g_log;

// Writes a window as its control id, so expected log lines can be spelled out as text: edit 101
// becomes "101", and a zero handle becomes "none".
std::string name_of(ZorWnd w) {
  return w ? std::to_string(ui::get_id(w)) : std::string("none");
}

// ---- Focus order: kill-focus before set-focus, a command posted from kill-focus
// ---- arrives once the focus has moved.

ui::WndProc g_edit_proc = nullptr;

// Stands in front of the edit's own procedure. On kill-focus it logs which window has the focus at
// that moment and which one gets it next (carried in wp), then leaves a command in the parent's
// queue for focus_proc to log.
ui::LResult amount_field(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgKillFocus) {
    g_log.push_back("kill " + name_of(w) + " focus=" + name_of(ui::get_focus()) +
                    " next=" + name_of(static_cast<ZorWnd>(wp)));
    // Posting matters here. A sent command would run focus_proc at once, while 101 still has the
    // focus, and the order under test would be lost. The low word is command id 1 and the high
    // word is the field's id, so focus_proc reads id 1, code 101.
    ui::post(ui::get_parent(w), ui::kMsgCommand, ui::make_wparam(1, ui::get_id(w)), 0);
  }
  // Kill-focus is passed on too, after the logging. Without this the edit would miss its own
  // handling of the message.
  return ui::call_window_proc(g_edit_proc, w, msg, wp, lp);
}

intptr_t focus_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
  if (msg == ui::kMsgInitDialog) {
    // The controls already exist when the init message arrives, so the field can be hooked here.
    // The previous procedure has to be kept, because amount_field forwards each message to it.
    g_edit_proc = ui::set_window_proc(ui::get_dlg_item(dlg, 101), amount_field);
    return 1;
  }
  if (msg == ui::kMsgCommand) {
    uint32_t id = ui::lo_word(wp), code = ui::hi_word(wp);
    if (code == ui::kEnSetFocus) g_log.push_back("setfocus " + std::to_string(id));
    // Singles out the command posted by amount_field, whose code is 101. Plain focus notifications
    // are kept out of this line, so the log shows just where the focus was when the posted command
    // arrived.
    if (id == 1 && code != ui::kEnSetFocus && code != ui::kEnKillFocus)
      g_log.push_back("command 1 code " + std::to_string(code) +
                      " focus=" + name_of(ui::get_focus()));
    if (id == 2) ui::end_dialog(dlg, 2);
    return 1;
  }
  return 0;
}

TEST_F(RobotTest, TabSendsKillFocusFirstAndThePostedCommandFindsTheFocusMoved) {
  g_log.clear();
  ui::DialogTemplate t =
      dialog(600, u"Focus", 160, 60,
             {edit(101, 5, 5, 60, 14), edit(102, 5, 25, 60, 14),
              button(1, u"OK", 100, 5, ui::kBsDefPush), button(2, u"Cancel", 100, 25)});
  // The script is registered before dialog_box because that call does not return until the dialog
  // has ended; the steps run while it is open.
  robot::on_dialog(600, [](ZorWnd) {
    EXPECT_EQ(robot::focus_id(), 101u) << "the first tab stop has the focus";
    // Drops whatever opening the dialog logged, including a possible set-focus for the first
    // field, so the final comparison starts at the Tab key.
    g_log.clear();
    robot::tab();
    EXPECT_EQ(robot::focus_id(), 102u);
    robot::escape();
  });
  EXPECT_EQ(ui::dialog_box(t, 0, focus_proc), 2);
  // Traced: kill-focus reaches 101 while it still has the focus, then 102 reports set-focus, and
  // last the posted command is handled with 102 focused. The Escape that follows adds nothing,
  // since focus_proc ends on id 2 without logging it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"kill 101 focus=101 next=102", "setfocus 102",
                                             "command 1 code 101 focus=102"}));
}

// ---- Enter, Escape and want-return.

intptr_t keys_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgInitDialog) return 1;
  if (msg == ui::kMsgCommand) {
    uint32_t id = ui::lo_word(wp), code = ui::hi_word(wp);
    // Typing and focus changes in the edits also arrive as commands. They are dropped here so that
    // the log holds just the presses the test is about.
    if (code == ui::kEnChange || code == ui::kEnUpdate || code == ui::kEnSetFocus ||
        code == ui::kEnKillFocus)
      return 1;
    g_log.push_back("command " + std::to_string(id) + " code " + std::to_string(code) + " from " +
                    name_of(static_cast<ZorWnd>(lp)));
    // Ids 7 and 2 are logged but do not end the dialog, which lets one script press Enter and
    // Escape several times. Button 99 is the way out.
    if (id == 99) ui::end_dialog(dlg, 99);
    return 1;
  }
  return 0;
}

TEST_F(RobotTest, EnterPressesTheDefaultButtonEscapeCancelsWantReturnTakesEnter) {
  g_log.clear();
  // The default button has id 7 rather than the usual 1, so the log can show that Enter reports
  // that button's own id. Field 102 wants Return and 103 does not, though both are multi-line.
  ui::DialogTemplate t =
      dialog(601, u"Keys", 200, 90,
             {edit(101, 5, 5, 80, 14),
              edit(102, 5, 25, 80, 40, ui::kEsMultiLine | ui::kEsWantReturn | ui::kEsAutoVScroll),
              edit(103, 5, 70, 80, 14, ui::kEsMultiLine), button(7, u"OK", 120, 5, ui::kBsDefPush),
              button(2, u"Cancel", 120, 25), button(99, u"Close", 120, 45)});
  robot::on_dialog(601, [](ZorWnd dlg) {
    robot::click(dlg, 101);
    robot::type(u"12");
    robot::enter();
    robot::escape();
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"command 7 code 0 from 7", "command 2 code 0 from 2"}));
    g_log.clear();
    // A multi-line edit that wants Return takes Enter as a line break.
    robot::click(dlg, 102);
    robot::type(u"ab");
    robot::enter();
    robot::type(u"cd");
    // Enter is stored as a carriage return and a line feed, so the two typed lines give six
    // characters, not five.
    EXPECT_EQ(robot::text(dlg, 102), u"ab\r\ncd");
    EXPECT_EQ(ui::edit_line_count(robot::control(dlg, 102)), 2);
    // A multi-line edit without it leaves Enter to the dialog.
    robot::click(dlg, 103);
    robot::enter();
    // The empty text shows that Enter was not taken as a line break as well as pressing the
    // default button.
    EXPECT_EQ(robot::text(dlg, 103), u"");
    EXPECT_EQ(g_log, (std::vector<std::string>{"command 7 code 0 from 7"}));
    // Enter on a focused push button presses that button.
    g_log.clear();
    // The focus is set directly because a click on 99 would already press it and end the dialog
    // before Enter is tried.
    robot::focus(dlg, 99);
    robot::enter();
  });
  EXPECT_EQ(ui::dialog_box(t, 0, keys_proc), 99);
  EXPECT_EQ(g_log, (std::vector<std::string>{"command 99 code 0 from 99"}));
}

// ---- Edits: limit, digits only, read-only.

struct EditCase {
  // Also becomes the suffix of the test's name, so it must be unique among the cases and made of
  // characters that GoogleTest accepts.
  const char* name;
  // Extra edit style bits, handed to the field as they are; 0 adds none.
  uint32_t es;
  // Longest text in characters. 0 means that no limit is set on the field, not that it accepts
  // nothing.
  uint32_t limit;
  std::u16string typed;
  std::u16string expected;
  // Expected beeps, one for each refused key in the limit and digits cases. The read-only case
  // refuses its keys silently, so it expects 0.
  int beeps;
};

// Joins the robot fixture with GoogleTest's parameter interface, so each case runs as a separate
// test with its own set-up.
class EditBehaviour : public RobotTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditBehaviour, TypingGivesWhatAPersonExpects) {
  const EditCase& c = GetParam();
  ui::DialogTemplate t =
      dialog(602, u"Edit", 160, 40,
             {edit(101, 5, 5, 100, 14, c.es), button(1, u"OK", 110, 5, ui::kBsDefPush)});
  // A static can be read inside the lambda without a capture. It keeps its value between cases, so
  // it is assigned afresh on each run; the parameter it points to outlives the modal call below.
  static const EditCase* current;
  current = &c;
  robot::on_dialog(602, [](ZorWnd dlg) {
    // The limit has to be in place before the typing, as the case checks which keys are refused on
    // the way in.
    if (current->limit) ui::edit_set_limit(robot::control(dlg, 101), current->limit);
    robot::click(dlg, 101);
    robot::type(current->typed);
    EXPECT_EQ(robot::text(dlg, 101), current->expected);
    EXPECT_EQ(robot::beeps(), current->beeps);
    robot::click(dlg, 1);
  });
  // A local struct gives the test a plain function to pass as dialog procedure without adding
  // another name to the namespace.
  struct P {
    static intptr_t proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
      if (msg == ui::kMsgInitDialog) {
        ui::set_dlg_item_text(dlg, 101, u"");
        return 1;
      }
      if (msg == ui::kMsgCommand && ui::lo_word(wp) == 1) ui::end_dialog(dlg, 1);
      return msg == ui::kMsgCommand;
    }
  };
  EXPECT_EQ(ui::dialog_box(t, 0, P::proc), 1);
}

// Two cases traced: "digits" types 1a2-3, the letter and the hyphen are refused with a beep each,
// and 123 remains. "backspace" types abc, takes back the c, then adds d, giving abd. In "limit"
// the last three of six keys are refused, hence three beeps.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditBehaviour,
    ::testing::Values(EditCase{"plain", 0, 0, u"abc 12", u"abc 12", 0},
                      EditCase{"limit", 0, 3, u"abcdef", u"abc", 3},
                      EditCase{"digits", ui::kEsNumber, 0, u"1a2-3", u"123", 2},
                      EditCase{"readonly", ui::kEsReadOnly, 0, u"abc", u"", 0},
                      EditCase{"backspace", 0, 0, u"abc\bd", u"abd", 0},
                      EditCase{"upper", ui::kEsUpperCase, 0, u"aBc", u"ABC", 0}),
    [](const ::testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

TEST_F(RobotTest, FieldWithoutHorizontalScrollingRefusesTextWiderThanItself) {
  ui::DialogTemplate t;
  t.id = 603;
  t.style = ui::kWsPopup | ui::kWsCaption;
  t.cx = 100;
  t.cy = 30;
  // The style has no kEsAutoHScroll, so the text must fit the 30 units of width. With that bit the
  // field would scroll and the test would lose its point.
  t.items = {{101, ui::kClassEdit, u"", 5, 5, 30, 14, ui::kWsBorder | ui::kWsTabStop}};
  ZorWnd dlg = ui::create_dialog(t, 0, nullptr);
  ASSERT_NE(dlg, 0u);
  ui::show_window(dlg, true);
  robot::click(dlg, 101);
  robot::type(u"0123456789012345678901234567890");
  std::u16string got = robot::text(dlg, 101);
  // How many digits fit depends on the font, so the count is only bracketed: from 4 to 19 of the
  // 31 typed.
  EXPECT_GT(got.size(), 3u);
  EXPECT_LT(got.size(), 20u);
  // Comparing with the start of the typed text shows that the overflow was cut at the end, with no
  // digit lost or reordered in between.
  EXPECT_EQ(got, std::u16string(u"0123456789012345678901234567890").substr(0, got.size()));
  ui::destroy_window(dlg);
}

// ---- Radio groups and automatic check boxes.

intptr_t group_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
  if (msg == ui::kMsgInitDialog) {
    // Gives the group a defined start: of 301 to 303, just 301 is checked. The first expectation
    // of the script relies on it.
    ui::check_radio_button(dlg, 301, 303, 301);
    return 1;
  }
  if (msg == ui::kMsgCommand) {
    // Logs the id alone, whatever the notification code, and does nothing to the check boxes. That
    // is why the manual box 305 stays unchecked after a click.
    g_log.push_back("clicked " + std::to_string(ui::lo_word(wp)));
    if (ui::lo_word(wp) == 1) ui::end_dialog(dlg, 1);
    return 1;
  }
  return 0;
}

TEST_F(RobotTest, RadioGroupAndAutomaticCheckBoxes) {
  g_log.clear();
  // The group bit on 301 opens the radio group and the one on 304 closes it. Buttons 302 and 303
  // carry neither the group nor the tab-stop bit, so they belong to 301's group and the arrow keys
  // move among the three.
  ui::DialogTemplate t = dialog(
      604, u"Groups", 160, 90,
      {{300, ui::kClassButton, u"Mode", 3, 2, 80, 56, ui::kBsGroupBox},
       button(301, u"&One", 8, 12, ui::kBsAutoRadio, 60, 10, ui::kWsGroup | ui::kWsTabStop),
       button(302, u"&Two", 8, 24, ui::kBsAutoRadio, 60, 10, 0),
       button(303, u"T&hree", 8, 36, ui::kBsAutoRadio, 60, 10, 0),
       button(304, u"&All", 8, 64, ui::kBsAutoCheckBox, 60, 10, ui::kWsGroup | ui::kWsTabStop),
       button(305, u"&Manual", 8, 76, ui::kBsCheckBox, 60, 10, ui::kWsTabStop),
       button(1, u"OK", 100, 5, ui::kBsDefPush, 50, 14, ui::kWsGroup | ui::kWsTabStop)});
  robot::on_dialog(604, [](ZorWnd dlg) {
    // Reads the buttons anew at each call and returns all three states, so a check also catches a
    // second button left on.
    auto radios = [&] {
      return std::vector<bool>{robot::checked(dlg, 301), robot::checked(dlg, 302),
                               robot::checked(dlg, 303)};
    };
    EXPECT_EQ(radios(), (std::vector<bool>{true, false, false}));
    robot::click(dlg, 302);
    EXPECT_EQ(radios(), (std::vector<bool>{false, true, false}));
    // Arrows move inside the group and check as they go, wrapping round.
    robot::key(ui::kKeyDown);
    EXPECT_EQ(robot::focus_id(), 303u);
    EXPECT_EQ(radios(), (std::vector<bool>{false, false, true}));
    robot::key(ui::kKeyDown);
    // Down from 303 wraps to 301, the first of the group, rather than going on to the check box
    // 304.
    EXPECT_EQ(radios(), (std::vector<bool>{true, false, false}));
    // Tab leaves the group; Shift+Tab comes back to its checked button.
    robot::tab();
    EXPECT_EQ(robot::focus_id(), 304u);
    robot::tab(true);
    EXPECT_EQ(robot::focus_id(), 301u);
    // Mnemonics: Alt+H checks "Three".
    robot::alt(u'h');
    EXPECT_EQ(radios(), (std::vector<bool>{false, false, true}));
    // Automatic check box: a click and the space bar toggle it; a manual one only notifies.
    robot::click(dlg, 304);
    EXPECT_TRUE(robot::checked(dlg, 304));
    robot::space();
    EXPECT_FALSE(robot::checked(dlg, 304));
    robot::click(dlg, 305);
    EXPECT_FALSE(robot::checked(dlg, 305));
    robot::click(dlg, 1);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, group_proc), 1);
  // Counts are compared instead of the whole log, so the entries of the radio buttons do not
  // matter here. Box 304 has two, one from the click and one from the space bar; 305 has one.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "clicked 305"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "clicked 304"), 2);
}

// ---- Help: F1 names the focused control, the caption's "?" button the clicked one.

std::vector<std::pair<int32_t, ZorWnd>> g_help;

// Records both the id and the window of the help target, so a test can tell a control from the
// dialog itself. Id 2 ends the dialog, which is how a help click that wrongly pressed Cancel would
// show.
intptr_t help_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgInitDialog) return 1;
  if (msg == ui::kMsgHelp) {
    const ui::HelpInfo* hi = reinterpret_cast<const ui::HelpInfo*>(lp);
    g_help.push_back({hi->ctrl_id, hi->item});
    return 1;
  }
  if (msg == ui::kMsgCommand && ui::lo_word(wp) == 2) ui::end_dialog(dlg, 2);
  return msg == ui::kMsgCommand;
}

TEST_F(RobotTest, HelpRequestsNameTheControl) {
  g_help.clear();
  ui::DialogTemplate t =
      dialog(605, u"Help", 160, 60,
             {label(100, u"Name:", 5, 7, 30, 8), edit(101, 40, 5, 60, 14),
              button(1, u"OK", 105, 5, ui::kBsDefPush), button(2, u"Cancel", 105, 25)},
             ui::kDsContextHelp);
  robot::on_dialog(605, [](ZorWnd dlg) {
    robot::click(dlg, 101);
    robot::f1();
    // An assertion rather than an expectation, because the next lines index the vector and must
    // not run if it is empty.
    ASSERT_EQ(g_help.size(), 1u);
    EXPECT_EQ(g_help[0].first, 101);
    EXPECT_EQ(g_help[0].second, robot::control(dlg, 101));
    // "?" then a click on the label: help for the label, and nothing else happens.
    robot::help_on(dlg, 100);
    robot::help_on(dlg, 2);
    ASSERT_EQ(g_help.size(), 3u);
    EXPECT_EQ(g_help[1].first, 100);
    EXPECT_EQ(g_help[2].first, 2);
    EXPECT_TRUE(ui::is_window(dlg)) << "the click in help mode did not press Cancel";
    robot::click(dlg, 2);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, help_proc), 2);
}

TEST_F(RobotTest, ContextHelpFindsTheControlAClickWouldReachNotTheGroupBoxOverIt) {
  g_help.clear();
  // The group box is made after its fields and covers them.
  ui::DialogTemplate t = dialog(
      606, u"Help", 170, 80,
      {edit(101, 15, 15, 60, 14),
       button(102, u"Solid", 15, 35, ui::kBsAutoCheckBox, 60, 10, ui::kWsTabStop | ui::kWsDisabled),
       button(110, u"Style", 5, 3, ui::kBsGroupBox, 90, 60, 0), label(111, u"Note", 100, 60, 30, 8),
       button(2, u"Cancel", 110, 5)},
      ui::kDsContextHelp);
  robot::on_dialog(606, [](ZorWnd dlg) {
    robot::help_on(dlg, 101);
    robot::help_on(dlg, 102);  // disabled: a person may still ask what it is
    robot::help_on(dlg, 111);  // a label over the dialog answers for itself
    // Inside the group box, over none of its fields: the dialog itself.
    ZorRect gr = ui::get_window_rect(robot::control(dlg, 110));
    // The rectangle is in screen coordinates and help_at is given dialog ones, hence the
    // conversion. Four pixels in from the lower right corner is inside the box, which spans 90 by
    // 60 units from (5, 3), but clear of its fields, which end at x 75.
    ZorPoint inside = ui::screen_to_client(dlg, {gr.right - 4, gr.bottom - 4});
    robot::help_at(dlg, inside);
    ASSERT_EQ(g_help.size(), 4u);
    EXPECT_EQ(g_help[0].second, robot::control(dlg, 101));
    EXPECT_EQ(g_help[1].second, robot::control(dlg, 102));
    EXPECT_EQ(g_help[2].second, robot::control(dlg, 111));
    // The group box is passed over even where nothing else lies under the pointer, so the request
    // names the dialog.
    EXPECT_EQ(g_help[3].second, dlg);
    EXPECT_EQ(robot::focus_id(), 101u) << "the clicks in help mode did not move the focus";
    EXPECT_FALSE(robot::checked(dlg, 102));
    robot::click(dlg, 2);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, help_proc), 2);
}

// ---- Modal dialogs: the owner is disabled; end codes; templates that cannot be built.

intptr_t end_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgInitDialog) {
    // A non-zero start value ends the dialog while it is still being initialised, with that value
    // as its code. The test passes -13 this way; the other runs go on to wait for commands.
    if (lp != 0) ui::end_dialog(dlg, static_cast<intptr_t>(lp));
    return 1;
  }
  if (msg == ui::kMsgCommand) {
    uint32_t id = ui::lo_word(wp);
    // OK answers -1 on purpose of the end code test: a negative value must come back unchanged,
    // although it equals what dialog_box returns for a template it cannot build.
    if (id == 1 || id == 2) ui::end_dialog(dlg, id == 1 ? -1 : 2);
    if (id == 50) {
      // A nested modal dialog of this one.
      ui::DialogTemplate inner =
          dialog(607, u"Inner", 100, 40, {button(1, u"OK", 5, 5, ui::kBsDefPush)});
      // The inner call blocks until its dialog ends, so the entry is added afterwards. The same
      // procedure serves both dialogs: Enter in the inner one presses OK, which gives "inner -1".
      g_log.push_back("inner " + std::to_string(ui::dialog_box(inner, dlg, end_proc)));
    }
    return 1;
  }
  return 0;
}

TEST_F(RobotTest, ModalDialogDisablesItsOwnerAndReturnsAnyEndCode) {
  g_log.clear();
  ui::DialogTemplate outer =
      dialog(606, u"Outer", 160, 60,
             {button(50, u"&More", 5, 5), button(1, u"OK", 5, 25, ui::kBsDefPush),
              button(2, u"Cancel", 60, 25)});
  robot::on_dialog(606, [](ZorWnd dlg) {
    // Must be registered before button 50 is clicked. That click runs the nested dialog to its end
    // before it returns, so a later registration would come too late.
    robot::expect_dialog(607, [dlg](ZorWnd inner) {
      EXPECT_FALSE(ui::is_enabled(dlg)) << "the owner is disabled under its modal dialog";
      EXPECT_EQ(ui::get_owner(inner), dlg);
      // Clicks on the disabled owner do nothing.
      robot::click(dlg, 2);
      EXPECT_TRUE(ui::is_window(dlg));
      robot::enter();
    });
    robot::click(dlg, 50);
    // By now the inner dialog is gone, and the owner must be usable and active again; the click on
    // OK below depends on it.
    EXPECT_TRUE(ui::is_enabled(dlg));
    EXPECT_EQ(ui::get_active_window(), dlg);
    robot::click(dlg, 1);
  });
  EXPECT_EQ(ui::dialog_box(outer, 0, end_proc), -1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"inner -1"}));
  // Ended during initialisation: never shown, the code comes back.
  EXPECT_EQ(ui::dialog_box(outer, 0, end_proc, -13), -13);
  EXPECT_EQ(robot::open_dialogs().size(), 0u);
  // A template with an unknown class cannot be built.
  ui::DialogTemplate bad =
      dialog(608, u"Bad", 100, 40, {{1, "no-such-class", u"", 0, 0, 10, 10, 0}});
  EXPECT_EQ(ui::dialog_box(bad, 0, end_proc), -1);
  // A failed build must not leave a half-made dialog behind, nor may any of the earlier runs.
  EXPECT_TRUE(ui::top_level_windows().empty());
}

TEST_F(RobotTest, DialogUnitsComeFromTheTemplateFont) {
  ui::DialogTemplate t =
      dialog(609, u"Units", 200, 100, {button(1, u"OK", 10, 8, ui::kBsDefPush, 50, 14)});
  // A copy that differs in point size alone, so any difference in pixel size between the two
  // dialogs comes from the font.
  ui::DialogTemplate big = t;
  big.point_size = 16;
  ZorWnd small_d = ui::create_dialog(t, 0, nullptr);
  ZorWnd big_d = ui::create_dialog(big, 0, nullptr);
  ASSERT_NE(small_d, 0u);
  ASSERT_NE(big_d, 0u);
  for (ZorWnd d : {small_d, big_d}) {
    // A dialog unit is a quarter of the base width across and an eighth of the base height down.
    // With a base width of 8 pixels, x 10 becomes 20 pixels.
    ZorSize base = ui::dialog_base_units(ui::dialog_font(d));
    ZorRect r = ui::get_window_rect_in_parent(ui::get_dlg_item(d, 1));
    EXPECT_EQ(r.left, ui::mul_div(10, base.cx, 4));
    EXPECT_EQ(r.top, ui::mul_div(8, base.cy, 8));
    // The width is the distance between two edges converted separately, not 50 units converted at
    // once. With a base width of 7, the edges are 105 and 17.5 before rounding while 50 units are
    // 87.5, so the two ways can differ by a pixel.
    EXPECT_EQ(r.right - r.left, ui::mul_div(60, base.cx, 4) - ui::mul_div(10, base.cx, 4));
    EXPECT_EQ(ui::get_client_rect(d).right, ui::mul_div(200, base.cx, 4));
  }
  EXPECT_GT(ui::get_client_rect(big_d).right, ui::get_client_rect(small_d).right * 3 / 2);
  ui::destroy_window(small_d);
  ui::destroy_window(big_d);
}

}  // namespace

namespace {

using uitest::button;
using uitest::dialog;
using uitest::edit;
using uitest::label;
using uitest::RobotTest;

TEST_F(RobotTest, EditCaretSelectionClipboardAndUndoFollowTheKeys) {
  ui::DialogTemplate t = dialog(620, u"Caret", 200, 80,
                                {label(100, u"&Name", 5, 5, 30, 8), edit(101, 40, 5, 100, 14),
                                 edit(102, 40, 25, 100, 40, ui::kEsMultiLine | ui::kEsWantReturn),
                                 button(1, u"OK", 150, 5, ui::kBsDefPush)});
  ZorWnd dlg = ui::create_dialog(t, 0, nullptr);
  ASSERT_NE(dlg, 0u);
  ui::show_window(dlg, true);
  robot::click(dlg, 101);
  robot::type(u"hello world");
  using Sel = std::pair<uint32_t, uint32_t>;
  // With nothing selected both ends are equal and give the caret: 11 is the end of "hello world".
  EXPECT_EQ(robot::edit_selection(dlg, 101), (Sel{11, 11}));
  robot::key(ui::kKeyLeft, ui::kModCtrl | ui::kModShift);  // select "world"
  EXPECT_EQ(robot::edit_selection(dlg, 101), (Sel{6, 11}));
  robot::key('C', ui::kModCtrl);
  // Home drops the selection and puts the caret at 0, so the paste inserts in front of the text
  // instead of replacing "world".
  robot::key(ui::kKeyHome);
  robot::key('V', ui::kModCtrl);
  EXPECT_EQ(robot::text(dlg, 101), u"worldhello world");
  // One undo takes back the whole paste, not one character of it.
  robot::key('Z', ui::kModCtrl);
  EXPECT_EQ(robot::text(dlg, 101), u"hello world");
  robot::key(ui::kKeyEnd);
  // Two steps to the left with Shift select "ld", which a single Delete then removes.
  robot::key(ui::kKeyLeft, ui::kModShift);
  robot::key(ui::kKeyLeft, ui::kModShift);
  robot::key(ui::kKeyDelete);
  EXPECT_EQ(robot::text(dlg, 101), u"hello wor");
  robot::key('A', ui::kModCtrl);
  robot::type(u"\U0001F600x");  // a character outside the basic plane is one caret step
  robot::key(ui::kKeyLeft);
  robot::key(ui::kKeyLeft);
  // The text is three UTF-16 units, two for the first character and one for x. Two steps left go
  // from 3 to 2 to 0; stepping by unit would stop at 1, inside the pair.
  EXPECT_EQ(robot::edit_selection(dlg, 101), (Sel{0, 0}));
  // Delete has to remove both units of the pair together, or half a character would remain before
  // the x.
  robot::key(ui::kKeyDelete);
  EXPECT_EQ(robot::text(dlg, 101), u"x");
  // Multi-line: Up and Down keep the column; Alt+N still reaches the label's field.
  robot::click(dlg, 102);
  robot::type(u"abc\ndefgh");
  robot::key(ui::kKeyUp);
  // The line break takes two positions, so the second line starts at 5 and the caret was at 10,
  // column 5. The first line has three characters, so Up stops at its end, 3.
  EXPECT_EQ(robot::edit_selection(dlg, 102), (Sel{3, 3}));
  robot::key(ui::kKeyDown);
  // Going down from column 3 would give 8. Getting 10 shows that the wanted column 5 was
  // remembered across the shorter line.
  EXPECT_EQ(robot::edit_selection(dlg, 102), (Sel{10, 10})) << "back to the column it came from";
  robot::alt(u'n');
  EXPECT_EQ(robot::focus_id(), 101u);
  EXPECT_EQ(robot::edit_selection(dlg, 101), (Sel{0, 1})) << "the field's text is selected";
  ui::destroy_window(dlg);
}

}  // namespace

namespace {

using uitest::button;
using uitest::dialog;
using uitest::edit;
using uitest::RobotTest;

// A field that keeps the focus while it is empty: its kill-focus handler moves the
// focus back to itself.
ui::WndProc g_stubborn_old = nullptr;
// Counts the refusals. The message box and the return of the focus move the focus themselves, so a
// handler entered again while the field is empty would push this above the expected 1.
int g_stubborn_kills = 0;
ui::LResult stubborn_field(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  // Any text at all lets the focus go, which is how the script gets out after typing "5".
  if (msg == ui::kMsgKillFocus && ui::get_text(w).empty()) {
    ++g_stubborn_kills;
    ui::beep();
    // Told in a message box, answered with the keyboard.
    ui::message_box(ui::get_parent(w), u"Enter a value.", u"Stubborn",
                    ui::kMbOk | ui::kMbIconExclamation);
    // Done after the box has closed, since the box holds the keyboard while it is open.
    ui::set_focus(w);
  }
  // Reached after a refusal as well, so the edit's own procedure sees the kill-focus message in
  // both cases.
  return ui::call_window_proc(g_stubborn_old, w, msg, wp, lp);
}

intptr_t stubborn_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
  if (msg == ui::kMsgInitDialog) {
    g_stubborn_old = ui::set_window_proc(ui::get_dlg_item(dlg, 101), stubborn_field);
    return 1;
  }
  if (msg == ui::kMsgCommand && ui::lo_word(wp) == 2) ui::end_dialog(dlg, 2);
  return msg == ui::kMsgCommand;
}

TEST_F(RobotTest, KillFocusHandlerMayKeepTheFocus) {
  g_stubborn_kills = 0;
  ui::DialogTemplate t =
      dialog(621, u"Stubborn", 150, 50,
             {edit(101, 5, 5, 60, 14), edit(102, 5, 25, 60, 14), button(2, u"Cancel", 90, 5)});
  robot::on_dialog(621, [](ZorWnd) {
    // Set up before Tab, because the box opens inside the handling of that key and has to be
    // answered before robot::tab can return.
    robot::expect_dialog(u"Stubborn", [](ZorWnd box) {
      EXPECT_EQ(ui::get_top_level(robot::focus_window()), box) << "the box has the keyboard";
      robot::enter();
    });
    robot::tab();
    EXPECT_EQ(robot::focus_id(), 101u) << "the empty field kept the focus";
    EXPECT_EQ(g_stubborn_kills, 1);
    EXPECT_EQ(robot::beeps(), 1);
    // Lands in 101 because the focus came back there. The field is no longer empty, so the next
    // Tab moves on without a box or a beep.
    robot::type(u"5");
    robot::tab();
    EXPECT_EQ(robot::focus_id(), 102u);
    robot::escape();
  });
  EXPECT_EQ(ui::dialog_box(t, 0, stubborn_proc), 2);
}

}  // namespace

namespace {

using uitest::button;
using uitest::dialog;
using uitest::edit;
using uitest::RobotTest;

std::vector<std::string> g_page_log;

// Answers help itself and colours the background of its controls. Returning 1 for help ends the
// request here: the expected log has no "host help" after the page's entry.
intptr_t page_proc(ZorWnd, uint32_t msg, ui::WParam, ui::LParam lp) {
  if (msg == ui::kMsgHelp) {
    g_page_log.push_back("page help " +
                         std::to_string(reinterpret_cast<const ui::HelpInfo*>(lp)->ctrl_id));
    return 1;
  }
  // The result carries the colour together with the flag that marks it as set; 0, returned for
  // other messages, supplies no colour.
  if (msg == ui::kMsgCtlColour)
    return static_cast<intptr_t>(ZOR_RGB(0, 0, 255) | ui::kCtlColourSet);
  return 0;
}

// Hears help for the host's own controls, such as edit 101.
intptr_t host_proc(ZorWnd, uint32_t msg, ui::WParam, ui::LParam) {
  if (msg == ui::kMsgHelp) g_page_log.push_back("host help");
  return msg == ui::kMsgHelp;
}

TEST_F(RobotTest, ChildDialogPageTakesPartInTabOrderHelpAndColours) {
  g_page_log.clear();
  ui::DialogTemplate host = dialog(
      630, u"Host", 200, 80, {edit(101, 5, 5, 60, 14), button(1, u"OK", 140, 5, ui::kBsDefPush)});
  ui::DialogTemplate page;
  page.id = 631;
  // The control style makes the child dialog part of its parent's tab order, so Tab can reach edit
  // 201 from the host's OK button.
  page.style = ui::kWsChild | ui::kDsControl | ui::kWsVisible;
  page.x = 5;
  page.y = 25;
  page.cx = 120;
  page.cy = 40;
  page.items = {edit(201, 5, 5, 60, 14), uitest::label(202, u"Label", 5, 25, 40, 8)};
  ZorWnd h = ui::create_dialog(host, 0, host_proc);
  // The page is created with the host as parent and after the host's own controls, which puts its
  // field last in the round: 101, 1, 201, then 101 again. The label is no tab stop.
  ZorWnd p = ui::create_dialog(page, h, page_proc);
  ASSERT_NE(p, 0u);
  ui::show_window(h, true);
  robot::click(h, 101);
  robot::tab();
  EXPECT_EQ(robot::focus_id(), 1u);
  robot::tab();
  EXPECT_EQ(robot::focus_id(), 201u) << "Tab walks into the page, made after the host's controls";
  robot::tab();
  EXPECT_EQ(robot::focus_id(), 101u) << "and out again, round to the first";
  // Steps back from 101 to 201, so the first F1 is asked inside the page and the second, after the
  // click, in the host.
  robot::tab(true);
  robot::f1();
  robot::click(h, 101);
  robot::f1();
  EXPECT_EQ(g_page_log, (std::vector<std::string>{"page help 201", "host help"}));
  // The page's label takes the page's background colour.
  gfx::Surface s = robot::picture(robot::control(p, 202));
  // The lower right corner is clear of the label's short text, so the pixel shows background and
  // not a letter.
  EXPECT_EQ(s.pixel(s.width() - 1, s.height() - 1), ZOR_RGB(0, 0, 255));
  // Destroying the host takes the page with it, as the page is its child window.
  ui::destroy_window(h);
}

}  // namespace

namespace {

using uitest::dialog;
using uitest::edit;
using uitest::RobotTest;

TEST_F(RobotTest, ScrollingAndPasswordFields) {
  ui::DialogTemplate t =
      dialog(640, u"Fields", 150, 50,
             {edit(101, 5, 5, 40, 14), edit(102, 5, 25, 80, 14, ui::kEsPassword)});
  ZorWnd dlg = ui::create_dialog(t, 0, nullptr);
  ui::show_window(dlg, true);
  ZorWnd scroll = robot::control(dlg, 101);
  robot::click(dlg, 101);
  robot::type(u"a long line of text that cannot fit");
  EXPECT_EQ(robot::text(dlg, 101), u"a long line of text that cannot fit");
  // The value is the index of the first character in view; above 0 means that the start of the
  // text has moved out on the left.
  EXPECT_GT(ui::send(scroll, ui::kMsgEditGetFirstVisible), 0)
      << "scrolled to keep the caret in view";
  robot::key(ui::kKeyHome);
  EXPECT_EQ(ui::send(scroll, ui::kMsgEditGetFirstVisible), 0);
  // A password field reads back its text but shows stars and copies nothing.
  robot::click(dlg, 102);
  robot::type(u"secret");
  EXPECT_EQ(robot::text(dlg, 102), u"secret");
  // Tries to copy the whole password. The paste below replaces the selected text of 101, so a copy
  // that had worked would show up there as "secret".
  robot::key('A', ui::kModCtrl);
  robot::key('C', ui::kModCtrl);
  robot::click(dlg, 101);
  robot::key('A', ui::kModCtrl);
  robot::key('V', ui::kModCtrl);
  // Asks just that the password is absent. What the field holds otherwise depends on what the
  // clipboard had before, so it is not compared.
  EXPECT_EQ(robot::text(dlg, 101).find(u"secret"), std::u16string::npos);
  ui::destroy_window(dlg);
}

}  // namespace
