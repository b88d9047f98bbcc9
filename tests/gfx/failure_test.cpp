// The graphics layer's failure paths under allocation failures: the k-th
// allocation of a call fails, for every k until the call runs clean. What the
// fontconfig and FreeType libraries hold is not counted here; the leak checker of
// the sanitizer build finds it when a failed call leaves it behind.
#include <failing_new.h>
#include <gtest/gtest.h>
#include <zor/gfx.h>

#include <new>
#include <string>

namespace {

TEST(GfxAllocationFailure, FontMatchingReleasesItsPatternsWhenItFails) {
  int failures = 0;
  for (uint64_t k = 1; k < 10000; ++k) {
    // A face never asked for before, so that each call matches anew.
    ZorLogFont lf{};
    const std::u16string face = u"No Such Face " + std::u16string(1, char16_t(u'A' + k % 26)) +
                                std::u16string(1, char16_t(u'a' + k / 26 % 26));
    face.copy(lf.faceName, face.size());
    lf.height = -13;
    ZorFont font = nullptr;
    {
      failing_new::FailNth fail(k);
      try {
        font = gfx::create_font(lf);
      } catch (const std::bad_alloc&) {
        EXPECT_TRUE(failing_new::failed());
      }
    }
    gfx::UniqueFont owned(font);
    if (!failing_new::failed()) {
      EXPECT_NE(font, nullptr) << "a clean run finds a face";
      break;
    }
    ++failures;
  }
  EXPECT_GT(failures, 3);
}

}  // namespace
