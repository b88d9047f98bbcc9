// The kernel's allocator as the dialogs use it: blocks for strings and point
// arrays, growth with ik_realloc, and the accounting and failure injection that
// the other tests build on.
#include <gtest/gtest.h>
#include <zor/ik.h>

#include <cstring>

namespace {

class IkMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    blocks_ = ik_debug_blocks();
    bytes_ = ik_debug_bytes();
  }
  void TearDown() override {
    ik_debug_fail_nth(0);
    EXPECT_EQ(ik_debug_blocks(), blocks_) << "blocks leaked";
    EXPECT_EQ(ik_debug_bytes(), bytes_) << "bytes leaked";
  }
  uint32_t blocks_ = 0;
  uint64_t bytes_ = 0;
};

TEST_F(IkMemory, AccountingFollowsEveryBlock) {
  void* a = ik_alloc(100);
  void* b = ik_alloc(28);
  void* z = ik_alloc(0);  // still a real block
  ASSERT_TRUE(a && b && z);
  EXPECT_NE(a, z);
  EXPECT_EQ(ik_debug_blocks(), blocks_ + 3);
  EXPECT_EQ(ik_debug_bytes(), bytes_ + 128);
  std::memset(a, 0xAB, 100);
  a = ik_realloc(a, 300);
  ASSERT_TRUE(a);
  EXPECT_EQ(ik_debug_bytes(), bytes_ + 328);
  ik_free(a);
  ik_free(b);
  ik_free(z);
  ik_free(nullptr);
}

TEST_F(IkMemory, ReallocKeepsContentsUpToTheSmallerSize) {
  auto* p = static_cast<unsigned char*>(ik_alloc(28));
  ASSERT_TRUE(p);
  for (int i = 0; i < 28; ++i) p[i] = static_cast<unsigned char>(i + 1);
  auto* q = static_cast<unsigned char*>(ik_realloc(p, 56));  // grow: a point array + 1
  ASSERT_TRUE(q);
  for (int i = 0; i < 28; ++i) ASSERT_EQ(q[i], i + 1);
  auto* r = static_cast<unsigned char*>(ik_realloc(q, 10));  // shrink
  ASSERT_TRUE(r);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(r[i], i + 1);
  EXPECT_EQ(ik_debug_bytes(), bytes_ + 10);
  ik_free(r);
  void* fresh = ik_realloc(nullptr, 12);  // no block: an allocation
  ASSERT_TRUE(fresh);
  ik_free(fresh);
}

TEST_F(IkMemory, FailedReallocLeavesTheOldBlockValidAndUnchanged) {
  auto* p = static_cast<unsigned char*>(ik_alloc(56));
  ASSERT_TRUE(p);
  for (int i = 0; i < 56; ++i) p[i] = static_cast<unsigned char>(200 - i);
  ik_debug_fail_nth(1);
  EXPECT_EQ(ik_realloc(p, 84), nullptr);
  EXPECT_EQ(ik_debug_blocks(), blocks_ + 1);
  EXPECT_EQ(ik_debug_bytes(), bytes_ + 56);
  for (int i = 0; i < 56; ++i) ASSERT_EQ(p[i], 200 - i);
  // Still the kernel's block: it can grow afterwards and be freed.
  auto* q = static_cast<unsigned char*>(ik_realloc(p, 84));
  ASSERT_TRUE(q);
  EXPECT_EQ(q[55], 200 - 55);
  ik_free(q);
}

TEST_F(IkMemory, FailureInjectionHitsExactlyTheNthAllocation) {
  ik_debug_fail_nth(3);
  void* a = ik_alloc(4);
  void* b = ik_alloc(4);
  void* c = ik_alloc(4);  // the third from now
  void* d = ik_alloc(4);  // and only that one
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(c, nullptr);
  EXPECT_TRUE(d);
  ik_free(a);
  ik_free(b);
  ik_free(d);

  // Reallocations count as allocations; 0 cancels a planned failure.
  void* e = ik_alloc(8);
  ik_debug_fail_nth(1);
  EXPECT_EQ(ik_realloc(e, 16), nullptr);
  ik_debug_fail_nth(2);
  ik_debug_fail_nth(0);
  void* f = ik_alloc(1);
  void* g = ik_alloc(1);
  EXPECT_TRUE(f && g);
  ik_free(e);
  ik_free(f);
  ik_free(g);
}

TEST_F(IkMemory, ForeignAndRepeatedFreesAreRefused) {
  uint32_t bad = ik_debug_bad_frees();
  int local = 0;
  ik_free(&local);
  void* p = ik_alloc(16);
  ik_free(p);
  ik_free(p);  // a second time
  EXPECT_EQ(ik_realloc(&local, 8), nullptr);
  EXPECT_EQ(ik_debug_bad_frees(), bad + 3);
}

TEST_F(IkMemory, BlockSizeIsTheSizeAskedForAndZeroForWhatIsNoBlock) {
  void* a = ik_alloc(84);
  ASSERT_TRUE(a);
  EXPECT_EQ(ik_block_size(a), 84u);
  void* b = ik_realloc(a, 112);
  ASSERT_TRUE(b);
  EXPECT_EQ(ik_block_size(b), 112u);
  void* z = ik_alloc(0);
  EXPECT_EQ(ik_block_size(z), 0u);
  int on_stack = 0;
  EXPECT_EQ(ik_block_size(&on_stack), 0u);
  EXPECT_EQ(ik_block_size(static_cast<char*>(b) + 4), 0u) << "only a block's own address";
  EXPECT_EQ(ik_block_size(nullptr), 0u);
  ik_free(b);
  EXPECT_EQ(ik_block_size(b), 0u) << "a released block";
  ik_free(z);
}

}  // namespace
