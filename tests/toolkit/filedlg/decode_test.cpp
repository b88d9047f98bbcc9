// The decoders on small real files: every PNG, JPEG and BMP variant the tests can
// write, then the same files cut short, damaged, or claiming huge sizes. A file
// that cannot be read gives an error code and leaves nothing allocated.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zor/fd.h>
#include <zor/ik.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include <jpeglib.h>

#include "images.h"

namespace {

using testimg::Bytes;
using testimg::Picture;

constexpr ZorColour kRed = ZOR_RGB(255, 0, 0), kGreen = ZOR_RGB(0, 255, 0),
                    kBlue = ZOR_RGB(0, 0, 255), kWhite = ZOR_RGB(255, 255, 255);

class FdDecode : public ::testing::Test {
 protected:
  void SetUp() override { blocks_ = ik_debug_blocks(); }
  void TearDown() override {
    ik_free_bitmap(&img_);
    ik_free_bitmap(&alpha_);
    ik_debug_fail_nth(0);
    EXPECT_EQ(ik_debug_blocks(), blocks_) << "blocks leaked";
  }
  int32_t decode(const Bytes& b, bool with_alpha = false) {
    return fd_decode_image(b.data(), uint32_t(b.size()), &img_, sizeof img_,
                           with_alpha ? &alpha_ : nullptr);
  }
  // The quadrant picture's four colours, each within `tol` per channel, and no
  // pixel with anything in its top byte (0x00RRGGBB, whatever the library wrote
  // there).
  void expect_quadrants(int w, int h, int tol = 0) {
    ASSERT_EQ(img_.width, w);
    ASSERT_EQ(img_.height, h);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) ASSERT_EQ(img_.pixels[i] >> 24, 0u) << i;
    struct {
      int x, y;
      ZorColour c;
    } spots[] = {{1, 1, kRed}, {w - 2, 1, kGreen}, {1, h - 2, kBlue}, {w - 2, h - 2, kWhite}};
    for (auto& s : spots) {
      ZorColour got = ik_get_pixel(&img_, s.y, s.x);
      for (int sh : {0, 8, 16})
        EXPECT_NEAR(int((got >> sh) & 255), int((s.c >> sh) & 255), tol)
            << "pixel " << s.x << "," << s.y << " got " << std::hex << got;
    }
  }
  BitmapHandle img_{}, alpha_{};
  uint32_t blocks_ = 0;
};

TEST_F(FdDecode, PngVariantsDecodeExactly) {
  using K = testimg::PngKind;
  Picture p = testimg::quadrants(10, 6);
  for (K k : {K::Rgb8, K::Rgba8, K::Palette4, K::Rgb16, K::Interlaced}) {
    ASSERT_EQ(decode(testimg::png(p, k)), FD_LOADED) << int(k);
    expect_quadrants(10, 6);
  }
  // Palette images keep their colour table, so a palette can be made.
  ASSERT_EQ(decode(testimg::png(p, K::Palette4)), FD_LOADED);
  EXPECT_EQ(img_.bitsPerPixel, 4);
  ZorPalette pal = ik_create_palette(&img_);
  ASSERT_NE(pal, nullptr);
  ZorColour first = 0;
  ik_palette_entries(pal, &first, 1);
  EXPECT_EQ(first, kRed);  // the first colour met
  ik_delete_palette(pal);
  // Grey.
  ASSERT_EQ(decode(testimg::png(p, K::Grey8)), FD_LOADED);
  EXPECT_EQ(ik_get_pixel(&img_, 5, 9), kWhite);
  EXPECT_EQ(ik_get_pixel(&img_, 0, 0), ZOR_RGB(76, 76, 76));
}

