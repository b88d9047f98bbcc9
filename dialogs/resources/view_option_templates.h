// Templates of the display option dialogs: render options, view mode and hit test
// options, with their control ids. Each template is data in its own file beside
// this one and is run by id (run_dialog, resources/templates.h).
#pragma once

#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

// Template ids.
inline constexpr uint32_t kRenderTemplateId = 28015;
inline constexpr uint32_t kViewModeTemplateId = 28026;
inline constexpr uint32_t kHitTestTemplateId = 28032;

// Control ids of the render options (template 28015).
enum : uint32_t {
  kIdRenderLightsBox = 28016,
  kIdRenderUseLights = 28017,
  kIdRenderAmbient = 28018,
  kIdRenderPolygonBox = 28019,
  kIdRenderPoints = 28020,  // + polygon mode 0 to 3
  kIdRenderLines = 28021,
  kIdRenderFilled = 28022,
  kIdRenderFilledRaster = 28023,
  kIdRenderPreviewBox = 28024,
  kIdRenderPreview = 28025,
  kIdRenderHelp = 32250,
};
// Control ids of the view mode (template 28026).
enum : uint32_t {
  kIdViewModeBox = 28027,
  kIdViewModeFit = 28028,  // + view mode 0 or 1
  kIdViewModeSnap = 28029,
  kIdViewModePreviewBox = 28030,
  kIdViewModePreview = 28031,
  kIdViewModeHelp = 32350,
};
// Control ids of the hit test options (template 28032).
enum : uint32_t {
  kIdHitDistanceBox = 28033,
  kIdHitDistance = 28034,
  kIdHitDistanceSpin = 28035,
  kIdHitOptionsBox = 28036,
  kIdHitClosedFigures = 28037,
  kIdHitIgnoreSelected = 28038,
  kIdHitHelp = 32150,
};

// The templates themselves, registered under their ids (resources/templates.h).
extern const ui::DialogTemplate kRenderTemplate;
extern const ui::DialogTemplate kViewModeTemplate;
extern const ui::DialogTemplate kHitTestTemplate;

}  // namespace vecdlg
