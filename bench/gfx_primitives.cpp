// Filling and stroking many primitives into a 440 x 364 surface with zorgfx, and
// the same aliased drawing with cairo (CAIRO_ANTIALIAS_NONE) in the same run.
// After the runs it prints our time divided by cairo's for each workload; the
// goal is at most 1.0.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <zor/gfx.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Times pairs of functions that draw one fixed list of shapes, once through a gfx device context
// and once through a cairo context, each into memory. The lists come from a generator with a
// constant seed and are built once, on first use, so both sides of a pair draw equal shapes. PAIR
// registers the two under matching names, BM_Ours and BM_Cairo call them in the timed loop, and
// Reporter keeps the times by name. When the runs are over, main joins the names and prints the
// ratios. A text benchmark runs beside them without a partner.
constexpr int kW = 440, kH = 364;

struct Rng {
  uint32_t s = 12345;
  // Unsigned arithmetic wraps modulo 2^32, as the generator needs. The low 8 bits are shifted out
  // because they repeat after short periods. hi must not be below lo. From the seed the first
  // state is 3554416254, which shifts to 13884438, so next(-20, 440) gives -20 + 13884438 % 461 =
  // 20.
  int next(int lo, int hi) {  // [lo, hi]
    s = s * 1103515245u + 12345u;
    return lo + static_cast<int>((s >> 8) % static_cast<uint32_t>(hi - lo + 1));
  }
};

struct Shape {
  int x0, y0, x1, y1;
  int width;
  uint32_t colour;  // 0x00BBGGRR
  std::vector<ZorPoint> pts;
};

// Each call starts a fresh Rng, so equal arguments give equal shapes. Origins begin up to 20
// pixels left of or above the surface and boxes may run past its far edges, so part of the drawing
// is clipped. A positive min_size keeps x1 > x0 and y1 > y0, which the cairo paths rely on.
std::vector<Shape> make(int n, int min_size, int max_size, int vertices = 0) {
  Rng r;
  std::vector<Shape> out;
  for (int i = 0; i < n; ++i) {
    Shape s;
    s.x0 = r.next(-20, kW);
    s.y0 = r.next(-20, kH);
    s.x1 = s.x0 + r.next(min_size, max_size);
    s.y1 = s.y0 + r.next(min_size, max_size);
    s.width = r.next(2, 8);
    s.colour = ZOR_RGB(r.next(0, 255), r.next(0, 255), r.next(0, 255));
    int cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
    // Vertices scatter around the box centre by up to max_size / 2 each way, whatever this box's
    // own size: with max_size 80 that is -40 to 40. Adding or moving a draw here changes all the
    // shapes that follow.
    for (int k = 0; k < vertices; ++k)
      s.pts.push_back(
          {cx + r.next(-max_size / 2, max_size / 2), cy + r.next(-max_size / 2, max_size / 2)});
    out.push_back(std::move(s));
  }
  return out;
}

void src(cairo_t* cr, uint32_t c) {
  // cairo takes channels from 0 to 1, so byte 255 must map to exactly 1.0.
  cairo_set_source_rgb(cr, ZOR_RED(c) / 255.0, ZOR_GREEN(c) / 255.0, ZOR_BLUE(c) / 255.0);
}

// ---- Workloads: each draws the same shapes with either library -----------------

struct Ours {
  // The surface must stay declared before dc: members initialise in declaration order and dc is
  // created on it. The destructor body deletes dc before the surface member goes.
  gfx::Surface s{kW, kH};
  ZorDC dc = gfx::create_dc(&s);
  ~Ours() { gfx::delete_dc(dc); }
};

struct Cairo {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* cr = cairo_create(surf);
  Cairo() {
    // This setting stays on the context for the whole run, since no workload changes it; with
    // cairo's default, edges would be blended and the comparison would no longer be of aliased
    // drawing.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  ~Cairo() {
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
  }
};

const std::vector<Shape>& rects() {
  static auto v = make(500, 4, 90);
  return v;
}
const std::vector<Shape>& small() {
  static auto v = make(10000, 2, 12);
  return v;
}
const std::vector<Shape>& small_polys() {
  static auto v = make(10000, 2, 12, 5);
  return v;
}
const std::vector<Shape>& polys() {
  static auto v = make(200, 10, 80, 9);
  return v;
}

