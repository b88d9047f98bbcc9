// The Brush page and the standard brush sub-page, through the exports on a real
// drawing, driven by the robot: what the page and its sub-pages show, what apply
// writes into the brush, and what Cancel, a refusal and a switch of kinds leave.
#include <gtest/gtest.h>
#include <zor/cd.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "brush_fixture.h"
#include "frame/frame.h"
#include "object/pages.h"
#include "resources/brush_templates.h"
#include "resources/image_page_templates.h"

namespace {

using namespace vecdlg;

using brush_test::kGradient;
using brush_test::kHatch;
using brush_test::kPattern;
using brush_test::kStandard;

// Runs the object sheet through new_object with a handler that acts as the user, then compares the
// return code, the caller's record or the object fetched back from the drawing with what is
// expected. Handlers open the Brush tab, take a sub-page by its kind index and work its controls
// before pressing OK or Cancel. Choices of kind and style wait for apply, while a picked colour is
// written at once if the sub-page belongs to the brush's own kind. The derived fixtures add a
// brush that owns an image and a clone that needs a group.
class BrushPage : public brush_test::BrushSheetTest {};

// ---- What the page shows -----------------------------------------------------------

TEST_F(BrushPage, AHatchBrushOpensOnItsKindAndTheStandardSubPageOnItsDefaults) {
  // The record holds a hatch brush, so the standard sub-page has no values to take from it and
  // falls back to solid, horizontal and black. A new object's brush differs: its default colour is
  // white.
  ObjectRecord r = rectangle(hatch_brush());
  const ObjectRecord before = r;
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    EXPECT_EQ(robot::caption(page), u"Bursh");
    EXPECT_EQ(robot::text(page, kIdBrushKindBox), u"Brush Styles");
    EXPECT_EQ(robot::items(page, kIdBrushKindList),
              (std::vector<std::u16string>{u"0 - Standard Brush", u"1 - Pattern Brush",
                                           u"2 - Gradient Brush", u"3 - Hatch Brush"}));
    EXPECT_EQ(robot::selected_text(page, kIdBrushKindList), u"3 - Hatch Brush");
    EXPECT_EQ(shown(page), (std::vector<bool>{false, false, false, true}))
        << "the brush's kind is shown from the start";
    const ZorWnd standard = sub_pages(page)[kStandard];
    EXPECT_EQ(robot::selected_text(standard, kIdStdBrushStyle), u"0 - Solid");
    EXPECT_EQ(robot::selected_text(standard, kIdStdBrushHatch), u"0 - Horizontal");
    EXPECT_EQ(swatch(standard), 0u) << "black";
    EXPECT_FALSE(robot::visible(standard, kIdStdBrushOddEven));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "making the sub-pages changed the brush";
    // Choosing another kind only changes which sub-page is visible. The record's kind is still
    // hatch when Cancel comes, which the comparison after the call confirms.
    choose_kind(page, kStandard);
    EXPECT_EQ(shown(page), (std::vector<bool>{true, false, false, false}));
    robot::screenshot(sheet, testing::TempDir() + "brush_page_standard.png");
    cancel(sheet);
  });
  EXPECT_EQ(rc, RC_USER_ABORT);
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  expect_nothing_left();
}

