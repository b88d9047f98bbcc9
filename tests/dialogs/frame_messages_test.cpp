// Message boxes and error reports as the person sees them: the robot reads the
// text and caption of every box the library shows.
#include <gtest/gtest.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>

#include <string>

#include "frame/frame.h"
#include "frame_fixture.h"

namespace {

struct Seen {
  std::u16string text;
  std::u16string caption;
  int boxes = 0;
};

class FrameMessages : public testing::Test {
 protected:
  void SetUp() override {
    robot::start();
    frame_test::restart_library();
    robot::set_failure_listener([](const std::string& m) { ADD_FAILURE() << m; });
  }
  void TearDown() override {
    robot::set_failure_listener(nullptr);
    EXPECT_TRUE(robot::failures().empty());
  }
  // Answers the next message box with button `answer` after reading it.
  void answer_next(int answer = ui::kIdOk) {
    robot::expect_dialog(ui::kMessageBoxTemplateId, [this, answer](ZorWnd box) {
      seen_.text = robot::text(box, ui::kMessageBoxTextId);
      seen_.caption = robot::caption(box);
      ++seen_.boxes;
      robot::click(box, static_cast<uint32_t>(answer));
    });
  }
  Seen seen_;
};

TEST_F(FrameMessages, ReportErrorShowsTheTextOfTheResultCode) {
  struct Case {
    int32_t code;
    const char16_t* text;
  } cases[] = {
      {-500, u"Vector is locked!"},
      {-502, u"Layer not found!"},
      {-504, u"Layer already exists!"},
      {-518, u"Group not found!"},
      {-519, u"Group already exists!"},
      {-1, u"Out of memory!"},
      {-7, u"Cannot finish this operation"},
      {-13, u"Cannot finish this operation"},
      {-501, u"Cannot finish this operation"},
      {-100, u"Cannot finish this operation"},
      {0, u"Cannot finish this operation"},
      {1, u"Cannot finish this operation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    answer_next();
    EXPECT_EQ(vecdlg::report_error(0, 41, c.code), ui::kIdOk);
    EXPECT_EQ(seen_.text, c.text);
    EXPECT_EQ(seen_.caption, u"Layers");
  }
  EXPECT_EQ(seen_.boxes, 12);
}

TEST_F(FrameMessages, ReplacedTextsAreShownAsTheyStand) {
  struct Case {
    int32_t code;
    uint32_t slot;
  } cases[] = {{-500, 278}, {-502, 280}, {-504, 281}, {-518, 282},
               {-519, 283}, {-1, 284},   {-7, 287}};
  for (const Case& c : cases) {
    // Format conversions in a replaced text are not formatted: no argument is read.
    const std::u16string replaced =
        u"Slot " + ui::to_u16(std::to_string(c.slot)) + u": %s %d %n %x %p %%";
    ASSERT_EQ(Zor_VecDlgSetString(c.slot, replaced.c_str()), RC_SUCCESS);
    answer_next();
    vecdlg::report_error(0, 56, c.code);
    EXPECT_EQ(seen_.text, replaced) << "slot " << c.slot;
    EXPECT_EQ(seen_.caption, u"Groups");
  }
  // Slots 279, 285 and 286 are not messages of any code.
  ASSERT_EQ(Zor_VecDlgSetString(285, u"not this one"), RC_SUCCESS);
  answer_next();
  vecdlg::report_error(0, 41, -12345);
  EXPECT_EQ(seen_.text, u"Slot 287: %s %d %n %x %p %%");
}

TEST_F(FrameMessages, EmptySlotsGiveEmptyTexts) {
  ASSERT_EQ(Zor_VecDlgSetString(278, u""), RC_SUCCESS);
  ASSERT_EQ(Zor_VecDlgSetString(94, u""), RC_SUCCESS);
  answer_next();
  vecdlg::report_error(0, 94, RC_VECTOR_LOCKED);
  EXPECT_EQ(seen_.text, u"");
  EXPECT_EQ(seen_.caption, u"");
  // A title index beyond the table reads as an empty slot too.
  answer_next();
  vecdlg::report_error(0, 5000, -7);
  EXPECT_EQ(seen_.caption, u"");
  EXPECT_EQ(seen_.text, u"Cannot finish this operation");
}

TEST_F(FrameMessages, ShowMessageFormatsWithWhatTheCallerGave) {
  struct Case {
    const char16_t* format;
    const char16_t* shown;
  } cases[] = {
      // The confirmation of the layers list: slot 285 with the row's name.
      {u"This will delete all objects inside layer:\n%s\n\nAre you sure you want to continue?",
       u"This will delete all objects inside layer:\nBase\n\nAre you sure you want to continue?"},
      // A replaced text with more conversions than arguments: the extra ones are
      // shown as they stand and %n prints nothing.
      {u"%s %s %n %x", u"Base %s  %x"},
      {u"%d%%: %s", u"%d%: %s"},  // the name is not a number: %d stands, uses it up
      {u"%-6s|%.2s|", u"Base  |%.2s|"},
      {u"%", u"%"},
      {nullptr, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ui::to_utf8(c.shown));
    answer_next(ui::kIdYes);
    EXPECT_EQ(vecdlg::show_message(0, u"Layers", uint32_t(ui::kMbYesNo) | ui::kMbIconQuestion,
                                   c.format, u"Base"),
              ui::kIdYes);
    EXPECT_EQ(seen_.text, c.shown);
    EXPECT_EQ(vecdlg::last_message(), c.shown);
  }
  answer_next(ui::kIdNo);
  EXPECT_EQ(vecdlg::show_message(0, u"Q", 0x24, u"%d - %s", 7, u"Seven"), ui::kIdNo);
  EXPECT_EQ(seen_.text, u"7 - Seven");
  // A view is formatted to its length, not to a terminator.
  answer_next();
  vecdlg::show_message(0, u"Q", 0x30, u"[%s]", std::u16string_view(u"Basement", 4));
  EXPECT_EQ(seen_.text, u"[Base]");
}

TEST_F(FrameMessages, ReplacedFormatSlotsReadOnlyTheGivenName) {
  // Slots 281, 285 and 286 are formatted with one name; a caller's text with more
  // conversions cannot make the formatter read what was not given.
  for (uint32_t slot : {281u, 285u, 286u}) {
    ASSERT_EQ(Zor_VecDlgSetString(slot, u"%s %s %n %x %p %c %f %S %ls %*d"), RC_SUCCESS);
    answer_next();
    vecdlg::show_message(0, u"Layer", 0x30, vecdlg::dialog_string(slot), u"Base");
    EXPECT_EQ(seen_.text, u"Base %s  %x %p %c %f %S %ls %*d") << "slot " << slot;
  }
}

TEST_F(FrameMessages, TheMessageIsCutToTheBuffer) {
  const std::u16string longer(5000, u'w');
  answer_next();
  vecdlg::show_message(0, u"Long", 0x30, u"%s", longer);
  EXPECT_EQ(vecdlg::last_message().size(), vecdlg::kMessageBufferUnits - 1);
  EXPECT_EQ(seen_.text.size(), vecdlg::kMessageBufferUnits - 1);
  // A character of two units that would be cut in half is left out whole.
  answer_next();
  vecdlg::show_message(0, u"Long", 0x30, u"%s\U0001F600", std::u16string(4094, u'w'));
  EXPECT_EQ(seen_.text, std::u16string(4094, u'w'));
  // A width cannot make it longer either.
  answer_next();
  vecdlg::show_message(0, u"Long", 0x30, u"%99999999d|", 1);
  EXPECT_EQ(seen_.text.size(), vecdlg::kMessageBufferUnits - 1);
}

// A small dialog with two edit fields, owner of the message boxes.
ui::DialogTemplate two_fields() {
  ui::DialogTemplate t;
  t.id = 9100;
  t.caption = u"Fields";
  t.style = uint32_t(ui::kWsPopup) | ui::kWsCaption | ui::kWsSysMenu | ui::kWsVisible;
  t.cx = 160;
  t.cy = 60;
  t.items = {
      {101, ui::kClassEdit, u"", 8, 8, 60, 14, ui::kWsBorder | ui::kWsTabStop},
      {102, ui::kClassEdit, u"", 8, 28, 60, 14, ui::kWsBorder | ui::kWsTabStop},
  };
  return t;
}

intptr_t plain_proc(ZorWnd, uint32_t msg, ui::WParam, ui::LParam) {
  return msg == ui::kMsgInitDialog ? 1 : 0;
}

TEST_F(FrameMessages, FocusGoesBackToTheWindowThatHadIt) {
  const ui::DialogTemplate t = two_fields();
  ZorWnd dlg = ui::create_dialog(t, 0, plain_proc);
  ASSERT_NE(dlg, 0u);
  ui::set_focus(ui::get_dlg_item(dlg, 102));
  answer_next();
  vecdlg::report_error(dlg, 41, -7);
  EXPECT_EQ(robot::focus_id(), 102u);

  // The focused field is destroyed while the box is up: nothing is given the
  // focus that no longer exists.
  ZorWnd field = ui::get_dlg_item(dlg, 101);
  ui::set_focus(field);
  robot::expect_dialog(ui::kMessageBoxTemplateId, [field](ZorWnd box) {
    ui::destroy_window(field);
    robot::click(box, ui::kIdOk);
  });
  EXPECT_EQ(vecdlg::report_error(dlg, 41, -7), ui::kIdOk);
  EXPECT_FALSE(ui::is_window(field));
  EXPECT_NE(ui::get_focus(), field);
  ui::destroy_window(dlg);
}

TEST_F(FrameMessages, ErrorBoxLooksRight) {
  robot::expect_dialog(ui::kMessageBoxTemplateId, [](ZorWnd box) {
    EXPECT_TRUE(robot::screenshot(box, testing::TempDir() + "frame_error_box.png"));
    robot::click(box, ui::kIdOk);
  });
  vecdlg::report_error(0, 41, RC_VECTOR_LOCKED);
}

}  // namespace
