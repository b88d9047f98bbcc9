// Drawings: records and their states, copies, equality, the lock, change
// notices, fault injection, the view state and the settings (the steps are in
// steps.cpp).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_set>

#include "geometry.h"
#include "state.h"

namespace vk {

namespace {

// Guards registry(). In this file the set is read and changed only with this mutex held: state_of
// looks a state up, vk_init_drawing adds one and vk_free_drawing takes one out.
std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}
// The states that are alive now, by address. A handle is a plain record that callers can copy or
// keep after a free, so its state pointer is followed only once it has been found here.
std::unordered_set<const State*>& registry() {
  static std::unordered_set<const State*> r;
  return r;
}
// Source of the serials that tell states apart. It is incremented before use, so the first drawing
// gets 1.
std::atomic<uint32_t> g_serial{0};

std::mutex& fault_mutex() {
  static std::mutex m;
  return m;
}
// Planned failures, operation name to result code, guarded by fault_mutex(). An entry lasts until
// take_fault uses it up, or until it is erased or cleared.
std::map<std::string, int32_t>& faults() {
  static std::map<std::string, int32_t> f;
  return f;
}
// Copy of faults().size() that can be read without the mutex. It is stored while the mutex is
// still held, after each change to the map, so the two agree once the lock is released.
std::atomic<int> g_faultCount{0};

// Compares by value and leaves `reserved` out: 0.0 equals -0.0, and a NaN equals nothing, itself
// included. settings_equal compares bytes instead and differs on all three points.
bool point_equal(const Point3& a, const Point3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool same_bytes(const void* a, const void* b, size_t n) {
  return std::memcmp(a, b, n) == 0;
}

// Bytewise for the structures, so reserved fields count, -0.0 differs from 0.0, and a NaN equals a
// NaN with the same bits. A copied drawing therefore compares equal to its source even with a NaN
// in its settings. A field added to Settings has to be added here too, or differences in it go
// unnoticed.
bool settings_equal(const Settings& a, const Settings& b) {
  return same_bytes(&a.rotation, &b.rotation, sizeof(Point3)) &&
         same_bytes(&a.scale, &b.scale, sizeof(Point3)) &&
         same_bytes(&a.translation, &b.translation, sizeof(Point3)) &&
         same_bytes(&a.rotationRef, &b.rotationRef, sizeof(Point3)) &&
         same_bytes(&a.scaleRef, &b.scaleRef, sizeof(Point3)) &&
         a.hasRotationRef == b.hasRotationRef && a.hasScaleRef == b.hasScaleRef &&
         same_bytes(&a.camera, &b.camera, sizeof(CameraInfo)) && a.useLights == b.useLights &&
         a.ambient == b.ambient && a.polygonMode == b.polygonMode && a.viewMode == b.viewMode &&
         same_bytes(&a.hit, &b.hit, sizeof(HitTestOptions)) &&
         same_bytes(&a.viewport, &b.viewport, sizeof(ZorRect)) &&
         same_bytes(&a.origin, &b.origin, sizeof(ZorPoint)) && a.attachMode == b.attachMode &&
         a.background == b.background;
}

// `rec`, `pts`, `aux` and `img` are positions in the pools of the object's own Content, so they
// are used to reach the data and never compared with each other. Two drawings whose pools are laid
// out differently can still be equal.
bool objects_equal(const Content& ca, const Obj& a, const Content& cb, const Obj& b) {
  if (a.id != b.id || a.kind != b.kind || a.npts != b.npts || a.naux != b.naux) return false;
  if (!same_bytes(ca.recs.data() + a.rec, cb.recs.data() + b.rec, vk_object_size(a.kind)))
    return false;
  // The counts were found equal above, so one length serves both sides. Without points the pools
  // are not touched at all.
  if (a.npts &&
      !same_bytes(ca.points.data() + a.pts, cb.points.data() + b.pts, a.npts * sizeof(Point3)))
    return false;
  // `naux` counts entries, not bytes, and the kind picks the pool and the entry size: a text of 5
  // units compares 10 bytes, an hpoly Bezier with 5 degrees compares 20. Testing a.kind alone is
  // enough because the kinds were matched first.
  if (a.naux) {
    if (a.kind == OBJECT_POLYDRAW &&
        !same_bytes(ca.bytes.data() + a.aux, cb.bytes.data() + b.aux, a.naux))
      return false;
    if (a.kind == OBJECT_HPOLYBEZIER &&
        !same_bytes(ca.ints.data() + a.aux, cb.ints.data() + b.aux, a.naux * 4))
      return false;
    if (a.kind == OBJECT_TEXT &&
        !same_bytes(ca.text.data() + a.aux, cb.text.data() + b.aux, a.naux * 2))
      return false;
  }
  // A negative index means no image. Once both signs agree, testing a.img alone on the next line
  // also covers b.img.
  if ((a.img < 0) != (b.img < 0)) return false;
  if (a.img >= 0 && !(*ca.images[size_t(a.img)] == *cb.images[size_t(b.img)])) return false;
  return true;
}

// Groups, layers and objects are matched position by position, so the same layers in another order
// make the drawings differ. The next-id counters and the kept view frame take no part in the
// comparison.
bool content_equal(const Content& a, const Content& b) {
  if (!settings_equal(a.s, b.s) || a.activeLayer != b.activeLayer ||
      a.layers.size() != b.layers.size() || a.groups.size() != b.groups.size())
    return false;
  for (size_t i = 0; i < a.groups.size(); ++i) {
    const Group &x = a.groups[i], &y = b.groups[i];
    if (x.id != y.id || !same_name(x.name, y.name) || x.reserved != y.reserved) return false;
  }
  for (size_t i = 0; i < a.layers.size(); ++i) {
    const Layer &x = a.layers[i], &y = b.layers[i];
    if (x.id != y.id || !same_name(x.name, y.name) || x.visible != y.visible ||
        x.locked != y.locked || x.reserved != y.reserved || x.objs.size() != y.objs.size())
      return false;
    for (size_t k = 0; k < x.objs.size(); ++k)
      if (!objects_equal(a, x.objs[k], b, y.objs[k])) return false;
  }
  return true;
}

}  // namespace

CameraInfo default_camera() {
  CameraInfo c;
  // Zeroes the target and whatever else is not set below. settings_equal compares cameras as
  // bytes, so a field left unset could make two default cameras differ.
  std::memset(&c, 0, sizeof c);
  c.size = sizeof(CameraInfo);
  c.theta = VK_DEFAULT_CAMERA_THETA;
  c.phi = VK_DEFAULT_CAMERA_PHI;
  c.distance = VK_DEFAULT_CAMERA_DISTANCE;
  c.perspective = 0;
  return c;
}

// Turns a handle into its state, or null when the handle is not that of a live drawing. The checks
// go from cheap to certain: magic, null pointer, registry, serial.
State* state_of(const DrawingHandle* d) {
  if (!d || d->magic != VK_DRAWING_MAGIC) return nullptr;
  State* st = d->state;  // a packed member: read it by value
  if (!st) return nullptr;
  std::lock_guard<std::mutex> lock(registry_mutex());
  // Has to come before the serial is read: a pointer missing from the registry may point to freed
  // memory.
  if (!registry().count(st)) return nullptr;
  // Catches an address that has been used again. If a drawing with serial 7 is freed and a new
  // state with serial 8 lands at the same address, an old copy of the first handle passes the
  // registry test but fails here.
  if (st->serial != d->serial) return nullptr;
  return st;
}

// Hands out a planned failure once: the entry is erased as it is reported, so the next call of the
// same operation runs normally. `*code` is written only when the answer is true.
bool take_fault(const char* op, int32_t* code) {
  // Keeps the usual case, no fault planned, free of the mutex and the map lookup.
  if (g_faultCount.load(std::memory_order_relaxed) == 0) return false;
  std::lock_guard<std::mutex> lock(fault_mutex());
  auto it = faults().find(op);
  if (it == faults().end()) return false;
  *code = it->second;
  faults().erase(it);
  g_faultCount.store(int(faults().size()));
  return true;
}

// Length in units without the terminator, 0 to VK_NAME_CHARS, or -1 when none of the first
// VK_NAME_CHARS + 1 units is zero. The loader accepts only results above 0, which refuses empty
// and unterminated names in one test.
int name_length(const char16_t* name) {
  for (int i = 0; i <= VK_NAME_CHARS; ++i)
    if (name[i] == 0) return i;
  return -1;
}

// Units after the terminator are ignored, so leftovers in a name buffer do not make two equal
// names differ. Two names without a terminator are equal when all VK_NAME_CHARS + 1 units match.
bool same_name(const char16_t* a, const char16_t* b) {
  for (int i = 0; i <= VK_NAME_CHARS; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

bool finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace vk

using namespace vk;

namespace {
// The names vk_inject_fault accepts. An operation that gains a VK_FAULT line needs its name here
// as well, spelled the same, or no fault can be planned for it. The getters that return a colour
// or a palette are not listed: they have no result code to fail with.
const char* const kFaultable[] = {"vk_init_drawing",
                                  "vk_copy_drawing",
                                  "vk_free_drawing",
                                  "vk_drawings_equal",
                                  "vk_set_locked",
                                  "vk_get_locked",
                                  "vk_set_change_listener",
                                  "vk_notify_change",
                                  "vk_get_viewport",
                                  "vk_set_viewport",
                                  "vk_get_origin",
                                  "vk_set_origin",
                                  "vk_get_attach_mode",
                                  "vk_attach_window",
                                  "vk_set_background_colour",
                                  "vk_paint",
                                  "vk_get_bounds",
                                  "vk_get_rotation",
                                  "vk_get_scale",
                                  "vk_get_translation",
                                  "vk_rotate",
                                  "vk_scale",
                                  "vk_translate",
                                  "vk_point_init",
                                  "vk_point_copy",
                                  "vk_point_equal",
                                  "vk_get_camera",
                                  "vk_set_camera",
                                  "vk_get_use_lights",
                                  "vk_set_use_lights",
                                  "vk_set_ambient_colour",
                                  "vk_get_polygon_mode",
                                  "vk_set_polygon_mode",
                                  "vk_get_view_mode",
                                  "vk_set_view_mode",
                                  "vk_get_hit_test_options",
                                  "vk_set_hit_test_options",
                                  "vk_layer_count",
                                  "vk_layer_at",
                                  "vk_find_layer",
                                  "vk_get_layer_info",
                                  "vk_set_layer_info",
                                  "vk_free_layer_info",
                                  "vk_add_layer",
                                  "vk_delete_layer",
                                  "vk_get_active_layer",
                                  "vk_set_active_layer",
                                  "vk_group_count",
                                  "vk_group_at",
                                  "vk_find_group",
                                  "vk_get_group_info",
                                  "vk_set_group_info",
                                  "vk_free_group_info",
                                  "vk_add_group",
                                  "vk_delete_group",
                                  "vk_init_object",
                                  "vk_get_object",
                                  "vk_set_object",
                                  "vk_add_object",
                                  "vk_delete_object",
                                  "vk_free_object",
                                  "vk_object_count",
                                  "vk_object_at",
                                  "vk_save_drawing",
                                  "vk_load_drawing",
                                  "vk_make_sample_drawing"};
}  // namespace

// Plans `code` as the result of the next call of `operation`. A second plan for the same operation
// replaces the first, and code 0 withdraws it; withdrawing one that was never planned succeeds
// too.
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_inject_fault(const char* operation, int32_t code) {
  if (!operation) return RC_INVALID_PARAMETER;
  bool known = false;
  for (const char* n : kFaultable) known = known || std::strcmp(n, operation) == 0;
  // An unknown name is refused, so a misspelt one shows up at once instead of waiting for a call
  // that never comes.
  if (!known) return RC_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(fault_mutex());
  if (code == 0)
    faults().erase(operation);
  else
    faults()[operation] = code;
  g_faultCount.store(int(faults().size()));
  return RC_SUCCESS;
}

// Drops the faults planned by operation name. The one set by vk_inject_save_fault is kept apart
// and stays planned.
ZOR_EXTERN_C ZOR_EXPORT void ZOR_CALL vk_clear_faults(void) {
  std::lock_guard<std::mutex> lock(fault_mutex());
  faults().clear();
  g_faultCount.store(0);
}

// ---- drawings --------------------------------------------------------------------------

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_init_drawing(DrawingHandle* d) {
  VK_FAULT("vk_init_drawing");
  if (!d) return RC_INVALID_PARAMETER;
  // `*d` is written only after the state exists and is registered, so a failure leaves the handle
  // as it was. Its old contents are not looked at: a handle that still holds a drawing must be
  // freed first, or its state can no longer be reached through it.
  return guarded([&] {
    // Owned here until the registry holds it: a failed insert frees it again.
    auto s = std::make_unique<State>();
    s->c.s.camera = default_camera();
    s->serial = ++g_serial;
    {
      std::lock_guard<std::mutex> lock(registry_mutex());
      registry().insert(s.get());
    }
    std::memset(d, 0, sizeof *d);
    d->magic = VK_DRAWING_MAGIC;
    d->serial = s->serial;
    // Ownership passes to the handle last, when nothing that could throw is left to do.
    d->state = s.release();
    return RC_SUCCESS;
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_free_drawing(DrawingHandle* d) {
  VK_FAULT("vk_free_drawing");
  VK_STATE(d);
  {
    // The state leaves the registry before it is deleted. In the other order, state_of could find
    // the address still listed and read the serial of freed memory.
    std::lock_guard<std::mutex> lock(registry_mutex());
    registry().erase(s);
  }
  delete s;
  // The cleared handle has a null state, so state_of refuses it from now on. Other copies of the
  // handle are refused by the registry or the serial.
  std::memset(d, 0, sizeof *d);
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_copy_drawing(DrawingHandle* dst,
                                                         const DrawingHandle* src, int32_t mode) {
  VK_FAULT("vk_copy_drawing");
  State* from = state_of(src);
  State* to = state_of(dst);
  // Both drawings must already be initialised, and a copy onto itself is refused. Only the
  // target's lock matters, so a locked drawing can still be copied from.
  if (!from || !to || from == to || (mode != VK_COPY_NEW && mode != VK_COPY_COMMIT))
    return RC_INVALID_PARAMETER;
  if (to->locked) return RC_VECTOR_LOCKED;
  return guarded([&] {
    // The images are held by shared pointers to const, so both drawings share the pixels
    // afterwards; the records, points and layers are duplicated.
    Content copy = from->c;  // may throw: dst untouched
    // A frame found from the objects as they stand is the one the copy would find
    // when painted; one kept across steps is not, and the copy finds its own.
    if (!copy.frame.exact) copy.frame = Content::ViewFrame{};
    to->c = std::move(copy);
    // The window is kept in the handle and not in the content, so it has to be carried over
    // separately; vk_drawings_equal compares it separately too.
    dst->attachedWindow = src->attachedWindow;
    // VK_COPY_NEW drops the target's listener, while VK_COPY_COMMIT keeps it. The source's
    // listener is not copied in either mode, and neither is its lock.
    if (mode == VK_COPY_NEW) {
      to->listener = nullptr;
      to->listenerData = nullptr;
    }
    return RC_SUCCESS;
  });
}

// Answers 1 or 0, or an error code when either handle is not live, so the result must not be read
// as a plain truth value. Locks and listeners do not count.
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_drawings_equal(const DrawingHandle* a,
                                                           const DrawingHandle* b) {
  VK_FAULT("vk_drawings_equal");
  State* x = state_of(a);
  State* y = state_of(b);
  if (!x || !y) return RC_INVALID_PARAMETER;
  if (a->attachedWindow != b->attachedWindow) return 0;
  return content_equal(x->c, y->c) ? 1 : 0;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_locked(DrawingHandle* d, int32_t locked) {
  VK_FAULT("vk_set_locked");
  // VK_STATE and not VK_MUTABLE: a locked drawing must still be reachable here, or it could never
  // be unlocked.
  VK_STATE(d);
  s->locked = locked != 0;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_locked(const DrawingHandle* d) {
  VK_FAULT("vk_get_locked");
  VK_STATE(d);
  return s->locked ? 1 : 0;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_change_listener(DrawingHandle* d,
                                                                VkChangeListener listener,
                                                                void* userData) {
  VK_FAULT("vk_set_change_listener");
  VK_STATE(d);
  s->listener = listener;
  // Clearing the listener clears its data too, so no stale pointer is kept. Both sit outside the
  // content, which is why loading a file into the drawing leaves them in place.
  s->listenerData = listener ? userData : nullptr;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_notify_change(DrawingHandle* d,
                                                          const ChangeNotice* notice) {
  VK_FAULT("vk_notify_change");
  VK_STATE(d);
  // The size is checked even when there is no listener, so a malformed notice fails either way.
  // Two sizes pass, and the notice is handed on as it came, so its size field tells the listener
  // which one it got.
  if (!notice || (notice->size != sizeof(ChangeNotice) && notice->size != 56))
    return RC_INVALID_PARAMETER;
  if (!s->listener) return RC_SUCCESS;
  // The listener's answer becomes the result of the call. The state is not used again after it.
  return s->listener(d, notice, s->listenerData);
}

// ---- view state ---------------------------------------------------------------------------

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_viewport(const DrawingHandle* d, int32_t* left,
                                                         int32_t* top, int32_t* right,
                                                         int32_t* bottom) {
  VK_FAULT("vk_get_viewport");
  VK_STATE(d);
  // All four pointers are checked before the first write, so a refused call leaves the outputs
  // alone.
  if (!left || !top || !right || !bottom) return RC_INVALID_PARAMETER;
  *left = s->c.s.viewport.left;
  *top = s->c.s.viewport.top;
  *right = s->c.s.viewport.right;
  *bottom = s->c.s.viewport.bottom;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_viewport(DrawingHandle* d, int32_t left,
                                                         int32_t top, int32_t right,
                                                         int32_t bottom) {
  VK_FAULT("vk_set_viewport");
  VK_MUTABLE(d);
  // A reference, not a copy: the comparison has to be done before the new viewport is stored
  // below, or it would compare the new values with themselves. The sides are taken as given, with
  // no check of their order.
  const ZorRect& was = s->c.s.viewport;
  // The frame is found again for the new viewport when next painted; while it is
  // exact, finding it would give the same (its centre and reach do not depend on
  // the viewport), and view_frame takes it over.
  if ((was.left != left || was.top != top || was.right != right || was.bottom != bottom) &&
      !s->c.frame.exact)
    s->c.frame.valid = false;
  s->c.s.viewport = {left, top, right, bottom};
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_origin(const DrawingHandle* d, int32_t* x,
                                                       int32_t* y) {
  VK_FAULT("vk_get_origin");
  VK_STATE(d);
  if (!x || !y) return RC_INVALID_PARAMETER;
  *x = s->c.s.origin.x;
  *y = s->c.s.origin.y;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_origin(DrawingHandle* d, int32_t x, int32_t y) {
  VK_FAULT("vk_set_origin");
  VK_MUTABLE(d);
  s->c.s.origin = {x, y};
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_attach_mode(const DrawingHandle* d) {
  VK_FAULT("vk_get_attach_mode");
  VK_STATE(d);
  return s->c.s.attachMode;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_attach_window(ZorWnd window, DrawingHandle* d,
                                                          int32_t mode, int32_t attach) {
  VK_FAULT("vk_attach_window");
  VK_MUTABLE(d);
  // Detaching ignores `window` and `mode` and keeps the stored attach mode.
  if (!attach) {
    d->attachedWindow = 0;
    return RC_SUCCESS;
  }
  if (window == 0 || (mode != VK_ATTACH_2D && mode != VK_ATTACH_3D)) return RC_INVALID_PARAMETER;
  // The window goes into the handle and the mode into the settings, so a saved file carries the
  // mode but not the window.
  d->attachedWindow = window;
  s->c.s.attachMode = mode;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT ZorPalette ZOR_CALL vk_get_palette(const DrawingHandle*) {
  return nullptr;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_background_colour(DrawingHandle* d,
                                                                  ZorColour colour) {
  VK_FAULT("vk_set_background_colour");
  VK_MUTABLE(d);
  s->c.s.background = colour;
  return RC_SUCCESS;
}

// Gives 0 for a handle that is not live, which cannot be told from a stored colour of 0.
ZOR_EXTERN_C ZOR_EXPORT ZorColour ZOR_CALL vk_get_background_colour(const DrawingHandle* d) {
  State* s = state_of(d);
  return s ? s->c.s.background : 0;
}

// ---- points ----------------------------------------------------------------------------------

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_point_init(Point3* p) {
  VK_FAULT("vk_point_init");
  if (!p) return RC_INVALID_PARAMETER;
  std::memset(p, 0, sizeof *p);
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_point_copy(Point3* dst, const Point3* src) {
  VK_FAULT("vk_point_copy");
  if (!dst || !src) return RC_INVALID_PARAMETER;
  // memmove allows `dst` and `src` to overlap or be the same point. The reserved field is copied
  // along.
  std::memmove(dst, src, sizeof *dst);
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_point_equal(const Point3* a, const Point3* b) {
  VK_FAULT("vk_point_equal");
  if (!a || !b) return 0;
  return point_equal(*a, *b) ? 1 : 0;
}

// Bounds of the whole drawing, or of one layer when `layer` is given; just its id is used. Without
// VK_BOUNDS_TRANSFORMED they come from the stored coordinates, with it from the shapes after the
// model map.
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_bounds(const DrawingHandle* d,
                                                       const LayerHandle* layer, Point3* low,
                                                       Point3* high, uint32_t flags) {
  VK_FAULT("vk_get_bounds");
  VK_STATE(d);
  if (!low || !high || (flags & ~VK_BOUNDS_TRANSFORMED)) return RC_INVALID_PARAMETER;
  if (layer && find_layer_index(s->c, layer->id) < 0) return RC_LAYER_NOT_FOUND;
  return guarded([&] {
    Box b;
    if (flags & VK_BOUNDS_TRANSFORMED) {
      const Box all = all_stored_bounds(s->c);
      // The map is built around the centre of the whole drawing even when one layer is asked for,
      // so a layer's bounds lie where that layer falls within the transformed drawing. An empty
      // drawing has no centre, and the zero point stands in.
      const Affine m = model_map(s->c.s, all.empty ? V3{0, 0, 0} : all.centre());
      Walker w(s->c);
      struct Sink : ShapeSink {
        Box* box;
        void shape(const Shape& sh, const Affine& xf, const Obj&, const ObjectRecord*,
                   const PenInfo*, const BrushInfo*) override {
          // A raster counts by its corners, other shapes by the points of their figures. A text
          // adds its anchor alone, so the extent of its letters is not part of the result.
          if (sh.type == ShapeType::Raster)
            for (const V3& p : sh.corners) box->add(xf.apply(p));
          else if (sh.type == ShapeType::Text)
            box->add(xf.apply(sh.anchor));
          else
            for (const Figure& f : sh.figs)
              for (const V3& p : f.pts) box->add(xf.apply(p));
        }
      } sink;
      sink.box = &b;
      // Layer id 0 asks for the whole drawing.
      w.walk(sink, m, false, layer ? layer->id : 0, 0);
    } else {
      b = layer ? stored_bounds(s->c, layer->id) : all_stored_bounds(s->c);
    }
    // Both outputs are overwritten whole below, so the caller's reserved values are read first and
    // put back.
    const uint32_t lr = low->reserved, hr = high->reserved;
    // An empty result still writes zero points, so the outputs are defined along with
    // RC_DRAWING_EMPTY.
    if (b.empty) {
      *low = Point3{0, 0, 0, lr};
      *high = Point3{0, 0, 0, hr};
      return RC_DRAWING_EMPTY;
    }
    *low = Point3{b.lo[0], b.lo[1], b.lo[2], lr};
    *high = Point3{b.hi[0], b.hi[1], b.hi[2], hr};
    return RC_SUCCESS;
  });
}

// ---- camera and render settings
// -------------------------------------------------------------------

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_camera(const DrawingHandle* d, CameraInfo* camera) {
  VK_FAULT("vk_get_camera");
  VK_STATE(d);
  if (!camera) return RC_INVALID_PARAMETER;
  *camera = s->c.s.camera;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_camera(DrawingHandle* d, const CameraInfo* camera) {
  VK_FAULT("vk_set_camera");
  VK_MUTABLE(d);
  // Null is a request for the default camera, not an error.
  if (!camera) {
    s->c.s.camera = default_camera();
    return RC_SUCCESS;
  }
  // Each value is tested for being finite because `distance < 0` is false for a NaN and would let
  // it through. A distance of 0 is accepted. Nothing is stored unless all the tests pass.
  if (!std::isfinite(camera->theta) || !std::isfinite(camera->phi) ||
      !std::isfinite(camera->distance) || camera->distance < 0 || !finite(camera->target))
    return RC_INVALID_PARAMETER;
  s->c.s.camera = *camera;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_use_lights(const DrawingHandle* d) {
  VK_FAULT("vk_get_use_lights");
  State* s = state_of(d);
  // A dead handle reads as lights off instead of giving an error code.
  return s && s->c.s.useLights ? 1 : 0;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_use_lights(DrawingHandle* d, int32_t useLights) {
  VK_FAULT("vk_set_use_lights");
  VK_MUTABLE(d);
  // Reduced to 0 or 1, as the loader does too. settings_equal compares the number, so storing 2 in
  // one drawing and 1 in another would make them differ.
  s->c.s.useLights = useLights ? 1 : 0;
  return RC_SUCCESS;
}
ZOR_EXTERN_C ZOR_EXPORT ZorColour ZOR_CALL vk_get_ambient_colour(const DrawingHandle* d) {
  State* s = state_of(d);
  return s ? s->c.s.ambient : 0;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_ambient_colour(DrawingHandle* d, ZorColour colour) {
  VK_FAULT("vk_set_ambient_colour");
  VK_MUTABLE(d);
  s->c.s.ambient = colour;
  return RC_SUCCESS;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_polygon_mode(const DrawingHandle* d) {
  VK_FAULT("vk_get_polygon_mode");
  VK_STATE(d);
  return s->c.s.polygonMode;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_polygon_mode(DrawingHandle* d, int32_t mode) {
  VK_FAULT("vk_set_polygon_mode");
  VK_MUTABLE(d);
  // Stored as given, with no range check; the loader likewise takes the number as it finds it.
  s->c.s.polygonMode = mode;
  return RC_SUCCESS;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_view_mode(const DrawingHandle* d) {
  VK_FAULT("vk_get_view_mode");
  VK_STATE(d);
  return s->c.s.viewMode;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_view_mode(DrawingHandle* d, int32_t mode) {
  VK_FAULT("vk_set_view_mode");
  VK_MUTABLE(d);
  s->c.s.viewMode = mode;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_hit_test_options(const DrawingHandle* d,
                                                                 HitTestOptions* o) {
  VK_FAULT("vk_get_hit_test_options");
  VK_STATE(d);
  if (!o) return RC_INVALID_PARAMETER;
  *o = s->c.s.hit;
  return RC_SUCCESS;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_hit_test_options(DrawingHandle* d,
                                                                 const HitTestOptions* o) {
  VK_FAULT("vk_set_hit_test_options");
  VK_MUTABLE(d);
  if (!o) return RC_INVALID_PARAMETER;
  // Copied whole and later compared as bytes, so every byte of the caller's structure counts in
  // vk_drawings_equal.
  s->c.s.hit = *o;
  return RC_SUCCESS;
}

// Adds up the bytes in use, not the capacity the vectors have reserved, and gives 0 for a handle
// that is not live. The factors are entry sizes: 4 for an int, 2 for a text unit.
ZOR_EXTERN_C ZOR_EXPORT uint64_t ZOR_CALL vk_storage_bytes(const DrawingHandle* d) {
  State* s = state_of(d);
  if (!s) return 0;
  const Content& c = s->c;
  uint64_t n = c.recs.size() + c.points.size() * sizeof(Point3) + c.bytes.size() +
               c.ints.size() * 4 + c.text.size() * 2 + c.layers.size() * sizeof(Layer) +
               c.groups.size() * sizeof(Group);
  for (const Layer& l : c.layers) n += l.objs.size() * sizeof(Obj);
  // An image shared with a copied drawing is counted in full for each of them, so totals over
  // several drawings can exceed the memory really held. A 10 x 10 image without colours adds
  // sizeof(Image) + 400.
  for (const std::shared_ptr<const Image>& img : c.images)
    n += sizeof(Image) + (img ? img->pixels.size() * 4 + img->colours.size() * 4 : 0);
  return n;
}
