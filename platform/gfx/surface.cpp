// Surfaces, PNG files and the binary raster operations.
#include <png.h>

#include <cstring>

#include "internal.h"

namespace gfx {

// Negative sizes become zero. The pixels are packed with no gap between rows, so the stride,
// counted in pixels, equals the width, and data_ is null when there are no pixels.
Surface::Surface(int width, int height, ZorColour fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  stride_ = width_;
  own_.assign(static_cast<size_t>(width_) * height_, to_pixel(fill));
  data_ = own_.empty() ? nullptr : own_.data();
}

// Makes a view over the caller's memory: nothing is copied and own_ stays empty, so the pixels
// must outlive the view. A null pointer, a size that is not positive or a stride below the width
// gives back the default surface.
Surface Surface::wrap(uint32_t* pixels, int width, int height, int stride) {
  Surface s;
  if (!pixels || width <= 0 || height <= 0 || stride < width) return s;
  s.data_ = pixels;
  s.width_ = width;
  s.height_ = height;
  s.stride_ = stride;
  return s;
}

// A copy owns its pixels even when the source is a wrapped view, and it drops any row padding: a
// view 10 wide with a stride of 16 becomes a buffer with a stride of 10. Hence the row-by-row
// copy.
Surface::Surface(const Surface& other)
    : width_(other.width_), height_(other.height_), stride_(other.width_) {
  own_.resize(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y)
    std::memcpy(own_.data() + static_cast<size_t>(y) * width_, other.row(y),
                sizeof(uint32_t) * width_);
  data_ = own_.empty() ? nullptr : own_.data();
}

Surface& Surface::operator=(const Surface& other) {
  if (this != &other) {
    // The copy is built first, so if its allocation throws, this surface is unchanged.
    Surface copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// Moving a vector hands over its buffer, so other.data_ stays valid whether it points into own_ or
// at wrapped memory.
Surface::Surface(Surface&& other) noexcept
    : own_(std::move(other.own_)),
      data_(other.data_),
      width_(other.width_),
      height_(other.height_),
      stride_(other.stride_) {
  // The source is left as an empty surface, with no pointer to pixels it no longer holds.
  other.own_.clear();
  other.data_ = nullptr;
  other.width_ = other.height_ = other.stride_ = 0;
}

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this != &other) {
    own_ = std::move(other.own_);
    data_ = other.data_;
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.stride_;
    other.own_.clear();
    other.data_ = nullptr;
    other.width_ = other.height_ = other.stride_ = 0;
  }
  return *this;
}

ZorColour Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kInvalidColour;
  return from_pixel(row(y)[x]);
}

void Surface::set_pixel(int x, int y, ZorColour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  row(y)[x] = to_pixel(c);
}

void Surface::fill(ZorColour c) {
  uint32_t p = to_pixel(c);
  // Filled by rows, because a wrapped surface may have padding past width_ that must stay
  // untouched.
  for (int y = 0; y < height_; ++y) std::fill_n(row(y), width_, p);
}

// Keeps the top-left part common to both sizes and gives the rest the fill colour. A wrapped
// surface comes out owning its pixels, detached from the caller's memory.
void Surface::resize(int width, int height, ZorColour fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<uint32_t> next(static_cast<size_t>(width) * height, to_pixel(fill));
  int cw = std::min(width, width_), ch = std::min(height, height_);
  for (int y = 0; y < ch; ++y)
    std::memcpy(next.data() + static_cast<size_t>(y) * width, row(y), sizeof(uint32_t) * cw);
  // Replaced only after the copy above, since row(y) still reads the old buffer.
  own_ = std::move(next);
  data_ = own_.empty() ? nullptr : own_.data();
  width_ = width;
  height_ = height;
  stride_ = width;
}

// The top byte is ignored: 0xFF102030 equals 0x00102030.
bool Surface::same_pixels(const Surface& other) const {
  if (width_ != other.width_ || height_ != other.height_) return false;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if ((row(y)[x] & 0xFFFFFF) != (other.row(y)[x] & 0xFFFFFF)) return false;
  return true;
}

// ---- PNG ----------------------------------------------------------------------

