// Drawing files.
//
// Layout (little-endian):
//   "ZVKD"  u32 version  u64 payload length  payload  u32 CRC-32 of the payload
// Payload, version 1:
//   settings: rotation, scale, translation, rotation reference, scale reference
//     (Point3, 28 bytes each), i32 has rotation reference, i32 has scale reference,
//     camera (60 bytes), i32 use lights, u32 ambient, i32 polygon mode, i32 view
//     mode, hit-test options (12 bytes), viewport (4 x i32), origin (2 x i32),
//     i32 attach mode, u32 background
//   u32 active layer id, u32 next layer id, u32 next group id, u32 next object id
//   u32 group count, per group: u32 id, 41 x u16 name, i32 reserved
//   u32 layer count, per layer: u32 id, 41 x u16 name, i32 visible, i32 locked,
//     i32 reserved, u32 object count, per object:
//       u32 id, i32 kind, u32 record length, the record in its i386 layout with
//       every address as 4 zero bytes,
//       u32 point count, points (28 bytes each),
//       u32 auxiliary count, entries (poly draw: u8 types; hpoly Bezier: i32
//       section degrees; text: u16 units without the terminator),
//       u8 has image, then: the bitmap record (164 bytes, addresses zero), i32
//       stored width, i32 stored height, pixels (u32 each, rows top first),
//       u32 colour count, colours (u32 each)
#include <zor/regular_file.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>

#include "save.h"
#include "state.h"

using namespace vk;

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

struct Writer {
  std::vector<uint8_t> b;
  void bytes(const void* p, size_t n) {
    if (n == 0) return;
    const uint8_t* q = static_cast<const uint8_t*>(p);
    b.insert(b.end(), q, q + n);
  }
  void u32(uint32_t v) { bytes(&v, 4); }
  void i32(int32_t v) { bytes(&v, 4); }
  void u64(uint64_t v) { bytes(&v, 8); }
  void u8(uint8_t v) { b.push_back(v); }
};

