// The object sheet on any record a caller can hand it: Zor_VecDlgNewObject and
// Zor_VecDlgEditObject with a record of any kind whose bytes (pen, brush, counts,
// degrees, flags, sizes) come from the input, and whose blocks (points, commands,
// section degrees, text, images) are null, not blocks at all, blocks of the input's
// size and contents, or blocks that fit the record's counts. On the headless window
// layer a robot goes through every tab of the sheet and ends with OK or Cancel.
//
// Input: byte 0 the kind (an index into kKinds, else the byte itself as a kind);
// byte 1 the call (bit 0 edit, bit 1 DLGF_APPLY, bit 2 OK rather than Cancel, bit 3
// the header from the input too); byte 2 what each block is (two bits each: the
// first array, the second array, the image); bytes 3 and 4 the entries of the two
// blocks; then the header (with bit 3), the record's body after the header, and the
// blocks' contents (missing bytes are zero).
//
// What is checked besides the sanitizers (and the leak checker at the end):
//   - a record the sheet refuses (RC_BAD_OBJECT_DATA, RC_INVALID_OBJECT_KIND) is
//     refused before anything shows, and one that shows was not refused before;
//   - the run ends with a code the export documents, and no dialog is left waiting
//     (the robot would record it);
//   - Cancel leaves the drawing equal to before, and the record byte for byte,
//     also after an OK that a page refused (the robot picks no colour, the one
//     change a page makes at once);
//   - nothing is left in the imaging kernel's books once the drawing, the record's
//     blocks and the input's blocks are released, and no block is freed twice or
//     freed that was never one (a list of no entries may point anywhere);
//   - a drawing the call changed still paints.
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "fuzz_common.h"

namespace {

constexpr ObjectKind kKinds[] = {
    OBJECT_VERTEX,  OBJECT_LINE,        OBJECT_RECTANGLE, OBJECT_POLYLINE, OBJECT_POLYBEZIER,
    OBJECT_POLYGON, OBJECT_ELLIPSE,     OBJECT_CIRCLE,    OBJECT_ARC,      OBJECT_ELLIPTICAL_ARC,
    OBJECT_PIE,     OBJECT_CHORD,       OBJECT_POLYDRAW,  OBJECT_TEXT,     OBJECT_RASTER,
    OBJECT_CLONE,   OBJECT_HPOLYBEZIER, OBJECT_SPLINE};
constexpr size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// What a block of the record is.
enum BlockChoice { kNull = 0, kNotABlock = 1, kAsGiven = 2, kFitting = 3 };

// An address that is no block of the imaging kernel.
unsigned char g_not_a_block[64];

// The input, read front to back; past its end every byte is zero.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  void bytes(void* out, size_t n) {
    auto* o = static_cast<unsigned char*>(out);
    for (size_t i = 0; i < n; ++i) o[i] = byte();
  }
};

// A block of `bytes` bytes (at least one) holding the input's next bytes.
void* input_block(Reader& in, size_t bytes, std::vector<void*>& made) {
  void* b = ik_alloc(uint32_t(std::max<size_t>(bytes, 1)));
  if (!b) zorfuzz::fail("ik_alloc failed");
  in.bytes(b, bytes);
  made.push_back(b);
  return b;
}

template <typename T>
T* pick(BlockChoice choice, Reader& in, size_t entries, std::vector<void*>& made) {
  switch (choice) {
    case kNull:
      return nullptr;
    case kNotABlock:
      return reinterpret_cast<T*>(g_not_a_block);
    default:
      return static_cast<T*>(input_block(in, entries * sizeof(T), made));
  }
}

// Pointer members of records are not aligned: written through a byte copy.
void store_at(void* member, const void* value) {
  std::memcpy(member, &value, sizeof value);
}
#define store(member, value) store_at(static_cast<void*>(&(member)), (value))

// The pointer members of a record of `kind` (the images' blocks included), where
// the record keeps them.
std::vector<const void*> pointer_members(ObjectKind kind, const ObjectRecord& r) {
  std::vector<const void*> at;
  switch (kind) {
    case OBJECT_POLYLINE:
    case OBJECT_POLYBEZIER:
    case OBJECT_POLYGON:
    case OBJECT_SPLINE:
      at.push_back(&r.polyline.points);
      break;
    case OBJECT_POLYDRAW:
      at.push_back(&r.polyDraw.points);
      at.push_back(&r.polyDraw.types);
      break;
    case OBJECT_HPOLYBEZIER:
      at.push_back(&r.hpolyBezier.points);
      at.push_back(&r.hpolyBezier.sectionCounts);
      break;
    case OBJECT_TEXT:
      at.push_back(&r.text.text);
      break;
    case OBJECT_RASTER:
      at.push_back(&r.raster.image.bitmap.pixelsSlot);
      at.push_back(&r.raster.image.bitmap.coloursSlot);
      break;
    default:
      break;
  }
  if (const BrushInfo* brush = vk_object_brush(const_cast<ObjectRecord*>(&r))) {
    at.push_back(&brush->bitmap.pixelsSlot);
    at.push_back(&brush->bitmap.coloursSlot);
  }
  return at;
}

