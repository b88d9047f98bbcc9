// The allocation-failure sweep through the C exports: this program replaces the
// global operator new (tests/support/failing_new.h) so that the k-th C++
// allocation of a run throws. Each scenario of the table below runs once clean,
// which gives the change a success makes to the drawing, then for k = 1, 2, ...
// until a run passes without the failure being reached. Every run must end with a
// documented code (the scenario's own, or the "no memory" code), leave no window
// open, leave the imaging kernel's books as they were (no block left, none freed
// twice), leave the caller's drawing as it was unless the export answered
// success, and after a success exactly as the clean run left it, unless the
// person was shown a failure on the way (an error message, a command that did
// nothing) and went on. LeakSanitizer checks the rest at exit. The imaging
// kernel records every block it hands out in a C++ table, so each of its
// allocations fails for some k too.
//
// A scenario is one row: the export it drives, what the person does in the
// dialog (robot handlers) and the codes a run may end with. New exports add rows.
#include <failing_new.h>
#include <gtest/gtest.h>
#include <zor/cd.h>
#include <zor/dl.h>
#include <zor/fd.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "resources/brush_templates.h"
#include "resources/fixed_page_templates.h"
#include "resources/image_page_templates.h"
#include "resources/layer_templates.h"
#include "resources/object_templates.h"
#include "resources/point_list_templates.h"
#include "resources/text_clone_templates.h"
#include "resources/transform_template.h"
#include "resources/view_option_templates.h"

