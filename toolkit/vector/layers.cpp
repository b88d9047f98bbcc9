// Layers and groups.
#include <optional>

#include "state.h"

using namespace vk;

namespace {

// A name fit for a layer or group: terminated within 41 units and not empty.
bool good_name(const char16_t* name) {
  // Zero and negative results are both refused. store_name relies on this, since it uses the
  // length as a copy size.
  const int n = name_length(name);
  return n > 0;
}

// A name to look up: any text; only names of at most 40 characters can match.
bool lookup_name(const char16_t* name, char16_t out[VK_NAME_CHARS + 1]) {
  // Copies up to and including the terminator and reads no further. A name of 40 units still fits,
  // its terminator landing at index 40; a 41st unit gives false and leaves `out` unterminated, so
  // it must not be compared then.
  int i = 0;
  for (; i <= VK_NAME_CHARS; ++i) {
    out[i] = name[i];
    if (!name[i]) return true;
  }
  return false;
}

// Layers and groups are both lists of named items in index order, each known to
// the caller by a handle that carries its id. What follows only looks at those
// lists and names; what a layer or a group holds besides is left to its callers.

template <class Handle>
void give_handle(Handle* handle, uint32_t id) {
  handle->size = sizeof(Handle);
  handle->id = id;
}

// The handle of the item at `index`.
template <class Item, class Handle>
int32_t item_at(const std::vector<Item>& items, int32_t index, Handle* handle) {
  // The negative test must come before the cast, which would turn -1 into a huge index.
  if (!handle || index < 0 || size_t(index) >= items.size()) return RC_INVALID_PARAMETER;
  give_handle(handle, items[size_t(index)].id);
  return RC_SUCCESS;
}

// The handle of the item named `name`, else `not_found`.
template <class Item, class Handle>
int32_t find_named(const std::vector<Item>& items, const char16_t* name, Handle* handle,
                   int32_t not_found) {
  if (!name || !handle) return RC_INVALID_PARAMETER;
  char16_t key[VK_NAME_CHARS + 1];
  // A name too long to be stored is reported as not found, not as a bad parameter. The handle
  // stays untouched whenever the search fails.
  if (!lookup_name(name, key)) return not_found;
  for (const Item& item : items)
    if (same_name(item.name, key)) {
      give_handle(handle, item.id);
      return RC_SUCCESS;
    }
  return not_found;
}

// Whether an item bears `name`; the item with id `self`, when given, does not count.
template <class Item>
bool name_taken(const std::vector<Item>& items, const char16_t* name,
                std::optional<uint32_t> self = std::nullopt) {
  // An empty `self` differs from every id, so all items count when adding. When renaming, the
  // item's own id is skipped, which lets it keep its present name.
  for (const Item& other : items)
    if (other.id != self && same_name(other.name, name)) return true;
  return false;
}

// A descriptor from a caller: of its own size and with a good name.
template <class Info>
bool good_info(const Info* info) {
  // The order matters: null first, then the size, and the name is read only once the structure is
  // known to have the expected layout.
  return info && info->size == sizeof(Info) && good_name(info->name);
}

// Starts a descriptor for the caller: all zero but its size and the item's name.
template <class Info, class Item>
void start_info(Info* info, const Item& item) {
  // Clearing comes first, as it would wipe the size and name set below. Callers then fill in the
  // fields particular to a layer or a group.
  std::memset(info, 0, sizeof *info);
  info->size = sizeof(Info);
  std::memcpy(info->name, item.name, sizeof item.name);
}

// Stores a good name into an item, the rest of its name field cleared.
template <class Item>
void store_name(Item& item, const char16_t* name) {
  // The clearing also supplies the terminator, since the copy below leaves it out. Renaming
  // "Background" to "Top" therefore leaves no old characters behind. The name must have passed
  // good_name: a negative length would become an enormous copy size.
  std::memset(item.name, 0, sizeof item.name);
  std::memcpy(item.name, name, sizeof(char16_t) * size_t(name_length(name)));
}

}  // namespace

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_layer_count(const DrawingHandle* d) {
  VK_FAULT("vk_layer_count");
  VK_STATE(d);
  return int32_t(s->c.layers.size());
}

