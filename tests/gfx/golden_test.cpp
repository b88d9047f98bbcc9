// Golden pictures of the primitives, compared exactly with the PNGs in golden/.
// ZOR_UPDATE_GOLDEN=1 rewrites them (look at them before committing).
#include <gtest/gtest.h>
#include <zor/gfx.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "env.h"
#include "golden.h"

using namespace gfx;

namespace {

// Runs during static initialisation, so the variable is in place before a test body creates its
// first font. The final 1 replaces a value inherited from the shell, and the comma operator makes
// the constant true whatever setenv returns.
const bool kOwnFonts =
    (setenv("ZOR_FONTCONFIG", ZOR_SOURCE_DIR "/platform/gfx/fonts/fonts.conf", 1), true);

constexpr ZorColour kWhite = ZOR_RGB(255, 255, 255);
constexpr ZorColour kBlack = ZOR_RGB(0, 0, 0);
constexpr ZorColour kRed = ZOR_RGB(220, 0, 0);
constexpr ZorColour kBlue = ZOR_RGB(0, 0, 200);
constexpr ZorColour kGreen = ZOR_RGB(0, 150, 0);
constexpr ZorColour kFace = ZOR_RGB(192, 192, 192);

// The device context draws into s through a pointer, so s must stay declared above dc: it is built
// first and destroyed last, after the destructor body has deleted the context.
struct Scene {
  Surface s;
  ZorDC dc;
  Scene(int w, int h, ZorColour bg = kWhite) : s(w, h, bg), dc(create_dc(&s)) {}
  ~Scene() { delete_dc(dc); }
  // Compares the surface itself, so a moved origin or a raster mode left on the context has no
  // effect here. The name is the file stem of the PNG.
  void check(const std::string& name) {
    expect_matches_golden(s, std::string(ZOR_TEST_DATA) + "/golden/" + name + ".png");
  }
};

// Takes the colour first because most scenes vary little else; the braces put the values back into
// the order of Pen's members.
Pen pen(ZorColour c, int w = 1, PenStyle st = PenStyle::Solid, LineCap cap = LineCap::Round,
        LineJoin join = LineJoin::Round) {
  return {st, w, c, cap, join};
}
Brush solid(ZorColour c) {
  return {BrushStyle::Solid, c};
}
Brush hollow() {
  return {BrushStyle::Null};
}

// Copies at most 31 characters. The struct starts out cleared by the braces, so a shorter name is
// followed by a zero: "Arial" fills elements 0 to 4 and element 5 ends it.
ZorLogFont logfont(const std::u16string& face, int height, int weight = 400, bool italic = false,
                   bool underline = false) {
  ZorLogFont lf{};
  lf.height = height;
  lf.weight = weight;
  lf.italic = italic;
  lf.underline = underline;
  for (size_t i = 0; i < face.size() && i < 31; ++i) lf.faceName[i] = face[i];
  return lf;
}

}  // namespace