// With no record passed in, the export supplies its own default brush. That brush is of the
// standard kind, so the sub-page shows its fields, and the colour is 0xFFFFFF instead of the 0
// seen when a hatch brush is opened.
TEST_F(BrushPage, ANewObjectsBrushIsSolidHorizontalWhiteOnTheFrame) {
  const int32_t rc = new_object(OBJECT_RECTANGLE, nullptr, 0, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    EXPECT_EQ(robot::selected_text(page, kIdBrushKindList), u"0 - Standard Brush");
    const ZorWnd standard = sub_pages(page)[kStandard];
    EXPECT_TRUE(ui::is_visible(standard));
    // The number in each caption is also the item's position, which is what lets other tests
    // choose by index: 1 is Transparent and 2 is Hatched.
    EXPECT_EQ(robot::items(standard, kIdStdBrushStyle),
              (std::vector<std::u16string>{u"0 - Solid", u"1 - Transparent", u"2 - Hatched"}));
    EXPECT_EQ(robot::items(standard, kIdStdBrushHatch),
              (std::vector<std::u16string>{u"0 - Horizontal", u"1 - Vertical",
                                           u"2 - Forward Diagonal", u"3 - Backward Diagonal",
                                           u"4 - Corss", u"5 - Diagonal Cross"}));
    EXPECT_EQ(robot::selected_text(standard, kIdStdBrushStyle), u"0 - Solid");
    EXPECT_EQ(robot::selected_text(standard, kIdStdBrushHatch), u"0 - Horizontal");
    EXPECT_EQ(swatch(standard), 0xFFFFFFu);
    EXPECT_EQ(robot::text(standard, kIdStdBrushBox), u"Standard Brush Properties");
    // Every sub-page stands where the page's hidden frame is.
    const ZorRect frame = ui::get_window_rect(robot::control(page, kIdBrushFrame));
    EXPECT_FALSE(robot::visible(page, kIdBrushFrame));
    for (ZorWnd sub : sub_pages(page)) {
      // Only the top left corner is compared, so the sub-pages may differ in size. The frame is
      // hidden, but its rectangle still gives the position.
      const ZorRect at = ui::get_window_rect(sub);
      EXPECT_EQ(at.left, frame.left);
      EXPECT_EQ(at.top, frame.top);
    }
    // Tab goes from the kind list into the sub-page shown.
    robot::focus(page, kIdBrushKindList);
    robot::tab();
    EXPECT_EQ(robot::focus_window(), robot::control(standard, kIdStdBrushStyle));
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  expect_nothing_left();
}

// ---- What apply writes ------------------------------------------------------------

TEST_F(BrushPage, HatchedCrossRedIsStoredInTheStandardFields) {
  // With DLGF_APPLY the object goes into the drawing and its reference comes back through added.
  // The brush is therefore read from the drawing, as this call has no caller's record to look at.
  ObjectRef added{};
  const int32_t rc = new_object(
      OBJECT_RECTANGLE, nullptr, DLGF_APPLY,
      [&](ZorWnd sheet) {
        const ZorWnd standard = sub_pages(brush_page(sheet))[kStandard];
        robot::choose_item(standard, kIdStdBrushStyle, u"2 - Hatched");
        robot::choose_item(standard, kIdStdBrushHatch, u"4 - Corss");
        // Colours keep red in the low byte, so the picked red reads 0x0000FF.
        pick_red(standard, kIdStdBrushColour);
        EXPECT_EQ(swatch(standard), 0x0000FFu);
        ok(sheet);
      },
      &added);
  ASSERT_EQ(rc, RC_SUCCESS);
  // Owns the fetched record's blocks until the test ends. That does not upset expect_nothing_left,
  // which compares the counts new_object took around the export, before this fetch.
  object_test::Fetched f;
  fetch(added, f);
  const BrushInfo& b = brush_in(f.record);
  EXPECT_EQ(b.kind, BRUSH_STANDARD);
  EXPECT_EQ(b.stdStyle, uint32_t(BS_HATCHED));
  EXPECT_EQ(b.stdHatch, uint32_t(HS_CROSS));
  EXPECT_EQ(b.stdColor, 0x0000FFu);
  expect_nothing_left();
}

TEST_F(BrushPage, OkWithoutOpeningTheBrushTabLeavesTheBrushAlone) {
  // Nothing opens the Brush tab here. Pages are created when first shown, so OK has no Brush page
  // to send the apply to, and the hatch brush must come back byte for byte.
  ObjectRecord r = rectangle(hatch_brush());
  const BrushInfo before = brush_in(r);
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) { ok(sheet); });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&brush_in(r), &before, sizeof before), 0);
}

