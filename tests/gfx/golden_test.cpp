#include <gtest/gtest.h>
#include <zor/gfx.h>

#include "golden.h"

TEST(GfxSmoke, Draws) {
  gfx::Surface s(200, 100);
  ZorDC dc = gfx::create_dc(&s);
  gfx::rectangle(dc, 10, 10, 50, 40);
  gfx::select_pen(dc, {gfx::PenStyle::Solid, 5, ZOR_RGB(255, 0, 0)});
  gfx::move_to(dc, 60, 10);
  gfx::line_to(dc, 120, 40);
  gfx::select_pen(dc, {});
  gfx::select_brush(dc, {gfx::BrushStyle::Hatched, ZOR_RGB(0, 0, 255), gfx::Hatch::DiagCross});
  gfx::ellipse(dc, 130, 10, 190, 60);
  gfx::text_out(dc, 10, 60, u"Hello, &World gjq");
  gfx::write_png(s, "/tmp/smoke.png");
  gfx::delete_dc(dc);
}
