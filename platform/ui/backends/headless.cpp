// The headless backend (tests, the gallery).
#include "backends/headless.h"

#include "internal.h"

namespace ui {

void HeadlessBackend::queue(const InputEvent& e) {
  if (count_ == ring_.size()) {
    std::vector<InputEvent> bigger(ring_.size() * 2);
    // Unwraps the ring oldest first: if it is full at 4096 with head_ at 4000, slot 4000 moves to
    // 0 and slot 0 to 96, so head_ can restart at 0.
    for (size_t i = 0; i < count_; ++i) bigger[i] = ring_[(head_ + i) % ring_.size()];
    ring_.swap(bigger);
    head_ = 0;
  }
  ring_[(head_ + count_) % ring_.size()] = e;
  ++count_;
}

bool HeadlessBackend::pop(InputEvent* e) {
  if (count_ == 0) return false;
  *e = ring_[head_];
  head_ = (head_ + 1) % ring_.size();
  --count_;
  return true;
}

bool HeadlessBackend::next_event(uint64_t deadline_ms, InputEvent* event) {
  if (pop(event)) return true;
  // A deadline already reached makes this a plain poll: no hook runs and the clock stays.
  if (deadline_ms <= now_) return false;
  // A loop is about to wait: the robot acts (or closes what nobody handles).
  if (detail::WaitHook hook = detail::wait_hook()) {
    hook(deadline_ms);
    // Picks up input the hook queued; without any, the caller gets false and no clock jump is made
    // here.
    return pop(event);
  }
  // UINT64_MAX means no deadline, so there is no time to jump to.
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
