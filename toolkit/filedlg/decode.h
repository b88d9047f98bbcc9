// The decoders behind the file dialog (shared between the dialog and the exports).
#pragma once

#include <zor/fd.h>
#include <zor/ik.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fd {

// Files above this size are refused before they are read.
inline constexpr uint64_t kMaxFileBytes = 512ull << 20;

// What a decoder makes. On failure decode() has released everything.
struct Decoded {
  BitmapHandle image{};
  BitmapHandle alpha{};  // only when want_alpha and the file has transparency
  bool want_alpha = false;
  // For previews: an image may come out smaller, down to this many pixels on its
  // longer side, when the format can decode at a reduced size (JPEG). 0: full size.
  int preview_side = 0;
  bool has_alpha = false;
  uint32_t format = 0;
  uint32_t file_bpp = 0;
  int width = 0, height = 0;
  std::string description;  // ASCII
  std::string comment;      // as the file holds it (Latin-1 / UTF-8 bytes)
  // The images are the record's until handed on (each then cleared), so that every
  // path out, an exception's unwinding included, releases what was decoded.
  Decoded() = default;
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;
  ~Decoded() { release(); }
  void release();
};

// Decodes an image in memory (format found from the content): FD_LOADED or an
// FD_ERR_ code.
int decode(const uint8_t* data, size_t size, Decoded* d);

// Reads a whole regular file (zor/regular_file.h: a FIFO, a device or a folder is
// refused at once, a file above kMaxFileBytes before it is read): FD_LOADED,
// FD_ERR_READ or FD_ERR_TOO_LARGE.
int read_file(const std::string& path, std::vector<uint8_t>* out);

}  // namespace fd
