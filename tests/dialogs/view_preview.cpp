// The preview control on a static control of a plain dialog: the viewport it keeps
// fitted, what it paints for a drawing and for a bitmap (goldens), the palette
// messages, and what attaching and destroying leave behind.
#include <zor/dl.h>
#include <zor/gfx.h>

#include "golden.h"
#include "view/preview_control.h"
#include "view_fixture.h"

namespace view_test {
namespace {

constexpr uint32_t kControlId = 500;

std::string golden(const std::string& name) {
  return std::string(ZOR_TEST_DATA) + "/golden/view/" + name + ".png";
}

class ViewPreview : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    host_tpl.id = 900;
    host_tpl.caption = u"Host";
    host_tpl.style = ui::kWsPopup | ui::kWsCaption | ui::kDsModalFrame;
    host_tpl.cx = 240;
    host_tpl.cy = 160;
    host = ui::create_dialog(host_tpl, 0, nullptr);
    ASSERT_NE(host, 0u);
    ui::show_window(host, true);
  }
  void TearDown() override {
    if (ui::is_window(host)) ui::destroy_window(host);
    EXPECT_EQ(ik_debug_blocks(), blocks_at_start) << "the preview left blocks behind";
    ViewTest::TearDown();
  }
  // A static control of `w` x `h` pixels at (8, 8) of the host.
  ZorWnd make_control(int w, int h) {
    return ui::create_window(ui::kClassStatic, u"", ui::kWsChild | ui::kWsVisible, 0, 8, 8, w, h,
                             host, kControlId);
  }
  ZorRect viewport() const {
    ZorRect r{};
    vk_get_viewport(&d, &r.left, &r.top, &r.right, &r.bottom);
    return r;
  }
  gfx::Surface picture_of(ZorWnd control) {
    ui::invalidate(control, nullptr, true);
    robot::settle();
    return robot::picture(control);
  }
  // A 32 x 16 image: four vertical bands.
  void make_bitmap(BitmapHandle* bmp) {
    std::vector<uint32_t> px(32 * 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x)
        px[size_t(y * 32 + x)] = x < 8    ? 0xFF0000u
                                 : x < 16 ? 0x00FF00u
                                 : x < 24 ? 0x0000FFu
                                          : 0x000000u;
    ASSERT_EQ(ik_create_bitmap(bmp, sizeof(BitmapHandle), IK_BITMAP_KIND_RASTER, 32, 16, 32, 1,
                               nullptr, 4, px.data(), 0),
              IK_OK);
  }

  ui::DialogTemplate host_tpl;
  ZorWnd host = 0;
};

TEST_F(ViewPreview, ViewportFollowsTheControlsSize) {
  const ZorWnd c = make_control(120, 90);
  ASSERT_TRUE(vecdlg::attach_preview(c, &d, nullptr));
  const vecdlg::PreviewRecord* rec = vecdlg::preview_record(c);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->drawing, &d);
  EXPECT_EQ(rec->bitmap, nullptr);
  struct Case {
    int w, h;
    ZorRect expected;
  };
  for (const Case& k : {Case{200, 150, {2, 2, 197, 147}}, Case{300, 200, {2, 2, 297, 197}},
                        Case{10, 6, {2, 2, 7, 3}}}) {
    ui::move_window(c, 8, 8, k.w, k.h);
    const ZorRect v = viewport();
    EXPECT_EQ(v.left, k.expected.left);
    EXPECT_EQ(v.top, k.expected.top);
    EXPECT_EQ(v.right, k.expected.right) << k.w << "x" << k.h;
    EXPECT_EQ(v.bottom, k.expected.bottom) << k.w << "x" << k.h;
  }
}

