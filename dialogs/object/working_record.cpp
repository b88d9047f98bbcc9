// The working copy of a caller's record (object/working_record.h).
#include "object/working_record.h"

#include <zor/ik.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vecdlg {
namespace {

unsigned char* at(ObjectRecord* record, uint32_t offset) {
  return reinterpret_cast<unsigned char*>(record) + offset;
}
const unsigned char* at(const ObjectRecord* record, uint32_t offset) {
  return reinterpret_cast<const unsigned char*>(record) + offset;
}

// The records are packed: their fields are read and written by bytes.
template <class T>
T read_at(const ObjectRecord* record, uint32_t offset) {
  T v;
  std::memcpy(&v, at(record, offset), sizeof v);
  return v;
}
template <class T>
void write_at(ObjectRecord* record, uint32_t offset, const T& v) {
  std::memcpy(at(record, offset), &v, sizeof v);
}

bool holds_image(const BitmapHandle& bitmap) {
  return (bitmap.flags & IK_BITMAP_HAS_IMAGE) != 0;
}

// Whether two blocks of the imaging kernel have the same size and bytes.
bool same_block(const void* a, const void* b) {
  const uint32_t size = ik_block_size(a);
  return size != 0 && size == ik_block_size(b) && std::memcmp(a, b, size) == 0;
}

}  // namespace

WorkingRecord::WorkingRecord() {
  std::memset(static_cast<void*>(&copy_), 0, sizeof copy_);
}

WorkingRecord::~WorkingRecord() {
  if (!caller_) return;
  release_copy();
}

void WorkingRecord::add_block(uint32_t offset, bool duplicate_it) {
  Block& b = blocks_[block_count_++];
  b.offset = offset;
  b.original = read_at<void*>(caller_, offset);
  // Only a block the pages read and free is duplicated; any other address (an
  // empty list's, which may be no block at all) is shared and left alone.
  b.duplicate = duplicate_it && b.original && ik_block_size(b.original) != 0 ? b.original : nullptr;
}

void WorkingRecord::add_image(uint32_t offset, bool brush) {
  Image& image = images_[image_count_++];
  image.offset = offset;
  image.brush = brush;
  image.original = read_at<BitmapHandle>(caller_, offset);
  image.duplicated = holds_image(image.original) && (!brush || holds_brush_image(*caller_));
}

bool WorkingRecord::holds_brush_image(const ObjectRecord& record) const {
  if (entry_->brushOffset == kNoPart) return false;
  const auto kind = read_at<int32_t>(&record, entry_->brushOffset + offsetof(BrushInfo, kind));
  const auto bitmap =
      read_at<BitmapHandle>(&record, entry_->brushOffset + offsetof(BrushInfo, bitmap));
  return kind == BRUSH_PATTERN && holds_image(bitmap);
}

int32_t WorkingRecord::begin(const KindEntry& entry, ObjectRecord* caller) {
  entry_ = &entry;
  caller_ = caller;
  size_ = vk_object_size(entry.kind);
  std::memcpy(static_cast<void*>(&copy_), caller, size_);
  switch (entry.kind) {
    case OBJECT_POLYLINE:
    case OBJECT_POLYBEZIER:
    case OBJECT_POLYGON:
    case OBJECT_SPLINE:
      add_block(offsetof(PolylineObject, points), caller->polyline.count > 0);
      break;
    case OBJECT_POLYDRAW:
      add_block(offsetof(PolyDrawObject, points), caller->polyDraw.count > 0);
      add_block(offsetof(PolyDrawObject, types), caller->polyDraw.count > 0);
      break;
    case OBJECT_HPOLYBEZIER:
      // The page frees the points of a curve with sections, and any degrees block.
      add_block(offsetof(HPolyBezierObject, points), caller->hpolyBezier.sectionCount > 0);
      add_block(offsetof(HPolyBezierObject, sectionCounts), true);
      break;
    case OBJECT_TEXT:
      add_block(offsetof(TextObject, text), true);
      break;
    case OBJECT_RASTER:
      add_image(offsetof(RasterObject, image) + offsetof(RasterImage, bitmap), false);
      break;
    default:
      break;
  }
  if (entry.brushOffset != kNoPart)
    add_image(entry.brushOffset + offsetof(BrushInfo, bitmap), true);
  const int32_t made = duplicate_all();
  if (made != RC_SUCCESS) caller_ = nullptr;
  return made;
}