TEST_F(FdDecode, TransparencyIsCompositedOverWhiteAndKeptAsAlpha) {
  Picture p = testimg::quadrants(4, 2);
  p.rgba[0] = 0x00FF0000;  // transparent red
  p.rgba[1] = 0x80000000;  // half-transparent black
  ASSERT_EQ(decode(testimg::png(p, testimg::PngKind::Rgba8), true), FD_LOADED);
  EXPECT_EQ(ik_get_pixel(&img_, 0, 0), kWhite);
  EXPECT_EQ(ik_get_pixel(&img_, 0, 1), ZOR_RGB(127, 127, 127));
  ASSERT_EQ(ik_check_bitmap(&alpha_), IK_OK);
  EXPECT_EQ(ik_get_pixel(&alpha_, 0, 0), 0u);
  EXPECT_EQ(ik_get_pixel(&alpha_, 0, 1), ZOR_RGB(128, 128, 128));
  EXPECT_EQ(ik_get_pixel(&alpha_, 1, 3), kWhite);
  // An opaque image has no alpha image.
  ASSERT_EQ(decode(testimg::png(testimg::quadrants(4, 2), testimg::PngKind::Rgba8), true),
            FD_LOADED);
  EXPECT_EQ(alpha_.flags & IK_BITMAP_HAS_IMAGE, 0u);
}

// Transparency first met low in the picture, in each kind of file that can carry
// it: the rows above are opaque in the alpha image, the image is composited the
// same with or without the alpha image, and a transparency chunk that leaves
// every colour opaque makes no alpha image.
TEST_F(FdDecode, TransparencyMetLowInThePictureInEveryKindOfFile) {
  using K = testimg::PngKind;
  Picture p = testimg::quadrants(10, 6);
  p.rgba[4 * 10 + 3] = 0x00FF0000;  // transparent red, row 4
  p.rgba[5 * 10 + 2] = 0x80000000;  // half-transparent black, row 5
  for (K k : {K::Rgba8, K::InterlacedRgba8, K::Palette4Alpha}) {
    const Bytes file = testimg::png(p, k);
    for (bool with_alpha : {true, false}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(k) << " alpha " << with_alpha);
      ASSERT_EQ(decode(file, with_alpha), FD_LOADED);
      expect_quadrants(10, 6);
      EXPECT_EQ(ik_get_pixel(&img_, 4, 3), kWhite);
      EXPECT_EQ(ik_get_pixel(&img_, 5, 2), ZOR_RGB(127, 127, 127));
      if (!with_alpha) {
        EXPECT_EQ(alpha_.flags & IK_BITMAP_HAS_IMAGE, 0u);
        continue;
      }
      ASSERT_EQ(ik_check_bitmap(&alpha_), IK_OK);
      for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col) {
          const ZorColour want = row == 4 && col == 3   ? 0u
                                 : row == 5 && col == 2 ? ZOR_RGB(128, 128, 128)
                                                        : kWhite;
          ASSERT_EQ(ik_get_pixel(&alpha_, row, col), want) << row << "," << col;
        }
      ik_free_bitmap(&alpha_);
    }
  }
  ASSERT_EQ(decode(testimg::png(testimg::quadrants(10, 6), K::Palette4Alpha), true), FD_LOADED);
  expect_quadrants(10, 6);
  EXPECT_EQ(alpha_.flags & IK_BITMAP_HAS_IMAGE, 0u);
}

TEST_F(FdDecode, JpegColourGreyAndOrientation) {
  Picture p = testimg::quadrants(32, 16);
  ASSERT_EQ(decode(testimg::jpeg(p)), FD_LOADED);
  expect_quadrants(32, 16, 12);
  ASSERT_EQ(decode(testimg::jpeg(p, true)), FD_LOADED);
  EXPECT_NEAR(int(ik_get_pixel(&img_, 12, 28) & 255), 255, 6);
  // Orientation 6: the stored picture is shown turned a quarter clockwise, so the
  // decoded image is 16 x 32 with the stored top-left (red) at the top-right.
  ASSERT_EQ(decode(testimg::jpeg(p, false, 6)), FD_LOADED);
  ASSERT_EQ(img_.width, 16);
  ASSERT_EQ(img_.height, 32);
  EXPECT_EQ(img_.orientation, 1);
  auto near = [](ZorColour a, ZorColour b) {
    for (int sh : {0, 8, 16})
      if (std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > 12) return false;
    return true;
  };
  EXPECT_TRUE(near(ik_get_pixel(&img_, 2, 13), kRed));     // top right
  EXPECT_TRUE(near(ik_get_pixel(&img_, 2, 2), kBlue));     // top left
  EXPECT_TRUE(near(ik_get_pixel(&img_, 29, 13), kGreen));  // bottom right
  EXPECT_TRUE(near(ik_get_pixel(&img_, 29, 2), kWhite));   // bottom left
}

