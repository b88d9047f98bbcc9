// Templates of the Brush page and its sub-pages, with their control ids. Each
// template is data in its own file beside this one.
#pragma once

#include <zor/ui.h>

#include <cstdint>

#include "resources/layer_templates.h"

namespace vecdlg {

// The style of every brush sub-page: a child dialog that Tab walks into, made
// hidden (the Brush page shows one at a time), with context help.
inline constexpr uint32_t kBrushSubPageStyle =
    style_bits(ui::kWsChild, ui::kDsControl, ui::kDsContextHelp);

// Control ids of the Brush page (template 21000).
enum : uint32_t {
  kIdBrushFrame = 21001,  // hidden group box: where the sub-pages are placed
  kIdBrushKindList = 21002,
  kIdBrushKindBox = 21003,
};

// Control ids of the standard brush sub-page (template 22078).
enum : uint32_t {
  kIdStdBrushBox = 22079,
  kIdStdBrushStyleBox = 22080,
  kIdStdBrushStyle = 22081,
  kIdStdBrushHatchBox = 22082,
  kIdStdBrushHatch = 22083,
  kIdStdBrushColourBox = 22084,
  kIdStdBrushColour = 22086,
  kIdStdBrushOddEven = 31000,
};

// The sub-page that stands for a brush kind whose own sub-page is not in the
// library: a captioned frame, no controls.
inline constexpr uint32_t kBrushPlaceholderTemplateId = 21900;
enum : uint32_t {
  kIdBrushPlaceholderBox = 21901,
};

extern const ui::DialogTemplate kBrushPageTemplate;
extern const ui::DialogTemplate kStandardBrushPageTemplate;
extern const ui::DialogTemplate kBrushPlaceholderTemplate;

}  // namespace vecdlg
