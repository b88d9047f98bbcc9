// The hatch brush sub-page, through the exports on a real drawing, driven by the
// robot: what it shows, which controls it enables for the shape and the styles
// chosen, what it writes at apply, the values it refuses (each leaving the brush
// as it was), the angle it keeps, and the colours it writes at once.
#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brush_fixture.h"
#include "golden.h"
#include "object/brush_sub_pages.h"
#include "object/line_style_painter.h"

namespace {

using namespace vecdlg;
using brush_test::kHatch;

// Drives the hatch brush page inside a real object sheet and compares what it shows with what it
// leaves in the caller's record. The usual path is to build an ObjectRecord, pass it to new_object
// with a callback that works on the open sheet, end that callback with ok or cancel, then check
// the return code and the record. Because the callback can already compare the record with a copy
// taken earlier, the tests can tell a write made at once from one made at apply. The new rectangle
// test passes no record and reads the object back from the drawing instead.
class HatchBrush : public brush_test::BrushSheetTest {
 protected:
  // The hatch sub-page of the sheet's Brush tab, shown.
  static ZorWnd hatch_page(ZorWnd sheet) {
    const ZorWnd page = brush_page(sheet);
    // Needed when the record holds another kind of brush, since the hatch page is not the one
    // showing then. Tests that start from a stored hatch brush skip this and take the page from
    // sub_pages directly.
    choose_kind(page, kHatch);
    return sub_pages(page)[kHatch];
  }
  // Which of the controls that the page enables and disables are enabled.
  static std::vector<bool> enabling(ZorWnd sub) {
    // The order of the ids fixes the meaning of each position in the expected vectors: angle, pen
    // colour, brush style, hatch, brush colour. Changing the order here means changing each
    // expected vector too.
    std::vector<bool> v;
    for (uint32_t id : {kIdHatchAngle, kIdHatchPenColour, kIdHatchBrushStyle, kIdHatchBrushHatch,
                        kIdHatchBrushColour})
      v.push_back(robot::enabled(sub, id));
    return v;
  }
  static bool same(const ObjectRecord& a, const ObjectRecord& b) {
    // Compares the whole record, not just the hatch fields, so a stray write anywhere in it fails
    // the test.
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
};

TEST_F(HatchBrush, ABrushOfAnotherKindOpensOnTheDefaults) {
  // The green cross hatch is chosen to differ from the page's defaults. If the page took over
  // values from the standard brush, the checks for Solid, Horizontal and white below would fail.
  ObjectRecord r = rectangle(standard_brush(BS_HATCHED, 0x00FF00, HS_CROSS));
  const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = hatch_page(sheet);
    const std::pair<uint32_t, const char16_t*> captions[] = {
        {kIdHatchBox, u"Hatch Brush Properties"},
        {kIdHatchPenBox, u"Pen Properties"},
        {kIdHatchStepLabel, u"Step:"},
        {kIdHatchAngleLabel, u"Angle:"},
        {kIdHatchShapeLabel, u"Style:"},
        {kIdHatchPenStyleLabel, u"Style:"},
        {kIdHatchPenWidthLabel, u"Width:"},
        {kIdHatchPenColourLabel, u"Color:"},
        {kIdHatchBrushBox, u"Brush Properties"},
        {kIdHatchBrushStyleLabel, u"Style:"},
        {kIdHatchBrushColourLabel, u"Color:"},
        {kIdHatchBrushHatchLabel, u"Hatch:"}};
    for (const auto& [id, text] : captions) EXPECT_EQ(robot::text(sub, id), text) << id;
    EXPECT_EQ(robot::items(sub, kIdHatchShape),
              (std::vector<std::u16string>{u"Rectangle", u"Circle", u"Triangle", u"Line"}));
    EXPECT_EQ(robot::items(sub, kIdHatchBrushStyle),
              (std::vector<std::u16string>{u"Solid", u"Transparent", u"Hatched"}));
    EXPECT_EQ(robot::items(sub, kIdHatchBrushHatch),
              (std::vector<std::u16string>{u"Horizontal", u"Vertical", u"Forward Diagonal",
                                           u"Backward Diagonal", u"Corss", u"Diagonal Cross"}));
    // The pen styles are owner-drawn, so this list is checked by its number of items and its
    // selected index. Their look is covered by the picture test at the end.
    EXPECT_EQ(ui::combo_count(robot::control(sub, kIdHatchPenStyle)), kLineStyleCount);
    EXPECT_EQ(robot::selected_text(sub, kIdHatchShape), u"Circle");
    EXPECT_EQ(robot::text(sub, kIdHatchStep), u"50");
    EXPECT_EQ(robot::text(sub, kIdHatchAngle), u"0");
    EXPECT_EQ(robot::selected_index(sub, kIdHatchPenStyle), 0);
    EXPECT_EQ(robot::text(sub, kIdHatchPenWidth), u"1");
    EXPECT_EQ(get_control_data(sub, kIdHatchPenColour), 0x000000u);
    EXPECT_EQ(robot::selected_text(sub, kIdHatchBrushStyle), u"Solid");
    EXPECT_EQ(robot::selected_text(sub, kIdHatchBrushHatch), u"Horizontal");
    EXPECT_EQ(get_control_data(sub, kIdHatchBrushColour), 0xFFFFFFu);
    // The angle is left as the template has it; a solid brush has no hatch.
    EXPECT_EQ(enabling(sub), (std::vector<bool>{true, true, true, false, true}));
    robot::screenshot(sheet, testing::TempDir() + "brush_page_hatch.png");
    // OK without an edit is enough to turn the standard brush into a hatch brush holding the
    // defaults shown.
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  BrushInfo expected = brush_defaults(BRUSH_HATCH);
  const BrushInfo& b = brush_in(r);
  // Only the first 8 bytes plus the field bytes of the hatch kind are compared. What lies beyond
  // them in the brush does not decide this test.
  EXPECT_EQ(std::memcmp(&b, &expected, 8 + brush_kind_field_bytes(BRUSH_HATCH)), 0);
  expect_nothing_left();
}

// A hatch brush shows its own values and, applied with nothing changed, comes back
// as it was: an angle the field shows rounded (45.5 as 45) is kept too, until the
// person edits the field.
TEST_F(HatchBrush, TheRecordsValuesComeBackAsTheyWere) {
  BrushInfo stored = hatch_brush();
  // A fraction the field cannot show: the text reads 45, so rebuilding the angle from the text at
  // apply would lose the half and fail the byte comparison.
  stored.angle = 45.5;
  ObjectRecord r = rectangle(stored);
  const ObjectRecord before = r;
  int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = sub_pages(brush_page(sheet))[kHatch];
    EXPECT_EQ(robot::selected_text(sub, kIdHatchShape), u"Triangle");
    EXPECT_EQ(robot::text(sub, kIdHatchStep), u"20");
    EXPECT_EQ(robot::text(sub, kIdHatchAngle), u"45");
    EXPECT_EQ(robot::selected_index(sub, kIdHatchPenStyle), 2);
    EXPECT_EQ(robot::text(sub, kIdHatchPenWidth), u"3");
    EXPECT_EQ(get_control_data(sub, kIdHatchPenColour), 0x123456u);
    EXPECT_EQ(robot::selected_text(sub, kIdHatchBrushHatch), u"Diagonal Cross");
    EXPECT_EQ(enabling(sub), (std::vector<bool>{true, true, true, true, true}));
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_TRUE(same(r, before));

  // The record still holds 45.5 here, as the first OK left it unchanged. Typing 45 over a field
  // that already reads 45 still counts as an edit, so this time 45.0 is stored.
  rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    robot::set_edit_text(sub_pages(brush_page(sheet))[kHatch], kIdHatchAngle, u"45");
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(double(brush_in(r).angle), 45.0) << "an edited angle is the number typed";
}

// What each choice enables, and what OK then stores.
TEST_F(HatchBrush, ChoicesEnableTheirControlsAndApplyStoresThem) {
  // Each case starts from the same stored brush, a triangle with a hatched brush, and changes only
  // what its choose step sets. Values that check expects but choose never sets, such as the
  // diagonal cross or the green brush colour, come from that stored brush.
  struct Case {
    const char* name;
    std::function<void(ZorWnd)> choose;
    std::vector<bool> enabled;  // angle, pen colour, brush style, hatch, brush colour
    std::function<void(const BrushInfo&)> check;
  };
  const Case cases[] = {
      {"line",
       [](ZorWnd s) {
         // A line disables the three brush controls, and apply then stores zero for brush style,
         // colour and hatch instead of the values the record came with.
         robot::choose_item(s, kIdHatchShape, u"Line");
         robot::set_edit_text(s, kIdHatchAngle, u"359");
       },
       {true, true, false, false, false},
       [](const BrushInfo& b) {
         EXPECT_EQ(b.hatchShape, uint32_t(HATCH_SHAPE_LINE));
         EXPECT_EQ(double(b.angle), 359.0);
         EXPECT_EQ(b.brushStyle, 0u);
         EXPECT_EQ(b.brushColor, 0u);
         EXPECT_EQ(b.brushHatch, 0u);
       }},
      {"rectangle",
       [](ZorWnd s) { robot::choose_item(s, kIdHatchShape, u"Rectangle"); },
       {false, true, true, true, true},
       [](const BrushInfo& b) {
         EXPECT_EQ(b.hatchShape, uint32_t(HATCH_SHAPE_RECTANGLE));
         EXPECT_EQ(b.brushHatch, uint32_t(HS_DIAGCROSS));
       }},
      {"circle at 400 degrees",
       [](ZorWnd s) {
         // The angle is typed before the shape changes, because choosing the circle disables the
         // field. The disabled field's number is still stored, and 400 passes for a circle, while
         // the test of refused values shows it turned down for a line.
         robot::set_edit_text(s, kIdHatchAngle, u"400");
         robot::choose_item(s, kIdHatchShape, u"Circle");
       },
       {false, true, true, true, true},
       [](const BrushInfo& b) { EXPECT_EQ(double(b.angle), 400.0); }},
      {"null pen",
       [](ZorWnd s) { robot::choose_item(s, kIdHatchPenStyle, 5); },
       {true, false, true, true, true},
       [](const BrushInfo& b) { EXPECT_EQ(b.penStyle, 5u); }},
      {"transparent brush",
       [](ZorWnd s) { robot::choose_item(s, kIdHatchBrushStyle, u"Transparent"); },
       {true, true, true, false, false},
       [](const BrushInfo& b) {
         EXPECT_EQ(b.brushStyle, uint32_t(BS_NULL));
         EXPECT_EQ(b.brushHatch, 0u) << "only a hatched brush keeps its hatch";
       }},
      {"solid brush, width 15, step 255",
       [](ZorWnd s) {
         robot::choose_item(s, kIdHatchBrushStyle, u"Solid");
         // The largest pen width the page takes: 15 is stored here, and 16 is among the refused
         // values below.
         robot::set_edit_text(s, kIdHatchPenWidth, u"15");
         robot::set_edit_text(s, kIdHatchStep, u"255");
       },
       {true, true, true, false, true},
       [](const BrushInfo& b) {
         EXPECT_EQ(b.brushStyle, uint32_t(BS_SOLID));
         EXPECT_EQ(b.brushHatch, 0u);
         EXPECT_EQ(b.penWidth, 15u);
         EXPECT_EQ(b.step, 255u);
         EXPECT_EQ(b.brushColor, 0x00FF00u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrushInfo stored = hatch_brush();
    // A leftover value for apply to clear. The page has no field for it, and the check after OK
    // expects 0 whichever choice was made.
    stored.penWidthY = 7;
    ObjectRecord r = rectangle(stored);
    const ObjectRecord before = r;
    const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
      const ZorWnd sub = sub_pages(brush_page(sheet))[kHatch];
      c.choose(sub);
      // Read before OK, so the controls must follow the choice itself and not wait for apply.
      EXPECT_EQ(enabling(sub), c.enabled);
      EXPECT_TRUE(same(r, before)) << "a choice reached the brush before apply";
      ok(sheet);
    });
    EXPECT_EQ(rc, RC_SUCCESS);
    EXPECT_EQ(brush_in(r).penWidthY, 0u);
    c.check(brush_in(r));
  }
}

// Every value the page refuses keeps the sheet open with a beep and the focus on
// the field or list that holds it, and leaves the brush as it came, byte for byte;
// Cancel then gives the record back unchanged. On a pattern brush (whose image
// record shares the bytes) nothing lands on the image either.
TEST_F(HatchBrush, RefusedValuesLeaveTheBrushAsItWas) {
  struct Case {
    const char* name;
    // The control that must hold the focus after the refused OK. It is the one with the bad value,
    // which for a line at 400 is the angle and not the shape list.
    uint32_t focus;
    std::function<void(ZorWnd)> enter;
  };
  auto text = [](uint32_t id, const char16_t* t) {
    // Captures by value because the returned function runs long after text has returned. The
    // pointer stays valid since the cases pass string literals.
    return [=](ZorWnd s) { robot::set_edit_text(s, id, t); };
  };
  auto no_selection = [](uint32_t id) {
    // Index -1 clears the selection, a state set on the control directly because the robot's
    // choose_item picks an item.
    return [=](ZorWnd s) { ui::combo_set_cur_sel(robot::control(s, id), -1); };
  };
  const Case cases[] = {
      {"step 300", kIdHatchStep, text(kIdHatchStep, u"300")},
      {"step 0", kIdHatchStep, text(kIdHatchStep, u"0")},
      {"step abc", kIdHatchStep, text(kIdHatchStep, u"abc")},
      {"angle abc", kIdHatchAngle, text(kIdHatchAngle, u"abc")},
      {"angle -5", kIdHatchAngle, text(kIdHatchAngle, u"-5")},
      {"line at 400", kIdHatchAngle,
       [](ZorWnd s) {
         // The shape has to be a line for this case, as 400 alone is accepted for a circle.
         robot::choose_item(s, kIdHatchShape, u"Line");
         robot::set_edit_text(s, kIdHatchAngle, u"400");
       }},
      {"pen width 16", kIdHatchPenWidth, text(kIdHatchPenWidth, u"16")},
      {"pen width 99999999999", kIdHatchPenWidth, text(kIdHatchPenWidth, u"99999999999")},
      {"no shape", kIdHatchShape, no_selection(kIdHatchShape)},
      {"no pen style", kIdHatchPenStyle, no_selection(kIdHatchPenStyle)},
      {"no brush style", kIdHatchBrushStyle, no_selection(kIdHatchBrushStyle)},
      {"no hatch", kIdHatchBrushHatch, no_selection(kIdHatchBrushHatch)},
  };
  for (const bool pattern : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (pattern ? " on a pattern brush" : ""));
      ObjectRecord r;
      if (pattern) {
        BrushInfo b;
        // Zeroed first, since only size, kind and the bitmap are filled in and the whole record is
        // compared later.
        std::memset(&b, 0, sizeof b);
        b.size = sizeof b;
        b.kind = BRUSH_PATTERN;
        ASSERT_EQ(ik_create_bitmap(&b.bitmap, sizeof(BitmapHandle), IK_BITMAP_KIND_RASTER, 4, 4, 24,
                                   1, nullptr, 4, nullptr, 0),
                  IK_OK);
        r = rectangle(b);
      } else {
        r = rectangle(hatch_brush());
      }
      const ObjectRecord before = r;
      const int32_t rc = new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
        const ZorWnd page = brush_page(sheet);
        choose_kind(page, kHatch);
        const ZorWnd sub = sub_pages(page)[kHatch];
        // On a pattern brush the page opens on its defaults, where the solid style leaves the
        // hatch list disabled. Choosing Hatched brings the hatch into play, so the case without a
        // hatch has something to refuse.
        if (pattern) robot::choose_item(sub, kIdHatchBrushStyle, u"Hatched");
        c.enter(sub);
        // Moves the focus away from the field just edited. Finding it there after OK then proves
        // that the refusal put it there.
        robot::focus(page, kIdBrushKindList);
        const int tab = ui::sheet_cur_sel(sheet);
        robot::reset_beeps();
        ok(sheet);
        EXPECT_EQ(ui::sheet_cur_sel(sheet), tab) << "the sheet left the Brush tab";
        EXPECT_EQ(robot::default_beeps(), 1);
        EXPECT_EQ(robot::focus_window(), robot::control(sub, c.focus));
        EXPECT_TRUE(same(r, before)) << "a refused apply changed the record";
        // The refused OK left the sheet open, so the callback has to close it, and the return code
        // is that of a cancel.
        cancel(sheet);
      });
      EXPECT_EQ(rc, RC_USER_ABORT);
      EXPECT_TRUE(same(r, before));
      if (pattern) {
        // The handle inside the record must still name a valid bitmap after the hatch page was
        // used over it. The test made the bitmap and frees it once, through the record's copy of
        // the handle.
        EXPECT_EQ(ik_check_bitmap(&vk_object_brush(&r)->bitmap), IK_OK);
        ik_free_bitmap(&vk_object_brush(&r)->bitmap);
      }
    }
  }
}

