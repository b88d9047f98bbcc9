// Image decoders: PNG through libpng, JPEG through libjpeg-turbo, BMP by our own
// reader. Every decoder works on the whole file in memory, checks the image's
// dimensions before it allocates anything, and on any error releases all it made.
#include "decode.h"

#include <zor/edge.h>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <zor/gfx.h>
#include <zor/regular_file.h>

namespace fd {
namespace {

// ---- Shared -------------------------------------------------------------------

bool dims_ok(uint64_t w, uint64_t h) {
  return w > 0 && h > 0 && w <= IK_MAX_SIDE && h <= IK_MAX_SIDE && w * h <= IK_MAX_PIXELS;
}

// Makes an image whose every pixel the decoder writes before it is used.
int make_image(BitmapHandle* image, int w, int h, int nominal_bpp, const ZorColour* table) {
  return ik_create_bitmap(image, sizeof(BitmapHandle), 1, w, h, nominal_bpp, 1, table, 4, nullptr,
                          IK_CREATE_UNCLEARED) == IK_OK
             ? FD_LOADED
             : FD_ERR_NO_MEMORY;
}

// Clears the top byte of n pixels (the filler or alpha byte the libraries write),
// four at a time.
void clear_top_bytes(uint32_t* px, size_t n) {
  typedef uint32_t Four __attribute__((vector_size(16)));
  size_t x = 0;
  for (; x + 4 <= n; x += 4) {
    Four f;
    std::memcpy(&f, px + x, sizeof f);
    f &= 0x00FFFFFFu;
    std::memcpy(px + x, &f, sizeof f);
  }
  for (; x < n; ++x) px[x] &= 0x00FFFFFFu;
}

// Splits rows [y0, y1) of 0xAARRGGBB pixels into opaque pixels composited over
// white and, once a pixel that is not opaque is met, a grey alpha image (when
// wanted; the rows before are opaque). Rows come in order, each once, so a
// decoder can hand each one on while it is still in the cache.
int split_alpha(Decoded* d, int y0, int y1) {
  BitmapHandle& img = d->image;
  const size_t w = size_t(img.stride);
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = img.pixels + size_t(y) * w;
    uint32_t* alpha = d->alpha.pixels ? d->alpha.pixels + size_t(y) * w : nullptr;
    uint32_t all = 0xFFFFFFFFu;
    for (size_t x = 0; x < w; ++x) all &= row[x];
    if ((all >> 24) == 0xFF) {
      clear_top_bytes(row, w);
      if (alpha) std::fill(alpha, alpha + w, 0x00FFFFFFu);
      continue;
    }
    if (!d->has_alpha) {
      d->has_alpha = true;
      if (d->want_alpha) {
        if (make_image(&d->alpha, img.width, img.height, 8, nullptr) != FD_LOADED)
          return FD_ERR_NO_MEMORY;
        std::fill(d->alpha.pixels, d->alpha.pixels + size_t(y) * w, 0x00FFFFFFu);
        alpha = d->alpha.pixels + size_t(y) * w;
      }
    }
    for (size_t x = 0; x < w; ++x) {
      uint32_t p = row[x], a = p >> 24;
      if (a != 0xFF) {
        auto mix = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        p = (mix((p >> 16) & 0xFF) << 16) | (mix((p >> 8) & 0xFF) << 8) | mix(p & 0xFF);
      }
      row[x] = p & 0x00FFFFFFu;
      if (alpha) alpha[x] = a * 0x010101u;
    }
  }
  return FD_LOADED;
}

// ---- PNG ----------------------------------------------------------------------

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void png_read_mem(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > s->size - s->pos) png_error(png, "truncated");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

void png_fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void png_warn(png_structp, png_const_charp) {}

// The reader's structures and the row table, released on every path out of the
// decoder (a failed allocation of ours in the middle of a read included).
struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytep* rows = nullptr;
  int result = FD_ERR_FORMAT;
  PngState() = default;
  PngState(const PngState&) = delete;
  PngState& operator=(const PngState&) = delete;
  ~PngState() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    ik_free(rows);
  }
};