TEST(GfxGolden, PenStyles) {
  ASSERT_TRUE(kOwnFonts);
  Scene sc(160, 176);
  // Differs from the white canvas, so a dash gap painted in the background colour can be told from
  // one left alone.
  set_bk_colour(sc.dc, ZOR_RGB(255, 220, 120));
  const PenStyle styles[] = {PenStyle::Solid,      PenStyle::Dash,       PenStyle::Dot,
                             PenStyle::DashDot,    PenStyle::DashDotDot, PenStyle::Null,
                             PenStyle::InsideFrame};
  for (int i = 0; i < 7; ++i) {
    select_pen(sc.dc, pen(kBlack, 1, styles[i]));
    // Odd rows are opaque, which covers Dash, DashDot and Null; Dot and DashDotDot get the
    // transparent mode.
    set_bk_mode(sc.dc, i % 2 ? BkMode::Opaque : BkMode::Transparent);
    move_to(sc.dc, 4, 4 + 6 * i);
    line_to(sc.dc, 100, 4 + 6 * i);
    // The dash pattern continues round a polyline's corners.
    ZorPoint zig[] = {{104, 4 + 6 * i}, {116, 8 + 6 * i}, {128, 4 + 6 * i}, {156, 8 + 6 * i}};
    polyline(sc.dc, zig);
  }
  select_brush(sc.dc, hollow());
  set_bk_mode(sc.dc, BkMode::Transparent);
  for (int i = 0; i < 7; ++i) {
    select_pen(sc.dc, pen(kBlue, 1, styles[i]));
    // Boxes are 20 wide at a pitch of 22, so neighbours stay 2 pixels apart and the seventh ends
    // at x 156, inside the 160 wide canvas.
    rectangle(sc.dc, 4 + 22 * i, 50, 24 + 22 * i, 70);
  }
  // Wide: centred versus inside the frame, and a wide dashed pen (drawn solid).
  select_pen(sc.dc, pen(kRed, 6, PenStyle::Solid, LineCap::Round, LineJoin::Miter));
  rectangle(sc.dc, 10, 80, 50, 110);
  select_pen(sc.dc, pen(kRed, 6, PenStyle::InsideFrame, LineCap::Round, LineJoin::Miter));
  rectangle(sc.dc, 60, 80, 100, 110);
  // Redraws both boxes with a one pixel pen at the same coordinates. The thin line marks the
  // nominal edge, which shows how far each wide red outline lies to either side of it.
  select_pen(sc.dc, pen(kBlack, 1));
  select_brush(sc.dc, hollow());
  rectangle(sc.dc, 10, 80, 50, 110);
  rectangle(sc.dc, 60, 80, 100, 110);
  select_pen(sc.dc, pen(kGreen, 3, PenStyle::Dash));
  move_to(sc.dc, 110, 85);
  line_to(sc.dc, 150, 105);
  // Dashed curves: the pattern follows the outline.
  select_brush(sc.dc, solid(ZOR_RGB(200, 230, 255)));
  select_pen(sc.dc, pen(kBlack, 1, PenStyle::Dash));
  ellipse(sc.dc, 4, 115, 54, 147);
  select_pen(sc.dc, pen(kBlack, 1, PenStyle::Dot));
  pie(sc.dc, 60, 115, 100, 147, 100, 115, 100, 147);
  select_pen(sc.dc, pen(kBlue, 1, PenStyle::DashDot));
  // The two end points are the leftmost and rightmost points of the ellipse; going anticlockwise
  // from left to right gives the lower half.
  arc(sc.dc, 106, 115, 156, 147, 106, 131, 156, 131);
  set_bk_mode(sc.dc, BkMode::Opaque);
  select_brush(sc.dc, hollow());
  select_pen(sc.dc, pen(kGreen, 1, PenStyle::Dash));
  round_rect(sc.dc, 30, 150, 130, 174, 16, 12);
  sc.check("pens");
}

TEST(GfxGolden, CapsAndJoins) {
  Scene sc(180, 185);
  const LineCap caps[] = {LineCap::Flat, LineCap::Round, LineCap::Square};
  const LineJoin joins[] = {LineJoin::Bevel, LineJoin::Miter, LineJoin::Round};
  for (int c = 0; c < 3; ++c)
    for (int j = 0; j < 3; ++j) {
      // Caps vary by row and joins by column. The last cell starts at (131, 105) and its path ends
      // at (167, 130), which leaves room below for the two extra lines.
      int x = 15 + 58 * j, y = 15 + 45 * c;
      ZorPoint pts[] = {{x, y + 25}, {x + 18, y}, {x + 36, y + 25}};
      select_pen(sc.dc, pen(ZOR_RGB(90, 90, 200), 9, PenStyle::Solid, caps[c], joins[j]));
      polyline(sc.dc, pts);
      // A thin white line over the same points shows where the path really ends, so the reach of
      // each cap and join beyond it can be seen.
      select_pen(sc.dc, pen(kWhite));
      polyline(sc.dc, pts);
    }
  // A sharp turn cut by the miter limit, and a wide XOR line painted once.
  ZorPoint sharp[] = {{10, 180}, {60, 173}, {10, 166}};
  select_pen(sc.dc, pen(kBlack, 5, PenStyle::Solid, LineCap::Flat, LineJoin::Miter));
  polyline(sc.dc, sharp);
  // Yellow XORed with white gives blue, and a second pass over the same pixel would give white
  // again. Overlaps at the corners would therefore show as holes if segments were painted one by
  // one.
  set_rop2(sc.dc, Rop2::XorPen);
  select_pen(sc.dc, pen(ZOR_RGB(255, 255, 0), 7, PenStyle::Solid, LineCap::Round));
  ZorPoint zz[] = {{80, 175}, {120, 163}, {100, 181}, {170, 165}};
  polyline(sc.dc, zz);
  sc.check("caps_joins");
}

