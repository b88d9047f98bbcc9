// Decoding a 1600 x 1200 picture from memory in each format the file dialog
// reads, and painting the decoded image into a preview-sized rectangle.
//
// BM_DecodeVsLibrary times fd_decode_image of a PNG and a JPEG file against the
// library's own decoding of the same file into the same pixel format (32-bit
// pixels: blue, green, red, then a filler byte) in the same loop. Both write into
// a block of the same size from the allocator, taken just before the decoding and
// released after it, which after the first round hands back pages already
// faulted in (the counters "faults_per_decode" and "library_faults_per_decode"
// show it). The counter "vs_library" is the decoder's median time over the
// library's (the goal is at most 1.05).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zor/dl.h>
#include <zor/fd.h>
#include <zor/gfx.h>
#include <zor/ik.h>

#include <chrono>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "images.h"
#include "median.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1200;

// A picture with some detail, so the encoders have work to do.
testimg::Picture photo() {
  testimg::Picture p = testimg::quadrants(kWidth, kHeight);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      p.rgba[size_t(y) * p.w + x] ^= uint32_t((x * 7 + y * 13) & 0x3F) * 0x010101u;
  return p;
}

const testimg::Bytes& file(int format) {
  static const testimg::Picture p = photo();
  static const testimg::Bytes png = testimg::png(p, testimg::PngKind::Rgb8);
  static const testimg::Bytes jpg = testimg::jpeg(p);
  static const testimg::Bytes bmp = testimg::bmp(p, {.bpp = 24});
  return format == FD_FORMAT_PNG ? png : format == FD_FORMAT_JPEG ? jpg : bmp;
}

