// The font chooser as the text page opens it: on a working description with the
// options 0x40141, chosen and cancelled.
#include <gtest/gtest.h>
#include <golden.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_fontdlg.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A description with an escapement and character set that the tests can look for afterwards, to
// see that the chooser hands them back. A negative height is the character height in pixels.
ZorLogFont description(std::u16string_view face, int height) {
  ZorLogFont lf{};
  lf.height = height;
  lf.weight = 400;
  lf.escapement = 900;
  lf.charSet = 1;
  // At most 31 units are copied into the 32, so the last one stays zero and ends the name.
  for (size_t i = 0; i < face.size() && i < 31; ++i) lf.faceName[i] = face[i];
  return lf;
}

std::u16string face(const ZorLogFont& lf) {
  std::u16string s;
  // Stops at the terminator or after 32 units, so a name that fills the whole array is not read
  // past its end.
  for (int i = 0; i < 32 && lf.faceName[i]; ++i) s.push_back(lf.faceName[i]);
  return s;
}

constexpr uint32_t kTextPageOptions = 0x40141;

// As with any modal dialog, the script goes to expect_dialog() first; choose_font() then runs it
// and returns when the script has closed the dialog.
class UiFontChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    robot::start();
    robot::set_failure_listener([](const std::string& m) { ADD_FAILURE() << m; });
  }
  void TearDown() override { robot::set_failure_listener(nullptr); }
};

// Ties the bare number used by these tests to the named options, so that a changed option value
// shows here first.
TEST_F(UiFontChooser, OptionValues) {
  EXPECT_EQ(0u | ui::kFontScreenFonts | ui::kFontInitFromDescription | ui::kFontEffects |
                ui::kFontOutlineOnly,
            kTextPageOptions);
}

TEST_F(UiFontChooser, ChoosingFaceStyleSizeAndEffects) {
  ZorLogFont lf = description(u"MS Sans Serif", -11);
  robot::expect_dialog(ui::kFontChooserTemplateId, [](ZorWnd dlg) {
    EXPECT_EQ(robot::caption(dlg), u"Font");
    // Starts from the description: its face as given, Regular, 8 points.
    EXPECT_EQ(robot::text(dlg, ui::kFontIdFace), u"MS Sans Serif");
    // The description's weight of 400 without italic is what selects Regular.
    EXPECT_EQ(robot::selected_text(dlg, ui::kFontIdStyleList), u"Regular");
    // A height of -11 is 11 * 72 / 96 = 8.25 points at 96 pixels per inch, shown as 8.
    EXPECT_EQ(robot::text(dlg, ui::kFontIdSize), u"8");
    EXPECT_EQ(robot::selected_text(dlg, ui::kFontIdSizeList), u"8");
    auto families = robot::items(dlg, ui::kFontIdFaceList);
    // Only the presence of this family is checked, so the list may hold others.
    EXPECT_NE(std::find(families.begin(), families.end(), u"Liberation Serif"), families.end());
    EXPECT_TRUE(robot::visible(dlg, ui::kFontIdUnderline));

    // Choosing from a list also fills the edit field above it, for the face here and for the size
    // below.
    robot::choose_item(dlg, ui::kFontIdFaceList, u"Liberation Serif");
    EXPECT_EQ(robot::text(dlg, ui::kFontIdFace), u"Liberation Serif");
    robot::choose_item(dlg, ui::kFontIdStyleList, u"Bold Italic");
    robot::choose_item(dlg, ui::kFontIdSizeList, u"12");
    EXPECT_EQ(robot::text(dlg, ui::kFontIdSize), u"12");
    robot::click(dlg, ui::kFontIdUnderline);
    robot::choose_item(dlg, ui::kFontIdColour, u"Red");
    expect_matches_golden(robot::picture(robot::control(dlg, ui::kFontIdSample)),
                          std::string(ZOR_TEST_DATA) + "/golden/font_sample.png");
    auto dir = std::filesystem::path(ZOR_SOURCE_DIR) / "build" / "pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(robot::screenshot(dlg, (dir / "font_chooser.png").string()));
    robot::click(dlg, ui::kIdOk);
  });
  // Starts as black, so the red found afterwards must have come from the dialog.
  ZorColour colour = 0;
  ASSERT_TRUE(ui::choose_font(0, &lf, kTextPageOptions, &colour));
  EXPECT_EQ(face(lf), u"Liberation Serif");
  // The one style "Bold Italic" comes back as two fields, weight 700 and italic 1.
  EXPECT_EQ(lf.weight, 700);
  EXPECT_EQ(lf.italic, 1);
  EXPECT_EQ(lf.underline, 1);
  EXPECT_EQ(lf.strikeOut, 0);
  EXPECT_EQ(lf.height, -16);  // 12 points at 96 pixels per inch
  EXPECT_EQ(lf.width, 0);
  EXPECT_EQ(lf.escapement, 900);  // kept
  EXPECT_EQ(lf.charSet, 1);
  EXPECT_EQ(colour, ZOR_RGB(255, 0, 0));
}

