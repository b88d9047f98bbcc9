// The vector kernel's inner state. A drawing's content lives in a few flat arrays
// (records, points, bytes, integers, text units) that every object indexes into,
// so copying a drawing copies a handful of contiguous blocks.
#pragma once

#include <zor/vk.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace vk {

// An image kept by the kernel: the bitmap record's own fields (addresses cleared)
// and its stored raster, rows top first, the stored width per row.
struct Image {
  BitmapHandle meta{};
  int32_t storedWidth = 0, storedHeight = 0;
  std::vector<uint32_t> pixels;
  std::vector<ZorColour> colours;
  bool operator==(const Image& o) const {
    return std::memcmp(&meta, &o.meta, sizeof meta) == 0 && storedWidth == o.storedWidth &&
           storedHeight == o.storedHeight && pixels == o.pixels && colours == o.colours;
  }
};

// One object: where its record and blocks lie in the drawing's arrays.
struct Obj {
  uint32_t id = 0;
  ObjectKind kind = 0;
  uint32_t rec = 0;    // byte offset of the record in Content::recs
  uint32_t pts = 0;    // first point in Content::points
  uint32_t npts = 0;   // points used
  uint32_t cpts = 0;   // points reserved
  uint32_t aux = 0;    // first entry in the kind's auxiliary array
  uint32_t naux = 0;   // entries used (types, section counts, text units)
  uint32_t caux = 0;   // entries reserved
  int32_t img = -1;    // index in Content::images, or -1
  uint32_t group = 0;  // the record's groupId, here for walks that gather a group
};

struct Layer {
  uint32_t id = 0;
  char16_t name[VK_NAME_CHARS + 1] = {};
  int32_t visible = 1;
  int32_t locked = 0;
  int32_t reserved = 0;
  std::vector<Obj> objs;
};

struct Group {
  uint32_t id = 0;
  char16_t name[VK_NAME_CHARS + 1] = {};
  int32_t reserved = 0;
};

struct Settings {
  Point3 rotation{}, scale{1, 1, 1, 0}, translation{};
  Point3 rotationRef{}, scaleRef{};
  int32_t hasRotationRef = 0, hasScaleRef = 0;
  CameraInfo camera{};
  int32_t useLights = 0;
  ZorColour ambient = ZOR_RGB(64, 64, 64);
  int32_t polygonMode = VK_POLYGON_FILLED;
  int32_t viewMode = VK_VIEW_FIT;
  HitTestOptions hit{0, 3, 0};
  ZorRect viewport{0, 0, 0, 0};
  ZorPoint origin{0, 0};
  int32_t attachMode = VK_ATTACH_3D;
  ZorColour background = ZOR_RGB(255, 255, 255);
};

CameraInfo default_camera();

// Everything a copy carries.
struct Content {
  Settings s;
  std::vector<Layer> layers;
  std::vector<Group> groups;
  uint32_t activeLayer = 0;  // layer id, 0 when there are no layers
  uint32_t nextLayerId = 1, nextGroupId = 1, nextObjectId = 1;
  std::vector<uint8_t> recs;
  std::vector<Point3> points;
  std::vector<uint8_t> bytes;  // poly draw point types
  std::vector<int32_t> ints;   // section counts
  std::vector<char16_t> text;  // text units
  // Images never change in place (an object's image is replaced whole), so a
  // copy shares them instead of copying every raster; null for a free slot.
  std::vector<std::shared_ptr<const Image>> images;
  std::vector<int32_t> freeImages;  // image slots no object uses
  uint64_t garbage = 0;             // bytes of arrays no object uses
  // The view frame painting looks through (vk.h, "View frame"): found from the
  // geometry when first painted and kept while the geometry is transformed. Not
  // part of the drawing's value (equality ignores it). While it is exact (found
  // from the objects as they stand: no step and no object stored or removed
  // since), it is what the same content would find again, so a copy keeps it;
  // otherwise a copy starts without one.
  struct ViewFrame {
    bool valid = false;
    bool exact = false;
    uint64_t key = 0;       // objects, layers and visibility it was found for
    ZorRect viewport{};     // the viewport it was found for
    double centre[3] = {};  // the looked-at point, stored coordinates
    double radius = 0;      // the visible geometry's reach from the centre
    // The stored bounding box of every layer it was found from (boxEmpty: none).
    double boxLo[3] = {}, boxHi[3] = {};
    bool boxEmpty = true;
  };
  ViewFrame frame;
};

}  // namespace vk

struct VkDrawingState {
  vk::Content c;
  bool locked = false;
  VkChangeListener listener = nullptr;
  void* listenerData = nullptr;
  uint32_t serial = 0;
};

