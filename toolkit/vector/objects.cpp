// Object records: checking, storing in the drawing's arrays, handing back with new
// blocks, releasing.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "state.h"

namespace vk {

namespace {

// Turns callers' object records into compact entries of the drawing's Content and back again.
// store_object checks a record, strips its addresses and spreads its data over shared arrays:
// record bytes, points, one auxiliary array chosen by kind, and a table of images. An Obj in a
// layer's list keeps the offsets, used lengths and capacities. Replaced or removed data stays
// behind as counted garbage until maybe_compact rebuilds the arrays. export_object goes the other
// way and gives the caller newly allocated blocks, which release_blocks frees. The vk_ functions
// at the end check handles, locks and kinds before they call these helpers.
constexpr uint32_t kMaxPoints = VK_MAX_POINTS;
constexpr uint32_t kMaxTextUnits = VK_MAX_TEXT_UNITS;

// For these kinds check_record and store_object read count and points through r->polyline,
// whichever kind it is. Their structs must therefore keep those two fields at the same offsets.
bool is_point_list(ObjectKind k) {
  return k == OBJECT_POLYLINE || k == OBJECT_POLYBEZIER || k == OBJECT_POLYGON ||
         k == OBJECT_SPLINE || k == OBJECT_POLYDRAW;
}

// The image a record carries, if any: the raster's image or a pattern brush.
const BitmapHandle* image_of(const ObjectRecord* r, ObjectKind kind) {
  // A null result means that the kind has no place for an image, or that its brush is not a
  // pattern. A non-null result only names the place; has_image tells whether it is filled.
  if (kind == OBJECT_RASTER) return &r->raster.image.bitmap;
  const BrushInfo* b = brush_of(r, kind);
  if (b && b->kind == BRUSH_PATTERN) return &b->bitmap;
  return nullptr;
}
BitmapHandle* image_of(ObjectRecord* r, ObjectKind kind) {
  // The cast only gives back the write access that the caller's own pointer already had, so the
  // choice of field is written once.
  return const_cast<BitmapHandle*>(image_of(static_cast<const ObjectRecord*>(r), kind));
}

// Accepts null, so the result of image_of can be passed straight in.
bool has_image(const BitmapHandle* b) {
  return b && (b->flags & IK_BITMAP_HAS_IMAGE);
}

// Clears what a brush kind does not use.
void tidy_brush(BrushInfo* b) {
  // Each case keeps the bytes from the start of the struct to the end of one field and zeroes the
  // rest. This rests on the order of fields in BrushInfo: a field moved behind the cut would be
  // wiped from stored records.
  uint8_t* p = reinterpret_cast<uint8_t*>(b);
  size_t used;
  switch (b->kind) {
    case BRUSH_STANDARD:
      used = offsetof(BrushInfo, stdHatch) + 4;
      break;
    case BRUSH_PATTERN:
      used = sizeof(BrushInfo);
      break;
    case BRUSH_GRADIENT:
      used = offsetof(BrushInfo, gradient) + 4;
      break;
    case BRUSH_HATCH:
      used = offsetof(BrushInfo, angle) + 8;
      break;
    default:
      // Keeps an unknown kind whole; the memset below then has length zero.
      used = sizeof(BrushInfo);
      break;
  }
  std::memset(p + used, 0, sizeof(BrushInfo) - used);
}

// The stored copy must not keep these, as they point into memory that belongs to the caller.
void clear_bitmap_addresses(BitmapHandle* b) {
  b->pixelsSlot = 0;
  b->coloursSlot = 0;
}

// Makes an Image that owns its pixels and colours, so the caller's bitmap may go away afterwards.
// It works on a separate img, and store_object calls it before it changes an object or an array.
int32_t capture_image(const BitmapHandle* b, Image& img) {
  if (ik_check_bitmap(b) != IK_OK) return RC_BAD_OBJECT_DATA;
  img.meta = *b;
  clear_bitmap_addresses(&img.meta);
  img.storedWidth = ik_stored_width(b);
  img.storedHeight = ik_stored_height(b);
  // Both sizes must be positive before they are turned into size_t for the resize, and a stride
  // below the width would make the rows overlap or run backwards.
  if (img.storedWidth <= 0 || img.storedHeight <= 0 || b->stride < img.storedWidth)
    return RC_BAD_OBJECT_DATA;
  img.pixels.resize(size_t(img.storedWidth) * size_t(img.storedHeight));
  // Copies row by row to drop the padding between source rows. With a stored width of 5 and a
  // stride of 8, the rows at 0, 8 and 16 land at 0, 5 and 10.
  for (int32_t y = 0; y < img.storedHeight; ++y)
    std::memcpy(img.pixels.data() + size_t(y) * size_t(img.storedWidth),
                b->pixels + size_t(y) * size_t(b->stride), size_t(img.storedWidth) * 4);
  // Without a colour table both ends are null and the list becomes empty, which export_object
  // later takes as no table.
  img.colours.assign(b->colours ? b->colours : nullptr,
                     b->colours ? b->colours + b->colourCount : nullptr);
  return RC_SUCCESS;
}

}  // namespace

// vk_object_size is the single list of known kinds; a new kind must be added there before a record
// of it is accepted.
bool kind_valid(ObjectKind kind) {
  return vk_object_size(kind) != 0;
}

// Picks the union member by the kind passed in, not by the record's header, so the two must
// already agree. Returns null for kinds without a pen, such as a raster.
const PenInfo* pen_of(const ObjectRecord* r, ObjectKind kind) {
  switch (kind) {
    case OBJECT_VERTEX:
      return &r->vertex.pen;
    case OBJECT_LINE:
      return &r->line.pen;
    case OBJECT_RECTANGLE:
      return &r->rectangle.pen;
    case OBJECT_POLYLINE:
      return &r->polyline.pen;
    case OBJECT_POLYBEZIER:
      return &r->polyBezier.pen;
    case OBJECT_POLYGON:
      return &r->polygon.pen;
    case OBJECT_ELLIPSE:
      return &r->ellipse.pen;
    case OBJECT_CIRCLE:
      return &r->circle.pen;
    case OBJECT_ARC:
      return &r->arc.pen;
    case OBJECT_ELLIPTICAL_ARC:
      return &r->ellipticalArc.pen;
    // Both kinds use the one PieObject layout, here as in brush_of and vk_object_size.
    case OBJECT_PIE:
    case OBJECT_CHORD:
      return &r->pie.pen;
    case OBJECT_POLYDRAW:
      return &r->polyDraw.pen;
    case OBJECT_TEXT:
      return &r->text.pen;
    case OBJECT_CLONE:
      return &r->clone.pen;
    case OBJECT_HPOLYBEZIER:
      return &r->hpolyBezier.pen;
    case OBJECT_SPLINE:
      return &r->spline.pen;
    default:
      return nullptr;
  }
}
PenInfo* pen_of(ObjectRecord* r, ObjectKind kind) {
  return const_cast<PenInfo*>(pen_of(static_cast<const ObjectRecord*>(r), kind));
}

// Null means that the kind has no brush, and callers test for it. The result points into the
// record itself, so tidy_brush changes the stored record through it.
const BrushInfo* brush_of(const ObjectRecord* r, ObjectKind kind) {
  switch (kind) {
    case OBJECT_RECTANGLE:
      return &r->rectangle.brush;
    case OBJECT_POLYGON:
      return &r->polygon.brush;
    case OBJECT_ELLIPSE:
      return &r->ellipse.brush;
    case OBJECT_CIRCLE:
      return &r->circle.brush;
    case OBJECT_PIE:
    case OBJECT_CHORD:
      return &r->pie.brush;
    case OBJECT_POLYDRAW:
      return &r->polyDraw.brush;
    case OBJECT_TEXT:
      return &r->text.brush;
    case OBJECT_CLONE:
      return &r->clone.brush;
    default:
      return nullptr;
  }
}
BrushInfo* brush_of(ObjectRecord* r, ObjectKind kind) {
  return const_cast<BrushInfo*>(brush_of(static_cast<const ObjectRecord*>(r), kind));
}

// Fills out with the offsets of the kind's pointer fields and returns how many there are; entries
// beyond that number are left unset. store_object zeroes these fields, so a pointer field missing
// here would leave a caller's address in the stored record.
int pointer_fields(ObjectKind kind, PointerField out[2]) {
  switch (kind) {
    case OBJECT_POLYLINE:
    case OBJECT_POLYBEZIER:
    case OBJECT_POLYGON:
    case OBJECT_SPLINE:
      out[0] = {uint32_t(offsetof(PolylineObject, points))};
      return 1;
    case OBJECT_POLYDRAW:
      out[0] = {uint32_t(offsetof(PolyDrawObject, points))};
      out[1] = {uint32_t(offsetof(PolyDrawObject, types))};
      return 2;
    case OBJECT_HPOLYBEZIER:
      out[0] = {uint32_t(offsetof(HPolyBezierObject, points))};
      out[1] = {uint32_t(offsetof(HPolyBezierObject, sectionCounts))};
      return 2;
    case OBJECT_TEXT:
      out[0] = {uint32_t(offsetof(TextObject, text))};
      return 1;
    default:
      return 0;
  }
}

// The sizes are written out because sizeof gives only the layout of the present build, where
// pointers may be wider. A change to a record struct does not reach these numbers by itself. An
// unknown kind gives 0, as in vk_object_size.
uint32_t i386_record_size(ObjectKind kind) {
  switch (kind) {
    case OBJECT_VERTEX:
      return 124;
    case OBJECT_LINE:
      return 152;
    case OBJECT_RECTANGLE:
      return 324;
    case OBJECT_POLYLINE:
      return 104;
    case OBJECT_POLYBEZIER:
      return 108;
    case OBJECT_POLYGON:
      return 280;
    case OBJECT_ELLIPSE:
      return 312;
    case OBJECT_CIRCLE:
      return 304;
    case OBJECT_ARC:
      return 148;
    case OBJECT_ELLIPTICAL_ARC:
      return 156;
    case OBJECT_PIE:
    case OBJECT_CHORD:
      return 320;
    case OBJECT_POLYDRAW:
      return 280;
    case OBJECT_TEXT:
      return 416;
    case OBJECT_RASTER:
      return 256;
    case OBJECT_CLONE:
      return 364;
    case OBJECT_HPOLYBEZIER:
      return 108;
    case OBJECT_SPLINE:
      return 108;
    default:
      return 0;
  }
}

namespace {

// The index of the item with `id`. Items are added with ever larger ids and
// deleted without reordering, so their ids rise with the index and a binary search
// finds them; a file may list them in another order, and then the search misses
// and every item is looked at.
template <class Item>
int find_index_by_id(const std::vector<Item>& items, uint32_t id) {
  const auto at = std::lower_bound(items.begin(), items.end(), id,
                                   [](const Item& item, uint32_t key) { return item.id < key; });
  // The id is compared again because lower_bound gives the first item not below the key, which may
  // be another item or the end.
  if (at != items.end() && at->id == id) return int(at - items.begin());
  // An id that is not in the list also costs this full scan.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].id == id) return int(i);
  return -1;
}

}  // namespace

int find_layer_index(const Content& c, uint32_t id) {
  return find_index_by_id(c.layers, id);
}
int find_group_index(const Content& c, uint32_t id) {
  return find_index_by_id(c.groups, id);
}

bool find_object(const Content& c, uint32_t id, size_t* li, size_t* pos) {
  // Id 0 stands for no object. On a false return li and pos are left unwritten, so callers must
  // test the result before using them.
  if (id == 0) return false;
  for (size_t l = 0; l < c.layers.size(); ++l) {
    const std::vector<Obj>& objs = c.layers[l].objs;
    for (size_t i = 0; i < objs.size(); ++i)
      if (objs[i].id == id) {
        *li = l;
        *pos = i;
        return true;
      }
  }
  return false;
}

// Checks what the later steps rely on, without changing the drawing. The order matters: the kind
// is settled first, then the size, and only then are fields of that kind's struct read.
int32_t check_record(const Content& c, const ObjectRecord* r, ObjectKind kind) {
  if (!r) return RC_INVALID_PARAMETER;
  if (!kind_valid(kind) || r->header.kind != kind) return RC_INVALID_OBJECT_KIND;
  if (r->header.size != vk_object_size(kind)) return RC_BAD_OBJECT_DATA;
  if (r->header.rasterOp < 1 || r->header.rasterOp > 16) return RC_BAD_OBJECT_DATA;
  // Group 0 means no group, so only other ids have to exist.
  if (r->header.groupId && find_group_index(c, r->header.groupId) < 0) return RC_GROUP_NOT_FOUND;
  if (is_point_list(kind)) {
    const int32_t n = r->polyline.count;
    // A count of zero or less is accepted and its pointers are not looked at. store_object then
    // stores no points, so a count of -3 comes back from export_object as 0.
    if (n > 0) {
      if (!r->polyline.points || uint32_t(n) > kMaxPoints) return RC_BAD_OBJECT_DATA;
      if (kind == OBJECT_POLYDRAW && !r->polyDraw.types) return RC_BAD_OBJECT_DATA;
    }
  }
  if (kind == OBJECT_HPOLYBEZIER) {
    const int32_t s = r->hpolyBezier.sectionCount;
    if (s > 0) {
      if (!r->hpolyBezier.sectionCounts || !r->hpolyBezier.points || uint32_t(s) > kMaxPoints)
        return RC_BAD_OBJECT_DATA;
      // The sections share one starting point, so counts of 3 and 3 need 1 + 3 + 3 = 7 points. The
      // sum is 64 bits wide and is tested at each step, which also keeps the 32-bit sum in
      // store_object from wrapping.
      uint64_t total = 1;
      for (int32_t i = 0; i < s; ++i) {
        if (r->hpolyBezier.sectionCounts[i] < 0) return RC_BAD_OBJECT_DATA;
        total += uint64_t(r->hpolyBezier.sectionCounts[i]);
        if (total > kMaxPoints) return RC_BAD_OBJECT_DATA;
      }
    }
  }
  if (kind == OBJECT_TEXT && r->text.text) {
    // Looks for the terminator within the limit, so an unterminated text is not read without end.
    // The longest accepted text has kMaxTextUnits - 1 units before its zero.
    uint32_t n = 0;
    while (n < kMaxTextUnits && r->text.text[n]) ++n;
    if (n == kMaxTextUnits) return RC_BAD_OBJECT_DATA;
  }
  if (kind == OBJECT_RASTER && r->raster.image.size != sizeof(RasterImage))
    return RC_BAD_OBJECT_DATA;
  if (kind == OBJECT_CLONE && find_group_index(c, r->clone.group.id) < 0) return RC_GROUP_NOT_FOUND;
  const BitmapHandle* img = image_of(r, kind);
  // A record without an image passes; the bitmap is checked only when its flag says that it holds
  // one.
  if (has_image(img) && ik_check_bitmap(img) != IK_OK) return RC_BAD_OBJECT_DATA;
  return RC_SUCCESS;
}

// Adds an object at position in layer li, or replaces the one there. Replacing needs the same kind
// as before, since the record is overwritten in place; vk_set_object checks this. forcedId sets
// the id of a new object, and 0 draws the next free one.
int32_t store_object(Content& c, size_t li, size_t position, bool replace, const ObjectRecord* r,
                     ObjectKind kind, uint32_t forcedId, uint32_t* idOut) {
  const int32_t ok = check_record(c, r, kind);
  if (ok != RC_SUCCESS) return ok;
  c.frame.exact = false;  // the frame, if kept, no longer follows from the objects
  const uint32_t size = vk_object_size(kind);

  // The stored record: the caller's bytes without addresses.
  ObjectRecord rec;
  // Only size bytes are read from the caller, who may hold just the struct of this kind; the rest
  // of the union stays zero.
  std::memset(&rec, 0, sizeof rec);
  std::memcpy(&rec, r, size);
  PointerField pf[2];
  const int npf = pointer_fields(kind, pf);
  // The addresses belong to the caller. With them zeroed, a record exported without points or text
  // carries null pointers.
  for (int i = 0; i < npf; ++i)
    std::memset(reinterpret_cast<uint8_t*>(&rec) + pf[i].offset, 0, sizeof(void*));
  if (BrushInfo* b = brush_of(&rec, kind)) tidy_brush(b);

  // Blocks.
  const Point3* srcPts = nullptr;
  uint32_t npts = 0, naux = 0;
  if (is_point_list(kind) && r->polyline.count > 0) {
    srcPts = r->polyline.points;
    npts = uint32_t(r->polyline.count);
    // A polydraw has one type entry for each point.
    if (kind == OBJECT_POLYDRAW) naux = npts;
  } else if (kind == OBJECT_HPOLYBEZIER && r->hpolyBezier.sectionCount > 0) {
    naux = uint32_t(r->hpolyBezier.sectionCount);
    uint32_t total = 1;
    for (uint32_t i = 0; i < naux; ++i) total += uint32_t(r->hpolyBezier.sectionCounts[i]);
    npts = total;
    srcPts = r->hpolyBezier.points;
  } else if (kind == OBJECT_TEXT && r->text.text) {
    while (r->text.text[naux]) ++naux;
  }
  // The image is captured before an id is drawn or the arrays grow, so an error return from here
  // leaves the stored objects as they were.
  Image img;
  bool withImage = false;
  if (const BitmapHandle* b = image_of(r, kind); has_image(b)) {
    const int32_t cap = capture_image(b, img);
    if (cap != RC_SUCCESS) return cap;
    withImage = true;
  }
  if (BitmapHandle* b = image_of(&rec, kind)) {
    clear_bitmap_addresses(b);
    if (!withImage) b->flags &= ~IK_BITMAP_HAS_IMAGE;
  }

  Layer& layer = c.layers[li];
  Obj o;
  // Starting from the old entry carries over its id, offsets, capacities and image slot, which the
  // steps below reuse or give up.
  if (replace) o = layer.objs[position];
  o.kind = kind;
  o.id = replace ? o.id : (forcedId ? forcedId : c.nextObjectId++);
  // Keeps the counter above a forced id, so that a later object does not get the same one: forcing
  // 40 while the counter stands at 12 moves it to 41.
  if (forcedId && forcedId >= c.nextObjectId) c.nextObjectId = forcedId + 1;
  rec.header.id = o.id;
  rec.header.layerId = layer.id;
  o.group = rec.header.groupId;

  // Points.
  if (replace && npts <= o.cpts) {
    std::copy(srcPts, srcPts + npts, c.points.begin() + o.pts);
  } else {
    if (replace) c.garbage += uint64_t(o.cpts) * sizeof(Point3);
    o.pts = uint32_t(c.points.size());
    o.cpts = npts;
    if (npts) c.points.insert(c.points.end(), srcPts, srcPts + npts);
  }
  o.npts = npts;
  // Auxiliary entries.
  auto put_aux = [&](auto& arena, const auto* src, size_t unit) {
    if (replace && naux <= o.caux && o.kind == kind) {
      std::copy(src, src + naux, arena.begin() + o.aux);
    } else {
      if (replace) c.garbage += uint64_t(o.caux) * unit;
      o.aux = uint32_t(arena.size());
      o.caux = naux;
      if (naux) arena.insert(arena.end(), src, src + naux);
    }
  };
  if (kind == OBJECT_POLYDRAW)
    put_aux(c.bytes, r->polyDraw.types, 1);
  else if (kind == OBJECT_HPOLYBEZIER)
    put_aux(c.ints, r->hpolyBezier.sectionCounts, 4);
  else if (kind == OBJECT_TEXT)
    put_aux(c.text, r->text.text, 2);
  else {
    if (replace) c.garbage += o.caux;
    o.aux = o.caux = 0;
  }
  o.naux = naux;
  // Image.
  if (withImage) {
    // A negative img means that the object has no slot yet. Slots given up earlier are used first,
    // so the table does not grow without need.
    if (o.img < 0) {
      if (!c.freeImages.empty()) {
        o.img = c.freeImages.back();
        c.freeImages.pop_back();
      } else {
        c.images.emplace_back();
        o.img = int32_t(c.images.size() - 1);
      }
    }
    // Puts a new Image in the slot instead of changing the old one, so another holder of the old
    // shared pointer keeps its pixels.
    c.images[size_t(o.img)] = std::make_shared<const Image>(std::move(img));
  } else if (o.img >= 0) {
    // The slot stays in the table, emptied and listed as free, because removing it would shift the
    // indexes that other objects hold.
    c.images[size_t(o.img)] = nullptr;
    c.freeImages.push_back(o.img);
    o.img = -1;
  }
  // Record.
  if (!replace) {
    o.rec = uint32_t(c.recs.size());
    c.recs.insert(c.recs.end(), reinterpret_cast<uint8_t*>(&rec),
                  reinterpret_cast<uint8_t*>(&rec) + size);
    layer.objs.insert(layer.objs.begin() + std::ptrdiff_t(position), o);
  } else {
    std::memcpy(c.recs.data() + o.rec, &rec, size);
    layer.objs[position] = o;
  }
  if (idOut) *idOut = o.id;
  return RC_SUCCESS;
}

// Takes the object out of its layer but leaves its bytes in the arrays, counted as garbage. The
// image is released at once. Later objects of the layer move down by one, so positions found
// earlier no longer hold.
void remove_object(Content& c, size_t li, size_t position) {
  c.frame.exact = false;
  Layer& layer = c.layers[li];
  const Obj o = layer.objs[position];
  c.garbage += vk_object_size(o.kind) + uint64_t(o.cpts) * sizeof(Point3) + uint64_t(o.caux) * 4;
  if (o.img >= 0) {
    c.images[size_t(o.img)] = nullptr;
    c.freeImages.push_back(o.img);
  }
  layer.objs.erase(layer.objs.begin() + std::ptrdiff_t(position));
}

// Copies the live blocks into new arrays and rewrites the offsets in each Obj. Ids and positions
// in the layers stay the same, but pointers into the old arrays, such as those from record_of, are
// void afterwards.
void maybe_compact(Content& c) {
  const uint64_t total = c.recs.size() + c.points.size() * sizeof(Point3) + c.bytes.size() +
                         c.ints.size() * 4 + c.text.size() * 2;
  // Runs only when the garbage is at least 1 MiB and at least half of the total. 1 MiB of garbage
  // in 3 MiB is left alone; in 2 MiB it is cleared out.
  if (c.garbage < (1u << 20) || c.garbage * 2 < total) return;
  Content n;
  n.recs.reserve(c.recs.size());
  for (Layer& l : c.layers)
    for (Obj& o : l.objs) {
      const uint32_t size = vk_object_size(o.kind);
      const uint32_t rec = uint32_t(n.recs.size());
      n.recs.insert(n.recs.end(), c.recs.begin() + o.rec, c.recs.begin() + o.rec + size);
      o.rec = rec;
      const uint32_t pts = uint32_t(n.points.size());
      n.points.insert(n.points.end(), c.points.begin() + o.pts, c.points.begin() + o.pts + o.npts);
      o.pts = pts;
      // Spare room is dropped too, so the next replacement with more points than now appends a new
      // block.
      o.cpts = o.npts;
      auto move_aux = [&](auto& from, auto& to) {
        const uint32_t at = uint32_t(to.size());
        to.insert(to.end(), from.begin() + o.aux, from.begin() + o.aux + o.naux);
        o.aux = at;
        o.caux = o.naux;
      };
      if (o.kind == OBJECT_POLYDRAW)
        move_aux(c.bytes, n.bytes);
      else if (o.kind == OBJECT_HPOLYBEZIER)
        move_aux(c.ints, n.ints);
      else if (o.kind == OBJECT_TEXT)
        move_aux(c.text, n.text);
      if (o.img >= 0) {
        // Images are numbered anew without gaps, which is why the list of free slots can be
        // emptied after the swap.
        n.images.push_back(std::move(c.images[size_t(o.img)]));
        o.img = int32_t(n.images.size() - 1);
      }
    }
  c.recs.swap(n.recs);
  c.points.swap(n.points);
  c.bytes.swap(n.bytes);
  c.ints.swap(n.ints);
  c.text.swap(n.text);
  c.images.swap(n.images);
  c.freeImages.clear();
  c.garbage = 0;
}

namespace {

// Frees what export_object allocated and clears the pointers and counts. The blocks go to ik_free,
// so they must come from ik_alloc and not from the caller's own memory.
void release_blocks(ObjectKind kind, ObjectRecord* r) {
  switch (kind) {
    case OBJECT_POLYLINE:
    case OBJECT_POLYBEZIER:
    case OBJECT_POLYGON:
    case OBJECT_SPLINE:
      ik_free(r->polyline.points);
      r->polyline.points = nullptr;
      r->polyline.count = 0;
      break;
    case OBJECT_POLYDRAW:
      ik_free(r->polyDraw.points);
      ik_free(r->polyDraw.types);
      r->polyDraw.points = nullptr;
      r->polyDraw.types = nullptr;
      r->polyDraw.count = 0;
      break;
    case OBJECT_HPOLYBEZIER:
      ik_free(r->hpolyBezier.points);
      ik_free(r->hpolyBezier.sectionCounts);
      r->hpolyBezier.points = nullptr;
      r->hpolyBezier.sectionCounts = nullptr;
      r->hpolyBezier.sectionCount = 0;
      break;
    case OBJECT_TEXT:
      ik_free(r->text.text);
      r->text.text = nullptr;
      break;
    default:
      break;
  }
  if (BitmapHandle* b = image_of(r, kind); has_image(b)) ik_free_bitmap(b);
}

// Copies n items into a new block and adds extra zeroed items. failed is set on failure and never
// reset, so several calls can share one flag that is tested once at the end.
template <class T>
T* dup_block(const T* src, uint32_t n, uint32_t extra, bool* failed) {
  T* p = static_cast<T*>(ik_alloc(uint32_t((n + extra) * sizeof(T))));
  if (!p) {
    *failed = true;
    return nullptr;
  }
  if (n) std::memcpy(p, src, n * sizeof(T));
  if (extra) std::memset(p + n, 0, extra * sizeof(T));
  return p;
}

}  // namespace

// Builds the record in a local copy and writes out only on success, so a failure leaves the
// caller's record untouched. out needs room for the size of o.kind, and the caller then owns the
// blocks.
int32_t export_object(const Content& c, size_t li, const Obj& o, ObjectRecord* out) {
  ObjectRecord r;
  std::memset(&r, 0, sizeof r);
  std::memcpy(&r, c.recs.data() + o.rec, vk_object_size(o.kind));
  r.header.id = o.id;
  r.header.layerId = c.layers[li].id;
  bool failed = false;
  const Point3* pts = c.points.data() + o.pts;
  switch (o.kind) {
    case OBJECT_POLYLINE:
    case OBJECT_POLYBEZIER:
    case OBJECT_POLYGON:
    case OBJECT_SPLINE:
      r.polyline.count = int32_t(o.npts);
      r.polyline.points = o.npts ? dup_block(pts, o.npts, 0, &failed) : nullptr;
      break;
    case OBJECT_POLYDRAW:
      r.polyDraw.count = int32_t(o.npts);
      if (o.npts) {
        r.polyDraw.points = dup_block(pts, o.npts, 0, &failed);
        r.polyDraw.types = dup_block(c.bytes.data() + o.aux, o.naux, 0, &failed);
      }
      break;
    case OBJECT_HPOLYBEZIER:
      r.hpolyBezier.sectionCount = int32_t(o.naux);
      if (o.naux) {
        r.hpolyBezier.points = dup_block(pts, o.npts, 0, &failed);
        r.hpolyBezier.sectionCounts = dup_block(c.ints.data() + o.aux, o.naux, 0, &failed);
      }
      break;
    case OBJECT_TEXT:
      // The extra unit is the terminator, which is not stored: three units come back as a block of
      // four. An empty text comes back as null, just like a missing one.
      r.text.text = o.naux ? dup_block(c.text.data() + o.aux, o.naux, 1, &failed) : nullptr;
      break;
    default:
      break;
  }
  int32_t result = failed ? RC_NO_MEMORY : RC_SUCCESS;
  if (!failed && o.img >= 0) {
    const Image& img = *c.images[size_t(o.img)];
    BitmapHandle* b = image_of(&r, o.kind);
    BitmapHandle made;
    std::memset(&made, 0, sizeof made);
    const int32_t depth = img.meta.bitsPerPixel;
    // A colour table is passed on only when it is complete for the depth: at 4 bits it must have
    // exactly 16 entries.
    const bool table = depth <= 8 && img.colours.size() == (size_t(1) << depth);
    const uint32_t align = img.meta.rowAlignment;
    const int32_t rc = ik_create_bitmap(
        &made, sizeof(BitmapHandle), int32_t(img.meta.kind ? img.meta.kind : IK_BITMAP_KIND_RASTER),
        img.meta.width, img.meta.height, depth, img.meta.orientation,
        table ? img.colours.data() : nullptr,
        (align == 1 || align == 2 || align == 4 || align == 8) ? int32_t(align) : 4,
        img.pixels.data(), 0);
    if (rc != IK_OK) {
      result = rc == IK_NO_MEMORY ? RC_NO_MEMORY : rc;
    } else {
      // These values are not among the arguments of ik_create_bitmap, so they are copied over from
      // the stored description.
      made.reserved0 = img.meta.reserved0;
      made.xPixelsPerMetre = img.meta.xPixelsPerMetre;
      made.yPixelsPerMetre = img.meta.yPixelsPerMetre;
      *b = made;
    }
  }
  if (result != RC_SUCCESS) {
    // One block may have been made before another failed; this gives back what r holds so far.
    release_blocks(o.kind, &r);
    return result;
  }
  std::memcpy(out, &r, vk_object_size(o.kind));
  return RC_SUCCESS;
}

}  // namespace vk

