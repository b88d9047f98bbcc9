// The owners of what the companions hand out, watched by the imaging kernel's
// accounting: every block is released on every path unless it was handed on.
#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/vk.h>

#include "kernel/owners.h"

namespace {

using vecdlg::IkBlock;

TEST(FrameOwners, BlocksAreReleasedUnlessHandedOn) {
  const uint32_t blocks = ik_debug_blocks();
  const uint64_t bytes = ik_debug_bytes();
  {
    auto points = IkBlock<Point3>::allocate(3);
    ASSERT_TRUE(points);
    EXPECT_EQ(ik_debug_blocks(), blocks + 1);
    EXPECT_EQ(ik_debug_bytes(), bytes + 3 * sizeof(Point3));
    EXPECT_EQ(double(points[2].x), 0.0) << "zero-filled";
    points[1].y = 2.5;
    ASSERT_TRUE(points.resize(5));
    EXPECT_EQ(double(points[1].y), 2.5) << "kept across a resize";
    EXPECT_EQ(double(points[4].z), 0.0) << "new elements are zero";
    // A failed resize leaves the block as it was.
    ik_debug_fail_nth(1);
    EXPECT_FALSE(points.resize(50));
    EXPECT_EQ(points.size(), 5u);
    EXPECT_EQ(double(points[1].y), 2.5);
    IkBlock<Point3> moved = std::move(points);
    EXPECT_FALSE(points);
    EXPECT_EQ(moved.size(), 5u);
  }
  EXPECT_EQ(ik_debug_blocks(), blocks);
  // A size beyond 32 bits is refused without an allocation.
  const uint32_t allocations = ik_debug_alloc_count();
  EXPECT_FALSE(IkBlock<Point3>::allocate(size_t(UINT32_MAX / sizeof(Point3)) + 1));
  EXPECT_EQ(ik_debug_alloc_count(), allocations);
  // Handed on: the new owner releases it.
  Point3* handed = IkBlock<Point3>::allocate(2).release();
  EXPECT_EQ(ik_debug_blocks(), blocks + 1);
  ik_free(handed);
  EXPECT_EQ(ik_debug_blocks(), blocks);
  EXPECT_EQ(ik_debug_bad_frees(), 0u);
}

TEST(FrameOwners, ObjectBlocksGoWithTheRecord) {
  const uint32_t blocks = ik_debug_blocks();
  ObjectRecord record;
  vk_init_object(&record);
  record.header.kind = OBJECT_POLYLINE;
  record.header.size = vk_object_size(OBJECT_POLYLINE);
  {
    vecdlg::ScopedObjectBlocks guard(OBJECT_POLYLINE, &record);
    auto points = IkBlock<Point3>::allocate(4);
    record.polyline.count = 4;
    record.polyline.points = points.release();  // the record owns it now
    EXPECT_EQ(ik_debug_blocks(), blocks + 1);
  }
  EXPECT_EQ(ik_debug_blocks(), blocks);
  EXPECT_EQ(static_cast<Point3*>(record.polyline.points), nullptr);
}

}  // namespace
