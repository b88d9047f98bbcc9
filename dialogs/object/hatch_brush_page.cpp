// The hatch brush sub-page (template 22105): the shape the brush repeats (a
// rectangle, circle, triangle or line), its step and, for lines, its angle, and the
// shape's own pen (style, width, colour) and plain brush (style, hatch, colour).
// The Brush page hosts it while "Hatch Brush" is chosen.
//
// Like every page it reads into a scratch copy of the brush and writes all or
// nothing at apply: a value it refuses (beep, focus on the field or list) leaves
// the brush as it was. The choices in its lists stay in the page until apply; the
// pen colour chosen on its swatch is written at once, but only into a hatch brush.
// The angle field shows the stored angle as an integer; a field nobody edited
// gives the stored angle back exactly.
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>

#include "frame/frame.h"
#include "object/brush_sub_pages.h"
#include "object/colour_swatch.h"
#include "object/line_style_painter.h"
#include "object/page_protocol.h"
#include "resources/brush_templates.h"

namespace vecdlg {
namespace {

// The captions of the page: control and string slot.
struct Caption {
  uint32_t id;
  uint32_t slot;
};
constexpr Caption kCaptions[] = {
    {kIdHatchBox, 159},
    {kIdHatchPenBox, 160},
    {kIdHatchStepLabel, 161},
    {kIdHatchAngleLabel, 162},
    {kIdHatchShapeLabel, 163},
    {kIdHatchPenStyleLabel, 164},
    {kIdHatchPenWidthLabel, 165},
    {kIdHatchPenColourLabel, 166},
    {kIdHatchBrushBox, 167},
    {kIdHatchBrushStyleLabel, 168},
    {kIdHatchBrushColourLabel, 169},
    {kIdHatchBrushHatchLabel, 170},
};

// The lists of texts, by index: first string slot and number of items.
struct TextList {
  uint32_t id;
  uint32_t firstSlot;
  uint32_t count;
};
constexpr TextList kShapes{kIdHatchShape, 171, 4};             // hatchShape - 1
constexpr TextList kBrushStyles{kIdHatchBrushStyle, 101, 3};   // BS_SOLID, BS_NULL, BS_HATCHED
constexpr TextList kBrushHatches{kIdHatchBrushHatch, 104, 6};  // HS_HORIZONTAL ...

// What the up-down controls step: the up arrow towards the upper limit.
struct Range {
  uint32_t spin;
  int32_t lower;
  int32_t upper;
};
constexpr Range kStepRange{kIdHatchStepSpin, 1, 255};
constexpr Range kAngleRange{kIdHatchAngleSpin, 0, 359};
constexpr Range kPenWidthRange{kIdHatchPenWidthSpin, 0, 15};

constexpr int32_t kNullPenStyle = 5;

BrushPageState g_sub;
// The angle as the field was given it, and the text that showed it.
double g_angle = 0.0;
std::u16string g_angleText;

ZorWnd item(ZorWnd page, uint32_t id) {
  return ui::get_dlg_item(page, id);
}

int selection(ZorWnd page, uint32_t id) {
  return ui::combo_get_cur_sel(item(page, id));
}

void fill(ZorWnd page, const TextList& list, uint32_t selected) {
  const ZorWnd combo = item(page, list.id);
  for (uint32_t i = 0; i < list.count; ++i)
    ui::combo_add_item(combo, format_text(u"%s", {dialog_string(list.firstSlot + i)}), i);
  ui::combo_set_cur_sel(combo, selected < list.count ? int(selected) : -1);
}

void set_range(ZorWnd page, const Range& r) {
  ui::send(item(page, r.spin), ui::kMsgUpDownSetRange, 0, ui::updown_pack_range(r.lower, r.upper));
}

void enable(ZorWnd page, std::initializer_list<uint32_t> ids, bool on) {
  for (uint32_t id : ids) ui::enable_window(item(page, id), on);
}

// The shape chosen in the list (hatchShape), 0 when none is.
uint32_t chosen_shape(ZorWnd page) {
  return uint32_t(selection(page, kIdHatchShape) + 1);
}

// The brush group is usable for every shape but the line (which has no inside);
// its hatch only for a hatched brush, its colour for all but a transparent one.
void enable_brush_group(ZorWnd page, bool on) {
  const int style = selection(page, kIdHatchBrushStyle);
  enable(page, {kIdHatchBrushStyle, kIdHatchBrushStyleLabel, kIdHatchBrushBox}, on);
  enable(page, {kIdHatchBrushHatch, kIdHatchBrushHatchLabel}, on && style == BS_HATCHED);
  enable(page, {kIdHatchBrushColour, kIdHatchBrushColourLabel}, on && style != BS_NULL);
}

// The angle shown as its whole degrees; one no integer holds shows as a number.
std::u16string angle_text(double angle) {
  if (std::isfinite(angle) && std::fabs(angle) < 2147483647.0)
    return format_text(u"%d", {int32_t(std::trunc(angle))});
  return number_text(angle);
}

void init_page(ZorWnd page) {
  for (const Caption& c : kCaptions) set_item_caption(page, c.id, c.slot);
  const BrushInfo& brush = *g_sub.brush();
  fill(page, kShapes, brush.hatchShape - 1);
  ui::set_dlg_item_text(page, kIdHatchStep, format_text(u"%u", {brush.step}));
  set_range(page, kStepRange);
  g_angle = brush.angle;
  ui::set_dlg_item_text(page, kIdHatchAngle, angle_text(g_angle));
  g_angleText = ui::get_dlg_item_text(page, kIdHatchAngle);
  set_range(page, kAngleRange);
  const ZorWnd styles = item(page, kIdHatchPenStyle);
  for (int style = 0; style < kLineStyleCount; ++style)
    ui::combo_add_data(styles, uintptr_t(style));
  ui::combo_set_cur_sel(styles,
                        brush.penStyle < uint32_t(kLineStyleCount) ? int(brush.penStyle) : -1);
  ui::set_dlg_item_text(page, kIdHatchPenWidth, format_text(u"%u", {brush.penWidth}));
  set_range(page, kPenWidthRange);
  set_control_data(page, kIdHatchPenColour, brush.penColor);
  fill(page, kBrushStyles, brush.brushStyle);
  fill(page, kBrushHatches, brush.brushHatch);
  set_control_data(page, kIdHatchBrushColour, brush.brushColor);
  enable_brush_group(page, brush.hatchShape != HATCH_SHAPE_LINE);
}

void refuse(ZorWnd page, uint32_t id) {
  ui::beep();
  ui::set_focus(item(page, id));
}

// A list's selected index; a list without one is refused.
bool read_list(ZorWnd page, uint32_t id, uint32_t* value) {
  const int index = selection(page, id);
  if (index < 0) {
    refuse(page, id);
    return false;
  }
  *value = uint32_t(index);
  return true;
}

// A whole number of field `id`, at most `maximum` and at least `minimum`; anything
// else is refused at the field.
bool read_count(ZorWnd page, uint32_t id, int32_t minimum, int32_t maximum, int32_t* value) {
  if (!read_integer_field(page, id, value, 0, 0, false, false)) return false;
  if (*value < minimum || *value > maximum) {
    refuse(page, id);
    return false;
  }
  return true;
}

// The angle: the stored one while nobody edited the field, else the number typed.
// Only a line has a direction to keep within a turn.
bool read_angle(ZorWnd page, uint32_t shape, double* angle) {
  const ZorWnd field = item(page, kIdHatchAngle);
  if (!ui::edit_get_modify(field) && ui::get_dlg_item_text(page, kIdHatchAngle) == g_angleText) {
    *angle = g_angle;
  } else {
    int32_t typed = 0;
    if (!read_integer_field(page, kIdHatchAngle, &typed, 0, 0, false, false)) return false;
    *angle = double(typed);
  }
  if (shape == HATCH_SHAPE_LINE && *angle > kAngleRange.upper) {
    refuse(page, kIdHatchAngle);
    return false;
  }
  return true;
}

bool read_page(ZorWnd page, const PageContext&, void* scratch) {
  BrushInfo& brush = *static_cast<BrushInfo*>(scratch);
  uint32_t shape = 0;
  if (!read_list(page, kIdHatchShape, &shape)) return false;
  ++shape;
  int32_t step = 0;
  if (!read_count(page, kIdHatchStep, kStepRange.lower, kStepRange.upper, &step)) return false;
  double angle = 0.0;
  if (!read_angle(page, shape, &angle)) return false;
  uint32_t pen_style = 0;
  if (!read_list(page, kIdHatchPenStyle, &pen_style)) return false;
  int32_t pen_width = 0;
  if (!read_count(page, kIdHatchPenWidth, kPenWidthRange.lower, kPenWidthRange.upper, &pen_width))
    return false;
  uint32_t brush_style = 0;
  uint32_t brush_hatch = 0;
  ZorColour brush_colour = 0;
  if (shape != HATCH_SHAPE_LINE) {
    if (!read_list(page, kIdHatchBrushStyle, &brush_style)) return false;
    if (brush_style == BS_HATCHED && !read_list(page, kIdHatchBrushHatch, &brush_hatch))
      return false;
    brush_colour = get_control_data(page, kIdHatchBrushColour);
  }
  brush.hatchShape = shape;
  brush.step = uint32_t(step);
  brush.angle = angle;
  brush.penStyle = pen_style;
  brush.penColor = get_control_data(page, kIdHatchPenColour);
  brush.penWidthY = 0;
  brush.penWidth = uint32_t(pen_width);
  brush.brushStyle = brush_style;
  brush.brushHatch = brush_hatch;
  brush.brushColor = brush_colour;
  return true;
}

// After a successful apply the field's text stands for the angle now stored.
void commit_page(ZorWnd page, const PageContext&, void* data, void* scratch) {
  std::memcpy(data, scratch, sizeof(BrushInfo));
  g_angle = static_cast<const BrushInfo*>(scratch)->angle;
  g_angleText = ui::get_dlg_item_text(page, kIdHatchAngle);
  ui::edit_set_modify(item(page, kIdHatchAngle), false);
}

constexpr PageSpec kSpec{.helpId = DLG_HELP_HATCH_BRUSH, .read = read_page, .commit = commit_page};

// The pen colour goes into the brush at once while it is a hatch brush (else
// apply writes it); the brush colour waits for apply.
void colour_clicked(ZorWnd page, uint32_t id) {
  ZorColour chosen = 0;
  if (!pick_colour(page, id, &chosen)) return;
  BrushInfo& brush = *g_sub.brush();
  if (id != kIdHatchPenColour || brush.kind != BRUSH_HATCH) return;
  brush.penColor = chosen;
  stored_at_once(g_sub.context, &brush, offsetof(BrushInfo, penColor), sizeof chosen);
}

bool command(ZorWnd page, ui::WParam wp) {
  switch (ui::lo_word(wp)) {
    case kIdHatchShape: {
      const bool line = chosen_shape(page) == HATCH_SHAPE_LINE;
      enable(page, {kIdHatchAngle, kIdHatchAngleSpin, kIdHatchAngleLabel}, line);
      enable_brush_group(page, !line);
      return true;
    }
    case kIdHatchPenStyle:
      ui::enable_window(item(page, kIdHatchPenColour),
                        selection(page, kIdHatchPenStyle) != kNullPenStyle);
      return true;
    case kIdHatchBrushStyle:
      enable_brush_group(page, chosen_shape(page) != HATCH_SHAPE_LINE);
      return true;
    default:
      break;
  }
  for (uint32_t swatch : {kIdHatchPenColour, kIdHatchBrushColour})
    if (is_swatch_click(wp, swatch)) {
      colour_clicked(page, swatch);
      return true;
    }
  return false;
}

bool draw_item(ZorWnd page, ui::WParam id, const ui::DrawItem& drawn) {
  if (id == kIdHatchPenStyle) {
    draw_line_style_item(drawn, kHatchPageLineStyles);
    return true;
  }
  if (id == kIdHatchPenColour || id == kIdHatchBrushColour) {
    draw_colour_swatch(page, drawn, SwatchHatch::kBlack);
    return true;
  }
  return false;
}

}  // namespace

intptr_t hatch_brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (page_protocol(g_sub.page, kSpec, page, msg, wp, lp, &answer)) return answer;
  switch (msg) {
    case ui::kMsgInitDialog:
      if (!begin_brush_page(g_sub, page)) return 0;
      init_page(page);
      return g_sub.hosted ? 0 : 1;  // a hidden sub-page does not take the focus
    case ui::kMsgCommand:
      return g_sub.page.context && command(page, wp) ? 1 : 0;
    case ui::kMsgDrawItem:
      return lp && draw_item(page, wp, *reinterpret_cast<const ui::DrawItem*>(lp)) ? 1 : 0;
    case ui::kMsgDestroy:
      g_sub = BrushPageState{};
      g_angle = 0.0;
      g_angleText.clear();
      return 0;
    default:
      return 0;
  }
}

}  // namespace vecdlg
