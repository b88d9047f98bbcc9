// The raster page through the object sheet's exports, as a person uses it: the
// "..." button opens the file dialog over a folder of real PNG, JPEG and BMP files,
// the chosen image shows in the preview and goes into the raster object on OK; the
// drawing then paints it.
#include <gtest/gtest.h>
#include <zor/fd.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>
#include <functional>
#include <string>

#include "frame/frame.h"
#include "kernel/image_file.h"
#include "raster_fixture.h"
#include "resources/image_page_templates.h"

namespace raster_test {
namespace {

using namespace image_test;
using object_test::Fetched;
using vecdlg::kIdRasterChoose;
using vecdlg::kIdRasterPreview;

class RasterPage : public ImageFileTest {
 protected:
  // A raster record holding the image of `name` (the test owns its blocks).
  ObjectRecord raster_with(const char* name) {
    ObjectRecord r = record_of(OBJECT_RASTER);
    r.raster.image.size = sizeof(RasterImage);
    load_into(r.raster.image.bitmap, name);
    Point3 p2{4, 2, 0, 0};
    std::memcpy(&r.raster.point2, &p2, sizeof p2);
    return r;
  }
  void choose(ZorWnd page, const char* name, const robot::Handler& before = {}) {
    ImageFileTest::choose(page, kIdRasterChoose, name, before);
  }
  static void expect_raster_message() { expect_message(u"Raster"); }
  static const BitmapHandle& shown(ZorWnd page) {
    return ImageFileTest::shown(page, kIdRasterPreview);
  }
};

// A new raster object opens without an image (the preview's cross); a chosen file
// shows in the preview, goes into the object on OK, and the drawing paints it.
TEST_F(RasterPage, AChosenFileGoesIntoTheNewObject) {
  const int32_t r = new_object(OBJECT_RASTER, nullptr, DLGF_APPLY, [&](ZorWnd sheet) {
    ZorWnd pg = page(sheet, 1);
    EXPECT_EQ(robot::text(pg, vecdlg::kIdRasterBitmapBox), u"Bitmap");
    EXPECT_FALSE(has_image(shown(pg)));
    robot::screenshot(sheet, testing::TempDir() + "raster_page_empty.png");
    choose(pg, "q.png");
    const BitmapHandle& b = shown(pg);
    ASSERT_TRUE(has_image(b));
    EXPECT_EQ(b.width, 24);
    EXPECT_EQ(ik_get_pixel(&b, 0, 0), kRed);
    robot::screenshot(sheet, testing::TempDir() + "raster_page.png");
    robot::set_edit_text(pg, vecdlg::kIdRasterPoint2X, u"150");
    robot::set_edit_text(pg, vecdlg::kIdRasterPoint2Y, u"120");
    ok(sheet);
  });
  ASSERT_EQ(r, RC_SUCCESS);
  expect_nothing_left();
  Fetched got;
  fetch(last_object(), got);
  const BitmapHandle& image = got.record.raster.image.bitmap;
  ASSERT_TRUE(has_image(image));
  EXPECT_EQ(image.width, 24);
  EXPECT_EQ(image.height, 12);
  EXPECT_EQ(ik_get_pixel(&image, 0, 0), kRed);
  EXPECT_EQ(ik_get_pixel(&image, 11, 0), kBlue);
  EXPECT_EQ(+got.record.raster.point2.x, 150.0);

  // The picture on the drawing: the four quadrants' colours are there.
  const gfx::Surface s = paint();
  int red = 0, green = 0, blue = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const ZorColour c = s.pixel(x, y);
      red += c == kRed;
      green += c == kGreen;
      blue += c == kBlue;
    }
  EXPECT_GT(red, 100);
  EXPECT_GT(green, 100);
  EXPECT_GT(blue, 100);
}

// Every format the dialog reads ends up in the caller's record; OK without a file
// leaves a new object without an image.
TEST_F(RasterPage, EachFormatLoadsAndNoFileLeavesNoImage) {
  for (const char* name : {"q.png", "q.jpg", "q.bmp"}) {
    SCOPED_TRACE(name);
    ObjectRecord rec = record_of(OBJECT_RASTER);
    rec.raster.image.size = sizeof(RasterImage);
    EXPECT_EQ(new_object(OBJECT_RASTER, &rec, 0,
                         [&](ZorWnd sheet) {
                           choose(page(sheet, 1), name);
                           ok(sheet);
                         }),
              RC_SUCCESS);
    const BitmapHandle& b = rec.raster.image.bitmap;
    ASSERT_TRUE(has_image(b));
    EXPECT_EQ(b.width, 24);
    EXPECT_EQ(b.height, 12);
    EXPECT_TRUE(near(ik_get_pixel(&b, 0, 0), kRed));
    EXPECT_TRUE(near(ik_get_pixel(&b, 11, 23), ZOR_RGB(255, 255, 255)));
    ik_free_bitmap(&rec.raster.image.bitmap);
  }
  ObjectRecord rec = record_of(OBJECT_RASTER);
  rec.raster.image.size = sizeof(RasterImage);
  EXPECT_EQ(new_object(OBJECT_RASTER, &rec, 0,
                       [&](ZorWnd sheet) {
                         page(sheet, 1);
                         ok(sheet);
                       }),
            RC_SUCCESS);
  EXPECT_FALSE(has_image(rec.raster.image.bitmap));
  expect_nothing_left();
}

// Cancel releases the image loaded and leaves the object's; the second opening of
// the dialog offers the name chosen first; two files loaded in turn give the
// object the second.
TEST_F(RasterPage, CancelKeepsTheImageAndTheLastChoiceIsKept) {
  ObjectRecord rec = raster_with("q.png");
  const ObjectRef ref = add(OBJECT_RASTER, rec);
  ik_free_bitmap(&rec.raster.image.bitmap);
  remember();
  EXPECT_EQ(edit_object(&ref, OBJECT_RASTER, nullptr, DLGF_APPLY,
                        [&](ZorWnd sheet) {
                          ZorWnd pg = page(sheet, 1);
                          EXPECT_EQ(ik_get_pixel(&shown(pg), 0, 0), kRed);
                          choose(pg, "green.bmp");
                          EXPECT_EQ(ik_get_pixel(&shown(pg), 0, 0), kGreen);
                          cancel(sheet);
                        }),
            RC_USER_ABORT);
  expect_nothing_left();
  EXPECT_TRUE(equal_to_before());

  EXPECT_EQ(edit_object(&ref, OBJECT_RASTER, nullptr, DLGF_APPLY,
                        [&](ZorWnd sheet) {
                          ZorWnd pg = page(sheet, 1);
                          choose(pg, "q.bmp", [](ZorWnd dlg) {
                            EXPECT_EQ(robot::text(dlg, FD_ID_NAME), u"green.bmp");
                          });
                          choose(pg, "green.bmp");
                          ok(sheet);
                        }),
            RC_SUCCESS);
  expect_nothing_left();
  Fetched got;
  fetch(ref, got);
  EXPECT_EQ(got.record.raster.image.bitmap.width, 6);
  EXPECT_EQ(ik_get_pixel(&got.record.raster.image.bitmap, 0, 0), kGreen);
}

// A file that does not decode is reported under "Raster" and changes nothing; a
// cancelled dialog shows no message (the robot fails a box nobody expected).
TEST_F(RasterPage, AFileThatDoesNotDecodeChangesNothing) {
  ObjectRecord rec = raster_with("q.png");
  EXPECT_EQ(new_object(OBJECT_RASTER, &rec, 0,
                       [&](ZorWnd sheet) {
                         ZorWnd pg = page(sheet, 1);
                         expect_raster_message();
                         choose(pg, "broken.png");
                         EXPECT_EQ(ik_get_pixel(&shown(pg), 0, 0), kRed);
                         robot::expect_dialog(u"Open a File",
                                              [](ZorWnd dlg) { robot::click(dlg, FD_ID_CANCEL); });
                         robot::click(pg, kIdRasterChoose);
                         EXPECT_EQ(shown(pg).width, 24);
                         ok(sheet);
                       }),
            RC_SUCCESS);
  EXPECT_EQ(rec.raster.image.bitmap.width, 24);
  EXPECT_EQ(ik_get_pixel(&rec.raster.image.bitmap, 0, 0), kRed);
  ik_free_bitmap(&rec.raster.image.bitmap);
  expect_nothing_left();
}

// A copy that fails at apply is reported under "Raster"; the sheet still closes
// with the corners applied and the object keeps its old image. An empty field
// first refuses the apply and leaves the image alone.
TEST_F(RasterPage, AFailedCopyAtApplyKeepsTheOldImage) {
  ObjectRecord rec = raster_with("q.png");
  const BitmapHandle old = rec.raster.image.bitmap;
  const int32_t r = new_object(OBJECT_RASTER, &rec, 0, [&](ZorWnd sheet) {
    ZorWnd pg = page(sheet, 1);
    choose(pg, "green.bmp");
    robot::set_edit_text(pg, vecdlg::kIdRasterPoint2X, u"");
    const int beeps = robot::beeps();
    ok(sheet);
    EXPECT_EQ(robot::beeps(), beeps + 1);
    EXPECT_EQ(robot::focus_id(), vecdlg::kIdRasterPoint2X);
    EXPECT_EQ(std::memcmp(&rec.raster.image.bitmap, &old, sizeof old), 0);
    robot::set_edit_text(pg, vecdlg::kIdRasterPoint2X, u"7");
    expect_raster_message();
    ik_debug_fail_nth(1);
    ok(sheet);
  });
  EXPECT_EQ(r, RC_SUCCESS);
  EXPECT_EQ(+rec.raster.point2.x, 7.0);
  EXPECT_EQ(std::memcmp(&rec.raster.image.bitmap, &old, sizeof old), 0);
  EXPECT_EQ(ik_get_pixel(&rec.raster.image.bitmap, 0, 0), kRed);
  ik_free_bitmap(&rec.raster.image.bitmap);
  expect_nothing_left();
}

// An image the page could not copy when it opened stays the object's when nothing
// was loaded: OK does not throw away an image the person never touched.
TEST_F(RasterPage, AnImageNotCopiedAtOpeningStaysOnOk) {
  ObjectRecord rec = raster_with("q.png");
  const BitmapHandle old = rec.raster.image.bitmap;
  EXPECT_EQ(new_object(OBJECT_RASTER, &rec, 0,
                       [&](ZorWnd sheet) {
                         expect_raster_message();
                         ik_debug_fail_nth(1);
                         ZorWnd pg = page(sheet, 1);
                         EXPECT_FALSE(has_image(shown(pg)));
                         ok(sheet);
                       }),
            RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&rec.raster.image.bitmap, &old, sizeof old), 0);
  EXPECT_EQ(ik_get_pixel(&rec.raster.image.bitmap, 0, 0), kRed);
  ik_free_bitmap(&rec.raster.image.bitmap);
  expect_nothing_left();
}