TEST(GfxGolden, HatchesAndPatterns) {
  Scene sc(150, 80, ZOR_RGB(180, 220, 255));
  const Hatch hatches[] = {Hatch::Horizontal, Hatch::Vertical, Hatch::FDiagonal,
                           Hatch::BDiagonal,  Hatch::Cross,    Hatch::DiagCross};
  set_bk_colour(sc.dc, ZOR_RGB(255, 255, 200));
  select_pen(sc.dc, pen(kBlack));
  for (int i = 0; i < 6; ++i) {
    select_brush(sc.dc, {BrushStyle::Hatched, kBlue, hatches[i]});
    set_bk_mode(sc.dc, BkMode::Opaque);
    rectangle(sc.dc, 4 + 24 * i, 4, 26 + 24 * i, 34);
    set_bk_mode(sc.dc, BkMode::Transparent);
    ellipse(sc.dc, 4 + 24 * i, 38, 26 + 24 * i, 60);
  }
  // A pattern brush tiles from the origin; a moved origin moves the tiling.
  auto pat = std::make_shared<Surface>(4, 4, kWhite);
  // Red runs down one diagonal and green down the other. With an even size the two never meet, so
  // the order of the two writes does not matter.
  for (int i = 0; i < 4; ++i) pat->set_pixel(i, i, kRed), pat->set_pixel(3 - i, i, kGreen);
  // The hatch value is there to reach the fourth member by position; the Pattern style takes its
  // picture from the surface.
  Brush pb{BrushStyle::Pattern, 0, Hatch::Horizontal, pat};
  fill_rect(sc.dc, {4, 64, 70, 76}, pb);
  set_origin(sc.dc, {2, 1});
  // With the origin at (2, 1) this lands on 72..146 by 64..76, level with the first strip. The
  // tiling is thus shifted by (2, 1) of its 4 pixel period, while the strips themselves line up.
  fill_rect(sc.dc, {70, 63, 144, 75}, pb);
  sc.check("hatches");
}

TEST(GfxGolden, RasterOperations) {
  Scene sc(168, 70);
  // Background: vertical bands of four colours.
  const ZorColour bands[] = {kBlack, kWhite, ZOR_RGB(255, 128, 0), ZOR_RGB(0, 128, 255)};
  // Bands are 3 pixels wide and repeat every 12, so each 17 pixel wide box below crosses all four
  // colours. They are written straight to the surface, before a raster mode is set.
  for (int x = 0; x < 168; ++x)
    for (int y = 0; y < 70; ++y) sc.s.set_pixel(x, y, bands[(x / 3) % 4]);
  for (int r = 1; r <= 16; ++r) {
    // Eight boxes to a row: r = 9 gives i = 8 and starts the second row at (4, 38). The cast
    // relies on the Rop2 values running from 1 to 16.
    int i = r - 1, x = 4 + (i % 8) * 20, y = 4 + (i / 8) * 34;
    set_rop2(sc.dc, static_cast<Rop2>(r));
    select_pen(sc.dc, pen(ZOR_RGB(0, 200, 100), 3));
    select_brush(sc.dc, solid(ZOR_RGB(200, 50, 150)));
    rectangle(sc.dc, x, y, x + 17, y + 28);
  }
  sc.check("rops");
}

