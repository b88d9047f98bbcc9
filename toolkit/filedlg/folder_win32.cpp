// Reading a folder on Windows: FindFirstFileW and FindNextFileW.
#define WIN32_LEAN_AND_MEAN
#define NOGDI
#include <windows.h>

#include <cwchar>

#include "folder.h"

namespace fd {

void for_each_folder_entry(const std::filesystem::path& folder,
                           const std::function<void(const std::filesystem::path&)>& each) {
  // The search wants a pattern, not a folder: "C:\pics" becomes "C:\pics\*".
  const std::wstring pattern = (folder / L"*").native();
  WIN32_FIND_DATAW found;
  const HANDLE h =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return;
  // Ends the search even when `each` throws; made after the check, so FindClose never gets an
  // invalid handle.
  struct Closer {
    HANDLE h;
    ~Closer() { FindClose(h); }
  } closer{h};
  // The opening call already filled `found` with the first entry; `continue` still runs the
  // FindNextFileW below.
  do {
    if (!std::wcscmp(found.cFileName, L".") || !std::wcscmp(found.cFileName, L"..")) continue;
    each(std::filesystem::path(found.cFileName));
  } while (FindNextFileW(h, &found));
}

}  // namespace fd
