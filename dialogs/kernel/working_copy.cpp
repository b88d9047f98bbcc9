// Working copies of the caller's drawing.
#include "kernel/working_copy.h"

#include <cstring>

namespace vecdlg {

int32_t make_working_copy(DrawingHandle* copy, const DrawingHandle* source) {
  // When this fails nothing is freed here, and run_with_working_copy sets up its guard only after
  // success, so the caller must not free the copy either.
  const int32_t init = vk_init_drawing(copy);
  if (init != RC_SUCCESS) return init;
  const int32_t r = vk_copy_drawing(copy, source, VK_COPY_NEW);
  // A failed copy leaves the initialised record, which still has to be freed.
  if (r != RC_SUCCESS) vk_free_drawing(copy);
  return r;
}

ViewState read_view_state(const DrawingHandle* d) {
  ViewState v;
  // Both results are ignored; the fields of ViewState start at zero.
  vk_get_viewport(d, &v.left, &v.top, &v.right, &v.bottom);
  vk_get_origin(d, &v.origin_x, &v.origin_y);
  return v;
}

uint32_t read_window_field(const DrawingHandle* d) {
  uint32_t v;
  // Byte 557 is not a multiple of four, so the field is copied bytewise instead of being read
  // through a misaligned uint32_t pointer.
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(d) + VK_DRAWING_WINDOW_OFFSET, sizeof v);
  return v;
}

void write_window_field(DrawingHandle* d, uint32_t value) {
  std::memcpy(reinterpret_cast<unsigned char*>(d) + VK_DRAWING_WINDOW_OFFSET, &value, sizeof value);
}

int32_t commit_copy(DrawingHandle* caller, const DrawingHandle* working) {
  return vk_copy_drawing(caller, working, VK_COPY_COMMIT);
}

int32_t commit_bound_copy(DrawingHandle* caller, const DrawingHandle* working,
                          const ViewState& saved) {
  // Read before the copy, which may overwrite the field.
  const uint32_t window = read_window_field(caller);
  const int32_t r = vk_copy_drawing(caller, working, VK_COPY_COMMIT);
  // The restoring steps also run after a failed copy, and r keeps the copy's result for the
  // caller.
  write_window_field(caller, window);
  vk_set_viewport(caller, saved.left, saved.top, saved.right, saved.bottom);
  vk_set_origin(caller, saved.origin_x, saved.origin_y);
  return r;
}

}  // namespace vecdlg
