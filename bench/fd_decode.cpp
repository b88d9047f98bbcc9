// Decoding a 1600 x 1200 picture from memory in each format the file dialog
// reads, and painting the decoded image into a preview-sized rectangle.
#include <benchmark/benchmark.h>
#include <zor/dl.h>
#include <zor/fd.h>
#include <zor/gfx.h>
#include <zor/ik.h>

#include "images.h"

namespace {

// A picture with some detail, so the encoders have work to do.
testimg::Picture photo() {
  testimg::Picture p = testimg::quadrants(1600, 1200);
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
  state.SetItemsProcessed(state.iterations() * 1600 * 1200);
}
BENCHMARK(BM_Decode)
    ->Arg(FD_FORMAT_PNG)
    ->Arg(FD_FORMAT_JPEG)
    ->Arg(FD_FORMAT_BMP)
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
