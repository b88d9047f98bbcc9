// The record check of the object sheet.
#include "object/record_check.h"

#include <zor/ik.h>
#include <zor/vk.h>

#include <cstdint>
#include <cstring>

namespace vecdlg {
namespace {

// Whether `block` is an ik_alloc block of at least `count` entries of `entry_size`
// bytes.
bool block_holds(const void* block, uint64_t count, uint64_t entry_size) {
  // The product is formed in 64 bits so that it cannot wrap, and callers cap the count before they
  // get here.
  return block && uint64_t(ik_block_size(block)) >= count * entry_size;
}

bool points_sound(const Point3* points, int32_t count) {
  if (count <= 0) return true;
  return uint32_t(count) <= VK_MAX_POINTS && block_holds(points, uint32_t(count), sizeof(Point3));
}

bool sections_sound(const HPolyBezierObject& o) {
  if (o.sectionCount <= 0) return true;
  const uint32_t sections = uint32_t(o.sectionCount);
  // Both tests come before the loop, which reads one entry of sectionCounts per section.
  if (sections > VK_MAX_POINTS || !block_holds(o.sectionCounts, sections, sizeof(int32_t)))
    return false;
  // Starts at 1 for the curve's first point, since each section adds only as many points as its
  // degree: degrees 3 and 2 need 1 + 3 + 2 = 6 points.
  uint64_t points = 1;
  for (uint32_t i = 0; i < sections; ++i) {
    if (o.sectionCounts[i] < 0) return false;
    points += uint64_t(o.sectionCounts[i]);
    if (points > VK_MAX_POINTS) return false;
  }
  return block_holds(o.points, points, sizeof(Point3));
}

bool text_sound(const char16_t* text) {
  if (!text) return true;
  // Rounds down, so an odd last byte is never read as half a unit: 7 bytes give 2-byte units 0 to
  // 2.
  const uint64_t units = ik_block_size(text) / sizeof(char16_t);
  const uint64_t limit = units < VK_MAX_TEXT_UNITS ? units : VK_MAX_TEXT_UNITS;
  for (uint64_t i = 0; i < limit; ++i)
    if (text[i] == 0) return true;
  return false;
}

bool image_sound(const BitmapHandle& bitmap) {
  return !(bitmap.flags & IK_BITMAP_HAS_IMAGE) || ik_check_bitmap(&bitmap) == IK_OK;
}

}  // namespace

int32_t check_object_record(const KindEntry& entry, const ObjectRecord& r) {
  bool sound = true;
  switch (entry.kind) {
    case OBJECT_POLYLINE:
    case OBJECT_POLYBEZIER:
    case OBJECT_POLYGON:
    case OBJECT_SPLINE:
      // The four share the layout of the point list.
      sound = points_sound(r.polyline.points, r.polyline.count);
      break;
    case OBJECT_POLYDRAW:
      // The points go first because their check also caps the count that sizes the types, one byte
      // per point.
      sound =
          points_sound(r.polyDraw.points, r.polyDraw.count) &&
          (r.polyDraw.count <= 0 || block_holds(r.polyDraw.types, uint32_t(r.polyDraw.count), 1));
      break;
    case OBJECT_HPOLYBEZIER:
      sound = sections_sound(r.hpolyBezier);
      break;
    case OBJECT_TEXT:
      sound = text_sound(r.text.text);
      break;
    case OBJECT_RASTER:
      sound = image_sound(r.raster.image.bitmap);
      break;
    default:
      break;
  }
  if (sound && entry.brushOffset != kNoPart) {
    BrushInfo brush;
    // Copied out rather than addressed in place, because the offset varies with the kind and the
    // packed record need not align the brush.
    std::memcpy(&brush, reinterpret_cast<const unsigned char*>(&r) + entry.brushOffset,
                sizeof(BrushInfo));
    // The bitmap is looked at for this kind alone, as other kinds keep different fields in those
    // bytes.
    if (brush.kind == BRUSH_PATTERN) sound = image_sound(brush.bitmap);
  }
  return sound ? RC_SUCCESS : RC_BAD_OBJECT_DATA;
}

}  // namespace vecdlg
