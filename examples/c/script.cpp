// The C example's test script: handlers of the robot that answer each dialog
// layers.c opens as a person would, by its template id and the ids of its
// controls.
#include "script.h"

#include <zor/robot.h>
#include <zor/ui.h>

#include <cstdio>

namespace {

// Template and control ids of the dialogs (see docs/guide.md).
constexpr uint32_t kTransformDialog = 28000, kAmountX = 28002, kAmountY = 28005;
constexpr uint32_t kLayerDialog = 28050, kLayerName = 28052, kLayerActive = 28053;
constexpr uint32_t kHitTestDialog = 28032, kHitDistance = 28034;

int failures = 0;

}  // namespace

extern "C" void script_start(void) {
  robot::start();
  robot::set_failure_listener([](const std::string& message) {
    ++failures;
    std::fprintf(stderr, "robot: %s\n", message.c_str());
  });
  // Rotate: 30 degrees about X and 15 about Y typed into the amount fields (each
  // is taken when the field is left), then OK.
  robot::expect_dialog(kTransformDialog, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kAmountX, u"30");
    robot::tab();
    robot::set_edit_text(dlg, kAmountY, u"15");
    robot::tab();
    std::printf("robot: \"%s\" shows X %s, Y %s\n", ui::to_utf8(robot::caption(dlg)).c_str(),
                robot::text_utf8(dlg, kAmountX).c_str(), robot::text_utf8(dlg, kAmountY).c_str());
    robot::click(dlg, ui::kIdOk);
  });
  // New layer: a name typed over the default, the active box left as the caller
  // set it, OK.
  robot::expect_dialog(kLayerDialog, [](ZorWnd dlg) {
    std::printf("robot: \"%s\" starts with \"%s\", active box %s\n",
                ui::to_utf8(robot::caption(dlg)).c_str(), robot::text_utf8(dlg, kLayerName).c_str(),
                robot::checked(dlg, kLayerActive) ? "checked" : "clear");
    robot::set_edit_text(dlg, kLayerName, u"Sketch");
    robot::click(dlg, ui::kIdOk);
  });
  // Hit test: a new distance typed, then Cancel, so nothing is kept.
  robot::expect_dialog(kHitTestDialog, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kHitDistance, u"9");
    robot::click(dlg, ui::kIdCancel);
  });
}

extern "C" int script_failures(void) {
  if (robot::pending_expectations() != 0) {
    std::fprintf(stderr, "robot: %zu dialog(s) never came\n", robot::pending_expectations());
    return failures + 1;
  }
  return failures;
}