namespace {

using namespace vecdlg;
using failing_new::FailNth;
using failing_new::Unarmed;

// ---- The scenarios ---------------------------------------------------------------------

// The caller's own window, the owner of every dialog the scenarios open.
ZorWnd g_owner = 0;

// Set when the person was shown that something failed and went on: an error
// message answered, or a command that did nothing (a New that added no point).
// A success after that may rightly hold less than the clean run's change.
bool g_person_saw_a_failure = false;
// Set when the file dialog came up and was answered.
bool g_file_dialog_answered = false;

// What the person does: press a button of the dialog.
robot::Handler press(uint32_t id) {
  return [id](ZorWnd dlg) { robot::click(dlg, id); };
}
// Types a name into a properties dialog and presses OK.
robot::Handler name_and_ok(uint32_t field, std::u16string_view name) {
  return [field, name](ZorWnd dlg) {
    robot::set_edit_text(dlg, field, name);
    robot::click(dlg, ui::kIdOk);
  };
}

// Runs New object for `kind` and answers its result; a success whose new object
// holds no image (its raster image or its brush's pattern) while the person was
// shown no failure answers FD_ERR_FORMAT, so a run that never reached the file
// dialog is no clean run.
int32_t new_object_with_image(DrawingHandle* d, ObjectKind kind) {
  ObjectRef added{};
  const int32_t rc = Zor_VecDlgNewObject(g_owner, d, VK_PLACE_TOP, kind, nullptr, &added,
                                         DLGF_APPLY, nullptr, nullptr);
  if (rc != RC_SUCCESS) return rc;
  Unarmed unarmed;
  ObjectRecord r{};
  if (vk_get_object(d, &added, kind, &r) != RC_SUCCESS) return FD_ERR_FORMAT;
  const BitmapHandle& image =
      kind == OBJECT_RASTER ? r.raster.image.bitmap : vk_object_brush(&r)->bitmap;
  const bool held = (image.flags & IK_BITMAP_HAS_IMAGE) != 0;
  vk_free_object(kind, &r);
  return held || g_person_saw_a_failure ? rc : FD_ERR_FORMAT;
}

// Opens the test folder's picture in the file dialog, as a person types its name.
robot::Handler open_sample_image() {
  return [](ZorWnd dlg) {
    g_file_dialog_answered = true;
    static const std::u16string path = [] {
      Unarmed unarmed;
      return ui::to_u16(ZOR_TEST_DATA "/golden/view/preview_drawing.png");
    }();
    robot::set_edit_text(dlg, FD_ID_NAME, path);
    robot::click(dlg, FD_ID_OPEN);
  };
}

struct Scenario {
  const char* name;
  // Dialogs the person answers while the export runs (template id, handler).
  std::vector<std::pair<uint32_t, robot::Handler>> handlers;
  // Calls the export on the drawing and answers its result.
  std::function<int32_t(DrawingHandle*)> run;
  // The code a run that meets no failure ends with.
  int32_t clean;
  // The code that reports a failed allocation.
  int32_t no_memory = RC_NO_MEMORY;
  // Codes after which the drawing must be as it was (besides no_memory).
  std::vector<int32_t> unchanged = {RC_USER_ABORT};
  // The scenario starts with the library detached (and attaches it again after).
  bool detached = false;
};

LayerHandle first_layer(DrawingHandle* d) {
  LayerHandle h{};
  vk_layer_at(d, 0, &h);
  return h;
}
GroupHandle first_group(DrawingHandle* d) {
  GroupHandle h{};
  vk_group_at(d, 0, &h);
  return h;
}

// The drawing's first object of `kind` (the fixture adds one of each kind the
// object sheet's rows edit).
ObjectRef first_object(DrawingHandle* d, ObjectKind kind) {
  ObjectRef ref{};
  for (int32_t i = 0, n = vk_object_count(d, nullptr); i < n; ++i) {
    if (vk_object_at(d, nullptr, i, &ref) == RC_SUCCESS && ref.kind == kind) return ref;
  }
  return ObjectRef{};
}

// The object sheet as a person goes through it: every tab that is on, in order
// (found by title, so tabs switched on later are visited too), the selection box
// of the General page ticked, `change` done on the kind's own page (`shape_tab`),
// then `end` (OK or Cancel). A sheet that has gone (a failure ended it) is left.
robot::Handler through_sheet(std::u16string_view shape_tab, std::function<void(ZorWnd)> change,
                             uint32_t end = ui::kIdOk) {
  return [shape_tab, change, end](ZorWnd sheet) {
    const std::vector<std::u16string> titles = robot::items(sheet, ui::kSheetTabId);
    for (int i = 0; i < int(titles.size()); ++i) {
      if (!ui::is_window(sheet)) return;
      if (ui::sheet_cur_sel(sheet) != i) robot::choose_item(sheet, ui::kSheetTabId, i);
      const ZorWnd page = ui::sheet_page(sheet, i);
      if (!page) return;
      if (titles[size_t(i)] == u"General") robot::click(page, kIdGeneralSelected);
      if (titles[size_t(i)] == shape_tab) change(page);
    }
    if (ui::is_window(sheet)) robot::click(sheet, end);
  };
}

// The index of the sheet's tab titled `title`, or -1.
int tab_named(ZorWnd sheet, std::u16string_view title) {
  const std::vector<std::u16string> tabs = robot::items(sheet, ui::kSheetTabId);
  const auto at = std::find(tabs.begin(), tabs.end(), title);
  return at == tabs.end() ? -1 : int(at - tabs.begin());
}

// Presses a list's New (points, sections): without memory it does nothing, as the
// position label ("shown:count") shows the person.
void press_new(ZorWnd page, uint32_t new_id, uint32_t position_id) {
  const std::string before = robot::text_utf8(page, position_id);
  robot::click(page, new_id);
  if (robot::text_utf8(page, position_id) == before) g_person_saw_a_failure = true;
}

int32_t new_object(DrawingHandle* d, ObjectKind kind) {
  return Zor_VecDlgNewObject(g_owner, d, VK_PLACE_TOP, kind, nullptr, nullptr, DLGF_APPLY, nullptr,
                             nullptr);
}
int32_t edit_object(DrawingHandle* d, ObjectKind kind) {
  const ObjectRef ref = first_object(d, kind);
  return Zor_VecDlgEditObject(g_owner, d, &ref, kind, nullptr, DLGF_APPLY, nullptr, nullptr);
}

// An edit on the caller's own record of the drawing's first object of `kind` (a
// point list: its arrays are blocks of the imaging kernel, as the kernel hands
// them out). Whatever the run answers, the record stays sound for the caller to
// free: its arrays are live blocks large enough for its count; after Cancel or a
// failure (the sheet's copy of it, a page's) it is exactly as it was, blocks and
// all.
int32_t edit_on_record(DrawingHandle* d, ObjectKind kind) {
  ObjectRecord record;
  const ObjectRef ref = first_object(d, kind);
  std::vector<unsigned char> bytes, points;
  {
    Unarmed unarmed;
    if (vk_get_object(d, &ref, kind, &record) != RC_SUCCESS) return RC_OBJECT_NOT_FOUND;
    bytes.assign(reinterpret_cast<unsigned char*>(&record),
                 reinterpret_cast<unsigned char*>(&record) + vk_object_size(kind));
    const auto* p = reinterpret_cast<const unsigned char*>(record.polyline.points);
    points.assign(p, p + size_t(record.polyline.count) * sizeof(Point3));
  }
  const int32_t rc = Zor_VecDlgEditObject(g_owner, d, &ref, kind, &record, 0, nullptr, nullptr);
  Unarmed unarmed;
  const int32_t count = record.polyline.count;
  const Point3* now = record.polyline.points;
  EXPECT_GE(count, 0);
  if (count > 0) {
    EXPECT_GE(ik_block_size(now), uint32_t(count) * sizeof(Point3)) << "answered " << rc;
    if (kind == OBJECT_POLYDRAW) {
      EXPECT_GE(ik_block_size(record.polyDraw.types), uint32_t(count)) << "answered " << rc;
    }
  }
  if (rc != RC_SUCCESS) {
    EXPECT_EQ(std::memcmp(&record, bytes.data(), bytes.size()), 0) << "answered " << rc;
    EXPECT_EQ(std::memcmp(now, points.data(), points.size()), 0) << "answered " << rc;
  }
  vk_free_object(kind, &record);
  return rc;
}

// A change on the poly draw page: the second point's command and Y.
void second_poly_draw_point_changed(ZorWnd page) {
  robot::click(page, kIdPolyDrawNext);
  robot::choose_item(page, kIdPolyDrawType, 2);
  robot::set_edit_text(page, kIdPolyDrawY, u"-1");
}

// The object sheet's scenarios: a new object and an edit of the drawing's own
// (with DLGF_APPLY), and edits on a caller's record, for a kind of fixed
// coordinates, a point list and poly draw; each goes through every tab, changes
// a field of the kind's page and ends with `end`.
struct SheetScenario {
  const char* name;
  int32_t (*run)(DrawingHandle* d, ObjectKind kind);
  ObjectKind kind;
  const char16_t* tab;
  void (*change)(ZorWnd page);
  uint32_t end = ui::kIdOk;
};
const SheetScenario kSheetScenarios[] = {
    {"NewRectangleApply", new_object, OBJECT_RECTANGLE, u"Rectangle",
     [](ZorWnd page) { robot::set_edit_text(page, kIdRectEndX, u"7"); }},
    {"EditRectangleApply", edit_object, OBJECT_RECTANGLE, u"Rectangle",
     [](ZorWnd page) { robot::set_edit_text(page, kIdRectStartX, u"-3"); }},
    // OK refused by a field that cannot be read, then OK again: the pages before
    // it are applied twice.
    {"EditRectangleRefusedThenApply", edit_object, OBJECT_RECTANGLE, u"Rectangle",
     [](ZorWnd page) {
       robot::set_edit_text(page, kIdRectEndY, u"high");
       robot::click(ui::get_parent(page), ui::kIdOk);
       robot::set_edit_text(page, kIdRectEndY, u"12");
     }},
    // New points grow the page's working copy; apply hands copies to the record.
    {"NewPolylineApply", new_object, OBJECT_POLYLINE, u"Poly Line",
     [](ZorWnd page) {
       press_new(page, kIdPolylineNew, kIdPolylinePosition);
       robot::set_edit_text(page, kIdPolylineX, u"2");
       press_new(page, kIdPolylineNew, kIdPolylinePosition);
       robot::set_edit_text(page, kIdPolylineY, u"5");
     }},
    {"EditPolylineApply", edit_object, OBJECT_POLYLINE, u"Poly Line",
     [](ZorWnd page) {
       robot::click(page, kIdPolylineNext);
       robot::set_edit_text(page, kIdPolylineZ, u"4");
     }},
    {"EditPolylineCancel", edit_object, OBJECT_POLYLINE, u"Poly Line",
     [](ZorWnd page) { robot::set_edit_text(page, kIdPolylineX, u"9"); }, ui::kIdCancel},
    {"NewPolyDrawApply", new_object, OBJECT_POLYDRAW, u"Poly Draw",
     [](ZorWnd page) {
       press_new(page, kIdPolyDrawNew, kIdPolyDrawPosition);
       press_new(page, kIdPolyDrawNew, kIdPolyDrawPosition);
       robot::set_edit_text(page, kIdPolyDrawX, u"3");
       robot::choose_item(page, kIdPolyDrawType, 1);
       robot::click(page, kIdPolyDrawCloseFigure);
     }},
    {"EditPolyDrawApply", edit_object, OBJECT_POLYDRAW, u"Poly Draw",
     second_poly_draw_point_changed},
    // A page of its own arrays: a curve of one section of one point.
    {"NewHPolyBezierApply", new_object, OBJECT_HPOLYBEZIER, u"HPoly Bezier",
     [](ZorWnd page) {
       press_new(page, kIdHPolySectionNew, kIdHPolySectionPosition);
       press_new(page, kIdHPolyNew, kIdHPolyPosition);
     }},
    // On the caller's record, without DLGF_APPLY: the drawing stays as it was.
    {"EditPolylineOnRecordOk", edit_on_record, OBJECT_POLYLINE, u"Poly Line",
     [](ZorWnd page) {
       robot::click(page, kIdPolylineNext);
       robot::set_edit_text(page, kIdPolylineX, u"8");
     }},
    {"EditPolyDrawOnRecordCancel", edit_on_record, OBJECT_POLYDRAW, u"Poly Draw",
     second_poly_draw_point_changed, ui::kIdCancel},
};

std::vector<Scenario> scenarios() {
  constexpr uint32_t kApply = DLGF_APPLY;
  std::vector<Scenario> rows;
  rows.push_back(
      {"EditAllLayersNewAndOk",
       {{kLayersListTemplateId,
         [](ZorWnd dlg) {
           robot::click(dlg, kIdLayersNew);
           robot::click(dlg, ui::kIdOk);
         }},
        {kLayerPropertiesTemplateId, name_and_ok(kIdLayerName, u"Swept")}},
       [](DrawingHandle* d) { return Zor_VecDlgEditAllLayers(g_owner, d, 0, nullptr, nullptr); },
       RC_SUCCESS});
  rows.push_back(
      {"EditAllLayersCancel",
       {{kLayersListTemplateId, press(ui::kIdCancel)}},
       [](DrawingHandle* d) { return Zor_VecDlgEditAllLayers(g_owner, d, 0, nullptr, nullptr); },
       RC_USER_ABORT});
  rows.push_back(
      {"EditAllGroupsNewAndOk",
       {{kGroupsListTemplateId,
         [](ZorWnd dlg) {
           robot::click(dlg, kIdGroupsNew);
           robot::click(dlg, ui::kIdOk);
         }},
        {kGroupPropertiesTemplateId, name_and_ok(kIdGroupName, u"Swept")}},
       [](DrawingHandle* d) { return Zor_VecDlgEditAllGroups(g_owner, d, 0, nullptr, nullptr); },
       RC_SUCCESS});
  rows.push_back({"NewLayerApply",
                  {{kLayerPropertiesTemplateId, name_and_ok(kIdLayerName, u"Swept")}},
                  [](DrawingHandle* d) {
                    int32_t active = 1;
                    return Zor_VecDlgNewLayer(g_owner, d, nullptr, nullptr, &active, kApply,
                                              nullptr, nullptr);
                  },
                  RC_SUCCESS});
  rows.push_back({"EditLayerApply",
                  {{kLayerPropertiesTemplateId, name_and_ok(kIdLayerName, u"Renamed")}},
                  [](DrawingHandle* d) {
                    LayerHandle h = first_layer(d);
                    return Zor_VecDlgEditLayer(g_owner, d, &h, nullptr, nullptr, kApply, nullptr,
                                               nullptr);
                  },
                  RC_SUCCESS});
  rows.push_back({"NewGroupApply",
                  {{kGroupPropertiesTemplateId, name_and_ok(kIdGroupName, u"Swept")}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgNewGroup(g_owner, d, nullptr, nullptr, kApply, nullptr,
                                              nullptr);
                  },
                  RC_SUCCESS});
  rows.push_back({"EditGroupApply",
                  {{kGroupPropertiesTemplateId, name_and_ok(kIdGroupName, u"Renamed")}},
                  [](DrawingHandle* d) {
                    GroupHandle h = first_group(d);
                    return Zor_VecDlgEditGroup(g_owner, d, &h, nullptr, kApply, nullptr, nullptr);
                  },
                  RC_SUCCESS});
  rows.push_back({"RotateWithPreviewApply",
                  {{kTransformTemplateId,
                    [](ZorWnd dlg) {
                      robot::set_edit_text(dlg, kIdAmountX, u"30");
                      robot::click(dlg, ui::kIdOk);
                    }}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgRotate(g_owner, d, nullptr, nullptr,
                                            kApply | DLGF_SHOW_PREVIEW, nullptr, nullptr);
                  },
                  RC_SUCCESS});
  rows.push_back({"ScaleIncrementalCancel",
                  {{kTransformTemplateId,
                    [](ZorWnd dlg) {
                      robot::click(dlg, kIdStepXPlus);
                      robot::click(dlg, ui::kIdCancel);
                    }}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgScale(g_owner, d, nullptr, nullptr,
                                           kApply | DLGF_INCREMENTAL | DLGF_SHOW_PREVIEW, nullptr,
                                           nullptr);
                  },
                  RC_USER_ABORT});
  rows.push_back({"TranslateApply",
                  {{kTransformTemplateId, press(ui::kIdOk)}},
                  [](DrawingHandle* d) {
                    Point3 amount{};
                    amount.x = 5;
                    return Zor_VecDlgTranslate(g_owner, d, &amount, kApply, nullptr, nullptr);
                  },
                  RC_SUCCESS});
  rows.push_back({"CameraApply",
                  {{kTransformTemplateId, press(ui::kIdOk)}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgCamera(g_owner, d, nullptr, kApply | DLGF_SHOW_PREVIEW,
                                            nullptr, nullptr);
                  },
                  RC_SUCCESS});
  rows.push_back({"RenderApply",
                  {{kRenderTemplateId,
                    [](ZorWnd dlg) {
                      robot::click(dlg, kIdRenderLines);
                      robot::click(dlg, ui::kIdOk);
                    }}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgRender(g_owner, d, nullptr, nullptr, nullptr,
                                            kApply | DLGF_SHOW_PREVIEW, nullptr, nullptr);
                  },
                  RC_SUCCESS});
  rows.push_back({"ViewModeApply",
                  {{kViewModeTemplateId, press(ui::kIdOk)}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgViewMode(g_owner, d, nullptr, kApply | DLGF_SHOW_PREVIEW,
                                              nullptr, nullptr);
                  },
                  RC_SUCCESS});
  rows.push_back({"HitTestApply",
                  {{kHitTestTemplateId,
                    [](ZorWnd dlg) {
                      robot::click(dlg, kIdHitClosedFigures);
                      robot::click(dlg, ui::kIdOk);
                    }}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgHitTest(g_owner, d, nullptr, kApply, nullptr, nullptr);
                  },
                  RC_SUCCESS});
  rows.push_back({"NewLineThroughThePenPageApply",
                  {{ui::kPropertySheetTemplateId,
                    [](ZorWnd sheet) {
                      robot::choose_item(sheet, ui::kSheetTabId, 2);  // Pen
                      const ZorWnd pen = ui::sheet_page(sheet, 2);
                      if (pen) robot::choose_item(pen, kIdPenStyle, 1);
                      robot::click(sheet, ui::kIdOk);
                    }}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgNewObject(g_owner, d, VK_PLACE_TOP, OBJECT_LINE, nullptr,
                                               nullptr, kApply, nullptr, nullptr);
                  },
                  RC_SUCCESS});
  // The object sheet on its shape page: a new text typed on two lines, a new clone
  // of the first group.
  rows.push_back({"NewTextApply",
                  {{ui::kPropertySheetTemplateId, through_sheet(u"Text",
                                                                [](ZorWnd page) {
                                                                  robot::set_edit_text(
                                                                      page, kIdTextEdit, u"Swept");
                                                                  robot::focus(page, kIdTextEdit);
                                                                  robot::enter();
                                                                  robot::type(u"text");
                                                                })}},
                  [](DrawingHandle* d) { return new_object(d, OBJECT_TEXT); },
                  RC_SUCCESS});
  rows.push_back({"NewCloneApply",
                  {{ui::kPropertySheetTemplateId, through_sheet(u"Clone",
                                                                [](ZorWnd page) {
                                                                  robot::set_edit_text(
                                                                      page, kIdCloneScaleX, u"2");
                                                                  robot::choose_item(
                                                                      page, kIdCloneGroupList, 0);
                                                                })}},
                  [](DrawingHandle* d) { return new_object(d, OBJECT_CLONE); },
                  RC_SUCCESS});
  rows.push_back({"PickColourOk",
                  {{CD_TEMPLATE_ID, press(ui::kIdOk)}},
                  [](DrawingHandle*) {
                    ColourRecord record{};
                    record.size = sizeof record;
                    record.options = CD_SHOW_CHANNELS;
                    return cd_pick_colour(g_owner, &record);
                  },
                  CD_CHOSEN,
                  CD_NO_WINDOW,
                  {CD_CANCELLED}});
  rows.push_back({"OpenImageCancel",
                  {{FD_OPEN_TEMPLATE_ID, press(FD_ID_CANCEL)}},
                  [](DrawingHandle*) {
                    static const std::u16string folder = [] {
                      Unarmed unarmed;
                      return ui::to_u16(ZOR_TEST_DATA);
                    }();
                    OpenImageRecord open{};
                    open.size = sizeof open;
                    open.initialFolder = folder.c_str();
                    LoadedImagesRecord loaded{};
                    loaded.size = sizeof loaded;
                    return fd_open_image(g_owner, &open, &loaded);
                  },
                  FD_CANCELLED,
                  FD_ERR_NO_MEMORY,
                  {}});
  rows.push_back({"OpenImageLoad",
                  {{FD_OPEN_TEMPLATE_ID,
                    [](ZorWnd dlg) {
                      robot::set_edit_text(dlg, FD_ID_NAME, u"preview_drawing.png");
                      robot::click(dlg, FD_ID_OPEN);
                    }}},
                  [](DrawingHandle*) {
                    static const std::u16string folder = [] {
                      Unarmed unarmed;
                      return ui::to_u16(ZOR_TEST_DATA "/golden/view");
                    }();
                    OpenImageRecord open{};
                    open.size = sizeof open;
                    open.initialFolder = folder.c_str();
                    LoadedImagesRecord loaded{};
                    loaded.size = sizeof loaded;
                    const int32_t rc = fd_open_image(g_owner, &open, &loaded);
                    // The caller's part: what was handed back is released again.
                    Unarmed unarmed;
                    if (rc == FD_LOADED && loaded.count != 1) return FD_ERR_FORMAT;
                    fd_release_images(&loaded);
                    return rc;
                  },
                  FD_LOADED,
                  FD_ERR_NO_MEMORY,
                  {}});
  rows.push_back({"SetString",
                  {},
                  [](DrawingHandle*) {
                    static const std::u16string original = [] {
                      Unarmed unarmed;
                      int32_t length = 0;
                      Zor_VecDlgGetStringLen(0, &length);
                      std::u16string text(size_t(length) + 1, u'\0');
                      Zor_VecDlgGetString(0, text.data());
                      text.resize(size_t(length));
                      return text;
                    }();
                    const int32_t rc = Zor_VecDlgSetString(0, u"Fine");
                    Unarmed unarmed;
                    Zor_VecDlgSetString(0, original.c_str());
                    return rc;
                  },
                  RC_SUCCESS});
  // The raster page: a file chosen in the file dialog goes into a new raster object.
  rows.push_back({"NewRasterWithAnImage",
                  {{ui::kPropertySheetTemplateId,
                    [](ZorWnd sheet) {
                      robot::choose_item(sheet, ui::kSheetTabId, 1);
                      if (ZorWnd page = ui::sheet_page(sheet, 1))
                        robot::click(page, vecdlg::kIdRasterChoose);
                      robot::click(sheet, ui::kIdOk);
                    }},
                   {FD_OPEN_TEMPLATE_ID, open_sample_image()}},
                  [](DrawingHandle* d) { return new_object_with_image(d, OBJECT_RASTER); },
                  RC_SUCCESS});
  // The pattern brush sub-page: the same file becomes a new rectangle's pattern.
  rows.push_back({"NewRectangleWithAPattern",
                  {{ui::kPropertySheetTemplateId,
                    [](ZorWnd sheet) {
                      // Each step the person sees happen or not: a tab that did not
                      // open, a kind not taken, a file dialog that did not come up.
                      const int at = tab_named(sheet, u"Brush");
                      robot::choose_item(sheet, ui::kSheetTabId, at);
                      if (ui::sheet_cur_sel(sheet) != at) g_person_saw_a_failure = true;
                      if (ZorWnd brush = ui::sheet_page(sheet, at)) {
                        robot::choose_item(brush, vecdlg::kIdBrushKindList, BRUSH_PATTERN);
                        if (robot::selected_index(brush, vecdlg::kIdBrushKindList) != BRUSH_PATTERN)
                          g_person_saw_a_failure = true;
                        int kind = 0;
                        for (ZorWnd sub : ui::children(brush))
                          if (ui::is_dialog(sub) && kind++ == BRUSH_PATTERN) {
                            g_file_dialog_answered = false;
                            robot::click(sub, vecdlg::kIdPatternChoose);
                            if (!g_file_dialog_answered) g_person_saw_a_failure = true;
                          }
                      }
                      robot::click(sheet, ui::kIdOk);
                    }},
                   {FD_OPEN_TEMPLATE_ID, open_sample_image()}},
                  [](DrawingHandle* d) { return new_object_with_image(d, OBJECT_RECTANGLE); },
                  RC_SUCCESS});
  rows.push_back({"LoadImage",
                  {},
                  [](DrawingHandle*) {
                    BitmapHandle bitmap{};
                    const int32_t rc =
                        fd_load_image(ZOR_TEST_DATA "/golden/view/preview_drawing.png", &bitmap,
                                      sizeof bitmap, nullptr);
                    ik_free_bitmap(&bitmap);
                    return rc;
                  },
                  FD_LOADED,
                  FD_ERR_NO_MEMORY,
                  {}});
  // A mirrored image takes the path that makes an upright copy first.
  rows.push_back({"PaintBitmap",
                  {},
                  [](DrawingHandle*) {
                    BitmapHandle bitmap{};
                    gfx::Surface* target = nullptr;
                    ZorDC dc = nullptr;
                    {
                      Unarmed unarmed;
                      ik_create_bitmap(&bitmap, sizeof bitmap, IK_BITMAP_KIND_RASTER, 8, 6, 24, 2,
                                       nullptr, 4, nullptr, 0);
                      target = new gfx::Surface(20, 20);
                      dc = gfx::create_dc(target);
                    }
                    const ZorRect source{0, 0, 8, 6}, destination{0, 0, 20, 20};
                    const int32_t rc = dl_paint_bitmap(dc, &bitmap, &source, nullptr, &destination,
                                                       nullptr, gfx::kSrcCopy);
                    Unarmed unarmed;
                    gfx::delete_dc(dc);
                    delete target;
                    ik_free_bitmap(&bitmap);
                    return rc;
                  },
                  IK_OK,
                  IK_NO_MEMORY,
                  {}});
  rows.push_back({"BitmapDC",
                  {},
                  [](DrawingHandle*) {
                    BitmapHandle bitmap{};
                    {
                      Unarmed unarmed;
                      ik_create_bitmap(&bitmap, sizeof bitmap, IK_BITMAP_KIND_RASTER, 8, 6, 24, 1,
                                       nullptr, 4, nullptr, 0);
                    }
                    ZorDC dc = ik_get_bitmap_dc(&bitmap);
                    Unarmed unarmed;
                    if (dc) ik_release_bitmap_dc(dc);
                    ik_free_bitmap(&bitmap);
                    return dc ? RC_SUCCESS : RC_NO_MEMORY;
                  },
                  RC_SUCCESS});
  // A new rectangle whose brush is set on the Brush page's standard sub-page (the
  // page makes its four sub-pages when its tab is first shown).
  rows.push_back({"NewObjectBrushOk",
                  {{ui::kPropertySheetTemplateId,
                    [](ZorWnd sheet) {
                      const int at = tab_named(sheet, u"Brush");
                      if (at >= 0) robot::choose_item(sheet, ui::kSheetTabId, at);
                      const ZorWnd page = ui::sheet_page(sheet, ui::sheet_cur_sel(sheet));
                      for (ZorWnd sub : ui::children(page))
                        if (ui::is_dialog(sub) && ui::is_visible(sub))
                          robot::choose_item(sub, vecdlg::kIdStdBrushStyle, 2);
                      robot::click(sheet, ui::kIdOk);
                    }}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgNewObject(g_owner, d, VK_PLACE_TOP, OBJECT_RECTANGLE, nullptr,
                                               nullptr, kApply, nullptr, nullptr);
                  },
                  RC_SUCCESS});
  // A new rectangle whose gradient style is changed (the direction list rebuilt),
  // then given a hatch brush of lines.
  rows.push_back({"NewObjectGradientThenHatchOk",
                  {{ui::kPropertySheetTemplateId,
                    [](ZorWnd sheet) {
                      const std::vector<std::u16string> tabs = robot::items(sheet, ui::kSheetTabId);
                      const auto at = std::find(tabs.begin(), tabs.end(), u"Brush");
                      if (at != tabs.end())
                        robot::choose_item(sheet, ui::kSheetTabId, int(at - tabs.begin()));
                      const ZorWnd page = ui::sheet_page(sheet, ui::sheet_cur_sel(sheet));
                      for (int kind : {BRUSH_GRADIENT, BRUSH_HATCH}) {
                        robot::choose_item(page, vecdlg::kIdBrushKindList, kind);
                        for (ZorWnd sub : ui::children(page)) {
                          if (!ui::is_dialog(sub) || !ui::is_visible(sub)) continue;
                          if (kind == BRUSH_GRADIENT)
                            robot::choose_item(sub, vecdlg::kIdGradientStyle, 4);
                          else
                            robot::choose_item(sub, vecdlg::kIdHatchShape, 3);
                        }
                      }
                      robot::click(sheet, ui::kIdOk);
                    }}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgNewObject(g_owner, d, VK_PLACE_TOP, OBJECT_RECTANGLE, nullptr,
                                               nullptr, kApply, nullptr, nullptr);
                  },
                  RC_SUCCESS});
  // The library's first attach: after a failure it is left unattached and owns
  // nothing; after a success it is detached again, so the books balance.
  rows.push_back({"FirstAttach",
                  {},
                  [](DrawingHandle*) {
                    const int32_t attached = DllMain(nullptr, DLL_REASON_PROCESS_ATTACH, nullptr);
                    Unarmed unarmed;
                    if (attached) DllMain(nullptr, DLL_REASON_PROCESS_DETACH, nullptr);
                    return attached ? RC_SUCCESS : RC_NO_MEMORY;
                  },
                  RC_SUCCESS,
                  RC_NO_MEMORY,
                  {},
                  true});
  // The object sheet's scenarios (the table above).
  for (const SheetScenario& sheet : kSheetScenarios) {
    const SheetScenario* at = &sheet;
    rows.push_back(
        {sheet.name,
         {{ui::kPropertySheetTemplateId, through_sheet(sheet.tab, sheet.change, sheet.end)}},
         [at](DrawingHandle* d) { return at->run(d, at->kind); },
         sheet.end == ui::kIdOk ? RC_SUCCESS : RC_USER_ABORT});
  }
  return rows;
}

// ---- The sweep -------------------------------------------------------------------------

class AllocSweep : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    robot::start();
    robot::set_failure_listener([this](const std::string& m) {
      Unarmed unarmed;
      robot_failures.push_back(m);
    });
    // A small drawing: the sample with four objects, and a group to edit.
    ASSERT_EQ(vk_init_drawing(&drawing), RC_SUCCESS);
    ASSERT_EQ(vk_make_sample_drawing(&drawing, 4), RC_SUCCESS);
    if (vk_group_count(&drawing) == 0) {
      GroupInfo g{};
      g.size = sizeof g;
      std::memcpy(g.name, u"G", 2 * sizeof(char16_t));
      ASSERT_EQ(vk_add_group(&drawing, &g, nullptr, 0), RC_SUCCESS);
    }
    // And one object of each kind the object sheet's rows edit.
    add_object(OBJECT_RECTANGLE, 0);
    add_object(OBJECT_POLYLINE, 3);
    add_object(OBJECT_POLYDRAW, 3);
    g_owner = ui::create_window(ui::kClassStatic, u"Caller", ui::kWsPopup | ui::kWsVisible, 0, 40,
                                40, 600, 400, 0, 0, 0);
    ASSERT_NE(g_owner, 0u);
    // The library attached itself at load time.
    if (GetParam().detached) DllMain(nullptr, DLL_REASON_PROCESS_DETACH, nullptr);
  }
  void TearDown() override {
    ui::destroy_window(g_owner);
    g_owner = 0;
    if (GetParam().detached) DllMain(nullptr, DLL_REASON_PROCESS_ATTACH, nullptr);
    vk_free_drawing(&drawing);
    robot::set_failure_listener(nullptr);
    robot::clear_handlers();
  }

  // Adds an object of `kind` with `points` points (in blocks of the imaging
  // kernel, as a caller hands them; the kernel keeps copies of its own).
  void add_object(ObjectKind kind, int32_t points) {
    ObjectRecord r;
    vk_init_object(&r);
    r.header.size = vk_object_size(kind);
    r.header.kind = kind;
    r.header.rasterOp = 13;
    PenInfo* pen = vk_object_pen(&r);
    pen->size = sizeof(PenInfo);
    pen->width = 1;
    pen->extended = 1;
    if (BrushInfo* brush = vk_object_brush(&r)) {
      brush->size = sizeof(BrushInfo);
      brush->kind = BRUSH_STANDARD;
    }
    if (kind == OBJECT_RECTANGLE) {
      r.rectangle.end.x = 10;
      r.rectangle.end.y = 5;
    }
    if (points > 0) {
      auto* p = static_cast<Point3*>(ik_alloc(uint32_t(points) * uint32_t(sizeof(Point3))));
      ASSERT_NE(p, nullptr);
      for (int32_t i = 0; i < points; ++i) {
        Point3 at{};
        at.x = i;
        at.y = i * i;
        std::memcpy(static_cast<void*>(p + i), &at, sizeof at);
      }
      r.polyline.count = points;
      r.polyline.points = p;
      if (kind == OBJECT_POLYDRAW) {
        auto* types = static_cast<uint8_t*>(ik_alloc(uint32_t(points)));
        ASSERT_NE(types, nullptr);
        std::memset(types, PT_LINETO, size_t(points));
        types[0] = PT_MOVETO;
        r.polyDraw.types = types;
      }
    }
    ObjectRef ref{};
    EXPECT_EQ(vk_add_object(&drawing, VK_PLACE_TOP, kind, &r, &ref), RC_SUCCESS);
    if (points > 0) {
      ik_free(r.polyline.points);
      if (kind == OBJECT_POLYDRAW) ik_free(r.polyDraw.types);
    }
  }

  DrawingHandle drawing{};
  std::vector<std::string> robot_failures;
};

