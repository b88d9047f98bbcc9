// Writes the seed corpora of the fuzz targets: small images made by the real
// encoders (libpng, libjpeg) and by hand (every BMP layout the reader knows),
// drawing files saved by the vector kernel, format texts, entry-field texts and
// translation files.
//   fuzz_make_seeds DIR   ->  DIR/fd_decode, DIR/gfx_read_png, DIR/vk_load, DIR/format,
//                             DIR/fields, DIR/translation, DIR/object_record
#include <zor/vk.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The temporary stream is closed when the statement ends, so the file is complete by the time this
// returns. An existing file of that name is replaced, and an empty vector leaves an empty file.
void put(const fs::path& dir, const std::string& name, const Bytes& b) {
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// ---- PNG ----------------------------------------------------------------------

void png_to_vector(png_structp png, png_bytep p, png_size_t n) {
  // The pointer is the address of make_png's `out`, registered through png_set_write_fn. libpng
  // hands over its output in many pieces, so each is appended.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), p, p + n);
}

Bytes make_png(int w, int h, int depth, int colour, bool interlace, const char* comment) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng's default error handler jumps to this point instead of returning, so the target has to
  // be set before the calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, png_to_vector, nullptr);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colour,
               interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Only 1 << depth palette entries are handed over, 4 at depth 2 and 256 at depth 8, so every
  // index the pixel bytes can hold has a colour. The tRNS chunk covers the first two entries, with
  // alpha 0 and 17; PNG treats the entries after them as opaque.
  if (colour == PNG_COLOR_TYPE_PALETTE) {
    png_color plte[256];
    png_byte trans[16];
    for (int i = 0; i < 256; ++i) plte[i] = {png_byte(i), png_byte(255 - i), png_byte(i * 5)};
    for (int i = 0; i < 16; ++i) trans[i] = png_byte(i * 17);
    png_set_PLTE(png, info, plte, 1 << depth);
    png_set_tRNS(png, info, trans, 2, nullptr);
  }
  if (comment) {
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    t.key = const_cast<char*>("Comment");
    t.text = const_cast<char*>(comment);
    png_set_text(png, info, &t, 1);
  }
  // This writes the chunks that precede the pixels, so the palette, transparency and comment must
  // have been set by now.
  png_write_info(png, info);
  const int channels = colour == PNG_COLOR_TYPE_RGB          ? 3
                       : colour == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                             : 1;
  // Samples are packed and the bit count is rounded up to whole bytes: 9 grey pixels of 1 bit take
  // (9 + 7) / 8 = 2 bytes, 9 RGB pixels of 16 bits take 54.
  const size_t row_bytes = (size_t(w) * channels * depth + 7) / 8;
  // All rows are allocated at full size before any pointer is taken and are not resized later, so
  // the addresses in `ptrs` stay valid. The whole picture is kept because Adam7 interlacing goes
  // over the rows several times.
  std::vector<Bytes> rows(static_cast<size_t>(h), Bytes(row_bytes));
  std::vector<png_bytep> ptrs;
  for (int y = 0; y < h; ++y) {
    for (size_t i = 0; i < row_bytes; ++i) rows[size_t(y)][i] = png_byte(i * 37 + y * 11);
    ptrs.push_back(rows[size_t(y)].data());
  }
  png_write_image(png, ptrs.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---- JPEG ---------------------------------------------------------------------

Bytes make_jpeg(int w, int h, J_COLOR_SPACE space, bool progressive, const char* comment,
                int orientation) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager must be in place before jpeg_create_compress, which can already report
  // errors. The standard one ends the program on a fatal error, so there is no failure path here.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 the library allocates and grows the block itself. The caller
  // owns it afterwards and releases it with free.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
  c.in_color_space = space;
  // The defaults are derived from in_color_space, so that is set first. Quality and progression
  // come after, since this call would overwrite them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 50, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline, which
  // fixes the place of this block and the Exif one.
  if (comment)
    jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(comment),
                      unsigned(std::strlen(comment)));
  // Orientation 1 is Exif's upright position, so such a picture gets no Exif segment at all.
  if (orientation > 1) {
    // Exif, little-endian, one entry: the orientation tag.
    const uint8_t exif[] = {'E', 'x',  'i',  'f', 0,
                            0,   'I',  'I',  42,  0,
                            8,   0,    0,    0,   1,
                            0,   0x12, 0x01, 3,   0,
                            1,   0,    0,    0,   uint8_t(orientation),
                            0,   0,    0,    0,   0,
                            0,   0};
    jpeg_write_marker(&c, JPEG_APP0 + 1, exif, sizeof exif);
  }
  Bytes row(size_t(w) * size_t(c.input_components));
  // jpeg_write_scanlines advances next_scanline, which serves as both loop counter and part of the
  // pixel pattern. One row buffer is enough because each line is consumed before the next is
  // filled.
  while (c.next_scanline < c.image_height) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 9 + c.next_scanline * 13);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // `mem` and `size` hold their final values only after jpeg_finish_compress, so the copy cannot
  // be made earlier.
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