// A page whose preview cannot be made ends the sheet, and the image it copied
// goes with it; so does the one loaded before a Cancel.
TEST_F(RasterPage, TheSheetFailingReleasesThePageImage) {
  ObjectRecord rec = raster_with("q.png");
  EXPECT_EQ(new_object(OBJECT_RASTER, &rec, 0,
                       [&](ZorWnd sheet) {
                         ui::inject_failure(ui::FailPoint::kSetWindowProc);
                         robot::choose_item(sheet, ui::kSheetTabId, 1);
                       }),
            RC_NO_MEMORY);
  expect_nothing_left();
  EXPECT_EQ(ik_get_pixel(&rec.raster.image.bitmap, 0, 0), kRed);
  ik_free_bitmap(&rec.raster.image.bitmap);
}

// Help on the page names the raster page; the palette messages go to the preview,
// with the preview's answer for the first and "handled" for the second.
TEST_F(RasterPage, HelpAndPaletteMessages) {
  EXPECT_EQ(new_object(OBJECT_RASTER, nullptr, DLGF_HELP,
                       [&](ZorWnd sheet) {
                         ZorWnd pg = page(sheet, 1);
                         robot::focus(pg, vecdlg::kIdRasterPoint1X);
                         robot::f1();
                         expect_palette_forwarded(pg, kIdRasterPreview);
                         cancel(sheet);
                       }),
            RC_USER_ABORT);
  ASSERT_EQ(help_calls().size(), 1u);
  EXPECT_EQ(help_calls()[0].help_id, uint32_t(DLG_HELP_RASTER_PAGE));
  expect_nothing_left();
}

