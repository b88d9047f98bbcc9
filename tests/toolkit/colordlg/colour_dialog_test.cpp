// The colour picker driven as a person does: basic colours, the channel and hex
// fields, OK and Cancel, with the record the dialog library passes.
#include <gtest/gtest.h>
#include <golden.h>
#include <zor/cd.h>
#include <zor/robot.h>
#include <zor/ui.h>

#include <cstring>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

namespace {

// Three different channel values, so that swapped channels would show in the fields.
constexpr ZorColour kStart = ZOR_RGB(10, 20, 30);

// A valid record for the dialog. Whatever is not set here stays zero, so two records made with the
// same colour can be compared byte by byte.
ColourRecord record(ZorColour c) {
  ColourRecord r{};
  r.size = 32;
  r.colour = c;
  // With this option the dialog shows the channel and hex fields; a test further down clears it to
  // see them hidden.
  r.options = 0x80;
  r.extra = 0x1FFFE;
  return r;
}

std::string golden(const char* name) {
  return std::string(ZOR_TEST_DATA) + "/golden/" + name + ".png";
}

// The part of a dialog's picture that its controls first..last cover.
gfx::Surface crop_controls(ZorWnd dlg, uint32_t first, uint32_t last) {
  gfx::Surface all = robot::picture(dlg);
  // The union starts inside out, with its left and top at the largest value and its right and
  // bottom at the smallest, so the first control sets all four sides.
  ZorRect d = ui::get_window_rect(dlg), u{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  // The ids must be consecutive, as each one in the range is looked up.
  for (uint32_t id = first; id <= last; ++id) {
    ZorRect r = ui::get_window_rect(robot::control(dlg, id));
    u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
         std::max(u.bottom, r.bottom)};
  }
  // Window rectangles share one coordinate system, while the picture starts at the dialog's own
  // corner. With the dialog at x = 100 and the controls from x = 120, column 0 of the crop is read
  // from column 20 of the picture.
  gfx::Surface out(u.right - u.left, u.bottom - u.top);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      out.row(y)[x] = all.row(u.top - d.top + y)[u.left - d.left + x];
  return out;
}

// Each test hands its script to expect_dialog() before it calls cd_pick_colour(), because the call
// comes back only once the script has closed the dialog. The result and the record are checked
// after that.
class CdColourDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    robot::start();
    // Turns what the robot complains about into failures of the running test; TearDown takes the
    // listener away again.
    robot::set_failure_listener([](const std::string& m) { ADD_FAILURE() << m; });
  }
  void TearDown() override { robot::set_failure_listener(nullptr); }
};

// Pins the byte layout that callers of the dialog rely on, so that a reordered or resized field is
// caught here.
TEST_F(CdColourDialog, RecordLayout) {
  EXPECT_EQ(sizeof(ColourRecord), 32u);
  EXPECT_EQ(offsetof(ColourRecord, colour), 4u);
  EXPECT_EQ(offsetof(ColourRecord, options), 8u);
  EXPECT_EQ(offsetof(ColourRecord, extra), 20u);
}