// The pen colour goes into a hatch brush at once (and stays after Cancel); the
// brush colour waits for apply; on a brush of another kind both wait.
TEST_F(HatchBrush, ThePenColourIsWrittenAtOnceOnlyIntoAHatchBrush) {
  ObjectRecord h = rectangle(hatch_brush());
  ObjectRecord expected = h;
  // The only difference allowed after Cancel. The brush colour picked as well is deliberately
  // absent here, so its reaching the record would fail the comparison.
  vk_object_brush(&expected)->penColor = 0x0000FF;
  int32_t rc = new_object(OBJECT_RECTANGLE, &h, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = sub_pages(brush_page(sheet))[kHatch];
    pick_red(sub, kIdHatchPenColour);
    pick_colour_on(sub, kIdHatchBrushColour, 0, 0, 255);
    // Colours keep red in the low byte, so blue picked as 0, 0, 255 reads 0xFF0000 and red reads
    // 0x0000FF. The swatch shows the new colour although the record does not have it yet.
    EXPECT_EQ(get_control_data(sub, kIdHatchBrushColour), 0xFF0000u);
    cancel(sheet);
  });
  EXPECT_EQ(rc, RC_USER_ABORT);
  EXPECT_TRUE(same(h, expected));

  ObjectRecord s = rectangle(standard_brush(BS_SOLID, 0x00FF00, HS_VERTICAL));
  const ObjectRecord before = s;
  rc = new_object(OBJECT_RECTANGLE, &s, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = hatch_page(sheet);
    pick_red(sub, kIdHatchPenColour);
    pick_colour_on(sub, kIdHatchBrushColour, 0, 0, 255);
    EXPECT_TRUE(same(s, before)) << "a hatch colour went into a standard brush";
    ok(sheet);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(brush_in(s).kind, BRUSH_HATCH);
  EXPECT_EQ(brush_in(s).penColor, 0x0000FFu);
  EXPECT_EQ(brush_in(s).brushColor, 0xFF0000u);
  expect_nothing_left();
}

