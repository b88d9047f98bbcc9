// Start-up and shut-down through the exported DllMain: the library has already
// started itself when the test program loaded it; the tests count attaches up and
// down and make start-up fail with the imaging kernel's failure injection.
#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>

#include <string>

#include "frame/frame.h"

namespace {

std::u16string get(uint32_t index) {
  int32_t n = 0;
  Zor_VecDlgGetStringLen(index, &n);
  std::u16string s(static_cast<size_t>(n) + 1, u'\0');
  Zor_VecDlgGetString(index, s.data());
  s.pop_back();
  return s;
}

ZorModule module() {
  return vecdlg::module_handle();
}

class FrameStartup : public testing::Test {
 protected:
  void SetUp() override { saved_module_ = module(); }
  // Leaves the library attached once, as the program found it.
  void TearDown() override {
    ik_debug_fail_nth(0);
    ui::set_pixels_per_inch(0);
    while (vecdlg::attach_count() > 1) DllMain(saved_module_, DLL_REASON_PROCESS_DETACH, nullptr);
    if (vecdlg::attach_count() == 0) {
      ASSERT_EQ(DllMain(saved_module_, DLL_REASON_PROCESS_ATTACH, nullptr), 1);
    }
  }
  void detach_all() {
    while (vecdlg::attach_count() > 0) {
      ASSERT_EQ(DllMain(module(), DLL_REASON_PROCESS_DETACH, nullptr), 1);
    }
  }
  ZorModule saved_module_ = nullptr;
};

TEST_F(FrameStartup, LoadingTheLibraryStartedIt) {
  EXPECT_EQ(vecdlg::attach_count(), 1);
  EXPECT_NE(module(), nullptr);
  EXPECT_EQ(get(0), u"OK");
  EXPECT_NE(vecdlg::default_dialog_font(), nullptr);
  ASSERT_NE(vecdlg::dialog_icon(), nullptr);
  const gfx::Surface* small = vecdlg::dialog_icon_picture(vecdlg::dialog_icon(), true);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->width(), 16);
  EXPECT_EQ(vecdlg::dialog_icon_picture(vecdlg::dialog_icon(), false)->width(), 32);
  // The icon is the window layer's, so every backend shows it.
  EXPECT_EQ(ui::icon_picture(vecdlg::dialog_icon(), true), small);
}

TEST_F(FrameStartup, SecondAttachDoesNotReloadTheTexts) {
  ASSERT_EQ(Zor_VecDlgSetString(0, u"Fine"), RC_SUCCESS);
  const uint32_t blocks = ik_debug_blocks();
  const uint32_t allocations = ik_debug_alloc_count();
  EXPECT_EQ(DllMain(module(), DLL_REASON_PROCESS_ATTACH, nullptr), 1);
  EXPECT_EQ(vecdlg::attach_count(), 2);
  EXPECT_EQ(get(0), u"Fine");
  EXPECT_EQ(ik_debug_alloc_count(), allocations) << "a later attach only counts";
  // The texts survive until the last detach.
  EXPECT_EQ(DllMain(module(), DLL_REASON_PROCESS_DETACH, nullptr), 1);
  EXPECT_EQ(get(0), u"Fine");
  EXPECT_EQ(ik_debug_blocks(), blocks);
  detach_all();
  EXPECT_EQ(get(0), u"") << "released at the last detach";
  EXPECT_EQ(DllMain(module(), DLL_REASON_PROCESS_ATTACH, nullptr), 1);
  EXPECT_EQ(get(0), u"OK") << "a new first attach loads the defaults again";
}

TEST_F(FrameStartup, LastDetachReleasesEveryBlock) {
  ASSERT_GT(ik_debug_blocks(), 0u);
  Zor_VecDlgSetString(200, u"a replaced text");
  Zor_VecDlgSetString(279, u"a text in the slot that starts empty");
  detach_all();
  EXPECT_EQ(ik_debug_blocks(), 0u);
  EXPECT_EQ(ik_debug_bytes(), 0u);
  EXPECT_EQ(ik_debug_bad_frees(), 0u);
  EXPECT_EQ(vecdlg::default_dialog_font(), nullptr);
  EXPECT_EQ(vecdlg::dialog_icon(), nullptr);
  for (uint32_t i = 0; i < DLG_STRING_COUNT; ++i) {
    int32_t n = -1;
    ASSERT_EQ(Zor_VecDlgGetStringLen(i, &n), RC_SUCCESS);
    ASSERT_EQ(n, 0) << "slot " << i;
  }
  // A detach with nothing attached changes nothing and does not go below zero.
  EXPECT_EQ(DllMain(module(), DLL_REASON_PROCESS_DETACH, nullptr), 1);
  EXPECT_EQ(vecdlg::attach_count(), 0);
}

TEST_F(FrameStartup, FailedTextCopyRefusesToLoadAndLeavesNothing) {
  // The n-th allocation of start-up is the n-th non-empty default text.
  for (uint32_t n : {1u, 2u, 150u, 288u}) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    detach_all();
    ASSERT_EQ(ik_debug_blocks(), 0u);
    ik_debug_fail_nth(n);
    EXPECT_EQ(DllMain(module(), DLL_REASON_PROCESS_ATTACH, nullptr), 0);
    EXPECT_EQ(vecdlg::attach_count(), 0);
    EXPECT_EQ(ik_debug_blocks(), 0u) << "the texts copied before the failure are released";
    EXPECT_EQ(vecdlg::default_dialog_font(), nullptr);
    EXPECT_EQ(vecdlg::dialog_icon(), nullptr);
    EXPECT_EQ(get(0), u"");
    // The count stayed 0: the next attach is a first one and loads everything,
    // and one detach releases it all again.
    ASSERT_EQ(DllMain(saved_module_, DLL_REASON_PROCESS_ATTACH, nullptr), 1);
    EXPECT_EQ(get(287), u"Cannot finish this operation");
    EXPECT_EQ(module(), saved_module_);
    EXPECT_EQ(DllMain(module(), DLL_REASON_PROCESS_DETACH, nullptr), 1);
    EXPECT_EQ(ik_debug_blocks(), 0u);
  }
  // The last text copied succeeds when only allocation 289 would fail: there are
  // only 288 texts to copy.
  ik_debug_fail_nth(289);
  EXPECT_EQ(DllMain(saved_module_, DLL_REASON_PROCESS_ATTACH, nullptr), 1);
  ik_debug_fail_nth(0);
}

TEST_F(FrameStartup, ThreadReasonsDoNothing) {
  const uint32_t allocations = ik_debug_alloc_count();
  EXPECT_EQ(DllMain(module(), DLL_REASON_THREAD_ATTACH, nullptr), 1);
  EXPECT_EQ(DllMain(module(), DLL_REASON_THREAD_DETACH, nullptr), 1);
  EXPECT_EQ(vecdlg::attach_count(), 1);
  EXPECT_EQ(ik_debug_alloc_count(), allocations);
}

TEST_F(FrameStartup, DefaultFontFollowsTheScreensPixelsPerInch) {
  struct Case {
    int ppi;
    int32_t height;
  } cases[] = {{96, -11}, {120, -13}, {144, -16}, {72, -8}};
  for (const Case& c : cases) {
    detach_all();
    ui::set_pixels_per_inch(c.ppi);
    ASSERT_EQ(DllMain(saved_module_, DLL_REASON_PROCESS_ATTACH, nullptr), 1);
    EXPECT_EQ(gfx::font_description(vecdlg::default_dialog_font()).height, c.height)
        << c.ppi << " pixels per inch";
  }
}

}  // namespace