namespace {
void set_error(std::string* error, const std::string& text) {
  if (error) *error = text;
}
}  // namespace

bool write_png(const Surface& s, const std::string& path, std::string* error) {
  if (s.width() <= 0 || s.height() <= 0) {
    set_error(error, "cannot write an empty surface to " + path);
    return false;
  }
  // The cast comes first so that the product is computed in size_t, not int.
  std::vector<uint8_t> rgb(static_cast<size_t>(s.width()) * s.height() * 3);
  uint8_t* o = rgb.data();
  for (int y = 0; y < s.height(); ++y) {
    const uint32_t* r = s.row(y);
    for (int x = 0; x < s.width(); ++x) {
      *o++ = (r[x] >> 16) & 0xFF;
      *o++ = (r[x] >> 8) & 0xFF;
      *o++ = r[x] & 0xFF;
    }
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(s.width());
  img.height = static_cast<png_uint_32>(s.height());
  img.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed, as rgb is.
  if (!png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    set_error(error, "cannot write " + path + ": " + img.message);
    png_image_free(&img);
    return false;
  }
  png_image_free(&img);
  return true;
}

// *out is assigned only on success; each failure leaves it as it was.
bool read_png(const std::string& path, Surface* out, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    set_error(error, "cannot read " + path + ": " + img.message);
    png_image_free(&img);
    return false;
  }
  // The header's size is checked before anything is allocated for it: at most 32768
  // on a side and 64 Mi pixels in all.
  if (img.width == 0 || img.height == 0 || img.width > 32768 || img.height > 32768 ||
      uint64_t(img.width) * img.height > (uint64_t(1) << 26)) {
    set_error(error, "cannot read " + path + ": image too large (" + std::to_string(img.width) +
                         " x " + std::to_string(img.height) + ")");
    png_image_free(&img);
    return false;
  }
  // Transparent pixels are composed over white; 0x00RRGGBB in memory is B, G, R, A.
  img.format = PNG_FORMAT_BGRA;
  Surface s(static_cast<int>(img.width), static_cast<int>(img.height));
  if (!png_image_finish_read(&img, nullptr, s.data(), 0, nullptr)) {
    set_error(error, "cannot read " + path + ": " + img.message);
    png_image_free(&img);
    return false;
  }
  // On success png_image_finish_read has already released img, so no png_image_free is needed
  // here.
  for (int y = 0; y < s.height(); ++y) {
    uint32_t* r = s.row(y);
    for (int x = 0; x < s.width(); ++x) {
      uint32_t p = r[x], a = p >> 24;
      if (a == 255) {
        r[x] = p & 0xFFFFFF;
      } else {
        // Straight alpha over white.
        uint32_t o = 0;
        for (int sh = 0; sh <= 16; sh += 8) {
          uint32_t c = (p >> sh) & 0xFF;
          // Adding 127 rounds to nearest: c = 100 with a = 51 gives (5100 + 52020 + 127) / 255 =
          // 224, and a = 0 gives 255, plain white.
          uint32_t v = (c * a + 255 * (255 - a) + 127) / 255;
          o |= v << sh;
        }
        r[x] = o;
      }
    }
  }
  *out = std::move(s);
  return true;
}

// ---- Raster operations --------------------------------------------------------

uint32_t apply_rop2(Rop2 rop, uint32_t pen, uint32_t dst) {
  // The code minus one is the truth table: bit 3 for (P,D)=(1,1), bit 2 (1,0),
  // bit 1 (0,1), bit 0 (0,0).
  uint32_t t = static_cast<uint32_t>(static_cast<int32_t>(rop) - 1) & 15;
  // Each set bit adds the pixels' bits where that (P,D) pair holds. Code 7 gives t = 6, so pen &
  // ~dst | ~pen & dst, an XOR; code 13 gives t = 12, which reduces to pen.
  uint32_t r = 0;
  if (t & 8) r |= pen & dst;
  if (t & 4) r |= pen & ~dst;
  if (t & 2) r |= ~pen & dst;
  if (t & 1) r |= ~pen & ~dst;
  // The inverted terms can set the top byte, so it is masked off to keep 0x00RRGGBB.
  return r & 0xFFFFFF;
}

}  // namespace gfx
