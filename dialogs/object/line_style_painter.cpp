// The line style pictures of the sheet's owner-drawn style lists
// (object/line_style_painter.h).
#include "object/line_style_painter.h"

#include <zor/gfx.h>
#include <zor/ui.h>

#include <array>
#include <span>

namespace vecdlg {
namespace {

constexpr int kStyleNull = 5;
constexpr int kStyleInsideFrame = 6;

// The widths of the segments of styles 1 to 5, drawn and skipped by turns,
// starting with a drawn one; style 0 is one segment across the whole bar.
constexpr std::array<int, 2> kDash{9, 3};
constexpr std::array<int, 2> kDot{3, 3};
constexpr std::array<int, 4> kDashDot{6, 3, 3, 3};
constexpr std::array<int, 6> kDashDotDot{6, 3, 3, 3, 3, 3};
constexpr std::array<int, 2> kNullDots{1, 3};

std::span<const int> segments_of(int style) {
  switch (style) {
    case 1:
      return kDash;
    case 2:
      return kDot;
    case 3:
      return kDashDot;
    case 4:
      return kDashDotDot;
    case kStyleNull:
      return kNullDots;
    default:
      return {};
  }
}

void select_solid_pen(ZorDC dc, int width, ZorColour colour) {
  gfx::Pen pen;
  pen.style = gfx::PenStyle::Solid;
  pen.width = width;
  pen.colour = colour;
  gfx::select_pen(dc, pen);
}

void select_solid_brush(ZorDC dc, ZorColour colour) {
  gfx::Brush brush;
  brush.style = gfx::BrushStyle::Solid;
  brush.colour = colour;
  gfx::select_brush(dc, brush);
}

void select_hollow_brush(ZorDC dc) {
  gfx::Brush brush;
  brush.style = gfx::BrushStyle::Null;
  gfx::select_brush(dc, brush);
}

bool selected(const ui::DrawItem& item) {
  return (item.item_state & ui::kOdsSelected) != 0;
}

}  // namespace

void draw_pen_list_background(const ui::DrawItem& item) {
  ZorDC dc = item.dc;
  gfx::Pen none;
  none.style = gfx::PenStyle::Null;
  gfx::select_pen(dc, none);
  select_solid_brush(dc, ui::sys_colour(selected(item) ? ui::kColourHighlight : ui::kColourWindow));
  const ZorRect& r = item.item_rect;
  gfx::rectangle(dc, r.left, r.top, r.right, r.bottom + 1);
}

ZorColour pen_list_ink(const ui::DrawItem& item) {
  return selected(item) ? ZOR_RGB(255, 255, 255) : ZOR_RGB(0, 0, 0);
}

void draw_line_style_item(const ui::DrawItem& item, const LineStyleLook& look) {
  ZorDC dc = item.dc;
  if (!dc) return;
  const int saved = gfx::save_dc(dc);
  draw_pen_list_background(item);
  const int style = item.item_id;
  const ZorColour ink = pen_list_ink(item);
  const ZorRect& r = item.item_rect;
  const int x0 = r.left + 10;
  const int x1 = r.right - 10;

  if (style == kStyleInsideFrame) {
    select_hollow_brush(dc);
    if (look.thickInsideFrame) {
      select_solid_pen(dc, 2, ink);
      gfx::rectangle(dc, x0, r.top + 3, x1, r.bottom - 3);
    } else {
      select_solid_pen(dc, 1, ink);
      gfx::rectangle(dc, x0, r.top + 5, x1, r.bottom - 5);
    }
  } else if (style >= 0 && style < kLineStyleCount) {
    const bool grey = style == kStyleNull && look.greyNullStyle && !selected(item);
    select_solid_pen(dc, 1, grey ? ZOR_RGB(0x80, 0x80, 0x80) : ink);
    select_solid_brush(dc, ink);
    const int mid = (r.top + r.bottom) / 2;
    const std::array<int, 1> whole{x1 - x0};
    const std::span<const int> pattern =
        style == 0 ? std::span<const int>(whole) : segments_of(style);
    // Walk the pattern over and over from x0; the last drawn segment may reach
    // past x1. Every width is positive, so the walk ends.
    int x = x0;
    for (size_t i = 0; x < x1 && !pattern.empty(); ++i) {
      const int w = pattern[i % pattern.size()];
      if (w <= 0) break;
      if (i % 2 == 0) gfx::rectangle(dc, x, mid - 2, x + w, mid - 4);
      x += w;
    }
  }
  gfx::restore_dc(dc, saved);
}

}  // namespace vecdlg
