// Fonts and text: face matching through the project's font configuration, metrics,
// measurement, alignment, clipping and formatted text.
#include <gtest/gtest.h>
#include <zor/gfx.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "env.h"

#ifdef _WIN32
// Declared here rather than through windows.h, whose GDI names are the graphics
// layer's too.
extern "C" __declspec(dllimport) void* __stdcall GetCurrentProcess();
extern "C" __declspec(dllimport) int __stdcall GetProcessHandleCount(void* process,
                                                                     unsigned long* count);
#endif

using namespace gfx;

namespace {

// Tests render with the project's own font configuration only.
const bool kOwnFonts =
    (setenv("ZOR_FONTCONFIG", ZOR_SOURCE_DIR "/platform/gfx/fonts/fonts.conf", 1), true);

ZorLogFont logfont(const std::u16string& face, int height, int weight = 400, bool italic = false) {
  ZorLogFont lf{};
  lf.height = height;
  lf.weight = weight;
  lf.italic = italic;
  for (size_t i = 0; i < face.size() && i < 31; ++i) lf.faceName[i] = face[i];
  return lf;
}

struct Font {
  ZorFont f;
  explicit Font(const ZorLogFont& lf) : f(create_font(lf)) {}
  ~Font() { delete_font(f); }
};

Surface render(ZorFont f, std::u16string_view text) {
  Surface s(120, 24);
  ZorDC dc = create_dc(&s);
  select_font(dc, f);
  set_bk_mode(dc, BkMode::Transparent);
  text_out(dc, 2, 2, text);
  delete_dc(dc);
  return s;
}

// Bounding box of the non-white pixels.
ZorRect ink(const Surface& s) {
  ZorRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.pixel(x, y) != ZOR_RGB(255, 255, 255)) {
        r.left = std::min(r.left, x), r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
      }
  return r;
}

}  // namespace

TEST(GfxFonts, ClassicDialogNamesAndUnknownNamesFindLiberationSans) {
  ASSERT_TRUE(kOwnFonts);
  Font ref(logfont(u"Liberation Sans", -11));
  ASSERT_NE(ref.f, nullptr);
  Surface want = render(ref.f, u"Sample Text 123");
  for (const char16_t* name :
       {u"Helv", u"MS Sans Serif", u"Arial", u"sans-serif", u"No Such Face", u""}) {
    Font f(logfont(name, -11));
    ASSERT_NE(f.f, nullptr) << std::string(name, name + std::char_traits<char16_t>::length(name));
    EXPECT_TRUE(render(f.f, u"Sample Text 123").same_pixels(want));
    EXPECT_EQ(font_metrics(f.f).avg_char_width, font_metrics(ref.f).avg_char_width);
  }
  // Serif and monospace names keep their own faces.
  Font serif(logfont(u"Times New Roman", -11)), mono(logfont(u"Courier New", -11));
  EXPECT_FALSE(render(serif.f, u"Sample Text 123").same_pixels(want));
  EXPECT_FALSE(render(mono.f, u"Sample Text 123").same_pixels(want));
  EXPECT_EQ(measure_text(mono.f, u"iiii").cx, measure_text(mono.f, u"WWWW").cx);
  // Only the configured faces are visible.
  auto families = font_families();
  ASSERT_FALSE(families.empty());
  for (const auto& fam : families) EXPECT_EQ(fam.rfind(u"Liberation", 0), 0u);
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
}

