// Drawings: records and their states, copies, equality, the lock, change
// notices, fault injection, the view state and the settings.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_set>

#include "geometry.h"
#include "parallel.h"
#include "state.h"

namespace vk {

namespace {

std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}
std::unordered_set<const State*>& registry() {
  static std::unordered_set<const State*> r;
  return r;
}
std::atomic<uint32_t> g_serial{0};

std::mutex& fault_mutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, int32_t>& faults() {
  static std::map<std::string, int32_t> f;
  return f;
}
std::atomic<int> g_faultCount{0};

bool finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool point_equal(const Point3& a, const Point3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool same_bytes(const void* a, const void* b, size_t n) {
  return std::memcmp(a, b, n) == 0;
}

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

bool objects_equal(const Content& ca, const Obj& a, const Content& cb, const Obj& b) {
  if (a.id != b.id || a.kind != b.kind || a.npts != b.npts || a.naux != b.naux) return false;
  if (!same_bytes(ca.recs.data() + a.rec, cb.recs.data() + b.rec, vk_object_size(a.kind)))
    return false;
  if (a.npts &&
      !same_bytes(ca.points.data() + a.pts, cb.points.data() + b.pts, a.npts * sizeof(Point3)))
    return false;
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
  if ((a.img < 0) != (b.img < 0)) return false;
  if (a.img >= 0 && !(ca.images[size_t(a.img)] == cb.images[size_t(b.img)])) return false;
  return true;
}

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
  std::memset(&c, 0, sizeof c);
  c.size = sizeof(CameraInfo);
  c.theta = VK_DEFAULT_CAMERA_THETA;
  c.phi = VK_DEFAULT_CAMERA_PHI;
  c.distance = VK_DEFAULT_CAMERA_DISTANCE;
  c.perspective = 0;
  return c;
}

State* state_of(const DrawingHandle* d) {
  if (!d || d->magic != VK_DRAWING_MAGIC) return nullptr;
  State* st = d->state;  // a packed member: read it by value
  if (!st) return nullptr;
  std::lock_guard<std::mutex> lock(registry_mutex());
  if (!registry().count(st)) return nullptr;
  if (st->serial != d->serial) return nullptr;
  return st;
}

bool take_fault(const char* op, int32_t* code) {
  if (g_faultCount.load(std::memory_order_relaxed) == 0) return false;
  std::lock_guard<std::mutex> lock(fault_mutex());
  auto it = faults().find(op);
  if (it == faults().end()) return false;
  *code = it->second;
  faults().erase(it);
  g_faultCount.store(int(faults().size()));
  return true;
}

int name_length(const char16_t* name) {
  for (int i = 0; i <= VK_NAME_CHARS; ++i)
    if (name[i] == 0) return i;
  return -1;
}

bool same_name(const char16_t* a, const char16_t* b) {
  for (int i = 0; i <= VK_NAME_CHARS; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace vk

using namespace vk;

namespace {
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

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_inject_fault(const char* operation, int32_t code) {
  if (!operation) return RC_INVALID_PARAMETER;
  bool known = false;
  for (const char* n : kFaultable) known = known || std::strcmp(n, operation) == 0;
  if (!known) return RC_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(fault_mutex());
  if (code == 0)
    faults().erase(operation);
  else
    faults()[operation] = code;
  g_faultCount.store(int(faults().size()));
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT void ZOR_CALL vk_clear_faults(void) {
  std::lock_guard<std::mutex> lock(fault_mutex());
  faults().clear();
  g_faultCount.store(0);
}

// ---- drawings --------------------------------------------------------------------------

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_init_drawing(DrawingHandle* d) {
  VK_FAULT("vk_init_drawing");
  if (!d) return RC_INVALID_PARAMETER;
  return guarded([&] {
    // Owned until the registry holds it: the insert may fail.
    auto owned = std::make_unique<State>();
    State* s = owned.get();
    s->c.s.camera = default_camera();
    s->serial = ++g_serial;
    {
      std::lock_guard<std::mutex> lock(registry_mutex());
      registry().insert(s);
    }
    owned.release();
    std::memset(d, 0, sizeof *d);
    d->magic = VK_DRAWING_MAGIC;
    d->serial = s->serial;
    d->state = s;
    return RC_SUCCESS;
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_free_drawing(DrawingHandle* d) {
  VK_FAULT("vk_free_drawing");
  VK_STATE(d);
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    registry().erase(s);
  }
  delete s;
  std::memset(d, 0, sizeof *d);
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_copy_drawing(DrawingHandle* dst,
                                                         const DrawingHandle* src, int32_t mode) {
  VK_FAULT("vk_copy_drawing");
  State* from = state_of(src);
  State* to = state_of(dst);
  if (!from || !to || from == to || (mode != VK_COPY_NEW && mode != VK_COPY_COMMIT))
    return RC_INVALID_PARAMETER;
  if (to->locked) return RC_VECTOR_LOCKED;
  return guarded([&] {
    Content copy = from->c;             // may throw: dst untouched
    copy.frame = Content::ViewFrame{};  // the copy finds its own frame when painted
    to->c = std::move(copy);
    dst->attachedWindow = src->attachedWindow;
    if (mode == VK_COPY_NEW) {
      to->listener = nullptr;
      to->listenerData = nullptr;
    }
    return RC_SUCCESS;
  });
}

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
  s->listenerData = listener ? userData : nullptr;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_notify_change(DrawingHandle* d,
                                                          const ChangeNotice* notice) {
  VK_FAULT("vk_notify_change");
  VK_STATE(d);
  if (!notice || (notice->size != sizeof(ChangeNotice) && notice->size != 56))
    return RC_INVALID_PARAMETER;
  if (!s->listener) return RC_SUCCESS;
  return s->listener(d, notice, s->listenerData);
}

// ---- view state ---------------------------------------------------------------------------

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_viewport(const DrawingHandle* d, int32_t* left,
                                                         int32_t* top, int32_t* right,
                                                         int32_t* bottom) {
  VK_FAULT("vk_get_viewport");
  VK_STATE(d);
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
  const ZorRect& was = s->c.s.viewport;
  if (was.left != left || was.top != top || was.right != right || was.bottom != bottom)
    s->c.frame.valid = false;  // fitted to the new viewport when next painted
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
  if (!attach) {
    d->attachedWindow = 0;
    return RC_SUCCESS;
  }
  if (window == 0 || (mode != VK_ATTACH_2D && mode != VK_ATTACH_3D)) return RC_INVALID_PARAMETER;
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
  std::memmove(dst, src, sizeof *dst);
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_point_equal(const Point3* a, const Point3* b) {
  VK_FAULT("vk_point_equal");
  if (!a || !b) return 0;
  return point_equal(*a, *b) ? 1 : 0;
}

// ---- transformation settings and steps ---------------------------------------------------------

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_rotation(const DrawingHandle* d, Point3* amount) {
  VK_FAULT("vk_get_rotation");
  VK_STATE(d);
  if (!amount) return RC_INVALID_PARAMETER;
  *amount = s->c.s.rotation;
  return RC_SUCCESS;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_scale(const DrawingHandle* d, Point3* amount) {
  VK_FAULT("vk_get_scale");
  VK_STATE(d);
  if (!amount) return RC_INVALID_PARAMETER;
  *amount = s->c.s.scale;
  return RC_SUCCESS;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_translation(const DrawingHandle* d,
                                                            Point3* amount) {
  VK_FAULT("vk_get_translation");
  VK_STATE(d);
  if (!amount) return RC_INVALID_PARAMETER;
  *amount = s->c.s.translation;
  return RC_SUCCESS;
}

namespace {

enum class Step { Rotate, Scale, Translate };

// ---- clones under a step ------------------------------------------------------------
// A clone's picture is its group's picture placed by the clone, so a step that moves
// the group's members already moves the clone's picture; the clone's own record
// takes only what is left of the step (vk.h, the steps of vk_rotate and friends).

// The linear part a clone record gives: rotation after scale.
Affine clone_linear(const Point3& rotation, const Point3& scale) {
  return compose(rotation_deg(rotation.x, rotation.y, rotation.z),
                 scaling(scale.x, scale.y, scale.z));
}

bool same_linear(const Affine& a, const Affine& b) {
  double reach = 1, diff = 0;
  for (int i = 0; i < 9; ++i) {
    reach = std::max(reach, std::fabs(b.m[i]));
    diff = std::max(diff, std::fabs(a.m[i] - b.m[i]));
  }
  return diff <= 1e-9 * reach;
}

bool invert(const Affine& a, Affine* out) {
  const double* m = a.m;
  const double c00 = m[4] * m[8] - m[5] * m[7], c01 = m[5] * m[6] - m[3] * m[8],
               c02 = m[3] * m[7] - m[4] * m[6];
  const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
  if (!std::isfinite(det) || std::fabs(det) < 1e-300) return false;
  Affine r;
  r.m[0] = c00 / det;
  r.m[1] = (m[2] * m[7] - m[1] * m[8]) / det;
  r.m[2] = (m[1] * m[5] - m[2] * m[4]) / det;
  r.m[3] = c01 / det;
  r.m[4] = (m[0] * m[8] - m[2] * m[6]) / det;
  r.m[5] = (m[2] * m[3] - m[0] * m[5]) / det;
  r.m[6] = c02 / det;
  r.m[7] = (m[1] * m[6] - m[0] * m[7]) / det;
  r.m[8] = (m[0] * m[4] - m[1] * m[3]) / det;
  const V3 t = r.apply_linear({a.t[0], a.t[1], a.t[2]});
  r.t[0] = -t.x;
  r.t[1] = -t.y;
  r.t[2] = -t.z;
  *out = r;
  return true;
}

double half_turn(double deg) {  // to (-180, 180]
  return deg > 180 ? deg - 360 : deg;
}

// A rotation (X, then Y, then Z) and a scale whose product is as near `lin` as they
// can be: the scales are the columns' lengths (keeping the old scale's signs), the
// rotation the columns made orthonormal.
void decompose(const Affine& lin, const Point3& oldScale, Point3* rotation, Point3* scale) {
  V3 col[3];
  double len[3];
  const double oldS[3] = {oldScale.x, oldScale.y, oldScale.z};
  for (int j = 0; j < 3; ++j) {
    col[j] = {lin.m[j], lin.m[3 + j], lin.m[6 + j]};
    len[j] = std::sqrt(col[j].x * col[j].x + col[j].y * col[j].y + col[j].z * col[j].z);
    if (oldS[j] < 0) len[j] = -len[j];
  }
  scale->x = len[0];
  scale->y = len[1];
  scale->z = len[2];
  if (std::fabs(len[0]) < 1e-300 || std::fabs(len[1]) < 1e-300 || std::fabs(len[2]) < 1e-300)
    return;  // a flattened clone: its rotation cannot be told and is kept
  auto dot = [](const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  auto unit = [&](V3 v) {
    const double n = std::sqrt(dot(v, v));
    return n > 0 ? V3{v.x / n, v.y / n, v.z / n} : v;
  };
  const V3 r0 = unit({col[0].x / len[0], col[0].y / len[0], col[0].z / len[0]});
  V3 c1{col[1].x / len[1], col[1].y / len[1], col[1].z / len[1]};
  const double d01 = dot(r0, c1);
  const V3 r1 = unit({c1.x - d01 * r0.x, c1.y - d01 * r0.y, c1.z - d01 * r0.z});
  const V3 r2{r0.y * r1.z - r0.z * r1.y, r0.z * r1.x - r0.x * r1.z, r0.x * r1.y - r0.y * r1.x};
  const V3 c2{col[2].x / len[2], col[2].y / len[2], col[2].z / len[2]};
  if (dot(r2, c2) < 0) scale->z = -scale->z;  // a mirrored clone
  // R = Rz(c) Ry(b) Rx(a); rows: R[2][0] = -sin b, R[2][1] = cos b sin a, ...
  const double R00 = r0.x, R10 = r0.y, R20 = r0.z, R11 = r1.y, R21 = r1.z, R12 = r2.y, R22 = r2.z;
  const double cb = std::sqrt(R00 * R00 + R10 * R10);
  if (cb > 1e-9) {
    rotation->x = half_turn(atan2_deg(R21, R22));
    rotation->y = half_turn(atan2_deg(-R20, cb));
    rotation->z = half_turn(atan2_deg(R10, R00));
  } else {
    rotation->x = half_turn(atan2_deg(-R12, R11));
    rotation->y = half_turn(atan2_deg(-R20, cb));
    rotation->z = 0;
  }
}

struct ClonePlacement {
  Point3 point, scale, rotation;
};

// The record that shows the clone's picture after the step `m` (whose linear part
// is the step's own), its group's members moved by the step too or not.
// The groups' boxes after the step, by group and whether its members move (many
// clones of one group share them).
using StepBoxes = std::map<std::pair<uint32_t, bool>, Box>;

ClonePlacement place_clone(Walker& w, const StepBoxes& boxes, const CloneObject& k, Step kind,
                           const Point3& amount, const Affine& m, bool groupMoves) {
  ClonePlacement p{k.point, k.scale, k.rotation};
  if (kind == Step::Translate) {
    if (!groupMoves) {
      p.point.x += amount.x;
      p.point.y += amount.y;
      p.point.z += amount.z;
    }
    return p;  // a moved group carries its clones' pictures along
  }
  // The picture was old(x) for a member point x; the members now lie at g(x), so the
  // clone's new map is m o old o g^-1.
  const Affine old = w.clone_map(k);
  Affine want;
  if (groupMoves) {
    Affine inverse;
    if (!invert(m, &inverse)) {
      // A step that flattens the drawing: the members are flattened, the clone's
      // offset from its group follows them.
      const V3 q = m.apply_linear({k.point.x, k.point.y, k.point.z});
      p.point.x = q.x;
      p.point.y = q.y;
      p.point.z = q.z;
      return p;
    }
    want = compose(m, compose(old, inverse));
  } else {
    want = compose(m, old);
  }
  // Keep the record's own numbers where they still give the map: unchanged, or the
  // step added to them.
  Point3 stepRot = k.rotation, stepScale = k.scale;
  if (kind == Step::Rotate) {
    stepRot.x += amount.x;
    stepRot.y += amount.y;
    stepRot.z += amount.z;
  } else {
    stepScale.x *= amount.x;
    stepScale.y *= amount.y;
    stepScale.z *= amount.z;
  }
  if (same_linear(clone_linear(k.rotation, k.scale), want)) {
  } else if (same_linear(clone_linear(stepRot, stepScale), want)) {
    p.rotation = stepRot;
    p.scale = stepScale;
  } else {
    decompose(want, k.scale, &p.rotation, &p.scale);
  }
  const Affine lin = clone_linear(p.rotation, p.scale);
  // Place it so the group's centre lands where the wanted map takes it.
  const Box& box = boxes.at({k.group.id, groupMoves});
  const V3 centre = box.empty ? V3{0, 0, 0} : box.centre();
  const V3 to = want.apply(centre);
  const V3 from = (k.options & CLONE_POINT_IS_ORIGIN) ? lin.apply_linear(centre) : centre;
  p.point.x = to.x - from.x;
  p.point.y = to.y - from.y;
  p.point.z = to.z - from.z;
  return p;
}

// Applies one step to the stored geometry of the objects (the selected ones only
// when asked).
void apply_step(Content& c, Step kind, const Point3& amount, const Point3* reference,
                bool selectedOnly) {
  V3 centre;
  if (reference) {
    centre = {reference->x, reference->y, reference->z};
  } else {
    // The view frame's centre: the bounding box's centre when the frame was found,
    // so step after step turns and scales about one point and the picture stays.
    const Content::ViewFrame& f = view_frame(c);
    centre = {f.centre[0], f.centre[1], f.centre[2]};
  }
  Affine m;
  if (kind == Step::Rotate)
    m = about(rotation_deg(amount.x, amount.y, amount.z), centre);
  else if (kind == Step::Scale)
    m = about(scaling(amount.x, amount.y, amount.z), centre);
  else
    m = translation(amount.x, amount.y, amount.z);
  const double fx = kind == Step::Scale ? std::fabs(amount.x) : 1.0;
  const double fy = kind == Step::Scale ? std::fabs(amount.y) : 1.0;
  auto move = [&](Point3& p) {
    const V3 q = m.apply({p.x, p.y, p.z});
    p.x = q.x;
    p.y = q.y;
    p.z = q.z;
  };
  auto stepped = [&](const Obj& o) {
    return !selectedOnly || (record_of(c, o)->header.flags & OBJF_SELECTED);
  };
  // The clones' new placements, found from the geometry before the step. The
  // groups' members, boxes and boxes after the step are found first, clone after
  // clone (as placing them one by one would); the placements themselves are then
  // shared among threads.
  std::vector<ClonePlacement> placements;
  {
    Walker w(c);
    StepBoxes boxes;
    struct CloneStep {
      const CloneObject* k;
      bool groupMoves;
    };
    std::vector<CloneStep> clones;
    Affine inverse;
    const bool invertible = invert(m, &inverse);
    for (const Layer& l : c.layers)
      for (const Obj& o : l.objs) {
        if (o.kind != OBJECT_CLONE || !stepped(o)) continue;
        const CloneObject& k = record_of(c, o)->clone;
        bool groupMoves = true;
        for (const Obj* member : w.members(k.group.id))
          if (!stepped(*member)) {
            groupMoves = false;
            break;
          }
        clones.push_back({&k, groupMoves});
        if (kind == Step::Translate) continue;
        if (!(k.options & CLONE_POINT_IS_ORIGIN)) w.group_box(k.group.id);  // as clone_map would
        if (groupMoves && !invertible) continue;  // placed without the box
        const std::pair<uint32_t, bool> key{k.group.id, groupMoves};
        if (!boxes.count(key))
          boxes.emplace(key, w.group_picture_box(k.group.id, groupMoves ? m : Affine{}));
      }
    placements.resize(clones.size());
    const size_t per = 256, pieces = (clones.size() + per - 1) / per;
    std::atomic<size_t> next{0};
    // A placement costs about as much as stepping a dozen objects.
    run_on_threads(work_threads(clones.size() * 16), [&] {
      Walker local(c, &w);
      for (size_t p; (p = next++) < pieces;)
        for (size_t i = p * per; i < std::min(clones.size(), (p + 1) * per); ++i)
          placements[i] =
              place_clone(local, boxes, *clones[i].k, kind, amount, m, clones[i].groupMoves);
    });
  }
  // Every stepped object, with its clone placement; steps on many objects are
  // shared among threads, a piece of the list each.
  struct Stepped {
    Obj* o;
    int32_t place;  // in placements, for a clone
  };
  std::vector<Stepped> list;
  size_t total = 0;
  for (const Layer& l : c.layers) total += l.objs.size();
  list.reserve(total);
  int32_t nextPlacement = 0;
  for (Layer& l : c.layers)
    for (Obj& o : l.objs)
      if (stepped(o)) list.push_back({&o, o.kind == OBJECT_CLONE ? nextPlacement++ : -1});
  auto step_one = [&](Obj& o, int32_t place) {
    ObjectRecord* r = record_of(c, o);
    for (uint32_t i = 0; i < o.npts; ++i) move(c.points[o.pts + i]);
    switch (o.kind) {
      case OBJECT_VERTEX:
        move(r->vertex.location);
        break;
      case OBJECT_LINE:
      case OBJECT_RECTANGLE:
        move(r->line.start);
        move(r->line.end);
        break;
      case OBJECT_ELLIPSE:
        move(r->ellipse.centre);
        r->ellipse.radiusX *= fx;
        r->ellipse.radiusY *= fy;
        break;
      case OBJECT_CIRCLE:
        move(r->circle.centre);
        r->circle.radius *= std::sqrt(fx * fy);
        break;
      case OBJECT_ARC:
        move(r->arc.centre);
        r->arc.radius *= std::sqrt(fx * fy);
        break;
      case OBJECT_ELLIPTICAL_ARC:
        move(r->ellipticalArc.centre);
        r->ellipticalArc.radiusX *= fx;
        r->ellipticalArc.radiusY *= fy;
        break;
      case OBJECT_PIE:
      case OBJECT_CHORD:
        move(r->pie.centre);
        r->pie.radius *= std::sqrt(fx * fy);
        break;
      case OBJECT_TEXT:
        move(r->text.anchor);
        r->text.charHeight *= fy;
        r->text.charWidth *= fx;
        break;
      case OBJECT_RASTER:
        move(r->raster.point1);
        move(r->raster.point2);
        break;
      case OBJECT_CLONE: {
        const ClonePlacement& p = placements[size_t(place)];
        r->clone.point = Point3{p.point.x, p.point.y, p.point.z, r->clone.point.reserved};
        r->clone.scale = Point3{p.scale.x, p.scale.y, p.scale.z, r->clone.scale.reserved};
        r->clone.rotation =
            Point3{p.rotation.x, p.rotation.y, p.rotation.z, r->clone.rotation.reserved};
        break;
      }
      default:
        break;
    }
  };
  const size_t per = 2048, pieces = (list.size() + per - 1) / per;
  std::atomic<size_t> next{0};
  run_on_threads(work_threads(list.size()), [&] {
    for (size_t k; (k = next++) < pieces;)
      for (size_t i = k * per, last = std::min(list.size(), (k + 1) * per); i < last; ++i) {
        if (i + 4 < last) {  // the records lie apart: ask for a later one's early
          const Obj& later = *list[i + 4].o;
          __builtin_prefetch(c.recs.data() + later.rec, 1);
          if (later.npts) __builtin_prefetch(c.points.data() + later.pts, 1);
        }
        step_one(*list[i].o, list[i].place);
      }
  });
}

int32_t transform_op(DrawingHandle* d, Step kind, const Point3* amount, int32_t scope,
                     const Point3* reference, int32_t incremental) {
  VK_MUTABLE(d);
  if (!amount || !finite(*amount) || (reference && !finite(*reference)))
    return RC_INVALID_PARAMETER;
  if (scope != VK_SCOPE_ALL && !(scope == VK_SCOPE_SELECTED && incremental))
    return RC_INVALID_PARAMETER;
  if (incremental != 0 && incremental != 1) return RC_INVALID_PARAMETER;
  Settings& st = s->c.s;
  if (incremental) {
    return guarded([&] {
      // The view frame is found from the geometry before its first step, so the
      // picture shows the step instead of fitting the moved geometry again.
      view_frame(s->c);
      apply_step(s->c, kind, *amount, reference, scope == VK_SCOPE_SELECTED);
      return RC_SUCCESS;
    });
  }
  switch (kind) {
    case Step::Rotate:
      st.rotation = *amount;
      st.hasRotationRef = reference ? 1 : 0;
      st.rotationRef = reference ? *reference : Point3{};
      break;
    case Step::Scale:
      st.scale = *amount;
      st.hasScaleRef = reference ? 1 : 0;
      st.scaleRef = reference ? *reference : Point3{};
      break;
    case Step::Translate:
      st.translation = *amount;
      break;
  }
  return RC_SUCCESS;
}

}  // namespace

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_rotate(DrawingHandle* d, const Point3* amount,
                                                   int32_t scope, const Point3* reference,
                                                   int32_t incremental) {
  VK_FAULT("vk_rotate");
  return transform_op(d, Step::Rotate, amount, scope, reference, incremental);
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_scale(DrawingHandle* d, const Point3* amount,
                                                  int32_t scope, const Point3* reference,
                                                  int32_t incremental) {
  VK_FAULT("vk_scale");
  return transform_op(d, Step::Scale, amount, scope, reference, incremental);
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_translate(DrawingHandle* d, const Point3* amount,
                                                      int32_t scope, int32_t incremental) {
  VK_FAULT("vk_translate");
  return transform_op(d, Step::Translate, amount, scope, nullptr, incremental);
}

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
      const Box all = stored_bounds(s->c, 0);
      const Affine m = model_map(s->c.s, all.empty ? V3{0, 0, 0} : all.centre());
      Walker w(s->c);
      struct Sink : ShapeSink {
        Box* box;
        void shape(const Shape& sh, const Affine& xf, const Obj&, const ObjectRecord*,
                   const PenInfo*, const BrushInfo*) override {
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
      w.walk(sink, m, false, layer ? layer->id : 0, 0);
    } else {
      b = stored_bounds(s->c, layer ? layer->id : 0);
    }
    const uint32_t lr = low->reserved, hr = high->reserved;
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
  if (!camera) {
    s->c.s.camera = default_camera();
    return RC_SUCCESS;
  }
  if (!std::isfinite(camera->theta) || !std::isfinite(camera->phi) ||
      !std::isfinite(camera->distance) || camera->distance < 0 || !finite(camera->target))
    return RC_INVALID_PARAMETER;
  s->c.s.camera = *camera;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_use_lights(const DrawingHandle* d) {
  VK_FAULT("vk_get_use_lights");
  State* s = state_of(d);
  return s && s->c.s.useLights ? 1 : 0;
}
ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_use_lights(DrawingHandle* d, int32_t useLights) {
  VK_FAULT("vk_set_use_lights");
  VK_MUTABLE(d);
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
  s->c.s.hit = *o;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT uint64_t ZOR_CALL vk_storage_bytes(const DrawingHandle* d) {
  State* s = state_of(d);
  if (!s) return 0;
  const Content& c = s->c;
  uint64_t n = c.recs.size() + c.points.size() * sizeof(Point3) + c.bytes.size() +
               c.ints.size() * 4 + c.text.size() * 2 + c.layers.size() * sizeof(Layer) +
               c.groups.size() * sizeof(Group);
  for (const Layer& l : c.layers) n += l.objs.size() * sizeof(Obj);
  for (const Image& img : c.images)
    n += sizeof(Image) + img.pixels.size() * 4 + img.colours.size() * 4;
  return n;
}
