// The kernel's failure paths under allocation failures: the k-th allocation of a
// call fails, for every k until the call runs clean, and each failed call answers
// RC_NO_MEMORY and leaves nothing allocated behind.
#include <failing_new.h>
#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/vk.h>

#include <cstring>

namespace {

// Runs `call` with its k-th allocation failing, k = 1, 2, ... until it runs
// without one; each failed run must answer RC_NO_MEMORY and free all it took.
// Answers the number of failed runs.
template <class Call>
int sweep(Call call) {
  int failures = 0;
  for (uint64_t k = 1; k < 100000; ++k) {
    const int64_t before = failing_new::live();
    int32_t rc = 0;
    {
      failing_new::FailNth fail(k);
      rc = call();
    }
    if (!failing_new::failed()) {
      EXPECT_EQ(rc, RC_SUCCESS);
      return failures;
    }
    ++failures;
    EXPECT_EQ(rc, RC_NO_MEMORY) << "allocation " << k;
    EXPECT_EQ(failing_new::live(), before) << "allocation " << k << " left blocks behind";
  }
  ADD_FAILURE() << "the call never ran clean";
  return failures;
}

TEST(VkAllocationFailure, ANewDrawingIsFreedWhenItsRegistryCannotTakeIt) {
  DrawingHandle warm;
  ASSERT_EQ(vk_init_drawing(&warm), RC_SUCCESS);  // the registry's own table exists
  DrawingHandle d;
  std::memset(&d, 0, sizeof d);
  const int failures = sweep([&] {
    const int32_t rc = vk_init_drawing(&d);
    if (rc != RC_SUCCESS) {
      const DrawingHandle zero{};
      EXPECT_EQ(std::memcmp(&d, &zero, sizeof d), 0) << "the record is left alone";
    }
    return rc;
  });
  EXPECT_GE(failures, 2) << "the state and the registry's entry";
  EXPECT_EQ(vk_free_drawing(&d), RC_SUCCESS);
  EXPECT_EQ(vk_free_drawing(&warm), RC_SUCCESS);
}

TEST(VkAllocationFailure, APaintThatFailsFreesItsDeviceContexts) {
  // The sample drawing paints every kind of brush, the hatch among them, whose
  // painter draws through device contexts of its own.
  DrawingHandle d;
  ASSERT_EQ(vk_init_drawing(&d), RC_SUCCESS);
  ASSERT_EQ(vk_make_sample_drawing(&d, 0), RC_SUCCESS);
  ASSERT_EQ(vk_set_viewport(&d, 2, 2, 437, 361), RC_SUCCESS);
  ASSERT_EQ(vk_set_use_lights(&d, 1), RC_SUCCESS);
  gfx::Surface surface(440, 364);
  ZorDC dc = gfx::create_dc(&surface);
  ASSERT_EQ(vk_paint(dc, &d, 1), RC_SUCCESS);  // fonts and caches are made once
  const gfx::Surface whole = surface;
  EXPECT_GT(sweep([&] { return vk_paint(dc, &d, 1); }), 10);
  EXPECT_TRUE(surface.same_pixels(whole)) << "the clean run paints the whole picture";
  gfx::delete_dc(dc);
  vk_free_drawing(&d);
}

}  // namespace