// Gives the copy blocks of its own; on a failure frees those made and answers
// RC_NO_MEMORY (or the imaging kernel's refusal of an image).
int32_t WorkingRecord::duplicate_all() {
  int blocks = 0;
  int images = 0;
  int32_t failed = RC_SUCCESS;
  for (; blocks < block_count_; ++blocks) {
    Block& b = blocks_[blocks];
    if (!b.duplicate) continue;
    const uint32_t size = ik_block_size(b.original);
    void* made = ik_alloc(size);
    if (!made) {
      failed = RC_NO_MEMORY;
      break;
    }
    std::memcpy(made, b.original, size);
    b.duplicate = made;
    write_at(&copy_, b.offset, made);
  }
  if (failed == RC_SUCCESS) {
    for (; images < image_count_; ++images) {
      Image& image = images_[images];
      if (!image.duplicated) continue;
      // A record copied byte by byte shares the original's image, which the copy
      // does not release.
      BitmapHandle made = image.original;
      const int32_t copied = ik_copy_bitmap(&made, &image.original, sizeof(BitmapHandle));
      if (copied != IK_OK) {
        failed = copied == IK_NO_MEMORY ? RC_NO_MEMORY : RC_BAD_OBJECT_DATA;
        break;
      }
      image.duplicate = made;
      write_at(&copy_, image.offset, made);
    }
  }
  if (failed == RC_SUCCESS) return RC_SUCCESS;
  for (int i = 0; i < blocks; ++i)
    if (blocks_[i].duplicate) ik_free(blocks_[i].duplicate);
  for (int i = 0; i < images; ++i)
    if (images_[i].duplicated) ik_free_bitmap(&images_[i].duplicate);
  return failed;
}

// Whether the copy's image is still the duplicate it was given, pixels and all.
bool WorkingRecord::image_unchanged(const Image& image) const {
  if (image.brush && !holds_brush_image(copy_)) return false;
  const auto now = read_at<BitmapHandle>(&copy_, image.offset);
  if (std::memcmp(&now, &image.duplicate, sizeof now) != 0) return false;
  const BitmapHandle& was = image.original;
  return now.imageBytes == was.imageBytes && now.colourCount == was.colourCount &&
         std::memcmp(now.pixels, was.pixels, now.imageBytes) == 0 &&
         (now.colourCount == 0 ||
          std::memcmp(now.colours, was.colours, now.colourCount * sizeof(ZorColour)) == 0);
}

void WorkingRecord::commit() {
  if (!caller_) return;
  for (int i = 0; i < block_count_; ++i) {
    const Block& b = blocks_[i];
    if (!b.duplicate) continue;  // the copy's address is the one to keep
    void* now = read_at<void*>(&copy_, b.offset);
    if (now == b.duplicate && same_block(now, b.original)) {
      // No page replaced it: the caller keeps its own block.
      ik_free(now);
      write_at(&copy_, b.offset, b.original);
    } else {
      // A page freed the duplicate for a block of its own: the caller's goes too.
      ik_free(b.original);
    }
  }
  for (int i = 0; i < image_count_; ++i) {
    Image& image = images_[i];
    if (!image.duplicated) continue;
    if (image_unchanged(image)) {
      BitmapHandle now = read_at<BitmapHandle>(&copy_, image.offset);
      ik_free_bitmap(&now);
      write_at(&copy_, image.offset, image.original);
    } else {
      ik_free_bitmap(&image.original);
    }
  }
  std::memcpy(static_cast<void*>(caller_), &copy_, size_);
  caller_ = nullptr;
}

void WorkingRecord::mirror(const void* field, size_t bytes) {
  if (!caller_) return;
  const auto from = reinterpret_cast<uintptr_t>(field);
  const auto base = reinterpret_cast<uintptr_t>(&copy_);
  if (from < base || from - base > size_ || bytes > size_ - (from - base)) return;
  const auto offset = uint32_t(from - base);
  const uint32_t brush = entry_->brushOffset;
  if (brush != kNoPart && offset >= brush && offset < brush + sizeof(BrushInfo)) {
    // A brush's colour field is one of its kind: the caller's brush must be of that
    // kind too (the sheet writes the kind at a successful apply only).
    const uint32_t kind = brush + offsetof(BrushInfo, kind);
    if (read_at<int32_t>(&copy_, kind) != read_at<int32_t>(caller_, kind)) return;
  }
  std::memcpy(at(caller_, offset), field, bytes);
}

// Frees every block and image the copy holds that is not the caller's own.
void WorkingRecord::release_copy() {
  for (int i = 0; i < block_count_; ++i) {
    void* now = read_at<void*>(&copy_, blocks_[i].offset);
    if (now && now != blocks_[i].original) ik_free(now);
  }
  for (int i = 0; i < image_count_; ++i) {
    const Image& image = images_[i];
    if (image.brush && !holds_brush_image(copy_)) continue;
    BitmapHandle now = read_at<BitmapHandle>(&copy_, image.offset);
    if (!holds_image(now)) continue;
    if (holds_image(image.original) && now.pixels == image.original.pixels) continue;
    ik_free_bitmap(&now);
  }
}

}  // namespace vecdlg
