// The dialog icon (resource 101): a shaded cube in a corner of three axes, drawn
// with the graphics layer at the size asked for.
#include <zor/gfx.h>

#include <array>
#include <memory>

#include "resources/resources.h"

namespace vecdlg {

gfx::Surface draw_dialog_icon(int size, ZorColour background) {
  gfx::Surface s(size, size, background);
  // The context goes on every path out, a failed allocation's included.
  const std::unique_ptr<ZorDCObj, void (*)(ZorDC)> owner(gfx::create_dc(&s),
                                                         [](ZorDC d) { gfx::delete_dc(d); });
  ZorDC dc = owner.get();
  // Coordinates are laid out on a 32-unit grid and scaled to the size.
  auto at = [size](int v) { return (v * size + 16) / 32; };
  auto pt = [&](int x, int y) { return ZorPoint{at(x), at(y)}; };

  // The three faces of the cube, lit from the top left.
  const std::array<ZorPoint, 4> top = {pt(6, 10), pt(16, 4), pt(28, 9), pt(18, 15)};
  const std::array<ZorPoint, 4> left = {pt(6, 10), pt(18, 15), pt(18, 29), pt(6, 23)};
  const std::array<ZorPoint, 4> right = {pt(18, 15), pt(28, 9), pt(28, 22), pt(18, 29)};
  gfx::Pen edge;
  edge.colour = ZOR_RGB(0, 0, 64);
  gfx::select_pen(dc, edge);
  gfx::Brush brush;
  brush.colour = ZOR_RGB(128, 176, 255);
  gfx::select_brush(dc, brush);
  gfx::polygon(dc, top);
  brush.colour = ZOR_RGB(48, 96, 208);
  gfx::select_brush(dc, brush);
  gfx::polygon(dc, left);
  brush.colour = ZOR_RGB(24, 56, 144);
  gfx::select_brush(dc, brush);
  gfx::polygon(dc, right);

  // Axes from the hidden corner: red X, green Y, yellow Z.
  auto axis = [&](ZorColour c, ZorPoint from, ZorPoint to) {
    gfx::Pen pen;
    pen.colour = c;
    pen.width = size >= 32 ? 2 : 1;
    gfx::select_pen(dc, pen);
    gfx::move_to(dc, from.x, from.y);
    gfx::line_to(dc, to.x, to.y);
  };
  axis(ZOR_RGB(224, 0, 0), pt(18, 29), pt(31, 31));
  axis(ZOR_RGB(0, 160, 0), pt(6, 23), pt(1, 31));
  axis(ZOR_RGB(224, 176, 0), pt(16, 4), pt(16, 0));
  return s;
}

}  // namespace vecdlg