namespace vk {

using State = VkDrawingState;

// The state of a drawing record, or null when the record is not a live drawing.
State* state_of(const DrawingHandle* d);

// Fault injection: true (with the code) when a fault was set for `op`.
bool take_fault(const char* op, int32_t* code);

#define VK_FAULT(name)                                  \
  do {                                                  \
    int32_t fault_;                                     \
    if (::vk::take_fault(name, &fault_)) return fault_; \
  } while (0)

#define VK_STATE(d)                   \
  ::vk::State* s = ::vk::state_of(d); \
  if (!s) return RC_INVALID_PARAMETER

#define VK_MUTABLE(d) \
  VK_STATE(d);        \
  if (s->locked) return RC_VECTOR_LOCKED

// Runs f and maps an allocation failure to RC_NO_MEMORY.
template <class F>
int32_t guarded(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return RC_NO_MEMORY;
  } catch (const std::length_error&) {
    return RC_NO_MEMORY;
  }
}

// ---- names -------------------------------------------------------------------
// Length of a name within its 41 units, or -1 when it is not terminated there.
int name_length(const char16_t* name);
bool same_name(const char16_t* a, const char16_t* b);

// True when the point's three coordinates are finite numbers.
bool finite(const Point3& p);

// ---- objects -------------------------------------------------------------------
bool kind_valid(ObjectKind kind);
PenInfo* pen_of(ObjectRecord* r, ObjectKind kind);
BrushInfo* brush_of(ObjectRecord* r, ObjectKind kind);
const PenInfo* pen_of(const ObjectRecord* r, ObjectKind kind);
const BrushInfo* brush_of(const ObjectRecord* r, ObjectKind kind);

inline const ObjectRecord* record_of(const Content& c, const Obj& o) {
  return reinterpret_cast<const ObjectRecord*>(c.recs.data() + o.rec);
}
inline ObjectRecord* record_of(Content& c, const Obj& o) {
  return reinterpret_cast<ObjectRecord*>(c.recs.data() + o.rec);
}

// Validates a caller's record and stores a copy of it (and of its blocks) in the
// layer at `layerIndex`: at `position` (an index in the layer) for a new object, or
// in place of the object at (layerIndex, position) when `replace`. `forcedId`
// nonzero keeps that id (loading). Answers RC_SUCCESS and the object's id.
int32_t store_object(Content& c, size_t layerIndex, size_t position, bool replace,
                     const ObjectRecord* record, ObjectKind kind, uint32_t forcedId,
                     uint32_t* idOut);
// Checks a record against the drawing (without storing it).
int32_t check_record(const Content& c, const ObjectRecord* record, ObjectKind kind);
// Removes an object from its layer (its space becomes garbage).
void remove_object(Content& c, size_t layerIndex, size_t position);
// Finds an object by id.
bool find_object(const Content& c, uint32_t id, size_t* layerIndex, size_t* position);
// Rebuilds the arrays without garbage when garbage dominates.
void maybe_compact(Content& c);
// Fills a public record (with new ik blocks) from a stored object.
int32_t export_object(const Content& c, size_t layerIndex, const Obj& o, ObjectRecord* out);

// Pointer members of a kind's record (offsets in this build), for the file format.
struct PointerField {
  uint32_t offset;
};
int pointer_fields(ObjectKind kind, PointerField out[2]);
// The kind's record size in the i386 layout (the file format's).
uint32_t i386_record_size(ObjectKind kind);

int find_layer_index(const Content& c, uint32_t id);
int find_group_index(const Content& c, uint32_t id);

// ---- geometry --------------------------------------------------------------------
struct V3 {
  double x, y, z;
};
// Affine map: p' = m * p + t (row-major 3x3).
struct Affine {
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double t[3] = {0, 0, 0};
  V3 apply(const V3& p) const {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + t[0],
            m[3] * p.x + m[4] * p.y + m[5] * p.z + t[1],
            m[6] * p.x + m[7] * p.y + m[8] * p.z + t[2]};
  }
  V3 apply_linear(const V3& p) const {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z, m[3] * p.x + m[4] * p.y + m[5] * p.z,
            m[6] * p.x + m[7] * p.y + m[8] * p.z};
  }
};
Affine compose(const Affine& a, const Affine& b);      // a after b
Affine rotation_deg(double rx, double ry, double rz);  // X first, then Y, then Z
Affine scaling(double sx, double sy, double sz);
Affine translation(double x, double y, double z);
Affine about(const Affine& linear, const V3& centre);  // linear map about a centre
// The drawing's model map (scale, rotation, translation settings) for the centre of
// its stored geometry.
Affine model_map(const Settings& s, const V3& centre);

struct Box {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool empty = true;
  void add(const V3& p) {
    if (!(p.x == p.x) || !(p.y == p.y) || !(p.z == p.z)) return;
    const double v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      if (empty || v[i] < lo[i]) lo[i] = v[i];
      if (empty || v[i] > hi[i]) hi[i] = v[i];
    }
    empty = false;
  }
  V3 centre() const { return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2}; }
};

// The stored bounding box of the geometry the objects show (clones included);
// layerId 0 means every layer, hidden ones too.
Box stored_bounds(const Content& c, uint32_t layerId);

}  // namespace vk
