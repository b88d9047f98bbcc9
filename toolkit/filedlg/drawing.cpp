// Drawing files as the file dialog sees them. A drawing file starts with "ZVKD",
// the format version and the payload's length (all little-endian), and ends with
// a CRC-32 of the payload after it; the header and the file's size tell a sound
// file's outline from a truncated or foreign one without reading the rest.
#include "drawing.h"

#include <zor/ui.h>
#include <zor/vk.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace fd {

std::u16string describe_bytes(uint64_t bytes) {
  char text[48];
  if (bytes < 1024)
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  else if (bytes < 1024 * 1024)
    std::snprintf(text, sizeof text, "%.1f KB", double(bytes) / 1024);
  else
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024 * 1024));
  return ui::to_u16(text);
}

std::u16string describe_drawing(const std::filesystem::path& file) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || !in) return u"The file cannot be read";
  unsigned char head[16] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (in.gcount() < 4 || std::memcmp(head, "ZVKD", 4) != 0) return u"Not a drawing file";
  if (in.gcount() < static_cast<std::streamsize>(sizeof head)) return u"A damaged drawing file";
  uint32_t version = 0;
  uint64_t payload = 0;
  for (int i = 3; i >= 0; --i) version = version << 8 | head[4 + i];
  for (int i = 7; i >= 0; --i) payload = payload << 8 | head[8 + i];
  if (version > VK_FILE_VERSION)
    return ui::to_u16("A drawing of a newer version (" + std::to_string(version) + ")");
  // The header, the payload and the CRC after it: nothing more, nothing less.
  if (version == 0 || payload > size || size - payload != sizeof head + 4)
    return u"A damaged drawing file";
  return u"Drawing\n" + describe_bytes(size);
}

}  // namespace fd