void BM_Decode(benchmark::State& state) {
  const testimg::Bytes& b = file(int(state.range(0)));
  for (auto _ : state) {
    BitmapHandle img{};
    if (fd_decode_image(b.data(), uint32_t(b.size()), &img, sizeof img, nullptr) != FD_LOADED) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(img.pixels);
    ik_free_bitmap(&img);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_Decode)
    ->Arg(FD_FORMAT_PNG)
    ->Arg(FD_FORMAT_JPEG)
    ->Arg(FD_FORMAT_BMP)
    ->Unit(benchmark::kMillisecond);

// ---- The libraries' own decoding ------------------------------------------------

struct PngMemory {
  const uint8_t* data;
  size_t size, pos;
};

void png_read_memory(png_structp png, png_bytep out, png_size_t n) {
  auto* m = static_cast<PngMemory*>(png_get_io_ptr(png));
  if (n > m->size - m->pos) png_error(png, "truncated");
  std::memcpy(out, m->data + m->pos, n);
  m->pos += n;
}

// libpng's read of the whole image, straight into the rows given.
bool png_reference(const testimg::Bytes& b, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  PngMemory m{b.data(), b.size(), 0};
  if (!setjmp(png_jmpbuf(png))) {
    png_set_read_fn(png, &m, png_read_memory);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_image_width(png, info) == kWidth && png_get_image_height(png, info) == kHeight) {
      png_read_image(png, rows.data());
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

// libjpeg-turbo's decoding, scan line by scan line straight into the rows given.
bool jpeg_reference(const testimg::Bytes& b, std::vector<JSAMPROW>& rows) {
  struct Error {
    jpeg_error_mgr mgr;
    jmp_buf jump;
  } err;
  jpeg_decompress_struct ci;
  ci.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = [](j_common_ptr c) {
    std::longjmp(reinterpret_cast<Error*>(c->err)->jump, 1);
  };
  jpeg_create_decompress(&ci);
  bool ok = false;
  if (!setjmp(err.jump)) {
    jpeg_mem_src(&ci, b.data(), static_cast<unsigned long>(b.size()));
    jpeg_read_header(&ci, TRUE);
    ci.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&ci);
    if (ci.output_width == kWidth && ci.output_height == kHeight) {
      while (ci.output_scanline < ci.output_height) {
        JSAMPROW row = rows[ci.output_scanline];
        jpeg_read_scanlines(&ci, &row, 1);
      }
      jpeg_finish_decompress(&ci);
      ok = true;
    }
  }
  jpeg_destroy_decompress(&ci);
  return ok;
}

long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void BM_DecodeVsLibrary(benchmark::State& state) {
  const int format = int(state.range(0));
  const testimg::Bytes& b = file(format);
  const size_t count = size_t(kWidth) * kHeight;
  std::vector<uint8_t*> rows(kHeight);
  BitmapHandle img{};
  std::vector<double> ours, library;
  long ours_faults = 0, library_faults = 0;
  bool ok = true;
  using clock = std::chrono::steady_clock;
  auto time_ours = [&] {
    const long f0 = minor_faults();
    auto t0 = clock::now();
    ok &= fd_decode_image(b.data(), uint32_t(b.size()), &img, sizeof img, nullptr) == FD_LOADED;
    auto t1 = clock::now();
    ours_faults += minor_faults() - f0;
    benchmark::DoNotOptimize(img.pixels);
    ik_free_bitmap(&img);
    ours.push_back(std::chrono::duration<double>(t1 - t0).count());
  };
  // The library's pixels come from the allocator as the decoder's do, a block
  // of the same size taken before the decoding and released after it.
  auto time_library = [&] {
    const long f0 = minor_faults();
    auto t0 = clock::now();
    std::unique_ptr<uint32_t[]> pixels(new uint32_t[count]);
    for (int y = 0; y < kHeight; ++y)
      rows[y] = reinterpret_cast<uint8_t*>(pixels.get() + size_t(y) * kWidth);
    ok &= format == FD_FORMAT_PNG ? png_reference(b, rows) : jpeg_reference(b, rows);
    auto t1 = clock::now();
    library_faults += minor_faults() - f0;
    benchmark::DoNotOptimize(pixels.get());
    benchmark::ClobberMemory();
    pixels.reset();
    library.push_back(std::chrono::duration<double>(t1 - t0).count());
  };
  // Once each before the loop, so the allocator holds the pages both write.
  time_ours();
  time_library();
  ours.clear();
  library.clear();
  ours_faults = library_faults = 0;
  // Each decodes a few times in a row, the two taking turns, so that each finds
  // its own buffer in the cache as a program decoding one file after another does.
  constexpr int kRun = 4;
  for (auto _ : state) {
    for (int i = 0; i < kRun; ++i) time_ours();
    for (int i = 0; i < kRun; ++i) time_library();
    if (!ok) {
      state.SkipWithError("decode failed");
      return;
    }
    state.SetIterationTime(median({ours.end() - kRun, ours.end()}));
  }
  const double o = median(ours), l = median(library);
  state.counters["ours_ms"] = o * 1e3;
  state.counters["library_ms"] = l * 1e3;
  state.counters["vs_library"] = l > 0 ? o / l : 0;
  state.counters["faults_per_decode"] = double(ours_faults) / double(ours.size());
  state.counters["library_faults_per_decode"] = double(library_faults) / double(library.size());
}
BENCHMARK(BM_DecodeVsLibrary)
    ->Arg(FD_FORMAT_PNG)
    ->Arg(FD_FORMAT_JPEG)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PaintPreview(benchmark::State& state) {
  const testimg::Bytes& b = file(FD_FORMAT_BMP);
  BitmapHandle img{};
  fd_decode_image(b.data(), uint32_t(b.size()), &img, sizeof img, nullptr);
  gfx::Surface s(122, 104);
  ZorDC dc = gfx::create_dc(&s);
  ZorRect src{0, 0, img.width, img.height}, dst{1, 1, 121, 103};
  for (auto _ : state) dl_paint_bitmap(dc, &img, &src, nullptr, &dst, nullptr, gfx::kSrcCopy);
  gfx::delete_dc(dc);
  ik_free_bitmap(&img);
}
BENCHMARK(BM_PaintPreview);

}  // namespace

BENCHMARK_MAIN();
