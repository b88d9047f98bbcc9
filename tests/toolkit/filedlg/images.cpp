/*
 * Turns an in-memory ARGB picture into the bytes of a PNG, JPEG or BMP file, in the variants the
 * tests ask for. The encoders return a byte vector and write_file puts such a vector on disk, so a
 * test can cut or change the bytes in between. PNG and JPEG go through libpng and libjpeg, while
 * the BMP headers, palette and rows are laid out here in little-endian order. Nothing is kept
 * between calls. Pixels are read through Picture::at, which checks no bounds, so rgba must hold w
 * * h values.
 */
#include "images.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace testimg {

// The halves split at w / 2 and h / 2 rounded down, so an odd size gives the extra column or row
// to the right or bottom: w = 5 has 2 columns on the left and 3 on the right.
Picture quadrants(int w, int h) {
  Picture p;
  p.w = w;
  p.h = h;
  p.rgba.resize(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool right = x >= w / 2, bottom = y >= h / 2;
      uint32_t c = !bottom ? (right ? 0x00FF00 : 0xFF0000) : (right ? 0xFFFFFF : 0x0000FF);
      p.rgba[size_t(y) * w + x] = 0xFF000000u | c;
    }
  return p;
}

// The reflected CRC-32 that PNG chunks and zlib use, worked out bit by bit without a table. Empty
// input gives 0.
uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