TEST_P(AllocSweep, EveryFailureEndsSoundly) {
  const Scenario& row = GetParam();
  // A message box a failure leads to (an error report) is answered with OK.
  robot::on_dialog(ui::kMessageBoxTemplateId, [](ZorWnd box) {
    g_person_saw_a_failure = true;
    robot::click(box, ui::kIdOk);
  });
  for (const auto& [id, handler] : row.handlers) robot::on_dialog(id, handler);

  // The clean run: what a success does to the drawing.
  DrawingHandle original{}, expected{};
  ASSERT_EQ(vk_init_drawing(&original), RC_SUCCESS);
  ASSERT_EQ(vk_copy_drawing(&original, &drawing, VK_COPY_NEW), RC_SUCCESS);
  ASSERT_EQ(row.run(&drawing), row.clean) << row.name << " without a failure";
  ASSERT_TRUE(robot_failures.empty()) << robot_failures.front();
  ASSERT_EQ(vk_init_drawing(&expected), RC_SUCCESS);
  ASSERT_EQ(vk_copy_drawing(&expected, &drawing, VK_COPY_NEW), RC_SUCCESS);
  // Every run starts from the drawing as it was.
  const auto start_again = [&] {
    vk_free_drawing(&drawing);
    ASSERT_EQ(vk_init_drawing(&drawing), RC_SUCCESS);
    ASSERT_EQ(vk_copy_drawing(&drawing, &original, VK_COPY_NEW), RC_SUCCESS);
  };
  start_again();

  for (uint64_t k = 1;; ++k) {
    SCOPED_TRACE("failing allocation " + std::to_string(k));
    const uint32_t blocks = ik_debug_blocks();
    const uint32_t bad_frees = ik_debug_bad_frees();
    robot_failures.clear();
    g_person_saw_a_failure = false;

    int32_t rc = 0;
    bool reached = false;
    {
      FailNth fail(k);
      rc = row.run(&drawing);
      reached = failing_new::failed();
    }

    const bool unchanged_code =
        rc == row.no_memory ||
        std::find(row.unchanged.begin(), row.unchanged.end(), rc) != row.unchanged.end();
    EXPECT_TRUE(rc == row.clean || unchanged_code) << row.name << " answered " << rc;
    if (unchanged_code) {
      EXPECT_EQ(vk_drawings_equal(&drawing, &original), 1) << row.name << " answered " << rc;
    } else if (rc == row.clean && !g_person_saw_a_failure) {
      EXPECT_EQ(vk_drawings_equal(&drawing, &expected), 1)
          << row.name << " succeeded with another change than its clean run";
    }
    EXPECT_EQ(ui::top_level_windows(), std::vector<ZorWnd>{g_owner})
        << "a window outlived the export";
    EXPECT_TRUE(ui::is_enabled(g_owner)) << "the caller's window was left disabled";
    EXPECT_EQ(ik_debug_blocks(), blocks) << "imaging kernel blocks left behind";
    EXPECT_EQ(ik_debug_bad_frees(), bad_frees) << "a block freed twice, or one never allocated";

    if (!reached) {
      // The run met no failure: it is the scenario as a person sees it, after k - 1
      // runs that each failed one allocation.
      RecordProperty("failed_runs", std::to_string(k - 1));
      EXPECT_EQ(rc, row.clean) << row.name;
      EXPECT_TRUE(robot_failures.empty()) << robot_failures.front();
      break;
    }
    start_again();
    if (::testing::Test::HasFailure()) break;  // one failing k says enough
  }
  vk_free_drawing(&expected);
  vk_free_drawing(&original);
}

INSTANTIATE_TEST_SUITE_P(Exports, AllocSweep, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