std::vector<void*> pointers_of(ObjectKind kind, const ObjectRecord& r) {
  std::vector<void*> out;
  for (const void* member : pointer_members(kind, r)) {
    void* p = nullptr;
    std::memcpy(&p, member, sizeof p);
    out.push_back(p);
  }
  return out;
}

// The blocks a record of `kind` uses: its arrays when their counts are positive,
// its text, its images when the records hold them (a brush's only when it is a
// pattern).
std::vector<void*> used_blocks(ObjectKind kind, const ObjectRecord& r) {
  std::vector<void*> used;
  auto add = [&](const void* member) {
    void* p = nullptr;
    std::memcpy(&p, member, sizeof p);
    if (p) used.push_back(p);
  };
  auto add_image = [&](const BitmapHandle& b) {
    if (!(b.flags & IK_BITMAP_HAS_IMAGE)) return;
    add(&b.pixelsSlot);
    add(&b.coloursSlot);
  };
  switch (kind) {
    case OBJECT_POLYLINE:
    case OBJECT_POLYBEZIER:
    case OBJECT_POLYGON:
    case OBJECT_SPLINE:
      if (r.polyline.count > 0) add(&r.polyline.points);
      break;
    case OBJECT_POLYDRAW:
      if (r.polyDraw.count > 0) {
        add(&r.polyDraw.points);
        add(&r.polyDraw.types);
      }
      break;
    case OBJECT_HPOLYBEZIER:
      if (r.hpolyBezier.sectionCount > 0) {
        add(&r.hpolyBezier.points);
        add(&r.hpolyBezier.sectionCounts);
      }
      break;
    case OBJECT_TEXT:
      add(&r.text.text);
      break;
    case OBJECT_RASTER:
      add_image(r.raster.image.bitmap);
      break;
    default:
      break;
  }
  if (const BrushInfo* brush = vk_object_brush(const_cast<ObjectRecord*>(&r))) {
    if (brush->kind == BRUSH_PATTERN) add_image(brush->bitmap);
  }
  return used;
}

// Fills the record's blocks as byte 2 says.
void make_blocks(ObjectKind kind, ObjectRecord& r, Reader& in, uint8_t choices, size_t first,
                 size_t second, std::vector<void*>& made) {
  const auto a = BlockChoice(choices & 3);
  const auto b = BlockChoice((choices >> 2) & 3);
  const auto image = BlockChoice((choices >> 4) & 3);
  switch (kind) {
    case OBJECT_POLYLINE:
    case OBJECT_POLYBEZIER:
    case OBJECT_POLYGON:
    case OBJECT_SPLINE:
      store(r.polyline.points, pick<Point3>(a, in, first, made));
      if (a == kFitting) r.polyline.count = int32_t(first);
      break;
    case OBJECT_POLYDRAW:
      store(r.polyDraw.points, pick<Point3>(a, in, first, made));
      store(r.polyDraw.types, pick<uint8_t>(b, in, b == kFitting ? first : second, made));
      if (a == kFitting) r.polyDraw.count = int32_t(first);
      break;
    case OBJECT_HPOLYBEZIER: {
      auto* degrees = pick<int32_t>(b, in, second, made);
      store(r.hpolyBezier.sectionCounts, degrees);
      size_t points = first;
      if (b == kFitting) {
        // Small degrees, so the points they call for stay few.
        r.hpolyBezier.sectionCount = int32_t(second);
        points = second ? 1 : 0;
        for (size_t i = 0; i < second; ++i) {
          degrees[i] &= 7;
          points += size_t(degrees[i]);
        }
      }
      store(r.hpolyBezier.points, pick<Point3>(a, in, a == kFitting ? points : first, made));
      break;
    }
    case OBJECT_TEXT: {
      auto* text = pick<char16_t>(a, in, first, made);
      if (a == kFitting && first) text[first - 1] = 0;
      store(r.text.text, text);
      break;
    }
    default:
      break;
  }
  // An image the kernel made, of a size from the input, for the raster or a
  // pattern brush; otherwise the image record stays as the input wrote it.
  if (image >= kAsGiven) {
    BitmapHandle* bitmap = nullptr;
    if (kind == OBJECT_RASTER) {
      bitmap = &r.raster.image.bitmap;
    } else if (BrushInfo* brush = vk_object_brush(&r)) {
      if (image == kFitting) brush->kind = BRUSH_PATTERN;
      bitmap = &brush->bitmap;
    }
    if (bitmap) {
      const int32_t w = 1 + in.byte() % 16, h = 1 + in.byte() % 16;
      const int32_t depths[] = {1, 4, 8, 16, 24, 32};
      BitmapHandle made_bitmap{};
      if (ik_create_bitmap(&made_bitmap, sizeof made_bitmap, IK_BITMAP_KIND_RASTER, w, h,
                           depths[in.byte() % 6], 1, nullptr, 4, nullptr, 0) != IK_OK)
        zorfuzz::fail("ik_create_bitmap failed");
      std::memcpy(bitmap, &made_bitmap, sizeof made_bitmap);
      made.push_back(made_bitmap.pixels);
      if (made_bitmap.colours) made.push_back(made_bitmap.colours);
    }
  } else if (image == kNull) {
    // No image at all.
    if (kind == OBJECT_RASTER) std::memset(&r.raster.image.bitmap, 0, sizeof(BitmapHandle));
    if (BrushInfo* brush = vk_object_brush(&r))
      std::memset(&brush->bitmap, 0, sizeof(BitmapHandle));
  }
}

