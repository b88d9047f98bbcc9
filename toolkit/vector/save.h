// Saving a drawing file safely, the system's part: a new file beside the old one,
// written, flushed to disk and then moved over the old one, so a failed save
// leaves the old file as it was. save_posix.cpp and save_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vk {

// Puts a file of the header, the body and its checksum at `target` the way vk.h
// describes saving: RC_SUCCESS or RC_FILE_ERROR.
int32_t save_file(const char* target, const uint8_t* head, size_t headBytes,
                  const std::vector<uint8_t>& body, uint32_t crc);

// True once, at the step (VK_SAVE_STEP_*) a test asked a save to fail at: the
// call is then not made and errno is as if the system had refused it.
bool fail_at(int32_t step);

}  // namespace vk
