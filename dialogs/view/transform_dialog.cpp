// The transform and camera dialog (template 28000) and its four exports:
// Zor_VecDlgRotate, Zor_VecDlgScale, Zor_VecDlgTranslate and Zor_VecDlgCamera.
//
// One dialog procedure serves the four modes; what differs between them is data
// (kModes). Every change goes to a working copy of the caller's drawing, which the
// preview shows:
//   - set mode: the amount is the drawing's rotation, scale or translation setting;
//     step buttons add or subtract the axis step, typed amounts are applied with
//     Enter or when the field is left, Reset returns to the neutral value, and OK
//     with DLGF_APPLY applies the final setting to the caller's drawing;
//   - step mode (DLGF_INCREMENTAL, not camera): each 100 ms tick of a held step
//     button applies one increment to the working copy's geometry; the fields and
//     Reset are hidden and OK with DLGF_APPLY copies the whole working copy back;
//   - camera mode edits theta, phi, distance and perspective, always in set mode.
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "frame/frame.h"
#include "frame/guard.h"
#include "kernel/working_copy.h"
#include "resources/templates.h"
#include "resources/transform_template.h"
#include "view/preview_dialog_frame.h"

namespace vecdlg {
namespace {

enum TransformMode : int32_t { kRotate = 0, kScale = 1, kTranslate = 2, kCamera = 3 };

// The per-call state record.
struct TransformDialogState {
  int32_t mode = kRotate;
  DrawingHandle working{};  // the preview drawing, made and freed by the export
  Point3 amount{};          // degrees, factors or drawing units per axis
  Point3 reference{};       // the caller's centre of rotation or scaling
  int32_t has_reference = 0;
  CameraInfo camera{};  // camera mode
  uint32_t flags = 0;
  int32_t attach_mode = 0;
  HelpCallback help_callback = nullptr;
  void* user_data = nullptr;
};

using ReadSetting = int32_t(ZOR_CALL*)(const DrawingHandle*, Point3*);
using ApplySetting = int32_t (*)(DrawingHandle*, const Point3*, const Point3* reference,
                                 int32_t incremental);

int32_t apply_rotation(DrawingHandle* d, const Point3* p, const Point3* ref, int32_t inc) {
  return vk_rotate(d, p, VK_SCOPE_ALL, ref, inc);
}
int32_t apply_scale(DrawingHandle* d, const Point3* p, const Point3* ref, int32_t inc) {
  return vk_scale(d, p, VK_SCOPE_ALL, ref, inc);
}
int32_t apply_translation(DrawingHandle* d, const Point3* p, const Point3*, int32_t inc) {
  return vk_translate(d, p, VK_SCOPE_ALL, inc);
}

// One row of the mode table.
struct ModeInfo {
  uint32_t title_slot;
  uint32_t first_step_slot;  // captions of +X, -X, +Y, -Y, +Z, -Z from here on
  int32_t check_slot;        // caption of box 28010; -1: the box is hidden
  uint32_t help_id;
  ReadSetting read;  // null in camera mode
  ApplySetting apply;
  double neutral;  // the neutral amount (Reset; the start of a step-mode tick)
  // Set-mode limits and step per axis; translate takes them from the bounds.
  double minimum, maximum, step;
  // Step-mode increments of a plus and a minus button on the pressed axis:
  // factors for scale; 0 means plus or minus the axis step.
  double step_plus, step_minus;
};

constexpr std::array<ModeInfo, 4> kModes{{
    {5, 8, -1, DLG_HELP_ROTATE, vk_get_rotation, apply_rotation, 0.0, 0.0, 360.0, 10.0, 0, 0},
    {4, 8, 20, DLG_HELP_SCALE, vk_get_scale, apply_scale, 1.0, 0.1, 100.0, 0.1, 1.1, 0.9},
    {6, 8, -1, DLG_HELP_TRANSLATE, vk_get_translation, apply_translation, 0.0, 0, 0, 0, 0, 0},
    {7, 14, 21, DLG_HELP_CAMERA, nullptr, nullptr, 0.0, 0, 0, 0, 0, 0},
}};

// Camera limits and steps: theta, phi, distance.
constexpr double kMaxDistance = 1000000.0;
constexpr std::array<double, 3> kCameraMinimum{0.0, 0.0, 0.0};
constexpr std::array<double, 3> kCameraMaximum{360.0, 360.0, kMaxDistance};
constexpr std::array<double, 3> kCameraStep{10.0, 10.0, 1.0};

constexpr std::array<uint32_t, 3> kFieldIds{kIdAmountX, kIdAmountY, kIdAmountZ};
// The step buttons in the order they are asked: +X, -X, +Y, -Y, +Z, -Z.
struct StepButton {
  uint32_t id;
  int axis;
  int sign;
};
constexpr std::array<StepButton, 6> kStepButtons{{{kIdStepXPlus, 0, +1},
                                                  {kIdStepXMinus, 0, -1},
                                                  {kIdStepYPlus, 1, +1},
                                                  {kIdStepYMinus, 1, -1},
                                                  {kIdStepZPlus, 2, +1},
                                                  {kIdStepZMinus, 2, -1}}};
constexpr uintptr_t kStepTimer = 1;
constexpr uint32_t kStepPeriodMs = 100;

// The open dialog's variables: one transform or camera dialog at a time.
TransformDialogState* g_state = nullptr;
HelpContext g_help;
std::array<double, 3> g_step{}, g_minimum{}, g_maximum{};
bool g_uniform = false;
std::array<ui::WndProc, 3> g_field_proc{};
PreviewFrame g_frame{kIdTransformPreview, kIdTransformPreviewBox};

double& axis(Point3& p, int a) {
  return a == 0 ? p.x : a == 1 ? p.y : p.z;
}

const ModeInfo& mode_info() {
  return kModes[static_cast<size_t>(g_state->mode)];
}
bool camera_mode() {
  return g_state->mode == kCamera;
}
bool step_mode() {
  return !camera_mode() && (g_state->flags & DLGF_INCREMENTAL) != 0;
}
const Point3* reference() {
  return g_state->has_reference ? &g_state->reference : nullptr;
}

Point3 read_setting() {
  Point3 p;
  vk_point_init(&p);
  mode_info().read(&g_state->working, &p);
  return p;
}

void write_fields(ZorWnd dlg, const Point3& p) {
  write_number_field(dlg, kIdAmountX, p.x);
  write_number_field(dlg, kIdAmountY, p.y);
  write_number_field(dlg, kIdAmountZ, p.z);
}

// The camera: the three columns are theta, phi and distance.
CameraInfo read_camera() {
  CameraInfo c;
  std::memset(&c, 0, sizeof c);
  vk_get_camera(&g_state->working, &c);
  return c;
}
// Puts theta, phi and distance from `p` into the working copy's camera (`old`
// otherwise), repaints when the kernel reports a change and shows what it kept.
void apply_camera(ZorWnd dlg, const CameraInfo& old, const Point3& p) {
  CameraInfo next = old;
  next.theta = p.x;
  next.phi = p.y;
  next.distance = p.z;
  vk_set_camera(&g_state->working, &next);
  const CameraInfo back = read_camera();
  if (std::memcmp(&back, &old, sizeof(CameraInfo)) != 0) g_frame.redraw(dlg);
  write_fields(dlg, Point3{back.theta, back.phi, back.distance, 0});
}

// Applies `p` to the working copy (incremental in step mode), repaints when the
// setting changed (always in step mode) and shows the setting read back.
void apply_amount(ZorWnd dlg, Point3 p) {
  const ModeInfo& m = mode_info();
  const Point3 old = read_setting();
  m.apply(&g_state->working, &p, reference(), step_mode() ? 1 : 0);
  p = read_setting();
  if (!vk_point_equal(&p, &old) || step_mode()) g_frame.redraw(dlg);
  write_fields(dlg, p);
}

// One 100 ms tick: one step for every step button held down.
void on_step_timer(ZorWnd dlg) {
  std::array<bool, 6> pushed{};
  bool any = false;
  for (size_t i = 0; i < kStepButtons.size(); ++i) {
    pushed[i] = ui::button_is_pushed(ui::get_dlg_item(dlg, kStepButtons[i].id));
    any = any || pushed[i];
  }
  if (!any) return;

  if (camera_mode()) {
    const CameraInfo old = read_camera();
    Point3 p{old.theta, old.phi, old.distance, 0};
    for (size_t i = 0; i < kStepButtons.size(); ++i)
      if (pushed[i])
        axis(p, kStepButtons[i].axis) += kStepButtons[i].sign * g_step[kStepButtons[i].axis];
    p.z = std::clamp(p.z, 0.0, kMaxDistance);
    apply_camera(dlg, old, p);
    return;
  }

  const ModeInfo& m = mode_info();
  Point3 p;
  vk_point_init(&p);
  if (step_mode()) {
    p.x = p.y = p.z = m.neutral;
  } else {
    p = read_setting();
  }
  for (size_t i = 0; i < kStepButtons.size(); ++i) {
    if (!pushed[i]) continue;
    const StepButton& b = kStepButtons[i];
    double& v = axis(p, b.axis);
    if (step_mode()) {
      if (m.step_plus != 0)
        v = b.sign > 0 ? m.step_plus : m.step_minus;
      else
        v = b.sign * g_step[b.axis];
    } else {
      v += b.sign * g_step[b.axis];
    }
    if (g_state->mode == kScale && g_uniform) p.x = p.y = p.z = v;
  }
  if (g_state->mode == kTranslate) {
    for (int a = 0; a < 3; ++a) axis(p, a) = std::clamp(axis(p, a), g_minimum[a], g_maximum[a]);
  }
  apply_amount(dlg, p);
}

// Reads the three fields (clamped into the limits with a beep) and applies them;
// `code` names the field that was left or confirmed.
void commit_fields(ZorWnd dlg, uint32_t code) {
  if (step_mode()) return;
  Point3 p;
  vk_point_init(&p);
  for (int a = 0; a < 3; ++a)
    read_number_field(dlg, kFieldIds[a], &axis(p, a), g_minimum[a], g_maximum[a], true, false);
  if (camera_mode()) {
    apply_camera(dlg, read_camera(), p);
    return;
  }
  if (g_state->mode == kScale && g_uniform) {
    const double v = code == kIdAmountX ? p.x : code == kIdAmountY ? p.y : p.z;
    p.x = p.y = p.z = v;
  }
  apply_amount(dlg, p);
}

void send_commit(ZorWnd dlg, uint32_t code) {
  ui::send(dlg, ui::kMsgCommand, ui::make_wparam(kCmdCommitFields, code), 0);
}

// The amount fields' procedure: leaving a field asks the dialog to apply it (the
// OK command with the field's id as its code), which the dialog does once the
// focus has settled.
ui::LResult edit_field_proc(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  const uint32_t id = ui::get_id(w);
  const size_t index = id == kIdAmountX ? 0 : id == kIdAmountY ? 1 : 2;
  if (msg == ui::kMsgKillFocus) {
    ui::post(ui::get_parent(w), ui::kMsgCommand, ui::make_wparam(ui::kIdOk, id), 0);
  }
  const ui::WndProc own = g_field_proc[index];
  return own ? ui::call_window_proc(own, w, msg, wp, lp) : 0;
}

void on_ok(ZorWnd dlg, uint32_t code) {
  if (ui::get_focus() == ui::get_dlg_item(dlg, ui::kIdOk)) {
    send_commit(dlg, kIdAmountX);
    send_commit(dlg, kIdAmountY);
    send_commit(dlg, kIdAmountZ);
    if (camera_mode())
      g_state->camera = read_camera();
    else
      g_state->amount = read_setting();
    ui::end_dialog(dlg, kEndOk);
    return;
  }
  // Enter in a field, or a field was left: apply, and stay open.
  const uint32_t field = code == kIdAmountX   ? kIdAmountX
                         : code == kIdAmountY ? kIdAmountY
                                              : kIdAmountZ;
  ui::post(dlg, ui::kMsgCommand, ui::make_wparam(kCmdCommitFields, field), 0);
}

void on_reset(ZorWnd dlg) {
  if (camera_mode()) {
    const CameraInfo saved = read_camera();
    vk_set_camera(&g_state->working, nullptr);
    const CameraInfo standard = read_camera();
    vk_set_camera(&g_state->working, &saved);
    write_fields(dlg, Point3{standard.theta, standard.phi, standard.distance, 0});
  } else {
    const double n = mode_info().neutral;
    write_fields(dlg, Point3{n, n, n, 0});
  }
  send_commit(dlg, kIdAmountX);
}

void on_perspective(ZorWnd dlg) {
  const CameraInfo old = read_camera();
  CameraInfo next = old;
  next.perspective = ui::is_dlg_button_checked(dlg, kIdTransformCheck) == ui::kChecked ? 1 : 0;
  vk_set_camera(&g_state->working, &next);
  const CameraInfo back = read_camera();
  if (std::memcmp(&back, &old, sizeof(CameraInfo)) != 0) g_frame.redraw(dlg);
}

// Limits and steps of the mode; translate's come from the working copy's bounds.
// False when the bounds cannot be had (no memory): limits of 0 .. 0 would clamp
// every amount the person types to nothing.
bool set_limits() {
  if (camera_mode()) {
    g_minimum = kCameraMinimum;
    g_maximum = kCameraMaximum;
    g_step = kCameraStep;
    return true;
  }
  const ModeInfo& m = mode_info();
  if (g_state->mode != kTranslate) {
    g_minimum.fill(m.minimum);
    g_maximum.fill(m.maximum);
    g_step.fill(m.step);
    return true;
  }
  // A drawing without geometry reports both corners at 0: its limits are 0 .. 0.
  Point3 low, high;
  vk_point_init(&low);
  vk_point_init(&high);
  const int32_t bounds = vk_get_bounds(&g_state->working, nullptr, &low, &high, 0);
  if (bounds != RC_SUCCESS && bounds != RC_DRAWING_EMPTY) return false;
  for (int a = 0; a < 3; ++a) {
    const double extent = axis(high, a) - axis(low, a);
    g_minimum[a] = -0.5 * extent;
    g_maximum[a] = 0.5 * extent;
    g_step[a] = (g_maximum[a] - g_minimum[a]) * 0.01;
  }
  return true;
}

// Initialisation; answers false when the dialog ended (-13 or -1).
bool init_dialog(ZorWnd dlg, TransformDialogState* st) {
  g_state = st;
  g_uniform = false;
  g_field_proc.fill(nullptr);
  const ModeInfo& m = mode_info();
  g_help = HelpContext{m.help_id, st->flags, st->help_callback, st->user_data, kIdTransformHelp};
  if (!init_help(dlg, g_help)) return false;

  apply_dialog_font(dlg);
  ui::set_text(dlg, dialog_string(m.title_slot));
  for (uint32_t i = 0; i < kStepButtons.size(); ++i)
    set_item_caption(dlg, kStepButtons[i].id, m.first_step_slot + i);
  if (m.check_slot >= 0) set_item_caption(dlg, kIdTransformCheck, uint32_t(m.check_slot));
  set_item_caption(dlg, ui::kIdOk, 0);
  set_item_caption(dlg, ui::kIdCancel, 1);
  set_item_caption(dlg, kIdTransformReset, 22);
  set_item_caption(dlg, kIdTransformPreviewBox, 3);

  if (!g_frame.attach(dlg, &st->working)) {
    ui::end_dialog(dlg, kEndInitFailed);
    return false;
  }
  for (size_t a = 0; a < kFieldIds.size(); ++a) {
    g_field_proc[a] = ui::set_window_proc(ui::get_dlg_item(dlg, kFieldIds[a]), edit_field_proc);
    if (!g_field_proc[a]) {
      ui::end_dialog(dlg, kEndInitFailed);
      return false;
    }
  }
  g_frame.record_layout(dlg);

  if (!set_limits()) {
    ui::end_dialog(dlg, kEndInitFailed);
    return false;
  }
  if (camera_mode()) {
    const CameraInfo c = read_camera();
    write_fields(dlg, Point3{c.theta, c.phi, c.distance, 0});
    ui::check_dlg_button(dlg, kIdTransformCheck, c.perspective ? ui::kChecked : ui::kUnchecked);
  } else {
    const Point3 p = read_setting();
    if (step_mode()) {
      for (uint32_t id : kFieldIds) {
        ui::enable_window(ui::get_dlg_item(dlg, id), false);
        ui::show_window(ui::get_dlg_item(dlg, id), false);
      }
      ui::show_window(ui::get_dlg_item(dlg, kIdTransformReset), false);
    } else {
      write_fields(dlg, p);
    }
    if (st->mode == kScale) {
      ui::check_dlg_button(dlg, kIdTransformCheck, ui::kChecked);
      g_uniform = true;
    } else {
      ui::show_window(ui::get_dlg_item(dlg, kIdTransformCheck), false);
    }
  }
  g_frame.set_checked(dlg, (st->flags & DLGF_SHOW_PREVIEW) != 0);

  if (!g_frame.bind(dlg, &st->working, st->attach_mode) ||
      ui::set_timer(dlg, kStepTimer, kStepPeriodMs) == 0) {
    ui::end_dialog(dlg, kEndInitFailed);
    return false;
  }
  g_frame.start(dlg);
  return true;
}

intptr_t on_command(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  const uint32_t id = ui::lo_word(wp);
  const uint32_t code = ui::hi_word(wp);
  switch (id) {
    case ui::kIdOk:
      on_ok(dlg, code);
      return 1;
    case kCmdCommitFields:
      commit_fields(dlg, code);
      return 1;
    default:
      break;
  }
  if (code != ui::kBnClicked) return 0;
  switch (id) {
    case ui::kIdCancel:
      ui::end_dialog(dlg, kEndCancel);
      return 1;
    case kIdTransformReset:
      on_reset(dlg);
      return 1;
    case kIdTransformCheck:
      if (camera_mode())
        on_perspective(dlg);
      else if (g_state->mode == kScale)
        g_uniform = ui::is_dlg_button_checked(dlg, kIdTransformCheck) == ui::kChecked;
      return 1;
    case kIdTransformPreviewBox:
      g_frame.preview_toggled(dlg);
      return 1;
    default:
      return handle_help_message(g_help, msg, wp, lp) ? 1 : 0;
  }
}

intptr_t transform_dialog_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgInitDialog) {
    init_dialog(dlg, reinterpret_cast<TransformDialogState*>(lp));
    return 1;  // the focus goes to the first tab stop, "+ X"
  }
  if (!g_state) return 0;
  switch (msg) {
    case ui::kMsgCommand:
      return on_command(dlg, msg, wp, lp);
    case ui::kMsgTimer:
      if (wp == kStepTimer) on_step_timer(dlg);
      return 1;
    case ui::kMsgHelp:
      return handle_help_message(g_help, msg, wp, lp) ? 1 : 0;
    case ui::kMsgDestroy:
      ui::kill_timer(dlg, kStepTimer);
      // The state record lives on the export's stack: nothing may reach it once
      // the dialog is gone.
      g_state = nullptr;
      g_frame.closed();
      return 0;
    default: {
      intptr_t answer = 0;
      return g_frame.handle_message(dlg, msg, wp, lp, &answer) ? answer : 0;
    }
  }
}

