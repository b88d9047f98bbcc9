// The vector kernel's drawing file loader on any bytes, through an in-memory file
// (the loader reads paths). An input that starts with "ZVKD" is the whole file as
// it stands, so the header, length and checksum checks are reached; any other input
// is a payload that gets a sound header and checksum, so the fuzzer's changes reach
// the parser instead of stopping at the checksum.
//
// A drawing that loads is painted (as loaded, and into a small viewport), hit
// tested and measured, its objects read back and stored again, then saved and loaded again: the
// copy must equal it. A refused file leaves the drawing as it was. Nothing may stay allocated.
#include <zor/vk.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_common.h"

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> wrap_payload(const uint8_t* data, size_t size) {
  std::vector<uint8_t> f(20 + size);
  const uint32_t version = VK_FILE_VERSION;
  const uint64_t length = size;
  const uint32_t crc = crc32(data, size);
  std::memcpy(f.data(), "ZVKD", 4);
  std::memcpy(f.data() + 4, &version, 4);
  std::memcpy(f.data() + 8, &length, 8);
  if (size) std::memcpy(f.data() + 16, data, size);
  std::memcpy(f.data() + 16 + size, &crc, 4);
  return f;
}

void exercise(DrawingHandle* d) {
  BitmapHandle canvas{};
  ZORFUZZ_CHECK(
      ik_create_bitmap(&canvas, sizeof canvas, 1, 48, 48, 24, 1, nullptr, 4, nullptr, 0) == IK_OK);
  ZorDC dc = ik_get_bitmap_dc(&canvas);
  ZORFUZZ_CHECK(dc != nullptr);
  vk_paint(dc, d, 1);
  Point3 low{}, high{};
  vk_get_bounds(d, nullptr, &low, &high, 0);
  vk_get_bounds(d, nullptr, &low, &high, VK_BOUNDS_TRANSFORMED);
  ObjectRef hit{};
  vk_hit_test(d, 24, 24, &hit);
  // The same picture through a viewport of the canvas's own size.
  DrawingHandle view{};
  ZORFUZZ_CHECK(vk_init_drawing(&view) == RC_SUCCESS);
  if (vk_copy_drawing(&view, d, 0) == RC_SUCCESS) {
    // Every object read back and stored again, as a dialog does with the records
    // it edits (or refused, on a locked layer): the copy must stay equal to the
    // drawing.
    const int32_t count = vk_object_count(d, nullptr);
    for (int32_t i = 0; i < count && i < 64; ++i) {
      ObjectRef ref{};
      ZORFUZZ_CHECK(vk_object_at(d, nullptr, i, &ref) == RC_SUCCESS);
      ObjectRecord rec;
      vk_init_object(&rec);
      if (vk_get_object(d, &ref, ref.kind, &rec) != RC_SUCCESS) continue;
      vk_set_object(&view, &ref, ref.kind, &rec);  // may be refused (a locked layer)
      vk_free_object(ref.kind, &rec);
    }
    ZORFUZZ_CHECK(vk_drawings_equal(&view, d) == 1);
    vk_set_viewport(&view, 0, 0, 48, 48);
    vk_paint(dc, &view, 1);
    vk_hit_test(&view, 24, 24, &hit);
  }
  vk_free_drawing(&view);
  ik_release_bitmap_dc(dc);
  ik_free_bitmap(&canvas);
}

// Saving writes a file beside the target and renames it into place, so the copy
// goes to a real folder of its own (in memory where /dev/shm exists).
const std::string& save_path() {
  static const std::string path = [] {
    char dir[] = "/dev/shm/zorfuzz-vk-XXXXXX";
    char alt[] = "/tmp/zorfuzz-vk-XXXXXX";
    const char* made = mkdtemp(dir);
    if (!made) made = mkdtemp(alt);
    if (!made) zorfuzz::fail("no folder for the saved copy");
    static std::string folder = made;
    std::atexit([] {
      unlink((folder + "/saved.zvkd").c_str());
      rmdir(folder.c_str());
    });
    return folder + "/saved.zvkd";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zorfuzz::IkBalance balance;
  const bool whole = size >= 4 && std::memcmp(data, "ZVKD", 4) == 0;
  std::vector<uint8_t> file =
      whole ? std::vector<uint8_t>(data, data + size) : wrap_payload(data, size);
  zorfuzz::MemFile in(file.data(), file.size());

  DrawingHandle d{}, empty{};
  ZORFUZZ_CHECK(vk_init_drawing(&d) == RC_SUCCESS);
  ZORFUZZ_CHECK(vk_init_drawing(&empty) == RC_SUCCESS);
  const int32_t rc = vk_load_drawing(&d, in.path());
  if (rc == RC_SUCCESS) {
    exercise(&d);
    ZORFUZZ_CHECK(vk_save_drawing(&d, save_path().c_str()) == RC_SUCCESS);
    DrawingHandle back{};
    ZORFUZZ_CHECK(vk_init_drawing(&back) == RC_SUCCESS);
    ZORFUZZ_CHECK(vk_load_drawing(&back, save_path().c_str()) == RC_SUCCESS);
    ZORFUZZ_CHECK(vk_drawings_equal(&d, &back) == 1);
    vk_free_drawing(&back);
  } else {
    ZORFUZZ_CHECK(rc == RC_BAD_FILE || rc == RC_FILE_VERSION || rc == RC_NO_MEMORY);
    ZORFUZZ_CHECK(vk_drawings_equal(&d, &empty) == 1);
  }
  vk_free_drawing(&d);
  vk_free_drawing(&empty);
  balance.check();
  return 0;
}
