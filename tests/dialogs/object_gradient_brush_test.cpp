// The gradient brush sub-page, through the exports on a real drawing, driven by the
// robot: what it shows for a stored gradient code, the code it writes for a style
// and a direction, the rebuilding of the direction list when the style changes,
// the steps it refuses, and the colours it writes at once.
#include <gtest/gtest.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>
#include <string>
#include <vector>

#include "brush_fixture.h"
#include "golden.h"

namespace {

using namespace vecdlg;
using brush_test::kGradient;

class GradientBrush : public brush_test::BrushSheetTest {
 protected:
  static BrushInfo gradient_brush(int32_t code, uint32_t steps) {
    return brush_of(BRUSH_GRADIENT, [&](BrushInfo& b) {
      b.startColor = 0x102030;
      b.endColor = 0x405060;
      b.steps = steps;
      b.gradient = code;
    });
  }
  // The gradient sub-page of the sheet's Brush tab, shown.
  static ZorWnd gradient_page(ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    choose_kind(page, kGradient);
    return sub_pages(page)[kGradient];
  }
  static std::u16string steps_text(ZorWnd sub) { return robot::text(sub, kIdGradientSteps); }
  static int style(ZorWnd sub) { return robot::selected_index(sub, kIdGradientStyle); }
  static int direction(ZorWnd sub) { return robot::selected_index(sub, kIdGradientDirection); }
  static size_t direction_count(ZorWnd sub) {
    return robot::items(sub, kIdGradientDirection).size();
  }
};

constexpr int kLinear = 0, kAngular = 1, kRectangular = 2, kSunburst = 3, kRadial = 4;

TEST_F(GradientBrush, ABrushOfAnotherKindOpensOnTheDefaults) {
  ObjectRecord r = rectangle(standard_brush(BS_HATCHED, 0x00FF00, HS_CROSS));
  const BrushInfo before = brush_in(r);
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = gradient_page(sheet);
    EXPECT_EQ(robot::text(sub, kIdGradientBox), u"Gradient Brush Properties");
    EXPECT_EQ(robot::text(sub, kIdGradientStartLabel), u"Start Color:");
    EXPECT_EQ(robot::text(sub, kIdGradientEndLabel), u"End Color:");
    EXPECT_EQ(robot::text(sub, kIdGradientStyleLabel), u"Style:");
    EXPECT_EQ(robot::text(sub, kIdGradientDirectionLabel), u"Direction:");
    EXPECT_EQ(robot::text(sub, kIdGradientStepsLabel), u"Steps(2-255):");
    EXPECT_EQ(robot::items(sub, kIdGradientStyle),
              (std::vector<std::u16string>{u"Linear Gradient", u"Angular Gradient",
                                           u"Rectangular Gradient", u"Sunburst Gradient",
                                           u"Radial Gradient"}));
    EXPECT_EQ(robot::selected_text(sub, kIdGradientStyle), u"Linear Gradient");
    EXPECT_EQ(direction_count(sub), 16u);
    EXPECT_EQ(robot::selected_text(sub, kIdGradientDirection), u"Left To Right");
    EXPECT_EQ(steps_text(sub), u"2");
    EXPECT_EQ(get_control_data(sub, kIdGradientStartColour), 0x000000u);
    EXPECT_EQ(get_control_data(sub, kIdGradientEndColour), 0xFFFFFFu);
    robot::screenshot(sheet, testing::TempDir() + "brush_page_gradient.png");
    cancel(sheet);
  });
  EXPECT_EQ(rc, RC_USER_ABORT);
  EXPECT_EQ(std::memcmp(&brush_in(r), &before, sizeof before), 0);
}

// Every stored code shows as the style and direction it decodes to; a code that no
// style produces shows radial with no direction. Steps of 0 or 1 show as 2.
TEST_F(GradientBrush, StoredCodesShowTheirStyleAndDirection) {
  struct Case {
    int32_t code;
    uint32_t steps;
    int style;
    int direction;  // -1: none selected
    const char16_t* steps_shown;
  };
  const Case cases[] = {
      {0, 0, kLinear, 0, u"2"},          {15, 1, kLinear, 15, u"2"},
      {-3, 3, kLinear, -1, u"3"},        {16, 255, kRadial, -1, u"255"},
      {17, 9, kAngular, 0, u"9"},        {24, 9, kAngular, 7, u"9"},
      {25, 9, kRadial, -1, u"9"},        {27, 9, kRectangular, 1, u"9"},
      {28, 9, kRadial, -1, u"9"},        {29, 9, kSunburst, 0, u"9"},
      {31, 9, kRadial, -1, u"9"},        {35, 64, kRadial, 3, u"64"},
      {39, 9, kRadial, 7, u"9"},         {40, 9, kRadial, -1, u"9"},
      {INT32_MIN, 9, kLinear, -1, u"9"}, {INT32_MAX, 9, kRadial, -1, u"9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ObjectRecord r = rectangle(gradient_brush(c.code, c.steps));
    const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
      const ZorWnd sub = sub_pages(brush_page(sheet))[kGradient];
      EXPECT_TRUE(ui::is_visible(sub));
      EXPECT_EQ(style(sub), c.style);
      EXPECT_EQ(direction(sub), c.direction);
      EXPECT_EQ(steps_text(sub), c.steps_shown);
      cancel(sheet);
    });
    EXPECT_EQ(rc, RC_USER_ABORT);
  }
}

