// Small owners of what the companion libraries hand out, so that every path of a
// dialog releases it: blocks of the imaging kernel's allocator, object records
// that hold blocks, bitmap records that hold an image, device contexts over an
// image.
#pragma once

#include <zor/ik.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vecdlg {

// An array of `T` in one ik_alloc block, released with ik_free unless release()
// handed it on (for instance to an object record, which then owns it). T must be
// trivially copyable: the block is moved by ik_realloc.
template <typename T>
class IkBlock {
  static_assert(std::is_trivially_copyable_v<T>, "ik blocks hold plain records");

 public:
  IkBlock() = default;
  ~IkBlock() { ik_free(data_); }
  IkBlock(const IkBlock&) = delete;
  IkBlock& operator=(const IkBlock&) = delete;
  IkBlock(IkBlock&& other) noexcept : data_(other.data_), count_(other.count_) {
    other.data_ = nullptr;
    other.count_ = 0;
  }
  IkBlock& operator=(IkBlock&& other) noexcept {
    if (this != &other) {
      ik_free(data_);
      data_ = other.data_;
      count_ = other.count_;
      other.data_ = nullptr;
      other.count_ = 0;
    }
    return *this;
  }

  // A block of `count` elements, zero-filled; an empty block (false) when the size
  // does not fit 32 bits or the allocator fails.
  static IkBlock allocate(size_t count) {
    IkBlock b;
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    if (count == 0 || bytes > UINT32_MAX) return b;
    b.data_ = static_cast<T*>(ik_alloc(uint32_t(bytes)));
    if (b.data_) {
      std::memset(static_cast<void*>(b.data_), 0, size_t(bytes));
      b.count_ = count;
    }
    return b;
  }
  // Takes over a block from ik_alloc (or null).
  static IkBlock adopt(T* block, size_t count) {
    IkBlock b;
    b.data_ = block;
    b.count_ = block ? count : 0;
    return b;
  }

  // Grows or shrinks to `count` elements, keeping the first ones; new elements are
  // zero. On failure answers false and the block stays as it was.
  bool resize(size_t count) {
    if (count == count_) return true;
    if (count == 0) {
      ik_free(data_);
      data_ = nullptr;
      count_ = 0;
      return true;
    }
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    if (bytes > UINT32_MAX) return false;
    T* grown = static_cast<T*>(ik_realloc(data_, uint32_t(bytes)));
    if (!grown) return false;
    if (count > count_) {
      std::memset(static_cast<void*>(grown + count_), 0, (count - count_) * sizeof(T));
    }
    data_ = grown;
    count_ = count;
    return true;
  }

  // Hands the block on: the caller (or the record it goes to) frees it now.
  T* release() {
    T* p = data_;
    data_ = nullptr;
    count_ = 0;
    return p;
  }

  T* data() const { return data_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  explicit operator bool() const { return data_ != nullptr; }
  T& operator[](size_t i) const { return data_[i]; }

 private:
  T* data_ = nullptr;
  size_t count_ = 0;
};

// Releases the blocks of an object record (vk_free_object) when the scope ends.
class ScopedObjectBlocks {
 public:
  ScopedObjectBlocks(ObjectKind kind, ObjectRecord* record) : kind_(kind), record_(record) {}
  ~ScopedObjectBlocks() {
    if (record_) vk_free_object(kind_, record_);
  }
  ScopedObjectBlocks(const ScopedObjectBlocks&) = delete;
  ScopedObjectBlocks& operator=(const ScopedObjectBlocks&) = delete;
  // The record's blocks are handed on (to the caller's record): keep them.
  void release() { record_ = nullptr; }

 private:
  ObjectKind kind_;
  ObjectRecord* record_;
};

// A device context drawing into a bitmap's image (ik_get_bitmap_dc), released
// when the scope ends: while it is held the kernel keeps the image's pixels.
class BitmapDC {
 public:
  explicit BitmapDC(BitmapHandle* bitmap) : dc_(ik_get_bitmap_dc(bitmap)) {}
  ~BitmapDC() {
    if (dc_) ik_release_bitmap_dc(dc_);
  }
  BitmapDC(const BitmapDC&) = delete;
  BitmapDC& operator=(const BitmapDC&) = delete;
  ZorDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  ZorDC dc_;
};

// Releases the image of a bitmap record (ik_free_bitmap) when the scope ends.
class ScopedBitmapImage {
 public:
  explicit ScopedBitmapImage(BitmapHandle* bitmap) : bitmap_(bitmap) {}
  ~ScopedBitmapImage() {
    if (bitmap_) ik_free_bitmap(bitmap_);
  }
  ScopedBitmapImage(const ScopedBitmapImage&) = delete;
  ScopedBitmapImage& operator=(const ScopedBitmapImage&) = delete;
  void release() { bitmap_ = nullptr; }

 private:
  BitmapHandle* bitmap_;
};

}  // namespace vecdlg