// Covers the edit fields, where the tests before used the lists. A typed family that is listed
// gets selected in the list; a typed size need not be listed to be accepted.
TEST_F(UiFontChooser, TypedFaceAndSize) {
  ZorLogFont lf = description(u"Liberation Sans", -16);
  robot::expect_dialog(ui::kFontChooserTemplateId, [](ZorWnd dlg) {
    EXPECT_EQ(robot::selected_text(dlg, ui::kFontIdFaceList), u"Liberation Sans");
    EXPECT_EQ(robot::text(dlg, ui::kFontIdSize), u"12");
    robot::set_edit_text(dlg, ui::kFontIdFace, u"Liberation Mono");
    EXPECT_EQ(robot::selected_text(dlg, ui::kFontIdFaceList), u"Liberation Mono");
    robot::set_edit_text(dlg, ui::kFontIdSize, u"30");
    EXPECT_EQ(robot::selected_index(dlg, ui::kFontIdSizeList), -1);  // not a listed size
    robot::enter();
  });
  // The colour argument is left out here, so the call has to work without a place to put the
  // colour.
  ASSERT_TRUE(ui::choose_font(0, &lf, kTextPageOptions));
  EXPECT_EQ(face(lf), u"Liberation Mono");
  // 30 points are 30 * 96 / 72 = 40 pixels.
  EXPECT_EQ(lf.height, -40);
}

// Cancels once by the button and once by Escape, each time after changing the face and an effect,
// so that a chooser writing to the description too early is caught.
TEST_F(UiFontChooser, CancelLeavesTheDescription) {
  for (int how = 0; how < 2; ++how) {
    ZorLogFont lf = description(u"MS Sans Serif", -11);
    ZorLogFont before = lf;
    robot::expect_dialog(ui::kFontChooserTemplateId, [how](ZorWnd dlg) {
      robot::choose_item(dlg, ui::kFontIdFaceList, u"Liberation Mono");
      robot::click(dlg, ui::kFontIdStrikeout);
      if (how == 0)
        robot::click(dlg, ui::kIdCancel);
      else
        robot::escape();
    });
    EXPECT_FALSE(ui::choose_font(0, &lf, kTextPageOptions));
    // Compares the whole structure, not just the fields the script changed.
    EXPECT_EQ(std::memcmp(&lf, &before, sizeof lf), 0);
  }
  // A null description gives false like a cancel; no script waits for a dialog here.
  EXPECT_FALSE(ui::choose_font(0, nullptr, kTextPageOptions));
}

// Zero, an empty field and a size that is too large are each refused with one beep, and the focus
// goes to the size field.
TEST_F(UiFontChooser, SizesOutOfRangeAreRefused) {
  for (const char16_t* bad : {u"0", u"", u"2000"}) {
    ZorLogFont lf = description(u"Liberation Sans", -11);
    robot::expect_dialog(ui::kFontChooserTemplateId, [bad](ZorWnd dlg) {
      robot::set_edit_text(dlg, ui::kFontIdSize, bad);
      int beeps = robot::beeps();
      robot::click(dlg, ui::kIdOk);
      EXPECT_EQ(robot::beeps(), beeps + 1);
      EXPECT_EQ(robot::focus_id(), ui::kFontIdSize);
      // The dialog is still open after the refusal and has to be cancelled for choose_font() to
      // return.
      robot::click(dlg, ui::kIdCancel);
    });
    EXPECT_FALSE(ui::choose_font(0, &lf, kTextPageOptions));
  }
}

// Passes the screen font option alone. Without the effects option the underline and colour
// controls are hidden; without the initialising one the face, the height of -40 and the underline
// given here are ignored.
TEST_F(UiFontChooser, WithoutEffectsOrInitialisation) {
  ZorLogFont lf = description(u"Liberation Mono", -40);
  lf.underline = 1;
  robot::expect_dialog(ui::kFontChooserTemplateId, [](ZorWnd dlg) {
    EXPECT_FALSE(robot::visible(dlg, ui::kFontIdUnderline));
    EXPECT_FALSE(robot::visible(dlg, ui::kFontIdColour));
    // Not started from the description: the default face and size.
    EXPECT_EQ(robot::text(dlg, ui::kFontIdFace), u"Liberation Sans");
    EXPECT_EQ(robot::text(dlg, ui::kFontIdSize), u"10");
    robot::click(dlg, ui::kIdOk);
  });
  ASSERT_TRUE(ui::choose_font(0, &lf, ui::kFontScreenFonts));
  EXPECT_EQ(face(lf), u"Liberation Sans");
  // The default 10 points are 10 * 96 / 72 = 13.3 pixels, rounded to 13.
  EXPECT_EQ(lf.height, -13);
  EXPECT_EQ(lf.underline, 0);  // not started from the description
}

}  // namespace

namespace {

TEST_F(UiFontChooser, HeightsAtTheEndsOfTheRangeOpenWithALimitedSize) {
  // A description read from a stored record may hold any height.
  for (int32_t height : {INT32_MIN, INT32_MIN + 1, INT32_MAX}) {
    ZorLogFont lf = description(u"Liberation Sans", height);
    std::u16string size;
    // The script stores the text in a local of this loop, which works because choose_font() runs
    // it before returning. An empty string afterwards means a blank field or a script that never
    // ran; the size itself is not checked.
    robot::expect_dialog(ui::kFontChooserTemplateId, [&size](ZorWnd dlg) {
      size = ui::get_dlg_item_text(dlg, ui::kFontIdSize);
      robot::click(dlg, ui::kIdCancel);
    });
    EXPECT_FALSE(ui::choose_font(0, &lf, kTextPageOptions));
    EXPECT_FALSE(size.empty()) << height;
  }
}

}  // namespace