TEST_F(CdColourDialog, ChoosingABasicColourThenTuningAChannel) {
  ColourRecord r = record(kStart);
  robot::expect_dialog(CD_TEMPLATE_ID, [](ZorWnd dlg) {
    EXPECT_EQ(robot::caption(dlg), u"Color");
    EXPECT_EQ(robot::text(dlg, CD_ID_RED), u"10");
    EXPECT_EQ(robot::text(dlg, CD_ID_GREEN), u"20");
    EXPECT_EQ(robot::text(dlg, CD_ID_BLUE), u"30");
    // The same colour in hex: 10, 20 and 30 are 0A, 14 and 1E.
    EXPECT_EQ(robot::text(dlg, CD_ID_HEX), u"#0A141E");
    robot::click(dlg, CD_ID_BASIC_FIRST + 8);  // second row, first: pure red
    EXPECT_EQ(robot::text(dlg, CD_ID_RED), u"255");
    EXPECT_EQ(robot::text(dlg, CD_ID_GREEN), u"0");
    EXPECT_EQ(robot::text(dlg, CD_ID_HEX), u"#FF0000");
    // Typing in one channel rewrites the hex field: 128 is 80, so #FF0000 becomes #FF8000.
    robot::set_edit_text(dlg, CD_ID_GREEN, u"128");
    EXPECT_EQ(robot::text(dlg, CD_ID_HEX), u"#FF8000");
    // The grid marks the colour in use (orange, fourth row); the swatch shows it.
    expect_matches_golden(crop_controls(dlg, CD_ID_BASIC_FIRST, CD_ID_BASIC_FIRST + 47),
                          golden("colour_grid"));
    expect_matches_golden(robot::picture(robot::control(dlg, CD_ID_SWATCH)),
                          golden("colour_swatch"));
    // The picture of the whole dialog is for looking at; only the writing of it is checked, not
    // its pixels.
    auto dir = std::filesystem::path(ZOR_SOURCE_DIR) / "build" / "pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(robot::screenshot(dlg, (dir / "colour_dialog.png").string()));
    robot::click(dlg, 1);
  });
  EXPECT_EQ(cd_pick_colour(0, &r), CD_CHOSEN);
  EXPECT_EQ(r.colour, ZOR_RGB(255, 128, 0));
  // The expected record differs from the starting one in its colour alone, so the comparison of
  // all its bytes fails if the dialog touches another field.
  ColourRecord expect = record(ZOR_RGB(255, 128, 0));
  EXPECT_EQ(std::memcmp(&r, &expect, sizeof r), 0) << "other fields must pass through";
}

TEST_F(CdColourDialog, HexFieldSetsTheChannels) {
  ColourRecord r = record(kStart);
  robot::expect_dialog(CD_TEMPLATE_ID, [](ZorWnd dlg) {
    // Lower-case digits are accepted, and the channels follow without leaving the field: 00, ff
    // and 7f are 0, 255 and 127.
    robot::set_edit_text(dlg, CD_ID_HEX, u"#00ff7f");
    EXPECT_EQ(robot::text(dlg, CD_ID_RED), u"0");
    EXPECT_EQ(robot::text(dlg, CD_ID_GREEN), u"255");
    EXPECT_EQ(robot::text(dlg, CD_ID_BLUE), u"127");
    robot::enter();  // OK is the default button
  });
  EXPECT_EQ(cd_pick_colour(0, &r), CD_CHOSEN);
  EXPECT_EQ(r.colour, ZOR_RGB(0, 255, 127));
}

// Tries the three ways out without choosing: the Cancel button, Escape and closing the window. The
// colour is changed twice first, so an untouched record shows that edits reach it only on OK.
TEST_F(CdColourDialog, CancelKeepsTheRecord) {
  for (int how = 0; how < 3; ++how) {
    ColourRecord r = record(kStart);
    robot::expect_dialog(CD_TEMPLATE_ID, [how](ZorWnd dlg) {
      robot::click(dlg, CD_ID_BASIC_FIRST + 40);
      robot::set_edit_text(dlg, CD_ID_BLUE, u"200");
      if (how == 0) robot::click(dlg, 2);
      if (how == 1) robot::escape();
      if (how == 2) robot::close(dlg);
    });
    EXPECT_EQ(cd_pick_colour(0, &r), CD_CANCELLED) << how;
    EXPECT_EQ(r.colour, kStart) << how;
  }
}

