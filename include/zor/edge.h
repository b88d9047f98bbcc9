// The edge of a C entry point written in C++ (for the libraries' own sources; C++
// only): the body runs inside call_at_edge, so no C++ exception reaches the C
// caller. What the body took is held by owners, which the unwinding releases; the
// entry point then answers the value named for failure (a "no memory" code, a null
// handle).
//
//   ZOR_EXPORT int32_t ZOR_CALL cd_pick_colour(ZorWnd owner, ColourRecord* record) {
//     return zor::call_at_edge(CD_NO_WINDOW, [&] { return pick(owner, record); });
//   }
#pragma once

#include <utility>

namespace zor {

// Answers body(), or `failed` when it throws. Allocation failures (std::bad_alloc,
// std::length_error) are what is expected here; anything else is answered the
// same way, since nothing may cross the C edge.
template <typename R, typename Body>
R call_at_edge(R failed, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failed;
  }
}

}  // namespace zor
