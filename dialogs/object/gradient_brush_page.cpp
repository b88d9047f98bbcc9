// The gradient brush sub-page (template 22092): start and end colour, the gradient
// style with its direction, and the number of colour steps. The Brush page hosts it
// while "Gradient Brush" is chosen.
//
// The style and the direction are kept together in one number, the brush's
// gradient code: the style's base plus the direction's index (kStyles, below). The
// direction list holds the directions of the style chosen; a change of style
// rebuilds it, keeping the direction index where the new style has it and taking
// the style's first direction where it has not, so the list never offers a
// combination that has no code. Choices stay in the page until apply; a colour
// chosen on a swatch is written at once, but only into a gradient brush.
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "frame/frame.h"
#include "object/brush_sub_pages.h"
#include "object/colour_swatch.h"
#include "object/page_protocol.h"
#include "resources/brush_templates.h"

namespace vecdlg {
namespace {

// The gradient styles in list order: the style's name, the code of its first
// direction (one code is skipped between two styles) and its directions, whose
// names are consecutive string slots.
struct GradientStyle {
  uint32_t nameSlot;
  int32_t base;
  int32_t directions;
  uint32_t firstDirectionSlot;
};
constexpr GradientStyle kStyles[] = {
    {118, 0, 16, 123},  // linear
    {119, 17, 8, 139},  // angular
    {120, 26, 2, 147},  // rectangular
    {121, 29, 2, 149},  // sunburst
    {122, 32, 8, 151},  // radial
};
constexpr int kStyleCount = int(std::size(kStyles));
constexpr int kRadial = kStyleCount - 1;

// The captions of the page: control and string slot.
struct Caption {
  uint32_t id;
  uint32_t slot;
};
constexpr Caption kCaptions[] = {
    {kIdGradientBox, 112},        {kIdGradientStartLabel, 113},     {kIdGradientEndLabel, 114},
    {kIdGradientStyleLabel, 115}, {kIdGradientDirectionLabel, 116}, {kIdGradientStepsLabel, 117},
};

// The steps the brush may have, and the limits of the up-down control: the up
// arrow moves towards 2.
constexpr int32_t kMinSteps = 2;
constexpr int32_t kMaxSteps = 255;

struct Decoded {
  int style;
  int32_t direction;  // may lie outside the style's list: then none is selected
};

// A stored code as the page shows it: each style but the last takes its own codes
// (the first style everything below its last code too), the last style every
// other value, so a code no style produces shows as radial without a direction.
Decoded decode(int32_t code) {
  for (int s = 0; s < kRadial; ++s) {
    const GradientStyle& style = kStyles[s];
    const bool from = s == 0 || code >= style.base;
    if (from && code < style.base + style.directions) return {s, code - style.base};
  }
  return {kRadial, int32_t(int64_t(code) - kStyles[kRadial].base)};
}

// The code of direction `direction` of style `style`; none when either is not in
// its list.
std::optional<int32_t> encode(int style, int direction) {
  if (style < 0 || style >= kStyleCount) return std::nullopt;
  if (direction < 0 || direction >= kStyles[style].directions) return std::nullopt;
  return kStyles[style].base + direction;
}

BrushPageState g_sub;

ZorWnd item(ZorWnd page, uint32_t id) {
  return ui::get_dlg_item(page, id);
}

// Fills the direction list with the directions of `style` and selects `direction`
// (none when it is not in the list).
void fill_directions(ZorWnd page, int style, int32_t direction) {
  const ZorWnd list = item(page, kIdGradientDirection);
  ui::combo_reset(list);
  const GradientStyle& s = kStyles[style];
  for (int32_t d = 0; d < s.directions; ++d)
    ui::combo_add_item(list, format_text(u"%s", {dialog_string(s.firstDirectionSlot + d)}),
                       uintptr_t(d));
  ui::combo_set_cur_sel(list, direction >= 0 && direction < s.directions ? int(direction) : -1);
}

void show_brush(ZorWnd page, const BrushInfo& brush) {
  const uint32_t steps = brush.steps <= 1 ? uint32_t(kMinSteps) : brush.steps;
  const Decoded shown = decode(brush.gradient);
  fill_directions(page, shown.style, shown.direction);
  ui::combo_set_cur_sel(item(page, kIdGradientStyle), shown.style);
  ui::set_dlg_item_text(page, kIdGradientSteps, format_text(u"%u", {steps}));
  set_control_data(page, kIdGradientStartColour, brush.startColor);
  set_control_data(page, kIdGradientEndColour, brush.endColor);
}

void init_page(ZorWnd page) {
  for (const Caption& c : kCaptions) set_item_caption(page, c.id, c.slot);
  const ZorWnd styles = item(page, kIdGradientStyle);
  for (int s = 0; s < kStyleCount; ++s)
    ui::combo_add_item(styles, format_text(u"%s", {dialog_string(kStyles[s].nameSlot)}),
                       uintptr_t(s));
  show_brush(page, *g_sub.brush());
  ui::send(item(page, kIdGradientStepsSpin), ui::kMsgUpDownSetRange, 0,
           ui::updown_pack_range(kMaxSteps, kMinSteps));
}

void refuse(ZorWnd page, uint32_t id) {
  ui::beep();
  ui::set_focus(item(page, id));
}

bool read_page(ZorWnd page, const PageContext&, void* scratch) {
  BrushInfo& brush = *static_cast<BrushInfo*>(scratch);
  const int style = ui::combo_get_cur_sel(item(page, kIdGradientStyle));
  const int direction = ui::combo_get_cur_sel(item(page, kIdGradientDirection));
  int32_t steps = 0;
  if (!read_integer_field(page, kIdGradientSteps, &steps, 0, 0, false, false)) return false;
  if (steps < kMinSteps || steps > kMaxSteps) {
    refuse(page, kIdGradientSteps);
    return false;
  }
  const std::optional<int32_t> code = encode(style, direction);
  if (!code) {
    refuse(page, style < 0 ? kIdGradientStyle : kIdGradientDirection);
    return false;
  }
  brush.startColor = get_control_data(page, kIdGradientStartColour);
  brush.endColor = get_control_data(page, kIdGradientEndColour);
  brush.steps = uint32_t(steps);
  brush.gradient = *code;
  return true;
}

constexpr PageSpec kSpec{.helpId = DLG_HELP_GRADIENT_BRUSH, .read = read_page};

// A new style: its directions, with the direction index kept where the style has
// it and the first direction otherwise. Nothing reaches the brush before apply.
void style_changed(ZorWnd page) {
  const int style = ui::combo_get_cur_sel(item(page, kIdGradientStyle));
  if (style < 0 || style >= kStyleCount) return;
  const int kept = ui::combo_get_cur_sel(item(page, kIdGradientDirection));
  fill_directions(page, style, kept >= 0 && kept < kStyles[style].directions ? kept : 0);
}

// A swatch's click: the colour chosen goes into the swatch, and at once into the
// brush while it is a gradient brush (else apply writes it).
void colour_clicked(ZorWnd page, uint32_t id) {
  ZorColour chosen = 0;
  if (!pick_colour(page, id, &chosen)) return;
  BrushInfo& brush = *g_sub.brush();
  if (brush.kind != BRUSH_GRADIENT) return;
  if (id == kIdGradientStartColour)
    brush.startColor = chosen;
  else
    brush.endColor = chosen;
  stored_at_once(g_sub.context, &brush,
                 id == kIdGradientStartColour ? offsetof(BrushInfo, startColor)
                                              : offsetof(BrushInfo, endColor),
                 sizeof chosen);
}

bool command(ZorWnd page, ui::WParam wp) {
  const uint32_t id = ui::lo_word(wp);
  if (id == kIdGradientStyle) {
    if (ui::hi_word(wp) == ui::kCbnSelChange) style_changed(page);
    return true;
  }
  for (uint32_t swatch : {kIdGradientStartColour, kIdGradientEndColour})
    if (is_swatch_click(wp, swatch)) {
      colour_clicked(page, swatch);
      return true;
    }
  return false;
}

}  // namespace

intptr_t gradient_brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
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
      if ((wp != kIdGradientStartColour && wp != kIdGradientEndColour) || !lp) return 0;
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
