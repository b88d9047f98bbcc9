// Fonts and text: faces matched through the layer's own font configuration (fonts.h),
// configuration, rendered aliased by FreeType with its bytecode hinting (integer
// arithmetic, so every build gives the same pixels), glyphs cached as spans.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SIZES_H

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "fonts.h"
#include "internal.h"

#ifndef ZOR_GFX_FONTCONF
#define ZOR_GFX_FONTCONF ""
#endif
// Where an installed library's font configuration lies, relative to the folder
// of the library itself ("" in a build that is not installed).
#ifndef ZOR_GFX_FONTCONF_BESIDE
#define ZOR_GFX_FONTCONF_BESIDE ""
#endif

namespace gfx {
namespace detail {

struct GlyphRun {
  int16_t dy, x0, x1;  // row relative to the baseline, columns relative to the pen
};

struct Glyph {
  int advance = 0;
  std::vector<GlyphRun> runs;
};

// A face at one pixel size, shared by every logical font that resolves to it. The
// face itself is shared by all its sizes; each size is a FreeType size object.
struct Realized {
  FT_Face face = nullptr;  // owned by the library's face table
  FT_Size size = nullptr;
  int ppem = 0;
  FontMetrics m;
  int underline_pos = 0, underline_thick = 1;  // below the baseline
  int strike_pos = 0;                          // above the baseline
  Glyph ascii[128];
  bool ascii_done[128] = {};
  std::unordered_map<char32_t, Glyph> other;
  Realized() = default;
  Realized(const Realized&) = delete;
  Realized& operator=(const Realized&) = delete;
  ~Realized() {
    if (size) FT_Done_Size(size);
  }
};

}  // namespace detail

using detail::Glyph;
using detail::GlyphRun;
using detail::IRect;
using detail::Paint;
using detail::Realized;

namespace {

struct Library {
  std::mutex mu;
  FT_Library ft = nullptr;
  std::unique_ptr<detail::FontCatalogue> catalogue;
  std::map<std::string, FT_Face> faces;  // by file and index, open for good
  // Sizes in use, and a few more: unused ones are dropped past kKeepSizes.
  std::map<std::string, std::shared_ptr<Realized>> realized;
  // Face file and index by (family, weight, slant): matching is the slow part.
  std::map<std::string, std::pair<std::string, int>> matches;
};

// The installed font configuration, found from where this library was loaded
// from (so an installed prefix may move), or "" when there is none there: the
// build tree's library then reads the one beside its sources.
std::string installed_font_configuration() {
  return detail::font_configuration_beside_module(ZOR_GFX_FONTCONF_BESIDE);
}

Library& lib() {
  static Library* l = [] {
    // The name is found first: a failure here leaves nothing made.
    const char* env = std::getenv("ZOR_FONTCONFIG");
    std::string path = env && *env ? env : installed_font_configuration();
    if (path.empty()) path = ZOR_GFX_FONTCONF;
    auto owned = std::make_unique<Library>();
    Library* L = owned.get();
    // Made empty, before FreeType: a failure to make it leaves nothing made.
    L->catalogue = detail::make_font_catalogue(path);
    if (FT_Init_FreeType(&L->ft) != 0) {
      L->ft = nullptr;
    } else {
      // The classic native hinting of the faces' own instructions, made for aliased
      // rendering at dialog sizes; fixed so the pixels do not follow a default.
      FT_UInt version = TT_INTERPRETER_VERSION_35;
      FT_Property_Set(L->ft, "truetype", "interpreter-version", &version);
    }
    L->catalogue->open(L->ft);
    return owned.release();
  }();
  return *l;
}

std::string utf8(std::u16string_view s) {
  std::string o;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      o += static_cast<char>(c);
    } else if (c < 0x800) {
      o += static_cast<char>(0xC0 | (c >> 6));
      o += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      o += static_cast<char>(0xE0 | (c >> 12));
      o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      o += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      o += static_cast<char>(0xF0 | (c >> 18));
      o += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      o += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return o;
}

std::u16string utf16(const char* s) {
  std::u16string o;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    char32_t c = *p++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) c &= (0x3F >> extra);
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) c = (c << 6) | (*p++ & 0x3F);
    if (c >= 0x10000) {
      c -= 0x10000;
      o += static_cast<char16_t>(0xD800 + (c >> 10));
      o += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      o += static_cast<char16_t>(c);
    }
  }
  return o;
}

