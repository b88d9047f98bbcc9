// What the render options, view mode and hit test tests share beside the dialog
// fixture: the drawing filled with the sample drawing (unless a test empties it)
// and a change listener that records every notice and can veto the before-notice.
// The dialogs with a live preview add a check of the imaging kernel's block count,
// the ways a dialog is cancelled and the failures that stop them before they show.
#pragma once

#include <zor/ui_controls.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace display_test {

using dialog_test::u8;

class ViewDialogTest : public dialog_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(vk_make_sample_drawing(&d, 0), RC_SUCCESS);
    ASSERT_EQ(vk_set_change_listener(&d, &ViewDialogTest::listener, this), RC_SUCCESS);
  }

  static int32_t ZOR_CALL listener(DrawingHandle* drawing, const ChangeNotice* n, void* self) {
    auto* t = static_cast<ViewDialogTest*>(self);
    t->notices.push_back(*n);
    // What the drawing held when the notice came: the after-notice sees the commit.
    t->modes_at_notice.push_back(vk_get_polygon_mode(drawing));
    t->view_modes_at_notice.push_back(vk_get_view_mode(drawing));
    return n->phase == 0 ? t->before_answer : RC_SUCCESS;
  }

  // Checks a notice field by field: every byte not named is zero.
  static void expect_notice(const ChangeNotice& n, int32_t code, int32_t phase, int32_t detail) {
    EXPECT_EQ(+n.size, sizeof(ChangeNotice));
    EXPECT_EQ(+n.code, code);
    EXPECT_EQ(+n.phase, phase);
    EXPECT_EQ(+n.one, 1);
    EXPECT_EQ(+n.detail, detail);
    EXPECT_EQ(+n.layerHandle, nullptr);
    EXPECT_EQ(+n.layerInfo, nullptr);
    const uint8_t zero[16] = {};
    EXPECT_EQ(std::memcmp(n.reserved0, zero, sizeof n.reserved0), 0);
    EXPECT_EQ(std::memcmp(n.reserved1, zero, sizeof n.reserved1), 0);
    EXPECT_EQ(std::memcmp(n.reserved2, zero, sizeof n.reserved2), 0);
  }

  std::vector<ChangeNotice> notices;
  std::vector<int32_t> modes_at_notice;       // polygon modes
  std::vector<int32_t> view_modes_at_notice;  // view modes
  int32_t before_answer = RC_SUCCESS;
};

// Pixels that differ between two pictures of the same size (all of them when the
// sizes differ).
inline int differing_pixels(const gfx::Surface& a, const gfx::Surface& b) {
  if (a.width() != b.width() || a.height() != b.height()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// The ways a user cancels a dialog.
enum class CancelBy { kButton, kEscape, kCloseBox };
inline constexpr CancelBy kEveryCancel[] = {CancelBy::kButton, CancelBy::kEscape,
                                            CancelBy::kCloseBox};
inline void cancel_by(ZorWnd dlg, CancelBy how) {
  if (how == CancelBy::kButton) robot::click(dlg, ui::kIdCancel);
  if (how == CancelBy::kEscape) robot::escape();
  if (how == CancelBy::kCloseBox) robot::close(dlg);
}

// A dialog with a live preview: the preview's record is released when it ends.
class PreviewDialogTest : public ViewDialogTest {
 protected:
  void SetUp() override {
    ViewDialogTest::SetUp();
    blocks_at_start = ik_debug_blocks();
  }
  void TearDown() override {
    EXPECT_EQ(ik_debug_blocks(), blocks_at_start) << "the preview's record was released";
    ik_debug_fail_nth(0);
    ViewDialogTest::TearDown();
  }

  // Gives the caller's drawing its own viewport, origin pair and attached window
  // id (as it stands in the record), for expect_callers_view_kept().
  void give_callers_view(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x,
                         int32_t y, ZorWnd window) {
    vk_set_viewport(&d, left, top, right, bottom);
    vk_set_origin(&d, x, y);
    std::memcpy(reinterpret_cast<uint8_t*>(&d) + VK_DRAWING_WINDOW_OFFSET, &window, sizeof window);
    callers_view = {left, top, right, bottom, x, y};
    callers_window = window;
  }
  // After a commit the caller's drawing still has its own viewport, origin pair
  // and window id.
  void expect_callers_view_kept() {
    int32_t l, t, r, b, x, y;
    vk_get_viewport(&d, &l, &t, &r, &b);
    vk_get_origin(&d, &x, &y);
    EXPECT_EQ((std::vector<int32_t>{l, t, r, b, x, y}), callers_view);
    EXPECT_EQ(ZorWnd{d.attachedWindow}, callers_window) << "not the preview's id";
  }
  // A committed change was heard as a before- and an after-notice.
  void expect_notice_pair(int32_t code, int32_t detail) const {
    ASSERT_EQ(notices.size(), 2u);
    expect_notice(notices[0], code, 0, detail);
    expect_notice(notices[1], code, 1, detail);
  }

  // The frame's texts and state as a dialog opens without DLGF_HELP and
  // without DLGF_SHOW_PREVIEW: Preview box, OK, Cancel and a disabled Help
  // button, the box unchecked and the preview hidden.
  static void expect_frame_at_start(ZorWnd dlg, uint32_t preview_box, uint32_t preview,
                                    uint32_t help) {
    EXPECT_EQ(robot::text_utf8(dlg, preview_box), "Preview");
    EXPECT_EQ(robot::text_utf8(dlg, ui::kIdOk), "OK");
    EXPECT_EQ(robot::text_utf8(dlg, ui::kIdCancel), "Cancel");
    EXPECT_EQ(robot::text_utf8(dlg, help), "&Help");
    EXPECT_FALSE(robot::enabled(dlg, help));
    EXPECT_FALSE(robot::checked(dlg, preview_box));
    EXPECT_FALSE(robot::visible(dlg, preview));
  }

  // Calls `call` (which runs the dialog with DLGF_APPLY, checks the caller's
  // pointers and answers the result) once for each failure that stops the dialog
  // before it shows: each is returned and leaves the drawing alone, unnotified.
  template <class Call>
  void expect_failures_before_the_dialog(Call call) {
    struct Case {
      const char* what;
      const char* operation;  // a kernel fault, or null for the preview's record
      int32_t expected;
    } cases[] = {
        {"working copy: the kernel's code", "vk_copy_drawing", -9},
        {"binding the preview: -1", "vk_attach_window", RC_NO_MEMORY},
        {"the preview's record: -1", nullptr, RC_NO_MEMORY},
    };
    remember();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.operation)
        vk_inject_fault(c.operation, -9);
      else
        ik_debug_fail_nth(1);  // the next block the library asks for
      EXPECT_EQ(call(), c.expected);
      vk_clear_faults();
      ik_debug_fail_nth(0);
      EXPECT_TRUE(equal_to_before());
      EXPECT_TRUE(notices.empty());
    }
  }

  std::vector<int32_t> callers_view;  // viewport and origin pair given by give_callers_view
  ZorWnd callers_window = 0;
};

}  // namespace display_test
