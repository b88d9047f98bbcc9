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

// Control ids of the gradient brush sub-page (template 22092).
inline constexpr uint32_t kGradientBrushPageTemplateId = 22092;
enum : uint32_t {
  kIdGradientBox = 22093,
  kIdGradientStartLabel = 22094,
  kIdGradientEndLabel = 22095,
  kIdGradientEndColour = 22096,
  kIdGradientStartColour = 22097,
  kIdGradientStyle = 22098,
  kIdGradientStyleLabel = 22099,
  kIdGradientSteps = 22100,
  kIdGradientStepsSpin = 22101,
  kIdGradientStepsLabel = 22102,
  kIdGradientDirection = 22103,
  kIdGradientDirectionLabel = 22104,
};

// Control ids of the hatch brush sub-page (template 22105).
inline constexpr uint32_t kHatchBrushPageTemplateId = 22105;
enum : uint32_t {
  kIdHatchShape = 22106,
  kIdHatchStep = 22107,
  kIdHatchAngle = 22108,
  kIdHatchStepSpin = 22109,
  kIdHatchAngleSpin = 22110,
  kIdHatchPenBox = 22111,
  kIdHatchStepLabel = 22112,
  kIdHatchAngleLabel = 22113,
  kIdHatchShapeLabel = 22114,
  kIdHatchPenStyle = 22115,
  kIdHatchPenColour = 22116,
  kIdHatchPenStyleLabel = 22117,
  kIdHatchBox = 22118,
  kIdHatchBrushStyle = 22119,
  kIdHatchPenWidthLabel = 22120,
  kIdHatchPenWidth = 22121,
  kIdHatchPenWidthSpin = 22122,
  kIdHatchPenColourLabel = 22123,
  kIdHatchBrushBox = 22124,
  kIdHatchBrushStyleLabel = 22125,
  kIdHatchBrushColourLabel = 22126,
  kIdHatchBrushColour = 22127,
  kIdHatchBrushHatch = 22128,
  kIdHatchBrushHatchLabel = 22129,
};

extern const ui::DialogTemplate kBrushPageTemplate;
extern const ui::DialogTemplate kStandardBrushPageTemplate;
extern const ui::DialogTemplate kGradientBrushPageTemplate;
extern const ui::DialogTemplate kHatchBrushPageTemplate;

}  // namespace vecdlg