// Kept apart from its caller so that the state the error path needs lives in the
// caller's frame, untouched by the jump.
void png_run(PngState* st, PngSource* src, Decoded* d) {
  png_structp png = st->png;
  png_infop info = st->info;
  if (setjmp(png_jmpbuf(png))) return;  // st->result still says why
  png_set_read_fn(png, src, png_read_mem);
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);  // our own check below says why
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (!dims_ok(w, h)) {
    st->result = FD_ERR_TOO_LARGE;
    return;
  }
  int channels = png_get_channels(png, info);
  d->file_bpp = uint32_t(depth * channels);
  d->width = int(w);
  d->height = int(h);

  // The colour table of a palette image becomes the bitmap's, so a palette can
  // be made from it.
  ZorColour table[256] = {};
  int nominal = 24;
  bool has_table = false;
  if (colour == PNG_COLOR_TYPE_PALETTE) {
    png_colorp plte = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &plte, &count) && count > 0) {
      nominal = depth <= 1 ? 1 : depth <= 4 ? 4 : 8;
      for (int i = 0; i < count && i < (1 << nominal); ++i)
        table[i] = ZOR_RGB(plte[i].red, plte[i].green, plte[i].blue);
      has_table = true;
    }
  }
  png_textp text = nullptr;
  int ntext = 0;
  if (png_get_text(png, info, &text, &ntext) > 0) {
    for (int i = 0; i < ntext; ++i)
      if (text[i].key &&
          (!std::strcmp(text[i].key, "Comment") || !std::strcmp(text[i].key, "Description")) &&
          text[i].text) {
        // libpng leaves text_length 0 for the UTF-8 (iTXt) chunks and
        // gives their length in itxt_length.
        d->comment.assign(text[i].text, text[i].compression >= PNG_ITXT_COMPRESSION_NONE
                                            ? text[i].itxt_length
                                            : text[i].text_length);
        break;
      }
  }
  static const char* kColourNames[] = {"grey",           "?", "RGB",          "indexed",
                                       "grey and alpha", "?", "RGB and alpha"};
  char desc[96];
  std::snprintf(desc, sizeof desc, "PNG, %u x %u, %d-bit %s", unsigned(w), unsigned(h), depth,
                colour >= 0 && colour <= 6 ? kColourNames[colour] : "?");
  d->description = desc;

  // libpng writes the final pixels straight into the image's rows: 0x00RRGGBB
  // when the file has no transparency (the filler is the top byte), else
  // 0xAARRGGBB, which each row then splits as soon as it is decoded.
  const bool transparency =
      (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!transparency) png_set_filler(png, 0x00, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(w) * 4) return;

  st->result = make_image(&d->image, int(w), int(h), nominal, has_table ? table : nullptr);
  if (st->result != FD_LOADED) return;
  uint32_t* const pixels = d->image.pixels;
  if (transparency && passes == 1) {
    for (png_uint_32 y = 0; y < h; ++y) {
      st->result = FD_ERR_FORMAT;
      png_read_row(png, reinterpret_cast<png_bytep>(pixels + size_t(y) * w), nullptr);
      if ((st->result = split_alpha(d, int(y), int(y) + 1)) != FD_LOADED) return;
    }
    return;
  }
  // An interlaced image is whole only after its last pass.
  st->result = FD_ERR_NO_MEMORY;
  st->rows = static_cast<png_bytep*>(ik_alloc(uint32_t(h * sizeof(png_bytep))));
  if (!st->rows) return;
  for (png_uint_32 y = 0; y < h; ++y)
    st->rows[y] = reinterpret_cast<png_bytep>(pixels + size_t(y) * w);
  st->result = FD_ERR_FORMAT;
  png_read_image(png, st->rows);
  st->result = transparency ? split_alpha(d, 0, int(h)) : FD_LOADED;
}

