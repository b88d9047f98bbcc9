// The graphics layer: 32-bit pixel surfaces and device contexts with the classic
// drawing model (pens, brushes, binary raster operations, aliased primitives with
// the classic pixel conventions, FreeType text, stretch blits, PNG output).
//
// Conventions: a rectangle excludes its right and bottom edge; a line excludes its
// end point; ellipses are inscribed in their bounding box. Colours are ZorColour
// (0x00BBGGRR). Coordinates are logical: device = logical + origin, then clipped.
// Pens of width 0 or 1 are one pixel (Bresenham); dashed styles apply to those, a
// wider dashed pen draws solid. A wide pen is centred on the outline (on the
// outermost pixels of a box), an inside-frame pen stays inside the box. Shapes
// fill their inside with the brush, then frame it with the pen; the binary raster
// operation applies to pens and brushes, not to fill_rect or text (blits take a
// ternary one of their own). Hatches are 8x8, aligned to the origin, over the
// background colour when the mode is opaque.
// All rasterisation is integer arithmetic: every build gives the same pixels.
// gfx knows nothing of windows.
#pragma once

#include <zor/base.h>

#include <cstdint>
#include <cstddef>
#include <memory>
#if __cplusplus >= 202002L
#include <span>
#endif
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// ---- Surfaces -------------------------------------------------------------------

// A block of 32-bit pixels, 0x00RRGGBB each (blue in the low byte), top row first.
// A surface owns its pixels unless it was made over outside memory with wrap().
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, ZorColour fill = ZOR_RGB(255, 255, 255));
  // Pixels owned by someone else (an imaging bitmap); stride in pixels.
  static Surface wrap(uint32_t* pixels, int width, int height, int stride);
  // Copies own their pixels (a copy of a wrapped surface is an owned copy).
  Surface(const Surface& other);
  Surface& operator=(const Surface& other);
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;
  bool wraps() const { return data_ != nullptr && own_.empty(); }

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  uint32_t* row(int y) { return data_ + static_cast<std::ptrdiff_t>(y) * stride_; }
  const uint32_t* row(int y) const { return data_ + static_cast<std::ptrdiff_t>(y) * stride_; }
  uint32_t* data() { return data_; }
  const uint32_t* data() const { return data_; }

  ZorColour pixel(int x, int y) const;  // CLR_INVALID (0xFFFFFFFF) outside
  void set_pixel(int x, int y, ZorColour c);
  void fill(ZorColour c);
  // New size; the content is kept where it overlaps, the rest filled with `fill`.
  // A wrapped surface becomes an owned copy (the outside pixels are left alone).
  void resize(int width, int height, ZorColour fill = ZOR_RGB(255, 255, 255));
  bool same_pixels(const Surface& other) const;

 private:
  std::vector<uint32_t> own_;
  uint32_t* data_ = nullptr;
  int width_ = 0, height_ = 0, stride_ = 0;
};

inline constexpr ZorColour kInvalidColour = 0xFFFFFFFFu;
inline uint32_t to_pixel(ZorColour c) {
  return (uint32_t(ZOR_RED(c)) << 16) | (uint32_t(ZOR_GREEN(c)) << 8) | ZOR_BLUE(c);
}
inline ZorColour from_pixel(uint32_t p) {
  return ZOR_RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// PNG files (8-bit RGB). Both answer false with a message in *error on failure.
bool write_png(const Surface& s, const std::string& path, std::string* error = nullptr);
bool read_png(const std::string& path, Surface* out, std::string* error = nullptr);

// ---- Drawing objects ------------------------------------------------------------

enum class PenStyle : int32_t {
  Solid = 0,
  Dash = 1,
  Dot = 2,
  DashDot = 3,
  DashDotDot = 4,
  Null = 5,
  InsideFrame = 6
};
enum class LineCap : int32_t { Round = 0, Square = 1, Flat = 2 };
enum class LineJoin : int32_t { Round = 0, Bevel = 1, Miter = 2 };

struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 1;  // 0 and 1 are the one-pixel cosmetic pen
  ZorColour colour = 0;
  LineCap cap = LineCap::Round;
  LineJoin join = LineJoin::Round;
};

enum class BrushStyle : int32_t { Solid = 0, Null = 1, Hatched = 2, Pattern = 3 };
enum class Hatch : int32_t {
  Horizontal = 0,
  Vertical = 1,
  FDiagonal = 2,
  BDiagonal = 3,
  Cross = 4,
  DiagCross = 5
};

struct Brush {
  BrushStyle style = BrushStyle::Solid;
  ZorColour colour = ZOR_RGB(255, 255, 255);
  Hatch hatch = Hatch::Horizontal;
  std::shared_ptr<const Surface> pattern;  // tiled from the DC origin
};

// Binary raster operations, the 16 classic codes: result of pen P and screen D.
enum class Rop2 : int32_t {
  Black = 1,
  NotMergePen = 2,
  MaskNotPen = 3,
  NotCopyPen = 4,
  MaskPenNot = 5,
  Not = 6,
  XorPen = 7,
  NotMaskPen = 8,
  MaskPen = 9,
  NotXorPen = 10,
  Nop = 11,
  MergeNotPen = 12,
  CopyPen = 13,
  MergePenNot = 14,
  MergePen = 15,
  White = 16
};
uint32_t apply_rop2(Rop2 rop, uint32_t pen, uint32_t dst);

