// The kernel's heap: plain malloc blocks, each one recorded so that the blocks and
// bytes outstanding can be counted, a foreign or repeated free is refused instead
// of corrupting the heap, and a test can make one allocation fail.
#include "internal.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Heap {
  std::mutex mutex;
  std::unordered_map<void*, size_t> live;  // block -> size asked for
  uint64_t bytes = 0;
  uint32_t bad_frees = 0;
  uint32_t fail_countdown = 0;  // 0: no failure planned
  uint32_t allocations = 0;
};

Heap& heap() {
  static Heap* h = new Heap;  // never destroyed: blocks may be freed at exit
  return *h;
}

// Counts one allocation attempt; answers true when it is the one to fail.
bool should_fail(Heap& h) {
  ++h.allocations;
  if (h.fail_countdown == 0) return false;
  return --h.fail_countdown == 0;
}

}  // namespace

extern "C" {

ZOR_EXPORT void* ZOR_CALL ik_alloc(uint32_t bytes) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  if (should_fail(h)) return nullptr;
  size_t n = bytes ? bytes : 1;
  void* p = std::malloc(n);
  if (!p) return nullptr;
  // Recording the block may itself run out of memory: the block goes again and
  // the caller sees a plain failure, never an exception.
  try {
    h.live.emplace(p, bytes);
  } catch (...) {
    std::free(p);
    return nullptr;
  }
  h.bytes += bytes;
  return p;
}

ZOR_EXPORT void* ZOR_CALL ik_realloc(void* block, uint32_t bytes) {
  if (!block) return ik_alloc(bytes);
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  auto it = h.live.find(block);
  if (it == h.live.end()) {
    ++h.bad_frees;
    return nullptr;
  }
  if (should_fail(h)) return nullptr;
  // A fresh block and a copy rather than realloc(): on failure nothing of the old
  // block has moved, and the new address always differs, which shakes out callers
  // that keep the old one.
  size_t n = bytes ? bytes : 1;
  void* p = std::malloc(n);
  if (!p) return nullptr;
  size_t old = it->second;
  std::memcpy(p, block, old < bytes ? old : bytes);
  // The new block is recorded before the old one goes, so a failure to record it
  // leaves the old block as it was (recording may rehash: `it` is not used again).
  try {
    h.live.emplace(p, bytes);
  } catch (...) {
    std::free(p);
    return nullptr;
  }
  h.live.erase(block);
  std::free(block);
  h.bytes = h.bytes - old + bytes;
  return p;
}

ZOR_EXPORT void ZOR_CALL ik_free(void* block) {
  if (!block) return;
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  auto it = h.live.find(block);
  if (it == h.live.end()) {
    ++h.bad_frees;
    return;
  }
  h.bytes -= it->second;
  h.live.erase(it);
  std::free(block);
}

ZOR_EXPORT uint32_t ZOR_CALL ik_block_size(const void* block) {
  const long long bytes = ik::block_size(block);
  return bytes < 0 ? 0u : static_cast<uint32_t>(bytes);
}

ZOR_EXPORT uint32_t ZOR_CALL ik_debug_blocks(void) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  return static_cast<uint32_t>(h.live.size());
}

ZOR_EXPORT uint64_t ZOR_CALL ik_debug_bytes(void) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  return h.bytes;
}

ZOR_EXPORT uint32_t ZOR_CALL ik_debug_bad_frees(void) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  return h.bad_frees;
}

ZOR_EXPORT void ZOR_CALL ik_debug_fail_nth(uint32_t n) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  h.fail_countdown = n;
}

ZOR_EXPORT uint32_t ZOR_CALL ik_debug_alloc_count(void) {
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  return h.allocations;
}

}  // extern "C"

namespace ik {

long long block_size(const void* block) {
  if (!block) return -1;
  Heap& h = heap();
  std::lock_guard lock(h.mutex);
  auto it = h.live.find(const_cast<void*>(block));
  return it == h.live.end() ? -1 : static_cast<long long>(it->second);
}

}  // namespace ik