void prepare(TransformDialogState& st, int32_t mode, const DrawingHandle* drawing, uint32_t flags,
             HelpCallback callback, void* user_data) {
  st.mode = mode;
  st.flags = flags;
  st.attach_mode = vk_get_attach_mode(drawing);
  st.help_callback = callback;
  st.user_data = user_data;
  vk_point_init(&st.amount);
  vk_point_init(&st.reference);
}

// Rotate, scale and translate: the run pattern over a working copy.
int32_t run_transform(int32_t mode, ZorWnd parent, DrawingHandle* drawing, Point3* amount,
                      const Point3* ref, uint32_t flags, HelpCallback callback, void* user_data) {
  if (!drawing) return RC_INVALID_PARAMETER;
  const ModeInfo& m = kModes[static_cast<size_t>(mode)];
  const bool incremental = (flags & DLGF_INCREMENTAL) != 0;
  TransformDialogState st;
  prepare(st, mode, drawing, flags, callback, user_data);
  if (amount)
    vk_point_copy(&st.amount, amount);
  else if (!incremental)
    m.read(drawing, &st.amount);
  if (ref) {
    vk_point_copy(&st.reference, ref);
    st.has_reference = 1;
  }
  const ViewState view = read_view_state(drawing);
  const Point3* caller_reference = st.has_reference ? &st.reference : nullptr;

  return run_with_working_copy(
      drawing, &st.working,
      [&] {
        vk_set_origin(&st.working, view.origin_x, view.origin_y);
        if (!incremental) m.apply(&st.working, &st.amount, caller_reference, 0);
      },
      [&] { return run_dialog(kTransformTemplateId, parent, transform_dialog_proc, &st); },
      [&] {
        int32_t rc = RC_SUCCESS;
        if (flags & DLGF_APPLY) {
          // A refused apply (a locked drawing) is reported, not taken for success.
          rc = incremental ? commit_bound_copy(drawing, &st.working, view)
                           : m.apply(drawing, &st.amount, caller_reference, 0);
        }
        if (amount) vk_point_copy(amount, &st.amount);
        return rc;
      });
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgRotate(ZorWnd parentWindow,
                                                          DrawingHandle* drawing, Point3* amount,
                                                          const Point3* reference, uint32_t flags,
                                                          HelpCallback helpCallback,
                                                          void* userData) {
  return guard_export([&] {
    return run_transform(kRotate, parentWindow, drawing, amount, reference, flags, helpCallback,
                         userData);
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgScale(ZorWnd parentWindow,
                                                         DrawingHandle* drawing, Point3* amount,
                                                         const Point3* reference, uint32_t flags,
                                                         HelpCallback helpCallback,
                                                         void* userData) {
  return guard_export([&] {
    return run_transform(kScale, parentWindow, drawing, amount, reference, flags, helpCallback,
                         userData);
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgTranslate(ZorWnd parentWindow,
                                                             DrawingHandle* drawing, Point3* amount,
                                                             uint32_t flags,
                                                             HelpCallback helpCallback,
                                                             void* userData) {
  return guard_export([&] {
    return run_transform(kTranslate, parentWindow, drawing, amount, nullptr, flags, helpCallback,
                         userData);
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgCamera(ZorWnd parentWindow,
                                                          DrawingHandle* drawing,
                                                          CameraInfo* camera, uint32_t flags,
                                                          HelpCallback helpCallback,
                                                          void* userData) {
  return guard_export([&] {
    if (!drawing) return RC_INVALID_PARAMETER;
    TransformDialogState st;
    prepare(st, kCamera, drawing, flags, helpCallback, userData);
    if (camera)
      std::memcpy(&st.camera, camera, sizeof(CameraInfo));
    else
      vk_get_camera(drawing, &st.camera);
    const ViewState view = read_view_state(drawing);
    return run_with_working_copy(
        drawing, &st.working,
        [&] {
          vk_set_origin(&st.working, view.origin_x, view.origin_y);
          vk_set_camera(&st.working, &st.camera);
        },
        [&] { return run_dialog(kTransformTemplateId, parentWindow, transform_dialog_proc, &st); },
        [&] {
          // The caller's drawing only takes the camera: never the working copy.
          const int32_t rc = (flags & DLGF_APPLY) ? vk_set_camera(drawing, &st.camera) : RC_SUCCESS;
          if (camera) std::memcpy(camera, &st.camera, sizeof(CameraInfo));
          return rc;
        });
  });
}