TEST(GfxFonts, MetricsFollowTheRequestedHeight) {
  Font f(logfont(u"MS Sans Serif", -11));
  FontMetrics m = font_metrics(f.f);
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_GE(m.height, 11);
  EXPECT_EQ(m.internal_leading, m.height - 11);
  EXPECT_GT(m.avg_char_width, 3);
  EXPECT_LT(m.avg_char_width, 8);
  EXPECT_GE(m.max_char_width, m.avg_char_width);
  EXPECT_EQ(font_description(f.f).height, -11);
  // A positive height is the cell height: the cell does not exceed it.
  Font cell(logfont(u"Arial", 20));
  EXPECT_LE(font_metrics(cell.f).height, 20);
  EXPECT_GE(font_metrics(cell.f).height, 18);
  // A width asks for that average character width.
  Font plain(logfont(u"Arial", -14));
  for (int w : {3, 6, 12}) {
    ZorLogFont lf = logfont(u"Arial", -14);
    lf.width = w;
    ZorFont sized = create_font(lf);
    EXPECT_NEAR(font_metrics(sized).avg_char_width, w, 1) << w;
    EXPECT_EQ(font_metrics(sized).height, font_metrics(plain.f).height);
    delete_font(sized);
  }
  // Sizes at the ends of the range are bounded, not refused.
  for (int32_t h : {INT32_MAX, INT32_MIN, INT32_MIN + 1}) {
    ZorLogFont lf = logfont(u"Arial", h);
    lf.width = INT32_MAX;
    ZorFont big = create_font(lf);
    ASSERT_NE(big, nullptr) << h;
    EXPECT_GT(font_metrics(big).height, 900);
    delete_font(big);
  }
  // Bold is wider than regular.
  Font bold(logfont(u"Arial", -11, 700));
  EXPECT_GT(measure_text(bold.f, u"Bold text here").cx, measure_text(f.f, u"Bold text here").cx);
  // The stock font is the dialog font and survives delete_font.
  ZorFont stock = stock_font();
  ASSERT_NE(stock, nullptr);
  delete_font(stock);
  EXPECT_EQ(font_metrics(stock_font()).height, m.height);
  EXPECT_EQ(font_metrics(nullptr).height, m.height);
}

TEST(GfxText, MeasurementMatchesWhatIsDrawn) {
  Font f(logfont(u"Arial", -13));
  ZorSize whole = measure_text(f.f, u"Hello world");
  EXPECT_EQ(whole.cx, measure_text(f.f, u"Hello").cx + measure_text(f.f, u" world").cx);
  EXPECT_EQ(whole.cy, font_metrics(f.f).height);
  EXPECT_EQ(measure_text(f.f, u"").cx, 0);
  Surface s = render(f.f, u"Hello world");
  ZorRect r = ink(s);
  EXPECT_GE(r.left, 2);
  EXPECT_LE(r.right, 2 + whole.cx + 1);
  EXPECT_GE(r.top, 2);
  EXPECT_LE(r.bottom, 2 + whole.cy);
}

TEST(GfxText, AlignmentBackgroundAndCurrentPosition) {
  Font f(logfont(u"Arial", -13));
  ZorSize sz = measure_text(f.f, u"Align");
  FontMetrics m = font_metrics(f.f);
  Surface s(100, 40);
  ZorDC dc = create_dc(&s);
  select_font(dc, f.f);
  set_bk_colour(dc, ZOR_RGB(255, 0, 0));
  set_text_align(dc, kTaRight | kTaBaseline);
  text_out(dc, 80, 30, u"Align");  // opaque: the cell is filled
  EXPECT_EQ(s.pixel(80 - sz.cx, 30 - m.ascent), ZOR_RGB(255, 0, 0));
  EXPECT_EQ(s.pixel(79, 30 - m.ascent + m.height - 1), ZOR_RGB(255, 0, 0));
  EXPECT_EQ(s.pixel(80, 30), ZOR_RGB(255, 255, 255));
  EXPECT_EQ(s.pixel(80 - sz.cx - 1, 30), ZOR_RGB(255, 255, 255));
  EXPECT_EQ(s.pixel(80 - sz.cx, 30 - m.ascent - 1), ZOR_RGB(255, 255, 255));

  set_text_align(dc, kTaLeft | kTaTop | kTaUpdateCp);
  move_to(dc, 3, 2);
  text_out(dc, 0, 0, u"Al");
  text_out(dc, 0, 0, u"ign");
  ZorPoint cp = move_to(dc, 0, 0);
  EXPECT_EQ(cp.x, 3 + measure_text(f.f, u"Al").cx + measure_text(f.f, u"ign").cx);
  EXPECT_EQ(cp.y, 2);
  delete_dc(dc);
}

TEST(GfxText, ExtTextOutClipsAndFills) {
  Font f(logfont(u"Arial", -16));
  Surface s(100, 30);
  ZorDC dc = create_dc(&s);
  select_font(dc, f.f);
  set_bk_colour(dc, ZOR_RGB(0, 0, 255));
  set_origin(dc, {5, 0});
  ZorRect box{10, 5, 30, 20};
  ext_text_out(dc, 0, 0, &box, true, u"WWWWWWWWWW");
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) {
      bool in = x >= 15 && x < 35 && y >= 5 && y < 20;
      if (!in) {
        EXPECT_EQ(s.pixel(x, y), ZOR_RGB(255, 255, 255)) << x << "," << y;
      } else {
        EXPECT_NE(s.pixel(x, y), ZOR_RGB(255, 255, 255)) << x << "," << y;
      }
    }
  delete_dc(dc);
}

