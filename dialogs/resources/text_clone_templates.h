// Templates of the text and clone shape pages, with their control ids. Each
// template is data in its own file beside this one; the object sheet shows them as
// pages by id (find_template, resources/templates.h). Fields, labels and group
// boxes look as on the fixed-coordinate pages (resources/fixed_page_templates.h).
#pragma once

#include <zor/ui.h>
#include <zor/ui_controls.h>

#include <cstdint>

#include "resources/fixed_page_templates.h"
#include "resources/layer_templates.h"

namespace vecdlg {

// Template ids.
inline constexpr uint32_t kTextPageTemplateId = 28175;
inline constexpr uint32_t kClonePageTemplateId = 28232;

// Control ids of the text page (template 28175).
enum : uint32_t {
  kIdTextPointBox = 28176,
  kIdTextX = 28177,
  kIdTextY = 28178,
  kIdTextZ = 28179,
  kIdTextHorizontalBox = 28180,
  kIdTextVerticalBox = 28181,
  kIdTextHorizontal = 28182,
  kIdTextVertical = 28183,
  kIdTextHitWholeRect = 28184,
  kIdTextTextBox = 28185,
  kIdTextEdit = 28186,
  kIdTextFontBox = 28187,
  kIdTextFont = 28188,
  kIdTextCharHeight = 28189,
  kIdTextCharWidth = 28190,
  kIdTextCharWidthLabel = 28191,
  kIdTextCharHeightLabel = 28192,
  kIdTextForceCurves = 29999,
};

// Control ids of the clone page (template 28232).
enum : uint32_t {
  kIdClonePointBox = 28233,
  kIdClonePointX = 28234,
  kIdClonePointY = 28235,
  kIdClonePointZ = 28236,
  kIdCloneScaleBox = 28237,
  kIdCloneScaleX = 28238,
  kIdCloneScaleY = 28239,
  kIdCloneScaleZ = 28240,
  kIdCloneRotationBox = 28241,
  kIdCloneRotationX = 28242,
  kIdCloneRotationY = 28243,
  kIdCloneRotationZ = 28244,
  kIdCloneAttributesBox = 28245,
  kIdCloneUsePen = 28246,
  kIdCloneUseBrush = 28247,
  kIdCloneUsePointAsOrigin = 28248,
  kIdCloneGroupBox = 28249,
  kIdCloneGroupList = 28250,
};

// Styles of their own: group boxes, buttons and check boxes that start a group,
// the alignment lists, the text's multi-line field and the group list.
inline constexpr uint32_t kShapePageFirstBox = style_bits(ui::kBsGroupBox, ui::kWsGroup);
inline constexpr uint32_t kShapePageFirstButton =
    style_bits(ui::kBsPush, ui::kWsGroup, ui::kWsTabStop);
inline constexpr uint32_t kShapePageFirstCheckBox =
    style_bits(ui::kBsAutoCheckBox, ui::kWsGroup, ui::kWsTabStop);
inline constexpr uint32_t kShapePageCheckBox = style_bits(ui::kBsAutoCheckBox, ui::kWsTabStop);
inline constexpr uint32_t kTextAlignmentList =
    style_bits(ui::kCbsDropDownList, ui::kWsVScroll, ui::kWsTabStop);
inline constexpr uint32_t kTextMultiLineField =
    style_bits(ui::kEsMultiLine, ui::kEsWantReturn, ui::kEsAutoVScroll, ui::kEsAutoHScroll,
               ui::kWsBorder, ui::kWsGroup, ui::kWsTabStop);
inline constexpr uint32_t kCloneGroupListStyle =
    style_bits(ui::kLbsSort, ui::kLbsNotify, ui::kLbsNoIntegralHeight, ui::kWsBorder,
               ui::kWsVScroll, ui::kWsHScroll, ui::kWsTabStop);

extern const ui::DialogTemplate kTextPageTemplate;
extern const ui::DialogTemplate kClonePageTemplate;

}  // namespace vecdlg
