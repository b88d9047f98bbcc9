// Saving a drawing file on POSIX systems: a new file made exclusively beside the
// old one with a random name, written, given the old file's permissions, flushed,
// renamed over the old one, and the folder flushed so the rename lasts.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <zor/vk.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "save.h"

namespace vk {
namespace {

// 16 hexadecimal digits no other save is likely to pick. Creating the file
// exclusively is what keeps it safe; this only keeps names from meeting.
std::string random_suffix() {
  static std::atomic<uint64_t> counter{0};
  uint64_t v = 0;
  if (getrandom(&v, sizeof v, GRND_NONBLOCK) != ssize_t(sizeof v)) {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    v = uint64_t(t.tv_sec) * 1000000007u + uint64_t(t.tv_nsec) + (uint64_t(getpid()) << 40);
  }
  v ^= counter.fetch_add(0x9E3779B97F4A7C15ull);
  static const char digits[] = "0123456789abcdef";
  std::string s(16, '0');
  for (char& c : s) {
    c = digits[v & 15];
    v >>= 4;
  }
  return s;
}

bool write_all(int fd, const uint8_t* p, size_t n) {
  if (fail_at(VK_SAVE_STEP_WRITE)) return false;
  while (n > 0) {
    const ssize_t done = ::write(fd, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    p += done;
    n -= size_t(done);
  }
  return true;
}

// The new file until it has been renamed into place: closed and removed when the
// save goes no further.
struct NewFile {
  std::string path;
  int fd = -1;
  ~NewFile() {
    if (fd >= 0) ::close(fd);
    if (!path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

int32_t save_file(const char* target, const uint8_t* head, size_t headBytes,
                  const std::vector<uint8_t>& body, uint32_t crc) {
  const std::string path(target);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return RC_FILE_ERROR;
  // The old file's permissions; a link or anything else at the name has none to give.
  struct stat old;
  const bool hasOld = ::lstat(target, &old) == 0 && S_ISREG(old.st_mode);

  NewFile f;
  // Room for the suffix within a name's 255 bytes.
  const std::string stem = folder + "/." + name.substr(0, 200) + ".";
  for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
    std::string candidate = stem + random_suffix() + ".saving";
    // A file of the old one's permissions is written unreadable to others until
    // it has them; a new one gets the permissions the process gives new files.
    const int fd =
        fail_at(VK_SAVE_STEP_CREATE)
            ? -1
            : ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     hasOld ? 0600 : 0666);
    if (fd >= 0) {
      f.fd = fd;
      f.path = std::move(candidate);
    } else if (errno != EEXIST) {
      return RC_FILE_ERROR;
    }
  }
  if (f.fd < 0) return RC_FILE_ERROR;
  const uint8_t* tail = reinterpret_cast<const uint8_t*>(&crc);
  if (!write_all(f.fd, head, headBytes) || !write_all(f.fd, body.data(), body.size()) ||
      !write_all(f.fd, tail, sizeof crc))
    return RC_FILE_ERROR;
  if (hasOld && (fail_at(VK_SAVE_STEP_MODE) || ::fchmod(f.fd, old.st_mode & 0777) != 0))
    return RC_FILE_ERROR;
  if (fail_at(VK_SAVE_STEP_FLUSH) || ::fsync(f.fd) != 0) return RC_FILE_ERROR;
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) return RC_FILE_ERROR;
  if (fail_at(VK_SAVE_STEP_RENAME) || ::rename(f.path.c_str(), target) != 0) return RC_FILE_ERROR;
  f.path.clear();
  // The rename itself reaches the disk with the folder. A folder that cannot be
  // flushed (EINVAL) is taken as it is.
  const int dir = fail_at(VK_SAVE_STEP_FOLDER)
                      ? -1
                      : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return RC_FILE_ERROR;
  const bool flushed = ::fsync(dir) == 0 || errno == EINVAL;
  ::close(dir);
  return flushed ? RC_SUCCESS : RC_FILE_ERROR;
}

}  // namespace vk