void ours_fill_rects(Ours& o) {
  // The null pen leaves only the interior to paint, to match the cairo side, which fills without
  // stroking.
  gfx::select_pen(o.dc, {gfx::PenStyle::Null});
  for (const Shape& s : rects()) {
    gfx::select_brush(o.dc, {gfx::BrushStyle::Solid, s.colour});
    gfx::rectangle(o.dc, s.x0, s.y0, s.x1, s.y1);
  }
}
void cairo_fill_rects(Cairo& c) {
  for (const Shape& s : rects()) {
    src(c.cr, s.colour);
    cairo_rectangle(c.cr, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
    cairo_fill(c.cr);
  }
}

void ours_stroke_rects(Ours& o) {
  gfx::select_brush(o.dc, {gfx::BrushStyle::Null});
  for (const Shape& s : rects()) {
    gfx::select_pen(o.dc, {gfx::PenStyle::Solid, 1, s.colour});
    gfx::rectangle(o.dc, s.x0, s.y0, s.x1, s.y1);
  }
}
void cairo_stroke_rects(Cairo& c) {
  cairo_set_line_width(c.cr, 1);
  for (const Shape& s : rects()) {
    src(c.cr, s.colour);
    // A stroke is centred on its path, so the half-pixel inset makes a one-pixel line cover whole
    // pixels inside the box. For x0 = 10 and x1 = 20 the path runs from 10.5 to 19.5 and covers
    // pixels 10 to 19. Sizes must exceed 1 to keep the path's extent positive.
    cairo_rectangle(c.cr, s.x0 + 0.5, s.y0 + 0.5, s.x1 - s.x0 - 1, s.y1 - s.y0 - 1);
    cairo_stroke(c.cr);
  }
}

void ours_lines(Ours& o) {
  for (const Shape& s : rects()) {
    gfx::select_pen(o.dc, {gfx::PenStyle::Solid, 1, s.colour});
    gfx::move_to(o.dc, s.x0, s.y1);
    gfx::line_to(o.dc, s.x1, s.y0);
  }
}
void cairo_lines(Cairo& c) {
  cairo_set_line_width(c.cr, 1);
  for (const Shape& s : rects()) {
    src(c.cr, s.colour);
    // Adding 0.5 puts both ends at pixel centres.
    cairo_move_to(c.cr, s.x0 + 0.5, s.y1 + 0.5);
    cairo_line_to(c.cr, s.x1 + 0.5, s.y0 + 0.5);
    cairo_stroke(c.cr);
  }
}

void ours_wide(Ours& o) {
  for (const Shape& s : rects()) {
    gfx::select_pen(
        o.dc, {gfx::PenStyle::Solid, s.width, s.colour, gfx::LineCap::Flat, gfx::LineJoin::Miter});
    // Three points make one corner, at (x1, y0), so each shape exercises a join as well as two
    // caps.
    ZorPoint p[] = {{s.x0, s.y1}, {s.x1, s.y0}, {s.x1, s.y1}};
    gfx::polyline(o.dc, p);
  }
}
void cairo_wide(Cairo& c) {
  cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_BUTT);
  // No miter limit is set, so cairo's default of 10 applies and corners sharper than about 11
  // degrees are bevelled.
  cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_MITER);
  for (const Shape& s : rects()) {
    src(c.cr, s.colour);
    cairo_set_line_width(c.cr, s.width);
    cairo_move_to(c.cr, s.x0, s.y1);
    cairo_line_to(c.cr, s.x1, s.y0);
    cairo_line_to(c.cr, s.x1, s.y1);
    cairo_stroke(c.cr);
  }
}