TEST_F(BrushPage, SwitchingToGradientWritesItsDefaultsAndLeavesTheRest) {
  // The starting brush is hatched, green and crossed, so standard values that were cleared or
  // reset past the gradient's own fields would show in the comparison.
  ObjectRecord r = rectangle(standard_brush(BS_HATCHED, 0x00FF00, HS_CROSS));
  const BrushInfo before = brush_in(r);
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    choose_kind(brush_page(sheet), kGradient);
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  const BrushInfo& b = brush_in(r);
  EXPECT_EQ(b.kind, BRUSH_GRADIENT);
  EXPECT_EQ(b.startColor, 0x000000u);
  EXPECT_EQ(b.endColor, 0xFFFFFFu);
  EXPECT_EQ(b.steps, 2u);
  EXPECT_EQ(b.gradient, 0);
  // Everything from byte 24 on is compared with the original. The kind and the gradient fields
  // checked above lie before that offset, so a change in the layout of BrushInfo means adjusting
  // the 24 here too.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&b) + 24,
                        reinterpret_cast<const char*>(&before) + 24, sizeof b - 24),
            0);
}

// Switching kinds back and forth and picking colours on another kind's sub-page,
// then Cancel: the brush is as it came, byte for byte. A colour picked on the
// sub-page of the brush's own kind is written at once (and so stays).
TEST_F(BrushPage, SwitchingKindsAndCancelLeavesTheBrushAsItCame) {
  ObjectRecord r = rectangle(hatch_brush());
  const ObjectRecord before = r;
  int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    // Visits each kind and ends on the standard one, so every sub-page has been shown and hidden
    // again before a value is edited.
    for (int kind : {kStandard, kPattern, kGradient, kHatch, kStandard}) choose_kind(page, kind);
    const ZorWnd standard = sub_pages(page)[kStandard];
    // Index 1 is Transparent. The choice waits for an apply, and Cancel means that none comes.
    robot::choose_item(standard, kIdStdBrushStyle, 1);
    pick_red(standard, kIdStdBrushColour);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0)
        << "a colour for the standard kind went into a hatch brush";
    cancel(sheet);
  });
  EXPECT_EQ(rc, RC_USER_ABORT);
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);

  ObjectRecord s = rectangle(standard_brush(BS_SOLID, 0x00FF00, HS_VERTICAL));
  ObjectRecord expected = s;
  // Cancel does not take back a colour that was written at once, so 0x00FF00 becomes 0x0000FF
  // while the style and hatch stay as they were.
  vk_object_brush(&expected)->stdColor = 0x0000FF;
  rc = new_object(OBJECT_RECTANGLE, &s, 0, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    // Going away and back leaves the record's own kind at standard, because no apply happens in
    // between. The pick that follows therefore still counts as one for the brush's kind.
    choose_kind(page, kHatch);
    choose_kind(page, kStandard);
    pick_red(sub_pages(page)[kStandard], kIdStdBrushColour);
    cancel(sheet);
  });
  EXPECT_EQ(rc, RC_USER_ABORT);
  EXPECT_EQ(std::memcmp(&s, &expected, sizeof s), 0);
}

