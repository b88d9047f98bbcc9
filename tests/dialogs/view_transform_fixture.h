// What the transform and camera dialog tests share besides ViewTest: the control
// ids of template 28000, the exports by mode, and readers of the dialog's working
// copy through its preview control.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "view/preview_control.h"
#include "view_fixture.h"

namespace view_test {

constexpr uint32_t kTpl = 28000;
constexpr uint32_t kXPlus = 28001, kX = 28002, kXMinus = 28003, kYPlus = 28004, kY = 28005,
                   kYMinus = 28006, kZPlus = 28007, kZ = 28008, kZMinus = 28009, kCheck = 28010,
                   kReset = 28011, kPreview = 28012, kPreviewBox = 28013, kHelp = 32300;

enum class Mode { Rotate, Scale, Translate, Camera };

inline const char* mode_name(Mode m) {
  switch (m) {
    case Mode::Rotate:
      return "rotate";
    case Mode::Scale:
      return "scale";
    case Mode::Translate:
      return "translate";
    case Mode::Camera:
      return "camera";
  }
  return "";
}

// The working copy the dialog shows, reached through its preview control.
inline DrawingHandle* working_of(ZorWnd dlg) {
  const vecdlg::PreviewRecord* rec = vecdlg::preview_record(robot::control(dlg, kPreview));
  return rec ? rec->drawing : nullptr;
}

// The setting a mode edits, read from a drawing (camera: theta, phi, distance).
inline Point3 setting_of(Mode m, const DrawingHandle* d) {
  Point3 p{};
  CameraInfo c{};
  switch (m) {
    case Mode::Rotate:
      vk_get_rotation(d, &p);
      break;
    case Mode::Scale:
      vk_get_scale(d, &p);
      break;
    case Mode::Translate:
      vk_get_translation(d, &p);
      break;
    case Mode::Camera:
      vk_get_camera(d, &c);
      p = {c.theta, c.phi, c.distance, 0};
      break;
  }
  return p;
}

inline std::vector<std::string> fields(ZorWnd dlg) {
  return {robot::text_utf8(dlg, kX), robot::text_utf8(dlg, kY), robot::text_utf8(dlg, kZ)};
}

class TransformTest : public ViewTest {
 protected:
  // Runs the export of `m` with an optional amount record (camera: none).
  int32_t run(Mode m, uint32_t flags, Point3* amount = nullptr, const Point3* reference = nullptr,
              HelpCallback help = nullptr, void* data = nullptr) {
    switch (m) {
      case Mode::Rotate:
        return Zor_VecDlgRotate(0, &d, amount, reference, flags, help, data);
      case Mode::Scale:
        return Zor_VecDlgScale(0, &d, amount, reference, flags, help, data);
      case Mode::Translate:
        return Zor_VecDlgTranslate(0, &d, amount, flags, help, data);
      case Mode::Camera:
        return Zor_VecDlgCamera(0, &d, nullptr, flags, help, data);
    }
    return 0;
  }
  // Runs the export with `handler` on the dialog.
  int32_t run_with(Mode m, uint32_t flags, std::function<void(ZorWnd)> handler,
                   Point3* amount = nullptr) {
    robot::expect_dialog(kTpl, std::move(handler));
    return run(m, flags, amount);
  }

  // Records the three fields at every tick of the dialog's step timer: a timer of
  // the test's own with the same period, due just after the dialog's.
  void watch_fields(ZorWnd dlg) {
    watched = dlg;
    seen.clear();
    watch_timer = ui::set_timer(0, 0, 100, [](ZorWnd, uintptr_t, uint64_t) {
      if (instance && ui::is_window(instance->watched))
        instance->seen.push_back(robot::text_utf8(instance->watched, kX));
    });
    instance = this;
  }
  void SetUp() override {
    ViewTest::SetUp();
    instance = nullptr;
  }
  void TearDown() override {
    if (watch_timer) ui::kill_timer(0, watch_timer);
    instance = nullptr;
    ViewTest::TearDown();
  }

  ZorWnd watched = 0;
  uintptr_t watch_timer = 0;
  std::vector<std::string> seen;
  static inline TransformTest* instance = nullptr;
};

}  // namespace view_test
