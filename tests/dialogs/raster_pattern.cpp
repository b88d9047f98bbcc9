// The pattern brush sub-page through the object sheet's exports, as a person uses
// it: on the Brush page of a rectangle, "Pattern Brush" chosen, the "..." button
// opens the file dialog over real image files; the chosen image shows in the
// preview, goes into the brush on OK, and the drawing paints it.
#include <gtest/gtest.h>
#include <zor/fd.h>
#include <zor/gfx.h>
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

#include "raster_fixture.h"
#include "resources/brush_templates.h"
#include "resources/image_page_templates.h"

namespace pattern_test {
namespace {

using namespace image_test;
using object_test::Fetched;
using vecdlg::kIdPatternChoose;
using vecdlg::kIdPatternPreview;

class PatternPage : public ImageFileTest {
 protected:
  // The pattern sub-page of the sheet's Brush page, with "Pattern Brush" chosen.
  // The index of the Brush tab (the tabs before it depend on the kind).
  static int brush_tab(ZorWnd sheet) {
    const std::vector<std::u16string> titles = tabs(sheet);
    const auto at = std::find(titles.begin(), titles.end(), u"Brush");
    EXPECT_NE(at, titles.end()) << "no Brush tab";
    return int(at - titles.begin());
  }
  static ZorWnd pattern_page(ZorWnd sheet) {
    const ZorWnd brush = page(sheet, brush_tab(sheet));
    robot::choose_item(brush, vecdlg::kIdBrushKindList, BRUSH_PATTERN);
    std::vector<ZorWnd> subs;
    for (ZorWnd c : ui::children(brush))
      if (ui::is_dialog(c)) subs.push_back(c);
    EXPECT_EQ(subs.size(), 4u);
    return subs.size() == 4 ? subs[BRUSH_PATTERN] : 0;
  }
  static const BitmapHandle& shown(ZorWnd sub) {
    return ImageFileTest::shown(sub, kIdPatternPreview);
  }
  void choose(ZorWnd sub, const char* name, const robot::Handler& before = {}) {
    ImageFileTest::choose(sub, kIdPatternChoose, name, before);
  }
  static void expect_pattern_message() { expect_message(u"Pattern Brush"); }

