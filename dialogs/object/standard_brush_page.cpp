// The standard brush sub-page (template 22078): a plain brush's fill style, hatch
// and colour, and for poly draw objects the odd/even fill rule. The Brush page
// hosts it while "Standard Brush" is chosen; the clone's sheet shows it as its
// fourth tab, where the brush keeps its own kind: a hatch brush is edited through
// its own standard brush (brushStyle, brushColor, brushHatch), and a pattern or
// gradient brush, which has no standard fields, is shown with the controls disabled
// and left as it is.
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstring>

#include "frame/frame.h"
#include "object/brush_sub_pages.h"
#include "object/colour_swatch.h"
#include "object/page_protocol.h"
#include "object/pages.h"
#include "resources/brush_templates.h"

namespace vecdlg {
namespace {

// The styles (value v: slot 101 + v) and the hatches (value v: slot 104 + v).
constexpr uint32_t kStyleCount = 3;
constexpr uint32_t kStyleFirstSlot = 101;
constexpr uint32_t kHatchCount = 6;
constexpr uint32_t kHatchFirstSlot = 104;

BrushPageState g_sub;

// The three values the page edits, read from and stored where the brush's kind
// keeps them (the records are packed: the fields are assigned, never addressed).
struct StandardValues {
  uint32_t style;
  ZorColour colour;
  uint32_t hatch;
};
StandardValues values_of(const BrushInfo& brush) {
  if (brush.kind == BRUSH_HATCH) return {brush.brushStyle, brush.brushColor, brush.brushHatch};
  return {brush.stdStyle, brush.stdColor, brush.stdHatch};
}
void store_colour(BrushInfo& brush, ZorColour colour) {
  if (brush.kind == BRUSH_HATCH)
    brush.brushColor = colour;
  else
    brush.stdColor = colour;
}
void store(BrushInfo& brush, const StandardValues& v) {
  store_colour(brush, v.colour);
  if (brush.kind == BRUSH_HATCH) {
    brush.brushStyle = v.style;
    brush.brushHatch = v.hatch;
  } else {
    brush.stdStyle = v.style;
    brush.stdHatch = v.hatch;
  }
}

// Whether the page edits a brush of this kind: always inside the Brush page (which
// writes the standard kind before the page applies); in the clone's sheet the
// standard and hatch kinds only.
bool edits(const BrushInfo& brush) {
  return g_sub.hosted || brush.kind == BRUSH_STANDARD || brush.kind == BRUSH_HATCH;
}

// A colour chosen on the swatch goes into the brush at once only when the brush is
// of the kind this page shows: inside the Brush page the brush may still be of
// another kind, whose bytes the colour would overwrite; it waits for apply then.
bool writes_colour_at_once(const BrushInfo& brush) {
  return brush.kind == BRUSH_STANDARD || (!g_sub.hosted && brush.kind == BRUSH_HATCH);
}

void fill_list(ZorWnd page, uint32_t id, uint32_t count, uint32_t first_slot, uint32_t value) {
  const ZorWnd list = ui::get_dlg_item(page, id);
  for (uint32_t v = 0; v < count; ++v)
    ui::combo_add_item(list, format_text(u"%d - %s", {int32_t(v), dialog_string(first_slot + v)}),
                       v);
  ui::combo_set_cur_sel(list, ui::combo_find_data(list, value));
}

void init_page(ZorWnd page) {
  set_item_caption(page, kIdStdBrushBox, 97);
  set_item_caption(page, kIdStdBrushStyleBox, 98);
  set_item_caption(page, kIdStdBrushHatchBox, 99);
  set_item_caption(page, kIdStdBrushColourBox, 100);
  ui::check_dlg_button(page, kIdStdBrushOddEven, ui::kUnchecked);
  BrushInfo& brush = *g_sub.brush();
  if (!edits(brush)) {
    fill_list(page, kIdStdBrushStyle, kStyleCount, kStyleFirstSlot, ~0u);
    fill_list(page, kIdStdBrushHatch, kHatchCount, kHatchFirstSlot, ~0u);
    for (uint32_t id : {kIdStdBrushStyle, kIdStdBrushHatch, kIdStdBrushColour})
      ui::enable_window(ui::get_dlg_item(page, id), false);
    return;
  }
  const StandardValues values = values_of(brush);
  fill_list(page, kIdStdBrushStyle, kStyleCount, kStyleFirstSlot, values.style);
  fill_list(page, kIdStdBrushHatch, kHatchCount, kHatchFirstSlot, values.hatch);
  const ZorWnd box = ui::get_dlg_item(page, kIdStdBrushOddEven);
  const bool show_rule = g_sub.pageData->showOddEvenRule != 0;
  ui::show_window(box, show_rule);
  ui::enable_window(box, show_rule);
  if (show_rule && g_sub.pageData->oddEvenRule == 1)
    ui::check_dlg_button(page, kIdStdBrushOddEven, ui::kChecked);
  set_control_data(page, kIdStdBrushColour, values.colour);
}

bool read_page(ZorWnd page, const PageContext&, void* scratch) {
  BrushInfo& brush = *static_cast<BrushInfo*>(scratch);
  if (!edits(brush)) return true;  // nothing of this brush is the page's
  StandardValues values{};
  if (!read_list_choice(page, kIdStdBrushStyle, &values.style)) return false;
  if (!read_list_choice(page, kIdStdBrushHatch, &values.hatch)) return false;
  values.colour = get_control_data(page, kIdStdBrushColour);
  store(brush, values);
  return true;
}

// A successful apply also hands the fill rule to the sheet, while the box is shown.
void commit_page(ZorWnd page, const PageContext&, void* data, void* scratch) {
  std::memcpy(data, scratch, sizeof(BrushInfo));
  if (g_sub.pageData && g_sub.pageData->showOddEvenRule == 1)
    g_sub.pageData->oddEvenRule =
        ui::is_dlg_button_checked(page, kIdStdBrushOddEven) == ui::kChecked ? 1 : 0;
}

constexpr PageSpec kSpec{
    .helpId = DLG_HELP_STANDARD_BRUSH, .read = read_page, .commit = commit_page};

void colour_clicked(ZorWnd page) {
  ZorColour chosen = 0;
  if (!pick_colour(page, kIdStdBrushColour, &chosen)) return;
  BrushInfo& brush = *g_sub.brush();
  if (!writes_colour_at_once(brush)) return;
  store_colour(brush, chosen);
  stored_at_once(
      g_sub.context, &brush,
      brush.kind == BRUSH_HATCH ? offsetof(BrushInfo, brushColor) : offsetof(BrushInfo, stdColor),
      sizeof chosen);
}

}  // namespace

intptr_t standard_brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (page_protocol(g_sub.page, kSpec, page, msg, wp, lp, &answer)) return answer;
  switch (msg) {
    case ui::kMsgInitDialog:
      if (!begin_brush_page(g_sub, page)) return 0;
      init_page(page);
      return g_sub.hosted ? 0 : 1;  // a hidden sub-page does not take the focus
    case ui::kMsgCommand:
      if (!g_sub.page.context || !is_swatch_click(wp, kIdStdBrushColour)) return 0;
      colour_clicked(page);
      return 1;
    case ui::kMsgDrawItem:
      if (wp != kIdStdBrushColour || !lp) return 0;
      draw_colour_swatch(page, *reinterpret_cast<const ui::DrawItem*>(lp), SwatchHatch::kWhite);
      return 1;
    case ui::kMsgDestroy:
      g_sub = BrushPageState{};
      return 0;
    default:
      return 0;
  }
}

}  // namespace vecdlg
