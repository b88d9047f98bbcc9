// Painting bitmaps as the preview control and the pen page's join lists do.
#include <gtest/gtest.h>
#include <zor/dl.h>
#include <zor/gfx.h>
#include <zor/ik.h>

#include <vector>

namespace {

constexpr ZorColour kRed = ZOR_RGB(255, 0, 0), kGreen = ZOR_RGB(0, 255, 0),
                    kBlue = ZOR_RGB(0, 0, 255), kWhite = ZOR_RGB(255, 255, 255),
                    kGrey = ZOR_RGB(192, 192, 192);

class DlPaint : public ::testing::Test {
 protected:
  void SetUp() override { blocks_ = ik_debug_blocks(); }
  void TearDown() override {
    for (ZorDC dc : dcs_) gfx::delete_dc(dc);
    ik_free_bitmap(&bmp_);
    EXPECT_EQ(ik_debug_blocks(), blocks_) << "blocks leaked";
  }
  // A w x h image whose shown pixel (x, y) is colour(x, y).
  template <class F>
  void make(int w, int h, F colour, int orientation = 1) {
    ASSERT_EQ(ik_create_bitmap(&bmp_, 164, 1, w, h, 24, orientation, nullptr, 4, nullptr, 0),
              IK_OK);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ik_set_pixel(&bmp_, y, x, colour(x, y));
  }
  ZorDC target(gfx::Surface* s) {
    ZorDC dc = gfx::create_dc(s);
    dcs_.push_back(dc);
    return dc;
  }
  BitmapHandle bmp_{};
  std::vector<ZorDC> dcs_;
  uint32_t blocks_ = 0;
};

TEST_F(DlPaint, PreviewStretchesTheWholeImageIntoTheInnerRectangle) {
  // 32 x 16: left half red, right half blue, bottom row green.
  make(32, 16, [](int x, int y) { return y == 15 ? kGreen : x < 16 ? kRed : kBlue; });
  gfx::Surface s(100, 100, kGrey);
  ZorDC dc = target(&s);
  ZorRect src{0, 0, 32, 16}, dst{1, 1, 99, 99};
  ASSERT_EQ(dl_paint_bitmap(dc, &bmp_, &src, nullptr, &dst, nullptr, 0xCC0020), IK_OK);
  EXPECT_EQ(s.pixel(0, 0), kGrey);  // outside the destination
  EXPECT_EQ(s.pixel(99, 99), kGrey);
  EXPECT_EQ(s.pixel(1, 1), kRed);
  EXPECT_EQ(s.pixel(98, 1), kBlue);
  EXPECT_EQ(s.pixel(1, 98), kGreen);  // the last row fills the bottom
  EXPECT_EQ(s.pixel(48, 50), kRed);
  EXPECT_EQ(s.pixel(51, 50), kBlue);
}

TEST_F(DlPaint, SourceBeyondTheImageIsCutAndTheScaleKept) {
  // A join list item: source (0, 0, item width, item height) over an 85 x 38
  // picture; the picture lands 1:1 at the item's corner.
  make(85, 38, [](int x, int y) { return (x + y) % 2 ? kRed : kBlue; });
  gfx::Surface s(200, 60, kWhite);
  ZorDC dc = target(&s);
  ZorRect src{0, 0, 150, 45}, dst{10, 5, 160, 50};
  ASSERT_EQ(dl_paint_bitmap(dc, &bmp_, &src, nullptr, &dst, nullptr, gfx::kSrcCopy), IK_OK);
  for (int y = 0; y < 38; ++y)
    for (int x = 0; x < 85; ++x)
      ASSERT_EQ(s.pixel(10 + x, 5 + y), (x + y) % 2 ? kRed : kBlue) << x << "," << y;
  EXPECT_EQ(s.pixel(95, 5), kWhite);
  EXPECT_EQ(s.pixel(10, 43), kWhite);
  // A source wholly outside paints nothing.
  ZorRect away{100, 100, 120, 120};
  gfx::Surface before = s;
  EXPECT_EQ(dl_paint_bitmap(dc, &bmp_, &away, nullptr, &dst, nullptr, gfx::kSrcCopy), IK_OK);
  EXPECT_TRUE(s.same_pixels(before));
}

TEST_F(DlPaint, RasterOperationAndMirroring) {
  make(2, 1, [](int x, int) { return x ? kBlue : kRed; });
  gfx::Surface s(4, 1, kWhite);
  ZorDC dc = target(&s);
  ZorRect src{0, 0, 2, 1}, dst{0, 0, 2, 1}, mirrored{4, 0, 2, 1};
  ASSERT_EQ(dl_paint_bitmap(dc, &bmp_, &src, nullptr, &mirrored, nullptr, gfx::kSrcCopy), IK_OK);
  EXPECT_EQ(s.pixel(2, 0), kBlue);
  EXPECT_EQ(s.pixel(3, 0), kRed);
  // Source-invert twice gives the destination back.
  ASSERT_EQ(dl_paint_bitmap(dc, &bmp_, &src, nullptr, &dst, nullptr, gfx::kSrcInvert), IK_OK);
  EXPECT_EQ(s.pixel(0, 0), ZOR_RGB(0, 255, 255));  // white XOR red
  ASSERT_EQ(dl_paint_bitmap(dc, &bmp_, &src, nullptr, &dst, nullptr, gfx::kSrcInvert), IK_OK);
  EXPECT_EQ(s.pixel(0, 0), kWhite);
}

// Orientations 6 and 8 hold a picture turned a quarter: a 2 x 1 picture A B is
// stored as a column, B over A for 6, A over B for 8. Painted, it stands upright.
TEST_F(DlPaint, TurnedImagesArePaintedUpright) {
  struct Case {
    int orientation;
    ZorColour top, bottom;  // the stored 1 x 2 column
  };
  for (Case c : {Case{6, kBlue, kRed}, Case{8, kRed, kBlue}}) {
    BitmapHandle b{};
    ASSERT_EQ(ik_create_bitmap(&b, 164, 1, 2, 1, 24, c.orientation, nullptr, 4, nullptr, 0), IK_OK);
    ik_set_pixel(&b, 0, 0, c.top);
    ik_set_pixel(&b, 1, 0, c.bottom);
    gfx::Surface s(2, 1, kWhite);
    ZorDC dc = target(&s);
    ZorRect r{0, 0, 2, 1};
    ASSERT_EQ(dl_paint_bitmap(dc, &b, &r, nullptr, &r, nullptr, gfx::kSrcCopy), IK_OK);
    EXPECT_EQ(s.pixel(0, 0), kRed) << c.orientation;
    EXPECT_EQ(s.pixel(1, 0), kBlue) << c.orientation;
    ik_free_bitmap(&b);
  }
}

TEST_F(DlPaint, RefusesWhatCannotBePainted) {
  gfx::Surface s(10, 10, kWhite);
  ZorDC dc = target(&s);
  ZorRect r{0, 0, 10, 10};
  BitmapHandle empty{};
  EXPECT_EQ(dl_paint_bitmap(dc, &empty, &r, nullptr, &r, nullptr, gfx::kSrcCopy),
            IK_INVALID_PARAMETER);
  make(4, 4, [](int, int) { return kRed; });
  EXPECT_EQ(dl_paint_bitmap(nullptr, &bmp_, &r, nullptr, &r, nullptr, gfx::kSrcCopy),
            IK_INVALID_PARAMETER);
  EXPECT_EQ(dl_paint_bitmap(dc, &bmp_, nullptr, nullptr, &r, nullptr, gfx::kSrcCopy),
            IK_INVALID_PARAMETER);
  int junk = 0;
  EXPECT_EQ(dl_paint_bitmap(dc, &bmp_, &r, &junk, &r, nullptr, gfx::kSrcCopy),
            IK_INVALID_PARAMETER);
  BitmapHandle lying = bmp_;
  lying.width = 400;
  EXPECT_EQ(dl_paint_bitmap(dc, &lying, &r, nullptr, &r, nullptr, gfx::kSrcCopy), IK_BAD_RECORD);
  EXPECT_EQ(s.pixel(5, 5), kWhite);
}

TEST_F(DlPaint, PaletteOnlyForImagesWithAColourTable) {
  gfx::Surface s(4, 4);
  ZorDC dc = target(&s);
  make(4, 4, [](int, int) { return kRed; });
  EXPECT_EQ(dl_create_palette(dc, &bmp_), nullptr);
  const ZorColour two[2] = {kRed, kBlue};
  BitmapHandle mono{};
  ASSERT_EQ(ik_create_bitmap(&mono, 164, 1, 8, 8, 1, 1, two, 4, nullptr, 0), IK_OK);
  ZorPalette p = dl_create_palette(dc, &mono);
  ASSERT_NE(p, nullptr);
  ZorColour got[2] = {};
  EXPECT_EQ(ik_palette_entries(p, got, 2), 2u);
  EXPECT_EQ(got[1], kBlue);
  // Selecting it is harmless on a true-colour surface.
  ZorPalette old = gfx::select_palette(dc, p, true);
  EXPECT_EQ(gfx::realize_palette(dc), 0);
  gfx::select_palette(dc, old, true);
  ik_delete_palette(p);
  ik_free_bitmap(&mono);
}

}  // namespace