// ---- BMP ----------------------------------------------------------------------

void le(Bytes& b, uint32_t v, int n) {
  // The lowest byte goes first: 0x1234 with n = 2 gives 0x34, 0x12. n may be at most 4, the width
  // of v. A negative number cast to uint32_t keeps its two's complement form, so a height of -3 is
  // stored as FD FF FF FF.
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A BMP file: the header (12, 40, 56 or 124 bytes), optional masks after a
// 40-byte header, a colour table, then `bits`.
Bytes make_bmp(int w, int h, int bpp, uint32_t compression, uint32_t header, const Bytes& bits,
               const std::vector<uint32_t>& masks = {}) {
  // The 12-byte header is the old core form: 16-bit width and height, no compression field and
  // 3-byte colour entries instead of 4. A negative height therefore needs one of the longer
  // headers.
  const bool core = header == 12;
  const uint32_t colours = bpp <= 8 ? (1u << bpp) : 0;
  const uint32_t table = colours * (core ? 3 : 4);
  const uint32_t extra = header == 40 ? uint32_t(masks.size() * 4) : 0;
  // The pixel data starts after everything counted here, so any block added to the file must be
  // added to this sum. A 24-bit picture with a 40-byte header starts at 54, with three masks at
  // 66; an 8-bit core picture starts at 14 + 12 + 768 = 794.
  const uint32_t offset = 14 + header + extra + table;
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  le(b, offset + uint32_t(bits.size()), 4);
  le(b, 0, 4);
  le(b, offset, 4);
  le(b, header, 4);
  if (core) {
    le(b, uint32_t(w), 2);
    le(b, uint32_t(h), 2);
    le(b, 1, 2);
    le(b, uint32_t(bpp), 2);
  } else {
    le(b, uint32_t(w), 4);
    le(b, uint32_t(h), 4);
    le(b, 1, 2);
    le(b, uint32_t(bpp), 2);
    le(b, compression, 4);
    le(b, uint32_t(bits.size()), 4);
    le(b, 2835, 4);
    le(b, 2835, 4);
    le(b, colours, 4);
    le(b, 0, 4);
    // Headers longer than 40 bytes hold the masks inside themselves, and the remaining words are
    // zero: 56 bytes leave room for exactly four masks, 124 for four masks and 17 zero words. At
    // 40 the loop does not run and the masks follow the header instead.
    for (uint32_t at = 40; at < header; at += 4)
      le(b, (at - 40) / 4 < masks.size() ? masks[(at - 40) / 4] : 0, 4);
  }
  if (header == 40)
    for (uint32_t m : masks) le(b, m, 4);
  for (uint32_t i = 0; i < colours; ++i) {
    b.push_back(uint8_t(i * 3));
    b.push_back(uint8_t(255 - i));
    b.push_back(uint8_t(i * 7));
    if (!core) b.push_back(0);
  }
  b.insert(b.end(), bits.begin(), bits.end());
  return b;
}

Bytes raw_bits(int w, int h, int bpp) {
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and get 16.
  // The pattern below fills the padding as well.
  const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  Bytes bits(stride * size_t(h < 0 ? -h : h));
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 29 + 3);
  return bits;
}

