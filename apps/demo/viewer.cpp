// The viewer: a resizable main window with a button bar (Open, Save and one button
// per dialog), the drawing painted by the vector kernel in the middle, and a status
// line with the last result. A click on the drawing selects the object under it
// (the kernel's hit test), which Edit object then edits.
#include "demo.h"

#include <zor/fd.h>
#include <zor/ui_controls.h>

#include <algorithm>

namespace demo {
namespace {

constexpr const char* kViewerClass = "ZorDemoViewer";
constexpr const char* kCanvasClass = "ZorDemoCanvas";
constexpr int kButtonWidth = 104;
constexpr int kButtonHeight = 24;
constexpr int kGap = 4;
constexpr int kStatusHeight = 20;
// UTF-16 units of a path the file dialog may hand back.
constexpr size_t kPathCapacity = 4096;

struct Viewer {
  DrawingHandle* drawing = nullptr;
  ZorWnd canvas = 0;
  ZorWnd status = 0;
  std::vector<ZorWnd> buttons;  // Open, Save, then the dialogs
  std::u16string file;          // the drawing's file once it was opened or saved
  uint32_t filter_index = 0;    // the file dialog's type, as the person left it
  bool has_selection = false;   // the object last clicked, while it is selected
  ObjectRef selection{};
  // The viewer set its OBJF_SELECTED to show it selected: the mark is the viewer's,
  // not part of the person's drawing (it was clear, and the layer and drawing are
  // not locked).
  bool marked = false;
  ObjectKind last_kind = OBJECT_RECTANGLE;  // the kind list starts on it
  bool quit_on_destroy = false;
};

ResultListener g_listener = nullptr;

Viewer* viewer_of(ZorWnd w) {
  return reinterpret_cast<Viewer*>(ui::get_user_data(w));
}

void set_status(ZorWnd viewer, const std::string& text) {
  if (Viewer* v = viewer_of(viewer)) ui::set_text(v->status, ui::to_u16(text));
}

// ---- The selection ------------------------------------------------------------------

// "Rectangle 12": the object's kind and id.
std::string describe(const ObjectRef& ref) {
  return ui::to_utf8(object_kind_name(ref.kind)) + " " + std::to_string(ref.id);
}

// Sets or clears the object's OBJF_SELECTED flag, so the drawing shows it
// selected; answers the kernel's code, and in *changed whether the flag changed.
int32_t mark_selected(DrawingHandle* d, const ObjectRef& ref, bool selected,
                      bool* changed = nullptr) {
  if (changed) *changed = false;
  ObjectRecord record;
  int32_t rc = vk_get_object(d, &ref, ref.kind, &record);
  if (rc != RC_SUCCESS) return rc;
  const uint32_t flags = selected ? record.header.flags | OBJF_SELECTED
                                  : record.header.flags & ~uint32_t{OBJF_SELECTED};
  if (flags != record.header.flags) {
    record.header.flags = flags;
    rc = vk_set_object(d, &ref, ref.kind, &record);
    if (changed) *changed = rc == RC_SUCCESS;
  }
  vk_free_object(ref.kind, &record);
  return rc;
}

// Edit object is there to press only while something is selected.
void update_object_buttons(ZorWnd w) {
  Viewer* v = viewer_of(w);
  if (ZorWnd edit = viewer_button(w, "edit_object")) ui::enable_window(edit, v && v->has_selection);
}

// Drops the selection (and the viewer's mark, when the object is still there; an
// object the drawing itself has selected stays so).
void clear_selection(ZorWnd w) {
  Viewer* v = viewer_of(w);
  if (v->has_selection && v->marked) mark_selected(v->drawing, v->selection, false);
  v->has_selection = false;
  v->marked = false;
  update_object_buttons(w);
}

// After a dialog: the selection stays only while its object is there and, when it
// was marked, still marked (the General page may have cleared the mark, a list
// dialog deleted the object).
void check_selection(ZorWnd w) {
  Viewer* v = viewer_of(w);
  if (!v->has_selection) return;
  ObjectRecord record;
  if (vk_get_object(v->drawing, &v->selection, v->selection.kind, &record) != RC_SUCCESS) {
    v->has_selection = false;
  } else {
    v->has_selection = !v->marked || (record.header.flags & OBJF_SELECTED) != 0;
    vk_free_object(v->selection.kind, &record);
  }
  if (!v->has_selection) v->marked = false;
  update_object_buttons(w);
}

// ---- New object: the list of the kinds ----------------------------------------------

intptr_t kind_list_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  auto* kind = reinterpret_cast<ObjectKind*>(ui::get_user_data(dlg));
  switch (msg) {
    case ui::kMsgInitDialog: {
      ui::set_user_data(dlg, static_cast<uintptr_t>(lp));
      kind = reinterpret_cast<ObjectKind*>(lp);
      const ZorWnd list = ui::get_dlg_item(dlg, kIdKindList);
      for (const ObjectKindName& k : object_kinds()) {
        const int row =
            ui::listbox_add_item(list, object_kind_name(k.kind), static_cast<uintptr_t>(k.kind));
        if (k.kind == *kind) ui::listbox_set_cur_sel(list, row);
      }
      ui::set_focus(list);
      return 0;  // the focus is set
    }
    case ui::kMsgCommand: {
      const uint32_t id = ui::lo_word(wp), code = ui::hi_word(wp);
      const ZorWnd list = ui::get_dlg_item(dlg, kIdKindList);
      if (id == ui::kIdOk || (id == kIdKindList && code == ui::kLbnDblClk)) {
        const int row = ui::listbox_get_cur_sel(list);
        if (row < 0) {  // a kind must be chosen
          ui::beep();
          ui::set_focus(list);
          return 1;
        }
        *kind = static_cast<ObjectKind>(ui::listbox_get_item_data(list, row));
        ui::end_dialog(dlg, ui::kIdOk);
        return 1;
      }
      if (id == ui::kIdCancel) {
        ui::end_dialog(dlg, ui::kIdCancel);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

// Asks for the kind of the new object, starting on *kind; false on Cancel.
bool choose_kind(ZorWnd owner, ObjectKind* kind) {
  using namespace ui;
  DialogTemplate t;
  t.id = kKindListTemplateId;
  t.caption = u"New Object";
  t.style = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame | kDsCenter;
  t.cx = 150;
  t.cy = 176;
  t.items = {
      {300, kClassStatic, u"&Kind of object:", 7, 7, 136, 9, kSsLeft},
      {kIdKindList, kClassListBox, u"", 7, 18, 136, 132,
       kLbsNotify | kLbsHasStrings | kLbsNoIntegralHeight | kWsVScroll | kWsBorder | kWsTabStop},
      {kIdOk, kClassButton, u"OK", 39, 155, 50, 14, kBsDefPush | kWsTabStop},
      {kIdCancel, kClassButton, u"Cancel", 93, 155, 50, 14, kBsPush | kWsTabStop},
  };
  ObjectKind chosen = *kind;
  if (dialog_box(t, owner, kind_list_proc, reinterpret_cast<LParam>(&chosen)) != kIdOk)
    return false;
  *kind = chosen;
  return true;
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
    case ui::kMsgLButtonDown:
      viewer_click_canvas(ui::get_parent(w), ui::lo_int16(lp), ui::hi_int16(lp));
      return 0;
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

// ---- Open... and Save... ----------------------------------------------------------

// Runs the toolkit's drawing dialog, offering the drawing's own file (or
// `offered` when it has none); answers the chosen path, empty on Cancel.
std::string choose_drawing_file(ZorWnd w, uint32_t mode, std::u16string_view offered) {
  Viewer* v = viewer_of(w);
  std::vector<char16_t> name(kPathCapacity, u'\0');
  const std::u16string& current = v->file.empty() ? std::u16string(offered) : v->file;
  std::copy_n(current.begin(), std::min(current.size(), name.size() - 1), name.begin());
  OpenImageRecord r{};
  r.size = sizeof r;
  r.owner = w;
  r.filterIndex = v->filter_index;
  r.fileName = name.data();
  r.fileNameCapacity = static_cast<uint32_t>(name.size());
  const int32_t rc = fd_choose_drawing(w, &r, mode);
  if (rc != FD_CHOSEN) {
    if (rc != FD_CANCELLED)
      set_status(w, std::string(mode == FD_MODE_OPEN ? "Open" : "Save") +
                        ": the file dialog failed (code " + std::to_string(rc) + ")");
    else
      set_status(w, mode == FD_MODE_OPEN ? "Open: cancelled" : "Save: cancelled");
    return {};
  }
  v->filter_index = r.filterIndex;
  return ui::to_utf8(name.data());
}

void run_entry(ZorWnd w, const DialogEntry& e) {
  Viewer* v = viewer_of(w);
  Call call;
  call.owner = w;
  call.drawing = v->drawing;
  call.flags = kViewerFlags;
  call.help = show_help;
  std::string what = e.title;  // for the status line
  if (e.needs == Needs::kKind) {
    if (!choose_kind(w, &v->last_kind)) {
      set_status(w, what + ": cancelled");
      return;
    }
    call.kind = v->last_kind;
    what += ": " + ui::to_utf8(object_kind_name(call.kind));
  } else if (e.needs == Needs::kSelection) {
    check_selection(w);
    if (!v->has_selection) {
      set_status(w, what + ": nothing is selected; click an object in the drawing first");
      return;
    }
    call.object = v->selection;
    what += ": " + describe(call.object);
  }
  const int32_t rc = open_dialog(e, call);
  v = viewer_of(w);
  if (!v) return;  // the window went while the dialog ran
  check_selection(w);
  set_status(
      w, what + " (" + e.export_name + "): " + result_name(rc) + " (" + std::to_string(rc) + ")");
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
        // The file dialog asks before a file is replaced.
        const std::string path = choose_drawing_file(w, id == kIdOpen ? FD_MODE_OPEN : FD_MODE_SAVE,
                                                     id == kIdOpen ? u"" : u"drawing.zvk");
        if (path.empty()) return 0;
        if (id == kIdOpen)
          viewer_open(w, path);
        else
          viewer_save(w, path);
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
  update_object_buttons(w);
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

int32_t viewer_click_canvas(ZorWnd w, int x, int y) {
  Viewer* v = viewer_of(w);
  if (!v) return RC_INVALID_PARAMETER;
  ObjectRef hit{};
  const int32_t rc = vk_hit_test(v->drawing, x, y, &hit);
  if (rc == RC_SUCCESS) {
    viewer_select(w, hit);
    return rc;
  }
  clear_selection(w);
  ui::invalidate(v->canvas, nullptr, true);
  set_status(w, rc == RC_OBJECT_NOT_FOUND ? "Nothing selected: no object there"
                                          : "Nothing selected: the hit test answered " +
                                                result_name(rc) + " (" + std::to_string(rc) + ")");
  return rc;
}

int32_t viewer_select(ZorWnd w, const ObjectRef& ref) {
  Viewer* v = viewer_of(w);
  if (!v) return RC_INVALID_PARAMETER;
  const bool again = v->has_selection && v->selection.id == ref.id;
  if (v->has_selection && !again) clear_selection(w);
  bool set = false;
  const int32_t rc = mark_selected(v->drawing, ref, true, &set);
  // An object of a locked layer or drawing is the selection all the same, only
  // without its mark.
  v->has_selection = rc == RC_SUCCESS || rc == RC_LAYER_LOCKED || rc == RC_VECTOR_LOCKED;
  v->marked = rc == RC_SUCCESS && (set || (again && v->marked));
  if (v->has_selection) v->selection = ref;
  update_object_buttons(w);
  ui::invalidate(v->canvas, nullptr, true);
  const std::string code = result_name(rc) + " (" + std::to_string(rc) + ")";
  if (rc == RC_SUCCESS)
    set_status(w, "Selected: " + describe(ref) + " (Edit object... edits it)");
  else if (v->has_selection)
    set_status(w, "Selected: " + describe(ref) + ", not shown selected: " + code);
  else
    set_status(w, "Nothing selected: " + describe(ref) + " answered " + code);
  return rc;
}

bool viewer_selection(ZorWnd w, ObjectRef* ref) {
  Viewer* v = viewer_of(w);
  if (!v || !v->has_selection) return false;
  *ref = v->selection;
  return true;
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
    v->has_selection = false;  // the objects are others now
    v->marked = false;
    update_object_buttons(w);
    vk_attach_window(v->canvas, v->drawing, VK_ATTACH_3D, 1);
    const ZorRect r = ui::get_client_rect(v->canvas);
    vk_set_viewport(v->drawing, 0, 0, r.right, r.bottom);
    ui::set_text(w, ui::to_u16("Zor Vector Dialogs Demo - " + path));
    v->file = ui::to_u16(path);
  }
  set_status(w, "Open " + path + ": " + result_name(rc) + " (" + std::to_string(rc) + ")");
  ui::invalidate(v->canvas, nullptr, true);
  return rc;
}

int32_t viewer_save(ZorWnd w, const std::string& path) {
  Viewer* v = viewer_of(w);
  if (!v) return RC_INVALID_PARAMETER;
  int32_t rc;
  if (v->has_selection && v->marked) {
    // The mark on the object last clicked is the viewer's: the file gets the
    // person's drawing, a copy without the mark, and the shown one keeps it.
    DrawingHandle saved;
    rc = vk_init_drawing(&saved);
    if (rc == RC_SUCCESS) rc = vk_copy_drawing(&saved, v->drawing, VK_COPY_NEW);
    if (rc == RC_SUCCESS) rc = mark_selected(&saved, v->selection, false);
    if (rc == RC_SUCCESS) rc = vk_save_drawing(&saved, path.c_str());
    vk_free_drawing(&saved);
  } else {
    rc = vk_save_drawing(v->drawing, path.c_str());
  }
  if (rc == RC_SUCCESS) v->file = ui::to_u16(path);
  set_status(w, "Save " + path + ": " + result_name(rc) + " (" + std::to_string(rc) + ")");
  return rc;
}

}  // namespace demo