// A sub-page that refuses its values: the sheet stays on the Brush tab and the brush
// keeps its kind and fields; corrected, the next OK applies.
TEST_F(BrushPage, ARefusedApplyPutsTheOldKindBack) {
  ObjectRecord r = rectangle(hatch_brush());
  const ObjectRecord before = r;
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    // The Brush tab is in front at this point, so this is the index the sheet must still show
    // after the refusal.
    const int tab = ui::sheet_cur_sel(sheet);
    choose_kind(page, kStandard);
    const ZorWnd standard = sub_pages(page)[kStandard];
    // Clears the selection directly, since choosing an item can only replace one selection with
    // another. Without a style the apply has to be refused.
    ui::combo_set_cur_sel(robot::control(standard, kIdStdBrushStyle), -1);
    robot::reset_beeps();
    ok(sheet);
    EXPECT_EQ(ui::sheet_cur_sel(sheet), tab) << "the sheet left the Brush tab";
    EXPECT_EQ(robot::default_beeps(), 1);
    EXPECT_EQ(robot::focus_window(), robot::control(standard, kIdStdBrushStyle));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "a refused apply changed the brush";
    // Index 2 is Hatched. The record came with a hatch brush, so the colour and hatch checked
    // below are the standard sub-page's defaults, 0 and horizontal.
    robot::choose_item(standard, kIdStdBrushStyle, 2);
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  const BrushInfo& b = brush_in(r);
  EXPECT_EQ(b.kind, BRUSH_STANDARD);
  EXPECT_EQ(b.stdStyle, uint32_t(BS_HATCHED));
  EXPECT_EQ(b.stdColor, 0u);
  EXPECT_EQ(b.stdHatch, uint32_t(HS_HORIZONTAL));
}

// A standard brush of a style the list does not offer (a kernel's record takes any
// value there) is the caller's to hand over: the record check lets it through, the
// brush passes untouched while nobody opens its tab, and once the tab is open the
// style list shows no selection and OK waits, with a beep and the focus on the
// list, until the person chooses a style; the colour and hatch stay as they came.
TEST_F(BrushPage, AStandardBrushOfAnUnknownStyleWaitsForAStyleOnlyOnceShown) {
  constexpr uint32_t kUnknownStyle = 7;
  ObjectRecord r = rectangle(standard_brush(kUnknownStyle, 0x123456, HS_CROSS));
  // In the first pass the tab stays closed, OK succeeds and style 7 survives. The same record goes
  // into the second call, which depends on this pass not altering it.
  EXPECT_EQ(new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) { ok(sheet); }), RC_SUCCESS);
  EXPECT_EQ(brush_in(r).stdStyle, kUnknownStyle) << "a brush nobody looked at";

  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    const int tab = ui::sheet_cur_sel(sheet);
    const ZorWnd standard = sub_pages(page)[kStandard];
    EXPECT_EQ(robot::selected_index(standard, kIdStdBrushStyle), -1);
    // Leaving the page without a style is allowed, because only the apply asks for one. A missing
    // kind is stricter and stops the tab change itself, as the next test shows.
    robot::choose_item(sheet, ui::kSheetTabId, 0);
    EXPECT_EQ(ui::sheet_cur_sel(sheet), 0) << "the Brush page may be left";
    robot::reset_beeps();
    // OK is pressed from tab 0, so the refusal has to bring the sheet back to the Brush tab as
    // well as put the focus on the style list.
    ok(sheet);
    EXPECT_EQ(ui::sheet_cur_sel(sheet), tab) << "OK did not wait on the Brush tab";
    EXPECT_EQ(robot::default_beeps(), 1);
    EXPECT_EQ(robot::focus_window(), robot::control(standard, kIdStdBrushStyle));
    EXPECT_EQ(brush_in(r).stdStyle, kUnknownStyle);
    // Index 0 is Solid. Only the style was missing, so the colour 0x123456 and the cross hatch
    // must come out as they went in.
    robot::choose_item(standard, kIdStdBrushStyle, 0);
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(brush_in(r).stdStyle, uint32_t(BS_SOLID));
  EXPECT_EQ(brush_in(r).stdColor, 0x123456u);
  EXPECT_EQ(brush_in(r).stdHatch, uint32_t(HS_CROSS));
  expect_nothing_left();
}

