// A number field the person leaves alone gives back the exact value it was written
// with, not the six decimals it shows; a field typed into reads what it shows.
#include <gtest/gtest.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "frame/frame.h"
#include "frame_fixture.h"

namespace {

constexpr uint32_t kField = 101, kOther = 102;

intptr_t proc(ZorWnd, uint32_t msg, ui::WParam, ui::LParam) {
  return msg == ui::kMsgInitDialog ? 1 : 0;
}

ui::DialogTemplate numbers_template() {
  ui::DialogTemplate t;
  t.id = 9301;
  t.caption = u"Numbers";
  t.style = uint32_t(ui::kWsPopup) | ui::kWsCaption | ui::kWsVisible;
  t.cx = 200;
  t.cy = 60;
  t.items = {
      {kField, ui::kClassEdit, u"", 8, 8, 180, 14,
       uint32_t(ui::kEsAutoHScroll) | ui::kWsBorder | ui::kWsTabStop},
      {kOther, ui::kClassEdit, u"", 8, 28, 180, 14,
       uint32_t(ui::kEsAutoHScroll) | ui::kWsBorder | ui::kWsTabStop},
  };
  return t;
}

class FrameNumberFieldsKept : public testing::Test {
 protected:
  void SetUp() override {
    robot::start();
    frame_test::restart_library();
    tpl_ = numbers_template();
    dlg_ = ui::create_dialog(tpl_, 0, proc);
    ASSERT_NE(dlg_, 0u);
  }
  void TearDown() override {
    if (ui::is_window(dlg_)) ui::destroy_window(dlg_);
  }
  double read(uint32_t id = kField, double minimum = 0, double maximum = 0, bool check = false,
              bool strict = true) {
    double v = -777.0;
    EXPECT_TRUE(vecdlg::read_number_field(dlg_, id, &v, minimum, maximum, check, strict));
    return v;
  }
  ui::DialogTemplate tpl_;
  ZorWnd dlg_ = 0;
};

TEST_F(FrameNumberFieldsKept, UntouchedFieldsReadTheirExactValue) {
  for (double v : {0.1234567891, 1e-7, -1e-7, 123456.0000001, 1.0 / 3.0, -2.5e-300, 5e-324,
                   1e73 + 1e58, 0.0, -0.0}) {
    vecdlg::write_number_field(dlg_, kField, v);
    const double back = read();
    EXPECT_EQ(back, v) << ui::to_utf8(robot::text(dlg_, kField));
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
  EXPECT_EQ(robot::default_beeps(), 0);
}

TEST_F(FrameNumberFieldsKept, ReadingTwiceAndOtherFieldsKeepTheirOwnValues) {
  vecdlg::write_number_field(dlg_, kField, 0.1234567891);
  vecdlg::write_number_field(dlg_, kOther, 1e-7);
  EXPECT_EQ(read(kField), 0.1234567891);
  EXPECT_EQ(read(kOther), 1e-7);
  EXPECT_EQ(read(kField), 0.1234567891) << "a read does not spend the value";
  vecdlg::write_number_field(dlg_, kField, 2.0000000001);
  EXPECT_EQ(read(kField), 2.0000000001) << "the last write counts";

  // The same control id on another dialog is another field.
  ZorWnd second = ui::create_dialog(tpl_, 0, proc);
  ASSERT_NE(second, 0u);
  vecdlg::write_number_field(second, kField, 9.87654321);
  double v = 0;
  ASSERT_TRUE(vecdlg::read_number_field(second, kField, &v, 0, 0, false, true));
  EXPECT_EQ(v, 9.87654321);
  EXPECT_EQ(read(kField), 2.0000000001);
  ui::destroy_window(second);
}

TEST_F(FrameNumberFieldsKept, ChangedTextReadsWhatItShows) {
  struct Case {
    const char* what;
    void (*change)(ZorWnd dlg);
    double expected;
  } cases[] = {
      {"typed over", [](ZorWnd dlg) { robot::set_edit_text(dlg, kField, u"0.5"); }, 0.5},
      // The person retyped the text shown: it was changed, so it means what it says.
      {"retyped the same text", [](ZorWnd dlg) { robot::set_edit_text(dlg, kField, u"0.123457"); },
       0.123457},
      {"one digit typed at the end",
       [](ZorWnd dlg) {
         robot::focus(dlg, kField);
         robot::key(ui::kKeyEnd);
         robot::type(u"9");
       },
       0.1234579},
      {"set by the program", [](ZorWnd dlg) { ui::set_dlg_item_text(dlg, kField, u"-4.25"); },
       -4.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vecdlg::write_number_field(dlg_, kField, 0.1234567891);
    c.change(dlg_);
    EXPECT_EQ(read(), c.expected);
  }
}

TEST_F(FrameNumberFieldsKept, TheKeptValueMeetsTheSameChecks) {
  const double kMax = DBL_MAX;
  // A kept value outside a strict range is refused as a typed one would be.
  vecdlg::write_number_field(dlg_, kField, -1e-7);
  double v = -777;
  EXPECT_TRUE(vecdlg::read_number_field(dlg_, kField, &v, 0.0, kMax, true, true))
      << "inside the tolerance";
  EXPECT_EQ(v, -1e-7);
  vecdlg::write_number_field(dlg_, kField, -5.0000001);
  v = -777;
  robot::reset_beeps();
  EXPECT_FALSE(vecdlg::read_number_field(dlg_, kField, &v, 0.0, kMax, true, true));
  EXPECT_EQ(v, -777);
  EXPECT_EQ(robot::default_beeps(), 1);
  EXPECT_EQ(robot::focus_id(), kField);
  // Not strict: clamped with a beep.
  vecdlg::write_number_field(dlg_, kField, 1e-7);
  robot::reset_beeps();
  EXPECT_TRUE(vecdlg::read_number_field(dlg_, kField, &v, 0.1, 100, true, false));
  EXPECT_EQ(v, 0.1);
  EXPECT_EQ(robot::default_beeps(), 1);
}

TEST_F(FrameNumberFieldsKept, AFieldMadeAfreshRemembersNothing) {
  // A dialog closed and opened again: its new field shows what its template says
  // and reads that, whatever the old field was written with.
  vecdlg::write_number_field(dlg_, kField, 0.1234567891);
  ui::destroy_window(dlg_);
  dlg_ = ui::create_dialog(tpl_, 0, proc);
  ASSERT_NE(dlg_, 0u);
  ui::set_dlg_item_text(dlg_, kField, u"0.123457");
  EXPECT_EQ(read(), 0.123457);
}

}  // namespace