int decode_png(const uint8_t* data, size_t size, Decoded* d) {
  PngState st;
  st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_warn);
  if (!st.png) return FD_ERR_NO_MEMORY;
  st.info = png_create_info_struct(st.png);
  if (!st.info) return FD_ERR_NO_MEMORY;
  PngSource src{data, size, 0};
  png_run(&st, &src, d);
  if (st.result != FD_LOADED) return st.result;
  d->format = FD_FORMAT_PNG;
  return FD_LOADED;
}

// ---- JPEG ---------------------------------------------------------------------

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void jpeg_fail(j_common_ptr c) {
  std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
}

// A file cut short is a failure, not a grey lower half.
void jpeg_message(j_common_ptr c, int level) {
  if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) jpeg_fail(c);
}

// Progressive files are decoded scan by scan, each scan a pass over the whole
// image, and a scan that repeats an earlier one is only warned about: a small file
// of endless scans would keep the reader (and the dialog's preview) busy for good.
// Real encoders write a few dozen at most.
constexpr int kMaxJpegScans = 1000;

void jpeg_progress(j_common_ptr c) {
  if (c->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxJpegScans)
    jpeg_fail(c);
}

// Orientation tag of an Exif block (1 when there is none or it cannot be read).
int exif_orientation(const uint8_t* p, size_t n) {
  if (n < 14 || std::memcmp(p, "Exif\0\0", 6) != 0) return 1;
  p += 6;
  n -= 6;
  bool le;
  if (p[0] == 'I' && p[1] == 'I')
    le = true;
  else if (p[0] == 'M' && p[1] == 'M')
    le = false;
  else
    return 1;
  auto u16 = [&](size_t o) -> uint32_t {
    return le ? p[o] | (p[o + 1] << 8) : (p[o] << 8) | p[o + 1];
  };
  auto u32 = [&](size_t o) -> uint32_t {
    return le ? u16(o) | (u16(o + 2) << 16) : (u16(o) << 16) | u16(o + 2);
  };
  uint32_t ifd = u32(4);
  if (ifd > n || n - ifd < 2) return 1;
  uint32_t count = u16(ifd);
  for (uint32_t i = 0; i < count; ++i) {
    size_t e = size_t(ifd) + 2 + size_t(i) * 12;
    if (e + 12 > n) return 1;
    if (u16(e) == 0x0112) {
      uint32_t v = u16(e + 8);
      return v >= 1 && v <= 8 ? int(v) : 1;
    }
  }
  return 1;
}

// The decompressor and its scan line, released on every path out of the decoder.
struct JpegState {
  jpeg_decompress_struct cinfo;
  JpegError err;
  jpeg_progress_mgr progress{};
  uint8_t* row = nullptr;  // CMYK scan line
  int result = FD_ERR_FORMAT;
  int orientation = 1;
  bool created = false;
  JpegState() = default;
  JpegState(const JpegState&) = delete;
  JpegState& operator=(const JpegState&) = delete;
  ~JpegState() {
    if (created) jpeg_destroy_decompress(&cinfo);
    ik_free(row);
  }
};

