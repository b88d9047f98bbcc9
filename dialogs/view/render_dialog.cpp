// The render options dialog (template 28015) and Zor_VecDlgRender: lights on or
// off, the ambient light's colour and the polygon mode, each applied at once to a
// working copy of the caller's drawing that the preview shows. OK hands the three
// settings back and, with DLGF_APPLY, commits the working copy between two
// CHANGE_RENDER_OPTIONS notices.
#include <zor/cd.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include "frame/frame.h"
#include "frame/guard.h"
#include "kernel/working_copy.h"
#include "resources/templates.h"
#include "resources/view_option_templates.h"
#include "view/option_dialog.h"

namespace vecdlg {
namespace {

constexpr int32_t kPolygonModes = 4;  // points, lines, filled, filled with rasters
// What the colour picker is asked for beside the colour (its record's documented
// option and extra words).
constexpr uint32_t kColourPickerExtra = 0x1FFFE;
// The detail word of a render options notice.
constexpr int32_t kRenderNoticeDetail = 2;

struct RenderDialogState {
  DrawingHandle working{};  // the working copy, made and freed by the export
  int32_t use_lights = 0;
  ZorColour ambient = 0;
  int32_t polygon_mode = 0;
  uint32_t flags = 0;
  int32_t attach_mode = 0;
  HelpContext help;
};

// The open dialog's state and its resizable frame (layout values); one at a time.
OptionDialog<RenderDialogState> g_dialog{{kIdRenderPreview, kIdRenderPreviewBox}};

void set_captions(ZorWnd dlg) {
  ui::set_text(dlg, dialog_string(23));
  set_item_caption(dlg, kIdRenderLightsBox, 24);
  set_item_caption(dlg, kIdRenderUseLights, 25);
  set_item_caption(dlg, kIdRenderAmbient, 26);
  set_item_caption(dlg, kIdRenderPolygonBox, 27);
  for (uint32_t mode = 0; mode < kPolygonModes; ++mode)
    set_item_caption(dlg, kIdRenderPoints + mode, 28 + mode);
  set_item_caption(dlg, kIdRenderPreviewBox, 3);
  set_item_caption(dlg, ui::kIdOk, 0);
  set_item_caption(dlg, ui::kIdCancel, 1);
}

bool lights_checked(ZorWnd dlg) {
  return ui::is_dlg_button_checked(dlg, kIdRenderUseLights) == ui::kChecked;
}

void init_dialog(ZorWnd dlg, RenderDialogState& st) {
  if (!init_help(dlg, st.help)) return;  // ended with -13
  apply_dialog_font(dlg);
  set_captions(dlg);
  if (!g_dialog.open_frame(dlg, st)) return;  // ended with -1
  // A mode the dialog does not know checks no button.
  const int32_t mode = vk_get_polygon_mode(&st.working);
  if (mode >= 0 && mode < kPolygonModes)
    ui::check_radio_button(dlg, kIdRenderPoints, kIdRenderFilledRaster,
                           kIdRenderPoints + static_cast<uint32_t>(mode));
  ui::check_dlg_button(dlg, kIdRenderUseLights,
                       vk_get_use_lights(&st.working) != 0 ? ui::kChecked : ui::kUnchecked);
  ui::enable_window(ui::get_dlg_item(dlg, kIdRenderAmbient), lights_checked(dlg));
  // A flat view never uses lights: their settings pass through untouched.
  if (st.attach_mode == VK_ATTACH_2D) {
    ui::enable_window(ui::get_dlg_item(dlg, kIdRenderUseLights), false);
    ui::enable_window(ui::get_dlg_item(dlg, kIdRenderAmbient), false);
  }
  g_dialog.frame.start(dlg);
}

void pick_ambient(ZorWnd dlg, RenderDialogState& st) {
  ColourRecord record{};
  record.size = sizeof(ColourRecord);
  record.colour = vk_get_ambient_colour(&st.working);
  record.options = CD_SHOW_CHANNELS;
  record.extra = kColourPickerExtra;
  if (cd_pick_colour(dlg, &record) != CD_CHOSEN) return;
  vk_set_ambient_colour(&st.working, record.colour);
  g_dialog.frame.redraw(dlg);
}

// Every notification of a control counts, not only clicks; Cancel and the
// Preview box are the frame's (OptionDialog::route).
bool on_command(ZorWnd dlg, RenderDialogState& st, uint32_t id) {
  switch (id) {
    case ui::kIdOk:
      st.use_lights = vk_get_use_lights(&st.working);
      st.ambient = vk_get_ambient_colour(&st.working);
      st.polygon_mode = vk_get_polygon_mode(&st.working);
      ui::end_dialog(dlg, kEndOk);
      return true;
    case kIdRenderUseLights: {
      const bool on = lights_checked(dlg);
      ui::enable_window(ui::get_dlg_item(dlg, kIdRenderAmbient), on);
      vk_set_use_lights(&st.working, on ? 1 : 0);
      g_dialog.frame.redraw(dlg);
      return true;
    }
    case kIdRenderAmbient:
      pick_ambient(dlg, st);
      return true;
    case kIdRenderPoints:
    case kIdRenderLines:
    case kIdRenderFilled:
    case kIdRenderFilledRaster:
      vk_set_polygon_mode(&st.working, static_cast<int32_t>(id - kIdRenderPoints));
      g_dialog.frame.redraw(dlg);
      return true;
    default:
      return false;
  }
}

intptr_t render_dialog_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  return g_dialog.route(dlg, msg, wp, lp, init_dialog, on_command);
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgRender(
    ZorWnd parentWindow, DrawingHandle* drawing, int32_t* useLights, ZorColour* ambientColour,
    int32_t* polygonMode, uint32_t flags, HelpCallback helpCallback, void* userData) {
  return guard_export([&] {
    if (!drawing) return RC_INVALID_PARAMETER;
    RenderDialogState st;
    st.flags = flags;
    st.help = HelpContext{DLG_HELP_RENDER_OPTIONS, flags, helpCallback, userData, kIdRenderHelp};
    st.use_lights = useLights ? *useLights : vk_get_use_lights(drawing);
    st.ambient = ambientColour ? *ambientColour : vk_get_ambient_colour(drawing);
    st.polygon_mode = polygonMode ? *polygonMode : vk_get_polygon_mode(drawing);
    st.attach_mode = vk_get_attach_mode(drawing);
    const ViewState view = read_view_state(drawing);

    return run_with_working_copy(
        drawing, &st.working,
        [&] {
          vk_set_origin(&st.working, view.origin_x, view.origin_y);
          vk_set_use_lights(&st.working, st.use_lights);
          vk_set_ambient_colour(&st.working, st.ambient);
          vk_set_polygon_mode(&st.working, st.polygon_mode);
        },
        [&] { return g_dialog.run(kRenderTemplateId, parentWindow, render_dialog_proc, st); },
        [&] {
          const int32_t rc = (flags & DLGF_APPLY)
                                 ? commit_with_notices(drawing, &st.working, view,
                                                       CHANGE_RENDER_OPTIONS, kRenderNoticeDetail)
                                 : RC_SUCCESS;
          // The settings reach the caller on every OK, a vetoed commit included.
          if (useLights) *useLights = st.use_lights;
          if (ambientColour) *ambientColour = st.ambient;
          if (polygonMode) *polygonMode = st.polygon_mode;
          return rc;
        });
  });
}