// Decodes UTF-16 into code points.
template <class F>
void each_char(std::u16string_view s, F f) {
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    f(c);
  }
}

const Glyph& glyph(Realized& R, char32_t c) {
  Glyph* g;
  if (c < 128) {
    g = &R.ascii[c];
    if (R.ascii_done[c]) return *g;
    R.ascii_done[c] = true;
  } else {
    auto it = R.other.find(c);
    if (it != R.other.end()) return it->second;
    g = &R.other[c];
  }
  FT_Activate_Size(R.size);
  FT_UInt gi = FT_Get_Char_Index(R.face, c);
  if (FT_Load_Glyph(R.face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    return *g;
  FT_GlyphSlot slot = R.face->glyph;
  g->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bm = slot->bitmap;
  for (unsigned row = 0; row < bm.rows; ++row) {
    const unsigned char* bits = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
    int start = -1;
    for (unsigned col = 0; col <= bm.width; ++col) {
      bool on = col < bm.width && ((bits[col >> 3] >> (7 - (col & 7))) & 1);
      if (on && start < 0) start = static_cast<int>(col);
      if (!on && start >= 0) {
        g->runs.push_back({static_cast<int16_t>(static_cast<int>(row) - slot->bitmap_top),
                           static_cast<int16_t>(slot->bitmap_left + start),
                           static_cast<int16_t>(slot->bitmap_left + static_cast<int>(col))});
        start = -1;
      }
    }
  }
  return *g;
}

// xppem, when not 0, is a horizontal size of its own (a font of a given width).
constexpr size_t kKeepSizes = 48;

std::shared_ptr<Realized> realize(const std::string& file, int index, int ppem, int xppem = 0) {
  Library& L = lib();
  ppem = std::clamp(ppem, 1, 1000);
  xppem = xppem > 0 ? std::clamp(xppem, 1, 4000) : 0;
  std::string face_key = file + "#" + std::to_string(index);
  std::string key = face_key + "@" + std::to_string(ppem) + "x" + std::to_string(xppem);
  auto it = L.realized.find(key);
  if (it != L.realized.end()) return it->second;
  if (!L.ft) return nullptr;
  FT_Face face = nullptr;
  auto fit = L.faces.find(face_key);
  if (fit != L.faces.end()) {
    face = fit->second;
  } else {
    if (FT_New_Face(L.ft, file.c_str(), index, &face) != 0) return nullptr;
    // Closed again when the table cannot take it.
    std::unique_ptr<FT_FaceRec, decltype(&FT_Done_Face)> opened(face, &FT_Done_Face);
    L.faces.emplace(face_key, face);
    opened.release();
  }
  auto R = std::make_shared<Realized>();
  R->face = face;
  if (FT_New_Size(face, &R->size) != 0) return nullptr;
  FT_Activate_Size(R->size);
  FT_Set_Pixel_Sizes(R->face, static_cast<FT_UInt>(xppem), static_cast<FT_UInt>(ppem));
  R->ppem = ppem;
  int upem = R->face->units_per_EM ? R->face->units_per_EM : 2048;
  int asc_u = R->face->ascender, desc_u = -R->face->descender;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(R->face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    asc_u = os2->usWinAscent;
    desc_u = os2->usWinDescent;
  }
  auto scale = [&](int64_t v) { return static_cast<int>((v * ppem + upem / 2) / upem); };
  FontMetrics& m = R->m;
  m.ascent = scale(asc_u);
  m.descent = scale(desc_u);
  m.height = m.ascent + m.descent;
  m.internal_leading = std::max(0, m.height - ppem);
  int xs = xppem > 0 ? xppem : ppem;
  m.max_char_width =
      static_cast<int>((int64_t(R->face->bbox.xMax - R->face->bbox.xMin) * xs + upem / 2) / upem);
  R->underline_pos = std::max(1, scale(-R->face->underline_position));
  R->underline_thick = std::max(1, scale(R->face->underline_thickness));
  R->strike_pos = os2 && os2->version != 0xFFFF ? scale(os2->yStrikeoutPosition) : m.ascent / 3;
  int sum = 0;
  for (char c = 'a'; c <= 'z'; ++c) sum += glyph(*R, static_cast<char32_t>(c)).advance;
  m.avg_char_width = (sum + 13) / 26;
  // Drop sizes nobody holds any more once there are many (zoomed drawings ask for
  // a new size at every scale).
  if (L.realized.size() >= kKeepSizes)
    for (auto e = L.realized.begin(); e != L.realized.end();)
      e = e->second.use_count() == 1 ? L.realized.erase(e) : std::next(e);
  L.realized.emplace(key, R);
  return R;
}

}  // namespace

ZorFont create_font(const ZorLogFont& lf) {
  Library& L = lib();
  std::lock_guard<std::mutex> lock(L.mu);
  if (!L.catalogue) return nullptr;
  std::u16string name;
  for (char16_t c : lf.faceName) {
    if (!c) break;
    name += c;
  }
  std::string family = name.empty() ? std::string("sans-serif") : utf8(name);
  int weight = lf.weight <= 0 ? 400 : lf.weight;
  std::string key = family + "|" + std::to_string(weight) + "|" + (lf.italic ? "i" : "r");
  std::string path;
  int index = 0;
  auto known = L.matches.find(key);
  if (known != L.matches.end()) {
    path = known->second.first;
    index = known->second.second;
  } else {
    if (!L.catalogue->match(family, weight, lf.italic, &path, &index)) return nullptr;
    if (L.matches.size() < 4096) L.matches.emplace(key, std::make_pair(path, index));
  }
  if (path.empty()) return nullptr;

  // Pixel size: a negative height is the character (em) height, a positive one the
  // cell height (ascent + descent), zero the dialog size.
  int ppem = 11;
  if (lf.height < 0) {
    ppem = lf.height == INT32_MIN ? 1000 : -lf.height;
  } else if (lf.height > 0) {
    std::shared_ptr<Realized> probe = realize(path, index, 100);
    if (!probe) return nullptr;
    int cell = std::max(1, probe->m.height);
    ppem = static_cast<int>(
        std::clamp<int64_t>((int64_t(lf.height) * 100 + cell / 2) / cell, 1, 1000));
    // The cell of the chosen size must not exceed the asked height.
    while (ppem > 1) {
      std::shared_ptr<Realized> r = realize(path, index, ppem);
      if (!r || r->m.height <= lf.height) break;
      --ppem;
    }
  }
  std::shared_ptr<Realized> r = realize(path, index, std::min(ppem, 1000));
  if (!r) return nullptr;
  // A width asks for that average character width: the face is scaled horizontally.
  if (lf.width > 0 && r->m.avg_char_width > 0 && lf.width != r->m.avg_char_width) {
    int64_t x = (int64_t(std::min(ppem, 1000)) * lf.width * 2 + r->m.avg_char_width) /
                (2 * int64_t(r->m.avg_char_width));
    std::shared_ptr<Realized> wide =
        realize(path, index, std::min(ppem, 1000),
                static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(x, 4000))));
    if (wide) r = wide;
  }
  auto* f = new ZorFontObj;
  f->lf = lf;
  f->r = r;
  return f;
}