TEST(GfxText, DrawTextFormats) {
  Font f(logfont(u"MS Sans Serif", -11));
  int lh = font_metrics(f.f).height;
  Surface s(200, 100);
  ZorDC dc = create_dc(&s);
  select_font(dc, f.f);

  // Calc rect: one line; the prefix is not measured, "&&" is one ampersand.
  ZorRect r{10, 10, 10, 10};
  EXPECT_EQ(draw_text(dc, u"&File", &r, kDtSingleLine | kDtCalcRect), lh);
  EXPECT_EQ(r.right - r.left, measure_text(f.f, u"File").cx);
  EXPECT_EQ(r.bottom - r.top, lh);
  r = {0, 0, 0, 0};
  draw_text(dc, u"A&&B", &r, kDtCalcRect);
  EXPECT_EQ(r.right, measure_text(f.f, u"A&B").cx);
  r = {0, 0, 0, 0};
  draw_text(dc, u"A&&B", &r, kDtCalcRect | kDtNoPrefix);
  EXPECT_EQ(r.right, measure_text(f.f, u"A&&B").cx);
  // Line breaks and word wrapping.
  r = {0, 0, 500, 0};
  EXPECT_EQ(draw_text(dc, u"one\ntwo\r\nthree", &r, kDtCalcRect), 3 * lh);
  int narrow = measure_text(f.f, u"alpha beta").cx + 1;
  r = {0, 0, narrow, 0};
  EXPECT_EQ(draw_text(dc, u"alpha beta alpha beta", &r, kDtCalcRect | kDtWordBreak), 2 * lh);
  EXPECT_LE(r.right, narrow);

  // Centred and vertically centred single line; nothing outside the rectangle.
  ZorRect box{20, 20, 120, 60};
  draw_text(dc, u"Middle", &box, kDtCenter | kDtVCenter | kDtSingleLine);
  ZorRect in = ink(s);
  int w = measure_text(f.f, u"Middle").cx;
  EXPECT_GE(in.left, 20 + (100 - w) / 2);
  EXPECT_LE(in.right, 20 + (100 - w) / 2 + w + 1);
  EXPECT_GE(in.top, 20 + (40 - lh) / 2);
  EXPECT_LE(in.bottom, 20 + (40 - lh) / 2 + lh);

  // The mnemonic is underlined: the underlined text has more ink than the hidden prefix.
  Surface a(60, 20), b(60, 20);
  for (auto [surf, flags] : {std::pair{&a, 0u}, std::pair{&b, uint32_t(kDtHidePrefix)}}) {
    ZorDC d = create_dc(surf);
    select_font(d, f.f);
    ZorRect rr{0, 0, 60, 20};
    draw_text(d, u"&Open", &rr, kDtSingleLine | flags);
    delete_dc(d);
  }
  auto ink_count = [](const Surface& s) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) != ZOR_RGB(255, 255, 255);
    return n;
  };
  EXPECT_GT(ink_count(a), ink_count(b));

  // End ellipsis keeps the text inside the box.
  Surface e(200, 20);
  ZorDC ed = create_dc(&e);
  select_font(ed, f.f);
  ZorRect er{0, 0, 50, 20};
  draw_text(ed, u"A rather long caption that does not fit", &er,
            kDtSingleLine | kDtEndEllipsis | kDtNoClip);
  EXPECT_LE(ink(e).right, 50);
  delete_dc(ed);
  delete_dc(dc);
}

TEST(GfxText, DeletingASelectedFontIsHarmless) {
  ZorFont f = create_font(logfont(u"Arial", -20, 700));
  Surface before = render(f, u"Bold");
  int width = measure_text(f, u"Bold").cx;
  Surface s(120, 24);
  ZorDC dc = create_dc(&s);
  ZorFont old = select_font(dc, f);
  EXPECT_EQ(old, stock_font());
  delete_font(f);  // still selected: the DC keeps drawing with what it selected
  set_bk_mode(dc, BkMode::Transparent);
  text_out(dc, 2, 2, u"Bold");
  EXPECT_TRUE(s.same_pixels(before));
  EXPECT_EQ(measure_text(dc, u"Bold").cx, width);
  delete_dc(dc);
}

