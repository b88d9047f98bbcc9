// Styles shared by the point-list, poly draw and HPoly Bezier page templates: the pages are child
// dialogs of the object sheet; fields, labels and group boxes look as on the other
// shape pages.
#pragma once

#include <zor/ui.h>
#include <zor/ui_controls.h>

#include <cstdint>

#include "resources/layer_templates.h"

namespace vecdlg::point_list_style {

using namespace ui;

// A page with the context-help style (the sheet shows the "?" title button for it)
// and one without.
inline constexpr uint32_t kPage = style_bits(kWsChild, kDsControl, kDsContextHelp);
inline constexpr uint32_t kPageEx = kExContextHelp;
inline constexpr uint32_t kPlainPage = style_bits(kWsChild, kDsControl);

inline constexpr uint32_t kGroupBox = style_bits(kBsGroupBox);
inline constexpr uint32_t kLabel = style_bits(kSsLeft, kWsGroup);
inline constexpr uint32_t kField = style_bits(kEsLeft, kEsAutoHScroll, kWsBorder, kWsTabStop);
inline constexpr uint32_t kButton = style_bits(kBsPush, kWsTabStop);
inline constexpr uint32_t kFirstButton = style_bits(kBsPush, kWsGroup, kWsTabStop);
inline constexpr uint32_t kFirstChoice = style_bits(kBsAutoRadio, kWsGroup, kWsTabStop);
inline constexpr uint32_t kChoice = style_bits(kBsAutoRadio);
// The poly draw page's group boxes start groups, its check box and type list too.
inline constexpr uint32_t kFirstGroupBox = style_bits(kBsGroupBox, kWsGroup);
inline constexpr uint32_t kFirstCheckBox = style_bits(kBsAutoCheckBox, kWsGroup, kWsTabStop);
inline constexpr uint32_t kTypeList =
    style_bits(kCbsDropDownList, kWsVScroll, kWsGroup, kWsTabStop);
// The HPoly Bezier page's section number, which the person reads but cannot type
// into, and its degree, shown without a border in a field that is always disabled.
inline constexpr uint32_t kReadOnlyField =
    style_bits(kEsLeft, kEsAutoHScroll, kEsReadOnly, kWsBorder, kWsTabStop);
inline constexpr uint32_t kDisabledBareField = style_bits(kEsLeft, kEsAutoHScroll, kWsDisabled);

}  // namespace vecdlg::point_list_style
