// The Pen page of the object sheet (template 28069): the line style, width,
// colour, join and end cap of the pen that draws an object's outline. Its page data
// is the record's PenInfo, which the sheet hands over in the extended form.
//
// The three style lists are owner-drawn without texts: each item holds its style
// value as item data and shows a picture chosen by its index. The line styles come
// from the shared painter (object/line_style_painter.h); the end caps are drawn
// here; the joins are the bitmap resources 28301 to 28303, copied into six imaging
// kernel bitmaps at initialisation (each join for the normal and the selected
// look) and released at reset and destroy.
//
// The colour swatch stores a chosen colour into the pen at once, so it stands even
// when the sheet is cancelled.
#include <zor/dl.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>

#include "frame/frame.h"
#include "kernel/owners.h"
#include "object/colour_swatch.h"
#include "object/line_style_painter.h"
#include "object/page_protocol.h"
#include "object/pages.h"
#include "resources/object_templates.h"
#include "resources/resources.h"

namespace vecdlg {
namespace {

// The parts of the extended style word.
constexpr uint32_t kLineStyleMask = 0x000F;
constexpr uint32_t kEndCapMask = 0x0F00;
constexpr uint32_t kJoinMask = 0xF000;

// The items of the lists in order, with their values.
constexpr std::array<uint32_t, 3> kEndCaps{0x0200 /* flat */, 0x0000 /* round */,
                                           0x0100 /* square */};
constexpr std::array<uint32_t, 3> kJoins{0x1000 /* bevel */, 0x2000 /* miter */,
                                         0x0000 /* round */};
constexpr int kEndCapFlat = 0;
constexpr int kEndCapRound = 1;

// The join pictures: bevel, miter and round, each normal then selected.
constexpr std::array<uint32_t, 3> kJoinBitmaps{kJoinBevelBitmapId, kJoinMiterBitmapId,
                                               kJoinRoundBitmapId};
constexpr size_t kJoinRecords = 2 * kJoinBitmaps.size();
constexpr uint32_t kJoinBlockBytes = uint32_t(kJoinRecords * sizeof(BitmapHandle));

constexpr ZorColour kWhite = 0xFFFFFF;
constexpr ZorColour kBlack = 0x000000;

PageState g_page;
BitmapHandle* g_joins = nullptr;  // kJoinRecords records, or none

PenInfo* pen_of_page() {
  return static_cast<PenInfo*>(g_page.data);
}

// ---- The join pictures -------------------------------------------------------------

bool holds_image(const BitmapHandle& b) {
  return (b.flags & IK_BITMAP_HAS_IMAGE) != 0;
}

void release_join_pictures() {
  if (!g_joins) return;
  for (size_t i = 0; i < kJoinRecords; ++i)
    if (holds_image(g_joins[i])) ik_free_bitmap(&g_joins[i]);
  ik_free(g_joins);
  g_joins = nullptr;
}

// Copies resource `id` into `normal` and a second copy into `selected`; false at
// the first step that fails (what was made so far stays, to be released with the
// block).
bool load_join_picture(uint32_t id, BitmapHandle* normal, BitmapHandle* selected) {
  BitmapResource picture;
  if (!load_bitmap_resource(id, &picture)) return false;
  if (ik_create_bitmap(normal, sizeof(BitmapHandle), IK_BITMAP_KIND_RASTER, picture.width,
                       picture.height, picture.bitsPerPixel, 1, nullptr, 4, nullptr, 0) != IK_OK)
    return false;
  int width = normal->width;
  int height = normal->height;
  if (normal->orientation >= 5 && normal->orientation <= 8) std::swap(width, height);
  if (const BitmapDC dc(normal); dc)
    gfx::bit_blt(dc.get(), 0, 0, picture.pixels, ZorRect{0, 0, width, height}, gfx::kSrcCopy);
  return ik_copy_bitmap(selected, normal, sizeof(BitmapHandle)) == IK_OK;
}

// White becomes `white`, black becomes `black`; the grey edge pixels stay.
void recolour(BitmapHandle* b, ZorColour white, ZorColour black) {
  if (!holds_image(*b)) return;
  for (int32_t row = 0; row < b->height; ++row)
    for (int32_t column = 0; column < b->width; ++column) {
      const ZorColour c = ik_get_pixel(b, row, column);
      if (c == kWhite)
        ik_set_pixel(b, row, column, white);
      else if (c == kBlack)
        ik_set_pixel(b, row, column, black);
    }
}

// Makes the six pictures. Any step that fails leaves the pictures after it empty;
// the list then shows the background alone for them.
void prepare_join_pictures() {
  release_join_pictures();
  g_joins = static_cast<BitmapHandle*>(ik_alloc(kJoinBlockBytes));
  if (!g_joins) return;
  // The allocator does not clear, and a record of stray bytes would look like one
  // that holds an image.
  std::memset(static_cast<void*>(g_joins), 0, kJoinBlockBytes);
  for (size_t k = 0; k < kJoinBitmaps.size(); ++k)
    if (!load_join_picture(kJoinBitmaps[k], &g_joins[2 * k], &g_joins[2 * k + 1])) break;
  const ZorColour window = ui::sys_colour(ui::kColourWindow);
  const ZorColour highlight = ui::sys_colour(ui::kColourHighlight);
  for (size_t i = 0; i < kJoinRecords; ++i) {
    if (i % 2 == 0)
      recolour(&g_joins[i], window, kBlack);
    else
      recolour(&g_joins[i], highlight, kWhite);
  }
}

// ---- Drawing the items -------------------------------------------------------------

bool drawn_selected(const ui::DrawItem& item) {
  return (item.item_state & ui::kOdsSelected) != 0;
}

void draw_join_item(const ui::DrawItem& item) {
  draw_pen_list_background(item);
  const int index = item.item_id;
  if (!g_joins || index < 0 || index >= int(kJoinBitmaps.size())) return;
  const BitmapHandle& picture = g_joins[2 * size_t(index) + (drawn_selected(item) ? 1 : 0)];
  if (!holds_image(picture)) return;
  const ZorRect& r = item.item_rect;
  const ZorRect source{0, 0, r.right - r.left, r.bottom - r.top};
  dl_paint_bitmap(item.dc, &picture, &source, nullptr, &r, nullptr, gfx::kSrcCopy);
}

void draw_end_cap_item(const ui::DrawItem& item) {
  ZorDC dc = item.dc;
  const int saved = gfx::save_dc(dc);
  draw_pen_list_background(item);
  const int index = item.item_id;
  if (index >= 0 && index < int(kEndCaps.size())) {
    const ZorColour ink = pen_list_ink(item);
    const ZorRect& r = item.item_rect;
    const int x0 = r.left + 15;
    const int a = r.right - 15;
    const int y = r.top + 10;
    const int y2 = r.bottom - 10;
    const int mid = (y + y2) / 2;

    // The outline of the wide line and its end.
    gfx::Pen pen;
    pen.width = 2;
    pen.colour = ink;
    gfx::select_pen(dc, pen);
    gfx::Brush hollow;
    hollow.style = gfx::BrushStyle::Null;
    gfx::select_brush(dc, hollow);
    auto line = [dc](int xa, int ya, int xb, int yb) {
      gfx::move_to(dc, xa, ya);
      gfx::line_to(dc, xb, yb);
    };
    if (index == kEndCapRound) {
      line(x0, y, a + 6, y);
      line(x0, y2, a + 6, y2);
      const std::array<ZorPoint, 4> end{ZorPoint{a + 6, y}, ZorPoint{a + 9, mid - 2},
                                        ZorPoint{a + 9, mid + 2}, ZorPoint{a + 6, y2}};
      gfx::poly_bezier(dc, end);
    } else {
      const int e = index == kEndCapFlat ? a : a + 8;
      line(x0, y, e, y);
      line(x0, y2, e, y2);
      line(e, y, e, y2);
    }

    // The centre line and the dot at its end.
    pen.width = 1;
    gfx::select_pen(dc, pen);
    line(x0, mid, a, mid);
    gfx::Brush ink_brush;
    ink_brush.colour = ink;
    gfx::select_brush(dc, ink_brush);
    const int radius = index == kEndCapFlat ? 3 : 2;
    gfx::ellipse(dc, a - radius, mid - radius, a + radius, mid + radius);
  }
  gfx::restore_dc(dc, saved);
}

// Item heights: the end cap and join pictures are taller than a line of text.
void measure_item(ui::MeasureItem& item) {
  if (item.ctl_id == kIdPenEndCap || item.ctl_id == kIdPenJoin)
    item.item_height = uint32_t(uint64_t(item.item_height) * 23 / 10);
}

// ---- Showing and reading the values ------------------------------------------------

void fill_list(ZorWnd page, uint32_t id, std::span<const uint32_t> values) {
  const ZorWnd list = ui::get_dlg_item(page, id);
  for (uint32_t value : values) ui::combo_add_data(list, value);
}

// Selects the item whose value is `value`; none when no item has it.
void select_value(ZorWnd page, uint32_t id, uint32_t value) {
  const ZorWnd list = ui::get_dlg_item(page, id);
  ui::combo_set_cur_sel(list, ui::combo_find_data(list, value));
}

void show_pen(ZorWnd page, const PenInfo& pen) {
  ui::set_dlg_item_text(page, kIdPenWidth, format_text(u"%u", {pen.width}));
  // A plain-form pen's style word is the line style alone: each list looks for it
  // whole.
  const bool extended = pen.extended != 0;
  select_value(page, kIdPenStyle, extended ? pen.style & kLineStyleMask : pen.style);
  select_value(page, kIdPenEndCap, extended ? pen.style & kEndCapMask : pen.style);
  select_value(page, kIdPenJoin, extended ? pen.style & kJoinMask : pen.style);
  set_control_data(page, kIdPenColour, pen.color);
}

bool read_page(ZorWnd page, const PageContext&, void* scratch) {
  auto& pen = *static_cast<PenInfo*>(scratch);
  // Any width that is a number is taken, 0 and widths above the arrows' 32767
  // included.
  int32_t width = 0;
  if (!read_integer_field(page, kIdPenWidth, &width, 0, 0, false, false)) return false;
  pen.width = uint32_t(width);
  if (pen.extended == 0) pen.widthY = pen.width;
  uint32_t line = 0, cap = 0, join = 0;
  if (!read_list_choice(page, kIdPenStyle, &line)) return false;
  if (!read_list_choice(page, kIdPenEndCap, &cap)) return false;
  if (!read_list_choice(page, kIdPenJoin, &join)) return false;
  pen.style = line | cap | join;
  pen.color = get_control_data(page, kIdPenColour);
  return true;
}

void release_page(ZorWnd, const PageContext&) {
  release_join_pictures();
}

constexpr PageSpec kSpec{.helpId = DLG_HELP_PEN_PAGE, .read = read_page, .release = release_page};

void init_page(ZorWnd page) {
  set_item_caption(page, kIdPenStyleBox, 86);
  set_item_caption(page, kIdPenWidthBox, 89);
  set_item_caption(page, kIdPenColourBox, 90);
  fill_list(page, kIdPenJoin, kJoins);
  fill_list(page, kIdPenEndCap, kEndCaps);
  const ZorWnd styles = ui::get_dlg_item(page, kIdPenStyle);
  for (int style = 0; style < kLineStyleCount; ++style)
    ui::combo_add_data(styles, uintptr_t(style));
  prepare_join_pictures();
  if (const PenInfo* pen = pen_of_page()) show_pen(page, *pen);
  // Lower limit 32767, upper 0: the up arrow makes the pen thinner.
  ui::send(ui::get_dlg_item(page, kIdPenWidthSpin), ui::kMsgUpDownSetRange, 0,
           ui::updown_pack_range(32767, 0));
}

void choose_colour(ZorWnd page) {
  ZorColour chosen = 0;
  if (!pick_colour(page, kIdPenColour, &chosen)) return;
  // Stored at once: the one change of the page data outside apply.
  if (PenInfo* pen = pen_of_page()) {
    pen->color = chosen;
    stored_at_once(*g_page.context, pen, offsetof(PenInfo, color), sizeof chosen);
  }
}

bool draw_item(ZorWnd page, uint32_t id, const ui::DrawItem& item) {
  switch (id) {
    case kIdPenStyle:
      draw_line_style_item(item, kPenPageLineStyles);
      return true;
    case kIdPenEndCap:
      draw_end_cap_item(item);
      return true;
    case kIdPenJoin: {
      const int saved = gfx::save_dc(item.dc);
      draw_join_item(item);
      gfx::restore_dc(item.dc, saved);
      return true;
    }
    case kIdPenColour:
      draw_colour_swatch(page, item, SwatchHatch::kWhite);
      return true;
    default:
      return false;
  }
}

}  // namespace

intptr_t pen_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (page_protocol(g_page, kSpec, page, msg, wp, lp, &answer)) return answer;
  switch (msg) {
    case ui::kMsgInitDialog:
      init_page(page);
      return 1;
    case ui::kMsgCommand:
      if (g_page.context && is_swatch_click(wp, kIdPenColour)) {
        choose_colour(page);
        return 1;
      }
      return 0;
    case ui::kMsgMeasureItem:
      if (!lp) return 0;
      measure_item(*reinterpret_cast<ui::MeasureItem*>(lp));
      return 1;
    case ui::kMsgDrawItem:
      if (!lp) return 0;
      return draw_item(page, uint32_t(wp), *reinterpret_cast<const ui::DrawItem*>(lp)) ? 1 : 0;
    case ui::kMsgDestroy:
      release_join_pictures();  // the protocol released them already when it knew the page
      return 0;
    default:
      return 0;
  }
}

}  // namespace vecdlg