void bmp_seeds(const fs::path& dir) {
  for (int bpp : {1, 4, 8, 24}) {
    put(dir, "bmp" + std::to_string(bpp) + ".bmp", make_bmp(5, 3, bpp, 0, 40, raw_bits(5, 3, bpp)));
    put(dir, "bmp" + std::to_string(bpp) + "_core.bmp",
        make_bmp(5, 3, bpp, 0, 12, raw_bits(5, 3, bpp)));
  }
  // A negative height marks a bitmap stored from the top row down; raw_bits uses its absolute
  // value for the size.
  put(dir, "bmp24_topdown.bmp", make_bmp(4, -3, 24, 0, 40, raw_bits(4, -3, 24)));
  put(dir, "bmp16.bmp", make_bmp(3, 2, 16, 0, 40, raw_bits(3, 2, 16)));
  put(dir, "bmp16_565.bmp", make_bmp(3, 2, 16, 3, 40, raw_bits(3, 2, 16), {0xF800, 0x07E0, 0x1F}));
  put(dir, "bmp32.bmp", make_bmp(3, 2, 32, 0, 40, raw_bits(3, 2, 32)));
  put(dir, "bmp32_alpha_v3.bmp",
      make_bmp(3, 2, 32, 0, 56, raw_bits(3, 2, 32), {0xFF0000, 0xFF00, 0xFF, 0xFF000000}));
  // The masks place the channels in an unusual order, alpha in the lowest byte and red above it,
  // so a reader that assumes fixed positions gives different colours from one that follows the
  // masks.
  put(dir, "bmp32_fields_v5.bmp",
      make_bmp(3, 2, 32, 6, 124, raw_bits(3, 2, 32), {0xFF00, 0xFF0000, 0xFF000000, 0xFF}));
  // Run-length coded: runs, a literal, a delta, end of line, end of bitmap.
  const Bytes rle8 = {3, 1, 0, 3, 2, 4, 5, 0, 0, 0, 0, 2, 1, 1, 2, 7, 0, 1};
  // The size field gets the length of the coded stream, 18 bytes, not the 32 that four padded rows
  // of 6 pixels would take.
  put(dir, "bmp_rle8.bmp", make_bmp(6, 4, 8, 1, 40, rle8));
  const Bytes rle4 = {5, 0x12, 0, 4, 0x34, 0x56, 0, 0, 0, 2, 2, 1, 3, 0x77, 0, 1};
  put(dir, "bmp_rle4.bmp", make_bmp(7, 3, 4, 2, 40, rle4));
}

// ---- Drawings -----------------------------------------------------------------

