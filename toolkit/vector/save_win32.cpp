// Saving a drawing file on Windows: a new file made exclusively beside the old
// one with a random name, written through to the disk, flushed, and moved over the
// old one with a write-through move (the old file's attributes and permissions
// stay with the name: the replacement gets those of the folder, as a new file
// there would). The steps a test can make fail are the POSIX ones; giving the
// permissions and flushing the folder have nothing to do here beyond answering.
// Without GDI: its pen style names are the vector kernel's too.
#define WIN32_LEAN_AND_MEAN
#define NOGDI
#include <windows.h>
#include <zor/vk.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <string>

#include "save.h"

namespace vk {
namespace {

std::wstring wide(const std::string& s) {
  if (s.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), w.data(), n);
  return w;
}

// 16 hexadecimal digits no other save is likely to pick. Creating the file
// exclusively is what keeps it safe; this only keeps names from meeting.
std::wstring random_suffix() {
  static std::atomic<uint64_t> counter{0};
  uint64_t v = 0;
  try {
    std::random_device rd;
    v = (uint64_t(rd()) << 32) ^ rd();
  } catch (...) {
    v = GetTickCount64() * 1000000007u + (uint64_t(GetCurrentProcessId()) << 40);
  }
  v ^= counter.fetch_add(0x9E3779B97F4A7C15ull);
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring s(16, L'0');
  for (wchar_t& c : s) {
    c = digits[v & 15];
    v >>= 4;
  }
  return s;
}

bool write_all(HANDLE h, const uint8_t* p, size_t n) {
  if (fail_at(VK_SAVE_STEP_WRITE)) return false;
  while (n > 0) {
    const DWORD chunk = n > 0x40000000 ? 0x40000000 : DWORD(n);
    DWORD done = 0;
    if (!WriteFile(h, p, chunk, &done, nullptr) || done == 0) return false;
    p += done;
    n -= done;
  }
  return true;
}

// The new file until it has been moved into place: closed and removed when the
// save goes no further.
struct NewFile {
  std::wstring path;
  HANDLE h = INVALID_HANDLE_VALUE;
  ~NewFile() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!path.empty()) DeleteFileW(path.c_str());
  }
};

}  // namespace

int32_t save_file(const char* target, const uint8_t* head, size_t headBytes,
                  const std::vector<uint8_t>& body, uint32_t crc) {
  const std::wstring path = wide(target);
  if (path.empty()) return RC_FILE_ERROR;
  const size_t slash = path.find_last_of(L"/\\:");
  const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == L"." || name == L"..") return RC_FILE_ERROR;
  // Only a plain file is replaced; a folder or a link at the name is refused.
  const DWORD attrs = GetFileAttributesW(path.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES &&
      (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    return RC_FILE_ERROR;
  const bool hasOld = attrs != INVALID_FILE_ATTRIBUTES;

  NewFile f;
  const std::wstring stem =
      folder + (slash == std::wstring::npos ? L"\\." : L".") + name.substr(0, 200) + L".";
  for (int attempt = 0; attempt < 100 && f.h == INVALID_HANDLE_VALUE; ++attempt) {
    std::wstring candidate = stem + random_suffix() + L".saving";
    // Not shared with anyone until it is in place; written through the cache.
    const HANDLE h = fail_at(VK_SAVE_STEP_CREATE)
                         ? INVALID_HANDLE_VALUE
                         : CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      f.h = h;
      f.path = std::move(candidate);
    } else if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      return RC_FILE_ERROR;
    }
  }
  if (f.h == INVALID_HANDLE_VALUE) return RC_FILE_ERROR;
  const uint8_t* tail = reinterpret_cast<const uint8_t*>(&crc);
  if (!write_all(f.h, head, headBytes) || !write_all(f.h, body.data(), body.size()) ||
      !write_all(f.h, tail, sizeof crc))
    return RC_FILE_ERROR;
  if (hasOld && fail_at(VK_SAVE_STEP_MODE)) return RC_FILE_ERROR;
  if (fail_at(VK_SAVE_STEP_FLUSH) || !FlushFileBuffers(f.h)) return RC_FILE_ERROR;
  const HANDLE h = f.h;
  f.h = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h)) return RC_FILE_ERROR;
  if (fail_at(VK_SAVE_STEP_RENAME) ||
      !MoveFileExW(f.path.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return RC_FILE_ERROR;
  f.path.clear();
  // The move was written through; the folder has nothing more to flush.
  return fail_at(VK_SAVE_STEP_FOLDER) ? RC_FILE_ERROR : RC_SUCCESS;
}

}  // namespace vk