// A kind list without a selection (the brush came with no known kind) keeps the
// person on the page.
TEST_F(BrushPage, ABrushOfNoKnownKindIsRefusedUntilAKindIsChosen) {
  // Kind 7 matches none of the list's entries, numbered 0 to 3, so nothing is selected and no
  // sub-page is visible. The empty lambda adds nothing to what brush_of makes.
  ObjectRecord r = rectangle(brush_of(7, [](BrushInfo&) {}));
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    EXPECT_EQ(robot::selected_index(page, kIdBrushKindList), -1);
    EXPECT_EQ(shown(page), (std::vector<bool>{false, false, false, false}));
    robot::reset_beeps();
    // Trying to change the tab is enough to bring the refusal; OK is not needed for it.
    robot::choose_item(sheet, ui::kSheetTabId, 0);
    EXPECT_NE(ui::sheet_cur_sel(sheet), 0) << "left the page without a kind";
    EXPECT_EQ(robot::default_beeps(), 1);
    EXPECT_EQ(robot::focus_id(), kIdBrushKindList);
    choose_kind(page, kStandard);
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(brush_in(r).kind, BRUSH_STANDARD);
  EXPECT_EQ(brush_in(r).stdColor, 0u);
}

// ---- The pattern brush's image ----------------------------------------------------

class PatternBrush : public BrushPage {
 protected:
  // A rectangle with a pattern brush holding a 4 x 4 image.
  ObjectRecord with_image() {
    // The memset clears padding as well as fields, which the byte comparisons in the tests rely
    // on. The bitmap's blocks belong to the record that is returned: the dialog frees them when an
    // apply changes the kind, otherwise the test has to.
    BrushInfo b;
    std::memset(&b, 0, sizeof b);
    b.size = sizeof b;
    b.kind = BRUSH_PATTERN;
    EXPECT_EQ(ik_create_bitmap(&b.bitmap, sizeof(BitmapHandle), IK_BITMAP_KIND_RASTER, 4, 4, 24, 1,
                               nullptr, 4, nullptr, 0),
              IK_OK);
    return rectangle(b);
  }
};

TEST_F(PatternBrush, LeavingThePatternKindFreesTheImage) {
  // Counted before the image is made, so the image is part of the balance. expect_nothing_left
  // would not do here: its first count already includes the image, and freeing it would make the
  // two counts differ.
  const uint32_t blocks = ik_debug_blocks();
  ObjectRecord r = with_image();
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    choose_kind(brush_page(sheet), kGradient);
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(ik_debug_blocks(), blocks) << "the image was left behind";
  const BrushInfo& b = brush_in(r);
  EXPECT_EQ(b.kind, BRUSH_GRADIENT);
  EXPECT_EQ(b.endColor, 0xFFFFFFu);
  // Freeing the image is not enough. A stale handle left in the record could be used or freed
  // again by the caller, so everything from byte 24 on has to read zero.
  const std::vector<unsigned char> zero(sizeof b - 24, 0);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&b) + 24, zero.data(), zero.size()), 0)
      << "the freed image's record is left in the brush";
}

TEST_F(PatternBrush, StayingOnThePatternKindKeepsTheImage) {
  ObjectRecord r = with_image();
  const ObjectRecord before = r;
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    // Passing through another kind must not free the image. The kind chosen when OK applies is
    // what decides, and by then that is pattern again.
    choose_kind(page, kStandard);
    choose_kind(page, kPattern);
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  // Equal bytes prove only that the handle is unchanged, and it could still name a freed image, so
  // the image itself is checked too.
  EXPECT_EQ(ik_check_bitmap(&vk_object_brush(&r)->bitmap), IK_OK);
  // The record kept its image and belongs to the test. No Fetched releases it, so it is freed by
  // hand.
  ik_free_bitmap(&vk_object_brush(&r)->bitmap);
}