// ---- load_image_file on its own ---------------------------------------------------

class LoadImageFile : public RasterPage {
 protected:
  // Runs load_image_file over no owner, opening `name` in the dialog; `at_open`
  // runs just before Open is clicked.
  int32_t load(BitmapHandle* into, const char* name, const std::function<void()>& at_open = {}) {
    const std::u16string path = ui::to_u16(file(name));
    robot::expect_dialog(u"Open a File", [&](ZorWnd dlg) {
      last_offered = robot::text(dlg, FD_ID_NAME);
      robot::set_edit_text(dlg, FD_ID_NAME, path);
      if (at_open) at_open();
      robot::click(dlg, FD_ID_OPEN);
    });
    return vecdlg::load_image_file(0, into, sizeof(BitmapHandle));
  }
  std::u16string last_offered;
};

// A copy that fails leaves the destination's image and releases everything the
// dialog returned (ASan's leak check sees the dialog's own blocks).
TEST_F(LoadImageFile, AFailedCopyKeepsTheDestinationAndReleasesTheDialogsBlocks) {
  BitmapHandle mine{};
  const uint32_t blocks = ik_debug_blocks();
  ASSERT_EQ(load(&mine, "green.bmp"), RC_SUCCESS);
  const BitmapHandle before = mine;
  // How many allocations loading q.png takes, into a scratch record: the copy is
  // the last of them.
  BitmapHandle scratch{};
  uint32_t at_open = 0;
  ASSERT_EQ(load(&scratch, "q.png", [&] { at_open = ik_debug_alloc_count(); }), RC_SUCCESS);
  const uint32_t allocations = ik_debug_alloc_count() - at_open;
  ASSERT_GE(allocations, 2u);  // the decoder's image, then the copy
  ik_free_bitmap(&scratch);

  EXPECT_EQ(load(&mine, "q.png", [&] { ik_debug_fail_nth(allocations); }), IK_NO_MEMORY);
  EXPECT_EQ(std::memcmp(&mine, &before, sizeof mine), 0);
  EXPECT_EQ(ik_get_pixel(&mine, 0, 0), kGreen);
  ik_free_bitmap(&mine);
  EXPECT_EQ(ik_debug_blocks(), blocks);
}