TEST(GfxGolden, FillRules) {
  Scene sc(170, 60);
  // Each edge skips a corner, so the outline circles the middle pentagon twice: an even count
  // leaves it empty in Alternate mode, a non-zero one fills it in Winding mode.
  ZorPoint star[] = {{25, 3}, {40, 52}, {3, 20}, {47, 20}, {10, 52}};
  select_pen(sc.dc, pen(kBlack));
  select_brush(sc.dc, solid(ZOR_RGB(255, 200, 0)));
  set_fill_mode(sc.dc, FillMode::Alternate);
  polygon(sc.dc, star);
  set_fill_mode(sc.dc, FillMode::Winding);
  set_origin(sc.dc, {52, 0});
  polygon(sc.dc, star);
  // Two nested squares, both clockwise: a hole by alternate, filled by winding.
  ZorPoint sq[] = {{0, 5}, {30, 5}, {30, 35}, {0, 35}, {8, 13}, {22, 13}, {22, 27}, {8, 27}};
  // Splits the flat point list into polygons: the first four points are the outer square, the next
  // four the inner one.
  const int counts[] = {4, 4};
  set_origin(sc.dc, {105, 0});
  set_fill_mode(sc.dc, FillMode::Alternate);
  poly_polygon(sc.dc, sq, counts);
  set_origin(sc.dc, {138, 20});
  set_fill_mode(sc.dc, FillMode::Winding);
  select_pen(sc.dc, pen(kBlack, 1, PenStyle::Null));
  poly_polygon(sc.dc, sq, counts);
  sc.check("fill_rules");
}

TEST(GfxGolden, BeziersArcsPiesChords) {
  Scene sc(200, 130);
  // Seven points make two cubic curves: one start point, then three for each curve, with (70, 20)
  // ending the first and starting the second.
  ZorPoint s1[] = {{5, 40}, {20, 0}, {50, 80}, {70, 20}, {80, 0}, {100, 60}, {60, 60}};
  select_pen(sc.dc, pen(kBlack));
  poly_bezier(sc.dc, s1);
  ZorPoint s2[] = {{110, 10}, {190, 10}, {110, 60}, {190, 60}};
  select_pen(sc.dc, pen(kBlue, 5, PenStyle::Solid, LineCap::Flat));
  poly_bezier(sc.dc, s2);

  select_pen(sc.dc, pen(kBlack));
  select_brush(sc.dc, solid(ZOR_RGB(120, 200, 120)));
  arc(sc.dc, 5, 70, 45, 110, 45, 90, 5, 70);    // upper-left quarter... to the start
  pie(sc.dc, 50, 70, 90, 110, 90, 70, 50, 70);  // the top half
  // The two corners lie on a line through the centre (120, 90), so the chord is a diameter and
  // half the ellipse is filled.
  chord(sc.dc, 95, 70, 145, 110, 145, 110, 95, 70);
  select_pen(sc.dc, pen(kRed, 3));
  // Seen from the centre (172.5, 97.5), the first point lies about 51 degrees above the horizontal
  // and the second about 18. Going anticlockwise from one to the other sweeps about 328 degrees;
  // clockwise would leave a thin slice.
  pie(sc.dc, 150, 70, 195, 125, 195, 70, 195, 90);  // nearly a full turn
  select_pen(sc.dc, pen(kBlack));
  select_brush(sc.dc, {BrushStyle::Hatched, kBlue, Hatch::Cross});
  round_rect(sc.dc, 5, 113, 60, 129, 10, 10);
  select_brush(sc.dc, solid(kFace));
  ellipse(sc.dc, 65, 113, 71, 119);
  ellipse(sc.dc, 75, 113, 95, 129);
  select_pen(sc.dc, pen(kGreen, 4));
  ellipse(sc.dc, 100, 114, 140, 128);
  sc.check("curves");
}