namespace {

void png_write_mem(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Nothing is buffered, so there is nothing to flush. It is still passed, because for a null flush
// function libpng takes its default, which expects a FILE.
void png_flush_mem(png_structp) {}

}  // namespace

// Palette kinds need at most 16 distinct colours, since an index has to fit in 4 bits. A null
// comment writes no text chunk.
Bytes png(const Picture& p, PngKind kind, const char* comment, bool utf8) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // One buffer per row, all created up front, so the row pointers gathered later stay valid until
  // libpng has read them.
  std::vector<std::vector<uint8_t>> rows(p.h);
  // libpng reports an error by jumping back here with a nonzero value, which is turned into an
  // exception once its structures are freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png write");
  }
  png_set_write_fn(png, &out, png_write_mem, png_flush_mem);
  int colour = PNG_COLOR_TYPE_RGB, depth = 8;
  switch (kind) {
    case PngKind::Rgba8:
    case PngKind::InterlacedRgba8:
      colour = PNG_COLOR_TYPE_RGB_ALPHA;
      break;
    case PngKind::Grey8:
      colour = PNG_COLOR_TYPE_GRAY;
      break;
    case PngKind::Palette4:
    case PngKind::Palette4Alpha:
      colour = PNG_COLOR_TYPE_PALETTE;
      depth = 4;
      break;
    case PngKind::Rgb16:
      depth = 16;
      break;
    default:
      break;
  }
  png_set_IHDR(png, info, p.w, p.h, depth, colour,
               kind == PngKind::Interlaced || kind == PngKind::InterlacedRgba8 ? PNG_INTERLACE_ADAM7
                                                                               : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::map<uint32_t, int> index;
  std::vector<png_color> plte;
  std::vector<png_byte> trns;
  // The palette is of colours, or with Palette4Alpha of colours with their alpha
  // (a transparency chunk).
  const bool palette = kind == PngKind::Palette4 || kind == PngKind::Palette4Alpha;
  // Without the alpha in the key, 0x80FF0000 and 0xFFFF0000 share one palette entry; with
  // Palette4Alpha they get two.
  const uint32_t key_mask = kind == PngKind::Palette4Alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  if (palette) {
    for (uint32_t c : p.rgba)
      if (!index.count(c & key_mask)) {
        index[c & key_mask] = int(plte.size());
        plte.push_back(png_color{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        trns.push_back(png_byte(c >> 24));
      }
    png_set_PLTE(png, info, plte.data(), int(plte.size()));
    if (kind == PngKind::Palette4Alpha)
      png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
  }
  png_text text{};
  if (comment) {
    text.compression = utf8 ? PNG_ITXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Comment");
    text.text = const_cast<char*>(comment);
    png_set_text(png, info, &text, 1);
  }
  // Writes out what has been set on info so far, so the palette, transparency and comment must be
  // in place before it.
  png_write_info(png, info);
  std::vector<png_bytep> ptrs;
  for (int y = 0; y < p.h; ++y) {
    auto& r = rows[y];
    for (int x = 0; x < p.w; ++x) {
      uint32_t c = p.at(x, y);
      uint8_t R = c >> 16, G = c >> 8, B = c, A = c >> 24;
      switch (kind) {
        case PngKind::Rgba8:
        case PngKind::InterlacedRgba8:
          r.insert(r.end(), {R, G, B, A});
          break;
        case PngKind::Grey8:
          // The weights add up to 10, so white stays 255; pure red becomes 765 / 10 = 76.
          r.push_back(uint8_t((R * 3 + G * 6 + B) / 10));
          break;
        case PngKind::Palette4:
        case PngKind::Palette4Alpha:
          // Two pixels share a byte, the left one in the high half: indexes 1 and 2 give 0x12. An
          // odd width leaves the last low half zero.
          if (x % 2 == 0)
            r.push_back(uint8_t(index[c & key_mask] << 4));
          else
            r.back() |= uint8_t(index[c & key_mask]);
          break;
        case PngKind::Rgb16:
          // Writing each sample twice scales 8 bits to 16 over the full range (0xFF becomes
          // 0xFFFF) and makes the byte order irrelevant.
          r.insert(r.end(), {R, R, G, G, B, B});
          break;
        default:
          r.insert(r.end(), {R, G, B});
          break;
      }
    }
    ptrs.push_back(r.data());
  }
  // Takes the whole image at once and runs the Adam7 passes itself, so interlaced kinds need no
  // row handling of their own.
  png_write_image(png, ptrs.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes jpeg(const Picture& p, bool grey, int exif_orientation, const char* comment) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer; mem and size are final only after jpeg_finish_compress,
  // and the buffer is freed by this function.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = p.w;
  c.image_height = p.h;
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality comes after, or the
  // defaults would replace it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  if (exif_orientation) {
    // "Exif\0\0", little-endian TIFF header, one IFD entry: orientation.
    uint8_t exif[] = {'E', 'x',  'i',  'f', 0,
                      0,   'I',  'I',  42,  0,
                      8,   0,    0,    0,   1,
                      0,   0x12, 0x01, 3,   0,
                      1,   0,    0,    0,   uint8_t(exif_orientation),
                      0,   0,    0,    0,   0,
                      0,   0};
    // Extra markers have to come after jpeg_start_compress and before the first scanline.
    jpeg_write_marker(&c, JPEG_APP0 + 1, exif, sizeof exif);
  }
  if (comment)
    jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(comment),
                      unsigned(std::strlen(comment)));
  std::vector<uint8_t> row(size_t(p.w) * 3);
  while (c.next_scanline < c.image_height) {
    int y = int(c.next_scanline);
    for (int x = 0; x < p.w; ++x) {
      uint32_t v = p.at(x, y);
      if (grey) {
        row[x] = uint8_t((((v >> 16) & 255) * 3 + ((v >> 8) & 255) * 6 + (v & 255)) / 10);
      } else {
        row[3 * x] = uint8_t(v >> 16);
        row[3 * x + 1] = uint8_t(v >> 8);
        row[3 * x + 2] = uint8_t(v);
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  free(mem);
  return out;
}

namespace {

void put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

}  // namespace

// Pixel data is built first because the headers state its size. Run-length coding works on palette
// indexes, so it needs a bpp of 8 or less that matches rle.
Bytes bmp(const Picture& p, const BmpOptions& o) {
  const int bpp = o.bpp;
  std::map<uint32_t, int> index;
  std::vector<uint32_t> colours;
  if (bpp <= 8)
    for (uint32_t c : p.rgba)
      if (!index.count(c & 0xFFFFFF)) {
        index[c & 0xFFFFFF] = int(colours.size());
        colours.push_back(c & 0xFFFFFF);
      }
  // Pixel data, file row order.
  Bytes bits;
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bpp are 120 bits, which gives 16
  // bytes rather than 15.
  const size_t stride = ((size_t(p.w) * bpp + 31) / 32) * 4;
  auto file_row = [&](int i) { return o.top_down ? i : p.h - 1 - i; };
  if (o.rle) {
    for (int i = 0; i < p.h; ++i) {
      int y = file_row(i);
      int x = 0;
      while (x < p.w) {
        // A run stops at 255, the most its count byte can hold: 300 equal pixels become runs of
        // 255 and 45. It is at least 1, as a zero count starts an escape code.
        int idx = index[p.at(x, y) & 0xFFFFFF], n = 1;
        while (x + n < p.w && n < 255 && index[p.at(x + n, y) & 0xFFFFFF] == idx) ++n;
        bits.push_back(uint8_t(n));
        bits.push_back(uint8_t(o.rle == 4 ? (idx << 4) | idx : idx));
        x += n;
      }
      bits.push_back(0);
      bits.push_back(i == p.h - 1 ? 1 : 0);  // end of line, or of bitmap
    }
  } else {
    for (int i = 0; i < p.h; ++i) {
      int y = file_row(i);
      Bytes row;
      for (int x = 0; x < p.w; ++x) {
        uint32_t c = p.at(x, y);
        uint8_t R = c >> 16, G = c >> 8, B = c, A = c >> 24;
        switch (bpp) {
          case 1:
            if (x % 8 == 0) row.push_back(0);
            // The leftmost pixel takes the highest bit: x = 10 lands in bit 5 of the second byte.
            row.back() |= uint8_t(index[c & 0xFFFFFF] << (7 - x % 8));
            break;
          case 4:
            if (x % 2 == 0) row.push_back(0);
            row.back() |= uint8_t(index[c & 0xFFFFFF] << (x % 2 ? 0 : 4));
            break;
          case 8:
            row.push_back(uint8_t(index[c & 0xFFFFFF]));
            break;
          case 16:
            if (o.bitfields)
              put16(row, ((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3));
            else
              put16(row, ((R >> 3) << 10) | ((G >> 3) << 5) | (B >> 3));
            break;
          case 24:
            row.insert(row.end(), {B, G, R});
            break;
          default:
            row.insert(row.end(), {B, G, R, uint8_t(o.bitfields ? A : 0)});
            break;
        }
      }
      row.resize(stride, 0);
      bits.insert(bits.end(), row.begin(), row.end());
    }
  }
  const uint32_t hsize = o.core_header ? 12 : (o.bitfields && bpp == 32) ? 124 : 40;
  const bool masks_after = o.bitfields && bpp == 16;
  const uint32_t ncol = bpp <= 8 ? uint32_t(colours.size()) : 0;
  const uint32_t entry = o.core_header ? 3 : 4;
  // For 24 x 12 at 8 bpp with four colours: 14 + 40 + 4 * 4 = 70, followed by 288 bytes of pixels.
  const uint32_t offset = 14 + hsize + (masks_after ? 12 : 0) + ncol * entry;
  Bytes b{'B', 'M'};
  put32(b, offset + uint32_t(bits.size()));
  put32(b, 0);
  put32(b, offset);
  put32(b, hsize);
  if (o.core_header) {
    put16(b, p.w);
    put16(b, o.top_down ? uint32_t(-p.h) & 0xFFFF : p.h);
    put16(b, 1);
    put16(b, bpp);
  } else {
    put32(b, p.w);
    // A negative height marks rows stored top first; 12 becomes 0xFFFFFFF4.
    put32(b, o.top_down ? uint32_t(-p.h) : uint32_t(p.h));
    put16(b, 1);
    put16(b, bpp);
    put32(b, o.rle == 8 ? 1 : o.rle == 4 ? 2 : o.bitfields ? 3 : 0);
    put32(b, uint32_t(bits.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, ncol);
    put32(b, 0);
    if (hsize == 124) {
      put32(b, 0x00FF0000);
      put32(b, 0x0000FF00);
      put32(b, 0x000000FF);
      put32(b, 0xFF000000);
      b.resize(14 + 124, 0);
    }
    if (masks_after) {
      put32(b, 0xF800);
      put32(b, 0x07E0);
      put32(b, 0x001F);
    }
  }
  // Runs only for indexed depths, as colours is empty otherwise. Entries are blue, green, red,
  // with a fourth zero byte except under the 12-byte header.
  for (uint32_t c : colours) {
    b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    if (!o.core_header) b.push_back(0);
  }
  b.insert(b.end(), bits.begin(), bits.end());
  return b;
}

void write_file(const std::string& path, const Bytes& b) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  // Also catches a path that could not be opened, since writing to a failed stream leaves it
  // failed.
  if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace testimg
