// The pictures of the line styles in the owner-drawn style lists of the object
// sheet: the Pen page's line style list and the hatch brush page's pen style list.
// Each item of such a list is one of the seven pen styles (index 0 solid to 6
// inside frame) and shows a bar of that style instead of a text.
//
// A page answers the list's draw request with it:
//
//   case ui::kMsgDrawItem:
//     if (wp == kIdHatchPenStyle) {
//       draw_line_style_item(*reinterpret_cast<const ui::DrawItem*>(lp), kHatchPageLineStyles);
//       return 1;
//     }
//
// The list's items carry no text (owner-drawn fixed, without strings); the
// picture follows the item's index, and an index outside the seven (the empty
// selection field) shows the background alone.
#pragma once

#include <zor/base.h>
#include <zor/ui.h>

namespace vecdlg {

// Where the two lists' pictures differ.
struct LineStyleLook {
  // The null style (index 5) drawn with a grey outline unless the item is
  // selected (Pen page); else in the ink colour like the others.
  bool greyNullStyle = true;
  // The inside-frame style (index 6) as a 2-pixel frame 3 pixels inside the
  // item's top and bottom (Pen page); else a 1-pixel frame 5 pixels inside.
  bool thickInsideFrame = true;
};
inline constexpr LineStyleLook kPenPageLineStyles{true, true};
inline constexpr LineStyleLook kHatchPageLineStyles{false, false};

// The number of line styles, the items of such a list (their index is the style).
inline constexpr int kLineStyleCount = 7;

// The background of an item of the sheet's owner-drawn pen lists: the window
// colour, or the highlight colour when the item is drawn selected, over the item
// rectangle and the row below it.
void draw_pen_list_background(const ui::DrawItem& item);
// The colour the pictures of those items are drawn in: black, white when the item
// is drawn selected.
ZorColour pen_list_ink(const ui::DrawItem& item);

// Draws item `item.item_id` of a line style list: the background, then the style.
void draw_line_style_item(const ui::DrawItem& item, const LineStyleLook& look);

}  // namespace vecdlg
