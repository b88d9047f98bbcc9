// Bitmap records: creating, copying and releasing images, pixel access and device
// contexts over the stored raster.
#include <zor/edge.h>
#include <zor/gfx.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "internal.h"

namespace {

// Colour depths are matched against this fixed list, so a depth such as 2 or 12 is refused.
bool depth_valid(int bpp) {
  return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Both sides must be positive before the casts, since a negative int would turn into a huge
// unsigned value. The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and
// slip under the pixel limit.
bool size_valid(int w, int h) {
  return w > 0 && h > 0 && w <= IK_MAX_SIDE && h <= IK_MAX_SIDE &&
         static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= IK_MAX_PIXELS;
}

// An open device context over a bitmap's pixels. The surface wraps the pixel
// block; when the bitmap lets go of the block while contexts are open, they keep
// it (orphaned) and the last of them to be released frees it.
struct BitmapDC {
  gfx::Surface surface;
  ZorDC dc = nullptr;
  // Identifies the block this context draws into. Release code compares it with other entries to
  // find contexts sharing the same pixels.
  uint32_t* pixels = nullptr;
  // Once set, the block belongs to the open contexts rather than to a bitmap record. It is read
  // and written on entries in the table while the mutex is held.
  bool orphaned = false;
};

// Open contexts keyed by handle. The mutex guards the map and the orphaned marks of the entries in
// it.
struct DCTable {
  std::mutex mutex;
  std::unordered_map<ZorDC, std::unique_ptr<BitmapDC>> open;
};

// The table is allocated on first use and never deleted, so it can still be used while other
// static objects are being destroyed at exit.
DCTable& dcs() {
  static DCTable* t = new DCTable;
  return *t;
}

void clear_image_fields(BitmapHandle& b) {
  b.flags &= ~IK_BITMAP_HAS_IMAGE;
  b.pixelsSlot = 0;
  b.coloursSlot = 0;
}

}  // namespace

namespace ik {

// Checks a record against the real sizes of its blocks, so callers can index pixels and colours
// without trusting the fields alone. The size test comes before any arithmetic that depends on the
// dimensions.
bool image_valid(const BitmapHandle& b) {
  if (!(b.flags & IK_BITMAP_HAS_IMAGE) || !b.pixels) return false;
  if (b.orientation < 1 || b.orientation > 8 || !size_valid(b.width, b.height)) return false;
  int sw = stored_width(b), sh = stored_height(b);
  if (b.stride < sw) return false;
  // Stride counts 32-bit pixels, not bytes: a stride of 100 over 50 stored rows needs 100 * 50 * 4
  // = 20000 bytes.
  uint64_t need = static_cast<uint64_t>(b.stride) * static_cast<uint64_t>(sh) * 4;
  long long have = block_size(b.pixels);
  if (have < 0 || static_cast<uint64_t>(have) < need) return false;
  if (b.colourCount) {
    if (!b.colours || b.colourCount > 256) return false;
    long long ch = block_size(b.colours);
    if (ch < 0 || static_cast<uint64_t>(ch) < b.colourCount * sizeof(ZorColour)) return false;
  }
  return true;
}

// Gives up a bitmap's claim on its block. If contexts are open over it, every one of them is
// marked, because they may be released in any order and whichever goes last must know to free it.
void release_pixels(uint32_t* pixels) {
  if (!pixels) return;
  {
    DCTable& t = dcs();
    std::lock_guard lock(t.mutex);
    bool held = false;
    for (auto& [dc, entry] : t.open) {
      if (entry->pixels == pixels) {
        entry->orphaned = true;
        held = true;
      }
    }
    if (held) return;
  }
  ik_free(pixels);
}

}  // namespace ik

extern "C" {

ZOR_EXPORT int32_t ZOR_CALL ik_create_bitmap(BitmapHandle* bitmap, uint32_t recordSize,
                                             int32_t kind, int32_t width, int32_t height,
                                             int32_t bitsPerPixel, int32_t orientation,
                                             const ZorColour* colours, int32_t rowAlignment,
                                             const uint32_t* pixels, uint32_t options) {
  if (!bitmap || recordSize != sizeof(BitmapHandle) || kind != IK_BITMAP_KIND_RASTER ||
      !size_valid(width, height) || !depth_valid(bitsPerPixel) || orientation < 1 ||
      orientation > 8 || (options & ~IK_CREATE_UNCLEARED) != 0)
    return IK_INVALID_PARAMETER;
  if (rowAlignment != 1 && rowAlignment != 2 && rowAlignment != 4 && rowAlignment != 8)
    return IK_INVALID_PARAMETER;

  // The new record is built aside, so a failed allocation returns with the caller's bitmap
  // unchanged.
  BitmapHandle next{};
  next.signature = IK_BITMAP_SIGNATURE;
  next.kind = IK_BITMAP_KIND_RASTER;
  next.width = width;
  next.height = height;
  next.bitsPerPixel = bitsPerPixel;
  next.orientation = orientation;
  next.rowAlignment = static_cast<uint32_t>(rowAlignment);
  int sw = ik::stored_width(next), sh = ik::stored_height(next);
  // Rows are packed with no padding. The requested row alignment is only recorded and does not
  // change the stride, so supplied pixels must also be packed, 32 bits each, in stored width by
  // stored height.
  next.stride = sw;
  uint64_t bytes = static_cast<uint64_t>(sw) * static_cast<uint64_t>(sh) * 4;
  next.imageBytes = static_cast<uint32_t>(bytes);

  auto* px = static_cast<uint32_t*>(ik_alloc(static_cast<uint32_t>(bytes)));
  if (!px) return IK_NO_MEMORY;
  if (pixels)
    std::memcpy(px, pixels, bytes);
  else if (!(options & IK_CREATE_UNCLEARED))
    std::memset(px, 0, bytes);

  ZorColour* table = nullptr;
  // The caller's table must hold 2, 16 or 256 entries for depths 1, 4 and 8. Colours passed with
  // deeper images are ignored.
  if (colours && bitsPerPixel <= 8) {
    uint32_t n = 1u << bitsPerPixel;
    table = static_cast<ZorColour*>(ik_alloc(n * sizeof(ZorColour)));
    if (!table) {
      ik_free(px);
      return IK_NO_MEMORY;
    }
    std::memcpy(table, colours, n * sizeof(ZorColour));
    next.colourCount = n;
  }
  next.pixels = px;
  next.colours = table;
  next.flags = IK_BITMAP_HAS_IMAGE;

  // The old image goes last, after the copies, so the inputs may point into it. This reads the
  // record's flags, which means a new record must be initialised before its first use here.
  ik_free_bitmap(bitmap);
  *bitmap = next;
  return IK_OK;
}

// Makes a deep copy with its own pixel and colour blocks. A source without an image still passes
// on its other fields, and dst is left alone on any failure.
ZOR_EXPORT int32_t ZOR_CALL ik_copy_bitmap(BitmapHandle* dst, const BitmapHandle* src,
                                           uint32_t recordSize) {
  if (!dst || !src || recordSize != sizeof(BitmapHandle)) return IK_INVALID_PARAMETER;
  if (dst == src) return IK_OK;
  BitmapHandle next = *src;
  if (!(src->flags & IK_BITMAP_HAS_IMAGE)) {
    clear_image_fields(next);
  } else {
    if (!ik::image_valid(*src)) return IK_BAD_RECORD;
    int sh = ik::stored_height(*src);
    uint64_t bytes = static_cast<uint64_t>(src->stride) * static_cast<uint64_t>(sh) * 4;
    auto* px = static_cast<uint32_t*>(ik_alloc(static_cast<uint32_t>(bytes)));
    if (!px) return IK_NO_MEMORY;
    std::memcpy(px, src->pixels, bytes);
    ZorColour* table = nullptr;
    if (src->colourCount) {
      table = static_cast<ZorColour*>(ik_alloc(src->colourCount * sizeof(ZorColour)));
      if (!table) {
        ik_free(px);
        return IK_NO_MEMORY;
      }
      std::memcpy(table, src->colours, src->colourCount * sizeof(ZorColour));
    }
    next.pixels = px;
    next.colours = table;
    next.imageBytes = static_cast<uint32_t>(bytes);
  }
  // Release what dst held, unless it is src's own image (a record copied byte by
  // byte shares its blocks with the original).
  if ((dst->flags & IK_BITMAP_HAS_IMAGE) && dst->pixels != src->pixels) ik_free_bitmap(dst);
  *dst = next;
  return IK_OK;
}

// Clearing the image flag makes a second call on the same record a harmless IK_OK. The pixels may
// outlive this call if contexts are open, but the colour table is released at once.
ZOR_EXPORT int32_t ZOR_CALL ik_free_bitmap(BitmapHandle* bitmap) {
  if (!bitmap) return IK_INVALID_PARAMETER;
  if (!(bitmap->flags & IK_BITMAP_HAS_IMAGE)) return IK_OK;
  ik::release_pixels(bitmap->pixels);
  ik_free(bitmap->colours);
  clear_image_fields(*bitmap);
  bitmap->colourCount = 0;
  bitmap->imageBytes = 0;
  return IK_OK;
}

ZOR_EXPORT ZorDC ZOR_CALL ik_get_bitmap_dc(BitmapHandle* bitmap) {
  if (!bitmap || !ik::image_valid(*bitmap)) return nullptr;
  return zor::call_at_edge<ZorDC>(nullptr, [&]() -> ZorDC {
    auto entry = std::make_unique<BitmapDC>();
    entry->pixels = bitmap->pixels;
    entry->surface = gfx::Surface::wrap(bitmap->pixels, ik::stored_width(*bitmap),
                                        ik::stored_height(*bitmap), bitmap->stride);
    // The context is given the surface's address. The entry lives on the heap, so that address
    // stays the same when ownership moves into the table.
    entry->dc = gfx::create_dc(&entry->surface);
    if (!entry->dc) return nullptr;
    ZorDC dc = entry->dc;
    DCTable& t = dcs();
    std::lock_guard lock(t.mutex);
    try {
      t.open.emplace(dc, std::move(entry));
    } catch (...) {
      gfx::delete_dc(dc);  // not recorded: nobody could release it
      throw;
    }
    return dc;
  });
}

ZOR_EXPORT int32_t ZOR_CALL ik_release_bitmap_dc(ZorDC dc) {
  std::unique_ptr<BitmapDC> entry;
  bool last = true;  // no other open context draws into these pixels
  {
    DCTable& t = dcs();
    std::lock_guard lock(t.mutex);
    auto it = t.open.find(dc);
    if (it == t.open.end()) return IK_INVALID_PARAMETER;
    // Taking the entry out under the lock means a second release of the same handle finds nothing
    // and returns IK_INVALID_PARAMETER.
    entry = std::move(it->second);
    t.open.erase(it);
    // With two contexts over a freed bitmap, the first release still finds the other entry and
    // keeps the block; the second finds none and frees it.
    for (auto& [other, e] : t.open)
      if (e->pixels == entry->pixels) last = false;
  }
  // The context goes before its pixels, while the entry still keeps its surface alive.
  gfx::delete_dc(entry->dc);
  if (entry->orphaned && last) ik_free(entry->pixels);
  return IK_OK;
}

// Row and column address the stored raster, so the bounds are the stored dimensions. With a stride
// of 100, row 2 and column 5 read element 205.
ZOR_EXPORT ZorColour ZOR_CALL ik_get_pixel(const BitmapHandle* bitmap, int32_t row,
                                           int32_t column) {
  if (!bitmap || !ik::image_valid(*bitmap)) return IK_INVALID_COLOUR;
  if (row < 0 || column < 0 || row >= ik::stored_height(*bitmap) ||
      column >= ik::stored_width(*bitmap))
    return IK_INVALID_COLOUR;
  return gfx::from_pixel(bitmap->pixels[static_cast<size_t>(row) * bitmap->stride + column]);
}

ZOR_EXPORT ZorColour ZOR_CALL ik_set_pixel(BitmapHandle* bitmap, int32_t row, int32_t column,
                                           ZorColour colour) {
  if (!bitmap || !ik::image_valid(*bitmap)) return IK_INVALID_COLOUR;
  if (row < 0 || column < 0 || row >= ik::stored_height(*bitmap) ||
      column >= ik::stored_width(*bitmap))
    return IK_INVALID_COLOUR;
  // The top byte is dropped before storing, and the masked value is returned: 0x12AABBCC gives
  // 0x00AABBCC.
  colour &= 0x00FFFFFFu;
  bitmap->pixels[static_cast<size_t>(row) * bitmap->stride + column] = gfx::to_pixel(colour);
  return colour;
}

// Works from the record's fields without validating the image; a null record gives 0.
ZOR_EXPORT int32_t ZOR_CALL ik_stored_width(const BitmapHandle* bitmap) {
  return bitmap ? ik::stored_width(*bitmap) : 0;
}

ZOR_EXPORT int32_t ZOR_CALL ik_stored_height(const BitmapHandle* bitmap) {
  return bitmap ? ik::stored_height(*bitmap) : 0;
}

}  // extern "C"

// Separates having no image, reported as IK_INVALID_PARAMETER, from claiming one that fails
// validation, reported as IK_BAD_RECORD.
extern "C" ZOR_EXPORT int32_t ZOR_CALL ik_check_bitmap(const BitmapHandle* bitmap) {
  if (!bitmap || !(bitmap->flags & IK_BITMAP_HAS_IMAGE)) return IK_INVALID_PARAMETER;
  return ik::image_valid(*bitmap) ? IK_OK : IK_BAD_RECORD;
}