// Another kind's bytes are no image: switched to pattern, the brush holds none, and
// the drawing takes it.
TEST_F(PatternBrush, SwitchingToPatternStartsWithNoImage) {
  // The colour and hatch are made of 0x5A bytes, so any of them left where the image handle lies
  // would stand out against the zeros expected below.
  ObjectRecord r = rectangle(standard_brush(BS_SOLID, 0x5A5A5A, 0x5A5A5A5A));
  ObjectRef added{};
  const int32_t rc = new_object(
      OBJECT_RECTANGLE, &r, DLGF_APPLY,
      [&](ZorWnd sheet) {
        choose_kind(brush_page(sheet), kPattern);
        ok(sheet);
      },
      &added);
  ASSERT_EQ(rc, RC_SUCCESS);
  const BrushInfo& b = brush_in(r);
  EXPECT_EQ(b.kind, BRUSH_PATTERN);
  const std::vector<unsigned char> zero(sizeof(BitmapHandle), 0);
  EXPECT_EQ(std::memcmp(&b.bitmap, zero.data(), zero.size()), 0);
  // Reads the stored object as well as the caller's record, to show that the drawing accepts a
  // pattern brush whose handle is empty.
  object_test::Fetched f;
  fetch(added, f);
  EXPECT_EQ(brush_in(f.record).kind, BRUSH_PATTERN);
  expect_nothing_left();
}

// ---- The fill rule of a poly draw object ----------------------------------------

TEST_F(BrushPage, ThePolyDrawFillRuleBoxReachesTheObject) {
  struct Case {
    uint32_t flags;
    bool click;
    uint32_t expected;
  };
  // Both starting states are tried with and without a click: set stays set, set and clicked gives
  // 0, clear and clicked gives the bit, and clear stays 0.
  for (const Case& c :
       {Case{OBJF_ODD_EVEN_RULE, false, OBJF_ODD_EVEN_RULE}, Case{OBJF_ODD_EVEN_RULE, true, 0},
        Case{0, true, OBJF_ODD_EVEN_RULE}, Case{0, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.flags) + (c.click ? " clicked" : ""));
    // Raster operation 13 is one the General page accepts, so OK is not held up there. The kind
    // has to be poly draw because a rectangle's sub-page hides the fill rule box.
    ObjectRecord r = record_of(OBJECT_POLYDRAW, 13, c.flags);
    *vk_object_brush(&r) = standard_brush(BS_SOLID, 0, HS_HORIZONTAL);
    const int32_t rc = new_object(OBJECT_POLYDRAW, &r, 0, [&](ZorWnd sheet) {
      const ZorWnd standard = sub_pages(brush_page(sheet))[kStandard];
      EXPECT_TRUE(robot::visible(standard, kIdStdBrushOddEven));
      EXPECT_TRUE(robot::enabled(standard, kIdStdBrushOddEven));
      EXPECT_EQ(robot::checked(standard, kIdStdBrushOddEven), c.flags != 0);
      if (c.click) robot::click(standard, kIdStdBrushOddEven);
      ok(sheet);
    });
    EXPECT_EQ(rc, RC_SUCCESS);
    // Masked, so that other bits in the header's flags cannot affect the result.
    EXPECT_EQ(r.header.flags & OBJF_ODD_EVEN_RULE, c.expected);
  }
}

// ---- Help ------------------------------------------------------------------------