TEST_F(ViewPreview, BitmapWithoutImageShowsTheCrossInASunkenFrame) {
  const ZorWnd c = make_control(100, 100);
  BitmapHandle empty{};
  ASSERT_TRUE(vecdlg::attach_preview(c, nullptr, &empty));
  const gfx::Surface pic = picture_of(c);
  expect_matches_golden(pic, golden("preview_missing_image"));
  // The frame: dark shadow along the top and left, face along the right and bottom.
  const ZorColour dark = ui::sys_colour(ui::kColour3dDkShadow);
  const ZorColour face = ui::sys_colour(ui::kColourBtnFace);
  EXPECT_EQ(pic.pixel(50, 0), dark);
  EXPECT_EQ(pic.pixel(0, 50), dark);
  EXPECT_EQ(pic.pixel(99, 50), face);
  EXPECT_EQ(pic.pixel(50, 99), face);
  // The cross's centre (49, 49) is black, the inside otherwise face-coloured.
  EXPECT_EQ(pic.pixel(49, 49), ZOR_RGB(0, 0, 0));
  EXPECT_EQ(pic.pixel(10, 49), face);
}

TEST_F(ViewPreview, BitmapIsStretchedOverTheInside) {
  const ZorWnd c = make_control(100, 100);
  BitmapHandle bmp{};
  make_bitmap(&bmp);
  ASSERT_TRUE(vecdlg::attach_preview(c, nullptr, &bmp));
  const gfx::Surface pic = picture_of(c);
  expect_matches_golden(pic, golden("preview_stretched_image"));
  // (1, 1, 99, 99) holds the whole image: four bands of about 24.5 pixels.
  EXPECT_EQ(pic.pixel(2, 50), ZOR_RGB(255, 0, 0));
  EXPECT_EQ(pic.pixel(30, 98), ZOR_RGB(0, 255, 0));
  EXPECT_EQ(pic.pixel(60, 1), ZOR_RGB(0, 0, 255));
  EXPECT_EQ(pic.pixel(97, 50), ZOR_RGB(0, 0, 0));
  ui::destroy_window(host);
  ik_free_bitmap(&bmp);
}

TEST_F(ViewPreview, DrawingIsPaintedByTheKernelAloneInsideTheViewport) {
  small_drawing();
  vk_set_background_colour(&d, ZOR_RGB(255, 255, 224));
  const ZorWnd c = make_control(140, 110);
  const gfx::Surface host_before = robot::picture(host);
  ASSERT_TRUE(vecdlg::attach_preview(c, &d, nullptr));
  ui::move_window(c, 8, 8, 150, 120);
  const gfx::Surface pic = picture_of(c);
  expect_matches_golden(pic, golden("preview_drawing"));
  // The viewport is filled with the drawing's background; the two pixels around it
  // are whatever was there before (the dialog's face): no fill, no frame.
  EXPECT_EQ(pic.pixel(2, 2), ZOR_RGB(255, 255, 224));
  EXPECT_EQ(pic.pixel(146, 116), ZOR_RGB(255, 255, 224));
  const ZorColour face = ui::sys_colour(ui::kColourBtnFace);
  for (ZorPoint p :
       {ZorPoint{0, 0}, ZorPoint{1, 60}, ZorPoint{147, 60}, ZorPoint{149, 119}, ZorPoint{70, 118}})
    EXPECT_EQ(pic.pixel(p.x, p.y), face) << p.x << "," << p.y;
  (void)host_before;
}

TEST_F(ViewPreview, HiddenControlPaintsNothing) {
  small_drawing();
  const ZorWnd c = make_control(100, 80);
  ASSERT_TRUE(vecdlg::attach_preview(c, &d, nullptr));
  ui::move_window(c, 8, 8, 100, 81);
  ui::show_window(c, false);
  const gfx::Surface pic = robot::picture(host);
  const ZorColour face = ui::sys_colour(ui::kColourBtnFace);
  const ZorRect at = ui::get_window_rect(c);
  const ZorPoint p = ui::screen_to_client(host, {at.left + 50, at.top + 40});
  const ZorRect hw = ui::get_window_rect(host);
  const ZorPoint origin = ui::client_to_screen(host, {0, 0});
  EXPECT_EQ(pic.pixel(p.x + origin.x - hw.left, p.y + origin.y - hw.top), face);
}