void ours_ellipses(Ours& o) {
  gfx::select_pen(o.dc, {gfx::PenStyle::Solid, 1, 0});
  for (const Shape& s : rects()) {
    gfx::select_brush(o.dc, {gfx::BrushStyle::Solid, s.colour});
    gfx::ellipse(o.dc, s.x0, s.y0, s.x1, s.y1);
  }
}
// Adds an ellipse to the current path by drawing a unit circle under a scaled matrix. The matrix
// is restored before the caller strokes, because cairo shapes the pen by the matrix in force at
// the stroke and a scaled one would distort the outline. The path itself survives the restore. w
// and h must not be zero, as cairo rejects a matrix that cannot be inverted.
void cairo_ellipse_path(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}
void cairo_ellipses(Cairo& c) {
  cairo_set_line_width(c.cr, 1);
  for (const Shape& s : rects()) {
    cairo_ellipse_path(c.cr, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
    src(c.cr, s.colour);
    // Plain cairo_fill would clear the path and leave the stroke below nothing to outline.
    cairo_fill_preserve(c.cr);
    cairo_set_source_rgb(c.cr, 0, 0, 0);
    cairo_stroke(c.cr);
  }
}

void ours_polygons(Ours& o) {
  // The vertices are random, so outlines can cross themselves and the fill rule decides which
  // parts are painted; both sides must use the same one.
  gfx::set_fill_mode(o.dc, gfx::FillMode::Winding);
  gfx::select_pen(o.dc, {gfx::PenStyle::Solid, 1, 0});
  for (const Shape& s : polys()) {
    gfx::select_brush(o.dc, {gfx::BrushStyle::Solid, s.colour});
    gfx::polygon(o.dc, s.pts);
  }
}
void cairo_polygons(Cairo& c) {
  cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_width(c.cr, 1);
  for (const Shape& s : polys()) {
    cairo_move_to(c.cr, s.pts[0].x, s.pts[0].y);
    for (size_t k = 1; k < s.pts.size(); ++k) cairo_line_to(c.cr, s.pts[k].x, s.pts[k].y);
    cairo_close_path(c.cr);
    src(c.cr, s.colour);
    cairo_fill_preserve(c.cr);
    cairo_set_source_rgb(c.cr, 0, 0, 0);
    cairo_stroke(c.cr);
  }
}

// Many small objects, as a drawing of thousands of shapes paints them.
void ours_small(Ours& o) {
  int i = 0;
  for (const Shape& s : small()) {
    gfx::select_pen(o.dc, {gfx::PenStyle::Solid, 1, 0});
    gfx::select_brush(o.dc, {gfx::BrushStyle::Solid, s.colour});
    // The running index cycles through the kinds, so 10,000 shapes give 3,334 rectangles, 3,333
    // ellipses and 3,333 lines. cairo_small must keep the same cycle.
    switch (i++ % 3) {
      case 0:
        gfx::rectangle(o.dc, s.x0, s.y0, s.x1, s.y1);
        break;
      case 1:
        gfx::ellipse(o.dc, s.x0, s.y0, s.x1, s.y1);
        break;
      default:
        gfx::move_to(o.dc, s.x0, s.y0);
        gfx::line_to(o.dc, s.x1, s.y1);
        break;
    }
  }
}
void cairo_small(Cairo& c) {
  cairo_set_line_width(c.cr, 1);
  int i = 0;
  for (const Shape& s : small()) {
    switch (i++ % 3) {
      case 0:
        cairo_rectangle(c.cr, s.x0 + 0.5, s.y0 + 0.5, s.x1 - s.x0 - 1, s.y1 - s.y0 - 1);
        break;
      case 1:
        cairo_ellipse_path(c.cr, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
        break;
      default:
        cairo_move_to(c.cr, s.x0 + 0.5, s.y0 + 0.5);
        cairo_line_to(c.cr, s.x1 + 0.5, s.y1 + 0.5);
        src(c.cr, 0);
        cairo_stroke(c.cr);
        // A line has no interior, so it is stroked black here and skips the fill and outline
        // shared by the other two kinds.
        continue;
    }
    src(c.cr, s.colour);
    cairo_fill_preserve(c.cr);
    cairo_set_source_rgb(c.cr, 0, 0, 0);
    cairo_stroke(c.cr);
  }
}

// Many small filled polygons with a one-pixel outline and open polylines, as the
// vector kernel paints a drawing of thousands of objects.
void ours_small_polygons(Ours& o) {
  gfx::set_fill_mode(o.dc, gfx::FillMode::Alternate);
  gfx::select_pen(o.dc, {gfx::PenStyle::Solid, 1, 0});
  int i = 0;
  for (const Shape& s : small_polys()) {
    if (i++ % 2 == 0) {
      gfx::select_brush(o.dc, {gfx::BrushStyle::Solid, s.colour});
      gfx::polygon(o.dc, s.pts);
    } else {
      gfx::polyline(o.dc, s.pts);
    }
  }
}
void cairo_small_polygons(Cairo& c) {
  cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_width(c.cr, 1);
  int i = 0;
  for (const Shape& s : small_polys()) {
    cairo_move_to(c.cr, s.pts[0].x + 0.5, s.pts[0].y + 0.5);
    for (size_t k = 1; k < s.pts.size(); ++k)
      cairo_line_to(c.cr, s.pts[k].x + 0.5, s.pts[k].y + 0.5);
    // Even shapes are closed and filled; odd ones stay open and get only the black stroke, like
    // the polyline in ours_small_polygons.
    if (i++ % 2 == 0) {
      cairo_close_path(c.cr);
      src(c.cr, s.colour);
      cairo_fill_preserve(c.cr);
    }
    cairo_set_source_rgb(c.cr, 0, 0, 0);
    cairo_stroke(c.cr);
  }
}

// The small shapes of a drawing of 100,000 objects, one kind per workload.
// Width-2 polylines of ten short segments with round joins and caps.
const std::vector<Shape>& birds() {
  static auto v = [] {
    Rng r;
    std::vector<Shape> out;
    for (int i = 0; i < 5000; ++i) {
      Shape s{};
      s.colour = ZOR_RGB(r.next(0, 255), r.next(0, 255), r.next(0, 255));
      int x = r.next(0, kW), y = r.next(0, kH);
      // Each point is stored before the next step is drawn, so eleven points give ten segments,
      // reaching at most 40 pixels across and 30 down from the start.
      for (int k = 0; k < 11; ++k) {
        s.pts.push_back({x, y});
        x += r.next(-4, 4);
        y += r.next(-3, 3);
      }
      out.push_back(std::move(s));
    }
    return out;
  }();
  return v;
}
// Polygons of 16 points about 12 pixels across (a round blob, a little uneven).
const std::vector<Shape>& blobs() {
  static auto v = [] {
    Rng r;
    std::vector<Shape> out;
    for (int i = 0; i < 5000; ++i) {
      Shape s{};
      s.colour = ZOR_RGB(r.next(0, 255), r.next(0, 255), r.next(0, 255));
      int cx = r.next(-6, kW + 6), cy = r.next(-6, kH + 6);
      for (int k = 0; k < 16; ++k) {
        // The points lie 22.5 degrees apart at a radius of 5, 6 or 7. At k = 4 and radius 6 the
        // offset rounds to (0, 6).
        double a = k * (2 * M_PI / 16), rad = 6 + r.next(-1, 1);
        s.pts.push_back(
            {cx + int(std::lround(rad * std::cos(a))), cy + int(std::lround(rad * std::sin(a)))});
      }
      out.push_back(std::move(s));
    }
    return out;
  }();
  return v;
}
const std::vector<Shape>& dots() {
  // Only the origin and colour are used by the dots workloads, which draw a fixed 3 x 3 box around
  // the origin.
  static auto v = make(20000, 3, 3);
  return v;
}

void ours_birds(Ours& o) {
  for (const Shape& s : birds()) {
    gfx::select_pen(o.dc,
                    {gfx::PenStyle::Solid, 2, s.colour, gfx::LineCap::Round, gfx::LineJoin::Round});
    gfx::polyline(o.dc, s.pts);
  }
}
void cairo_birds(Cairo& c) {
  cairo_set_line_width(c.cr, 2);
  cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
  for (const Shape& s : birds()) {
    src(c.cr, s.colour);
    cairo_move_to(c.cr, s.pts[0].x, s.pts[0].y);
    for (size_t k = 1; k < s.pts.size(); ++k) cairo_line_to(c.cr, s.pts[k].x, s.pts[k].y);
    cairo_stroke(c.cr);
  }
}

void ours_blobs(Ours& o) {
  gfx::set_fill_mode(o.dc, gfx::FillMode::Alternate);
  gfx::select_pen(o.dc, {gfx::PenStyle::Solid, 1, 0});
  for (const Shape& s : blobs()) {
    gfx::select_brush(o.dc, {gfx::BrushStyle::Solid, s.colour});
    gfx::polygon(o.dc, s.pts);
  }
}
void cairo_blobs(Cairo& c) {
  cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_width(c.cr, 1);
  for (const Shape& s : blobs()) {
    cairo_move_to(c.cr, s.pts[0].x + 0.5, s.pts[0].y + 0.5);
    for (size_t k = 1; k < s.pts.size(); ++k)
      cairo_line_to(c.cr, s.pts[k].x + 0.5, s.pts[k].y + 0.5);
    cairo_close_path(c.cr);
    src(c.cr, s.colour);
    cairo_fill_preserve(c.cr);
    cairo_set_source_rgb(c.cr, 0, 0, 0);
    cairo_stroke(c.cr);
  }
}

void ours_dots(Ours& o) {
  gfx::Brush b;
  for (const Shape& s : dots()) {
    b.colour = s.colour;
    // The brush is passed directly, so nothing is selected into dc and no pen takes part. From x0
    // - 1 to x0 + 2 is the same width of 3 that cairo_dots gives.
    gfx::fill_rect(o.dc, ZorRect{s.x0 - 1, s.y0 - 1, s.x0 + 2, s.y0 + 2}, b);
  }
}
void cairo_dots(Cairo& c) {
  for (const Shape& s : dots()) {
    src(c.cr, s.colour);
    cairo_rectangle(c.cr, s.x0 - 1, s.y0 - 1, 3, 3);
    cairo_fill(c.cr);
  }
}

template <void (*F)(Ours&)>
void BM_Ours(benchmark::State& st) {
  // Set up outside the loop and so not timed. Later iterations draw over the pixels of earlier
  // ones.
  Ours o;
  for (auto _ : st) {
    F(o);
    benchmark::DoNotOptimize(o.s.data());
  }
}
template <void (*F)(Cairo&)>
void BM_Cairo(benchmark::State& st) {
  Cairo c;
  for (auto _ : st) {
    F(c);
    // Finishes any drawing cairo still holds back, so that its cost falls inside the timed
    // iteration and the pixels may be read directly.
    cairo_surface_flush(c.surf);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(c.surf));
  }
}

// A new workload needs both an ours_ and a cairo_ function. The two name prefixes must stay as
// they are, since main pairs the results by them.
#define PAIR(name)                                      \
  BENCHMARK(BM_Ours<ours_##name>)->Name("ours/" #name); \
  BENCHMARK(BM_Cairo<cairo_##name>)->Name("cairo/" #name)

PAIR(fill_rects);
PAIR(stroke_rects);
PAIR(lines);
PAIR(wide);
PAIR(ellipses);
PAIR(polygons);
PAIR(small);
PAIR(small_polygons);
PAIR(birds);
PAIR(blobs);
PAIR(dots);

// Text as controls paint it (ours alone: cairo's text is not aliased the same way).
void BM_OursText(benchmark::State& st) {
  Ours o;
  ZorLogFont lf{};
  lf.height = -11;
  lf.weight = 400;
  const char16_t* face = u"MS Sans Serif";
  // The loop stops before copying the terminator; the zeroed lf supplies it.
  for (int i = 0; face[i]; ++i) lf.faceName[i] = face[i];
  ZorFont f = gfx::create_font(lf);
  gfx::select_font(o.dc, f);
  gfx::set_bk_mode(o.dc, gfx::BkMode::Transparent);
  for (auto _ : st) {
    for (int i = 0; i < 100; ++i) {
      // Five columns by twenty rows: i = 7 gives (170, 18) to (250, 34), and the last, i = 99,
      // ends at (420, 358), still inside the surface.
      ZorRect r{(i % 5) * 85, (i / 5) * 18, (i % 5) * 85 + 80, (i / 5) * 18 + 16};
      gfx::draw_text(o.dc, u"&Apply to all", &r,
                     gfx::kDtCenter | gfx::kDtVCenter | gfx::kDtSingleLine);
    }
  }
  st.SetItemsProcessed(st.iterations() * 100);
  // The font is deselected before it is deleted because dc outlives it, until o is destroyed on
  // return.
  gfx::select_font(o.dc, nullptr);
  gfx::delete_font(f);
}
BENCHMARK(BM_OursText)->Name("text/draw_text_x100");

// Prints the usual table and remembers each run's time per iteration.
class Reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n%-16s %14s\n", "workload", "ours / cairo");
  double worst = 0;
  for (const auto& [name, t] : rep.times) {
    // True unless the name starts with "ours/", which drops the cairo and text entries.
    // "ours/lines" then becomes "lines" and is matched with "cairo/lines".
    if (name.rfind("ours/", 0) != 0) continue;
    std::string w = name.substr(5);
    auto c = rep.times.find("cairo/" + w);
    // A command-line filter may have run only one side; such a workload is left out of the table
    // and of the worst figure, which stays 0 if no pair is complete.
    if (c == rep.times.end() || c->second <= 0) continue;
    double ratio = t / c->second;
    worst = std::max(worst, ratio);
    std::printf("%-16s %14.3f\n", w.c_str(), ratio);
  }
  std::printf("%-16s %14.3f  (goal: at most 1.0)\n", "worst", worst);
  benchmark::Shutdown();
  return 0;
}
