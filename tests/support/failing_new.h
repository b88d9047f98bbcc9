// Allocation failures on demand: a program linking zor_failing_new has its global
// operator new replaced by one that can be told to fail, so a test can make the
// k-th allocation of a call fail and look at what the call leaves behind. It also
// counts the allocations still live, to show that a failed call freed what it took.
//
//   const int64_t before = failing_new::live();
//   failing_new::fail_nth(k);
//   const int32_t rc = vk_init_drawing(&d);
//   failing_new::fail_nth(0);
//   if (failing_new::failed()) EXPECT_EQ(failing_new::live(), before);
//
// Allocations from every thread count; tests keep the work they measure on one.
#pragma once

#include <cstdint>

namespace failing_new {

// From now on the n-th allocation through operator new fails (std::bad_alloc, or
// null for the nothrow forms), once; 0 makes none fail (and keeps failed()).
void fail_nth(uint64_t n);
// True when the failure asked for by the last fail_nth(n > 0) has happened.
bool failed();
// The allocations made through operator new and not yet deleted.
int64_t live();

}  // namespace failing_new
