// Numeric entry fields and control data on a real dialog: what the field shows,
// what is read back, the beeps heard and where the focus goes.
#include <gtest/gtest.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "frame/frame.h"
#include "frame_fixture.h"

namespace {

// Builds a fresh dialog for each test with two edit fields and an owner-drawn button, then runs
// the vecdlg field functions against its real controls. The number tests write or place a text in
// kField, call the reader, and compare the result, the value, the beep count and the focus with a
// table row. kOther is there to hold the focus beforehand, so a move to kField can be seen. The
// button test goes through proc, which records in two globals what the paint code found stored for
// the control.
constexpr uint32_t kField = 101, kOther = 102, kColour = 103;
// Globals because proc is a plain function with no fixture to reach. SetUp does not reset them, so
// a test compares g_draws with a count it took itself.
int g_draws = 0;
uint32_t g_drawn_value = 0;

// Answers the two messages the tests depend on. The colour is fetched from the control data at
// paint time, so g_drawn_value shows what a repaint sees, not what the test passed in.
intptr_t proc(ZorWnd dlg, uint32_t msg, ui::WParam, ui::LParam lp) {
  if (msg == ui::kMsgInitDialog) return 1;
  if (msg == ui::kMsgDrawItem) {
    // For a draw message the LParam carries the address of the DrawItem, valid only while the
    // message is handled.
    const auto* item = reinterpret_cast<const ui::DrawItem*>(lp);
    if (item->ctl_id == kColour) {
      ++g_draws;
      g_drawn_value = vecdlg::get_control_data(dlg, kColour);
      gfx::fill_rect(item->dc, item->item_rect, gfx::Brush{gfx::BrushStyle::Solid, g_drawn_value});
    }
    return 1;
  }
  return 0;
}

// Restarts the library and creates the dialog before each test, so texts, control data and focus
// from one test do not reach the next.
class FrameNumberFields : public testing::Test {
 protected:
  void SetUp() override {
    robot::start();
    frame_test::restart_library();
    ui::DialogTemplate t;
    t.id = 9300;
    t.caption = u"Numbers";
    t.style = uint32_t(ui::kWsPopup) | ui::kWsCaption | ui::kWsVisible;
    t.cx = 200;
    t.cy = 80;
    t.items = {
        {kField, ui::kClassEdit, u"", 8, 8, 180, 14, ui::kWsBorder | ui::kWsTabStop},
        {kOther, ui::kClassEdit, u"", 8, 28, 60, 14, ui::kWsBorder | ui::kWsTabStop},
        {kColour, ui::kClassButton, u"", 8, 48, 40, 14,
         uint32_t(ui::kBsOwnerDraw) | ui::kWsTabStop},
    };
    // Kept in the fixture, so the template lives until after TearDown has destroyed the dialog
    // made from it.
    tpl_ = t;
    dlg_ = ui::create_dialog(tpl_, 0, proc);
    ASSERT_NE(dlg_, 0u);
  }
  void TearDown() override { ui::destroy_window(dlg_); }
  // Puts a text in kField by program and moves the focus away, so finding it on kField later means
  // the reader put it there. The beeps are cleared last, so only those of the read are counted.
  void type_into_field(std::u16string_view text) {
    ui::set_dlg_item_text(dlg_, kField, text);
    ui::set_focus(ui::get_dlg_item(dlg_, kOther));
    robot::reset_beeps();
  }
  ui::DialogTemplate tpl_;
  ZorWnd dlg_ = 0;
};

// The limit is 79 characters, sign included. 1e71 has 72 digits, plus the point and six decimals,
// which makes exactly 79; -1e71 needs 80 and so switches to exponent form. Below the sixth decimal
// the text is rounded: 0.0000004 shows as zero, 0.0000006 as 0.000001.
TEST_F(FrameNumberFields, WrittenWithSixDecimals) {
  struct Case {
    double value;
    const char16_t* shown;
  } cases[] = {
      {0.0, u"0.000000"},
      {1234.5678, u"1234.567800"},
      {0.0000004, u"0.000000"},
      {0.0000006, u"0.000001"},
      {10.0, u"10.000000"},
      {-0.5, u"-0.500000"},
      {-0.0, u"-0.000000"},
      {123456789.125, u"123456789.125000"},
      // Six-decimal texts of 79 characters still fit the field.
      {1e71, u"100000000000000004188152556421145795899143386664033828314342771180699648.000000"},
      // Longer ones are written in exponent form that reads back exactly.
      {1e73, u"1e+73"},
      {-1e71, u"-1e+71"},
      {DBL_MAX, u"1.7976931348623157e+308"},
      {-DBL_MAX, u"-1.7976931348623157e+308"},
      {1.5e300, u"1.5e+300"},
      {std::numeric_limits<double>::infinity(), u"inf"},
  };
  for (const Case& c : cases) {
    vecdlg::write_number_field(dlg_, kField, c.value);
    EXPECT_EQ(robot::text(dlg_, kField), c.shown) << c.value;
    EXPECT_LE(robot::text(dlg_, kField).size(), 79u);
  }
}

// Covers both forms: 1e72 is too long for six decimals, while -1e71 + 1e56 drops to 71 digits and,
// with its sign, fills the 79 characters exactly.
TEST_F(FrameNumberFields, LongValuesReadBackAsWritten) {
  for (double v :
       {1e72, -3.0000000000000004e75, 9.87654321e200, DBL_MAX, -DBL_MAX, 1e71, -1e71 + 1e56}) {
    vecdlg::write_number_field(dlg_, kField, v);
    double back = 0;
    ASSERT_TRUE(vecdlg::read_number_field(dlg_, kField, &back, 0, 0, false, true));
    EXPECT_EQ(back, v) << ui::to_utf8(robot::text(dlg_, kField));
  }
}

// With check false the bounds are ignored, which is why 12.5 passes with 0, 0. With check true a
// small overshoot is accepted unchanged: 0.0995 passes a minimum of 0.1, but 0.05 does not. Strict
// then refuses, with a beep, the focus on the field and the value untouched; not strict stores the
// nearer bound and beeps once. An empty text counts as 0 when not strict, so it is silent
// unchecked but becomes 0.1 with a beep in 0.1 to 100.
TEST_F(FrameNumberFields, ReadCases) {
  const double kMax = DBL_MAX;
  // Lies outside every expected result, so a refused read that still wrote to value would show.
  const double kKept = -777.0;  // what value holds before the call
  struct Case {
    const char16_t* text;
    double minimum, maximum;
    bool check, strict;
    bool ok;
    double value;  // kKept: unchanged
    int beeps;
    bool focused;  // the field has the focus afterwards
  } cases[] = {
      // Unbounded coordinates (0, 0, no range, strict).
      {u" 12.5 ", 0, 0, false, true, true, 12.5, 0, false},
      {u"1e3", 0, 0, false, true, true, 1000.0, 0, false},
      {u"-0.25", 0, 0, false, true, true, -0.25, 0, false},
      {u"12abc", 0, 0, false, true, true, 12.0, 0, false},
      {u"abc", 0, 0, false, true, true, 0.0, 0, false},
      {u"\x4E00"
       u"5",
       0, 0, false, true, true, 0.0, 0, false},
      {u"", 0, 0, false, true, false, kKept, 1, true},
      {u"   ", 0, 0, false, true, false, kKept, 1, true},
      {u"nan", 0, 0, false, true, false, kKept, 1, true},
      {u"1e400", 0, 0, false, true, false, kKept, 1, true},
      // Point-list entries (not strict).
      {u"", 0, 0, false, false, true, 0.0, 0, false},
      {u"nan", 0, 0, false, false, true, 0.0, 1, false},
      {u"-1e400", 0, 0, false, false, true, -kMax, 1, false},
      // Only the first 79 characters are read.
      {u"                                                                              12", 0, 0,
       false, true, true, 1.0, 0, false},
      // Transform amounts: clamped with a beep, never refused.
      {u"0.0995", 0.1, 100, true, false, true, 0.0995, 0, false},
      {u"0.05", 0.1, 100, true, false, true, 0.1, 1, false},
      {u"250", 0.1, 100, true, false, true, 100.0, 1, false},
      {u"100.0009", 0.1, 100, true, false, true, 100.0009, 0, false},
      {u"", 0.1, 100, true, false, true, 0.1, 1, false},
      {u"inf", 0.0, 360, true, false, true, 360.0, 1, false},
      {u"nan", 0.0, 360, true, false, true, 0.0, 1, false},
      // Values that must not be negative (strict).
      {u"-1", 0.0, kMax, true, true, false, kKept, 1, true},
      {u"-0.0005", 0.0, kMax, true, true, true, -0.0005, 0, false},
      {u"3.5", 0.0, kMax, true, true, true, 3.5, 0, false},
      {u"1e309", 0.0, kMax, true, true, false, kKept, 1, true},
      {u"", 0.0, kMax, true, true, false, kKept, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "\"" << ui::to_utf8(c.text) << "\" [" << c.minimum << ", " << c.maximum
                 << "] check " << c.check << " strict " << c.strict);
    type_into_field(c.text);
    double value = kKept;
    EXPECT_EQ(
        vecdlg::read_number_field(dlg_, kField, &value, c.minimum, c.maximum, c.check, c.strict),
        c.ok);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(robot::default_beeps(), c.beeps);
    // Compares two truths, so a row also fails when the focus moves to the field without a
    // refusal.
    EXPECT_EQ(robot::focus_id() == kField, c.focused);
  }
}

// Stricter than the decimal reader: leading blanks pass, but a trailing blank, a letter or a plus
// sign refuses the whole text, where 12abc still reads as 12 there. The result is an int32_t even
// when is_signed is false, so 2147483648 is refused. 4294967296 is 2 to the 32nd and would wrap to
// 0 if the overflow were missed.
TEST_F(FrameNumberFields, IntegerCases) {
  struct Case {
    const char16_t* text;
    int32_t minimum, maximum;
    bool check, is_signed;
    bool ok;
    int32_t value;  // -99 unchanged
  } cases[] = {
      {u"42", 0, 0, false, false, true, 42},
      {u"  42", 0, 0, false, false, true, 42},
      {u"-3", 0, 0, false, false, false, -99},
      {u"-3", 0, 0, false, true, true, -3},
      {u"42 ", 0, 0, false, false, false, -99},
      {u"4x2", 0, 0, false, false, false, -99},
      {u"+5", 0, 0, false, false, false, -99},
      {u"", 0, 0, false, false, false, -99},
      {u"2147483647", 0, 0, false, false, true, 2147483647},
      {u"2147483648", 0, 0, false, false, false, -99},
      {u"4294967296", 0, 0, false, false, false, -99},
      {u"-2147483648", 0, 0, false, true, true, INT32_MIN},
      {u"-2147483649", 0, 0, false, true, false, -99},
      {u"1", 2, 255, true, false, false, -99},
      {u"256", 2, 255, true, false, false, -99},
      {u"2", 2, 255, true, false, true, 2},
      {u"255", 2, 255, true, false, true, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ui::to_utf8(c.text));
    type_into_field(c.text);
    int32_t value = -99;
    EXPECT_EQ(vecdlg::read_integer_field(dlg_, kField, &value, c.minimum, c.maximum, c.check,
                                         c.is_signed),
              c.ok);
    EXPECT_EQ(value, c.value);
    // Each refusal gives one beep and takes the focus; there is no clamping here, so 256 with a
    // maximum of 255 is refused.
    EXPECT_EQ(robot::default_beeps(), c.ok ? 0 : 1);
    EXPECT_EQ(robot::focus_id() == kField, !c.ok);
  }
}

TEST_F(FrameNumberFields, ControlDataIsDrawnAgain) {
  EXPECT_EQ(vecdlg::get_control_data(dlg_, kColour), 0u) << "nothing stored yet";
  // Lets the first paint of the new dialog finish before the count is taken; otherwise it could be
  // mistaken for the redraw that set_control_data must cause.
  robot::settle();
  const int before = g_draws;
  vecdlg::set_control_data(dlg_, kColour, ZOR_RGB(0, 128, 255));
  EXPECT_EQ(vecdlg::get_control_data(dlg_, kColour), ZOR_RGB(0, 128, 255));
  robot::settle();
  // Only asks for more draws than before, since the number of repaints is not fixed.
  EXPECT_GT(g_draws, before) << "the button is drawn again";
  EXPECT_EQ(g_drawn_value, ZOR_RGB(0, 128, 255));
  const gfx::Surface pic = robot::picture(robot::control(dlg_, kColour));
  // Checks the centre pixel, away from the edges. The three channels differ, so a swap of red and
  // blue would show.
  EXPECT_EQ(pic.pixel(pic.width() / 2, pic.height() / 2), ZOR_RGB(0, 128, 255));
}

}  // namespace
