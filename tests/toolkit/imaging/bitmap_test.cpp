// Bitmap records as the dialogs use them: the pen page's join pictures (create,
// draw through a device context, copy, recolour pixel by pixel), the pattern and
// raster pages' copies and releases, palettes for the preview, and records that
// do not say the truth about their image.
#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/ik.h>

#include <cstring>
#include <vector>

namespace {

int32_t read_i32(const void* rec, size_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const char*>(rec) + offset, 4);
  return v;
}

int32_t create(BitmapHandle* b, int w, int h, int bpp = 24, int orientation = 1,
               const ZorColour* colours = nullptr, const uint32_t* pixels = nullptr) {
  return ik_create_bitmap(b, sizeof(BitmapHandle), 1, w, h, bpp, orientation, colours, 4, pixels,
                          0);
}

class IkBitmap : public ::testing::Test {
 protected:
  void SetUp() override { blocks_ = ik_debug_blocks(); }
  void TearDown() override {
    ik_debug_fail_nth(0);
    EXPECT_EQ(ik_debug_blocks(), blocks_) << "blocks leaked";
  }
  uint32_t blocks_ = 0;
};

TEST_F(IkBitmap, CreateMakesAnEmptyImageWithTheDocumentedFields) {
  BitmapHandle b{};
  ASSERT_EQ(sizeof b, 164u);
  // As the pen page calls it: (record, 164, 1, w, h, bpp, 1, none, 4, none, 0).
  ASSERT_EQ(ik_create_bitmap(&b, 164, 1, 85, 38, 24, 1, nullptr, 4, nullptr, 0), IK_OK);
  EXPECT_EQ(read_i32(&b, 12), 85);
  EXPECT_EQ(read_i32(&b, 16), 38);
  EXPECT_EQ(read_i32(&b, 36) & 1, 1);
  EXPECT_EQ(read_i32(&b, 48), 1);
  EXPECT_EQ(b.bitsPerPixel, 24);
  EXPECT_EQ(ik_check_bitmap(&b), IK_OK);
  for (int r = 0; r < 38; ++r)
    for (int c = 0; c < 85; ++c) ASSERT_EQ(ik_get_pixel(&b, r, c), 0u);
  // Pixels are stored as 0x00RRGGBB, so a gfx surface can wrap them; the
  // operations speak 0x00BBGGRR.
  EXPECT_EQ(ik_set_pixel(&b, 2, 5, ZOR_RGB(0x11, 0x22, 0x33)), ZOR_RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(b.pixels[2 * b.stride + 5], 0x112233u);
  EXPECT_EQ(ik_get_pixel(&b, 2, 5), ZOR_RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(ik_free_bitmap(&b), IK_OK);
  EXPECT_EQ(read_i32(&b, 36) & 1, 0);
  EXPECT_EQ(b.width, 85);  // the size fields stay
}

TEST_F(IkBitmap, AnUnclearedImageIsAWholeImageForTheCallerToFill) {
  // As a decoder makes its image: the record is complete, the pixels its to write.
  BitmapHandle b{};
  ASSERT_EQ(ik_create_bitmap(&b, 164, 1, 7, 5, 8, 6, nullptr, 4, nullptr, IK_CREATE_UNCLEARED),
            IK_OK);
  EXPECT_EQ(ik_check_bitmap(&b), IK_OK);
  EXPECT_EQ(b.orientation, 6);
  ASSERT_EQ(ik_stored_width(&b), 5);
  ASSERT_EQ(ik_stored_height(&b), 7);
  EXPECT_EQ(ik_block_size(b.pixels), 5u * 7u * 4u);
  for (int i = 0; i < 35; ++i) b.pixels[i] = 0x0A0B0C;
  EXPECT_EQ(ik_get_pixel(&b, 6, 4), ZOR_RGB(0x0A, 0x0B, 0x0C));  // stored row, column
  ik_free_bitmap(&b);
}

TEST_F(IkBitmap, CreateRefusesBadArgumentsAndLeavesTheRecordAlone) {
  struct Case {
    const char* what;
    uint32_t size;
    int kind, w, h, bpp, orientation, align;
    uint32_t options;
  };
  const Case cases[] = {
      {"record size", 163, 1, 4, 4, 24, 1, 4, 0},
      {"kind", 164, 0, 4, 4, 24, 1, 4, 0},
      {"zero width", 164, 1, 0, 4, 24, 1, 4, 0},
      {"negative height", 164, 1, 4, -4, 24, 1, 4, 0},
      {"side too long", 164, 1, IK_MAX_SIDE + 1, 1, 24, 1, 4, 0},
      {"pixel count overflows", 164, 1, 65535, 65535, 32, 1, 4, 0},
      {"depth", 164, 1, 4, 4, 3, 1, 4, 0},
      {"orientation 0", 164, 1, 4, 4, 24, 0, 4, 0},
      {"orientation 9", 164, 1, 4, 4, 24, 9, 4, 0},
      {"row alignment", 164, 1, 4, 4, 24, 1, 3, 0},
      {"unknown option", 164, 1, 4, 4, 24, 1, 4, 0x2},
  };
  BitmapHandle b{};
  ASSERT_EQ(create(&b, 3, 2), IK_OK);
  BitmapHandle before = b;
  for (const Case& c : cases) {
    EXPECT_EQ(ik_create_bitmap(&b, c.size, c.kind, c.w, c.h, c.bpp, c.orientation, nullptr, c.align,
                               nullptr, c.options),
              IK_INVALID_PARAMETER)
        << c.what;
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0) << c.what;
  }
  EXPECT_EQ(create(nullptr, 3, 2), IK_INVALID_PARAMETER);
  ik_free_bitmap(&b);
}

TEST_F(IkBitmap, CreateAndCopyUnderMemoryFailureChangeNothing) {
  const ZorColour grey[2] = {ZOR_RGB(0, 0, 0), ZOR_RGB(255, 255, 255)};
  BitmapHandle b{}, c{};
  ASSERT_EQ(create(&b, 4, 4), IK_OK);
  ik_set_pixel(&b, 1, 1, 0x123456);
  BitmapHandle before = b;
  for (uint32_t n : {1u, 2u}) {  // the pixels, then the colour table
    ik_debug_fail_nth(n);
    EXPECT_EQ(create(&b, 8, 8, 1, 1, grey), IK_NO_MEMORY) << n;
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
    EXPECT_EQ(ik_get_pixel(&b, 1, 1), 0x123456u);
  }
  ASSERT_EQ(create(&c, 8, 8, 1, 1, grey), IK_OK);
  BitmapHandle cbefore = c;
  for (uint32_t n : {1u, 2u}) {
    ik_debug_fail_nth(n);
    EXPECT_EQ(ik_copy_bitmap(&b, &c, 164), IK_NO_MEMORY) << n;
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
  }
  EXPECT_EQ(std::memcmp(&c, &cbefore, sizeof c), 0);
  ik_free_bitmap(&b);
  ik_free_bitmap(&c);
}

TEST_F(IkBitmap, CopyIsIndependentAndReplacesWhatTheDestinationHeld) {
  BitmapHandle src{}, dst{};
  ASSERT_EQ(create(&src, 5, 3), IK_OK);
  ik_set_pixel(&src, 2, 4, ZOR_RGB(255, 0, 0));
  ASSERT_EQ(create(&dst, 50, 50), IK_OK);  // an image the copy must release
  uint32_t with_both = ik_debug_blocks();
  ASSERT_EQ(ik_copy_bitmap(&dst, &src, 164), IK_OK);
  EXPECT_EQ(ik_debug_blocks(), with_both);
  EXPECT_EQ(dst.width, 5);
  EXPECT_EQ(dst.height, 3);
  EXPECT_NE(dst.pixels, src.pixels);
  ik_set_pixel(&src, 2, 4, ZOR_RGB(0, 0, 255));
  EXPECT_EQ(ik_get_pixel(&dst, 2, 4), ZOR_RGB(255, 0, 0));
  EXPECT_EQ(ik_copy_bitmap(&dst, &dst, 164), IK_OK);  // onto itself: nothing happens
  EXPECT_EQ(ik_copy_bitmap(&dst, &src, 163), IK_INVALID_PARAMETER);

  // A record copied byte by byte shares the original's blocks; copying the
  // original over it must not release them.
  BitmapHandle alias = src;
  ASSERT_EQ(ik_copy_bitmap(&alias, &src, 164), IK_OK);
  EXPECT_NE(alias.pixels, src.pixels);
  EXPECT_EQ(ik_get_pixel(&src, 2, 4), ZOR_RGB(0, 0, 255));

  // An empty record copies as an empty record.
  BitmapHandle empty{};
  ASSERT_EQ(ik_copy_bitmap(&dst, &empty, 164), IK_OK);
  EXPECT_EQ(dst.flags & IK_BITMAP_HAS_IMAGE, 0u);
  EXPECT_EQ(dst.pixels, nullptr);
  ik_free_bitmap(&src);
  ik_free_bitmap(&alias);
  ik_free_bitmap(&dst);
  EXPECT_EQ(ik_free_bitmap(&dst), IK_OK);    // twice: nothing left to release
  EXPECT_EQ(ik_free_bitmap(&empty), IK_OK);  // a cleared record
  EXPECT_EQ(ik_free_bitmap(nullptr), IK_INVALID_PARAMETER);
}

TEST_F(IkBitmap, RecordsThatLieAboutTheirImageAreRefused) {
  BitmapHandle good{};
  ASSERT_EQ(create(&good, 8, 8), IK_OK);
  uint32_t stack_pixels[4] = {};
  std::vector<std::pair<const char*, BitmapHandle>> lies;
  BitmapHandle b = good;
  b.pixels = stack_pixels;  // not a kernel block
  lies.push_back({"foreign pixels", b});
  b = good;
  b.width = 9;  // more pixels than the block has
  b.stride = 9;
  lies.push_back({"width beyond block", b});
  b = good;
  b.stride = 4;
  lies.push_back({"stride below width", b});
  b = good;
  b.orientation = 12;
  lies.push_back({"orientation", b});
  b = good;
  b.pixels = nullptr;
  lies.push_back({"no pixels", b});
  for (auto& [what, rec] : lies) {
    EXPECT_EQ(ik_check_bitmap(&rec), IK_BAD_RECORD) << what;
    EXPECT_EQ(ik_get_pixel(&rec, 0, 0), IK_INVALID_COLOUR) << what;
    EXPECT_EQ(ik_set_pixel(&rec, 0, 0, 0), IK_INVALID_COLOUR) << what;
    EXPECT_EQ(ik_get_bitmap_dc(&rec), nullptr) << what;
    BitmapHandle dst{};
    EXPECT_EQ(ik_copy_bitmap(&dst, &rec, 164), IK_BAD_RECORD) << what;
    EXPECT_EQ(dst.flags, 0u) << what;
  }
  // Pixels outside the image, and records without one.
  EXPECT_EQ(ik_get_pixel(&good, 8, 0), IK_INVALID_COLOUR);
  EXPECT_EQ(ik_get_pixel(&good, 0, -1), IK_INVALID_COLOUR);
  EXPECT_EQ(ik_set_pixel(&good, 0, 8, 0), IK_INVALID_COLOUR);
  BitmapHandle empty{};
  EXPECT_EQ(ik_get_pixel(&empty, 0, 0), IK_INVALID_COLOUR);
  EXPECT_EQ(ik_get_bitmap_dc(&empty), nullptr);
  EXPECT_EQ(ik_check_bitmap(&empty), IK_INVALID_PARAMETER);
  // Freeing a record whose addresses are foreign refuses them instead of
  // corrupting the heap.
  uint32_t bad = ik_debug_bad_frees();
  BitmapHandle foreign = lies[0].second;
  foreign.colours = nullptr;
  ik_free_bitmap(&foreign);
  EXPECT_EQ(ik_debug_bad_frees(), bad + 1);
  ik_free_bitmap(&good);
}

// The pen page's join pictures: an 85 x 38 picture is drawn in through a device
// context, copied, and the copies recoloured pixel by pixel.
TEST_F(IkBitmap, JoinPicturesAreDrawnCopiedAndRecoloured) {
  gfx::Surface picture(85, 38, ZOR_RGB(255, 255, 255));
  for (int x = 10; x < 60; ++x) picture.set_pixel(x, 20, ZOR_RGB(0, 0, 0));
  picture.set_pixel(0, 0, ZOR_RGB(128, 128, 128));

  BitmapHandle rec[2] = {};
  ASSERT_EQ(create(&rec[0], 85, 38), IK_OK);
  ZorDC dc = ik_get_bitmap_dc(&rec[0]);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(gfx::dc_surface(dc)->width(), 85);
  gfx::bit_blt(dc, 0, 0, picture, ZorRect{0, 0, 85, 38});
  EXPECT_EQ(ik_release_bitmap_dc(dc), IK_OK);
  EXPECT_EQ(ik_release_bitmap_dc(dc), IK_INVALID_PARAMETER);  // once only
  ASSERT_EQ(ik_copy_bitmap(&rec[1], &rec[0], 164), IK_OK);

  const ZorColour window = ZOR_RGB(250, 250, 240), highlight = ZOR_RGB(0, 0, 128);
  for (int r = 0; r < 38; ++r)
    for (int c = 0; c < 85; ++c) {
      ZorColour p0 = ik_get_pixel(&rec[0], r, c);
      if (p0 == 0xFFFFFF) ik_set_pixel(&rec[0], r, c, window);
      ZorColour p1 = ik_get_pixel(&rec[1], r, c);
      if (p1 == 0xFFFFFF) ik_set_pixel(&rec[1], r, c, highlight);
      if (p1 == 0x000000) ik_set_pixel(&rec[1], r, c, 0xFFFFFF);
    }
  EXPECT_EQ(ik_get_pixel(&rec[0], 5, 5), window);
  EXPECT_EQ(ik_get_pixel(&rec[0], 20, 30), 0u);
  EXPECT_EQ(ik_get_pixel(&rec[1], 5, 5), highlight);
  EXPECT_EQ(ik_get_pixel(&rec[1], 20, 30), 0xFFFFFFu);
  EXPECT_EQ(ik_get_pixel(&rec[1], 0, 0), ZOR_RGB(128, 128, 128));  // grey edges stay
  for (auto& b : rec) ik_free_bitmap(&b);
}

TEST_F(IkBitmap, DeviceContextKeepsItsPixelsWhenTheImageGoesFirst) {
  BitmapHandle b{};
  ASSERT_EQ(create(&b, 20, 10), IK_OK);
  ZorDC dc = ik_get_bitmap_dc(&b);
  ASSERT_NE(dc, nullptr);
  uint32_t open_blocks = ik_debug_blocks();
  ik_free_bitmap(&b);
  EXPECT_EQ(ik_debug_blocks(), open_blocks);  // still drawn into
  gfx::fill_rect(dc, ZorRect{0, 0, 20, 10}, gfx::Brush{});
  ik_release_bitmap_dc(dc);  // now released: TearDown checks the count
}

TEST_F(IkBitmap, TurnedOrientationsSwapTheStoredRaster) {
  BitmapHandle b{};
  ASSERT_EQ(create(&b, 30, 10, 24, 6), IK_OK);
  EXPECT_EQ(b.width, 30);
  EXPECT_EQ(b.height, 10);
  EXPECT_EQ(ik_stored_width(&b), 10);
  EXPECT_EQ(ik_stored_height(&b), 30);
  EXPECT_NE(ik_get_pixel(&b, 29, 9), IK_INVALID_COLOUR);
  EXPECT_EQ(ik_get_pixel(&b, 9, 29), IK_INVALID_COLOUR);
  ZorDC dc = ik_get_bitmap_dc(&b);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(gfx::dc_surface(dc)->width(), 10);
  EXPECT_EQ(gfx::dc_surface(dc)->height(), 30);
  ik_release_bitmap_dc(dc);
  ik_free_bitmap(&b);
}

TEST_F(IkBitmap, InitialPixelsAndPalettes) {
  const uint32_t px[6] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  ZorColour table[16];
  for (int i = 0; i < 16; ++i) table[i] = ZOR_RGB(i * 16, i, 255 - i);
  BitmapHandle indexed{}, rgb{};
  ASSERT_EQ(create(&indexed, 3, 2, 4, 1, table, px), IK_OK);
  ASSERT_EQ(create(&rgb, 3, 2, 24, 1, table, px), IK_OK);  // table ignored: true colour
  EXPECT_EQ(ik_get_pixel(&indexed, 0, 2), ZOR_RGB(255, 0, 0));
  EXPECT_EQ(ik_get_pixel(&indexed, 1, 2), ZOR_RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(rgb.colourCount, 0u);

  EXPECT_EQ(ik_create_palette(&rgb), nullptr);
  BitmapHandle empty{};
  EXPECT_EQ(ik_create_palette(&empty), nullptr);
  ZorPalette pal = ik_create_palette(&indexed);
  ASSERT_NE(pal, nullptr);
  ZorColour got[16] = {};
  EXPECT_EQ(ik_palette_entries(pal, got, 16), 16u);
  EXPECT_EQ(std::memcmp(got, table, sizeof table), 0);
  ik_delete_palette(pal);
  ik_delete_palette(pal);  // a second delete is ignored
  EXPECT_EQ(ik_palette_entries(pal, got, 16), 0u);

  // The palette survives a copy of the image.
  BitmapHandle copy{};
  ASSERT_EQ(ik_copy_bitmap(&copy, &indexed, 164), IK_OK);
  ZorPalette pal2 = ik_create_palette(&copy);
  ASSERT_NE(pal2, nullptr);
  EXPECT_EQ(ik_palette_entries(pal2, nullptr, 0), 16u);
  ik_delete_palette(pal2);
  for (BitmapHandle* b : {&indexed, &rgb, &copy}) ik_free_bitmap(b);
}

}  // namespace

TEST_F(IkBitmap, TwoDeviceContextsOverOneImageOutliveItTogether) {
  // Two contexts may draw into one image; freeing the image must not pull the
  // pixels from under either, whichever is released first.
  for (int first_released = 0; first_released < 2; ++first_released) {
    BitmapHandle b{};
    ASSERT_EQ(create(&b, 16, 8), IK_OK);
    ZorDC dc[2] = {ik_get_bitmap_dc(&b), ik_get_bitmap_dc(&b)};
    ASSERT_NE(dc[0], nullptr);
    ASSERT_NE(dc[1], nullptr);
    ik_free_bitmap(&b);
    ik_release_bitmap_dc(dc[first_released]);
    ZorDC other = dc[1 - first_released];
    gfx::fill_rect(other, ZorRect{0, 0, 16, 8}, gfx::Brush{});  // still its own pixels
    EXPECT_EQ(gfx::get_pixel(other, 3, 3), ZOR_RGB(255, 255, 255));
    ik_release_bitmap_dc(other);  // the last one lets the pixels go: TearDown counts
  }
}