void delete_font(ZorFont f) {
  if (f && f != stock_font()) delete f;
}

const ZorLogFont& font_description(ZorFont f) {
  if (!f) f = stock_font();
  static const ZorLogFont none{};
  return f ? f->lf : none;
}

FontMetrics font_metrics(ZorFont f) {
  if (!f) f = stock_font();
  return f ? f->r->m : FontMetrics{};
}

std::vector<std::u16string> font_families() {
  Library& L = lib();
  std::lock_guard<std::mutex> lock(L.mu);
  std::vector<std::u16string> out;
  if (!L.catalogue) return out;
  for (const std::string& family : L.catalogue->families()) out.push_back(utf16(family.c_str()));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

ZorFont stock_font() {
  static ZorFont f = [] {
    ZorLogFont lf{};
    lf.height = -11;
    lf.weight = 400;
    const char16_t* n = u"MS Sans Serif";
    for (int i = 0; n[i] && i < 31; ++i) lf.faceName[i] = n[i];
    return create_font(lf);
  }();
  return f;
}

// ---- Text output ---------------------------------------------------------------

namespace {

// Device positions are kept where the pixel arithmetic cannot overflow.
constexpr int64_t kFar = 1 << 22;
int dev(int64_t v) {
  return static_cast<int>(std::clamp(v, -kFar, kFar));
}

// The DC's own copy of its font, so a handle deleted while selected is harmless.
ZorFont dc_font(ZorDC dc) {
  return dc->st.font ? &dc->st.font_copy : stock_font();
}

// Widths are summed in 64 bits: a long enough line of a big face is wider than an
// int counts.
int64_t width_of(Realized& R, std::u16string_view s) {
  int64_t w = 0;
  each_char(s, [&](char32_t c) { w += glyph(R, c).advance; });
  return w;
}

int clamp_int(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Draws one run of text with its top-left cell corner at device (x, y); answers the
// width. `underline_at` (an index into s) underlines that one character.
int64_t draw_run(ZorDC dc, Realized& R, const ZorLogFont& lf, int x, int y, std::u16string_view s,
                 const IRect& clip, bool opaque, int underline_at = -1) {
  Paint ink;
  ink.fg = to_pixel(dc->st.text);
  const int64_t w = width_of(R, s);
  const int end = dev(int64_t(x) + w);
  if (opaque) {
    Paint bg;
    bg.fg = to_pixel(dc->st.bk);
    for (int yy = y; yy < y + R.m.height; ++yy)
      detail::paint_span(*dc->surface, clip, yy, x, end, bg);
  }
  int base = y + R.m.ascent;
  int64_t pen = x;
  size_t idx = 0;
  each_char(s, [&](char32_t c) {
    const Glyph& g = glyph(R, c);
    if (pen < clip.r && pen + g.advance + R.m.max_char_width >= clip.l) {
      const int p = static_cast<int>(pen);  // within the clip's reach
      for (const GlyphRun& run : g.runs)
        detail::paint_span(*dc->surface, clip, base + run.dy, p + run.x0, p + run.x1, ink);
      if (static_cast<int>(idx) == underline_at)
        for (int k = 0; k < R.underline_thick; ++k)
          detail::paint_span(*dc->surface, clip, base + R.underline_pos + k, p, p + g.advance, ink);
    }
    pen += g.advance;
    idx += c >= 0x10000 ? 2 : 1;
  });
  if (lf.underline)
    for (int k = 0; k < R.underline_thick; ++k)
      detail::paint_span(*dc->surface, clip, base + R.underline_pos + k, x, end, ink);
  if (lf.strikeOut)
    for (int k = 0; k < R.underline_thick; ++k)
      detail::paint_span(*dc->surface, clip, base - R.strike_pos + k, x, end, ink);
  return w;
}

void text_at(ZorDC dc, int x, int y, const IRect& clip, bool opaque_bg, std::u16string_view text) {
  ZorFont f = dc_font(dc);
  if (!f) return;
  Library& L = lib();
  std::lock_guard<std::mutex> lock(L.mu);
  Realized& R = *f->r;
  uint32_t a = dc->st.text_align;
  bool update = (a & kTaUpdateCp) != 0;
  int64_t lx = update ? dc->st.cp.x : x, ly = update ? dc->st.cp.y : y;
  const int64_t w = width_of(R, text);
  int64_t left = lx;
  uint32_t h = a & 6;
  if (h == kTaRight)
    left = lx - w;
  else if (h == kTaCenter)
    left = lx - w / 2;
  int64_t top = ly;
  uint32_t v = a & 24;
  if (v == kTaBaseline)
    top = ly - R.m.ascent;
  else if (v == kTaBottom)
    top = ly - R.m.height;
  int X = static_cast<int>(std::clamp<int64_t>(left + dc->st.origin.x, -(1 << 22), 1 << 22));
  int Y = static_cast<int>(std::clamp<int64_t>(top + dc->st.origin.y, -(1 << 22), 1 << 22));
  draw_run(dc, R, f->lf, X, Y, text, clip, opaque_bg);
  if (update) {
    if (h == kTaRight)
      dc->st.cp.x = clamp_int(lx - w);
    else if (h == kTaLeft)
      dc->st.cp.x = clamp_int(lx + w);
  }
}

}  // namespace

uint32_t set_text_align(ZorDC dc, uint32_t align) {
  if (!dc) return 0;
  return std::exchange(dc->st.text_align, align);
}

void text_out(ZorDC dc, int x, int y, std::u16string_view text) {
  if (!dc) return;
  text_at(dc, x, y, dc->clip(), dc->st.bk_mode == BkMode::Opaque, text);
}

void ext_text_out(ZorDC dc, int x, int y, const ZorRect* rc, bool opaque,
                  std::u16string_view text) {
  if (!dc) return;
  IRect clip = dc->clip();
  if (rc) {
    int64_t ox = dc->st.origin.x, oy = dc->st.origin.y;
    IRect r{dev(rc->left + ox), dev(rc->top + oy), dev(rc->right + ox), dev(rc->bottom + oy)};
    clip = clip.meet(r);
    if (opaque) {
      Paint bg;
      bg.fg = to_pixel(dc->st.bk);
      for (int yy = clip.t; yy < clip.b; ++yy)
        detail::paint_span(*dc->surface, clip, yy, clip.l, clip.r, bg);
    }
  }
  // With a filled rectangle the text needs no background of its own.
  bool bk = dc->st.bk_mode == BkMode::Opaque;
  text_at(dc, x, y, clip, rc && opaque ? false : (opaque || bk), text);
}

ZorSize measure_text(ZorFont f, std::u16string_view text) {
  if (!f) f = stock_font();
  if (!f) return {0, 0};
  Library& L = lib();
  std::lock_guard<std::mutex> lock(L.mu);
  return {clamp_int(width_of(*f->r, text)), f->r->m.height};
}

ZorSize measure_text(ZorDC dc, std::u16string_view text) {
  return measure_text(dc ? dc_font(dc) : stock_font(), text);
}

// ---- Formatted text -------------------------------------------------------------

namespace {

struct Line {
  std::u16string text;
  int underline = -1;  // index of the mnemonic character, or -1
  int64_t width = 0;
};

int tab_width(Realized& R) {
  return std::max(1, 8 * R.m.avg_char_width);
}

int64_t line_width(Realized& R, std::u16string_view s, bool tabs) {
  if (!tabs) return width_of(R, s);
  int64_t w = 0, tw = tab_width(R);
  each_char(s, [&](char32_t c) {
    if (c == u'\t')
      w = (w / tw + 1) * tw;
    else
      w += glyph(R, c).advance;
  });
  return w;
}

// Strips the mnemonic prefixes of one line.
Line strip_prefix(std::u16string_view s, uint32_t flags) {
  Line l;
  if (flags & kDtNoPrefix) {
    l.text = std::u16string(s);
    return l;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != u'&' && l.underline < 0 && !(flags & kDtHidePrefix))
        l.underline = static_cast<int>(l.text.size());
      l.text += s[i];
    } else if (s[i] != u'&') {
      l.text += s[i];
    }
  }
  return l;
}

}  // namespace