// A drawing with a layer and a group (a clone names one), and for an edit an
// object of the kind to edit.
void make_drawing(DrawingHandle& d, ObjectKind kind, ObjectRef* edited) {
  if (vk_init_drawing(&d) != RC_SUCCESS) zorfuzz::fail("vk_init_drawing failed");
  LayerInfo layer{};
  layer.size = sizeof layer;
  std::memcpy(layer.name, u"Layer 1", sizeof u"Layer 1");
  layer.visible = 1;
  GroupInfo group{};
  group.size = sizeof group;
  std::memcpy(group.name, u"Group", sizeof u"Group");
  GroupHandle g{};
  if (vk_add_layer(&d, &layer, nullptr, 0) != RC_SUCCESS ||
      vk_add_group(&d, &group, &g, 0) != RC_SUCCESS)
    zorfuzz::fail("the drawing could not be made");
  if (!edited) return;
  ObjectRecord plain;
  vk_init_object(&plain);
  plain.header.size = vk_object_size(kind);
  plain.header.kind = kind;
  plain.header.rasterOp = 13;
  if (PenInfo* pen = vk_object_pen(&plain)) {
    pen->size = sizeof(PenInfo);
    pen->width = 1;
    pen->extended = 1;
  }
  if (BrushInfo* brush = vk_object_brush(&plain)) {
    brush->size = sizeof(BrushInfo);
    brush->kind = BRUSH_STANDARD;
  }
  if (kind == OBJECT_CLONE) plain.clone.group = g;
  if (vk_add_object(&d, VK_PLACE_TOP, kind, &plain, edited) != RC_SUCCESS) *edited = ObjectRef{};
}