// A record the copy would refuse is refused before any dialog shows (the robot
// fails a dialog nobody expected).
TEST_F(LoadImageFile, ARecordOfAnotherSizeIsRefusedFirst) {
  BitmapHandle mine{};
  EXPECT_EQ(vecdlg::load_image_file(0, &mine, 100), RC_INVALID_PARAMETER);
  EXPECT_EQ(vecdlg::load_image_file(0, nullptr, sizeof(BitmapHandle)), RC_INVALID_PARAMETER);
  EXPECT_FALSE(has_image(mine));
}

// The remembered name goes at the library's last detach: the next use starts
// afresh.
TEST_F(LoadImageFile, TheLastDetachForgetsTheChosenName) {
  BitmapHandle mine{};
  ASSERT_EQ(load(&mine, "q.jpg"), RC_SUCCESS);
  ASSERT_EQ(load(&mine, "q.png"), RC_SUCCESS);
  EXPECT_EQ(last_offered, u"q.jpg");
  ik_free_bitmap(&mine);
  DllMain(nullptr, DLL_REASON_PROCESS_DETACH, nullptr);
  DllMain(nullptr, DLL_REASON_PROCESS_ATTACH, nullptr);
  ASSERT_EQ(load(&mine, "q.bmp"), RC_SUCCESS);
  EXPECT_EQ(last_offered, u"");
  ik_free_bitmap(&mine);
}

}  // namespace
}  // namespace raster_test