// Ternary raster operations for blits: the classic 32-bit codes; the byte at bits
// 16..23 is the truth table over (pattern, source, destination).
enum : uint32_t {
  kSrcCopy = 0x00CC0020,
  kSrcPaint = 0x00EE0086,
  kSrcAnd = 0x008800C6,
  kSrcInvert = 0x00660046,
  kSrcErase = 0x00440328,
  kNotSrcCopy = 0x00330008,
  kNotSrcErase = 0x001100A6,
  kMergeCopy = 0x00C000CA,
  kMergePaint = 0x00BB0226,
  kPatCopy = 0x00F00021,
  kPatPaint = 0x00FB0A09,
  kPatInvert = 0x005A0049,
  kDstInvert = 0x00550009,
  kBlackness = 0x00000042,
  kWhiteness = 0x00FF0062
};

enum class BkMode : int32_t { Transparent = 1, Opaque = 2 };
enum class FillMode : int32_t { Alternate = 1, Winding = 2 };

// ---- Fonts ----------------------------------------------------------------------

struct FontMetrics {
  int height = 0;  // ascent + descent, pixels
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int avg_char_width = 0;  // the classic average: width of the lowercase alphabet / 26, rounded
  int max_char_width = 0;
};

// Faces are matched by fontconfig through the project's own configuration (see
// fonts/fonts.conf; the environment variable ZOR_FONTCONFIG names another), so
// "Helv", "MS Sans Serif", "Arial" and unknown names become Liberation Sans on every
// machine. Text is aliased with fixed hinting. A nonzero width scales the face to
// that average character width; escapement and orientation are not applied.
// Returns null only when no face at all can be found. A DC keeps what was
// selected, so deleting a selected font is harmless.
ZorFont create_font(const ZorLogFont& lf);
void delete_font(ZorFont f);
// Owns a font: deletes it when it goes.
struct FontDeleter {
  void operator()(ZorFont f) const { delete_font(f); }
};
using UniqueFont = std::unique_ptr<ZorFontObj, FontDeleter>;
const ZorLogFont& font_description(ZorFont f);
FontMetrics font_metrics(ZorFont f);
// The installed families, sorted, for a font chooser.
std::vector<std::u16string> font_families();
// The stock font used when a DC has none selected (the system dialog font).
ZorFont stock_font();

// ---- Device contexts ------------------------------------------------------------

// A DC draws onto a surface it does not own; the surface must outlive it.
ZorDC create_dc(Surface* target);
void delete_dc(ZorDC dc);
// A new DC on the same surface in the same state (pen, brush, font, colours, modes,
// origin, clip, current position); the saved states stay with the original. Two
// DCs may draw on one surface from two threads when their clips do not overlap.
ZorDC copy_dc(ZorDC dc);
// The same on `target`, which stands for the original surface's pixels from device
// pixel `offset` on: what the copy draws at device pixel p lands on `target` at
// p - offset, and it draws nothing the original could not (its clip is the
// original's, moved). For drawing part of a picture aside and putting it in place.
ZorDC copy_dc_onto(ZorDC dc, Surface* target, ZorPoint offset);
Surface* dc_surface(ZorDC dc);
// Owns a DC: deletes it when it goes, on every path out (a failure included).
struct DcDeleter {
  void operator()(ZorDC dc) const { delete_dc(dc); }
};
using UniqueDc = std::unique_ptr<ZorDCObj, DcDeleter>;

// Saved state: pen, brush, font, colours, modes, origin, clip, current position.
int save_dc(ZorDC dc);
void restore_dc(ZorDC dc, int saved);  // -1 restores the last save

Pen select_pen(ZorDC dc, const Pen& pen);          // returns the previous pen
Brush select_brush(ZorDC dc, const Brush& brush);  // returns the previous brush
ZorFont select_font(ZorDC dc, ZorFont font);       // null selects the stock font
ZorPalette select_palette(ZorDC dc, ZorPalette p, bool background);
int realize_palette(ZorDC dc);  // 0 colours on a true-colour surface
const Pen& current_pen(ZorDC dc);
const Brush& current_brush(ZorDC dc);

ZorColour set_text_colour(ZorDC dc, ZorColour c);
ZorColour set_bk_colour(ZorDC dc, ZorColour c);
BkMode set_bk_mode(ZorDC dc, BkMode m);
Rop2 set_rop2(ZorDC dc, Rop2 r);
FillMode set_fill_mode(ZorDC dc, FillMode m);

// Origin: logical (0,0) lands on device pixel `origin`.
ZorPoint set_origin(ZorDC dc, ZorPoint origin);
ZorPoint get_origin(ZorDC dc);
// Clip rectangle in device pixels; it is always also clipped to the surface.
void set_clip(ZorDC dc, const ZorRect& device_rect);
void intersect_clip(ZorDC dc, const ZorRect& logical_rect);
void clear_clip(ZorDC dc);
ZorRect get_clip(ZorDC dc);  // logical coordinates

