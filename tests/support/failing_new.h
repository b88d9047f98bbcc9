// Allocation failures on demand: a program linking zor_failing_new has its global
// operator new (every form, the aligned ones included) replaced by one that can be
// told to fail, so a test can make the k-th allocation of a call fail and look at
// what the call leaves behind. It also counts the allocations still live, to show
// that a failed call freed what it took.
//
//   const int64_t before = failing_new::live();
//   int32_t rc;
//   {
//     failing_new::FailNth fail(k);   // armed until the scope ends
//     rc = vk_init_drawing(&d);
//   }
//   if (failing_new::failed()) EXPECT_EQ(failing_new::live(), before);
//
// A failing allocation throws std::bad_alloc (the nothrow forms answer null).
// Allocations from every thread count; tests keep the work they measure on one.
#pragma once

#include <cstdint>

namespace failing_new {

// From its construction on, the k-th allocation through operator new fails, once;
// the scope's end disarms it (failed() keeps its answer). k = 0 arms nothing.
class FailNth {
 public:
  explicit FailNth(uint64_t k);
  ~FailNth();
  FailNth(const FailNth&) = delete;
  FailNth& operator=(const FailNth&) = delete;
};

// Lets a test's own bookkeeping allocate in the middle of an armed run: while it
// lives, nothing fails and nothing counts towards the k-th allocation.
class Unarmed {
 public:
  Unarmed();
  ~Unarmed();
  Unarmed(const Unarmed&) = delete;
  Unarmed& operator=(const Unarmed&) = delete;

 private:
  uint64_t saved_;
};

// True when the failure the last FailNth(k > 0) asked for has happened.
bool failed();
// The allocations made through operator new and not yet deleted.
int64_t live();

}  // namespace failing_new
