// Working copies of the caller's drawing: the part of the run pattern that the
// dialogs over a whole drawing share (transform, camera, render, view mode and the
// two list dialogs).
//
//   const ViewState view = read_view_state(drawing);  // before the copy is made
//   DrawingHandle& working = state.working;  // lives in the dialog's state record
//   return run_with_working_copy(
//       drawing, &working,
//       [&] {  // preview dialogs: the caller's origin pair, then the settings
//         vk_set_origin(&working, view.origin_x, view.origin_y);
//         /* put the initial settings into the working copy */
//       },
//       [&] { return run_dialog(28015, parent, proc, &state); },
//       [&] { return commit_bound_copy(drawing, &working, view); });
#pragma once

#include <zor/vk.h>

#include <cstdint>
#include <utility>

#include "frame/frame.h"

namespace vecdlg {

// Makes `copy` a working copy of `source`: vk_init_drawing(copy), then
// vk_copy_drawing(copy, source, 0). Answers the copy's result; when it is not
// RC_SUCCESS the copy has been freed again.
int32_t make_working_copy(DrawingHandle* copy, const DrawingHandle* source);

// Frees a drawing (vk_free_drawing) when the scope ends.
class ScopedDrawing {
 public:
  explicit ScopedDrawing(DrawingHandle* d) : d_(d) {}
  ~ScopedDrawing() {
    if (d_) vk_free_drawing(d_);
  }
  ScopedDrawing(const ScopedDrawing&) = delete;
  ScopedDrawing& operator=(const ScopedDrawing&) = delete;
  // Keeps the drawing (the caller frees it itself).
  void release() { d_ = nullptr; }

 private:
  DrawingHandle* d_;
};

// The caller's viewport and origin pair, read before the working copy is made and
// put back after a commit copy.
struct ViewState {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t origin_x = 0, origin_y = 0;
};
ViewState read_view_state(const DrawingHandle* d);

// The 32-bit field at byte 557 of a drawing (the attached window).
uint32_t read_window_field(const DrawingHandle* d);
void write_window_field(DrawingHandle* d, uint32_t value);

// Commits a working copy: vk_copy_drawing(caller, working, 2); answers its result.
int32_t commit_copy(DrawingHandle* caller, const DrawingHandle* working);

// Commits a working copy that was bound to a preview window: saves the field at
// byte 557 of the caller's drawing, vk_copy_drawing(caller, working, 2), writes the
// field back, then vk_set_viewport and vk_set_origin with `saved`. Answers the
// copy's result.
int32_t commit_bound_copy(DrawingHandle* caller, const DrawingHandle* working,
                          const ViewState& saved);

// Steps 3 to 8 of the run pattern: makes the working copy (returning the kernel's
// code at once when that fails), calls prepare(), then run() for the end code; on
// OK answers commit(), on any other end code result_of_end_code(). The working copy
// is freed on every path.
template <typename Prepare, typename Run, typename Commit>
int32_t run_with_working_copy(const DrawingHandle* caller, DrawingHandle* working,
                              Prepare&& prepare, Run&& run, Commit&& commit) {
  const int32_t made = make_working_copy(working, caller);
  if (made != RC_SUCCESS) return made;
  ScopedDrawing guard(working);
  std::forward<Prepare>(prepare)();
  const intptr_t end = std::forward<Run>(run)();
  if (end != kEndOk) return result_of_end_code(end);
  return std::forward<Commit>(commit)();
}

}  // namespace vecdlg
