// Reading a file that a user, a document or a command line names: only a regular
// file is read, and its size is known (and held to the reader's cap) before a byte
// of it is read. A folder, a FIFO, a device or a socket is refused at once: the
// name is looked at before it is opened, so a device is never opened, and the open
// does not block, so a FIFO swapped in meanwhile cannot hang it; what was opened is
// looked at again before it is read.
//
// Header only, with no library behind it, so every layer can use it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#ifdef _WIN32
#include <filesystem>
#endif

namespace zor {

// How a file to be read is opened: without blocking and without becoming the
// terminal of the process on POSIX; in binary mode on Windows (where no FIFO or
// device can sit behind a name that stat calls a regular file).
#ifdef _WIN32
inline constexpr int kReadOpenFlags = O_RDONLY | O_BINARY | O_NOINHERIT;
#else
inline constexpr int kReadOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#endif

// The system's calls on a path given in UTF-8: on Windows the wide ones, since
// its narrow calls read the ANSI code page (a name that is not UTF-8 names
// nothing there: ENOENT).
#ifdef _WIN32
using FileStatus = struct _stat64;
inline int stat_path(const char* path, FileStatus* st) {
  try {
    const std::filesystem::path p(std::u8string(reinterpret_cast<const char8_t*>(path)));
    return _wstat64(p.c_str(), st);
  } catch (const std::filesystem::filesystem_error&) {
    errno = ENOENT;
    return -1;
  }
}
inline int open_path(const char* path) {
  try {
    const std::filesystem::path p(std::u8string(reinterpret_cast<const char8_t*>(path)));
    return _wopen(p.c_str(), kReadOpenFlags);
  } catch (const std::filesystem::filesystem_error&) {
    errno = ENOENT;
    return -1;
  }
}
inline int stat_open_file(int fd, FileStatus* st) {
  return _fstat64(fd, st);
}
#else
using FileStatus = struct stat;
inline int stat_path(const char* path, FileStatus* st) {
  return ::stat(path, st);
}
inline int open_path(const char* path) {
  return ::open(path, kReadOpenFlags);
}
inline int stat_open_file(int fd, FileStatus* st) {
  return ::fstat(fd, st);
}
#endif

// Why a file cannot be read: an errno value (a folder is EISDIR) or one of these.
inline constexpr int kNotRegularFile = -1;  // a FIFO, a device or a socket
inline constexpr int kFileTooLarge = -2;    // larger than the reader's cap
inline constexpr int kFileShrank = -3;      // it ended before its size while it was read

// The reason as a person reads it.
inline std::string file_error_text(int error) {
  switch (error) {
    case kNotRegularFile:
      return "not a regular file (a FIFO, a device or a socket)";
    case kFileTooLarge:
      return "too large";
    case kFileShrank:
      return "it changed while it was read";
    default:
      return std::strerror(error);
  }
}

// A regular file open for reading; closed when it goes out of scope.
class RegularFile {
 public:
  RegularFile() = default;
  ~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Opens `path` when it names a regular file of at most `cap` bytes: 0, or why not.
  int open(const char* path, uint64_t cap) {
    FileStatus st;
    if (stat_path(path, &st) != 0) return errno;
    if (const int e = check(st, cap)) return e;
    // O_NONBLOCK does nothing to a regular file's reads.
    const int fd = open_path(path);
    if (fd < 0) return errno;
    int e = stat_open_file(fd, &st) != 0 ? errno : check(st, cap);
    if (e) {
      ::close(fd);
      return e;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    size_ = uint64_t(st.st_size);
    return 0;
  }

  // The size the file had when it was opened.
  uint64_t size() const { return size_; }

  // Reads the next `n` bytes, all of them: 0, or why not.
  int read(void* to, size_t n) {
    auto* p = static_cast<uint8_t*>(to);
    while (n > 0) {
      const ssize_t got = ::read(fd_, p, n);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return errno;
      if (got == 0) return kFileShrank;
      p += got;
      n -= size_t(got);
    }
    return 0;
  }

 private:
  static int check(const FileStatus& st, uint64_t cap) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return kNotRegularFile;
    if (st.st_size < 0 || uint64_t(st.st_size) > cap || uint64_t(st.st_size) > SIZE_MAX)
      return kFileTooLarge;
    return 0;
  }

  int fd_ = -1;
  uint64_t size_ = 0;
};

// Reads the whole of the regular file `path`, at most `cap` bytes: 0, or why not
// (then `out` is left empty).
inline int read_regular_file(const char* path, uint64_t cap, std::vector<uint8_t>* out) {
  out->clear();
  RegularFile f;
  int e = f.open(path, cap);
  if (e) return e;
  out->resize(size_t(f.size()));
  e = f.read(out->data(), out->size());
  if (e) out->clear();
  return e;
}

}  // namespace zor