using namespace vk;

// Gives the size that a record's header must state and the number of bytes copied in and out. 0
// marks an unknown kind, which kind_valid relies on.
ZOR_EXTERN_C ZOR_EXPORT uint32_t ZOR_CALL vk_object_size(ObjectKind kind) {
  switch (kind) {
    case OBJECT_VERTEX:
      return sizeof(VertexObject);
    case OBJECT_LINE:
      return sizeof(LineObject);
    case OBJECT_RECTANGLE:
      return sizeof(RectangleObject);
    case OBJECT_POLYLINE:
      return sizeof(PolylineObject);
    case OBJECT_POLYBEZIER:
      return sizeof(PolyBezierObject);
    case OBJECT_POLYGON:
      return sizeof(PolygonObject);
    case OBJECT_ELLIPSE:
      return sizeof(EllipseObject);
    case OBJECT_CIRCLE:
      return sizeof(CircleObject);
    case OBJECT_ARC:
      return sizeof(ArcObject);
    case OBJECT_ELLIPTICAL_ARC:
      return sizeof(EllipticalArcObject);
    case OBJECT_PIE:
    case OBJECT_CHORD:
      return sizeof(PieObject);
    case OBJECT_POLYDRAW:
      return sizeof(PolyDrawObject);
    case OBJECT_TEXT:
      return sizeof(TextObject);
    case OBJECT_RASTER:
      return sizeof(RasterObject);
    case OBJECT_CLONE:
      return sizeof(CloneObject);
    case OBJECT_HPOLYBEZIER:
      return sizeof(HPolyBezierObject);
    case OBJECT_SPLINE:
      return sizeof(SplineObject);
    default:
      return 0;
  }
}

