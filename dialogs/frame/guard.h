// The edge of every C export: no C++ exception leaves the library.
//
// The body of an export runs inside guard_export, and everything it takes is held
// by an owner (ScopedDrawing, IkBlock, ScopedObjectBlocks, RestoreOnExit, the
// window layer's dialogs), never by a hand-made pair of calls. When an allocation
// fails anywhere below the export, the unwinding releases what the call took
// (windows destroyed, working copies freed, module-level state put back) and the
// export answers RC_NO_MEMORY with the caller's drawing and records as they were:
//
//   ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditAllLayers(...) {
//     return vecdlg::guard_export([&] { return run_list_dialog(...); });
//   }
//
// An export whose answer is not a result code names what it answers on failure:
//
//   return vecdlg::guard_export_as<ZorFont>(nullptr, [&] { ... });
#pragma once

#include <zor/edge.h>
#include <zor/vk.h>

#include <cstdint>
#include <utility>

namespace vecdlg {

// Runs `body` and answers its result, or `failed` when it throws. Allocation
// failures (std::bad_alloc, std::length_error) are what the library expects here;
// anything else is answered the same way, since nothing may cross the C edge.
template <typename R, typename Body>
R guard_export_as(R failed, Body&& body) noexcept {
  return zor::call_at_edge(failed, std::forward<Body>(body));
}

// The same for the exports that answer a result code: RC_NO_MEMORY on failure.
template <typename Body>
int32_t guard_export(Body&& body) noexcept {
  return guard_export_as<int32_t>(RC_NO_MEMORY, std::forward<Body>(body));
}

// Puts a module-level variable back to the value it had when the scope began, on
// every path out of it (the dialogs keep "the open dialog's state" in such
// variables, and a dialog may run nested in another one).
template <typename T>
class RestoreOnExit {
 public:
  explicit RestoreOnExit(T& slot) : slot_(slot), saved_(slot) {}
  ~RestoreOnExit() { slot_ = saved_; }
  RestoreOnExit(const RestoreOnExit&) = delete;
  RestoreOnExit& operator=(const RestoreOnExit&) = delete;

 private:
  T& slot_;
  T saved_;
};

}  // namespace vecdlg
