// Template 28000: the transform and camera dialog (rotate, scale, translate and
// camera modes share it), with its control ids.
#pragma once

#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

inline constexpr uint32_t kTransformTemplateId = 28000;

enum : uint32_t {
  kIdStepXPlus = 28001,
  kIdAmountX = 28002,
  kIdStepXMinus = 28003,
  kIdStepYPlus = 28004,
  kIdAmountY = 28005,
  kIdStepYMinus = 28006,
  kIdStepZPlus = 28007,
  kIdAmountZ = 28008,
  kIdStepZMinus = 28009,
  kIdTransformCheck = 28010,  // "All" in scale mode, "Perspective" in camera mode
  kIdTransformReset = 28011,
  kIdTransformPreview = 28012,
  kIdTransformPreviewBox = 28013,
  // A command no control has: the dialog sends or posts it to itself, with an
  // amount field's id as the notification code, to read and apply the fields.
  kCmdCommitFields = 28014,
  kIdTransformHelp = 32300,
};

extern const ui::DialogTemplate kTransformTemplate;

}  // namespace vecdlg