bool documented(int32_t rc) {
  switch (rc) {
    case RC_SUCCESS:
    case RC_USER_ABORT:
    case RC_BAD_OBJECT_DATA:
    case RC_INVALID_OBJECT_KIND:
    case RC_INVALID_PARAMETER:
    case RC_OBJECT_NOT_FOUND:
    case RC_LAYER_NOT_FOUND:
    case RC_GROUP_NOT_FOUND:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  robot::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  Reader in{data, size};
  const uint8_t which = in.byte();
  const ObjectKind kind = which < kKindCount ? kKinds[which] : ObjectKind(which);
  const uint8_t call = in.byte();
  const bool edit = call & 1;
  const uint32_t flags = (call & 2) ? DLGF_APPLY : 0;
  const bool press_ok = call & 4;
  const uint8_t choices = in.byte();
  const size_t first = in.byte() % 33;
  const size_t second = in.byte() % 17;

  const uint32_t blocks_before = ik_debug_blocks();
  const uint32_t bad_frees_before = ik_debug_bad_frees();
  std::vector<void*> made;

  ObjectRecord record;
  vk_init_object(&record);
  const uint32_t record_size = vk_object_size(kind) ? vk_object_size(kind) : sizeof(ObjectRecord);
  if (call & 8) {
    in.bytes(&record.header, sizeof(ObjectHeader));
  } else {
    record.header.size = record_size;
    record.header.kind = kind;
    record.header.rasterOp = 13;
  }
  in.bytes(reinterpret_cast<unsigned char*>(&record) + sizeof(ObjectHeader),
           record_size - sizeof(ObjectHeader));
  make_blocks(kind, record, in, choices, first, second, made);
  const ObjectRecord given = record;
  const std::vector<void*> given_pointers = pointers_of(kind, record);

  DrawingHandle d{};
  ObjectRef edited{};
  make_drawing(d, kind, edit ? &edited : nullptr);
  DrawingHandle before{};
  vk_init_drawing(&before);
  vk_copy_drawing(&before, &d, VK_COPY_NEW);

  bool shown = false;
  bool ok_pressed = false;
  robot::clear_failures();
  robot::clear_handlers();
  // A message box the sheet shows is answered (the last button, Cancel or OK).
  robot::on_dialog(ui::kMessageBoxTemplateId, [](ZorWnd) { robot::escape(); });
  robot::on_dialog(ui::kPropertySheetTemplateId, [&](ZorWnd sheet) {
    shown = true;
    // Up while its loop still runs: a sheet that ended (OK taken, a page that
    // could not be made) stays a window until the handler returns.
    auto up = [sheet] { return ui::is_window(sheet) && !ui::dialog_ended(sheet); };
    const int tabs = int(robot::items(sheet, ui::kSheetTabId).size());
    for (int i = 0; i < tabs && up(); ++i) {
      if (ui::sheet_cur_sel(sheet) != i) robot::choose_item(sheet, ui::kSheetTabId, i);
    }
    if (!up()) return;
    if (press_ok) {
      ok_pressed = true;
      robot::click(sheet, ui::kIdOk);
    }
    // A page that refused OK keeps the sheet up: then Cancel.
    if (up()) robot::click(sheet, ui::kIdCancel);
  });

  const int32_t rc =
      edit ? Zor_VecDlgEditObject(0, &d, &edited, kind, &record, flags, nullptr, nullptr)
           : Zor_VecDlgNewObject(0, &d, VK_PLACE_TOP, kind, &record, nullptr, flags, nullptr,
                                 nullptr);
  robot::clear_handlers();

  if (!robot::failures().empty()) zorfuzz::fail(robot::failures().front().c_str());
  ZORFUZZ_CHECK(documented(rc));
  if (rc == RC_BAD_OBJECT_DATA || rc == RC_INVALID_OBJECT_KIND) {
    // Refused before anything showed, unless the kernel refused what OK added.
    ZORFUZZ_CHECK(!shown || (ok_pressed && (flags & DLGF_APPLY)));
  }
  if (rc == RC_SUCCESS || rc == RC_USER_ABORT) ZORFUZZ_CHECK(shown);
  if (rc == RC_USER_ABORT) {
    ZORFUZZ_CHECK(vk_drawings_equal(&d, &before) == 1);
    ZORFUZZ_CHECK(std::memcmp(&record, &given, record_size) == 0);
  }
  if (rc == RC_SUCCESS && (flags & DLGF_APPLY)) {
    gfx::Surface s(64, 64);
    ZorDC dc = gfx::create_dc(&s);
    ZORFUZZ_CHECK(vk_paint(dc, &d, 1) == RC_SUCCESS);
    gfx::delete_dc(dc);
  }

  vk_free_drawing(&before);
  vk_free_drawing(&d);
  // The record's blocks are the caller's: the ones the input made, or ones the sheet
  // put in their place. A member still holding the input's own bytes is no block.
  std::set<void*> to_free;
  const std::vector<void*> now = pointers_of(kind, record);
  for (size_t i = 0; i < now.size(); ++i) {
    const bool made_here = std::find(made.begin(), made.end(), now[i]) != made.end();
    if (now[i] && (made_here || now[i] != given_pointers[i])) to_free.insert(now[i]);
  }
  // An input block the record no longer names: one the record did not use (an
  // empty list, a brush that is no pattern) is still the caller's, as is any after
  // a call that did not succeed; one it used, the sheet had to free when it put
  // another in its place.
  const std::vector<void*> used = used_blocks(kind, given);
  for (void* p : made) {
    if (std::find(now.begin(), now.end(), p) != now.end() || !ik_block_size(p)) continue;
    const bool was_used = std::find(used.begin(), used.end(), p) != used.end();
    if (was_used && rc == RC_SUCCESS) zorfuzz::fail("an input block replaced but not freed");
    to_free.insert(p);
  }
  for (void* p : to_free)
    if (ik_block_size(p)) ik_free(p);
  if (ik_debug_bad_frees() != bad_frees_before) zorfuzz::fail("a block freed twice, or no block");
  if (ik_debug_blocks() != blocks_before) {
    // Input blocks the sheet neither kept nor freed after a success: its leak.
    zorfuzz::fail("imaging-kernel blocks left allocated");
  }
  return 0;
}
