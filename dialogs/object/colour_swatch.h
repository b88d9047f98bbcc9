// The colour swatch button of the object sheet's pages: an owner-drawn, flat button
// that shows a colour and lets the person choose another in the colour dialog. The
// Pen page has one; the brush sub-pages have theirs.
//
// The swatch's colour lives in the button's user-data slot (set_control_data and
// get_control_data of frame/frame.h): put the stored colour there at
// initialisation and read it back at apply.
//
// A page procedure uses it like this:
//
//   case ui::kMsgCommand:
//     if (is_swatch_click(wp, kIdPenColour)) {
//       ZorColour chosen;
//       if (pick_colour(page, kIdPenColour, &chosen))
//         pen_of_page()->color = chosen;   // a chosen colour is stored at once
//       return 1;
//     }
//     break;
//   case ui::kMsgDrawItem:
//     if (wp == kIdPenColour) {
//       draw_colour_swatch(page, *reinterpret_cast<const ui::DrawItem*>(lp),
//                          SwatchHatch::kWhite);
//       return 1;
//     }
//     break;
#pragma once

#include <zor/base.h>
#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

// The colour of the hatching that marks a disabled swatch: white on most pages,
// black on the hatch brush page.
enum class SwatchHatch : uint8_t { kWhite, kBlack };

// True for the command of a click on swatch `id`: the button's own click
// (notification code 0) and no other notification.
bool is_swatch_click(ui::WParam wp, uint32_t id);

// Draws swatch button `item.ctl_id` of `page` for its draw request: enabled, a
// solid fill of its colour; disabled, a backward-diagonal hatch in `hatch`; the
// outline one pixel in the highlight colour while it has the focus, else white.
void draw_colour_swatch(ZorWnd page, const ui::DrawItem& item, SwatchHatch hatch);

// The swatch's click: opens the colour dialog over `page` on the swatch's colour.
// When the person chooses a colour, it goes into the swatch (which is drawn
// again) and into *chosen, and the answer is true; the page then stores it into
// its page data at once. A cancelled or failed dialog changes nothing (false).
bool pick_colour(ZorWnd page, uint32_t id, ZorColour* chosen);

}  // namespace vecdlg