TEST_F(CdColourDialog, FieldsThatHoldNoColourKeepTheDialogOpen) {
  struct Case {
    uint32_t id;
    const char16_t* text;
  };
  // One case each for a channel above 255, an empty channel, a hex value of five digits and
  // letters that are no hex digits.
  for (Case c : {Case{CD_ID_RED, u"300"}, Case{CD_ID_GREEN, u""}, Case{CD_ID_HEX, u"#12345"},
                 Case{CD_ID_HEX, u"zzzzzz"}}) {
    ColourRecord r = record(kStart);
    robot::expect_dialog(CD_TEMPLATE_ID, [c](ZorWnd dlg) {
      robot::set_edit_text(dlg, c.id, c.text);
      // Taken after the typing, so that only a beep caused by the click on OK is counted.
      int beeps = robot::beeps();
      robot::click(dlg, 1);
      EXPECT_EQ(robot::beeps(), beeps + 1);
      EXPECT_EQ(robot::focus_id(), c.id);
      EXPECT_EQ(robot::active_dialog(), dlg) << "still open";
      // The refused OK left the dialog open; without this Cancel the call below would not return.
      robot::click(dlg, 2);
    });
    EXPECT_EQ(cd_pick_colour(0, &r), CD_CANCELLED);
    EXPECT_EQ(r.colour, kStart);
  }
}

TEST_F(CdColourDialog, WithoutTheChannelOptionOnlyBasicColoursShow) {
  ColourRecord r = record(kStart);
  r.options = 0;
  robot::expect_dialog(CD_TEMPLATE_ID, [](ZorWnd dlg) {
    EXPECT_FALSE(robot::visible(dlg, CD_ID_RED));
    EXPECT_FALSE(robot::visible(dlg, CD_ID_HEX));
    EXPECT_TRUE(robot::visible(dlg, CD_ID_SWATCH));
    // Button 12 is the fifth of the second row, as a row holds eight. No click on OK follows, so
    // the double click has to close the dialog as well.
    robot::double_click(dlg, CD_ID_BASIC_FIRST + 12);  // a double click chooses
  });
  EXPECT_EQ(cd_pick_colour(0, &r), CD_CHOSEN);
  EXPECT_EQ(r.colour, ZOR_RGB(0, 255, 255));
}

TEST_F(CdColourDialog, TheGridIsOneTabStopWalkedWithTheArrows) {
  ColourRecord r = record(kStart);
  robot::expect_dialog(CD_TEMPLATE_ID, [](ZorWnd dlg) {
    EXPECT_EQ(robot::focus_id(), uint32_t(CD_ID_BASIC_FIRST));  // no basic colour in use
    robot::key(ui::kKeyRight);
    robot::key(ui::kKeyRight);
    EXPECT_EQ(robot::focus_id(), uint32_t(CD_ID_BASIC_FIRST + 2));
    // The arrows have moved the focus to the third button; space then picks its colour, and the
    // hex field follows.
    robot::space();
    EXPECT_EQ(robot::text(dlg, CD_ID_HEX), u"#80FF80");
    robot::tab();
    EXPECT_EQ(robot::focus_id(), uint32_t(CD_ID_RED));
    robot::tab(true);
    // Going back with Tab returns to the button last focused, not to the first of the grid.
    EXPECT_EQ(robot::focus_id(), uint32_t(CD_ID_BASIC_FIRST + 2));
    robot::click(dlg, 1);
  });
  EXPECT_EQ(cd_pick_colour(0, &r), CD_CHOSEN);
  EXPECT_EQ(r.colour, ZOR_RGB(128, 255, 128));
}

// No dialog is announced to the robot here: the null record and the wrong size, 40 instead of 32,
// have to be turned down before a window opens.
TEST_F(CdColourDialog, BadRecordsAreRefusedWithoutADialog) {
  EXPECT_EQ(cd_pick_colour(0, nullptr), CD_INVALID_PARAMETER);
  ColourRecord r = record(kStart);
  r.size = 40;
  EXPECT_EQ(cd_pick_colour(0, &r), CD_INVALID_PARAMETER);
  EXPECT_TRUE(robot::open_dialogs().empty());
}

}  // namespace