// The index is a position in the list and shifts when an earlier layer is deleted; the id in the
// handle does not, so a handle is the one to keep.
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_layer_at(const DrawingHandle* d, int32_t index,
                                                     LayerHandle* handle) {
  VK_FAULT("vk_layer_at");
  VK_STATE(d);
  return item_at(s->c.layers, index, handle);
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_find_layer(const DrawingHandle* d, const char16_t* name,
                                                       LayerHandle* handle) {
  VK_FAULT("vk_find_layer");
  VK_STATE(d);
  return find_named(s->c.layers, name, handle, RC_LAYER_NOT_FOUND);
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_layer_info(const DrawingHandle* d,
                                                           const LayerHandle* handle,
                                                           LayerInfo* info) {
  VK_FAULT("vk_get_layer_info");
  VK_STATE(d);
  if (!handle || !info) return RC_INVALID_PARAMETER;
  // The handle carries just an id, looked up anew on each call, so a handle to a deleted layer
  // ends here with not found.
  const int li = find_layer_index(s->c, handle->id);
  if (li < 0) return RC_LAYER_NOT_FOUND;
  const Layer& l = s->c.layers[size_t(li)];
  start_info(info, l);
  info->visible = l.visible;
  info->locked = l.locked;
  info->reserved = l.reserved;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_layer_info(DrawingHandle* d,
                                                           const LayerHandle* handle,
                                                           const LayerInfo* info) {
  VK_FAULT("vk_set_layer_info");
  VK_MUTABLE(d);
  if (!handle || !good_info(info)) return RC_INVALID_PARAMETER;
  const int li = find_layer_index(s->c, handle->id);
  if (li < 0) return RC_LAYER_NOT_FOUND;
  // This is the last check, and nothing has been written yet: a call that fails leaves the layer
  // as it was. Passing the layer's own id allows changing its flags under an unchanged name.
  if (name_taken(s->c.layers, info->name, handle->id)) return RC_LAYER_EXISTS;
  Layer& l = s->c.layers[size_t(li)];
  store_name(l, info->name);
  // Any nonzero value from the caller is stored as 1.
  l.visible = info->visible ? 1 : 0;
  l.locked = info->locked ? 1 : 0;
  l.reserved = info->reserved;
  return RC_SUCCESS;
}

// vk_get_layer_info copies everything into the caller's own structure, so there is nothing to
// release and only the pointer is checked.
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_free_layer_info(LayerInfo* info) {
  VK_FAULT("vk_free_layer_info");
  return info ? RC_SUCCESS : RC_INVALID_PARAMETER;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_add_layer(DrawingHandle* d, const LayerInfo* info,
                                                      LayerHandle* handle, uint32_t flags) {
  VK_FAULT("vk_add_layer");
  VK_MUTABLE(d);
  // Unknown flag bits are refused, not ignored.
  if (!good_info(info) || (flags & ~VK_ADD_LAYER_ACTIVE)) return RC_INVALID_PARAMETER;
  if (name_taken(s->c.layers, info->name)) return RC_LAYER_EXISTS;
  // Growing the list can throw, so the work that changes the drawing runs inside guarded.
  return guarded([&] {
    Layer l;
    l.id = s->c.nextLayerId;
    store_name(l, info->name);
    l.visible = info->visible ? 1 : 0;
    l.locked = info->locked ? 1 : 0;
    l.reserved = info->reserved;
    s->c.layers.push_back(std::move(l));
    // The counter moves on only after the layer is in the list, so a failed insertion uses up no
    // id.
    ++s->c.nextLayerId;
    // The id is read back from the list because `l` has been moved from.
    const uint32_t id = s->c.layers.back().id;
    // An active layer of 0 means none, so the first layer added becomes active even without the
    // flag.
    if (!s->c.activeLayer || (flags & VK_ADD_LAYER_ACTIVE)) s->c.activeLayer = id;
    // The handle is optional here; a caller that does not need it may pass null.
    if (handle) give_handle(handle, id);
    return RC_SUCCESS;
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_delete_layer(DrawingHandle* d,
                                                         const LayerHandle* handle) {
  VK_FAULT("vk_delete_layer");
  VK_MUTABLE(d);
  if (!handle) return RC_INVALID_PARAMETER;
  const int li = find_layer_index(s->c, handle->id);
  if (li < 0) return RC_LAYER_NOT_FOUND;
  Content& c = s->c;
  // Objects are taken from the end, so none of the remaining ones has to move. The loop depends on
  // remove_object shortening the list at each step. The layer itself stays in place meanwhile,
  // which keeps `li` valid.
  while (!c.layers[size_t(li)].objs.empty())
    remove_object(c, size_t(li), c.layers[size_t(li)].objs.size() - 1);
  c.layers.erase(c.layers.begin() + li);
  // The active layer must not name a deleted one: the first remaining layer takes over, or 0 when
  // none is left. With layers 1, 2 and 3 and 2 active, deleting 2 makes 1 active, while deleting 3
  // changes nothing.
  if (c.activeLayer == handle->id) c.activeLayer = c.layers.empty() ? 0 : c.layers.front().id;
  // The layer is already gone at this point, so the result of compacting is dropped and the call
  // still reports success.
  guarded([&] {
    maybe_compact(c);
    return RC_SUCCESS;
  });
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_active_layer(const DrawingHandle* d,
                                                             LayerHandle* handle) {
  VK_FAULT("vk_get_active_layer");
  VK_STATE(d);
  if (!handle) return RC_INVALID_PARAMETER;
  // Reached when the drawing has no layers, for instance after the last one was deleted.
  if (!s->c.activeLayer) return RC_LAYER_NOT_FOUND;
  give_handle(handle, s->c.activeLayer);
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_active_layer(DrawingHandle* d,
                                                             const LayerHandle* handle) {
  VK_FAULT("vk_set_active_layer");
  VK_MUTABLE(d);
  if (!handle) return RC_INVALID_PARAMETER;
  // Keeps the rule that the active id is either 0 or that of a listed layer; the active layer
  // stays as it was when the check fails.
  if (find_layer_index(s->c, handle->id) < 0) return RC_LAYER_NOT_FOUND;
  s->c.activeLayer = handle->id;
  return RC_SUCCESS;
}

// ---- groups ---------------------------------------------------------------------------------

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_group_count(const DrawingHandle* d) {
  VK_FAULT("vk_group_count");
  VK_STATE(d);
  return int32_t(s->c.groups.size());
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_group_at(const DrawingHandle* d, int32_t index,
                                                     GroupHandle* handle) {
  VK_FAULT("vk_group_at");
  VK_STATE(d);
  return item_at(s->c.groups, index, handle);
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_find_group(const DrawingHandle* d, const char16_t* name,
                                                       GroupHandle* handle) {
  VK_FAULT("vk_find_group");
  VK_STATE(d);
  // Groups and layers are searched in separate lists, so a group may bear the same name as a
  // layer.
  return find_named(s->c.groups, name, handle, RC_GROUP_NOT_FOUND);
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_group_info(const DrawingHandle* d,
                                                           const GroupHandle* handle,
                                                           GroupInfo* info) {
  VK_FAULT("vk_get_group_info");
  VK_STATE(d);
  if (!handle || !info) return RC_INVALID_PARAMETER;
  const int gi = find_group_index(s->c, handle->id);
  if (gi < 0) return RC_GROUP_NOT_FOUND;
  const Group& g = s->c.groups[size_t(gi)];
  start_info(info, g);
  info->reserved = g.reserved;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_group_info(DrawingHandle* d,
                                                           const GroupHandle* handle,
                                                           const GroupInfo* info) {
  VK_FAULT("vk_set_group_info");
  VK_MUTABLE(d);
  if (!handle || !good_info(info)) return RC_INVALID_PARAMETER;
  const int gi = find_group_index(s->c, handle->id);
  if (gi < 0) return RC_GROUP_NOT_FOUND;
  // As for layers, all checks come before the first write, and the group's own id is left out so
  // that it may keep its name.
  if (name_taken(s->c.groups, info->name, handle->id)) return RC_GROUP_EXISTS;
  Group& g = s->c.groups[size_t(gi)];
  store_name(g, info->name);
  g.reserved = info->reserved;
  return RC_SUCCESS;
}

// The descriptor owns no storage, so this too only checks the pointer.
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_free_group_info(GroupInfo* info) {
  VK_FAULT("vk_free_group_info");
  return info ? RC_SUCCESS : RC_INVALID_PARAMETER;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_add_group(DrawingHandle* d, const GroupInfo* info,
                                                      GroupHandle* handle, uint32_t flags) {
  VK_FAULT("vk_add_group");
  VK_MUTABLE(d);
  // No flags are accepted for groups, so any nonzero value is refused.
  if (!good_info(info) || flags != 0) return RC_INVALID_PARAMETER;
  if (name_taken(s->c.groups, info->name)) return RC_GROUP_EXISTS;
  return guarded([&] {
    Group g;
    g.id = s->c.nextGroupId;
    store_name(g, info->name);
    g.reserved = info->reserved;
    // The group is copied in, so `g.id` can still be used for the handle below. The id counter
    // again moves on only after the insertion has succeeded.
    s->c.groups.push_back(g);
    ++s->c.nextGroupId;
    if (handle) give_handle(handle, g.id);
    return RC_SUCCESS;
  });
}

// Clones of the group are removed with it, since they would have nothing left to draw. Its
// ordinary members survive as ungrouped objects. All layers are searched, because a group's
// members and clones may lie in different ones.
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_delete_group(DrawingHandle* d,
                                                         const GroupHandle* handle) {
  VK_FAULT("vk_delete_group");
  VK_MUTABLE(d);
  if (!handle) return RC_INVALID_PARAMETER;
  Content& c = s->c;
  const int gi = find_group_index(c, handle->id);
  if (gi < 0) return RC_GROUP_NOT_FOUND;
  for (size_t li = 0; li < c.layers.size(); ++li) {
    std::vector<Obj>& objs = c.layers[li].objs;
    // Runs backwards because removing object i shifts only those behind it, which have been dealt
    // with. The test happens before the decrement, so the unsigned index ends cleanly at 0 and an
    // empty list is skipped.
    for (size_t i = objs.size(); i-- > 0;) {
      ObjectRecord* r = record_of(c, objs[i]);
      // The kind is tested first because only a clone's record holds a clone part. A clone of this
      // group that is also a member of it is removed, not ungrouped. For other members the group
      // id is cleared both in the record and in the object's own copy, which have to agree.
      if (objs[i].kind == OBJECT_CLONE && r->clone.group.id == handle->id)
        remove_object(c, li, i);
      else if (r->header.groupId == handle->id)
        r->header.groupId = objs[i].group = 0;
    }
  }
  // Erased after the loop, when no object or clone refers to the group any more.
  c.groups.erase(c.groups.begin() + gi);
  // As with layers, the deletion is complete by now, so a failure to compact does not change the
  // answer.
  guarded([&] {
    maybe_compact(c);
    return RC_SUCCESS;
  });
  return RC_SUCCESS;
}
