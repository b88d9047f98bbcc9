// The working-copy run pattern over a real drawing of the vector kernel: the copy
// is made, committed on OK with the caller's window field, viewport and origin
// kept, discarded otherwise, and freed on every path.
#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include "kernel/working_copy.h"

namespace {

// caller_ is the drawing under test and before_ a full copy for comparison. working_ is passed in
// without any setup and is not freed in TearDown, because the run pattern itself must initialise
// and free it.
class FrameWorkingCopy : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vk_init_drawing(&caller_), RC_SUCCESS);
    ASSERT_EQ(vk_set_viewport(&caller_, 10, 20, 310, 220), RC_SUCCESS);
    ASSERT_EQ(vk_set_origin(&caller_, 5, -7), RC_SUCCESS);
    ASSERT_EQ(vk_attach_window(4242, &caller_, VK_ATTACH_3D, 1), RC_SUCCESS);
    ASSERT_EQ(vk_init_drawing(&before_), RC_SUCCESS);
    // Copied last, so the reference includes the viewport, the origin and the attached window set
    // above.
    ASSERT_EQ(vk_copy_drawing(&before_, &caller_, VK_COPY_NEW), RC_SUCCESS);
  }
  void TearDown() override {
    // An injected fault that a failed test left armed must not reach the calls below or the next
    // test.
    vk_clear_faults();
    vk_free_drawing(&caller_);
    vk_free_drawing(&before_);
  }
  // What a preview dialog does to its working copy while it runs.
  static void use_as_preview(DrawingHandle* working) {
    // Window, viewport and origin all differ from those in SetUp, so a commit that carried them
    // over would be noticed.
    vk_attach_window(777, working, VK_ATTACH_3D, 1);
    vk_set_viewport(working, 0, 0, 110, 91);
    vk_set_origin(working, 0, 0);
    vk_set_view_mode(working, VK_VIEW_SNAP);
  }
  DrawingHandle caller_{};
  DrawingHandle before_{};
  DrawingHandle working_{};
};

TEST_F(FrameWorkingCopy, OkCommitsAndKeepsTheCallersViewState) {
  // Read before the run, since the commit overwrites caller_ and the old values could not be
  // recovered from it afterwards.
  const vecdlg::ViewState view = vecdlg::read_view_state(&caller_);
  bool prepared = false;
  // The first callback runs once the copy exists and before the dialog changes it. The comparison
  // has to happen there, as by the time the run returns working_ has been changed and freed.
  const int32_t r = vecdlg::run_with_working_copy(
      &caller_, &working_, [&] { prepared = vk_drawings_equal(&working_, &caller_) == 1; },
      [&] {
        use_as_preview(&working_);
        return vecdlg::kEndOk;
      },
      [&] { return vecdlg::commit_bound_copy(&caller_, &working_, view); });
  EXPECT_EQ(r, RC_SUCCESS);
  EXPECT_TRUE(prepared) << "the copy holds the caller's drawing before the dialog runs";
  // The view mode is the one change that must survive: window, viewport and origin come back from
  // view, the mode comes from the working copy.
  EXPECT_EQ(vk_get_view_mode(&caller_), VK_VIEW_SNAP) << "the setting was committed";
  EXPECT_EQ(ZorWnd(caller_.attachedWindow), 4242u) << "the field at byte 557 is put back";
  int32_t l, t, rr, b, x, y;
  vk_get_viewport(&caller_, &l, &t, &rr, &b);
  vk_get_origin(&caller_, &x, &y);
  EXPECT_EQ(rr, 310);
  EXPECT_EQ(t, 20);
  EXPECT_EQ(l, 10);
  EXPECT_EQ(b, 220);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, -7);
  EXPECT_NE(uint32_t(working_.magic), VK_DRAWING_MAGIC) << "the working copy was freed";
}

TEST_F(FrameWorkingCopy, OtherEndCodesLeaveTheCallersDrawingAlone) {
  // All three codes reuse the same working_ record, which each run has to initialise again after
  // the last one freed it.
  for (intptr_t end :
       {vecdlg::kEndCancel, vecdlg::kEndHelpWithoutCallback, vecdlg::kEndInitFailed}) {
    bool committed = false;
    const int32_t r = vecdlg::run_with_working_copy(
        &caller_, &working_, [] {},
        [&] {
          use_as_preview(&working_);
          return end;
        },
        [&] {
          committed = true;
          return RC_SUCCESS;
        });
    EXPECT_EQ(r, vecdlg::result_of_end_code(end));
    EXPECT_FALSE(committed);
    EXPECT_EQ(vk_drawings_equal(&caller_, &before_), 1);
    EXPECT_EQ(ZorWnd(caller_.attachedWindow), 4242u);
    EXPECT_NE(uint32_t(working_.magic), VK_DRAWING_MAGIC);
  }
}

TEST_F(FrameWorkingCopy, FailedCopyReturnsTheKernelsCode) {
  const uint32_t blocks = ik_debug_blocks();
  // Armed after SetUp, which needs vk_copy_drawing itself. The run gets as far as the initialised
  // record and fails on the copy.
  ASSERT_EQ(vk_inject_fault("vk_copy_drawing", RC_NO_MEMORY), RC_SUCCESS);
  bool ran = false;
  const int32_t r = vecdlg::run_with_working_copy(
      &caller_, &working_, [] {},
      [&] {
        ran = true;
        return vecdlg::kEndOk;
      },
      [] { return RC_SUCCESS; });
  EXPECT_EQ(r, RC_NO_MEMORY);
  EXPECT_FALSE(ran) << "no dialog without a working copy";
  EXPECT_NE(uint32_t(working_.magic), VK_DRAWING_MAGIC) << "the initialised record was freed again";
  EXPECT_EQ(ik_debug_blocks(), blocks);
}

TEST_F(FrameWorkingCopy, CommitIntoALockedDrawingReturnsItsCode) {
  const vecdlg::ViewState view = vecdlg::read_view_state(&caller_);
  const int32_t r = vecdlg::run_with_working_copy(
      &caller_, &working_,
      [&] {
        use_as_preview(&working_);
        // Locked only after the copy has been made, so the commit is the step that meets the lock.
        vk_set_locked(&caller_, 1);
      },
      [] { return vecdlg::kEndOk; },
      [&] { return vecdlg::commit_bound_copy(&caller_, &working_, view); });
  EXPECT_EQ(r, RC_VECTOR_LOCKED);
  // Unlocked before the comparison, because before_ was copied from an unlocked drawing.
  vk_set_locked(&caller_, 0);
  EXPECT_EQ(vk_drawings_equal(&caller_, &before_), 1);
  EXPECT_EQ(ZorWnd(caller_.attachedWindow), 4242u);
}

}  // namespace