TEST(GfxGolden, Text) {
  Scene sc(220, 120);
  struct F {
    const char16_t* face;
    int height, weight;
    bool italic, underline;
  } fonts[] = {
      {u"MS Sans Serif", -11, 400, false, false}, {u"Helv", -11, 700, false, false},
      {u"Arial", -16, 400, true, false},          {u"Times New Roman", -14, 400, false, true},
      {u"Courier New", -12, 400, false, false},
  };
  int y = 2;
  for (const F& f : fonts) {
    ZorFont font = create_font(logfont(f.face, f.height, f.weight, f.italic, f.underline));
    select_font(sc.dc, font);
    text_out(sc.dc, 2, y, u"Quick brown fox 0123 &*()");
    // Each line starts where the font's own height ends the last, so a change in one font's
    // metrics moves all the lines after it.
    y += font_metrics(font).height;
    // Deselect before deleting, so the context is not left with a font that no longer exists.
    select_font(sc.dc, nullptr);
    delete_font(font);
  }
  // Background modes, alignment, clipping and formatted text in the dialog font.
  set_bk_colour(sc.dc, ZOR_RGB(255, 255, 0));
  set_text_colour(sc.dc, kBlue);
  set_text_align(sc.dc, kTaRight | kTaBaseline);
  // No background mode has been set on this context yet, so this line also fixes what a new
  // context starts with.
  text_out(sc.dc, 218, 88, u"Opaque right");
  set_bk_mode(sc.dc, BkMode::Transparent);
  set_text_align(sc.dc, kTaCenter | kTaTop);
  text_out(sc.dc, 50, 78, u"Centred");
  set_text_align(sc.dc, kTaLeft | kTaTop);
  ZorRect clip{2, 92, 60, 100};
  // The text starts at y 90 but the rectangle covers 92 to 100, so its top rows are cut off.
  ext_text_out(sc.dc, 2, 90, &clip, true, u"Clipped text");
  set_text_align(sc.dc, 0);
  set_text_colour(sc.dc, kBlack);
  ZorRect box{100, 92, 218, 118};
  frame_rect(sc.dc, box, solid(kRed));
  draw_text(sc.dc, u"&File and a line that wraps", &box, kDtWordBreak | kDtCenter);
  ZorRect one{2, 104, 96, 118};
  draw_text(sc.dc, u"Ellipsis for this long text", &one,
            kDtSingleLine | kDtEndEllipsis | kDtVCenter);
  sc.check("text");
}

TEST(GfxGolden, BlitsAndRectHelpers) {
  Scene sc(120, 60);
  Surface src(4, 3);
  const ZorColour cs[] = {kRed, kGreen, kBlue, kBlack};
  // Colours run along diagonals and no row reads the same backwards, so a mirrored copy cannot
  // pass for a plain one.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) src.set_pixel(x, y, cs[(x + y) % 4]);
  stretch_blt(sc.dc, {2, 2, 34, 26}, src, {0, 0, 4, 3});
  stretch_blt(sc.dc, {70, 2, 38, 26}, src, {0, 0, 4, 3});  // mirrored
  select_brush(sc.dc, {BrushStyle::Hatched, kBlue, Hatch::DiagCross});
  stretch_blt(sc.dc, {74, 2, 118, 26}, src, {0, 0, 4, 3}, 0x00E20746);  // pattern where source set
  bit_blt(sc.dc, 2, 30, src, {0, 0, 4, 3}, kNotSrcCopy);
  fill_rect(sc.dc, {10, 30, 40, 58}, solid(kFace));
  frame_rect(sc.dc, {12, 32, 38, 56}, solid(kBlack));
  // Crosses the grey fill, the black frame at x 37 and the bare white beyond x 40, so one call
  // inverts three colours. It has to follow the two calls that paint them.
  invert_rect(sc.dc, {20, 40, 50, 50});
  draw_focus_rect(sc.dc, {55, 30, 90, 55});
  sc.check("blits");
}

