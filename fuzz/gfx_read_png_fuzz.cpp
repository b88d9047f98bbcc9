// The graphics layer's PNG reader on any bytes (through an in-memory file, as it
// reads paths). A picture it reads must be sound and survive a write and a read
// back unchanged.
#include <zor/gfx.h>

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (zorfuzz::skip_large(data, size, uint64_t(1) << 26)) return 0;
  zorfuzz::MemFile in(data, size);
  gfx::Surface s;
  std::string error;
  if (!gfx::read_png(in.path(), &s, &error)) {
    ZORFUZZ_CHECK(!error.empty());
    return 0;
  }
  ZORFUZZ_CHECK(s.width() > 0 && s.height() > 0);
  // Small pictures only: the round trip is what is checked, not the encoder's speed.
  if (uint64_t(s.width()) * uint64_t(s.height()) > (1u << 16)) return 0;
  zorfuzz::MemFile out;
  ZORFUZZ_CHECK(gfx::write_png(s, out.path(), &error));
  gfx::Surface back;
  ZORFUZZ_CHECK(gfx::read_png(out.path(), &back, &error));
  ZORFUZZ_CHECK(back.same_pixels(s));
  return 0;
}