// A zoomed drawing asks for a new size at every scale: sizes share one open face,
// and sizes nobody holds are dropped, so many sizes cost no files and little memory.
TEST(GfxFonts, ManySizesShareTheirFace) {
  auto open_files = [] {
#ifdef _WIN32
    // The process's handles (files among them).
    unsigned long n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    return int(n);
#else
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
      n += !e.is_directory();
    return n;
#endif
  };
  ZorFont warm = create_font(logfont(u"Arial", -9));
  delete_font(warm);
  int before = open_files();
  for (int round = 0; round < 2; ++round) {
    std::vector<ZorFont> fonts;
    for (int h = 5; h < 205; ++h) fonts.push_back(create_font(logfont(u"Arial", -h)));
    for (size_t i = 0; i < fonts.size(); i += 37) {
      ASSERT_NE(fonts[i], nullptr);
      EXPECT_EQ(measure_text(fonts[i], u"x").cy, font_metrics(fonts[i]).height);
    }
    for (ZorFont f : fonts) delete_font(f);
  }
  EXPECT_LE(open_files(), before + 1);
  // A font still works after many others came and went.
  Font f(logfont(u"Arial", -17));
  Surface s = render(f.f, u"Still here");
  for (int h = 30; h < 130; ++h) delete_font(create_font(logfont(u"Arial", -h)));
  EXPECT_TRUE(render(f.f, u"Still here").same_pixels(s));
}

TEST(GfxText, VeryLongAndOddStrings) {
  // A big, wide face: a line of a million characters is far wider than an int
  // counts, and is measured and drawn without wrapping round.
  ZorLogFont lf = logfont(u"Arial", -1000);
  lf.width = 4000;
  Font f(lf);
  ASSERT_NE(f.f, nullptr);
  std::u16string huge(1000000, u'W');
  ZorSize sz = measure_text(f.f, huge);
  EXPECT_GT(sz.cx, 1 << 30);
  Surface s(64, 16);
  ZorDC dc = create_dc(&s);
  select_font(dc, f.f);
  set_bk_mode(dc, BkMode::Transparent);
  set_text_align(dc, kTaRight | kTaUpdateCp);
  move_to(dc, 10, 0);
  text_out(dc, 0, 0, huge);
  ZorRect r{0, 0, 64, 16};
  draw_text(dc, huge, &r, kDtRight | kDtSingleLine);
  ZorRect calc{0, 0, 64, 16};
  draw_text(dc, huge, &calc, kDtCalcRect | kDtSingleLine);
  EXPECT_EQ(calc.right, INT32_MAX);
  delete_dc(dc);

  // A long line cut with an end ellipsis keeps within its box.
  Font small(logfont(u"Arial", -13));
  {
    Surface t(120, 24);
    ZorDC tdc = create_dc(&t);
    select_font(tdc, small.f);
    set_bk_mode(tdc, BkMode::Transparent);
    ZorRect box{10, 2, 70, 22};
    draw_text(tdc, std::u16string(200000, u'W'), &box, kDtSingleLine | kDtEndEllipsis | kDtNoClip);
    ZorRect r = ink(t);
    EXPECT_GE(r.left, 10);
    EXPECT_LE(r.right, 70);
    delete_dc(tdc);
  }

  // A face name with a lone surrogate, and one without its terminating zero, still
  // find a face.
  for (std::u16string name : {std::u16string(u"Ari\xD800l"), std::u16string(40, u'A')}) {
    ZorLogFont odd{};
    odd.height = -12;
    for (size_t i = 0; i < 32; ++i) odd.faceName[i] = i < name.size() ? name[i] : u'A';
    Font named(odd);
    EXPECT_NE(named.f, nullptr);
  }

  // Lone and reversed surrogates, and the empty string, draw as any other text.
  for (std::u16string odd : {std::u16string(u"a\xD800"), std::u16string(u"\xDC00z"),
                             std::u16string(u"\xDC00\xD800"), std::u16string()}) {
    Surface t = render(small.f, odd);
    EXPECT_GE(measure_text(small.f, odd).cx, 0);
  }
}