// The pictures the dialogs draw themselves: a colour swatch (enabled, disabled),
// a missing-image preview with the cross and the sunken frame, pen style items and
// an end cap item.
TEST(GfxGolden, DialogPictures) {
  Scene sc(220, 140, kFace);
  // The pen shows focus and the brush shows the enabled state. An enabled swatch ignores hatch and
  // a disabled one ignores colour, so callers pass 0 for the unused one.
  auto swatch = [&](ZorRect r, bool enabled, bool focus, ZorColour colour, ZorColour hatch) {
    select_pen(sc.dc, pen(focus ? ZOR_RGB(0, 0, 128) : kWhite));
    if (enabled)
      select_brush(sc.dc, solid(colour));
    else
      select_brush(sc.dc, {BrushStyle::Hatched, hatch, Hatch::BDiagonal});
    rectangle(sc.dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  };
  swatch({4, 4, 43, 27}, true, false, ZOR_RGB(255, 0, 0), 0);
  swatch({48, 4, 87, 27}, true, true, ZOR_RGB(0, 128, 0), 0);
  // Must come before the disabled swatches: the gaps between their hatch lines then keep the
  // dialog grey instead of taking the background colour.
  set_bk_mode(sc.dc, BkMode::Transparent);
  swatch({92, 4, 131, 27}, false, false, 0, kWhite);
  swatch({136, 4, 175, 27}, false, false, 0, kBlack);
  set_bk_mode(sc.dc, BkMode::Opaque);

  // Missing-image preview, 60 x 50 client area at (150, 40).
  {
    save_dc(sc.dc);
    set_origin(sc.dc, {150, 40});
    // The clip is given in surface coordinates although the origin has already moved, while the
    // drawing calls below use coordinates local to the preview.
    set_clip(sc.dc, {150, 40, 210, 90});
    int cw = 60, ch = 50;
    fill_rect(sc.dc, {1, 1, cw - 1, ch - 1}, solid(kFace));
    // Works out to r = 59, b = 49, arm = 9 and centre (29, 24), so the first stroke of the cross
    // runs from (38, 33) to (20, 15).
    int r = cw - 1, b = ch - 1, arm = r / 6, cx = r / 2, cy = b / 2;
    select_pen(sc.dc, pen(kBlack, 4));
    move_to(sc.dc, cx + arm, cy + arm);
    line_to(sc.dc, cx - arm, cy - arm);
    move_to(sc.dc, cx - arm, cy + arm);
    line_to(sc.dc, cx + arm, cy - arm);
    // Starts at the first point and joins the rest in order; the list must hold at least one
    // point, since the first is read unchecked.
    auto path = [&](ZorColour c, std::initializer_list<ZorPoint> pts) {
      select_pen(sc.dc, pen(c));
      auto it = pts.begin();
      move_to(sc.dc, it->x, it->y);
      for (++it; it != pts.end(); ++it) line_to(sc.dc, it->x, it->y);
    };
    // This path and the next run along -1, 60 and 50, just outside the 60 x 50 area, so the clip
    // has to keep them off the picture. The last two form the visible edge.
    path(ZOR_RGB(128, 128, 128), {{cw - 1, -1}, {-1, -1}, {-1, ch}});
    path(kWhite, {{cw, -1}, {cw, ch}, {-2, ch}});
    path(ZOR_RGB(64, 64, 64), {{cw - 2, 0}, {0, 0}, {0, ch - 1}});
    path(kFace, {{cw - 1, 0}, {cw - 1, ch - 1}, {-1, ch - 1}});
    // -1 returns to the latest save, which drops the moved origin and the clip; the items below
    // are placed in surface coordinates again.
    restore_dc(sc.dc, -1);
  }

  // Pen style list items, 120 x 12 each.
  const int segs[6][6] = {{0}, {9, 3}, {3, 3}, {6, 3, 3, 3}, {6, 3, 3, 3, 3, 3}, {1, 3}};
  const int nsegs[6] = {1, 2, 2, 4, 6, 2};
  for (int i = 0; i < 7; ++i) {
    int left = 4, top = 32 + 11 * i, right = 124, bottom = top + 11;
    int x0 = left + 10, x1 = right - 10, mid = (top + bottom) / 2;
    ZorColour ink = (i == 5) ? ZOR_RGB(128, 128, 128) : kBlack;
    // Index 6 lies past the end of both tables, so this case must leave the loop body before they
    // are read.
    if (i == 6) {
      select_pen(sc.dc, pen(ink, 2));
      select_brush(sc.dc, hollow());
      rectangle(sc.dc, x0, top + 3, x1, bottom - 3);
      continue;
    }
    select_pen(sc.dc, pen(ink));
    select_brush(sc.dc, solid(ink));
    int x = x0, k = 0;
    while (x < x1) {
      // Row 0 takes the full width, as its table entry of 0 would never advance x. Only the start
      // of a run is tested against x1: in row 1 the dash starting at 110 runs to 119, past 114.
      int w = i == 0 ? x1 - x0 : segs[i][k % nsegs[i]];
      // The bottom edge is passed above the top one, for example 35 then 33 in the first row, so
      // this also covers a rectangle with swapped edges.
      if (k % 2 == 0) rectangle(sc.dc, x, mid - 2, x + w, mid - 4);
      x += w;
      ++k;
    }
  }

  // End cap item (round), 85 x 29 at (130, 100).
  {
    int left = 130, top = 100, right = 215, bottom = 129;
    int x0 = left + 15, a = right - 15, y = top + 10, y2 = bottom - 10, mid = (y + y2) / 2;
    select_pen(sc.dc, pen(kBlack, 2));
    select_brush(sc.dc, hollow());
    move_to(sc.dc, x0, y);
    line_to(sc.dc, a + 6, y);
    move_to(sc.dc, x0, y2);
    line_to(sc.dc, a + 6, y2);
    // Joins the ends of the two lines: from (206, 110) it bulges towards x 209 and comes back to
    // (206, 119).
    ZorPoint bz[] = {{a + 6, y}, {a + 9, mid - 2}, {a + 9, mid + 2}, {a + 6, y2}};
    poly_bezier(sc.dc, bz);
    select_pen(sc.dc, pen(kBlack));
    move_to(sc.dc, x0, mid);
    line_to(sc.dc, a, mid);
    select_brush(sc.dc, solid(kBlack));
    ellipse(sc.dc, a - 2, mid - 2, a + 2, mid + 2);
  }
  sc.check("dialog_pictures");
}

// The comparison helper itself: exact match, and a mismatch that fails and leaves
// the actual picture beside the fixture.
TEST(GoldenHelper, FailsOnAnyDifferenceAndWritesTheActualPicture) {
  // In rewrite mode pictures are replaced rather than compared, so the mismatches expected below
  // would not be reported.
  if (updating_goldens()) GTEST_SKIP() << "rewriting goldens";
  std::string dir = ::testing::TempDir() + "golden_helper";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/picture.png", actual = dir + "/picture.actual.png";
  // The temporary directory can outlive a run, and a picture left from an earlier one would break
  // the check that a match writes nothing.
  std::filesystem::remove(actual);
  Surface a(8, 6, kWhite);
  a.set_pixel(3, 2, kRed);
  ASSERT_TRUE(write_png(a, path));
  EXPECT_TRUE(matches_golden(a, path));
  EXPECT_FALSE(std::filesystem::exists(actual));

  Surface b = a;
  // This is the last pixel of the 8 x 6 surface, so a comparison that stops a row or column early
  // would miss it.
  b.set_pixel(7, 5, ZOR_RGB(255, 255, 254));  // one channel off by one
  ::testing::AssertionResult r = matches_golden(b, path);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("(7,5)"), std::string::npos) << r.message();
  Surface written;
  // Read straight after the mismatch that wrote it, before the size check below compares against
  // the same path again.
  ASSERT_TRUE(read_png(actual, &written));
  EXPECT_TRUE(written.same_pixels(b));

  EXPECT_FALSE(matches_golden(Surface(9, 6), path));  // other size
  // A missing fixture counts as a failure, so a new scene cannot pass before its golden exists.
  EXPECT_FALSE(matches_golden(a, dir + "/missing.png"));
}