TEST_F(FdDecode, BmpEveryDepthBothRowOrders) {
  Picture p = testimg::quadrants(13, 7);  // odd sizes exercise the row padding
  struct Case {
    const char* what;
    testimg::BmpOptions o;
  };
  const Case cases[] = {
      {"1 bpp", {.bpp = 1}},  // two colours only: see below
      {"4 bpp", {.bpp = 4}},
      {"4 bpp top-down", {.bpp = 4, .top_down = true}},
      {"8 bpp", {.bpp = 8}},
      {"8 bpp top-down", {.bpp = 8, .top_down = true}},
      {"8 bpp core header", {.bpp = 8, .core_header = true}},
      {"16 bpp 555", {.bpp = 16}},
      {"16 bpp 565 masks", {.bpp = 16, .bitfields = true}},
      {"24 bpp", {.bpp = 24}},
      {"24 bpp top-down", {.bpp = 24, .top_down = true}},
      {"24 bpp core header", {.bpp = 24, .core_header = true}},
      {"32 bpp", {.bpp = 32}},
      {"32 bpp top-down", {.bpp = 32, .top_down = true}},
      {"32 bpp masks", {.bpp = 32, .bitfields = true}},
      {"RLE8", {.bpp = 8, .rle = 8}},
      {"RLE4", {.bpp = 4, .rle = 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture q = p;
    if (c.o.bpp == 1)  // a two-colour picture: red left, white right
      for (int i = 0; i < q.w * q.h; ++i) q.rgba[i] = (i % q.w) < q.w / 2 ? 0xFFFF0000 : 0xFFFFFFFF;
    ASSERT_EQ(decode(testimg::bmp(q, c.o)), FD_LOADED);
    EXPECT_EQ(img_.bitsPerPixel, c.o.bpp);
    ASSERT_EQ(img_.width, 13);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) {
        uint32_t v = q.at(x, y);
        ASSERT_EQ(ik_get_pixel(&img_, y, x), ZOR_RGB(v >> 16, v >> 8, v)) << x << "," << y;
      }
  }
}

// Hand-made run-length files that steer the reader off the image: runs longer
// than the row, indexes past the colour table, moves below the last row, no end.
TEST_F(FdDecode, HostileRunLengthCodesStayInsideTheImage) {
  // A 4 x 2 RLE8 picture with a two-colour table (0 black, 1 red) and the codes.
  auto rle8 = [](std::initializer_list<uint8_t> codes) {
    Bytes b(14 + 40 + 8, 0);
    auto put32 = [&b](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    put32(10, 14 + 40 + 8);  // pixel data offset
    put32(14, 40);
    put32(18, 4);         // width
    put32(22, 2);         // height, bottom-up
    b[26] = 1;            // planes
    b[28] = 8;            // bits per pixel
    put32(30, 1);         // RLE8
    put32(46, 2);         // colours used
    b[54 + 4 + 2] = 255;  // entry 1: red
    // One by one: GCC 12 at -O2 takes the inserted range for one past the buffer.
    for (uint8_t c : codes) b.push_back(c);
    return b;
  };
  constexpr ZorColour K = ZOR_RGB(0, 0, 0), R = kRed;
  struct Case {
    const char* what;
    Bytes file;
    int32_t rc;
    ZorColour rows[2][4];  // top row first
  };
  const Case cases[] = {
      {"run past the row's end is dropped",
       rle8({6, 1, 0, 0, 0, 1}),
       FD_LOADED,
       {{K, K, K, K}, {R, R, R, R}}},
      {"literal past the row's end",
       rle8({0, 6, 1, 1, 1, 1, 1, 1, 0, 1}),
       FD_LOADED,
       {{K, K, K, K}, {R, R, R, R}}},
      {"index past the table is black",
       rle8({2, 7, 2, 1, 0, 0, 1, 1, 0, 1}),
       FD_LOADED,
       {{R, K, K, K}, {K, K, R, R}}},
      {"move past the right edge",
       rle8({0, 2, 200, 1, 1, 1, 0, 1}),
       FD_LOADED,
       {{K, K, K, K}, {K, K, K, K}}},
      {"move below the last row", rle8({0, 2, 0, 5, 1, 1, 0, 1}), FD_ERR_FORMAT, {}},
      {"rows past the last one", rle8({0, 0, 0, 0, 0, 0, 1, 1, 0, 1}), FD_ERR_FORMAT, {}},
      {"no end of picture", rle8({4, 1, 0, 0}), FD_ERR_FORMAT, {}},
      {"literal cut short", rle8({0, 4, 1, 1}), FD_ERR_FORMAT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(decode(c.file), c.rc);
    if (c.rc != FD_LOADED) {
      EXPECT_EQ(img_.flags & IK_BITMAP_HAS_IMAGE, 0u);
      continue;
    }
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(ik_get_pixel(&img_, y, x), c.rows[y][x]) << x << "," << y;
    ik_free_bitmap(&img_);
  }
}

// A progressive JPEG of the picture (the library's simple progression, ten scans).
Bytes progressive_jpeg(const Picture& p) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = JDIMENSION(p.w);
  c.image_height = JDIMENSION(p.h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(p.w) * 3);
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      uint32_t v = p.at(x, y);
      row[3 * x] = uint8_t(v >> 16), row[3 * x + 1] = uint8_t(v >> 8), row[3 * x + 2] = uint8_t(v);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(mem, mem + size);
  std::free(mem);
  jpeg_destroy_compress(&c);
  return out;
}

TEST_F(FdDecode, ProgressiveJpegAndOneOfEndlessScans) {
  Picture p = testimg::quadrants(32, 16);
  Bytes good = progressive_jpeg(p);
  ASSERT_EQ(decode(good), FD_LOADED);
  expect_quadrants(32, 16, 24);
  ik_free_bitmap(&img_);
  // The last scan (from its SOS marker to EOI) repeated: each repeat is only a
  // warning to the reader, and each is a pass over the image.
  size_t last_sos = 0;
  for (size_t i = 2; i + 1 < good.size(); ++i)
    if (good[i] == 0xFF && good[i + 1] == 0xDA) last_sos = i;
  ASSERT_GT(last_sos, 0u);
  const Bytes scan(good.begin() + last_sos, good.end() - 2);
  Bytes endless(good.begin(), good.end() - 2);
  for (int k = 0; k < 3000; ++k) endless.insert(endless.end(), scan.begin(), scan.end());
  endless.push_back(0xFF);
  endless.push_back(0xD9);
  EXPECT_EQ(decode(endless), FD_ERR_FORMAT);
  EXPECT_EQ(img_.flags & IK_BITMAP_HAS_IMAGE, 0u);
}

// Made of POSIX files (a FIFO, /dev/zero, a sparse file); not built for Windows.
#ifndef _WIN32
TEST_F(FdDecode, FilesByPathAndTheirErrors) {
  auto dir = std::filesystem::temp_directory_path() / ("zor_decode_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto file = (dir / "q.png").string();
  testimg::write_file(file, testimg::png(testimg::quadrants(6, 4), testimg::PngKind::Rgb8));
  ASSERT_EQ(fd_load_image(file.c_str(), &img_, sizeof img_, nullptr), FD_LOADED);
  expect_quadrants(6, 4);
  EXPECT_EQ(fd_load_image((dir / "missing.png").c_str(), &img_, sizeof img_, nullptr), FD_ERR_READ);
  EXPECT_EQ(fd_load_image(dir.c_str(), &img_, sizeof img_, nullptr), FD_ERR_READ);  // a folder
  // A FIFO without a writer and a device are refused at once, a file above the
  // size limit before it is read.
  const auto fifo = (dir / "fifo.png").string(), big = (dir / "big.png").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(fd_load_image(fifo.c_str(), &img_, sizeof img_, nullptr), FD_ERR_READ);
  EXPECT_EQ(fd_load_image("/dev/zero", &img_, sizeof img_, nullptr), FD_ERR_READ);
  testimg::write_file(big, testimg::png(testimg::quadrants(6, 4), testimg::PngKind::Rgb8));
  ASSERT_EQ(truncate(big.c_str(), (off_t(512) << 20) + 1), 0);  // the limit is 512 MiB
  EXPECT_EQ(fd_load_image(big.c_str(), &img_, sizeof img_, nullptr), FD_ERR_TOO_LARGE);
  EXPECT_EQ(img_.width, 6);  // a failed load keeps what the record held
  testimg::write_file((dir / "t.txt").string(), Bytes{'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(fd_load_image((dir / "t.txt").c_str(), &img_, sizeof img_, nullptr), FD_ERR_FORMAT);
  testimg::write_file((dir / "empty.bmp").string(), Bytes{});
  EXPECT_EQ(fd_load_image((dir / "empty.bmp").c_str(), &img_, sizeof img_, nullptr), FD_ERR_FORMAT);
  EXPECT_EQ(fd_load_image(file.c_str(), &img_, 163, nullptr), FD_ERR_INVALID_PARAMETER);
  EXPECT_EQ(fd_load_image(nullptr, &img_, sizeof img_, nullptr), FD_ERR_INVALID_PARAMETER);
  std::filesystem::remove_all(dir);
}
#endif

// Every good file, cut at many lengths: never a crash, never a leak, always an
// error code.
TEST_F(FdDecode, TruncatedFilesAreRefused) {
  Picture p = testimg::quadrants(24, 12);
  struct File {
    const char* what;
    Bytes b;
    size_t keep_tail;  // trailing bytes whose loss still leaves the image whole
  };
  const File files[] = {
      {"png", testimg::png(p, testimg::PngKind::Rgb8), 12},  // IEND
      {"png interlaced", testimg::png(p, testimg::PngKind::Interlaced), 12},
      {"jpeg", testimg::jpeg(p), 0},
      {"bmp 24", testimg::bmp(p, {.bpp = 24}), 0},
      {"bmp 4", testimg::bmp(p, {.bpp = 4}), 0},
      {"bmp rle8", testimg::bmp(p, {.bpp = 8, .rle = 8}), 0},
  };
  for (const File& f : files) {
    for (size_t n = 0; n + f.keep_tail < f.b.size(); n += 1 + n / 7) {
      Bytes cut(f.b.begin(), f.b.begin() + n);
      int32_t rc = decode(cut);
      EXPECT_NE(rc, FD_LOADED) << f.what << " cut to " << n << " of " << f.b.size();
      EXPECT_EQ(img_.flags, 0u);
      EXPECT_EQ(ik_debug_blocks(), blocks_) << f.what << " at " << n;
    }
  }
}

// Damaged bytes anywhere: the decoder may succeed or fail, but stays inside the
// file and releases all it made.
TEST_F(FdDecode, CorruptFilesNeverCrashOrLeak) {
  Picture p = testimg::quadrants(16, 8);
  const Bytes files[] = {testimg::png(p, testimg::PngKind::Palette4),
                         testimg::jpeg(p),
                         testimg::bmp(p, {.bpp = 8}),
                         testimg::bmp(p, {.bpp = 4, .rle = 4}),
                         testimg::bmp(p, {.bpp = 32, .bitfields = true}),
                         testimg::bmp(p, {.bpp = 16, .bitfields = true})};
  std::mt19937 rng(1234);
  for (const Bytes& f : files) {
    for (int round = 0; round < 300; ++round) {
      Bytes b = f;
      int hits = 1 + int(rng() % 4);
      for (int i = 0; i < hits; ++i) {
        // Mostly the headers, where the numbers that steer the reader live.
        size_t at = rng() % 3 ? rng() % std::min<size_t>(b.size(), 140) : rng() % b.size();
        b[at] = uint8_t(rng());
      }
      int32_t rc = decode(b);
      if (rc == FD_LOADED) {
        EXPECT_EQ(ik_check_bitmap(&img_), IK_OK);
        ik_free_bitmap(&img_);
      }
      ASSERT_EQ(ik_debug_blocks(), blocks_) << "round " << round;
    }
  }
}

TEST_F(FdDecode, HugeDimensionsAreRefusedBeforeAllocating) {
  // BMP: 100000 x 100000, and a width that overflows 32-bit row sizes.
  for (uint32_t w : {100000u, 0x7FFFFFFFu}) {
    Bytes b = testimg::bmp(testimg::quadrants(2, 2), {.bpp = 24});
    std::memcpy(&b[18], &w, 4);
    std::memcpy(&b[22], &w, 4);
    uint32_t allocs = ik_debug_alloc_count();
    EXPECT_EQ(decode(b), FD_ERR_TOO_LARGE) << w;
    EXPECT_EQ(ik_debug_alloc_count(), allocs);
  }
  // PNG: IHDR of 40000 x 40000, and 100000 x 1, with its checksum put right.
  for (uint32_t w : {40000u, 100000u}) {
    Bytes png = testimg::png(testimg::quadrants(2, 2), testimg::PngKind::Rgb8);
    uint32_t h = w == 40000u ? w : 1;
    const uint8_t bw[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
    const uint8_t bh[4] = {uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)};
    std::memcpy(&png[16], bw, 4);
    std::memcpy(&png[20], bh, 4);
    uint32_t crc = testimg::crc32(&png[12], 17);
    const uint8_t be[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    std::memcpy(&png[29], be, 4);
    uint32_t allocs = ik_debug_alloc_count();
    EXPECT_EQ(decode(png), FD_ERR_TOO_LARGE) << w;
    EXPECT_EQ(ik_debug_alloc_count(), allocs);
  }
  // JPEG: the frame header says 65000 x 65000.
  Bytes jpg = testimg::jpeg(testimg::quadrants(8, 8));
  for (size_t i = 2; i + 9 < jpg.size(); ++i)
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
      jpg[i + 5] = jpg[i + 7] = 0xFD;
      jpg[i + 6] = jpg[i + 8] = 0xE8;
      break;
    }
  EXPECT_EQ(decode(jpg), FD_ERR_TOO_LARGE);
}

TEST_F(FdDecode, MemoryFailureAtEveryStepIsReported) {
  Picture p = testimg::quadrants(8, 8);
  p.rgba[3] = 0x40123456;
  const Bytes files[] = {testimg::png(p, testimg::PngKind::Rgba8), testimg::jpeg(p),
                         testimg::bmp(p, {.bpp = 8})};
  for (const Bytes& f : files) {
    for (uint32_t n = 1; n <= 4; ++n) {
      ik_debug_fail_nth(n);
      int32_t rc = decode(f, true);
      ik_debug_fail_nth(0);
      if (rc == FD_LOADED) {
        ik_free_bitmap(&img_);
        ik_free_bitmap(&alpha_);
      } else {
        EXPECT_EQ(rc, FD_ERR_NO_MEMORY) << n;
      }
      ASSERT_EQ(ik_debug_blocks(), blocks_) << n;
    }
  }
}

}  // namespace
