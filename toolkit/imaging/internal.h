// Shared inside the imaging kernel.
#pragma once

#include <zor/ik.h>

#include <cstddef>

namespace ik {

// Size of a live block of the kernel's heap, or -1 when `block` is not one.
long long block_size(const void* block);

// Stored raster size of a record (orientations 5 to 8 swap the sides).
inline int stored_width(const BitmapHandle& b) {
  return b.orientation >= 5 && b.orientation <= 8 ? b.height : b.width;
}
inline int stored_height(const BitmapHandle& b) {
  return b.orientation >= 5 && b.orientation <= 8 ? b.width : b.height;
}

// True when the record holds an image whose fields agree with its blocks, so that
// every stored pixel can be reached without leaving the pixel block.
bool image_valid(const BitmapHandle& b);

// Releases an image block, or hands it to an open device context that still draws
// into it (freed when that context is released).
void release_pixels(uint32_t* pixels);

}  // namespace ik
