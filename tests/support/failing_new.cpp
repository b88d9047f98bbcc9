#include "failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace failing_new {
namespace {

std::atomic<uint64_t> g_countdown{0};  // allocations until the failure; 0: none armed
std::atomic<bool> g_failed{false};
std::atomic<int64_t> g_live{0};

// True when this allocation is the one to fail.
bool fails_now() {
  uint64_t left = g_countdown.load();
  while (left != 0) {
    if (g_countdown.compare_exchange_weak(left, left - 1)) {
      if (left != 1) return false;
      g_failed = true;
      return true;
    }
  }
  return false;
}

void* allocate(std::size_t size) {
  if (fails_now()) return nullptr;
  void* p = std::malloc(size ? size : 1);
  if (p) ++g_live;
  return p;
}

void release(void* p) {
  if (!p) return;
  --g_live;
  std::free(p);
}

}  // namespace

void fail_nth(uint64_t n) {
  g_countdown = n;
  if (n != 0) g_failed = false;
}

bool failed() {
  return g_failed;
}

int64_t live() {
  return g_live;
}

}  // namespace failing_new

void* operator new(std::size_t size) {
  if (void* p = failing_new::allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = failing_new::allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return failing_new::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return failing_new::allocate(size);
}
void operator delete(void* p) noexcept {
  failing_new::release(p);
}
void operator delete[](void* p) noexcept {
  failing_new::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  failing_new::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  failing_new::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  failing_new::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  failing_new::release(p);
}
