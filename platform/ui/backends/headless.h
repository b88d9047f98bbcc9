// The headless backend: input from a queue (the robot's), a virtual clock that
// jumps to the next deadline instead of waiting, counted beeps, and the surfaces
// of top-level windows kept for screenshots.
#pragma once

#include <zor/ui.h>

#include <cstddef>
#include <vector>

namespace ui {

class HeadlessBackend : public Backend {
 public:
  bool next_event(uint64_t deadline_ms, InputEvent* event) override;
  void present(ZorWnd top_level, const gfx::Surface& surface, const ZorRect& screen_rect) override;
  ZorSize screen_size() override { return screen_; }
  ZorRect work_area() override { return work_; }
  int pixels_per_inch() override { return ppi_; }
  void beep(uint32_t type) override;
  uint64_t now_ms() override { return now_; }

  // The robot's input. The queue's room is taken when the backend is made and
  // grows only past it: queuing what a person does allocates nothing, so a test
  // that fails allocations fails the program's, never half of a click.
  void queue(const InputEvent& e);
  bool has_events() const { return count_ != 0; }
  void clear_events() { head_ = count_ = 0; }
  void set_now(uint64_t t) { now_ = t; }
  int beeps() const { return beeps_; }
  int default_beeps() const { return default_beeps_; }
  void reset_beeps() { beeps_ = default_beeps_ = 0; }
  void set_screen(ZorSize s, ZorRect work) {
    screen_ = s;
    work_ = work;
  }
  void set_ppi(int p) { ppi_ = p; }
  int presents() const { return presents_; }

 private:
  bool pop(InputEvent* e);

  static constexpr size_t kInitialRoom = 4096;
  std::vector<InputEvent> ring_ = std::vector<InputEvent>(kInitialRoom);
  size_t head_ = 0, count_ = 0;
  uint64_t now_ = 1000;
  int beeps_ = 0, default_beeps_ = 0, presents_ = 0;
  ZorSize screen_{1024, 768};
  ZorRect work_{0, 0, 1024, 740};
  int ppi_ = 96;
};

// The headless backend in use, or null when another one is installed.
HeadlessBackend* headless();

}  // namespace ui