TEST_F(BrushPage, HelpNamesThePageOrTheSubPageUnderTheControl) {
  const int32_t rc = new_object(OBJECT_RECTANGLE, nullptr, DLGF_HELP, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    // The sheet's Help button asks about the page as a whole, so the recorded item is 0. Help on a
    // control records that control's window and identifier instead.
    robot::click(sheet, ui::kSheetHelpId);
    const std::vector<ZorWnd> subs = sub_pages(page);
    robot::help_on(subs[kStandard], kIdStdBrushHatch);
    // Indexed by kind. Slot 0 belongs to the standard kind, whose help is asked for just above, so
    // the loop does not read it.
    const uint32_t boxes[] = {0, kIdPatternChoose, kIdGradientBox, kIdHatchBox};
    for (int kind : {kPattern, kGradient, kHatch}) {
      // The kind comes first, so that the sub-page is the visible one when help is asked for on
      // its control.
      choose_kind(page, kind);
      robot::help_on(subs[kind], boxes[kind]);
    }
    cancel(sheet);
  });
  EXPECT_EQ(rc, RC_USER_ABORT);
  const auto& calls = help_calls();
  // One call from the button, one from the hatch list and one for each of the other three kinds
  // make 1 + 1 + 3 = 5. The test stops here if the count is wrong, because the indexes below
  // depend on it.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].help_id, uint32_t(DLG_HELP_BRUSH_PAGE));
  EXPECT_EQ(calls[0].item, 0u);
  EXPECT_EQ(calls[1].help_id, uint32_t(DLG_HELP_STANDARD_BRUSH));
  EXPECT_EQ(calls[1].control_id, int32_t(kIdStdBrushHatch));
  EXPECT_NE(calls[1].item, 0u);
  EXPECT_EQ(calls[2].help_id, uint32_t(DLG_HELP_PATTERN_BRUSH));
  EXPECT_EQ(calls[3].help_id, uint32_t(DLG_HELP_GRADIENT_BRUSH));
  EXPECT_EQ(calls[4].help_id, uint32_t(DLG_HELP_HATCH_BRUSH));
}

// ---- A sub-page that ends itself -------------------------------------------------

TEST_F(BrushPage, ASubPageThatEndsItselfFailsTheSheet) {
  // Takes the state that equal_to_before compares with. DLGF_APPLY is set, so a sheet that ended
  // with OK would have added an object.
  remember();
  const int32_t rc = new_object(OBJECT_RECTANGLE, nullptr, DLGF_APPLY, [&](ZorWnd sheet) {
    const ZorWnd standard = sub_pages(brush_page(sheet))[kStandard];
    // The sub-page ends itself at the next command it handles.
    ui::set_dialog_proc(standard, [](ZorWnd dlg, uint32_t msg, ui::WParam, ui::LParam) -> intptr_t {
      // Other messages are reported as unhandled, so the sub-page stays alive until a command
      // arrives.
      if (msg != ui::kMsgCommand) return 0;
      ui::end_dialog(dlg, 5);
      return 1;
    });
    // Choosing an item sends the sub-page a command, at which the replaced procedure ends it. The
    // handler presses neither OK nor Cancel, so the sheet has to close by itself.
    robot::choose_item(standard, kIdStdBrushStyle, 2);
  });
  // The 5 given to end_dialog does not reach the caller. The export answers RC_NO_MEMORY and
  // leaves the drawing as it was.
  EXPECT_EQ(rc, RC_NO_MEMORY);
  EXPECT_TRUE(equal_to_before());
  expect_nothing_left();
}

// ---- The clone's standard brush page ---------------------------------------------

class CloneBrush : public BrushPage {
 protected:
  void SetUp() override {
    // The base set-up runs first because add_group works on the drawing it prepares.
    BrushPage::SetUp();
    add_group();
  }
  // Makes a clone record that names group 0, the one added by SetUp. The handle is copied in as
  // bytes at the offset of the group member, since ObjectRecord is the type the exports take.
  ObjectRecord clone(const BrushInfo& brush) {
    ObjectRecord r = with_brush(OBJECT_CLONE, brush);
    GroupHandle g{};
    EXPECT_EQ(vk_group_at(&d, 0, &g), RC_SUCCESS);
    std::memcpy(reinterpret_cast<char*>(&r) + offsetof(CloneObject, group), &g, sizeof g);
    return r;
  }
};