void jpeg_run(JpegState* st, const uint8_t* data, size_t size, Decoded* d) {
  jpeg_decompress_struct* ci = &st->cinfo;
  if (setjmp(st->err.jump)) return;
  jpeg_mem_src(ci, data, static_cast<unsigned long>(size));
  jpeg_save_markers(ci, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(ci, JPEG_COM, 0xFFFF);
  if (jpeg_read_header(ci, TRUE) != JPEG_HEADER_OK) return;
  if (!dims_ok(ci->image_width, ci->image_height)) {
    st->result = FD_ERR_TOO_LARGE;
    return;
  }
  for (jpeg_saved_marker_ptr m = ci->marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && st->orientation == 1)
      st->orientation = exif_orientation(m->data, m->data_length);
    if (m->marker == JPEG_COM && d->comment.empty())
      d->comment.assign(reinterpret_cast<const char*>(m->data), m->data_length);
  }
  const bool cmyk = ci->jpeg_color_space == JCS_CMYK || ci->jpeg_color_space == JCS_YCCK;
  ci->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  d->file_bpp = uint32_t(ci->num_components * 8);
  d->width = int(ci->image_width);
  d->height = int(ci->image_height);
  char desc[96];
  std::snprintf(desc, sizeof desc, "JPEG, %u x %u, %s", unsigned(ci->image_width),
                unsigned(ci->image_height),
                ci->num_components == 1 ? "grey"
                : cmyk                  ? "CMYK"
                                        : "colour");
  d->description = desc;
  if (d->preview_side > 0) {
    const unsigned side = std::max(ci->image_width, ci->image_height);
    unsigned denom = 1;
    while (denom < 8 && side / (denom * 2) >= unsigned(d->preview_side)) denom *= 2;
    ci->scale_num = 1;
    ci->scale_denom = denom;
  }
  jpeg_start_decompress(ci);
  const int w = int(ci->output_width), h = int(ci->output_height);
  st->result = FD_ERR_NO_MEMORY;
  if (make_image(&d->image, w, h, 24, nullptr) != FD_LOADED) return;
  if (cmyk && !(st->row = static_cast<uint8_t*>(ik_alloc(uint32_t(w) * 4)))) return;
  st->result = FD_ERR_FORMAT;
  while (ci->output_scanline < ci->output_height) {
    uint32_t* out = d->image.pixels + size_t(ci->output_scanline) * size_t(w);
    JSAMPROW line = cmyk ? st->row : reinterpret_cast<JSAMPROW>(out);
    if (jpeg_read_scanlines(ci, &line, 1) != 1) return;
    if (cmyk) {
      // Adobe writes CMYK inverted; the product with K gives the colour.
      for (int x = 0; x < w; ++x) {
        const uint8_t* q = st->row + 4 * x;
        uint32_t k = q[3];
        uint32_t r = q[0] * k / 255, g = q[1] * k / 255, b = q[2] * k / 255;
        out[x] = (r << 16) | (g << 8) | b;
      }
    } else {
      clear_top_bytes(out, size_t(w));
    }
  }
  jpeg_finish_decompress(ci);
  st->result = FD_LOADED;
}

// Turns a decoded image upright, so every consumer sees orientation 1.
int make_upright(Decoded* d, int orientation) {
  if (orientation == 1) return FD_LOADED;
  BitmapHandle& src = d->image;
  const int sw = src.width, sh = src.height;  // stored as decoded
  const bool swap = orientation >= 5;
  BitmapHandle up{};
  if (make_image(&up, swap ? sh : sw, swap ? sw : sh, src.bitsPerPixel, nullptr) != FD_LOADED)
    return FD_ERR_NO_MEMORY;
  const int W = up.width, H = up.height;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int sx, sy;
      ik_stored_position(orientation, W, H, x, y, &sx, &sy);
      up.pixels[size_t(y) * W + x] = src.pixels[size_t(sy) * sw + sx];
    }
  ik_free_bitmap(&src);
  src = up;
  d->width = W;
  d->height = H;
  return FD_LOADED;
}

int decode_jpeg(const uint8_t* data, size_t size, Decoded* d) {
  JpegState st;
  st.cinfo.err = jpeg_std_error(&st.err.mgr);
  st.err.mgr.error_exit = jpeg_fail;
  st.err.mgr.emit_message = jpeg_message;
  jpeg_create_decompress(&st.cinfo);
  st.created = true;
  st.progress.progress_monitor = jpeg_progress;
  st.cinfo.progress = &st.progress;
  jpeg_run(&st, data, size, d);
  if (st.result != FD_LOADED) return st.result;
  d->format = FD_FORMAT_JPEG;
  return make_upright(d, st.orientation);
}

