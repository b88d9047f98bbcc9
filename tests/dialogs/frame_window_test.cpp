// Window centring and the dialog font, on real windows of the window layer.
#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>

#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame_fixture.h"

namespace {

constexpr const char* kClass = "frame_test_window";

class FrameWindow : public testing::Test {
 protected:
  // Runs once for the whole suite, because every window made by top() and child() shares this one
  // class.
  static void SetUpTestSuite() {
    ui::register_class({kClass, ui::default_window_proc, 0, ui::kColourBtnFace + 1});
  }
  void SetUp() override {
    robot::start();
    frame_test::restart_library();
  }
  // Visibility comes only from the default argument: a caller that passes its own style must
  // include kWsVisible, or it gets a hidden window.
  ZorWnd top(int x, int y, int w, int h, ZorWnd owner = 0, uint32_t style = ui::kWsVisible) {
    return ui::create_window(kClass, u"", ui::kWsPopup | style, 0, x, y, w, h, owner, 0);
  }
  ZorWnd child(ZorWnd parent, int x, int y, int w, int h) {
    return ui::create_window(kClass, u"", ui::kWsChild | ui::kWsVisible, 0, x, y, w, h, parent, 1);
  }
};

TEST_F(FrameWindow, CenterWindowCases) {
  // Expected positions are computed from the actual work area, so the table holds for any screen
  // size.
  const ZorRect a = ui::work_area();
  const int aw = a.right - a.left, ah = a.bottom - a.top;
  enum Owner { kNone, kVisible, kHidden, kMinimised };
  // The expected position is the middle of the reference rectangle less half the window size, each
  // half truncated on its own. Visible owner: (100 + 500) / 2 - 200 / 2 = 200. Odd case: 503 / 2 -
  // 201 / 2 = 251 - 100 = 151 across, and 401 / 2 - 101 / 2 = 200 - 50 = 150 down.
  struct Case {
    const char* what;
    Owner owner;
    ZorRect owner_rect;  // left, top, right, bottom (screen)
    int w, h;
    int x, y;  // expected position
  } cases[] = {
      {"no owner: the work area",
       kNone,
       {},
       200,
       100,
       (a.left + a.right) / 2 - 100,
       (a.top + a.bottom) / 2 - 50},
      {"visible owner: its window rectangle", kVisible, {100, 100, 500, 400}, 200, 100, 200, 200},
      {"odd sums and sizes truncate", kVisible, {101, 100, 402, 301}, 201, 101, 151, 150},
      {"hidden owner: the work area",
       kHidden,
       {100, 100, 500, 400},
       200,
       100,
       (a.left + a.right) / 2 - 100,
       (a.top + a.bottom) / 2 - 50},
      {"minimised owner: the work area",
       kMinimised,
       {100, 100, 500, 400},
       200,
       100,
       (a.left + a.right) / 2 - 100,
       (a.top + a.bottom) / 2 - 50},
      {"kept inside on the left and top",
       kVisible,
       {a.left - 300, a.top - 200, a.left + 100, a.top + 100},
       300,
       240,
       a.left,
       a.top},
      {"kept inside on the right and bottom",
       kVisible,
       {a.right - 100, a.bottom - 50, a.right + 300, a.bottom + 250},
       300,
       240,
       a.right - 300,
       a.bottom - 240},
      {"wider and taller than the work area", kNone, {}, aw + 40, ah + 20, a.left, a.top},
  };
  // The clamped rows start from positions outside the work area. The left case centres at a.left -
  // 50 - 100 - 100 = a.left - 250 and is moved to a.left; the right case centres at a.right - 50,
  // so it is pulled back to a.right - 300. A window larger than the work area cannot satisfy both
  // sides, and the left and top edges win.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZorWnd owner = 0;
    if (c.owner != kNone) {
      const ZorRect& r = c.owner_rect;
      // A minimised owner keeps kWsVisible and gains kWsMinimized, so that row fails if
      // center_window tests visibility alone.
      uint32_t style = c.owner == kHidden ? 0u : uint32_t(ui::kWsVisible);
      if (c.owner == kMinimised) style |= ui::kWsMinimized;
      owner = top(r.left, r.top, r.right - r.left, r.bottom - r.top, 0, style);
      ASSERT_NE(owner, 0u);
    }
    // Starts at 3, 4, a position that differs from the fixed expected ones, so a call that moved
    // nothing would show.
    ZorWnd w = top(3, 4, c.w, c.h, owner);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(vecdlg::center_window(w));
    const ZorRect r = ui::get_window_rect(w);
    EXPECT_EQ(r.left, c.x);
    EXPECT_EQ(r.top, c.y);
    EXPECT_EQ(r.right - r.left, c.w) << "size unchanged";
    EXPECT_EQ(r.bottom - r.top, c.h);
    // The owned window goes before its owner, so both calls name a window that still exists.
    ui::destroy_window(w);
    if (owner) ui::destroy_window(owner);
  }
}