Bytes read_all(const fs::path& p) {
  // Stream-buffer iterators copy raw bytes without skipping white space. A file that cannot be
  // opened gives an empty vector.
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void drawing_seeds(const fs::path& dir) {
  const fs::path tmp = dir / "tmp.zvkd";
  // Saving goes through a scratch file because the kernel writes to a path. It is removed after
  // each successful save so that it does not stay in the corpus as a seed.
  auto save = [&](const std::string& name, DrawingHandle* d) {
    if (vk_save_drawing(d, tmp.c_str()) != RC_SUCCESS) return;
    Bytes f = read_all(tmp);
    fs::remove(tmp);
    put(dir, name + ".zvkd", f);  // whole file
    // The payload seed leaves out the first 16 and last 4 bytes, so a 100-byte file gives 80. The
    // size test keeps the two iterators in order; at exactly 20 bytes the payload is empty.
    if (f.size() >= 20) put(dir, name + ".payload", Bytes(f.begin() + 16, f.end() - 4));
  };
  DrawingHandle d{};
  vk_init_drawing(&d);
  // The empty drawing has to be saved before the sample is made, since both use the same handle.
  save("empty", &d);
  vk_make_sample_drawing(&d, 0);
  save("sample", &d);
  vk_free_drawing(&d);
}

// ---- Format texts ---------------------------------------------------------------

void format_seeds(const fs::path& dir) {
  // `limit` and `args` are the raw bytes format_fuzz.cpp reads: limit 0 means no limit and 4 means
  // 4 * 3 = 12 units, while 16 arguments is its whole pool.
  struct Seed {
    uint8_t limit, args;
    const char* arg_text;
    const char16_t* format;
  };
  const Seed seeds[] = {
      {0, 16, "Na\xC3\xAFve \xF0\x9F\x98\x80",
       u"%d %s %hs %f %x %I64d %ls %s %c %C %p %e %g %hd %llu %a"},
      {0, 3, "ab", u"%-8.3d|%+05i|% x|%#o|%*.*s|%n|%%|%"},
      {4, 16, "x", u"%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s"},
      {2, 10, "", u"%C%C%C%C%C%C%C%C%C%C\U0001F600"},
      {0, 16, "abcd",
       u"%99999999d %.99999f %4096s %-*d %.*ls %S %hhd %lld %zu %tu %jd %qd %wc %I32u"},
      {0, 0, "", u"%s %s %n %x"},
      {0, 16, "\xC3", u"%.3hs|%.1s|%10.2S|%G|%E|%A|%F|%X|%#x"},
  };
  int i = 0;
  for (const Seed& s : seeds) {
    // The argument text's length must fit this one byte, so a text may have at most 255 bytes.
    Bytes b = {s.limit, s.args, uint8_t(std::strlen(s.arg_text))};
    b.insert(b.end(), s.arg_text, s.arg_text + std::strlen(s.arg_text));
    for (const char16_t* p = s.format; *p; ++p) le(b, *p, 2);
    put(dir, "format" + std::to_string(i++), b);
  }
}

// ---- Field texts -------------------------------------------------------------------

// Byte 0 the reader's mode, bytes 1-8 the value written first, then the text
// (fields_fuzz.cpp has the layout).
void field_seeds(const fs::path& dir) {
  // `mode` packs flags and a range index: 0x1A is 16 + 8 + 2, so 1e-7 is written first, "5" is
  // typed after it and range 0 (0 to 100) is checked. 0x66 selects range 3 through its top bits.
  struct Seed {
    uint8_t mode;
    double shown;
    const char16_t* text;
  };
  const Seed seeds[] = {
      {0x02, 0, u"12.5"},
      {0x06, 0, u"  -7.25e2xyz"},
      {0x04, 0, u"   "},
      {0x66, 0, u"1e400"},
      {0x06, 0, u"nan"},
      {0x0E, 0, u"-inf"},
      {0x02, 0, u"0x1p-3"},
      {0x12, 0.1234567891, u""},
      {0x16, 1e300, u""},
      {0x1A, 1e-7, u"5"},
      {0xC6, 0, u"-0.0005"},
      {0x01, 0, u"2147483647"},
      {0x05, 0, u"-2147483648"},
      {0x05, 0, u"-2147483649"},
      {0x01, 0, u"  00000000000042"},
      {0x03, 0, u"101"},
      {0x0D, 0, u"-\u0663"},
      {0x09, 0, u"4 2"},
      {0x0A, 0,
       u"1234567890123456789012345678901234567890123456789012345678901234567890"
       u"12345678901234567890.5"},
      {0x02, 0, u"\u00bd+\U0001F600"},
  };
  int i = 0;
  for (const Seed& s : seeds) {
    Bytes b = {s.mode};
    uint64_t bits = 0;
    // The double's bits are copied unchanged and written low half first, giving eight
    // little-endian bytes. The text then starts at byte 9, where the target expects it.
    std::memcpy(&bits, &s.shown, sizeof bits);
    le(b, uint32_t(bits), 4);
    le(b, uint32_t(bits >> 32), 4);
    for (const char16_t* p = s.text; *p; ++p) le(b, *p, 2);
    put(dir, "field" + std::to_string(i++), b);
  }
}

// ---- Object records ------------------------------------------------------------------

// Records of every kind for the object sheet (object_record_fuzz.cpp has the
// layout): a sound pen and brush, blocks that fit, and a few that do not.
void object_record_seeds(const fs::path& dir) {
  const ObjectKind kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19};
  struct Call {
    uint8_t call, choices, first, second;
  };
  const Call calls[] = {
      {0x00, 0x3F, 3, 2},  // new, Cancel, every block fitting
      {0x06, 0x3F, 4, 3},  // new, DLGF_APPLY, OK
      {0x07, 0x2F, 2, 1},  // edit, DLGF_APPLY, OK, the image as given
      {0x06, 0x1A, 5, 2},  // blocks of the input's size, no block for the image
      {0x04, 0x00, 0, 0},  // no blocks at all
  };
  // The first byte of a record is the index k, not the kind: kind 17 is stored as 15. The file
  // name carries the kind itself.
  for (size_t k = 0; k < sizeof kinds / sizeof kinds[0]; ++k) {
    ObjectRecord r;
    vk_init_object(&r);
    const uint32_t size = vk_object_size(kinds[k]);
    r.header.size = size;
    r.header.kind = kinds[k];
    r.header.rasterOp = 13;
    // A kind for which the kernel returns no pen, or no brush below, keeps what vk_init_object
    // left there.
    if (PenInfo* pen = vk_object_pen(&r)) {
      pen->size = sizeof(PenInfo);
      pen->width = 2;
      pen->color = 0x00FF0000;
      pen->extended = 1;
    }
    if (BrushInfo* brush = vk_object_brush(&r)) {
      brush->size = sizeof(BrushInfo);
      brush->kind = BRUSH_STANDARD;
    }
    if (kinds[k] == OBJECT_POLYLINE) r.polyline.count = 5;  // fits the blocks of row 4
    if (kinds[k] == OBJECT_CLONE) r.clone.group.id = 1;
    int row = 0;
    for (const Call& c : calls) {
      Bytes b = {uint8_t(k), c.call, c.choices, c.first, c.second};
      // Only the part after the ObjectHeader goes into the seed, cut to the size of this kind, so
      // `size` must not be smaller than the header.
      const auto* body = reinterpret_cast<const uint8_t*>(&r) + sizeof(ObjectHeader);
      b.insert(b.end(), body, body + (size - sizeof(ObjectHeader)));
      // The blocks' contents: small coordinates, poly draw commands, degrees 3.
      for (int i = 0; i < 64; ++i) {
        Point3 p{};
        p.x = i * 3;
        p.y = i % 5;
        const auto* pb = reinterpret_cast<const uint8_t*>(&p);
        b.insert(b.end(), pb, pb + sizeof p);
      }
      for (int i = 0; i < 16; ++i) le(b, 3, 4);
      put(dir, "record" + std::to_string(kinds[k]) + "_" + std::to_string(row++), b);
    }
  }
}