TEST_F(GradientBrush, RadialFromBottomWithSixtyFourStepsIsCodeThirtyFive) {
  ObjectRef added{};
  const int32_t rc = new_object(
      OBJECT_RECTANGLE, nullptr, DLGF_APPLY,
      [&](ZorWnd sheet) {
        const ZorWnd sub = gradient_page(sheet);
        robot::choose_item(sub, kIdGradientStyle, u"Radial Gradient");
        EXPECT_EQ(robot::items(sub, kIdGradientDirection),
                  (std::vector<std::u16string>{u"From Left", u"From Right", u"From Top",
                                               u"From Bottom", u"From LeftTop", u"From LeftBottom",
                                               u"From RightTop", u"From RightBottom"}));
        robot::choose_item(sub, kIdGradientDirection, u"From Bottom");
        robot::set_edit_text(sub, kIdGradientSteps, u"64");
        ok(sheet);
      },
      &added);
  ASSERT_EQ(rc, RC_SUCCESS);
  object_test::Fetched f;
  fetch(added, f);
  const BrushInfo& b = brush_in(f.record);
  EXPECT_EQ(b.kind, BRUSH_GRADIENT);
  EXPECT_EQ(b.gradient, 35);
  EXPECT_EQ(b.steps, 64u);
  expect_nothing_left();
}

// A stored code without a direction: tabbing through the style list says nothing
// (only a change of its selection counts); OK beeps and points at the direction
// list, and leaves the brush as it came until a direction is chosen.
TEST_F(GradientBrush, ACodeWithoutADirectionIsRefusedAtTheDirectionList) {
  ObjectRecord r = rectangle(gradient_brush(16, 7));
  const ObjectRecord before = r;
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = sub_pages(brush_page(sheet))[kGradient];
    robot::reset_beeps();
    robot::focus(sub, kIdGradientStyle);
    robot::tab();
    EXPECT_EQ(robot::default_beeps(), 0) << "focus notifications of the style list were read";
    EXPECT_EQ(robot::focus_id(), kIdGradientDirection);
    EXPECT_EQ(direction(sub), -1);
    ok(sheet);
    EXPECT_EQ(robot::default_beeps(), 1);
    EXPECT_EQ(robot::focus_window(), robot::control(sub, kIdGradientDirection));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "a refused apply changed the record";
    robot::choose_item(sub, kIdGradientDirection, 1);
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(brush_in(r).gradient, 33);
  EXPECT_EQ(brush_in(r).steps, 7u);
}

// A change of style keeps the direction index where the new style has it and takes
// the first direction where it has not; whatever the steps field holds, and
// without touching the brush before apply. No code outside the chosen style's
// list is ever written.
TEST_F(GradientBrush, AStyleChangeKeepsTheDirectionOnlyWhereTheStyleHasIt) {
  struct Case {
    int32_t stored;
    int new_style;
    int direction;  // shown after the change
    int32_t code;   // written at OK
  };
  const Case cases[] = {
      {2, kAngular, 2, 19},  {12, kAngular, 0, 17},  {5, kRectangular, 0, 26},
      {7, kRadial, 7, 39},   {15, kSunburst, 0, 29}, {1, kSunburst, 1, 30},
      {16, kAngular, 0, 17}, {38, kLinear, 6, 6},    {24, kRectangular, 0, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " to style " + std::to_string(c.new_style));
    ObjectRecord r = rectangle(gradient_brush(c.stored, 9));
    const ObjectRecord before = r;
    const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
      const ZorWnd sub = sub_pages(brush_page(sheet))[kGradient];
      robot::set_edit_text(sub, kIdGradientSteps, u"abc");
      robot::reset_beeps();
      robot::choose_item(sub, kIdGradientStyle, c.new_style);
      EXPECT_EQ(robot::default_beeps(), 0);
      EXPECT_EQ(style(sub), c.new_style);
      EXPECT_EQ(direction(sub), c.direction);
      EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "the choice reached the brush";
      robot::set_edit_text(sub, kIdGradientSteps, u"9");
      ok(sheet);
    });
    EXPECT_EQ(rc, RC_SUCCESS);
    EXPECT_EQ(brush_in(r).gradient, c.code);
  }
}

