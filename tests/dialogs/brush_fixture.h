// What the tests of the Brush page and its sub-pages share, on the object sheet's
// fixture: the Brush tab and its four sub-pages, the choice of a kind, records of
// the caller's with a given brush, and a colour chosen in the colour dialog.
#pragma once

#include <gtest/gtest.h>
#include <zor/cd.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "object_fixture.h"
#include "resources/brush_templates.h"

namespace brush_test {

using namespace vecdlg;

enum SubPage { kStandard = 0, kPattern = 1, kGradient = 2, kHatch = 3 };

class BrushSheetTest : public object_test::ObjectSheetTest {
 protected:
  // The Brush tab, shown (so its page exists).
  static ZorWnd brush_page(ZorWnd sheet) {
    const std::vector<std::u16string> titles = tabs(sheet);
    const auto at = std::find(titles.begin(), titles.end(), u"Brush");
    EXPECT_NE(at, titles.end()) << "no Brush tab";
    return page(sheet, int(at - titles.begin()));
  }
  // The page's four sub-pages, in kind order.
  static std::vector<ZorWnd> sub_pages(ZorWnd page) {
    std::vector<ZorWnd> subs;
    for (ZorWnd c : ui::children(page))
      if (ui::is_dialog(c)) subs.push_back(c);
    EXPECT_EQ(subs.size(), 4u);
    subs.resize(4);
    return subs;
  }
  static std::vector<bool> shown(ZorWnd page) {
    std::vector<bool> v;
    for (ZorWnd s : sub_pages(page)) v.push_back(ui::is_visible(s));
    return v;
  }
  static void choose_kind(ZorWnd page, int kind) {
    robot::choose_item(page, kIdBrushKindList, kind);
  }

  // A record of the caller's of `kind` with `brush`, and a pen in the extended form
  // (which the sheet passes through as it is).
  static ObjectRecord with_brush(ObjectKind kind, const BrushInfo& brush) {
    ObjectRecord r = record_of(kind);
    PenInfo* pen = vk_object_pen(&r);
    std::memset(pen, 0, sizeof *pen);
    pen->size = sizeof *pen;
    pen->width = 1;
    pen->extended = 1;
    std::memcpy(vk_object_brush(&r), &brush, sizeof brush);
    return r;
  }
  static ObjectRecord rectangle(const BrushInfo& brush) {
    return with_brush(OBJECT_RECTANGLE, brush);
  }
  // A brush of `kind` whose every byte past the kind is 0x5A, then `fill` applied.
  template <typename Fill>
  static BrushInfo brush_of(BrushKind kind, Fill fill) {
    BrushInfo b;
    std::memset(&b, 0x5A, sizeof b);
    b.size = sizeof b;
    b.kind = kind;
    fill(b);
    return b;
  }
  static BrushInfo hatch_brush() {
    return brush_of(BRUSH_HATCH, [](BrushInfo& b) {
      b.hatchShape = HATCH_SHAPE_TRIANGLE;
      b.penStyle = 2;
      b.penWidth = 3;
      b.penWidthY = 0;
      b.penColor = 0x123456;
      b.brushStyle = BS_HATCHED;
      b.brushColor = 0x00FF00;
      b.brushHatch = HS_DIAGCROSS;
      b.step = 20;
      b.angle = 30.0;
    });
  }
  static BrushInfo standard_brush(uint32_t style, ZorColour colour, uint32_t hatch) {
    return brush_of(BRUSH_STANDARD, [&](BrushInfo& b) {
      b.stdStyle = style;
      b.stdColor = colour;
      b.stdHatch = hatch;
    });
  }
  static const BrushInfo& brush_in(ObjectRecord& r) { return *vk_object_brush(&r); }

  // Chooses the colour red, green, blue in the colour dialog that the swatch `id`
  // of `page` opens.
  static void pick_colour_on(ZorWnd page, uint32_t id, int red, int green, int blue) {
    robot::expect_dialog(CD_TEMPLATE_ID, [=](ZorWnd dlg) {
      robot::set_edit_text(dlg, CD_ID_RED, ui::to_u16(std::to_string(red)));
      robot::set_edit_text(dlg, CD_ID_GREEN, ui::to_u16(std::to_string(green)));
      robot::set_edit_text(dlg, CD_ID_BLUE, ui::to_u16(std::to_string(blue)));
      robot::click(dlg, ui::kIdOk);
    });
    robot::click(page, id);
  }
  static void pick_red(ZorWnd page, uint32_t id) { pick_colour_on(page, id, 255, 0, 0); }
  static ZorColour swatch(ZorWnd sub) { return get_control_data(sub, kIdStdBrushColour); }
};

}  // namespace brush_test
