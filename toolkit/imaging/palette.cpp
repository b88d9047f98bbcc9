// Palettes made from a bitmap's colour table. Surfaces are true colour, so a
// palette only carries its entries; it lives in a kernel block, which makes a
// palette that is never deleted show up in the accounting.
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "internal.h"

struct ZorPaletteObj {
  uint32_t magic;
  uint32_t count;
  ZorColour entries[256];
};

namespace {

constexpr uint32_t kPaletteMagic = 0x4C41505Au;  // "ZPAL"

struct PaletteTable {
  std::mutex mutex;
  std::unordered_set<ZorPalette> live;
};

PaletteTable& palettes() {
  static PaletteTable* t = new PaletteTable;
  return *t;
}

}  // namespace

extern "C" {

ZOR_EXPORT ZorPalette ZOR_CALL ik_create_palette(const BitmapHandle* bitmap) {
  if (!bitmap || !ik::image_valid(*bitmap) || bitmap->colourCount == 0) return nullptr;
  auto* p = static_cast<ZorPaletteObj*>(ik_alloc(sizeof(ZorPaletteObj)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof *p);
  p->magic = kPaletteMagic;
  p->count = bitmap->colourCount;
  std::memcpy(p->entries, bitmap->colours, p->count * sizeof(ZorColour));
  PaletteTable& t = palettes();
  std::lock_guard lock(t.mutex);
  // A palette that cannot be recorded could never be deleted: it goes at once.
  try {
    t.live.insert(p);
  } catch (...) {
    ik_free(p);
    return nullptr;
  }
  return p;
}

ZOR_EXPORT void ZOR_CALL ik_delete_palette(ZorPalette palette) {
  if (!palette) return;
  {
    PaletteTable& t = palettes();
    std::lock_guard lock(t.mutex);
    if (!t.live.erase(palette)) return;  // not ours, or deleted before
  }
  palette->magic = 0;
  ik_free(palette);
}

ZOR_EXPORT uint32_t ZOR_CALL ik_palette_entries(ZorPalette palette, ZorColour* out,
                                                uint32_t capacity) {
  if (!palette) return 0;
  PaletteTable& t = palettes();
  std::lock_guard lock(t.mutex);
  if (!t.live.count(palette)) return 0;
  uint32_t n = palette->count < capacity ? palette->count : capacity;
  if (out && n) std::memcpy(out, palette->entries, n * sizeof(ZorColour));
  return palette->count;
}

}  // extern "C"