struct Reader {
  const uint8_t* p;
  size_t left;
  bool ok = true;
  bool bytes(void* out, size_t n) {
    if (!ok || n > left) return ok = false;
    if (n == 0) return true;
    std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
  uint32_t u32() {
    uint32_t v = 0;
    bytes(&v, 4);
    return v;
  }
  int32_t i32() {
    int32_t v = 0;
    bytes(&v, 4);
    return v;
  }
  uint8_t u8() {
    uint8_t v = 0;
    bytes(&v, 1);
    return v;
  }
  // A count of entries of `unit` bytes that the rest of the payload can hold.
  bool count(uint32_t n, size_t unit) { return ok && (ok = uint64_t(n) * unit <= left); }
};

void put_point(Writer& w, const Point3& p) {
  w.bytes(&p, sizeof p);
}
Point3 get_point(Reader& r) {
  Point3 p{};
  r.bytes(&p, sizeof p);
  return p;
}

// The record in the i386 layout: addresses become 4 zero bytes.
void put_record(Writer& w, const uint8_t* rec, ObjectKind kind) {
  PointerField pf[2];
  const int n = pointer_fields(kind, pf);
  const uint32_t size = vk_object_size(kind);
  std::vector<uint8_t> tmp(rec, rec + size);
  const uint32_t i386 = i386_record_size(kind);
  std::memcpy(tmp.data(), &i386, 4);  // the header's size field
  uint32_t at = 0;
  w.u32(i386);
  for (int i = 0; i < n; ++i) {
    w.bytes(tmp.data() + at, pf[i].offset - at);
    w.u32(0);
    at = pf[i].offset + uint32_t(sizeof(void*));
  }
  w.bytes(tmp.data() + at, size - at);
}

bool get_record(Reader& r, ObjectKind kind, ObjectRecord* out) {
  const uint32_t len = r.u32();
  if (!r.ok || !kind_valid(kind) || len != i386_record_size(kind)) return false;
  std::vector<uint8_t> in(len);
  if (!r.bytes(in.data(), len)) return false;
  std::memset(out, 0, sizeof *out);
  uint8_t* dst = reinterpret_cast<uint8_t*>(out);
  PointerField pf[2];
  const int n = pointer_fields(kind, pf);
  uint32_t from = 0, at = 0;
  for (int i = 0; i < n; ++i) {
    const uint32_t seg = pf[i].offset - at;
    std::memcpy(dst + at, in.data() + from, seg);
    from += seg + 4;
    at = pf[i].offset + uint32_t(sizeof(void*));
  }
  std::memcpy(dst + at, in.data() + from, len - from);
  out->header.size = vk_object_size(kind);
  return out->header.kind == kind;
}

std::vector<uint8_t> payload(const Content& c) {
  Writer w;
  const Settings& s = c.s;
  for (const Point3* p : {&s.rotation, &s.scale, &s.translation, &s.rotationRef, &s.scaleRef})
    put_point(w, *p);
  w.i32(s.hasRotationRef);
  w.i32(s.hasScaleRef);
  w.bytes(&s.camera, sizeof s.camera);
  w.i32(s.useLights);
  w.u32(s.ambient);
  w.i32(s.polygonMode);
  w.i32(s.viewMode);
  w.bytes(&s.hit, sizeof s.hit);
  w.bytes(&s.viewport, sizeof s.viewport);
  w.bytes(&s.origin, sizeof s.origin);
  w.i32(s.attachMode);
  w.u32(s.background);
  w.u32(c.activeLayer);
  w.u32(c.nextLayerId);
  w.u32(c.nextGroupId);
  w.u32(c.nextObjectId);
  w.u32(uint32_t(c.groups.size()));
  for (const Group& g : c.groups) {
    w.u32(g.id);
    w.bytes(g.name, sizeof g.name);
    w.i32(g.reserved);
  }
  w.u32(uint32_t(c.layers.size()));
  for (const Layer& l : c.layers) {
    w.u32(l.id);
    w.bytes(l.name, sizeof l.name);
    w.i32(l.visible);
    w.i32(l.locked);
    w.i32(l.reserved);
    w.u32(uint32_t(l.objs.size()));
    for (const Obj& o : l.objs) {
      w.u32(o.id);
      w.i32(o.kind);
      put_record(w, c.recs.data() + o.rec, o.kind);
      w.u32(o.npts);
      w.bytes(c.points.data() + o.pts, size_t(o.npts) * sizeof(Point3));
      w.u32(o.naux);
      if (o.kind == OBJECT_POLYDRAW) w.bytes(c.bytes.data() + o.aux, o.naux);
      if (o.kind == OBJECT_HPOLYBEZIER) w.bytes(c.ints.data() + o.aux, size_t(o.naux) * 4);
      if (o.kind == OBJECT_TEXT) w.bytes(c.text.data() + o.aux, size_t(o.naux) * 2);
      w.u8(o.img >= 0 ? 1 : 0);
      if (o.img >= 0) {
        const Image& img = *c.images[size_t(o.img)];
        w.bytes(&img.meta, sizeof img.meta);
        w.i32(img.storedWidth);
        w.i32(img.storedHeight);
        w.bytes(img.pixels.data(), img.pixels.size() * 4);
        w.u32(uint32_t(img.colours.size()));
        w.bytes(img.colours.data(), img.colours.size() * 4);
      }
    }
  }
  return std::move(w.b);
}

bool good_stored_name(const char16_t* n) {
  return name_length(n) > 0;
}

// Parses a payload into `c`; RC_BAD_FILE for anything that does not hold together.
int32_t parse(Reader& r, Content& c) {
  Settings& s = c.s;
  for (Point3* p : {&s.rotation, &s.scale, &s.translation, &s.rotationRef, &s.scaleRef})
    *p = get_point(r);
  s.hasRotationRef = r.i32() ? 1 : 0;
  s.hasScaleRef = r.i32() ? 1 : 0;
  r.bytes(&s.camera, sizeof s.camera);
  s.useLights = r.i32() ? 1 : 0;
  s.ambient = r.u32();
  s.polygonMode = r.i32();
  s.viewMode = r.i32();
  r.bytes(&s.hit, sizeof s.hit);
  r.bytes(&s.viewport, sizeof s.viewport);
  r.bytes(&s.origin, sizeof s.origin);
  s.attachMode = r.i32();
  s.background = r.u32();
  if (!r.ok || (s.attachMode != 0 && s.attachMode != 1)) return RC_BAD_FILE;
  const uint32_t active = r.u32();
  const uint32_t nextLayer = r.u32(), nextGroup = r.u32(), nextObject = r.u32();
  const uint32_t groups = r.u32();
  if (!r.count(groups, 90)) return RC_BAD_FILE;
  // The ids and names seen so far among the groups, then among the layers: one
  // used twice makes the file unsound. (Comparing each with every one before it
  // made loading quadratic in the groups and the layers.)
  std::unordered_set<uint32_t> ids;
  std::unordered_set<std::u16string_view> names;
  auto first_use = [&](uint32_t id, const char16_t* name) {
    return ids.insert(id).second && names.insert({name, size_t(name_length(name))}).second;
  };
  // Reserved whole (the counts are held to what the file holds), so the names
  // seen stay where they are.
  c.groups.reserve(groups);
  ids.reserve(groups);
  names.reserve(groups);
  for (uint32_t i = 0; i < groups; ++i) {
    Group& g = c.groups.emplace_back();
    g.id = r.u32();
    r.bytes(g.name, sizeof g.name);
    g.reserved = r.i32();
    if (!r.ok || g.id == 0 || g.id >= nextGroup || !good_stored_name(g.name) ||
        !first_use(g.id, g.name))
      return RC_BAD_FILE;
  }
  c.nextGroupId = nextGroup;
  const uint32_t layers = r.u32();
  if (!r.count(layers, 102)) return RC_BAD_FILE;
  c.nextObjectId = 1;
  c.layers.reserve(layers);
  ids.clear();
  names.clear();
  // The objects' ids: looking each one up among the objects already stored made
  // loading quadratic as well.
  std::unordered_set<uint32_t> objectIds;
  for (uint32_t i = 0; i < layers; ++i) {
    Layer& l = c.layers.emplace_back();
    l.id = r.u32();
    r.bytes(l.name, sizeof l.name);
    l.visible = r.i32() ? 1 : 0;
    l.locked = r.i32() ? 1 : 0;
    l.reserved = r.i32();
    if (!r.ok || l.id == 0 || l.id >= nextLayer || !good_stored_name(l.name) ||
        !first_use(l.id, l.name))
      return RC_BAD_FILE;
    const size_t li = c.layers.size() - 1;
    const uint32_t objects = r.u32();
    if (!r.count(objects, 12)) return RC_BAD_FILE;
    for (uint32_t k = 0; k < objects; ++k) {
      const uint32_t id = r.u32();
      const ObjectKind kind = r.i32();
      ObjectRecord rec;
      if (!r.ok || id == 0 || id >= nextObject || !get_record(r, kind, &rec)) return RC_BAD_FILE;
      if (!objectIds.insert(id).second) return RC_BAD_FILE;
      const uint32_t npts = r.u32();
      if (!r.count(npts, sizeof(Point3))) return RC_BAD_FILE;
      std::vector<Point3> pts(npts);
      r.bytes(pts.data(), size_t(npts) * sizeof(Point3));
      const uint32_t naux = r.u32();
      std::vector<uint8_t> types;
      std::vector<int32_t> degrees;
      std::vector<char16_t> units;
      if (kind == OBJECT_POLYDRAW) {
        if (!r.count(naux, 1) || naux != npts) return RC_BAD_FILE;
        types.resize(naux);
        r.bytes(types.data(), naux);
        rec.polyDraw.points = pts.data();
        rec.polyDraw.types = types.data();
        if (rec.polyDraw.count != int32_t(npts) && !(rec.polyDraw.count <= 0 && npts == 0))
          return RC_BAD_FILE;
      } else if (kind == OBJECT_HPOLYBEZIER) {
        if (!r.count(naux, 4)) return RC_BAD_FILE;
        degrees.resize(naux);
        r.bytes(degrees.data(), size_t(naux) * 4);
        uint64_t total = naux ? 1 : 0;
        for (int32_t dg : degrees) total += uint64_t(dg < 0 ? 0 : dg);
        if (total != npts) return RC_BAD_FILE;
        rec.hpolyBezier.points = pts.data();
        rec.hpolyBezier.sectionCounts = degrees.data();
        if (rec.hpolyBezier.sectionCount != int32_t(naux) &&
            !(rec.hpolyBezier.sectionCount <= 0 && naux == 0))
          return RC_BAD_FILE;
      } else if (kind == OBJECT_TEXT) {
        if (!r.count(naux, 2)) return RC_BAD_FILE;
        units.resize(size_t(naux) + 1, 0);
        r.bytes(units.data(), size_t(naux) * 2);
        for (uint32_t u = 0; u < naux; ++u)
          if (!units[u]) return RC_BAD_FILE;
        rec.text.text = naux ? units.data() : nullptr;
      } else if (kind == OBJECT_POLYLINE || kind == OBJECT_POLYBEZIER || kind == OBJECT_POLYGON ||
                 kind == OBJECT_SPLINE) {
        if (naux) return RC_BAD_FILE;
        rec.polyline.points = pts.data();
        if (rec.polyline.count != int32_t(npts) && !(rec.polyline.count <= 0 && npts == 0))
          return RC_BAD_FILE;
      } else if (naux || npts) {
        return RC_BAD_FILE;
      }
      const uint8_t hasImage = r.u8();
      BitmapHandle made;
      std::memset(&made, 0, sizeof made);
      BitmapHandle* slot = nullptr;
      if (kind == OBJECT_RASTER)
        slot = &rec.raster.image.bitmap;
      else if (BrushInfo* b = brush_of(&rec, kind); b && b->kind == BRUSH_PATTERN)
        slot = &b->bitmap;
      if (!r.ok || hasImage > 1 || (hasImage && !slot)) return RC_BAD_FILE;
      if (slot && !hasImage && (slot->flags & IK_BITMAP_HAS_IMAGE)) return RC_BAD_FILE;
      if (hasImage) {
        BitmapHandle meta;
        r.bytes(&meta, sizeof meta);
        const int32_t sw = r.i32(), sh = r.i32();
        if (!r.ok || sw <= 0 || sh <= 0 || sw > IK_MAX_SIDE || sh > IK_MAX_SIDE ||
            uint64_t(sw) * uint64_t(sh) > IK_MAX_PIXELS || !r.count(uint32_t(sw) * uint32_t(sh), 4))
          return RC_BAD_FILE;
        std::vector<uint32_t> px(size_t(sw) * size_t(sh));
        r.bytes(px.data(), px.size() * 4);
        const uint32_t nc = r.u32();
        if (!r.count(nc, 4) || nc > 256) return RC_BAD_FILE;
        std::vector<ZorColour> colours(nc);
        r.bytes(colours.data(), size_t(nc) * 4);
        // The record's size must be the stored raster's before its pixels are
        // handed over: the image is made from exactly sw x sh pixels.
        const bool turned = meta.orientation >= 5 && meta.orientation <= 8;
        if ((turned ? meta.height : meta.width) != sw || (turned ? meta.width : meta.height) != sh)
          return RC_BAD_FILE;
        const int32_t depth = meta.bitsPerPixel;
        const bool table = depth >= 1 && depth <= 8 && nc == (1u << depth);
        const uint32_t align = meta.rowAlignment;
        const int32_t rc = ik_create_bitmap(
            &made, sizeof made, int32_t(meta.kind), meta.width, meta.height, depth,
            meta.orientation, table ? colours.data() : nullptr,
            (align == 1 || align == 2 || align == 4 || align == 8) ? int32_t(align) : 4, px.data(),
            0);
        if (rc == IK_NO_MEMORY) return RC_NO_MEMORY;
        if (rc != IK_OK || ik_stored_width(&made) != sw || ik_stored_height(&made) != sh) {
          ik_free_bitmap(&made);
          return RC_BAD_FILE;
        }
        made.reserved0 = meta.reserved0;
        made.xPixelsPerMetre = meta.xPixelsPerMetre;
        made.yPixelsPerMetre = meta.yPixelsPerMetre;
        *slot = made;
      }
      if (!r.ok) {
        ik_free_bitmap(&made);
        return RC_BAD_FILE;
      }
      rec.header.layerId = l.id;
      int32_t rc;
      try {
        rc = store_object(c, li, c.layers[li].objs.size(), false, &rec, kind, id, nullptr);
      } catch (...) {
        ik_free_bitmap(&made);
        throw;
      }
      ik_free_bitmap(&made);
      if (rc == RC_NO_MEMORY) return rc;
      if (rc != RC_SUCCESS) return RC_BAD_FILE;
    }
  }
  if (!r.ok || r.left != 0) return RC_BAD_FILE;
  if (nextObject < c.nextObjectId) return RC_BAD_FILE;
  c.nextObjectId = nextObject;
  c.nextLayerId = nextLayer;
  if (c.layers.empty() ? active != 0 : find_layer_index(c, active) < 0) return RC_BAD_FILE;
  c.activeLayer = active;
  return RC_SUCCESS;
}

}  // namespace

