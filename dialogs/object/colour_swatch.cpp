// The colour swatch button of the object sheet's pages (object/colour_swatch.h).
#include "object/colour_swatch.h"

#include <zor/cd.h>
#include <zor/gfx.h>
#include <zor/ui.h>

#include "frame/frame.h"

namespace vecdlg {
namespace {

// What the colour dialog is handed besides the colour: its channel fields shown,
// and the word it keeps unchanged.
constexpr uint32_t kPickerExtra = 0x1FFFE;

}  // namespace

bool is_swatch_click(ui::WParam wp, uint32_t id) {
  // The id is cut to 16 bits because the low word of wp holds no more; a wider id would otherwise
  // never match.
  return ui::lo_word(wp) == (id & 0xFFFFu) && ui::hi_word(wp) == ui::kBnClicked;
}

void draw_colour_swatch(ZorWnd page, const ui::DrawItem& item, SwatchHatch hatch) {
  ZorDC dc = item.dc;
  if (!dc) return;
  // The number saved here goes to restore_dc at the end, so the pen and brush selected below do
  // not stay in the caller's dc.
  const int saved = gfx::save_dc(dc);
  gfx::Brush brush;
  if ((item.item_state & ui::kOdsDisabled) == 0) {
    brush.style = gfx::BrushStyle::Solid;
    brush.colour = get_control_data(page, item.ctl_id);
  } else {
    brush.style = gfx::BrushStyle::Hatched;
    brush.hatch = gfx::Hatch::BDiagonal;
    brush.colour = hatch == SwatchHatch::kBlack ? ZOR_RGB(0, 0, 0) : ZOR_RGB(255, 255, 255);
  }
  gfx::Pen pen;
  pen.style = gfx::PenStyle::Solid;
  pen.width = 1;
  pen.colour = (item.item_state & ui::kOdsFocus) != 0 ? ui::sys_colour(ui::kColourHighlight)
                                                      : ZOR_RGB(255, 255, 255);
  gfx::select_pen(dc, pen);
  gfx::select_brush(dc, brush);
  const ZorRect& r = item.item_rect;
  // The outline is inset by one on each side: an item rectangle of 0, 0, 20, 12 is drawn with 1,
  // 1, 19, 11.
  gfx::rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  gfx::restore_dc(dc, saved);
}

bool pick_colour(ZorWnd page, uint32_t id, ZorColour* chosen) {
  ColourRecord record{};
  record.size = sizeof(ColourRecord);
  record.colour = get_control_data(page, id);
  record.options = CD_SHOW_CHANNELS;
  record.extra = kPickerExtra;
  // The dialog works on the local record, so its colour reaches the button only past this test.
  if (cd_pick_colour(page, &record) != CD_CHOSEN) return false;
  set_control_data(page, id, record.colour);
  // A null `chosen` is allowed; the colour is then found only in the button's data.
  if (chosen) *chosen = record.colour;
  return true;
}

}  // namespace vecdlg