// ---- Primitives (current pen strokes, current brush fills, raster op applies) ---

ZorPoint move_to(ZorDC dc, int x, int y);  // returns the previous position
void line_to(ZorDC dc, int x, int y);
// Point lists come as a pointer and a count, and from C++20 on also as spans (a
// vector or an array converts to one); both forms draw the same.
void polyline(ZorDC dc, const ZorPoint* pts, std::size_t n);
void polygon(ZorDC dc, const ZorPoint* pts, std::size_t n);
// `counts` holds `ncounts` figure sizes; the figures' points follow one another.
void poly_polygon(ZorDC dc, const ZorPoint* pts, std::size_t n, const int* counts,
                  std::size_t ncounts);
// The pixels that poly_polygon's fill would cover under the DC's fill mode and
// clip, as runs [x0, x1) of row y in logical coordinates, row after row (the runs
// of a row are disjoint and ordered). For brushes the DC cannot paint itself: the
// caller composites the runs. Replaces the contents of `out`.
struct Run {
  int y, x0, x1;
};
void polygon_runs(ZorDC dc, const ZorPoint* pts, std::size_t n, const int* counts,
                  std::size_t ncounts, std::vector<Run>* out);
#if __cplusplus >= 202002L
void polyline(ZorDC dc, std::span<const ZorPoint> pts);
void polygon(ZorDC dc, std::span<const ZorPoint> pts);
void poly_polygon(ZorDC dc, std::span<const ZorPoint> pts, std::span<const int> counts);
void polygon_runs(ZorDC dc, std::span<const ZorPoint> pts, std::span<const int> counts,
                  std::vector<Run>* out);
#endif
void rectangle(ZorDC dc, int left, int top, int right, int bottom);
void round_rect(ZorDC dc, int left, int top, int right, int bottom, int ew, int eh);
void ellipse(ZorDC dc, int left, int top, int right, int bottom);
// Arcs run counter-clockwise from the radial through (xs, ys) to the one through (xe, ye).
void arc(ZorDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
void pie(ZorDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
void chord(ZorDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
// Cubic Beziers: 1 + 3k points.
void poly_bezier(ZorDC dc, const ZorPoint* pts, std::size_t n);
#if __cplusplus >= 202002L
void poly_bezier(ZorDC dc, std::span<const ZorPoint> pts);
#endif

void set_pixel(ZorDC dc, int x, int y, ZorColour c);
ZorColour get_pixel(ZorDC dc, int x, int y);
void fill_rect(ZorDC dc, const ZorRect& r, const Brush& b);   // no raster op, no pen
void frame_rect(ZorDC dc, const ZorRect& r, const Brush& b);  // one-pixel frame
void invert_rect(ZorDC dc, const ZorRect& r);
void draw_focus_rect(ZorDC dc, const ZorRect& r);  // dotted, XOR

// ---- Text -----------------------------------------------------------------------

enum : uint32_t {  // text_out alignment
  kTaLeft = 0,
  kTaRight = 2,
  kTaCenter = 6,
  kTaTop = 0,
  kTaBottom = 8,
  kTaBaseline = 24,
  kTaUpdateCp = 1
};
uint32_t set_text_align(ZorDC dc, uint32_t align);
void text_out(ZorDC dc, int x, int y, std::u16string_view text);
// Text clipped to (and, with opaque, filling) a rectangle.
void ext_text_out(ZorDC dc, int x, int y, const ZorRect* clip, bool opaque,
                  std::u16string_view text);
ZorSize measure_text(ZorDC dc, std::u16string_view text);
ZorSize measure_text(ZorFont f, std::u16string_view text);

enum : uint32_t {  // draw_text flags
  kDtLeft = 0,
  kDtCenter = 1,
  kDtRight = 2,
  kDtVCenter = 4,
  kDtBottom = 8,
  kDtWordBreak = 0x10,
  kDtSingleLine = 0x20,
  kDtExpandTabs = 0x40,
  kDtNoClip = 0x100,
  kDtCalcRect = 0x400,
  kDtNoPrefix = 0x800,
  kDtHidePrefix = 0x100000,
  kDtEndEllipsis = 0x8000
};
// Formats text in a rectangle; '&' marks the mnemonic (underlined) unless
// kDtNoPrefix. Returns the text height; with kDtCalcRect only measures into *r.
int draw_text(ZorDC dc, std::u16string_view text, ZorRect* r, uint32_t flags);

// ---- Blits ----------------------------------------------------------------------

// Copies (stretching when sizes differ, nearest pixel) src_rect of `src` into
// dst_rect of the DC with a ternary raster operation; the DC's brush is the pattern.
void stretch_blt(ZorDC dc, const ZorRect& dst_rect, const Surface& src, const ZorRect& src_rect,
                 uint32_t rop = kSrcCopy);
void bit_blt(ZorDC dc, int x, int y, const Surface& src, const ZorRect& src_rect,
             uint32_t rop = kSrcCopy);

}  // namespace gfx
