// The gallery: every dialog of the catalogue on the headless backend, photographed
// by the robot in its first state and in a few states worth seeing, with a plain
// index.html that shows the pictures with their titles.
#include "demo.h"

#include <zor/cd.h>
#include <zor/fd.h>
#include <zor/robot.h>
#include <zor/ui_controls.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

namespace demo {
namespace {

// Control ids the states below press (the library's documented ids).
constexpr uint32_t kIdStepXPlus = 28001;  // "+ X", "+ Theta" in camera mode
constexpr uint32_t kIdStepYPlus = 28004;
constexpr uint32_t kIdTransformHelp = 32300;
constexpr uint32_t kIdRenderUseLights = 28017;
constexpr uint32_t kIdRenderLines = 28021;
constexpr uint32_t kIdRenderAmbient = 28018;
constexpr uint32_t kIdLayersDelete = 28043;
constexpr uint32_t kIdGroupsDelete = 28060;
constexpr uint32_t kIdViewModeSnap = 28029;
constexpr uint32_t kIdLayersList = 28040;
constexpr uint32_t kIdGroupsList = 28058;
constexpr uint32_t kIdBrushKindList = 21002;
constexpr uint32_t kIdPatternChoose = 22091;
constexpr int kPatternBrushKind = 1;

constexpr int32_t kNoResult = INT32_MIN;
int32_t g_last_result = kNoResult;
void record_result(const DialogEntry&, int32_t rc) {
  g_last_result = rc;
}

struct Shot {
  std::string file;
  const char* entry;  // catalogue key, null for the main window or a viewer button
  std::string state;
  std::function<void(ZorWnd dlg)> act;  // before the picture (may be empty)
  // A dialog the action opens from this one (0: none): the picture is of it, and
  // it is closed with `nested_answer`.
  uint32_t nested = 0;
  int nested_answer = ui::kIdCancel;
  bool main_after_ok = false;  // OK, then the picture is of the main window
  // A button of the viewer's own (Open..., Save...) instead of a catalogue entry:
  // its id, the dialog it opens and the export that shows it.
  uint32_t button = 0;
  uint32_t button_template = 0;
  const char* button_export = nullptr;
  // Done to the viewer first (the gallery's folder at hand).
  std::function<void(ZorWnd viewer, const std::string& dir)> prepare;
  // The object sheet: the kind (New object chooses it in the list of the kinds;
  // Edit object edits the sample's first object of it) and the page whose tab is
  // chosen before the picture (its template id; 0 the first page).
  ObjectKind kind = 0;
  uint32_t page = 0;
  bool kind_list = false;  // the picture is of the list of the kinds (then Cancel)
};

// ---- The object sheet ---------------------------------------------------------------

constexpr uint32_t kGeneralPage = 28064;
constexpr uint32_t kPenPage = 28069;
constexpr uint32_t kBrushPage = 21000;
constexpr uint32_t kStandardBrushPage = 22078;
constexpr uint32_t kBrushKindList = 21002;  // on the Brush page

// The gallery's pages of the object sheet, one row each: the kind whose sheet it
// is (Edit object on the sample's first object of the kind) and the page's
// template id. A page that is switched on in the library gets its row here.
struct SheetPageRow {
  const char* kind;  // ObjectKindName::key
  uint32_t page;
  // On the Brush page: the brush kind chosen in its list first (its sub-page is
  // the picture), with the name the picture's file ends in; -1 none.
  int brushKind = -1;
  const char* brushName = nullptr;
};
constexpr SheetPageRow kSheetPages[] = {
    {"vertex", kGeneralPage},
    {"vertex", 28086},
    {"line", kGeneralPage},
    {"line", 28091},
    {"line", kPenPage},
    {"rectangle", kGeneralPage},
    {"rectangle", 28100},
    {"rectangle", kBrushPage},
    {"rectangle", kBrushPage, 2, "gradient"},
    {"rectangle", kBrushPage, 3, "hatch"},
    {"polyline", kGeneralPage},
    {"polyline", 28109},
    {"polybezier", kGeneralPage},
    {"polybezier", 28121},
    {"polygon", kGeneralPage},
    {"polygon", 28133},
    {"polygon", kBrushPage},
    {"ellipse", kGeneralPage},
    {"ellipse", 28148},
    {"ellipse", kBrushPage},
    {"circle", kGeneralPage},
    {"circle", 28156},
    {"circle", kBrushPage},
    {"arc", kGeneralPage},
    {"arc", 28163},
    {"elliptical_arc", kGeneralPage},
    {"elliptical_arc", 28251},
    {"pie", kGeneralPage},
    {"pie", 28193},
    {"pie", kBrushPage},
    {"chord", kGeneralPage},
    {"chord", 28193},
    {"chord", kBrushPage},
    {"polydraw", kGeneralPage},
    {"polydraw", 28205},
    {"polydraw", kBrushPage},
    {"text", kGeneralPage},
    {"text", 28175},
    {"text", kBrushPage},
    {"raster", kGeneralPage},
    {"raster", 28220},
    {"clone", kGeneralPage},
    {"clone", 28232},
    {"clone", kStandardBrushPage},
    {"hpolybezier", kGeneralPage},
    {"hpolybezier", 28279},
    {"spline", kGeneralPage},
    {"spline", 28264},
};

// "General", "Pen", "Brush", or "shape" for the kind's shape page.
const char* page_name(uint32_t page) {
  switch (page) {
    case kGeneralPage:
      return "General";
    case kPenPage:
      return "Pen";
    case kBrushPage:
    case kStandardBrushPage:
      return "Brush";
    default:
      return "shape";
  }
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// Chooses the tab of the sheet's page `page` as a person does; false when the
// sheet has no such page.
bool show_page(ZorWnd sheet, uint32_t page) {
  const int tabs = static_cast<int>(robot::items(sheet, ui::kSheetTabId).size());
  for (int i = 0; i < tabs; ++i) {
    if (ui::sheet_cur_sel(sheet) != i) robot::choose_item(sheet, ui::kSheetTabId, i);
    if (ui::dialog_template_id(ui::sheet_current_page(sheet)) == page) return true;
  }
  return false;
}

// Clicks the canvas where the hit test finds a polygon, as a person picks one.
void click_an_object(ZorWnd viewer) {
  const ZorWnd canvas = ui::get_dlg_item(viewer, kIdCanvas);
  auto* d = reinterpret_cast<DrawingHandle*>(ui::get_user_data(canvas));
  const ZorRect r = ui::get_client_rect(canvas);
  for (int y = r.top + 4; y < r.bottom; y += 6)
    for (int x = r.left + 4; x < r.right; x += 6) {
      ObjectRef hit{};
      if (vk_hit_test(d, x, y, &hit) == RC_SUCCESS && hit.kind == OBJECT_POLYGON) {
        robot::click_at(canvas, {x, y});
        return;
      }
    }
}

std::vector<Shot> shots() {
  std::vector<Shot> list;
  list.push_back(
      {"main_window.png", nullptr, "the viewer's main window over the sample drawing", nullptr});
  for (const DialogEntry& e : dialogs()) {
    if (e.needs != Needs::kNothing) continue;  // the object sheet: below
    list.push_back({std::string(e.key) + ".png", e.key,
                    e.flags & DLGF_INCREMENTAL ? "step mode, first state" : "first state",
                    nullptr});
    const std::string key = e.key;
    if (key == "rotate")
      list.push_back({"rotate_turned.png", e.key, "after holding \"+ Y\" for 0.4 s",
                      [](ZorWnd d) { robot::hold(d, kIdStepYPlus, 400); }});
    if (key == "rotate_steps")
      list.push_back({"rotate_steps_turned.png", e.key,
                      "step mode, after holding \"+ X\" for 0.3 s (three steps)",
                      [](ZorWnd d) { robot::hold(d, kIdStepXPlus, 300); }});
    if (key == "camera")
      list.push_back({"camera_turned.png", e.key, "after holding \"+ Theta\" for 0.6 s",
                      [](ZorWnd d) { robot::hold(d, kIdStepXPlus, 600); }});
    if (key == "render")
      list.push_back(
          {"render_lines.png", e.key, "\"Lines\" chosen and \"Use lights\" toggled", [](ZorWnd d) {
             robot::click(d, kIdRenderLines);
             robot::click(d, kIdRenderUseLights);
           }});
    if (key == "view_mode")
      list.push_back({"view_mode_snap.png", e.key, "\"Snap\" chosen",
                      [](ZorWnd d) { robot::click(d, kIdViewModeSnap); }});
    if (key == "layers")
      list.push_back({"layers_selected.png", e.key, "the second row selected",
                      [](ZorWnd d) { robot::click_cell(d, kIdLayersList, 1, 0); }});
    if (key == "groups")
      list.push_back({"groups_selected.png", e.key, "the first group selected",
                      [](ZorWnd d) { robot::choose_item(d, kIdGroupsList, 0); }});
  }
  // Dialogs opened from the dialogs.
  auto nested = [&](const char* file, const char* entry, const char* state,
                    std::function<void(ZorWnd)> act, uint32_t id, int answer) {
    Shot n{file, entry, state, std::move(act)};
    n.nested = id;
    n.nested_answer = answer;
    list.push_back(n);
  };
  nested(
      "help_box.png", "rotate", "the demo's help callback after the Help button",
      [](ZorWnd d) { robot::click(d, kIdTransformHelp); }, ui::kMessageBoxTemplateId, ui::kIdOk);
  nested(
      "render_ambient_colour.png", "render", "the colour picker of \"Ambient Color\"",
      [](ZorWnd d) {
        robot::click(d, kIdRenderUseLights);  // the colour goes with the lights
        robot::click(d, kIdRenderAmbient);
      },
      CD_TEMPLATE_ID, ui::kIdCancel);
  nested(
      "layers_delete.png", "layers", "Delete on the third row asks first",
      [](ZorWnd d) {
        robot::click_cell(d, kIdLayersList, 2, 0);
        robot::click(d, kIdLayersDelete);
      },
      ui::kMessageBoxTemplateId, ui::kIdNo);
  nested(
      "groups_delete.png", "groups", "Delete on the first group asks first",
      [](ZorWnd d) {
        robot::choose_item(d, kIdGroupsList, 0);
        robot::click(d, kIdGroupsDelete);
      },
      ui::kMessageBoxTemplateId, ui::kIdNo);
  // Open... and Save...: the toolkit's file dialog over a folder of drawings, where
  // the drawing was saved first.
  auto file_dialog = [&](const char* file, uint32_t button, const char* state) {
    Shot f{file, nullptr, state, nullptr};
    f.button = button;
    f.button_template = FD_DRAWING_TEMPLATE_ID;
    f.button_export = "fd_choose_drawing";
    return f;
  };
  Shot open = file_dialog("open_drawing.png", kIdOpen,
                          "Open...: the drawing dialog at the drawing's file, \"Drawings\" listed");
  open.prepare = [](ZorWnd viewer, const std::string& dir) {
    const std::string folder = dir + "/drawings";
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    viewer_save(viewer, folder + "/sample.zvk");
  };
  list.push_back(open);
  list.push_back(
      file_dialog("save_drawing.png", kIdSave,
                  "Save...: the drawing dialog in Save mode, offering the drawing's file"));
  Shot replace = file_dialog("save_replace.png", kIdSave,
                             "Save... on a file that exists asks before replacing it");
  replace.act = [](ZorWnd d) { robot::click(d, FD_ID_SAVE); };
  replace.nested = ui::kMessageBoxTemplateId;
  replace.nested_answer = ui::kIdNo;
  list.push_back(replace);
  // The object sheet: the list of the kinds, a new rectangle, then the pages of
  // each kind's sheet on the sample's objects, and the main window with an object
  // clicked (shown selected).
  Shot kinds{"object_kinds.png", "new_object", "the list of the kinds New object... shows first",
             nullptr};
  kinds.kind_list = true;
  list.push_back(kinds);
  Shot fresh{"object_new_rectangle.png", "new_object",
             "New object... with \"Rectangle\" chosen: the sheet of a new rectangle", nullptr};
  fresh.kind = OBJECT_RECTANGLE;
  list.push_back(fresh);
  Shot help{"object_help.png", "new_object", "the demo's help callback after the sheet's Help",
            [](ZorWnd d) { robot::click(d, ui::kSheetHelpId); }};
  help.kind = OBJECT_RECTANGLE;
  help.nested = ui::kMessageBoxTemplateId;
  help.nested_answer = ui::kIdOk;
  list.push_back(help);
  for (const SheetPageRow& row : kSheetPages) {
    const ObjectKindName* k = find_object_kind(row.kind);
    const std::string kind = ui::to_utf8(object_kind_name(k->kind));
    std::string label = page_name(row.page);
    if (label == "shape") label = kind;  // the shape page's tab bears the kind's name
    std::string file = "object_" + std::string(row.kind) + "_" + lower(page_name(row.page));
    std::string state =
        "Edit object... on the sample's first " + lower(kind) + ": the " + label + " page";
    std::function<void(ZorWnd)> act;
    if (row.brushKind >= 0) {
      file += std::string("_") + row.brushName;
      state += std::string(" with the ") + row.brushName + " brush chosen";
      act = [kind = row.brushKind](ZorWnd sheet) {
        robot::choose_item(ui::sheet_current_page(sheet), kBrushKindList, kind);
      };
    }
    Shot page{file + ".png", "edit_object", state, act};
    page.kind = k->kind;
    page.page = row.page;
    list.push_back(page);
  }
  // The pattern brush sub-page with an image loaded: the main window's picture, put
  // into a folder of images first, chosen in the file dialog that "..." opens.
  static std::string pattern_file;
  Shot pattern{"object_rectangle_pattern_brush.png", "edit_object",
               "Edit object... on the sample's first rectangle: the Brush page with "
               "\"Pattern Brush\" chosen and a picture loaded with \"...\"",
               [](ZorWnd sheet) {
                 const ZorWnd brush = ui::sheet_current_page(sheet);
                 robot::choose_item(brush, kIdBrushKindList, kPatternBrushKind);
                 int k = 0;
                 for (ZorWnd sub : ui::children(brush)) {
                   if (!ui::is_dialog(sub) || k++ != kPatternBrushKind) continue;
                   robot::expect_dialog(u"Open a File", [](ZorWnd dlg) {
                     robot::set_edit_text(dlg, FD_ID_NAME, ui::to_u16(pattern_file));
                     robot::click(dlg, FD_ID_OPEN);
                   });
                   robot::click(sub, kIdPatternChoose);
                 }
               }};
  pattern.kind = OBJECT_RECTANGLE;
  pattern.page = kBrushPage;
  pattern.prepare = [](ZorWnd viewer, const std::string& dir) {
    const std::string folder = dir + "/images";
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    pattern_file = folder + "/main_window.png";
    robot::screenshot(viewer, pattern_file);
  };
  list.push_back(pattern);
  list.push_back({"main_window_selected.png", nullptr,
                  "the main window after a click on a polygon of the drawing: it is selected",
                  nullptr});
  list.back().prepare = [](ZorWnd viewer, const std::string&) { click_an_object(viewer); };
  // Last, as it changes the drawing: OK applies the choice and the viewer repaints.
  Shot lines{"main_window_lines.png", "render",
             "the main window after OK on the render options with \"Lines\" chosen",
             [](ZorWnd d) { robot::click(d, kIdRenderLines); }};
  lines.main_after_ok = true;
  list.push_back(lines);
  return list;
}

std::string html_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Mnemonic markers are not part of what a person reads.
std::string plain_caption(std::u16string_view caption) {
  std::u16string s;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    s.push_back(caption[i]);
  }
  return ui::to_utf8(s);
}

struct Written {
  bool ok = false;
  int width = 0, height = 0;
  std::string title;
};

Written photograph(ZorWnd w, const std::string& path, std::vector<std::string>* errors) {
  Written out;
  const gfx::Surface pic = robot::picture(w);
  out.width = pic.width();
  out.height = pic.height();
  out.title = plain_caption(robot::caption(w));
  std::string why;
  if (pic.width() <= 0 || pic.height() <= 0)
    errors->push_back(path + ": empty picture");
  else if (!gfx::write_png(pic, path, &why))
    errors->push_back(path + ": " + why);
  else
    out.ok = true;
  return out;
}

void write_index(const std::string& dir, const std::vector<GalleryPicture>& pictures,
                 const std::vector<Written>& sizes, std::vector<std::string>* errors) {
  std::ofstream html(dir + "/index.html", std::ios::binary | std::ios::trunc);
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<title>Zor vector dialogs: gallery</title>\n<style>\n"
          "body { font-family: sans-serif; margin: 2em; background: #f2f2f2; color: #222; }\n"
          "figure { display: inline-block; vertical-align: top; margin: 0 1.5em 1.5em 0;\n"
          "         padding: 0.8em; background: #fff; border: 1px solid #ccc; }\n"
          "figcaption { margin-bottom: 0.6em; }\n"
          ".shows { color: #555; font-size: 90%; }\n"
          ".missing { color: #a00; }\n"
          "</style>\n</head>\n<body>\n<h1>Zor vector dialogs: gallery</h1>\n"
          "<p>Every dialog of the library over the built-in sample drawing, as the demo opens\n"
          "it (with DLGF_APPLY, DLGF_SHOW_PREVIEW and DLGF_HELP), rendered without a display.\n"
          "Each picture says which export it shows and in which state.</p>\n";
  for (size_t i = 0; i < pictures.size(); ++i) {
    const GalleryPicture& p = pictures[i];
    html << "<figure id=\"" << html_escape(p.file) << "\">\n<figcaption><strong>"
         << html_escape(p.title) << "</strong><br>\n<span class=\"shows\">" << html_escape(p.shows)
         << "</span></figcaption>\n";
    if (p.ok)
      html << "<img src=\"" << html_escape(p.file) << "\" width=\"" << sizes[i].width
           << "\" height=\"" << sizes[i].height << "\" alt=\"" << html_escape(p.title) << "\">\n";
    else
      html << "<p class=\"missing\">Not rendered.</p>\n";
    html << "</figure>\n";
  }
  html << "</body>\n</html>\n";
  html.close();
  if (!html) errors->push_back(dir + "/index.html: cannot be written");
}

}  // namespace

std::vector<std::string> gallery_files() {
  std::vector<std::string> files;
  for (const Shot& s : shots()) files.push_back(s.file);
  return files;
}

std::vector<GalleryPicture> render_gallery(const std::string& dir,
                                           std::vector<std::string>* errors) {
  std::vector<GalleryPicture> pictures;
  std::error_code ignored;
  std::filesystem::create_directory(dir, ignored);
  if (!std::filesystem::is_directory(dir, ignored)) {
    errors->push_back(dir + ": cannot make the folder");
    return pictures;
  }
  robot::start();
  robot::set_failure_listener([errors](const std::string& m) { errors->push_back(m); });

  DrawingHandle drawing;
  if (!make_sample(&drawing)) {
    errors->push_back("the sample drawing cannot be made");
    return pictures;
  }
  const ZorWnd viewer = create_viewer(&drawing);
  ui::show_window(viewer, true);
  ui::set_active_window(viewer);
  robot::settle();

  std::vector<Written> sizes;
  for (const Shot& s : shots()) {
    GalleryPicture p;
    p.file = s.file;
    const std::string path = dir + "/" + s.file;
    Written w;
    if (s.prepare) s.prepare(viewer, dir);
    auto handle = [&](ZorWnd dlg) {
      if (s.nested) {
        robot::expect_dialog(s.nested, [&](ZorWnd inner) {
          w = photograph(inner, path, errors);
          robot::click(inner, static_cast<uint32_t>(s.nested_answer));
        });
      }
      if (s.page && !show_page(dlg, s.page))
        errors->push_back(s.file + ": the sheet shows no page " + std::to_string(s.page));
      if (s.act) s.act(dlg);
      if (s.main_after_ok) {
        robot::click(dlg, ui::kIdOk);
        return;
      }
      if (!s.nested) w = photograph(dlg, path, errors);
      robot::click(dlg, ui::kIdCancel);
    };
    if (s.button) {
      p.shows = std::string(s.button_export) + ": " + s.state;
      robot::clear_handlers();
      robot::expect_dialog(s.button_template, handle);
      robot::click(viewer, s.button);
      if (robot::pending_expectations() != 0)
        errors->push_back(s.file + ": " + s.button_export + " showed no dialog");
    } else if (!s.entry) {
      w = photograph(viewer, path, errors);
      p.shows = "zor_demo: " + s.state;
    } else {
      const DialogEntry* e = find_dialog(s.entry);
      p.shows = std::string(e->export_name) + ": " + s.state;
      robot::clear_handlers();
      if (e->needs == Needs::kKind)  // the list of the kinds comes first
        robot::expect_dialog(kKindListTemplateId, [&](ZorWnd kinds) {
          if (s.kind_list) {
            w = photograph(kinds, path, errors);
            robot::click(kinds, ui::kIdCancel);
            return;
          }
          robot::choose_item(kinds, kIdKindList, object_kind_name(s.kind));
          robot::click(kinds, ui::kIdOk);
        });
      if (e->needs == Needs::kSelection) {  // the object as if clicked
        ObjectRef object{};
        if (first_object_of_kind(&drawing, s.kind, &object))
          viewer_select(viewer, object);
        else
          errors->push_back(s.file + ": the sample has no object of kind " +
                            std::to_string(s.kind));
      }
      if (!s.kind_list) robot::expect_dialog(e->template_id, handle);
      // Opened as a person opens it: the viewer's button.
      g_last_result = kNoResult;
      set_result_listener(record_result);
      robot::click(viewer, ui::get_id(viewer_button(viewer, e->key)));
      set_result_listener(nullptr);
      const int32_t rc = g_last_result;
      const int32_t want = s.kind_list       ? kNoResult  // cancelled before the sheet
                           : s.main_after_ok ? RC_SUCCESS
                                             : RC_USER_ABORT;
      if (robot::pending_expectations() != 0)
        errors->push_back(s.file + ": " + e->export_name + " showed no dialog (" + result_name(rc) +
                          ")");
      else if (rc != want)
        errors->push_back(s.file + ": " + e->export_name + " answered " + result_name(rc) + " to " +
                          (s.main_after_ok ? "OK" : "Cancel"));
      if (s.main_after_ok) {
        robot::settle();
        w = photograph(viewer, path, errors);
        p.shows = "zor_demo: " + s.state;
      }
    }
    p.ok = w.ok;
    p.title = w.title.empty() ? s.file : w.title;
    pictures.push_back(p);
    sizes.push_back(w);
  }
  robot::clear_handlers();
  robot::set_failure_listener(nullptr);
  ui::destroy_window(viewer);
  vk_free_drawing(&drawing);
  write_index(dir, pictures, sizes, errors);
  return pictures;
}

}  // namespace demo