// ---- saving (the file itself is written by save_posix.cpp or save_win32.cpp) --------

namespace vk {

// The step the next save fails at (VK_SAVE_STEP_*), 0 for none.
std::atomic<int32_t> g_saveFault{0};

bool fail_at(int32_t step) {
  int32_t expected = step;
  if (g_saveFault.load(std::memory_order_relaxed) != step ||
      !g_saveFault.compare_exchange_strong(expected, 0))
    return false;
  errno = EIO;
  return true;
}

}  // namespace vk

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_inject_save_fault(int32_t step) {
  if (step < 0 || step > VK_SAVE_STEP_FOLDER) return RC_INVALID_PARAMETER;
  g_saveFault.store(step);
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_save_drawing(const DrawingHandle* d, const char* path) {
  VK_FAULT("vk_save_drawing");
  VK_STATE(d);
  if (!path || !*path) return RC_INVALID_PARAMETER;
  return guarded([&] {
    const std::vector<uint8_t> body = payload(s->c);
    if (uint64_t(body.size()) + 20 > VK_MAX_FILE_BYTES) return RC_FILE_ERROR;
    Writer head;
    head.bytes("ZVKD", 4);
    head.u32(VK_FILE_VERSION);
    head.u64(body.size());
    return save_file(path, head.b.data(), head.b.size(), body, crc32(body.data(), body.size()));
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_load_drawing(DrawingHandle* d, const char* path) {
  VK_FAULT("vk_load_drawing");
  VK_MUTABLE(d);
  if (!path || !*path) return RC_INVALID_PARAMETER;
  return guarded([&] {
    zor::RegularFile f;
    if (f.open(path, VK_MAX_FILE_BYTES) != 0) return RC_FILE_ERROR;
    if (f.size() < 20) return RC_BAD_FILE;
    uint8_t head[16];
    if (f.read(head, sizeof head) != 0) return RC_FILE_ERROR;
    uint32_t version;
    uint64_t length;
    std::memcpy(&version, head + 4, 4);
    std::memcpy(&length, head + 8, 8);
    if (std::memcmp(head, "ZVKD", 4) != 0 || version == 0) return RC_BAD_FILE;
    if (version > VK_FILE_VERSION) return RC_FILE_VERSION;
    if (length != f.size() - 20) return RC_BAD_FILE;
    // The payload and its checksum: the file's size is known to fit the cap.
    std::vector<uint8_t> data(size_t(length) + 4);
    if (f.read(data.data(), data.size()) != 0) return RC_FILE_ERROR;
    uint32_t crc;
    std::memcpy(&crc, data.data() + length, 4);
    if (crc != crc32(data.data(), size_t(length))) return RC_BAD_FILE;
    Reader r{data.data(), size_t(length)};
    Content c;
    c.s.camera = default_camera();
    const int32_t rc = parse(r, c);
    if (rc != RC_SUCCESS) return rc;
    s->c = std::move(c);
    return RC_SUCCESS;
  });
}