// Steps the page refuses keep the sheet open with a beep and the focus on the
// field; the brush stays as it came. A number in range is then taken.
TEST_F(GradientBrush, StepsOutsideTwoTo255AreRefusedAtTheField) {
  ObjectRecord r = rectangle(gradient_brush(3, 10));
  const ObjectRecord before = r;
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    const ZorWnd sub = sub_pages(page)[kGradient];
    const int tab = ui::sheet_cur_sel(sheet);
    for (const char16_t* text : {u"300", u"256", u"1", u"0", u"-5", u"abc", u"", u"99999999999"}) {
      SCOPED_TRACE(ui::to_utf8(text));
      robot::set_edit_text(sub, kIdGradientSteps, text);
      robot::focus(page, kIdBrushKindList);
      robot::reset_beeps();
      ok(sheet);
      EXPECT_EQ(ui::sheet_cur_sel(sheet), tab);
      EXPECT_EQ(robot::default_beeps(), 1);
      EXPECT_EQ(robot::focus_window(), robot::control(sub, kIdGradientSteps));
      EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    }
    robot::set_edit_text(sub, kIdGradientSteps, u"255");
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(brush_in(r).steps, 255u);
  EXPECT_EQ(brush_in(r).gradient, 3);
}

// The up arrow moves the steps towards 2, the down arrow towards 255, and neither
// passes its end.
TEST_F(GradientBrush, TheUpArrowMovesTheStepsTowardsTwo) {
  ObjectRecord r = rectangle(gradient_brush(0, 10));
  new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = sub_pages(brush_page(sheet))[kGradient];
    robot::focus(sub, kIdGradientSteps);
    robot::key(ui::kKeyUp);
    EXPECT_EQ(steps_text(sub), u"9");
    robot::key(ui::kKeyDown);
    robot::key(ui::kKeyDown);
    EXPECT_EQ(steps_text(sub), u"11");
    robot::set_edit_text(sub, kIdGradientSteps, u"2");
    robot::key(ui::kKeyUp);
    EXPECT_EQ(steps_text(sub), u"2");
    robot::set_edit_text(sub, kIdGradientSteps, u"255");
    robot::key(ui::kKeyDown);
    EXPECT_EQ(steps_text(sub), u"255");
    cancel(sheet);
  });
}

// A colour chosen on a gradient brush is written at once and stays after Cancel;
// on a brush of another kind it waits for apply (the bytes are another kind's).
TEST_F(GradientBrush, ColoursGoIntoAGradientBrushAtOnceAndIntoOthersAtApply) {
  ObjectRecord g = rectangle(gradient_brush(3, 10));
  ObjectRecord expected = g;
  vk_object_brush(&expected)->startColor = 0x0000FF;
  vk_object_brush(&expected)->endColor = 0xFF0000;
  int32_t rc = new_object(OBJECT_RECTANGLE, &g, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = sub_pages(brush_page(sheet))[kGradient];
    pick_colour_on(sub, kIdGradientStartColour, 255, 0, 0);
    pick_colour_on(sub, kIdGradientEndColour, 0, 0, 255);
    EXPECT_EQ(get_control_data(sub, kIdGradientStartColour), 0x0000FFu);
    cancel(sheet);
  });
  EXPECT_EQ(rc, RC_USER_ABORT);
  EXPECT_EQ(std::memcmp(&g, &expected, sizeof g), 0);

  ObjectRecord s = rectangle(standard_brush(BS_SOLID, 0x00FF00, HS_VERTICAL));
  const ObjectRecord before = s;
  rc = new_object(OBJECT_RECTANGLE, &s, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = gradient_page(sheet);
    pick_red(sub, kIdGradientEndColour);
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0)
        << "a gradient colour went into a standard brush";
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(brush_in(s).kind, BRUSH_GRADIENT);
  EXPECT_EQ(brush_in(s).startColor, 0x000000u);
  EXPECT_EQ(brush_in(s).endColor, 0x0000FFu);
  expect_nothing_left();
}

// The swatches as the page draws them: the colours chosen, the focused one outlined
// in the highlight colour.
TEST_F(GradientBrush, TheSwatchesShowTheirColours) {
  ui::set_sys_colour(ui::kColourHighlight, ZOR_RGB(0, 0, 128));
  ObjectRecord r = rectangle(gradient_brush(0, 10));
  vk_object_brush(&r)->startColor = ZOR_RGB(200, 40, 40);
  vk_object_brush(&r)->endColor = ZOR_RGB(40, 40, 200);
  gfx::Surface start, end;
  new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = sub_pages(brush_page(sheet))[kGradient];
    robot::focus(sub, kIdGradientStartColour);
    start = robot::picture(robot::control(sub, kIdGradientStartColour));
    end = robot::picture(robot::control(sub, kIdGradientEndColour));
    cancel(sheet);
  });
  const std::string dir = std::string(ZOR_TEST_DATA) + "/golden/object/";
  expect_matches_golden(start, dir + "gradient_start_swatch_focused.png");
  expect_matches_golden(end, dir + "gradient_end_swatch.png");
}

}  // namespace
