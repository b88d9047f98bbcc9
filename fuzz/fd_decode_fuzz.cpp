// The file dialog's image decoders (PNG, JPEG, our BMP reader) on any bytes: the
// export with and without an alpha record, then the internal entry at a reduced
// preview size. A decoded image must be sound and everything released.
#include <cstring>

#include "decode.h"
#include "fuzz_common.h"

namespace {

void check_image(const BitmapHandle& b) {
  ZORFUZZ_CHECK(ik_check_bitmap(&b) == IK_OK);
  ZORFUZZ_CHECK(b.width > 0 && b.height > 0);
  ZORFUZZ_CHECK(uint64_t(b.width) * uint64_t(b.height) <= IK_MAX_PIXELS);
  // Every stored pixel is read, so a raster smaller than its record says is caught.
  const size_t n = size_t(ik_stored_width(&b)) * size_t(ik_stored_height(&b));
  volatile uint32_t sink = 0;
  for (size_t i = 0; i < n; ++i) sink = sink ^ b.pixels[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (zorfuzz::skip_large(data, size, IK_MAX_PIXELS)) return 0;
  zorfuzz::IkBalance balance;
  {
    BitmapHandle image{}, alpha{};
    const int32_t rc =
        fd_decode_image(size ? data : nullptr, uint32_t(size), &image, sizeof image, &alpha);
    if (rc == FD_LOADED) {
      check_image(image);
      if (alpha.flags & IK_BITMAP_HAS_IMAGE) {
        check_image(alpha);
        ZORFUZZ_CHECK(alpha.width == image.width && alpha.height == image.height);
      }
    } else {
      ZORFUZZ_CHECK(rc == FD_ERR_FORMAT || rc == FD_ERR_TOO_LARGE || rc == FD_ERR_NO_MEMORY);
      ZORFUZZ_CHECK(!(image.flags & IK_BITMAP_HAS_IMAGE) && !(alpha.flags & IK_BITMAP_HAS_IMAGE));
    }
    ik_free_bitmap(&image);
    ik_free_bitmap(&alpha);
  }
  balance.check();

  // The preview path: no alpha record, a reduced size chosen by the last byte.
  {
    fd::Decoded d;
    d.want_alpha = false;
    d.preview_side = size ? 1 + data[size - 1] % 160 : 1;
    const int rc = fd::decode(data, size, &d);
    if (rc == FD_LOADED) {
      check_image(d.image);
      ZORFUZZ_CHECK(!(d.alpha.flags & IK_BITMAP_HAS_IMAGE));
    }
    d.release();
  }
  balance.check();
  return 0;
}