// Returns a pointer into the caller's record, not a copy, and trusts the kind in its header. Null
// comes back for a null record or a kind without a pen.
ZOR_EXTERN_C ZOR_EXPORT PenInfo* ZOR_CALL vk_object_pen(ObjectRecord* record) {
  return record ? pen_of(record, record->header.kind) : nullptr;
}
ZOR_EXTERN_C ZOR_EXPORT BrushInfo* ZOR_CALL vk_object_brush(ObjectRecord* record) {
  return record ? brush_of(record, record->header.kind) : nullptr;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_init_object(ObjectRecord* record) {
  int32_t f;
  if (take_fault("vk_init_object", &f)) return f;
  if (!record) return RC_INVALID_PARAMETER;
  // Clears a full ObjectRecord, so the memory must be that large, not just the struct of one kind.
  // The size is left at 0, and check_record refuses the record until the caller fills in kind and
  // size.
  std::memset(record, 0, sizeof *record);
  record->header.rasterOp = 13;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_free_object(ObjectKind kind, ObjectRecord* record) {
  int32_t f;
  if (take_fault("vk_free_object", &f)) return f;
  if (!record) return RC_INVALID_PARAMETER;
  // The kind decides which pointers are freed, so it has to match the header.
  if (!kind_valid(kind) || record->header.kind != kind) return RC_INVALID_OBJECT_KIND;
  release_blocks(kind, record);
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_get_object(const DrawingHandle* d, const ObjectRef* ref,
                                                       ObjectKind kind, ObjectRecord* record) {
  int32_t f;
  if (take_fault("vk_get_object", &f)) return f;
  State* s = state_of(d);
  if (!s || !ref || !record) return RC_INVALID_PARAMETER;
  size_t li, pos;
  if (!find_object(s->c, ref->id, &li, &pos)) return RC_OBJECT_NOT_FOUND;
  const Obj& o = s->c.layers[li].objs[pos];
  // The stored object, the reference and the argument must agree, because the caller's record may
  // only have room for the kind asked for.
  if (o.kind != kind || ref->kind != kind) return RC_INVALID_OBJECT_KIND;
  return guarded([&] { return export_object(s->c, li, o, record); });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_set_object(DrawingHandle* d, const ObjectRef* ref,
                                                       ObjectKind kind,
                                                       const ObjectRecord* record) {
  int32_t f;
  if (take_fault("vk_set_object", &f)) return f;
  State* s = state_of(d);
  if (!s || !ref || !record) return RC_INVALID_PARAMETER;
  if (s->locked) return RC_VECTOR_LOCKED;
  Content& c = s->c;
  size_t li, pos;
  if (!find_object(c, ref->id, &li, &pos)) return RC_OBJECT_NOT_FOUND;
  if (c.layers[li].objs[pos].kind != kind || ref->kind != kind) return RC_INVALID_OBJECT_KIND;
  if (c.layers[li].locked) return RC_LAYER_LOCKED;
  size_t target = li;
  // A layer id of 0, or the object's present one, leaves it where it is. Another id asks for a
  // move, and then the target layer must exist and be unlocked as well.
  if (record->header.layerId && record->header.layerId != c.layers[li].id) {
    const int t = find_layer_index(c, record->header.layerId);
    if (t < 0) return RC_LAYER_NOT_FOUND;
    if (c.layers[size_t(t)].locked) return RC_LAYER_LOCKED;
    target = size_t(t);
  }
  return guarded([&] {
    int32_t rc = store_object(c, li, pos, true, record, kind, 0, nullptr);
    if (rc == RC_SUCCESS) maybe_compact(c);
    if (rc != RC_SUCCESS || target == li) return rc;
    if (!find_object(c, ref->id, &li, &pos)) return RC_OBJECT_NOT_FOUND;
    // Move to the end of the other layer.
    Obj o = c.layers[li].objs[pos];
    // Room is made before the erase, so the push_back needs no allocation and the object cannot
    // get lost between the two layers.
    c.layers[target].objs.reserve(c.layers[target].objs.size() + 1);
    c.layers[li].objs.erase(c.layers[li].objs.begin() + std::ptrdiff_t(pos));
    c.layers[target].objs.push_back(o);
    // store_object wrote the id of the old layer into the record, so it is set again after the
    // move.
    record_of(c, o)->header.layerId = c.layers[target].id;
    return RC_SUCCESS;
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_add_object(DrawingHandle* d, uint32_t placement,
                                                       ObjectKind kind, const ObjectRecord* record,
                                                       ObjectRef* addResult) {
  int32_t f;
  if (take_fault("vk_add_object", &f)) return f;
  State* s = state_of(d);
  if (!s || !record || (placement != VK_PLACE_TOP && placement != VK_PLACE_BOTTOM))
    return RC_INVALID_PARAMETER;
  if (s->locked) return RC_VECTOR_LOCKED;
  Content& c = s->c;
  // store_object repeats this check, but it has to pass here first, or a bad record could leave a
  // newly made layer behind in an empty drawing.
  const int32_t ok = check_record(c, record, kind);
  if (ok != RC_SUCCESS) return ok;
  return guarded([&] {
    int li;
    if (record->header.layerId) {
      li = find_layer_index(c, record->header.layerId);
      if (li < 0) return RC_LAYER_NOT_FOUND;
    } else {
      // A drawing without layers gets its first one here and makes it active, so the lookup below
      // finds it.
      if (c.layers.empty()) {
        Layer l;
        l.id = c.nextLayerId++;
        const char16_t name[] = u"Layer 1";
        std::memcpy(l.name, name, sizeof name);
        c.layers.push_back(l);
        c.activeLayer = l.id;
      }
      li = find_layer_index(c, c.activeLayer);
      if (li < 0) return RC_LAYER_NOT_FOUND;
    }
    if (c.layers[size_t(li)].locked) return RC_LAYER_LOCKED;
    // The end of the list is the top and index 0 is the bottom.
    const size_t pos = placement == VK_PLACE_TOP ? c.layers[size_t(li)].objs.size() : 0;
    uint32_t id = 0;
    const int32_t rc = store_object(c, size_t(li), pos, false, record, kind, 0, &id);
    if (rc == RC_SUCCESS && addResult) {
      addResult->id = id;
      addResult->kind = kind;
    }
    return rc;
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_delete_object(DrawingHandle* d, const ObjectRef* ref) {
  int32_t f;
  if (take_fault("vk_delete_object", &f)) return f;
  State* s = state_of(d);
  if (!s || !ref) return RC_INVALID_PARAMETER;
  if (s->locked) return RC_VECTOR_LOCKED;
  size_t li, pos;
  if (!find_object(s->c, ref->id, &li, &pos)) return RC_OBJECT_NOT_FOUND;
  if (s->c.layers[li].locked) return RC_LAYER_LOCKED;
  remove_object(s->c, li, pos);
  guarded([&] {
    maybe_compact(s->c);
    return RC_SUCCESS;
  });
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_object_count(const DrawingHandle* d,
                                                         const LayerHandle* layer) {
  int32_t f;
  if (take_fault("vk_object_count", &f)) return f;
  State* s = state_of(d);
  if (!s) return RC_INVALID_PARAMETER;
  // With a layer the count covers that layer only; with null it is the sum over the drawing.
  if (layer) {
    const int li = find_layer_index(s->c, layer->id);
    if (li < 0) return RC_LAYER_NOT_FOUND;
    return int32_t(s->c.layers[size_t(li)].objs.size());
  }
  size_t n = 0;
  for (const Layer& l : s->c.layers) n += l.objs.size();
  return int32_t(n);
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_object_at(const DrawingHandle* d,
                                                      const LayerHandle* layer, int32_t index,
                                                      ObjectRef* ref) {
  int32_t f;
  if (take_fault("vk_object_at", &f)) return f;
  State* s = state_of(d);
  if (!s || !ref || index < 0) return RC_INVALID_PARAMETER;
  // Without a layer the index runs through the layers in order. With layers of 3 and 2 objects,
  // index 4 skips the first, becomes 1 and names the second object of the second layer.
  size_t i = size_t(index);
  for (const Layer& l : s->c.layers) {
    if (layer && l.id != layer->id) continue;
    if (i < l.objs.size()) {
      ref->id = l.objs[i].id;
      ref->kind = l.objs[i].kind;
      return RC_SUCCESS;
    }
    // In a named layer an index past its end is an error and does not run on into the next layer.
    if (layer) return RC_INVALID_PARAMETER;
    i -= l.objs.size();
  }
  return layer && find_layer_index(s->c, layer->id) < 0 ? RC_LAYER_NOT_FOUND : RC_INVALID_PARAMETER;
}