// ---- BMP ----------------------------------------------------------------------

uint32_t rd16(const uint8_t* p) {
  return p[0] | (uint32_t(p[1]) << 8);
}
uint32_t rd32(const uint8_t* p) {
  return rd16(p) | (rd16(p + 2) << 16);
}

// One colour channel under a bit mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  void set(uint32_t m) {
    mask = m;
    shift = 0;
    max = 0;
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    max = m >> shift;
  }
  uint32_t get(uint32_t v) const {
    if (!mask) return 0;
    uint64_t c = (v & mask) >> shift;
    return uint32_t((c * 255 + max / 2) / max);
  }
};

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

int decode_bmp(const uint8_t* data, size_t size, Decoded* d) {
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return FD_ERR_FORMAT;
  const uint32_t offset = rd32(data + 10);
  const uint8_t* h = data + 14;
  const uint32_t hsize = rd32(h);
  if (hsize < 12 || hsize > size - 14) return FD_ERR_FORMAT;
  int64_t w, hh;
  uint32_t bpp, compression = kBiRgb, used = 0;
  bool core = hsize == 12;
  if (core) {
    w = rd16(h + 4);
    hh = int16_t(rd16(h + 6));
    bpp = rd16(h + 10);
  } else {
    if (hsize < 16) return FD_ERR_FORMAT;
    w = int32_t(rd32(h + 4));
    hh = int32_t(rd32(h + 8));
    bpp = rd16(h + 14);
    if (hsize >= 20) compression = rd32(h + 16);
    if (hsize >= 36) used = rd32(h + 32);
  }
  const bool top_down = hh < 0;
  const uint64_t height = uint64_t(top_down ? -hh : hh);
  if (w <= 0 || height == 0) return FD_ERR_FORMAT;
  if (!dims_ok(uint64_t(w), height)) return FD_ERR_TOO_LARGE;
  const int W = int(w), H = int(height);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return FD_ERR_FORMAT;
  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  if (rle && (top_down || bpp != (compression == kBiRle8 ? 8u : 4u))) return FD_ERR_FORMAT;
  const bool fields = compression == kBiBitfields || compression == kBiAlphaBitfields;
  if (!rle && !fields && compression != kBiRgb) return FD_ERR_FORMAT;
  if (fields && bpp != 16 && bpp != 32) return FD_ERR_FORMAT;

  // Masks: inside a version 2+ header, or just after a 40-byte one.
  Channel r, g, b, a;
  if (fields) {
    const uint8_t* m;
    uint32_t room;
    if (hsize >= 52) {
      m = h + 40;
      room = hsize - 40;
    } else {
      m = h + hsize;
      room = compression == kBiAlphaBitfields ? 16 : 12;
      if (size - 14 - hsize < room) return FD_ERR_FORMAT;
    }
    r.set(rd32(m));
    g.set(rd32(m + 4));
    b.set(rd32(m + 8));
    if (room >= 16) a.set(rd32(m + 12));
  } else if (bpp == 16) {
    r.set(0x7C00);
    g.set(0x03E0);
    b.set(0x001F);
  } else if (bpp == 32) {
    r.set(0x00FF0000);
    g.set(0x0000FF00);
    b.set(0x000000FF);
  }
  if (!fields && hsize >= 56 && bpp == 32 && compression == kBiRgb) a.set(rd32(h + 52));

  // Colour table.
  ZorColour table[256] = {};
  uint32_t ncolours = 0;
  if (bpp <= 8) {
    const uint32_t entry = core ? 3 : 4;
    ncolours = used ? used : (1u << bpp);
    if (ncolours > (1u << bpp)) ncolours = 1u << bpp;
    const size_t at = 14 + size_t(hsize) + (compression == kBiBitfields && hsize < 52 ? 12 : 0);
    // A table shorter than the depth allows, as the pixel offset shows it, is
    // taken as it is (writers of the small header often store only what is used).
    if (offset > at && (offset - at) / entry < ncolours) ncolours = uint32_t((offset - at) / entry);
    if (at > size || (size - at) / entry < ncolours || ncolours == 0) return FD_ERR_FORMAT;
    for (uint32_t i = 0; i < ncolours; ++i) {
      const uint8_t* p = data + at + size_t(i) * entry;
      table[i] = ZOR_RGB(p[2], p[1], p[0]);
    }
  }
  if (offset >= size) return FD_ERR_FORMAT;
  const uint8_t* bits = data + offset;
  const size_t avail = size - offset;
  const uint64_t stride = ((uint64_t(W) * bpp + 31) / 32) * 4;
  if (!rle && stride * uint64_t(H) > avail) return FD_ERR_FORMAT;

  char desc[96];
  std::snprintf(desc, sizeof desc, "BMP, %d x %d, %u bits per pixel%s", W, H, unsigned(bpp),
                rle ? ", run-length coded" : "");
  d->description = desc;
  d->file_bpp = bpp;
  d->width = W;
  d->height = H;
  // Every pixel is written below: the run-length codes start from index 0 everywhere.
  if (make_image(&d->image, W, H, int(bpp), bpp <= 8 ? table : nullptr) != FD_LOADED)
    return FD_ERR_NO_MEMORY;
  uint32_t* px = d->image.pixels;
  auto index_colour = [&](uint32_t i) { return i < ncolours ? gfx::to_pixel(table[i]) : 0u; };
  // Row y of the file lands on image row (top_down ? y : H - 1 - y).
  auto out_row = [&](int y) { return px + size_t(top_down ? y : H - 1 - y) * size_t(W); };

  if (rle) {
    // Pixels the runs never reach stay index 0.
    for (size_t i = 0; i < size_t(W) * H; ++i) px[i] = index_colour(0);
    size_t p = 0;
    int x = 0, y = 0;
    const bool four = compression == kBiRle4;
    auto put = [&](uint32_t idx) {
      if (x < W && y < H) out_row(y)[x] = index_colour(idx);
      if (x < W) ++x;  // pixels past the row's end are dropped
    };
    for (;;) {
      if (avail - p < 2) goto bad;  // runs must end with an end-of-bitmap code
      uint32_t n = bits[p], v = bits[p + 1];
      p += 2;
      if (n) {
        for (uint32_t i = 0; i < n; ++i) put(four ? ((i & 1) ? v & 15 : v >> 4) : v);
      } else if (v == 0) {
        x = 0;
        ++y;
      } else if (v == 1) {
        break;
      } else if (v == 2) {
        if (avail - p < 2) goto bad;
        x = x + bits[p] < W ? x + bits[p] : W;
        y += bits[p + 1];
        p += 2;
      } else {
        const size_t bytes = four ? (v + 1) / 2 : v;
        if (avail - p < bytes) goto bad;
        for (uint32_t i = 0; i < v; ++i) {
          uint32_t byte = bits[p + (four ? i / 2 : i)];
          put(four ? ((i & 1) ? byte & 15 : byte >> 4) : byte);
        }
        p += (bytes + 1) & ~size_t(1);  // literal runs are padded to a word
        if (p > avail) goto bad;
      }
      if (y > H) goto bad;
    }
  } else {
    bool any_alpha = false;
    for (int y = 0; y < H; ++y) {
      const uint8_t* s = bits + size_t(y) * stride;
      uint32_t* o = out_row(y);
      for (int x = 0; x < W; ++x) {
        uint32_t v;
        switch (bpp) {
          case 1:
            o[x] = index_colour((s[x >> 3] >> (7 - (x & 7))) & 1);
            break;
          case 4:
            o[x] = index_colour((s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
            break;
          case 8:
            o[x] = index_colour(s[x]);
            break;
          case 24:
            o[x] = s[3 * x] | (uint32_t(s[3 * x + 1]) << 8) | (uint32_t(s[3 * x + 2]) << 16);
            break;
          default:
            v = bpp == 16 ? rd16(s + 2 * x) : rd32(s + 4 * x);
            o[x] = (r.get(v) << 16) | (g.get(v) << 8) | b.get(v);
            if (a.mask) {
              uint32_t al = a.get(v);
              o[x] |= al << 24;
              any_alpha |= al != 0;
            }
        }
      }
    }
    // An alpha channel that is zero everywhere is an unused one.
    if (a.mask) {
      const size_t n = size_t(W) * H;
      for (size_t i = 0; i < n; ++i) px[i] = any_alpha ? px[i] : (px[i] | 0xFF000000u);
      int rc = split_alpha(d, 0, H);
      if (rc != FD_LOADED) return rc;
    }
  }
  d->format = FD_FORMAT_BMP;
  return FD_LOADED;
bad:
  return FD_ERR_FORMAT;
}

}  // namespace

int decode(const uint8_t* data, size_t size, Decoded* d) {
  int rc;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0)
    rc = decode_png(data, size, d);
  else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    rc = decode_jpeg(data, size, d);
  else if (size >= 2 && data[0] == 'B' && data[1] == 'M')
    rc = decode_bmp(data, size, d);
  else
    rc = FD_ERR_FORMAT;
  if (rc != FD_LOADED) d->release();
  return rc;
}