// ---- Translation files ------------------------------------------------------------

void translation_seeds(const fs::path& dir) {
  using namespace std::string_literals;
  // The length is taken from the string, so a zero byte inside it survives. A plain literal would
  // end at that byte, which is why the faults text carries the s suffix.
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  // Every slot, with each escape and characters of every UTF-8 length.
  std::string all = "# every slot\n";
  // The slot number modulo 4 picks the ending: 0 gets the escapes, 1 gets characters of two, three
  // and four bytes, 2 and 3 stay plain. Slots run from 0 to 288, so the 289 in the faults text is
  // one past the last.
  for (int slot = 0; slot < 289; ++slot)
    all += std::to_string(slot) + " = Text " + std::to_string(slot) +
           (slot % 4 == 0   ? "\\n\\t\\s\\\\"
            : slot % 4 == 1 ? " \xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"
                            : "") +
           "\n";
  put(dir, "all_slots.txt", text(all));
  // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
  // and the 0 of the first slot would become part of it.
  put(dir, "bom_crlf.txt",
      text("\xEF\xBB\xBF"
           "0 = OK\r\n\r\n# note\r\n1=Cancel\r\n"));
  // Slots 8, 9 and 10 hold invalid UTF-8: an overlong form, an encoded surrogate and a value above
  // U+10FFFF.
  put(dir, "faults.txt",
      text("0 = first\n0 = again\n289 = none\n99999999999999999999 = x\nword = x\n"
           "5 text\n6 = trailing\\\n7 = \\q\n8 = \xC0\xAF\n9 = \xED\xA0\x80\n"
           "10 = \xF4\x90\x80\x80\n11 = \\s padded \\s\n12 =\n13 = a\0b\n\t# tabbed comment"s));
  put(dir, "no_newline.txt", text("3 = Preview"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  // An output stream does not create directories, so these must exist before the first put.
  // Directories already there are kept, with their other files.
  for (const char* t :
       {"fd_decode", "gfx_read_png", "vk_load", "format", "fields", "translation", "object_record"})
    fs::create_directories(root / t);
  struct PngSeed {
    const char* name;
    int w, h, depth, colour;
    bool interlace;
    const char* comment;
  };
  const PngSeed pngs[] = {
      {"rgb8.png", 4, 3, 8, PNG_COLOR_TYPE_RGB, false, "a comment"},
      {"rgba8.png", 3, 3, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, nullptr},
      {"grey1.png", 9, 2, 1, PNG_COLOR_TYPE_GRAY, false, nullptr},
      {"grey_alpha16.png", 2, 2, 16, PNG_COLOR_TYPE_GRAY_ALPHA, false, nullptr},
      {"rgb16_interlaced.png", 9, 9, 16, PNG_COLOR_TYPE_RGB, true, nullptr},
      {"palette2.png", 5, 4, 2, PNG_COLOR_TYPE_PALETTE, false, nullptr},
      {"palette8_interlaced.png", 6, 5, 8, PNG_COLOR_TYPE_PALETTE, true, "Ü"},
  };
  // Both targets take a bare PNG file as input, so each picture goes into both corpora. The JPEG
  // and BMP seeds go only to the decoder that reads those formats.
  for (const PngSeed& p : pngs) {
    const Bytes b = make_png(p.w, p.h, p.depth, p.colour, p.interlace, p.comment);
    put(root / "fd_decode", p.name, b);
    put(root / "gfx_read_png", p.name, b);
  }
  put(root / "fd_decode", "colour.jpg", make_jpeg(16, 8, JCS_RGB, false, "comment", 1));
  put(root / "fd_decode", "grey.jpg", make_jpeg(9, 7, JCS_GRAYSCALE, false, nullptr, 1));
  // 17 by 9 is not a multiple of the 8-pixel block, so the edge blocks are partly filled.
  // Orientation 6 is a quarter turn, which swaps width and height when it is applied.
  put(root / "fd_decode", "progressive_turned.jpg", make_jpeg(17, 9, JCS_RGB, true, nullptr, 6));
  put(root / "fd_decode", "mirrored.jpg", make_jpeg(8, 16, JCS_RGB, false, nullptr, 2));
  put(root / "fd_decode", "cmyk.jpg", make_jpeg(8, 8, JCS_CMYK, false, nullptr, 8));
  bmp_seeds(root / "fd_decode");
  drawing_seeds(root / "vk_load");
  format_seeds(root / "format");
  field_seeds(root / "fields");
  translation_seeds(root / "translation");
  object_record_seeds(root / "object_record");
  return 0;
}
