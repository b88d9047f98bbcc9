// Reading a folder for the file dialog with the system's own calls: the standard
// directory iterator ends the program when it runs out of memory while opening a
// folder. folder_posix.cpp, folder_win32.cpp.
#pragma once

#include <filesystem>
#include <functional>

namespace fd {

// Calls `each` with the name of every entry of `folder` ("." and ".." left out),
// in the system's order; nothing when the folder cannot be read.
void for_each_folder_entry(const std::filesystem::path& folder,
                           const std::function<void(const std::filesystem::path&)>& each);

}  // namespace fd
