/*
 * Replaces the global operator new and delete so that one chosen allocation can be made to fail
 * and the live ones are counted. Each form of new goes through allocate(), which asks the
 * countdown first, then takes memory from the system and raises the live count; the throwing forms
 * turn its null into std::bad_alloc. Each form of delete goes through release(), which lowers the
 * count again. FailNth and Unarmed only set, clear or swap the one shared countdown, so they act
 * on the allocations of all threads.
 */
#include "failing_new.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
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
  // A failed exchange, even a spurious one, loads the current count into left, so the loop decides
  // again on a fresh value. Stopping at 0 keeps the unsigned count from wrapping.
  while (left != 0) {
    if (g_countdown.compare_exchange_weak(left, left - 1)) {
      // Armed with 3, successive allocations take the count from 3 to 2, 2 to 1 and 1 to 0; only
      // the last of them fails, and later ones see 0 and go through.
      if (left != 1) return false;
      g_failed = true;
      return true;
    }
  }
  return false;
}

// The system's allocation. Windows has no aligned_alloc and frees its aligned
// blocks with a call of their own, so every block is an aligned one there.
#ifdef _WIN32
void* system_allocate(std::size_t size, std::size_t alignment) noexcept {
  // The default alignment of 0 is raised here, since _aligned_malloc wants a power of two.
  return _aligned_malloc(size, std::max(alignment, alignof(std::max_align_t)));
}
void system_release(void* p) noexcept {
  _aligned_free(p);
}
#else
void* system_allocate(std::size_t size, std::size_t alignment) noexcept {
  // The size is rounded up to a multiple of the alignment, as aligned_alloc may demand: 100 bytes
  // at 64 become 163 / 64 * 64 = 128. free() takes back blocks of both kinds.
  return alignment > alignof(std::max_align_t)
             ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
             : std::malloc(size);
}
void system_release(void* p) noexcept {
  std::free(p);
}
#endif

void* allocate(std::size_t size, std::size_t alignment = 0) noexcept {
  if (fails_now()) return nullptr;
  // malloc(0) may answer null, which would look like a failure; operator new owes a real pointer
  // even for size 0.
  if (size == 0) size = 1;
  void* p = system_allocate(size, alignment);
  if (p) ++g_live;
  return p;
}

void* allocate_or_throw(std::size_t size, std::size_t alignment = 0) {
  if (void* p = allocate(size, alignment)) return p;
  throw std::bad_alloc();
}

void release(void* p) noexcept {
  // Deleting null is allowed and was never counted, so it must not lower the live count.
  if (!p) return;
  --g_live;
  system_release(p);
}

}  // namespace

FailNth::FailNth(uint64_t k) {
  // Cleared before arming, so that a failure arriving right after the countdown is set is not
  // wiped out.
  g_failed = false;
  g_countdown = k;
}

FailNth::~FailNth() {
  g_countdown = 0;
}

// The exchange reads and disarms in one step. If FailNth(5) has seen two allocations, 3 is saved
// here and counting resumes from 3 afterwards.
Unarmed::Unarmed() : saved_(g_countdown.exchange(0)) {}

Unarmed::~Unarmed() {
  g_countdown = saved_;
}

bool failed() {
  return g_failed;
}

int64_t live() {
  return g_live;
}

}  // namespace failing_new

using failing_new::allocate;
using failing_new::allocate_or_throw;
using failing_new::release;

void* operator new(std::size_t size) {
  return allocate_or_throw(size);
}
void* operator new[](std::size_t size) {
  return allocate_or_throw(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return allocate_or_throw(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocate_or_throw(size, std::size_t(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, std::size_t(a));
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
// The nothrow forms of delete are called when a constructor throws after a nothrow new, so they
// must release and count like the others.
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}