TEST_F(FrameWindow, CenterChildWindowCases) {
  ZorWnd parent = top(50, 60, 400, 300);
  const ZorRect client = ui::get_client_rect(parent);
  // Right and bottom serve as width and height, which relies on a client rectangle that starts at
  // 0, 0.
  const int cw = client.right, ch = client.bottom;
  struct Case {
    const char* what;
    int w, h;
    int x, y;  // expected, in the parent's client coordinates
  } cases[] = {
      {"in the middle of the client area", 100, 50, cw / 2 - 50, ch / 2 - 25},
      {"odd size", 101, 51, cw / 2 - 50, ch / 2 - 25},
      {"larger than the parent: kept at its top left", cw + 50, ch + 30, 0, 0},
  };
  // The odd size lands where the even one does, since 101 / 2 is 50 and 51 / 2 is 25. The
  // oversized child would centre at a negative offset, about -25 and -15, and is held at 0, 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZorWnd w = child(parent, 7, 9, c.w, c.h);
    ASSERT_TRUE(vecdlg::center_window(w));
    const ZorRect r = ui::get_window_rect_in_parent(w);
    EXPECT_EQ(r.left, c.x);
    EXPECT_EQ(r.top, c.y);
    EXPECT_EQ(r.right - r.left, c.w);
    ui::destroy_window(w);
  }
  // A child of a child centres on its own parent.
  ZorWnd middle = child(parent, 10, 10, 200, 100);
  // The window has a parent that is itself a child, so centring on the outermost window would give
  // a different offset from half the width of middle less 20.
  ZorWnd inner = child(middle, 0, 0, 40, 20);
  ASSERT_TRUE(vecdlg::center_window(inner));
  EXPECT_EQ(ui::get_window_rect_in_parent(inner).left, ui::get_client_rect(middle).right / 2 - 20);
  // A zero handle is answered with false.
  EXPECT_FALSE(vecdlg::center_window(0));
  ui::destroy_window(parent);
}

// Answers only the init message and leaves the rest alone, so the fonts checked below are not set
// by a dialog procedure.
intptr_t plain_proc(ZorWnd, uint32_t msg, ui::WParam, ui::LParam) {
  return msg == ui::kMsgInitDialog ? 1 : 0;
}

// Records the set-font messages a control receives, then lets it handle them.
ui::WndProc g_label_proc = nullptr;
// One entry for each set-font message, holding its last parameter. It is global because a window
// procedure is a plain function and can carry no state of its own.
std::vector<ui::LParam> g_redraw_flags;
// Forwards every message, recorded or not, so the label still takes the font. g_label_proc must
// hold the earlier procedure before the first message arrives here.
ui::LResult spy_proc(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgSetFont) g_redraw_flags.push_back(lp);
  return ui::call_window_proc(g_label_proc, w, msg, wp, lp);
}

TEST_F(FrameWindow, DialogFontGoesToEveryChildAtAnyDepth) {
  ui::DialogTemplate page;
  page.id = 9201;
  // The page is a child dialog inside the outer one, so its edit field is two levels below the
  // dialog that gets the font. A walk over direct children would miss it.
  page.style = uint32_t(ui::kWsChild) | ui::kWsVisible | ui::kDsControl;
  page.x = 100;
  page.y = 40;
  page.cx = 80;
  page.cy = 40;
  page.items = {{301, ui::kClassEdit, u"", 4, 4, 60, 14, ui::kWsBorder | ui::kWsTabStop}};
  ui::DialogTemplate outer;
  outer.id = 9200;
  outer.caption = u"Outer";
  outer.style = uint32_t(ui::kWsPopup) | ui::kWsCaption | ui::kWsVisible;
  outer.cx = 200;
  outer.cy = 100;
  outer.items = {{201, ui::kClassButton, u"Box", 4, 4, 190, 90, ui::kBsGroupBox},
                 {202, ui::kClassStatic, u"Label", 10, 14, 40, 10, 0}};
  ZorWnd dlg = ui::create_dialog(outer, 0, plain_proc);
  ZorWnd inner = ui::create_dialog(page, dlg, plain_proc);
  ASSERT_NE(inner, 0u);
  const ZorFont own = ui::get_font(dlg);
  g_label_proc = ui::set_window_proc(ui::get_dlg_item(dlg, 202), spy_proc);
  // Only messages from the two passes below may count, which is why the list is emptied after the
  // label has been hooked.
  g_redraw_flags.clear();

  ZorLogFont lf = vecdlg::default_font_description();
  lf.italic = 1;
  ZorFont mine = gfx::create_font(lf);
  // Null comes first and stands for the default font; the second pass then shows that a caller's
  // font replaces one applied earlier.
  for (ZorFont caller : {ZorFont(nullptr), mine}) {
    Zor_VecDlgSetFont(caller);
    vecdlg::apply_dialog_font(dlg);
    const ZorFont expected = caller ? caller : vecdlg::default_dialog_font();
    const auto all = ui::descendants(dlg);
    ASSERT_EQ(all.size(), 4u) << "box, label, the page and its field";
    for (ZorWnd w : all) EXPECT_EQ(ui::get_font(w), expected) << ui::class_name(w);
    EXPECT_EQ(ui::get_font(dlg), own) << "the dialog itself keeps its font";
    robot::screenshot(
        dlg, testing::TempDir() + (caller ? "frame_font_caller.png" : "frame_font_default.png"));
  }
  // One entry for each pass: the label gets the message exactly once per call, with 1 as the flag.
  EXPECT_EQ(g_redraw_flags, (std::vector<ui::LParam>{1, 1})) << "sent with the redraw flag";
  // The order matters: withdraw the font from the library, destroy the controls that use it, then
  // delete it.
  Zor_VecDlgSetFont(nullptr);
  ui::destroy_window(dlg);
  gfx::delete_font(mine);
}

}  // namespace