TEST_F(CloneBrush, TheFourthTabEditsAStandardBrushAndNamesItsOwnHelp) {
  ObjectRecord r = clone(standard_brush(BS_SOLID, 0x00FF00, HS_VERTICAL));
  const int32_t rc = new_object(OBJECT_CLONE, &r, DLGF_HELP, [&](ZorWnd sheet) {
    // For a clone the tab is the standard brush page itself, so the controls are looked up
    // directly on page and not on a sub-page.
    const ZorWnd page = brush_page(sheet);
    EXPECT_EQ(ui::dialog_template_id(page), kStandardBrushPageTemplateId);
    EXPECT_EQ(robot::selected_text(page, kIdStdBrushHatch), u"1 - Vertical");
    EXPECT_EQ(swatch(page), 0x00FF00u);
    robot::screenshot(sheet, testing::TempDir() + "brush_clone_standard.png");
    robot::click(sheet, ui::kSheetHelpId);
    // Only the style is changed. The vertical hatch was stored while the style was solid, and it
    // must still be there after OK.
    robot::choose_item(page, kIdStdBrushStyle, 2);
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  ASSERT_EQ(help_calls().size(), 1u);
  EXPECT_EQ(help_calls()[0].help_id, uint32_t(DLG_HELP_STANDARD_BRUSH));
  EXPECT_EQ(brush_in(r).stdStyle, uint32_t(BS_HATCHED));
  EXPECT_EQ(brush_in(r).stdHatch, uint32_t(HS_VERTICAL));
}

TEST_F(CloneBrush, AHatchBrushIsEditedThroughItsOwnBrushGroup) {
  ObjectRecord r = clone(hatch_brush());
  // Starts as a full copy with two fields changed, so the byte comparison also proves that the
  // kind stays hatch and the pattern stays diagonal cross. The Transparent item is stored as
  // BS_NULL.
  BrushInfo expected = hatch_brush();
  expected.brushStyle = BS_NULL;
  expected.brushColor = 0x0000FF;
  const int32_t rc = new_object(OBJECT_CLONE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    EXPECT_EQ(robot::selected_text(page, kIdStdBrushStyle), u"2 - Hatched");
    EXPECT_EQ(robot::selected_text(page, kIdStdBrushHatch), u"5 - Diagonal Cross");
    EXPECT_EQ(swatch(page), 0x00FF00u);
    pick_red(page, kIdStdBrushColour);
    EXPECT_EQ(brush_in(r).brushColor, 0x0000FFu) << "the colour is written at once";
    robot::choose_item(page, kIdStdBrushStyle, 1);
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&brush_in(r), &expected, sizeof expected), 0);
}

// A pattern or gradient brush has no standard fields: the page shows it disabled and
// writes nothing, however the person clicks.
TEST_F(CloneBrush, APatternOrGradientBrushIsShownDisabledAndLeftAlone) {
  for (BrushKind kind : {BRUSH_PATTERN, BRUSH_GRADIENT}) {
    SCOPED_TRACE(kind);
    BrushInfo brush;
    // Leaves the pattern case with an empty image handle, so there is no image to free, and gives
    // the padding a known value for the comparison.
    std::memset(&brush, 0, sizeof brush);
    brush.size = sizeof brush;
    brush.kind = kind;
    // The values differ from the gradient defaults, for instance 9 steps instead of 2, so a page
    // that reset them would be noticed.
    if (kind == BRUSH_GRADIENT) {
      brush.startColor = 0x112233;
      brush.endColor = 0x445566;
      brush.steps = 9;
      brush.gradient = 27;
    }
    ObjectRecord r = clone(brush);
    const ObjectRecord before = r;
    const int32_t rc = new_object(OBJECT_CLONE, &r, 0, [&](ZorWnd sheet) {
      const ZorWnd page = brush_page(sheet);
      for (uint32_t id : {kIdStdBrushStyle, kIdStdBrushHatch, kIdStdBrushColour})
        EXPECT_FALSE(robot::enabled(page, id)) << id;
      // The button is disabled, so the click must have no effect, and the OK that follows must
      // leave the whole record as it was.
      robot::click(page, kIdStdBrushColour);
      ok(sheet);
    });
    EXPECT_EQ(rc, RC_SUCCESS);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  }
}

}  // namespace
