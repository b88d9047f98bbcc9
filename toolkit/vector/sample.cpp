// The built-in sample drawing: a house in a landscape with objects of every kind,
// built through the kernel's own operations, and as many generated objects as
// asked for on top (for benchmarks).
#include "sample.h"

namespace {

int32_t build_sample(DrawingHandle* d, int32_t objects) {
  vk::sample::Builder b{d};
  uint32_t bird = 0;
  const int32_t rc = vk::sample::build_scene(b, &bird);
  if (rc != RC_SUCCESS) return rc;
  return vk::sample::add_generated_objects(b, objects, bird);
}

}  // namespace

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_make_sample_drawing(DrawingHandle* d, int32_t objects) {
  VK_FAULT("vk_make_sample_drawing");
  VK_MUTABLE(d);
  // Start from an empty drawing, keeping the record, its window and its listener.
  DrawingHandle fresh;
  int32_t rc = vk_init_drawing(&fresh);
  if (rc != RC_SUCCESS) return rc;
  rc = vk::guarded([&] { return build_sample(&fresh, objects); });
  if (rc == RC_SUCCESS) {
    // The view state stays the caller's.
    const vk::Settings view = s->c.s;
    const ZorWnd window = d->attachedWindow;
    rc = vk_copy_drawing(d, &fresh, VK_COPY_COMMIT);
    d->attachedWindow = window;
    s->c.s.viewport = view.viewport;
    s->c.s.origin = view.origin;
    s->c.s.attachMode = view.attachMode;
  }
  vk_free_drawing(&fresh);
  return rc;
}
