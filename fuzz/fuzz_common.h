// Small helpers shared by the fuzz targets.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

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

}  // namespace zorfuzz