// Through the drawing: a new rectangle with a hatch brush of lines, added with
// DLGF_APPLY, holds what the page showed.
TEST_F(HatchBrush, ANewRectangleGetsTheHatchBrushChosen) {
  ObjectRef added{};
  const int32_t rc = new_object(
      OBJECT_RECTANGLE, nullptr, DLGF_APPLY,
      [&](ZorWnd sheet) {
        const ZorWnd sub = hatch_page(sheet);
        robot::choose_item(sub, kIdHatchShape, u"Line");
        // The key goes to whichever control has the focus, so the step field needs it first. With
        // no record given the page starts from its default step of 50, and one press makes 51.
        robot::focus(sub, kIdHatchStep);
        robot::key(ui::kKeyUp);  // the up arrow counts up to 255
        EXPECT_EQ(robot::text(sub, kIdHatchStep), u"51");
        robot::set_edit_text(sub, kIdHatchAngle, u"30");
        robot::choose_item(sub, kIdHatchPenStyle, 2);
        ok(sheet);
      },
      &added);
  // Stops the test when nothing was added, since the fetch below needs a valid reference.
  ASSERT_EQ(rc, RC_SUCCESS);
  object_test::Fetched f;
  fetch(added, f);
  const BrushInfo& b = brush_in(f.record);
  EXPECT_EQ(b.kind, BRUSH_HATCH);
  EXPECT_EQ(b.hatchShape, uint32_t(HATCH_SHAPE_LINE));
  EXPECT_EQ(b.step, 51u);
  EXPECT_EQ(double(b.angle), 30.0);
  EXPECT_EQ(b.penStyle, 2u);
  EXPECT_EQ(b.penWidth, 1u);
  expect_nothing_left();
}

