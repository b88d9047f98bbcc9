// Templates of the pages that show an image in a preview: the raster page and the
// pattern brush sub-page, with their control ids. Each template is data in its own
// file beside this one.
#pragma once

#include <zor/ui.h>

#include <cstdint>

#include "resources/layer_templates.h"
#include "resources/object_templates.h"

namespace vecdlg {

inline constexpr uint32_t kRasterPageTemplateId = 28220;

// Control ids of the raster page (template 28220).
enum : uint32_t {
  kIdRasterPoint1Box = 28221,
  kIdRasterPoint1X = 28222,
  kIdRasterPoint1Y = 28223,
  kIdRasterPoint1Z = 28224,
  kIdRasterPoint2Box = 28225,
  kIdRasterPoint2X = 28226,
  kIdRasterPoint2Y = 28227,
  kIdRasterPoint2Z = 28228,
  kIdRasterBitmapBox = 28229,
  kIdRasterPreview = 28230,
  kIdRasterChoose = 28231,
};

inline constexpr uint32_t kPatternBrushPageTemplateId = 22087;

// Control ids of the pattern brush sub-page (template 22087).
enum : uint32_t {
  kIdPatternBox = 22088,
  kIdPatternLabel = 22089,
  kIdPatternPreview = 22090,
  kIdPatternChoose = 22091,
};

// The frame that becomes the preview: a black frame, sunken (the preview paints
// over both).
inline constexpr uint32_t kImagePreviewFrame = style_bits(ui::kSsBlackFrame, ui::kSsSunken);
// The "..." button that opens the file dialog.
inline constexpr uint32_t kImageChooseButton =
    style_bits(ui::kBsPush, ui::kWsGroup, ui::kWsTabStop);

}  // namespace vecdlg
