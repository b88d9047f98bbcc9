// Small helpers shared by the fuzz targets.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <zor/ik.h>

namespace zorfuzz {

// A fault the sanitizers cannot see (a wrong answer, a block left allocated in the
// imaging kernel's own books): reported, then the run stops as a crash would.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "==fuzz== %s\n", what);
  std::abort();
}
#define ZORFUZZ_CHECK(cond)                                          \
  do {                                                               \
    if (!(cond)) ::zorfuzz::fail(__FILE__ ": check failed: " #cond); \
  } while (0)

// An anonymous in-memory file holding `data`, reached through a path, for the
// entry points that only read files. Closed when it goes out of scope.
class MemFile {
 public:
  MemFile(const uint8_t* data, size_t size) {
    fd_ = memfd_create("zorfuzz", 0);
    if (fd_ < 0) fail("memfd_create failed");
    size_t done = 0;
    while (done < size) {
      const ssize_t n = write(fd_, data + done, size - done);
      if (n <= 0) fail("writing the in-memory file failed");
      done += size_t(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  MemFile() : MemFile(nullptr, 0) {}
  ~MemFile() { close(fd_); }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  int fd_ = -1;
  std::string path_;
};

// Blocks the imaging kernel has outstanding: its own table keeps them reachable,
// so the leak checker would not report a block a decoder forgot.
struct IkBalance {
  uint32_t before = ik_debug_blocks();
  void check() const {
    if (ik_debug_blocks() != before) fail("imaging-kernel blocks left allocated");
  }
};

// The pixels an image file declares (PNG, JPEG, BMP headers), 0 when not found.
// The targets skip images between kSkipAbovePixels and the decoders' own limit:
// decoding them is sound but takes seconds each under the sanitizers, which would
// only slow the search down. Larger ones are still fed in, to be refused.
inline constexpr uint64_t kSkipAbovePixels = uint64_t(1) << 22;

inline uint64_t declared_pixels(const uint8_t* d, size_t n) {
  auto be16 = [&](size_t o) { return uint64_t(d[o]) << 8 | d[o + 1]; };
  auto be32 = [&](size_t o) { return be16(o) << 16 | be16(o + 2); };
  auto le16 = [&](size_t o) { return uint64_t(d[o]) | uint64_t(d[o + 1]) << 8; };
  auto le32 = [&](size_t o) { return le16(o) | le16(o + 2) << 16; };
  if (n >= 24 && d[0] == 0x89 && d[1] == 'P') return be32(16) * be32(20);
  if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
    if (le32(14) == 12)
      return le16(18) * uint64_t(uint16_t(int16_t(le16(20)) < 0 ? -int16_t(le16(20)) : le16(20)));
    const int64_t w = int32_t(uint32_t(le32(18)));
    const int64_t h = int32_t(uint32_t(le32(22)));
    return uint64_t(w < 0 ? -w : w) * uint64_t(h < 0 ? -h : h);
  }
  if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
    // The largest frame header among the file's segments.
    uint64_t most = 0;
    size_t at = 2;
    while (at + 9 <= n) {
      if (d[at] != 0xFF) {
        ++at;
        continue;
      }
      const uint8_t m = d[at + 1];
      if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)
        most = std::max(most, be16(at + 5) * be16(at + 7));
      at += 2;
    }
    return most;
  }
  return 0;
}

inline bool skip_large(const uint8_t* d, size_t n, uint64_t limit) {
  const uint64_t px = declared_pixels(d, n);
  return px > kSkipAbovePixels && px <= limit;
}

}  // namespace zorfuzz
