// Reading a folder on POSIX systems: opendir and readdir.
#include <dirent.h>

#include <cstring>
#include <memory>

#include "folder.h"

namespace fd {

void for_each_folder_entry(const std::filesystem::path& folder,
                           const std::function<void(const std::filesystem::path&)>& each) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  // Closes the folder on every way out, including an exception thrown by `each`.
  const std::unique_ptr<DIR, int (*)(DIR*)> open_dir(dir, closedir);
  while (const dirent* e = readdir(dir)) {
    // Only the exact names are dropped: ".git" still reaches `each`.
    if (e->d_name[0] == '\0' || !std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
      continue;
    // The path copies the name, which the next readdir may overwrite.
    each(std::filesystem::path(e->d_name));
  }
}

}  // namespace fd
