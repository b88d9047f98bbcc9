// What the Brush page and its sub-pages share: the state that makes the BrushInfo
// a brush page's page data, the placing of a sub-page on the Brush page's frame,
// and the defaults of each brush kind.
#include "object/brush_sub_pages.h"

#include <zor/ui.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstring>

#include "resources/brush_templates.h"

namespace vecdlg {

bool begin_brush_page(BrushPageState& state, ZorWnd page) {
  const PageContext* ctx = state.page.context;
  state.pageData = ctx ? static_cast<BrushPageData*>(ctx->data) : nullptr;
  BrushInfo* brush = state.pageData ? state.pageData->brush : nullptr;
  const ZorWnd parent = ui::get_parent(page);
  const ZorWnd frame = ui::get_dlg_item(parent, kIdBrushFrame);
  state.hosted = frame != 0;
  if (frame) {
    // The frame's top-left corner, taken from the window rectangles.
    const ZorRect at = ui::get_window_rect(frame);
    const ZorRect origin = ui::get_window_rect(parent);
    ui::set_window_pos(page, at.left - origin.left, at.top - origin.top, 0, 0,
                       ui::kPosNoSize | ui::kPosNoZOrder | ui::kPosNoActivate);
  }
  if (!brush) {
    state.page = PageState{};
    state.pageData = nullptr;
    return false;
  }
  state.context = *ctx;
  state.context.data = brush;
  state.context.dataSize = sizeof(BrushInfo);
  state.page.context = &state.context;
  state.page.data = brush;
  return true;
}

static_assert(offsetof(BrushInfo, stdStyle) == kBrushFieldsStart);

size_t brush_kind_field_bytes(BrushKind kind) {
  switch (kind) {
    case BRUSH_STANDARD:
      return offsetof(BrushInfo, stdHatch) + sizeof(uint32_t) - kBrushFieldsStart;
    case BRUSH_PATTERN:
      return sizeof(BitmapHandle);
    case BRUSH_GRADIENT:
      return offsetof(BrushInfo, gradient) + sizeof(int32_t) - kBrushFieldsStart;
    default:
      return offsetof(BrushInfo, angle) + sizeof(double) - kBrushFieldsStart;
  }
}

BrushInfo brush_defaults(BrushKind kind) {
  BrushInfo brush;
  std::memset(&brush, 0, sizeof brush);
  brush.size = sizeof(BrushInfo);
  brush.kind = kind;
  switch (kind) {
    case BRUSH_GRADIENT:
      brush.startColor = 0x000000;
      brush.endColor = 0xFFFFFF;
      brush.steps = 2;
      brush.gradient = 0;
      break;
    case BRUSH_HATCH:
      brush.hatchShape = HATCH_SHAPE_CIRCLE;
      brush.penStyle = 0;
      brush.penWidth = 1;
      brush.penColor = 0x000000;
      brush.brushStyle = BS_SOLID;
      brush.brushColor = 0xFFFFFF;
      brush.brushHatch = HS_HORIZONTAL;
      brush.step = 50;
      brush.angle = 0.0;
      break;
    default:  // standard: solid, black, horizontal; pattern: no image
      break;
  }
  return brush;
}

}  // namespace vecdlg
