// What the file dialog knows of the vector kernel's drawing files: their extension
// and how their header tells a drawing from another file, for the dialog's line
// about the selected file.
#pragma once

#include <zor/fd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fd {

// The extension of drawing files, without the dot.
inline constexpr char16_t kDrawingExtension[] = u"" FD_DRAWING_EXTENSION;

// A line or two on what the file is: "Drawing\n12.5 KB", "Not a drawing file",
// "A damaged drawing file", "A drawing of a newer version (3)"... Reads the
// header only.
std::u16string describe_drawing(const std::filesystem::path& file);

// "512 bytes", "12.5 KB", "3.2 MB".
std::u16string describe_bytes(uint64_t bytes);

}  // namespace fd