int read_file(const std::string& path, std::vector<uint8_t>* out) {
  switch (zor::read_regular_file(path.c_str(), kMaxFileBytes, out)) {
    case 0:
      return FD_LOADED;
    case zor::kFileTooLarge:
      return FD_ERR_TOO_LARGE;
    default:
      return FD_ERR_READ;
  }
}

void Decoded::release() {
  ik_free_bitmap(&image);
  ik_free_bitmap(&alpha);
  image = BitmapHandle{};
  alpha = BitmapHandle{};
}

}  // namespace fd

// ---- Exports ----------------------------------------------------------------------

namespace {

int32_t finish(fd::Decoded& d, int rc, BitmapHandle* bitmap, BitmapHandle* alpha) {
  if (rc != FD_LOADED) return rc;
  ik_free_bitmap(bitmap);
  *bitmap = d.image;
  d.image = BitmapHandle{};
  if (alpha) {
    ik_free_bitmap(alpha);
    *alpha = d.alpha;
    d.alpha = BitmapHandle{};
  }
  d.release();
  return FD_LOADED;
}

}  // namespace

extern "C" {

ZOR_EXPORT int32_t ZOR_CALL fd_decode_image(const void* data, uint32_t bytes, BitmapHandle* bitmap,
                                            uint32_t recordSize, BitmapHandle* alpha) {
  return zor::call_at_edge<int32_t>(FD_ERR_NO_MEMORY, [&] {
    if (!bitmap || recordSize != sizeof(BitmapHandle) || (!data && bytes))
      return FD_ERR_INVALID_PARAMETER;
    fd::Decoded d;
    d.want_alpha = alpha != nullptr;
    int rc = fd::decode(static_cast<const uint8_t*>(data), bytes, &d);
    return finish(d, rc, bitmap, alpha);
  });
}

ZOR_EXPORT int32_t ZOR_CALL fd_load_image(const char* path, BitmapHandle* bitmap,
                                          uint32_t recordSize, BitmapHandle* alpha) {
  return zor::call_at_edge<int32_t>(FD_ERR_NO_MEMORY, [&] {
    if (!path || !bitmap || recordSize != sizeof(BitmapHandle)) return FD_ERR_INVALID_PARAMETER;
    std::vector<uint8_t> file;
    int rc = fd::read_file(path, &file);
    if (rc != FD_LOADED) return rc;
    fd::Decoded d;
    d.want_alpha = alpha != nullptr;
    rc = fd::decode(file.data(), file.size(), &d);
    return finish(d, rc, bitmap, alpha);
  });
}

}  // extern "C"
