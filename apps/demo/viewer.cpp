// The viewer: a resizable main window with a button bar (Open, Save and one button
// per dialog), the drawing painted by the vector kernel in the middle, and a status
// line with the last result.
#include "demo.h"

#include <sys/stat.h>

#include <algorithm>

namespace demo {
namespace {

constexpr const char* kViewerClass = "ZorDemoViewer";
constexpr const char* kCanvasClass = "ZorDemoCanvas";
constexpr int kButtonWidth = 104;
constexpr int kButtonHeight = 24;
constexpr int kGap = 4;
constexpr int kStatusHeight = 20;

struct Viewer {
  DrawingHandle* drawing = nullptr;
  ZorWnd canvas = 0;
  ZorWnd status = 0;
  std::vector<ZorWnd> buttons;  // Open, Save, then the dialogs
  bool quit_on_destroy = false;
};

ResultListener g_listener = nullptr;

Viewer* viewer_of(ZorWnd w) {
  return reinterpret_cast<Viewer*>(ui::get_user_data(w));
}

void set_status(ZorWnd viewer, const std::string& text) {
  if (Viewer* v = viewer_of(viewer)) ui::set_text(v->status, ui::to_u16(text));
}

// Lays the buttons out in rows across the window, the status line at the bottom and
// the canvas between them.
void layout(ZorWnd w) {
  Viewer* v = viewer_of(w);
  if (!v) return;
  const ZorRect c = ui::get_client_rect(w);
  const int width = std::max<int>(c.right - c.left, kButtonWidth + 2 * kGap);
  int x = kGap, y = kGap;
  for (ZorWnd b : v->buttons) {
    if (x + kButtonWidth > width - kGap && x > kGap) {
      x = kGap;
      y += kButtonHeight + kGap;
    }
    ui::move_window(b, x, y, kButtonWidth, kButtonHeight);
    x += kButtonWidth + kGap;
  }
  const int top = y + kButtonHeight + kGap;
  const int bottom = std::max(top, static_cast<int>(c.bottom) - kStatusHeight - kGap);
  ui::move_window(v->canvas, kGap, top, width - 2 * kGap, bottom - top - kGap);
  ui::move_window(v->status, kGap, bottom, width - 2 * kGap, kStatusHeight);
}

ui::LResult canvas_proc(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  auto* d = reinterpret_cast<DrawingHandle*>(ui::get_user_data(w));
  switch (msg) {
    case ui::kMsgSize:
      if (d) vk_set_viewport(d, 0, 0, ui::lo_int16(lp), ui::hi_int16(lp));
      ui::invalidate(w, nullptr, true);
      return 0;
    case ui::kMsgEraseBkgnd:
      return 1;  // vk_paint fills the background
    case ui::kMsgPaint: {
      ui::PaintInfo pi = ui::begin_paint(w);
      if (d) {
        const ZorRect r = ui::get_client_rect(w);
        vk_set_viewport(d, 0, 0, r.right, r.bottom);
        vk_paint(pi.dc, d, 1);
      }
      ui::end_paint(w, pi);
      return 0;
    }
    default:
      return ui::default_window_proc(w, msg, wp, lp);
  }
}

// ---- The file name prompt ---------------------------------------------------------

struct Prompt {
  std::u16string name;
};

intptr_t prompt_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  auto* p = reinterpret_cast<Prompt*>(ui::get_user_data(dlg));
  switch (msg) {
    case ui::kMsgInitDialog:
      ui::set_user_data(dlg, static_cast<uintptr_t>(lp));
      p = reinterpret_cast<Prompt*>(lp);
      ui::set_dlg_item_text(dlg, kIdFileName, p->name);
      return 1;
    case ui::kMsgCommand:
      if (ui::lo_word(wp) == ui::kIdOk) {
        p->name = ui::get_dlg_item_text(dlg, kIdFileName);
        if (p->name.empty()) {
          ui::beep();
          ui::set_focus(ui::get_dlg_item(dlg, kIdFileName));
          return 1;
        }
        ui::end_dialog(dlg, ui::kIdOk);
        return 1;
      }
      if (ui::lo_word(wp) == ui::kIdCancel) {
        ui::end_dialog(dlg, ui::kIdCancel);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// Asks for a file name; false on Cancel.
bool ask_file_name(ZorWnd owner, std::u16string_view caption, std::string* path) {
  using namespace ui;
  DialogTemplate t;
  t.id = kFilePromptTemplateId;
  t.caption = caption;
  t.style = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame | kDsCenter;
  t.cx = 220;
  t.cy = 62;
  t.items = {
      {300, kClassStatic, u"Drawing &file:", 7, 9, 60, 9, kSsLeft},
      {kIdFileName, kClassEdit, u"", 7, 20, 206, 12, kEsAutoHScroll | kWsTabStop | kWsBorder},
      {kIdOk, kClassButton, u"OK", 109, 41, 50, 14, kBsDefPush | kWsTabStop},
      {kIdCancel, kClassButton, u"Cancel", 163, 41, 50, 14, kBsPush | kWsTabStop},
  };
  Prompt p{to_u16(*path)};
  if (dialog_box(t, owner, prompt_proc, reinterpret_cast<LParam>(&p)) != kIdOk) return false;
  *path = to_utf8(p.name);
  return true;
}

void run_entry(ZorWnd w, const DialogEntry& e) {
  Viewer* v = viewer_of(w);
  Call call;
  call.owner = w;
  call.drawing = v->drawing;
  call.flags = kViewerFlags;
  call.help = show_help;
  const int32_t rc = open_dialog(e, call);
  v = viewer_of(w);
  if (!v) return;  // the window went while the dialog ran
  set_status(w, std::string(e.title) + " (" + e.export_name + "): " + result_name(rc) + " (" +
                    std::to_string(rc) + ")");
  ui::invalidate(v->canvas, nullptr, true);
  if (g_listener) g_listener(e, rc);
}

ui::LResult viewer_proc(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgSize:
      layout(w);
      return 0;
    case ui::kMsgGetMinMaxInfo: {
      auto* mm = reinterpret_cast<ui::MinMaxInfo*>(lp);
      mm->min_track = {360, 300};
      return 0;
    }
    case ui::kMsgCommand: {
      const uint32_t id = ui::lo_word(wp);
      if (ui::hi_word(wp) != ui::kBnClicked) break;
      Viewer* v = viewer_of(w);
      if (!v) break;
      if (id == kIdOpen || id == kIdSave) {
        std::string path = "drawing.zvk";
        if (!ask_file_name(w, id == kIdOpen ? u"Open Drawing" : u"Save Drawing", &path)) {
          set_status(w, id == kIdOpen ? "Open: cancelled" : "Save: cancelled");
          return 0;
        }
        if (id == kIdOpen) {
          viewer_open(w, path);
        } else {
          struct stat st;
          if (stat(path.c_str(), &st) == 0 &&
              ui::message_box(w, ui::to_u16(path + " exists already. Replace it?"), u"Save Drawing",
                              ui::kMbYesNo | ui::kMbIconQuestion) != ui::kIdYes) {
            set_status(w, "Save: cancelled");
            return 0;
          }
          viewer_save(w, path);
        }
        return 0;
      }
      const auto& all = dialogs();
      if (id >= kIdFirstDialog && id < kIdFirstDialog + all.size()) {
        run_entry(w, all[id - kIdFirstDialog]);
        return 0;
      }
      break;
    }
    case ui::kMsgClose:
      // Not while one of its dialogs runs (the desktop may still ask): the dialog
      // works on the viewer's drawing.
      if (ui::current_modal()) {
        ui::beep();
        return 0;
      }
      break;
    case ui::kMsgDestroy:
      if (viewer_of(w) && viewer_of(w)->quit_on_destroy) ui::quit(0);
      break;
    case ui::kMsgNcDestroy: {
      delete viewer_of(w);
      ui::set_user_data(w, 0);
      break;
    }
    default:
      break;
  }
  return ui::default_window_proc(w, msg, wp, lp);
}

void register_classes() {
  static bool done = false;
  if (done) return;
  done = true;
  ui::register_class({kViewerClass, viewer_proc, 0, ui::kColourBtnFace + 1});
  ui::register_class({kCanvasClass, canvas_proc, 0, ui::kBackgroundNone});
}

}  // namespace

void set_result_listener(ResultListener listener) {
  g_listener = listener;
}

ZorWnd create_viewer(DrawingHandle* drawing, int width, int height) {
  register_classes();
  const ZorSize screen = ui::screen_size();
  const int x = std::max(0, (screen.cx - width) / 2), y = std::max(0, (screen.cy - height) / 2);
  ZorWnd w = ui::create_window(
      kViewerClass, u"Zor Vector Dialogs Demo",
      ui::kWsPopup | ui::kWsCaption | ui::kWsSysMenu | ui::kWsSizeBox | ui::kWsClipChildren, 0, x,
      y, width, height, 0, 0);
  if (!w) return 0;
  auto* v = new Viewer();
  v->drawing = drawing;
  ui::set_user_data(w, reinterpret_cast<uintptr_t>(v));
  const uint32_t button = ui::kWsChild | ui::kWsVisible | ui::kWsTabStop | ui::kBsPush;
  v->buttons.push_back(
      ui::create_window(ui::kClassButton, u"&Open...", button, 0, 0, 0, 10, 10, w, kIdOpen));
  v->buttons.push_back(
      ui::create_window(ui::kClassButton, u"&Save...", button, 0, 0, 0, 10, 10, w, kIdSave));
  const auto& all = dialogs();
  for (size_t i = 0; i < all.size(); ++i)
    v->buttons.push_back(ui::create_window(ui::kClassButton, ui::to_u16(all[i].label), button, 0, 0,
                                           0, 10, 10, w,
                                           kIdFirstDialog + static_cast<uint32_t>(i)));
  v->canvas = ui::create_window(kCanvasClass, u"", ui::kWsChild | ui::kWsVisible, ui::kExClientEdge,
                                0, 0, 10, 10, w, kIdCanvas);
  ui::set_user_data(v->canvas, reinterpret_cast<uintptr_t>(drawing));
  v->status = ui::create_window(ui::kClassStatic, u"Ready: the sample drawing.",
                                ui::kWsChild | ui::kWsVisible | ui::kSsLeftNoWordWrap,
                                ui::kExStaticEdge, 0, 0, 10, 10, w, kIdStatus);
  vk_attach_window(v->canvas, drawing, VK_ATTACH_3D, 1);
  layout(w);
  return w;
}

void viewer_quit_on_close(ZorWnd viewer, bool quit) {
  if (Viewer* v = viewer_of(viewer)) v->quit_on_destroy = quit;
}

std::u16string viewer_status(ZorWnd viewer) {
  Viewer* v = viewer_of(viewer);
  return v ? ui::get_text(v->status) : std::u16string();
}

ZorWnd viewer_button(ZorWnd viewer, std::string_view key) {
  const auto& all = dialogs();
  for (size_t i = 0; i < all.size(); ++i)
    if (key == all[i].key)
      return ui::get_dlg_item(viewer, kIdFirstDialog + static_cast<uint32_t>(i));
  return 0;
}

int32_t viewer_open(ZorWnd w, const std::string& path) {
  Viewer* v = viewer_of(w);
  if (!v) return RC_INVALID_PARAMETER;
  // Loaded into a drawing of its own first, so a bad file leaves the shown one.
  DrawingHandle loaded;
  int32_t rc = vk_init_drawing(&loaded);
  if (rc == RC_SUCCESS) rc = vk_load_drawing(&loaded, path.c_str());
  if (rc == RC_SUCCESS) rc = vk_copy_drawing(v->drawing, &loaded, VK_COPY_COMMIT);
  vk_free_drawing(&loaded);
  if (rc == RC_SUCCESS) {
    vk_attach_window(v->canvas, v->drawing, VK_ATTACH_3D, 1);
    const ZorRect r = ui::get_client_rect(v->canvas);
    vk_set_viewport(v->drawing, 0, 0, r.right, r.bottom);
    ui::set_text(w, ui::to_u16("Zor Vector Dialogs Demo - " + path));
  }
  set_status(w, "Open " + path + ": " + result_name(rc) + " (" + std::to_string(rc) + ")");
  ui::invalidate(v->canvas, nullptr, true);
  return rc;
}

int32_t viewer_save(ZorWnd w, const std::string& path) {
  Viewer* v = viewer_of(w);
  if (!v) return RC_INVALID_PARAMETER;
  const int32_t rc = vk_save_drawing(v->drawing, path.c_str());
  set_status(w, "Save " + path + ": " + result_name(rc) + " (" + std::to_string(rc) + ")");
  return rc;
}

}  // namespace demo