  // A rectangle of the caller's with a pattern brush holding the image of `name`
  // (the test owns its blocks), or with a standard brush when `name` is null.
  ObjectRecord rectangle(const char* name) {
    ObjectRecord r = record_of(OBJECT_RECTANGLE);
    PenInfo* pen = vk_object_pen(&r);
    std::memset(pen, 0, sizeof *pen);
    pen->size = sizeof *pen;
    pen->width = 1;
    pen->extended = 1;
    Point3 end{120, 90, 0, 0};
    std::memcpy(&r.rectangle.end, &end, sizeof end);
    BrushInfo* brush = vk_object_brush(&r);
    std::memset(brush, 0, sizeof *brush);
    brush->size = sizeof *brush;
    brush->kind = name ? BRUSH_PATTERN : BRUSH_STANDARD;
    if (name) load_into(brush->bitmap, name);
    return r;
  }
  static BrushInfo& brush_of(ObjectRecord& r) { return *vk_object_brush(&r); }
};

// A rectangle with a standard brush: the pattern sub-page opens empty; a chosen
// file shows in its preview, goes into the brush on OK, and the drawing paints it.
TEST_F(PatternPage, AChosenFileBecomesTheBrushsPattern) {
  const ObjectRef ref = [&] {
    ObjectRecord r = rectangle(nullptr);
    return add(OBJECT_RECTANGLE, r);
  }();
  const gfx::Surface before = paint();
  EXPECT_EQ(edit_object(&ref, OBJECT_RECTANGLE, nullptr, DLGF_APPLY,
                        [&](ZorWnd sheet) {
                          const ZorWnd sub = pattern_page(sheet);
                          EXPECT_EQ(robot::text(sub, vecdlg::kIdPatternLabel), u"Bitmap:");
                          EXPECT_FALSE(has_image(shown(sub)));
                          choose(sub, "q.png");
                          const BitmapHandle& b = shown(sub);
                          ASSERT_TRUE(has_image(b));
                          EXPECT_EQ(ik_get_pixel(&b, 0, 0), kRed);
                          robot::screenshot(sheet, testing::TempDir() + "pattern_brush_page.png");
                          ok(sheet);
                        }),
            RC_SUCCESS);
  expect_nothing_left();
  Fetched got;
  fetch(ref, got);
  BrushInfo& brush = brush_of(got.record);
  EXPECT_EQ(brush.kind, BRUSH_PATTERN);
  ASSERT_TRUE(has_image(brush.bitmap));
  EXPECT_EQ(brush.bitmap.width, 24);
  EXPECT_EQ(ik_get_pixel(&brush.bitmap, 11, 0), kBlue);

  // The rectangle is filled with the pattern's colours now.
  const gfx::Surface after = paint();
  int red = 0, blue = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) {
      red += after.pixel(x, y) == kRed;
      blue += after.pixel(x, y) == kBlue;
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
  EXPECT_FALSE(after.same_pixels(before));
}

// Cancel frees the loaded image and leaves the brush's; the second opening offers
// the name chosen first; a file that does not decode is reported under "Pattern
// Brush", and OK then leaves the brush's own image as it was.
TEST_F(PatternPage, CancelAndAFileThatDoesNotDecodeKeepTheBrushsImage) {
  ObjectRecord r = rectangle("q.png");
  const BitmapHandle old = brush_of(r).bitmap;
  EXPECT_EQ(new_object(OBJECT_RECTANGLE, &r, 0,
                       [&](ZorWnd sheet) {
                         const ZorWnd sub = pattern_page(sheet);
                         EXPECT_EQ(ik_get_pixel(&shown(sub), 0, 0), kRed);
                         choose(sub, "green.bmp");
                         EXPECT_EQ(ik_get_pixel(&shown(sub), 0, 0), kGreen);
                         cancel(sheet);
                       }),
            RC_USER_ABORT);
  expect_nothing_left();
  EXPECT_EQ(std::memcmp(&brush_of(r).bitmap, &old, sizeof old), 0);

  EXPECT_EQ(new_object(OBJECT_RECTANGLE, &r, 0,
                       [&](ZorWnd sheet) {
                         const ZorWnd sub = pattern_page(sheet);
                         expect_pattern_message();
                         choose(sub, "broken.png", [](ZorWnd dlg) {
                           EXPECT_EQ(robot::text(dlg, FD_ID_NAME), u"green.bmp");
                         });
                         EXPECT_EQ(ik_get_pixel(&shown(sub), 0, 0), kRed);
                         cancel_choice(sub, kIdPatternChoose);  // no message
                         ok(sheet);
                       }),
            RC_SUCCESS);
  expect_nothing_left();
  EXPECT_EQ(brush_of(r).kind, BRUSH_PATTERN);
  EXPECT_EQ(std::memcmp(&brush_of(r).bitmap, &old, sizeof old), 0);
  ik_free_bitmap(&brush_of(r).bitmap);
}

// A copy that fails at apply is reported under "Pattern Brush", the sheet still
// closes, and the brush keeps its image; so it does when the copy at the page's
// opening failed and nothing was loaded.
TEST_F(PatternPage, FailedCopiesKeepTheBrushsImage) {
  ObjectRecord r = rectangle("q.png");
  const BitmapHandle old = brush_of(r).bitmap;
  EXPECT_EQ(new_object(OBJECT_RECTANGLE, &r, 0,
                       [&](ZorWnd sheet) {
                         choose(pattern_page(sheet), "green.bmp");
                         expect_pattern_message();
                         ik_debug_fail_nth(1);
                         ok(sheet);
                       }),
            RC_SUCCESS);
  expect_nothing_left();
  EXPECT_EQ(std::memcmp(&brush_of(r).bitmap, &old, sizeof old), 0);

  // The Brush page makes its sub-pages in kind order; the pattern page's copy is
  // the first block they take.
  EXPECT_EQ(new_object(OBJECT_RECTANGLE, &r, 0,
                       [&](ZorWnd sheet) {
                         expect_pattern_message();
                         ik_debug_fail_nth(1);
                         const ZorWnd sub = pattern_page(sheet);
                         EXPECT_FALSE(has_image(shown(sub)));
                         ok(sheet);
                       }),
            RC_SUCCESS);
  expect_nothing_left();
  EXPECT_EQ(std::memcmp(&brush_of(r).bitmap, &old, sizeof old), 0);
  EXPECT_EQ(ik_get_pixel(&brush_of(r).bitmap, 0, 0), kRed);
  ik_free_bitmap(&brush_of(r).bitmap);
}

// An image loaded on the pattern page and left behind by choosing another kind is
// freed when the page goes; a page whose preview cannot be made fails the sheet and
// frees the copy it made.
TEST_F(PatternPage, ImagesNotHandedOverGoWithThePage) {
  ObjectRecord r = rectangle(nullptr);
  EXPECT_EQ(new_object(OBJECT_RECTANGLE, &r, 0,
                       [&](ZorWnd sheet) {
                         const ZorWnd sub = pattern_page(sheet);
                         choose(sub, "q.png");
                         robot::choose_item(ui::get_parent(sub), vecdlg::kIdBrushKindList,
                                            BRUSH_STANDARD);
                         ok(sheet);
                       }),
            RC_SUCCESS);
  expect_nothing_left();
  EXPECT_EQ(brush_of(r).kind, BRUSH_STANDARD);

  ObjectRecord p = rectangle("q.png");
  EXPECT_EQ(new_object(OBJECT_RECTANGLE, &p, 0,
                       [&](ZorWnd sheet) {
                         // The standard sub-page's procedure is replaced first, then
                         // the pattern page's preview is attached.
                         ui::inject_failure(ui::FailPoint::kSetWindowProc, 1, 1);
                         robot::choose_item(sheet, ui::kSheetTabId, brush_tab(sheet));
                       }),
            RC_NO_MEMORY);
  expect_nothing_left();
  EXPECT_EQ(ik_get_pixel(&brush_of(p).bitmap, 0, 0), kRed);
  ik_free_bitmap(&brush_of(p).bitmap);
}

// The palette messages go to the preview, with the preview's answer for the first
// and "handled" for the second.
TEST_F(PatternPage, PaletteMessagesGoToThePreview) {
  EXPECT_EQ(new_object(OBJECT_RECTANGLE, nullptr, 0,
                       [&](ZorWnd sheet) {
                         expect_palette_forwarded(pattern_page(sheet), kIdPatternPreview);
                         cancel(sheet);
                       }),
            RC_USER_ABORT);
  expect_nothing_left();
}

}  // namespace
}  // namespace pattern_test
