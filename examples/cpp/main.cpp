// A calling application written in C++ (C++17 or later): it keeps a drawing of the
// vector kernel, opens the camera dialog, the object sheet for a new rectangle and
// the layers list over it, and prints what each gave back. Its own test script,
// the robot's handlers below, answers every dialog as a person would, without a
// display.
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstdio>
#include <string>

namespace {

// Template and control ids of the dialogs (see docs/guide.md).
constexpr uint32_t kTransformDialog = 28000, kAmountX = 28002, kAmountY = 28005, kAmountZ = 28008,
                   kModeBox = 28010;
constexpr uint32_t kLayersDialog = 28039, kLayersList = 28040;
constexpr uint32_t kRectStartX = 28102, kRectStartY = 28103, kRectEndX = 28106, kRectEndY = 28107;

std::string text(const char16_t* s) {
  return ui::to_utf8(s);
}

void print_point(const char* what, const Point3& p) {
  std::printf("%s (%g, %g, %g)", what, p.x, p.y, p.z);
}

}  // namespace

int main() {
  DrawingHandle drawing;
  if (vk_init_drawing(&drawing) != RC_SUCCESS || vk_make_sample_drawing(&drawing, 0) != RC_SUCCESS)
    return 1;

  int failures = 0;
  robot::start();
  robot::set_failure_listener([&](const std::string& message) {
    ++failures;
    std::fprintf(stderr, "robot: %s\n", message.c_str());
  });

  // The camera: theta 45, phi 30, distance 800 typed (each field is taken when it
  // is left), Perspective checked, OK.
  robot::expect_dialog(kTransformDialog, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kAmountX, u"45");
    robot::tab();
    robot::set_edit_text(dlg, kAmountY, u"30");
    robot::tab();
    robot::set_edit_text(dlg, kAmountZ, u"800");
    robot::tab();
    if (!robot::checked(dlg, kModeBox)) robot::click(dlg, kModeBox);
    robot::click(dlg, ui::kIdOk);
  });
  CameraInfo camera{};
  camera.size = sizeof camera;
  vk_get_camera(&drawing, &camera);
  int32_t rc = Zor_VecDlgCamera(0, &drawing, &camera, DLGF_APPLY, nullptr, nullptr);
  std::printf("Zor_VecDlgCamera: %d, theta %g, phi %g, distance %g, perspective %d\n", int(rc),
              double(camera.theta), double(camera.phi), double(camera.distance),
              int(camera.perspective));

  // A new rectangle: the sheet's tabs listed, the corners typed on the Rectangle
  // page, OK; DLGF_APPLY adds it to the drawing.
  robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd sheet) {
    std::printf("robot: \"%s\" with tabs", ui::to_utf8(robot::caption(sheet)).c_str());
    for (const std::u16string& tab : robot::items(sheet, ui::kSheetTabId))
      std::printf(" [%s]", ui::to_utf8(tab).c_str());
    std::printf("\n");
    robot::choose_item(sheet, ui::kSheetTabId, 1);
    const ZorWnd page = ui::sheet_page(sheet, 1);
    robot::set_edit_text(page, kRectStartX, u"-20");
    robot::set_edit_text(page, kRectStartY, u"-10");
    robot::set_edit_text(page, kRectEndX, u"20");
    robot::set_edit_text(page, kRectEndY, u"10");
    robot::click(sheet, ui::kIdOk);
  });
  const int32_t objects_before = vk_object_count(&drawing, nullptr);
  ObjectRef added{};
  rc = Zor_VecDlgNewObject(0, &drawing, VK_PLACE_TOP, OBJECT_RECTANGLE, nullptr, &added, DLGF_APPLY,
                           nullptr, nullptr);
  std::printf("Zor_VecDlgNewObject: %d, objects %d -> %d", int(rc), int(objects_before),
              int(vk_object_count(&drawing, nullptr)));
  ObjectRecord record;
  vk_init_object(&record);
  if (rc == RC_SUCCESS &&
      vk_get_object(&drawing, &added, OBJECT_RECTANGLE, &record) == RC_SUCCESS) {
    print_point(", rectangle", record.rectangle.start);
    print_point(" to", record.rectangle.end);
    vk_free_object(OBJECT_RECTANGLE, &record);
  }
  std::printf("\n");

  // The layers list: what it shows, then Cancel (the drawing keeps its layers).
  robot::expect_dialog(kLayersDialog, [](ZorWnd dlg) {
    std::printf("robot: \"%s\" lists", ui::to_utf8(robot::caption(dlg)).c_str());
    for (const std::u16string& name : robot::items(dlg, kLayersList))
      std::printf(" [%s]", ui::to_utf8(name).c_str());
    std::printf("\n");
    robot::click(dlg, ui::kIdCancel);
  });
  rc = Zor_VecDlgEditAllLayers(0, &drawing, 0, nullptr, nullptr);
  std::printf("Zor_VecDlgEditAllLayers: %d%s\n", int(rc),
              rc == RC_USER_ABORT ? " (cancelled)" : "");

  LayerHandle active{};
  LayerInfo info{};
  if (vk_get_active_layer(&drawing, &active) == RC_SUCCESS &&
      vk_get_layer_info(&drawing, &active, &info) == RC_SUCCESS)
    std::printf("active layer: %s\n", text(info.name).c_str());

  vk_free_drawing(&drawing);
  if (robot::pending_expectations() != 0) {
    std::fprintf(stderr, "robot: %zu dialog(s) never came\n", robot::pending_expectations());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
