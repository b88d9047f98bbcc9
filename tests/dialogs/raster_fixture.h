// What the tests of the raster page and the pattern brush sub-page share, on the
// object sheet's fixture: a folder of real image files (PNG, JPEG and BMP pictures
// of four coloured quadrants, a plain green BMP and a truncated PNG), the person
// choosing one of them in the file dialog, the message box a failure shows, and
// the image a page's preview paints.
#pragma once

#include <gtest/gtest.h>
#include <zor/fd.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "images.h"
#include "kernel/image_file.h"
#include "object_fixture.h"
#include "view/preview_control.h"

namespace image_test {

inline constexpr ZorColour kRed = ZOR_RGB(255, 0, 0), kGreen = ZOR_RGB(0, 255, 0),
                           kBlue = ZOR_RGB(0, 0, 255);

// Whether two colours are near each other (JPEG is lossy).
inline bool near(ZorColour a, ZorColour b) {
  auto channel = [](ZorColour c, int shift) { return int((c >> shift) & 0xFF); };
  for (int s : {0, 8, 16})
    if (std::abs(channel(a, s) - channel(b, s)) > 24) return false;
  return true;
}

inline bool has_image(const BitmapHandle& b) {
  return (b.flags & IK_BITMAP_HAS_IMAGE) != 0;
}

class ImageFileTest : public object_test::ObjectSheetTest {
 protected:
  void SetUp() override {
    ObjectSheetTest::SetUp();
    vecdlg::forget_image_file();  // every test starts with the dialog's first state
    folder_ = std::filesystem::temp_directory_path() /
              ("zor_image_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    const testimg::Picture q = testimg::quadrants(24, 12);
    testimg::write_file(file("q.png"), testimg::png(q, testimg::PngKind::Rgb8));
    testimg::write_file(file("q.jpg"), testimg::jpeg(q));
    testimg::write_file(file("q.bmp"), testimg::bmp(q, {.bpp = 8}));
    // A second picture, told apart by its size and its colour.
    testimg::Picture green;
    green.w = 6;
    green.h = 8;
    green.rgba.assign(size_t(green.w) * green.h, 0xFF00FF00u);
    testimg::write_file(file("green.bmp"), testimg::bmp(green, {.bpp = 24}));
    auto broken = testimg::png(q, testimg::PngKind::Rgb8);
    broken.resize(broken.size() / 2);
    testimg::write_file(file("broken.png"), broken);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    ObjectSheetTest::TearDown();
  }

  std::string file(const char* name) const { return (folder_ / name).string(); }

  // `b` made to hold the image of file `name`.
  void load_into(BitmapHandle& b, const char* name) const {
    EXPECT_EQ(fd_load_image(file(name).c_str(), &b, sizeof(BitmapHandle), nullptr), FD_LOADED);
  }

  // The person presses the "..." button `button` of `page` and opens `name` by
  // typing its full path; `before` runs in the file dialog first (it may look at
  // what the dialog offers).
  void choose(ZorWnd page, uint32_t button, const char* name,
              const robot::Handler& before = {}) const {
    const std::u16string path = ui::to_u16(file(name));
    robot::expect_dialog(u"Open a File", [&](ZorWnd dlg) {
      if (before) before(dlg);
      robot::set_edit_text(dlg, FD_ID_NAME, path);
      robot::click(dlg, FD_ID_OPEN);
    });
    robot::click(page, button);
  }
  // The person presses `button` and cancels the file dialog.
  static void cancel_choice(ZorWnd page, uint32_t button) {
    robot::expect_dialog(u"Open a File", [](ZorWnd dlg) { robot::click(dlg, FD_ID_CANCEL); });
    robot::click(page, button);
  }
  // Expects the message box titled `title` and answers it.
  static void expect_message(std::u16string title) {
    robot::expect_dialog(ui::kMessageBoxTemplateId, [title](ZorWnd box) {
      EXPECT_EQ(robot::caption(box), title);
      robot::click(box, ui::kIdOk);
    });
  }
  // The image the preview `id` of `page` paints.
  static const BitmapHandle& shown(ZorWnd page, uint32_t id) {
    static const BitmapHandle none{};
    const vecdlg::PreviewRecord* rec = vecdlg::preview_record(ui::get_dlg_item(page, id));
    EXPECT_NE(rec, nullptr) << "no preview";
    if (!rec) return none;
    BitmapHandle* b;
    std::memcpy(&b, &rec->bitmap, sizeof b);
    return b ? *b : none;
  }

  // A preview's window procedure that records the palette messages it gets and
  // answers 7 to the first; the rest goes to the preview.
  struct PaletteSpy {
    static ui::LResult proc(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
      if (msg == ui::kMsgQueryNewPalette || msg == ui::kMsgPaletteChanged) {
        seen().push_back(msg);
        if (msg == ui::kMsgQueryNewPalette) return 7;
      }
      return vecdlg::preview_window_proc(w, msg, wp, lp);
    }
    static std::vector<uint32_t>& seen() {
      static std::vector<uint32_t> s;
      return s;
    }
  };
  // Sends both palette messages to `page` with the spy on its preview `id`, and
  // checks the answers: the preview's for the first, handled (1) for the second.
  static void expect_palette_forwarded(ZorWnd page, uint32_t id) {
    PaletteSpy::seen().clear();
    const ZorWnd pv = ui::get_dlg_item(page, id);
    const ui::WndProc preview = ui::set_window_proc(pv, &PaletteSpy::proc);
    EXPECT_EQ(ui::send(page, ui::kMsgQueryNewPalette, 0, 0), 7);
    EXPECT_EQ(ui::send(page, ui::kMsgPaletteChanged, ui::WParam(page), 0), 1);
    ui::set_window_proc(pv, preview);
    EXPECT_EQ(PaletteSpy::seen(),
              (std::vector<uint32_t>{ui::kMsgQueryNewPalette, ui::kMsgPaletteChanged}));
  }

  std::filesystem::path folder_;
};

}  // namespace image_test
