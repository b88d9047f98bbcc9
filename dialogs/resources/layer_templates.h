// Templates of the layer and group dialogs: the layer and group property dialogs
// and the two list dialogs, with their control ids. Each template is data in its
// own file beside this one and is run by id (run_dialog, resources/templates.h).
#pragma once

#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

// Template ids.
inline constexpr uint32_t kLayersListTemplateId = 28039;
inline constexpr uint32_t kLayerPropertiesTemplateId = 28050;
inline constexpr uint32_t kGroupsListTemplateId = 28056;
inline constexpr uint32_t kGroupPropertiesTemplateId = 28061;

// Control ids of the layers list (template 28039).
enum : uint32_t {
  kIdLayersList = 28040,
  kIdLayersNew = 28041,
  kIdLayersEdit = 28042,
  kIdLayersDelete = 28043,
  kIdLayersHelp = 32050,
};
// Control ids of the layer properties (template 28050).
enum : uint32_t {
  kIdLayerNameBox = 28051,
  kIdLayerName = 28052,
  kIdLayerActive = 28053,
  kIdLayerVisible = 28054,
  kIdLayerLocked = 28055,
  kIdLayerHelp = 32200,
};
// Control ids of the groups list (template 28056).
enum : uint32_t {
  kIdGroupsNew = 28057,
  kIdGroupsList = 28058,
  kIdGroupsEdit = 28059,
  kIdGroupsDelete = 28060,
  kIdGroupsHelp = 32000,
};
// Control ids of the group properties (template 28061).
enum : uint32_t {
  kIdGroupNameBox = 28062,
  kIdGroupName = 28063,
  kIdGroupHelp = 32100,
};

// Style bits of the window layer's several enumerations combined into one word.
template <typename... Bits>
constexpr uint32_t style_bits(Bits... bits) {
  return (0u | ... | static_cast<uint32_t>(bits));
}

// The templates themselves, registered under their ids (resources/templates.h).
extern const ui::DialogTemplate kLayersListTemplate;
extern const ui::DialogTemplate kLayerPropertiesTemplate;
extern const ui::DialogTemplate kGroupsListTemplate;
extern const ui::DialogTemplate kGroupPropertiesTemplate;

}  // namespace vecdlg