int draw_text(ZorDC dc, std::u16string_view text, ZorRect* rc, uint32_t flags) {
  if (!dc || !rc) return 0;
  ZorFont f = dc_font(dc);
  if (!f) return 0;
  Library& L = lib();
  std::unique_lock<std::mutex> lock(L.mu);
  Realized& R = *f->r;
  bool tabs = (flags & kDtExpandTabs) != 0;
  int box_w = static_cast<int>(std::clamp<int64_t>(int64_t(rc->right) - rc->left, -kFar, kFar));

  // Split into paragraphs, then wrap words when asked.
  std::vector<std::u16string> paras;
  if (flags & kDtSingleLine) {
    std::u16string one;
    for (char16_t c : text)
      if (c != u'\r' && c != u'\n') one += c;
    paras.push_back(one);
  } else {
    std::u16string cur;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r' || text[i] == u'\n') {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        paras.push_back(cur);
        cur.clear();
      } else {
        cur += text[i];
      }
    }
    paras.push_back(cur);
  }
  std::vector<Line> lines;
  for (const auto& p : paras) {
    Line whole = strip_prefix(p, flags);
    if (!(flags & kDtWordBreak) || (flags & kDtSingleLine)) {
      whole.width = line_width(R, whole.text, tabs);
      lines.push_back(whole);
      continue;
    }
    // Greedy word wrap on spaces; a word wider than the box stands alone.
    const std::u16string& s = whole.text;
    size_t start = 0;
    while (true) {
      size_t end = start, last_fit = std::u16string::npos;
      while (end <= s.size()) {
        size_t sp = s.find(u' ', end);
        size_t word_end = sp == std::u16string::npos ? s.size() : sp;
        int64_t w = line_width(R, std::u16string_view(s).substr(start, word_end - start), tabs);
        if (w > box_w && last_fit != std::u16string::npos) break;
        last_fit = word_end;
        if (sp == std::u16string::npos) break;
        end = sp + 1;
      }
      Line l;
      l.text = s.substr(start, last_fit - start);
      if (whole.underline >= static_cast<int>(start) &&
          whole.underline < static_cast<int>(last_fit))
        l.underline = whole.underline - static_cast<int>(start);
      l.width = line_width(R, l.text, tabs);
      lines.push_back(l);
      if (last_fit >= s.size()) break;
      start = last_fit;
      while (start < s.size() && s[start] == u' ') ++start;
      if (start >= s.size()) break;
    }
  }
  int lh = R.m.height;
  const int total = clamp_int(int64_t(lh) * static_cast<int64_t>(lines.size()));
  if (flags & kDtCalcRect) {
    int64_t maxw = 0;
    for (const auto& l : lines) maxw = std::max(maxw, l.width);
    rc->right = static_cast<int32_t>(std::min<int64_t>(int64_t(rc->left) + maxw, INT32_MAX));
    rc->bottom = static_cast<int32_t>(std::min<int64_t>(int64_t(rc->top) + total, INT32_MAX));
    return total;
  }
  // End ellipsis: the longest start of the line (whole characters) that fits with
  // "..." after it, found in one pass.
  if (flags & kDtEndEllipsis) {
    const int64_t dots = width_of(R, u"...");
    for (auto& l : lines) {
      if (l.width <= box_w) continue;
      const std::u16string& s = l.text;
      int64_t w = 0, tw = tab_width(R);
      size_t fit = 0;
      for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
          n = 2;
        }
        w = tabs && c == u'\t' ? (w / tw + 1) * tw : w + glyph(R, c).advance;
        if (w + dots > box_w) break;
        i += n;
        fit = i;
      }
      std::u16string t = s.substr(0, fit);
      l.text = t + u"...";
      if (l.underline >= static_cast<int>(t.size())) l.underline = -1;
      l.width = line_width(R, l.text, tabs);
    }
  }
  int64_t top = rc->top;
  if (flags & kDtSingleLine) {
    if (flags & kDtVCenter)
      top = rc->top + (int64_t(rc->bottom) - rc->top - lh) / 2;
    else if (flags & kDtBottom)
      top = int64_t(rc->bottom) - lh;
  }
  IRect clip = dc->clip();
  int64_t ox = dc->st.origin.x, oy = dc->st.origin.y;
  if (!(flags & kDtNoClip))
    clip = clip.meet(
        {dev(rc->left + ox), dev(rc->top + oy), dev(rc->right + ox), dev(rc->bottom + oy)});
  bool opaque = dc->st.bk_mode == BkMode::Opaque;
  int64_t y = top;
  for (const auto& l : lines) {
    int64_t x = rc->left;
    if (flags & kDtCenter)
      x = rc->left + (int64_t(box_w) - l.width) / 2;
    else if (flags & kDtRight)
      x = int64_t(rc->right) - l.width;
    int X = dev(x + ox), Y = dev(y + oy);
    if (!tabs || l.text.find(u'\t') == std::u16string::npos) {
      draw_run(dc, R, f->lf, X, Y, l.text, clip, opaque, l.underline);
    } else {
      // Tab stops every eight average characters from the line's start.
      int64_t tw = tab_width(R), pen = 0;
      size_t i = 0;
      while (i <= l.text.size()) {
        size_t tab = l.text.find(u'\t', i);
        size_t e = tab == std::u16string::npos ? l.text.size() : tab;
        int ul = (l.underline >= static_cast<int>(i) && l.underline < static_cast<int>(e))
                     ? l.underline - static_cast<int>(i)
                     : -1;
        pen += draw_run(dc, R, f->lf, dev(X + pen), Y, std::u16string_view(l.text).substr(i, e - i),
                        clip, opaque, ul);
        if (tab == std::u16string::npos) break;
        pen = (pen / tw + 1) * tw;
        i = tab + 1;
      }
    }
    y += lh;
  }
  return total;
}

}  // namespace gfx