// The owner-drawn items as the page draws them: the pen styles of its list (normal
// and selected), and the two swatches enabled and disabled (hatched in black).
TEST_F(HatchBrush, OwnerDrawnItemsAsThePageDrawsThem) {
  // Fixes the system colours so that the pictures do not depend on the values set elsewhere.
  ui::set_sys_colour(ui::kColourWindow, ZOR_RGB(255, 255, 255));
  ui::set_sys_colour(ui::kColourHighlight, ZOR_RGB(0, 0, 128));
  ObjectRecord r = rectangle(hatch_brush());
  // Declared outside the callback because they are filled while the sheet is open and compared
  // after it has closed.
  gfx::Surface styles, swatches;
  new_object(OBJECT_RECTANGLE, &r, 0, [&](ZorWnd sheet) {
    const ZorWnd sub = sub_pages(brush_page(sheet))[kHatch];
    const ZorWnd list = robot::control(sub, kIdHatchPenStyle);
    const int w = ui::get_client_rect(list).right - 4;
    const int h = int(ui::send(list, ui::kMsgComboGetItemHeight, 0, 0));
    const int pitch = h + 3;
    // Two columns, normal and selected, with a gap of 4 between them. For w = 100 the second
    // column runs from 104 to 204, which is the full width 2 * 100 + 4. Rows are h + 3 apart,
    // leaving 3 pixels of background between items.
    styles = gfx::Surface(2 * w + 4, kLineStyleCount * pitch + 1, ZOR_RGB(192, 192, 192));
    ZorDC dc = gfx::create_dc(&styles);
    for (int i = 0; i < kLineStyleCount; ++i)
      for (int selected = 0; selected < 2; ++selected) {
        // The draw request is built by hand and sent to the page, which does the drawing for its
        // list. That gives each style in both states without opening the list or changing its
        // selection.
        ui::DrawItem di{};
        di.ctl_type = ui::kOdtComboBox;
        di.ctl_id = kIdHatchPenStyle;
        di.item_wnd = list;
        di.item_id = i;
        di.item_data = ui::combo_get_item_data(list, i);
        di.item_action = ui::kOdaDrawEntire;
        di.item_state = selected ? ui::kOdsSelected : 0;
        di.dc = dc;
        const int left = selected * (w + 4);
        di.item_rect = ZorRect{left, i * pitch, left + w, i * pitch + h};
        ui::send(sub, ui::kMsgDrawItem, kIdHatchPenStyle, ui::LParam(&di));
      }
    gfx::delete_dc(dc);
    // The swatches: enabled, then disabled by the null pen and a line shape.
    std::vector<gfx::Surface> shots;
    for (uint32_t id : {kIdHatchPenColour, kIdHatchBrushColour})
      shots.push_back(robot::picture(robot::control(sub, id)));
    // One choice for each swatch: the null pen disables the pen colour, the line shape the brush
    // colour. The first two pictures must be taken before this, while both are still enabled.
    robot::choose_item(sub, kIdHatchPenStyle, 5);
    robot::choose_item(sub, kIdHatchShape, u"Line");
    for (uint32_t id : {kIdHatchPenColour, kIdHatchBrushColour})
      shots.push_back(robot::picture(robot::control(sub, id)));
    int width = 0, height = 0;
    for (const gfx::Surface& s : shots) {
      // Each picture takes its own width plus 2. Four swatches 40 wide would give 168, placed at
      // 0, 42, 84 and 126 by the same step in the copying loop below.
      width += s.width() + 2;
      height = std::max(height, s.height());
    }
    swatches = gfx::Surface(width, height, ZOR_RGB(192, 192, 192));
    ZorDC to = gfx::create_dc(&swatches);
    int x = 0;
    for (const gfx::Surface& s : shots) {
      gfx::bit_blt(to, x, 0, s, ZorRect{0, 0, s.width(), s.height()});
      x += s.width() + 2;
    }
    gfx::delete_dc(to);
    cancel(sheet);
  });
  const std::string dir = std::string(ZOR_TEST_DATA) + "/golden/object/";
  expect_matches_golden(styles, dir + "hatch_page_pen_styles.png");
  expect_matches_golden(swatches, dir + "hatch_page_swatches.png");
}

}  // namespace
