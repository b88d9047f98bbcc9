// The kernel's calls on layers and on groups, side by side, for the steps that
// the layer and group dialogs take alike: the items are walked in index order, a
// name (a list row, a typed name) is turned into the item's handle, its
// descriptor is read and written back, and the item is deleted. What only layers have (visible,
// locked, the active layer, change notices) stays with the layer dialogs.
#pragma once

#include <zor/vk.h>

#include <cstdint>

namespace vecdlg {

struct LayerCalls {
  using Handle = LayerHandle;
  using Info = LayerInfo;
  static constexpr int32_t kNotFound = RC_LAYER_NOT_FOUND;
  static int32_t count(const DrawingHandle* d) { return vk_layer_count(d); }
  static int32_t at(const DrawingHandle* d, int32_t index, Handle* h) {
    return vk_layer_at(d, index, h);
  }
  static int32_t find(const DrawingHandle* d, const char16_t* name, Handle* h) {
    return vk_find_layer(d, name, h);
  }
  static int32_t get_info(const DrawingHandle* d, const Handle* h, Info* info) {
    return vk_get_layer_info(d, h, info);
  }
  static int32_t set_info(DrawingHandle* d, const Handle* h, const Info* info) {
    return vk_set_layer_info(d, h, info);
  }
  static int32_t free_info(Info* info) { return vk_free_layer_info(info); }
  static int32_t remove(DrawingHandle* d, const Handle* h) { return vk_delete_layer(d, h); }
};

struct GroupCalls {
  using Handle = GroupHandle;
  using Info = GroupInfo;
  static constexpr int32_t kNotFound = RC_GROUP_NOT_FOUND;
  static int32_t count(const DrawingHandle* d) { return vk_group_count(d); }
  static int32_t at(const DrawingHandle* d, int32_t index, Handle* h) {
    return vk_group_at(d, index, h);
  }
  static int32_t find(const DrawingHandle* d, const char16_t* name, Handle* h) {
    return vk_find_group(d, name, h);
  }
  static int32_t get_info(const DrawingHandle* d, const Handle* h, Info* info) {
    return vk_get_group_info(d, h, info);
  }
  static int32_t set_info(DrawingHandle* d, const Handle* h, const Info* info) {
    return vk_set_group_info(d, h, info);
  }
  static int32_t free_info(Info* info) { return vk_free_group_info(info); }
  static int32_t remove(DrawingHandle* d, const Handle* h) { return vk_delete_group(d, h); }
};

// The item named `name`: its handle and descriptor. Answers the first failing
// call's result, else RC_SUCCESS.
template <class K>
int32_t find_by_name(const DrawingHandle* d, const char16_t* name, typename K::Handle* handle,
                     typename K::Info* info) {
  int32_t rc = K::find(d, name, handle);
  if (rc == RC_SUCCESS) rc = K::get_info(d, handle, info);
  return rc;
}

}  // namespace vecdlg