TEST_F(ViewPreview, PaletteMessagesWithoutAPalette) {
  small_drawing();
  const ZorWnd c = make_control(100, 80);
  ASSERT_TRUE(vecdlg::attach_preview(c, &d, nullptr));
  robot::settle();
  EXPECT_EQ(ui::send(c, ui::kMsgQueryNewPalette), 0);
  EXPECT_EQ(ui::send(c, ui::kMsgPaletteChanged, c), 1);
  EXPECT_EQ(ui::send(c, ui::kMsgPaletteChanged, host), 1);
  // Nothing was invalidated: nothing is left to paint.
  EXPECT_FALSE(ui::process_pending());
}

TEST_F(ViewPreview, RefusedAttachmentLeavesTheControlAsItWas) {
  const ZorWnd c = make_control(100, 80);
  const ui::WndProc own = ui::get_window_proc(c);
  ui::set_user_data(c, 77);
  ik_debug_fail_nth(1);
  EXPECT_FALSE(vecdlg::attach_preview(c, &d, nullptr));
  EXPECT_EQ(ui::get_window_proc(c), own);
  EXPECT_EQ(ui::get_user_data(c), 77u);
  EXPECT_EQ(vecdlg::preview_record(c), nullptr);
  EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
  // A procedure that cannot be replaced: the same.
  ui::inject_failure(ui::FailPoint::kSetWindowProc);
  EXPECT_FALSE(vecdlg::attach_preview(c, &d, nullptr));
  ui::clear_injected_failures();
  EXPECT_EQ(ui::get_window_proc(c), own);
  EXPECT_EQ(ui::get_user_data(c), 77u);
  EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
  // A control that is gone cannot become a preview either.
  ui::destroy_window(c);
  EXPECT_FALSE(vecdlg::attach_preview(c, &d, nullptr));
  EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
}

TEST_F(ViewPreview, DestroyReleasesTheRecordAndPassesTheRestOn) {
  const ZorWnd c = make_control(100, 80);
  const ui::WndProc own = ui::get_window_proc(c);
  ASSERT_TRUE(vecdlg::attach_preview(c, &d, nullptr));
  EXPECT_EQ(ik_debug_blocks(), blocks_at_start + 1);
  // Other messages reach the static control's own procedure.
  EXPECT_EQ(ui::send(c, ui::kMsgGetDlgCode), ui::LResult(ui::kDlgcStatic));
  ui::send(c, ui::kMsgDestroy);
  EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
  EXPECT_EQ(ui::get_user_data(c), 0u);
  EXPECT_EQ(ui::get_window_proc(c), own);
  ui::destroy_window(c);  // the static control's own state goes too (leak check)
}

// Under the preview: the static control's procedure, noting its last message.
ui::WndProc g_static_proc = nullptr;
int g_static_last_messages = 0;
ui::LResult noting_static(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgNcDestroy) ++g_static_last_messages;
  return ui::call_window_proc(g_static_proc, w, msg, wp, lp);
}

TEST_F(ViewPreview, RefusedRestoreAtDestroyStillReleasesTheRecordAndTheStaticsState) {
  const ZorWnd c = make_control(100, 80);
  g_static_last_messages = 0;
  g_static_proc = ui::set_window_proc(c, noting_static);
  ASSERT_TRUE(vecdlg::attach_preview(c, &d, nullptr));
  // Giving the static its procedure back is refused: the preview keeps passing the
  // rest of the destruction on and frees its record at the last message.
  ui::inject_failure(ui::FailPoint::kSetWindowProc);
  ui::destroy_window(c);
  ui::clear_injected_failures();
  EXPECT_EQ(g_static_last_messages, 1) << "the static's own procedure saw its last message";
  EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
}

}  // namespace
}  // namespace view_test
