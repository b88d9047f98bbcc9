// The headless backend (tests, the gallery).
#include "backends/headless.h"

#include "internal.h"

namespace ui {

bool HeadlessBackend::next_event(uint64_t deadline_ms, InputEvent* event) {
  if (!events_.empty()) {
    *event = events_.front();
    events_.pop_front();
    return true;
  }
  if (deadline_ms <= now_) return false;
  // A loop is about to wait: the robot acts (or closes what nobody handles).
  if (detail::WaitHook hook = detail::wait_hook()) {
    hook(deadline_ms);
    if (!events_.empty()) {
      *event = events_.front();
      events_.pop_front();
      return true;
    }
    return false;
  }
  if (deadline_ms != UINT64_MAX) now_ = deadline_ms;
  return false;
}

void HeadlessBackend::present(ZorWnd, const gfx::Surface&, const ZorRect&) {
  ++presents_;
}

void HeadlessBackend::beep(uint32_t type) {
  ++beeps_;
  if (type == 0) ++default_beeps_;
}

std::unique_ptr<Backend> make_headless_backend() {
  return std::make_unique<HeadlessBackend>();
}

HeadlessBackend* headless() {
  return dynamic_cast<HeadlessBackend*>(&backend());
}

}  // namespace ui
