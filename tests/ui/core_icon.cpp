// Icons of the window layer: made from two pictures, read back by any backend,
// refused once destroyed or when not made here.
#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/ui.h>

namespace {

TEST(Icons, KeepCopiesOfTheirPicturesUntilDestroyed) {
  gfx::Surface small(16, 16, ZOR_RGB(1, 2, 3));
  gfx::Surface large(32, 32, ZOR_RGB(4, 5, 6));
  const gfx::Surface original = small;
  ZorIcon icon = ui::create_icon(small, large);
  ASSERT_NE(icon, nullptr);
  small = gfx::Surface(1, 1, 0);  // the icon keeps its own copy
  const gfx::Surface* s = ui::icon_picture(icon, true);
  const gfx::Surface* l = ui::icon_picture(icon, false);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(s->width(), 16);
  EXPECT_EQ(s->row(3)[4], original.row(3)[4]);
  EXPECT_EQ(l->width(), 32);
  ui::destroy_icon(icon);
  EXPECT_EQ(ui::icon_picture(icon, true), nullptr);
  ui::destroy_icon(icon);  // a second destroy is refused safely
}

TEST(Icons, AnIconNotMadeHereHasNoPicture) {
  int foreign = 0;
  EXPECT_EQ(ui::icon_picture(reinterpret_cast<ZorIcon>(&foreign), true), nullptr);
  EXPECT_EQ(ui::icon_picture(nullptr, false), nullptr);
  ui::destroy_icon(reinterpret_cast<ZorIcon>(&foreign));  // ignored
}

}  // namespace
