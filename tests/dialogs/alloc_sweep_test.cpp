// The allocation-failure sweep through the C exports: this program replaces the
// global operator new so that the k-th C++ allocation of a run throws, and runs
// each scenario of the table below for k = 1, 2, ... until a run passes without
// the failure being reached. Every run must end with a documented code (the
// scenario's own, or the "no memory" code), leave no window open, leave the
// imaging kernel's books as they were, and leave the caller's drawing as it was
// unless the export answered success. LeakSanitizer checks the rest at exit.
//
// A scenario is one row: the export it drives, what the person does in the
// dialog (robot handlers) and the codes a run may end with. New exports add rows.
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
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "resources/image_page_templates.h"
#include "resources/layer_templates.h"
#include "resources/point_list_templates.h"
#include "resources/transform_template.h"
#include "resources/view_option_templates.h"

namespace {

// ---- The failing allocator ---------------------------------------------------------

// 0: no failure planned. The kernel may paint on several threads: atomics.
std::atomic<uint64_t> g_fail_at{0};
std::atomic<uint64_t> g_count{0};
std::atomic<bool> g_failed{false};

void* allocate(size_t n, size_t alignment) {
  if (g_fail_at.load(std::memory_order_relaxed) != 0 &&
      ++g_count == g_fail_at.load(std::memory_order_relaxed)) {
    g_failed = true;
    throw std::bad_alloc();
  }
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment)
                : std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

// Arms the allocator to fail the k-th allocation from now on, until the scope ends.
class FailNth {
 public:
  explicit FailNth(uint64_t k) {
    g_failed = false;
    g_count = 0;
    g_fail_at = k;
  }
  ~FailNth() { g_fail_at = 0; }
  FailNth(const FailNth&) = delete;
  FailNth& operator=(const FailNth&) = delete;
};

// Lets the test's own bookkeeping allocate in the middle of an armed run.
class Unarmed {
 public:
  Unarmed() : saved_(g_fail_at.exchange(0)) {}
  ~Unarmed() { g_fail_at = saved_; }
  Unarmed(const Unarmed&) = delete;
  Unarmed& operator=(const Unarmed&) = delete;

 private:
  uint64_t saved_;
};

}  // namespace

void* operator new(size_t n) {
  return allocate(n, 0);
}
void* operator new[](size_t n) {
  return allocate(n, 0);
}
void* operator new(size_t n, std::align_val_t a) {
  return allocate(n, size_t(a));
}
void* operator new[](size_t n, std::align_val_t a) {
  return allocate(n, size_t(a));
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n, 0);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

using namespace vecdlg;

// ---- The scenarios ---------------------------------------------------------------------

// The caller's own window, the owner of every dialog the scenarios open.
ZorWnd g_owner = 0;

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
                   {FD_OPEN_TEMPLATE_ID,
                    [](ZorWnd dlg) {
                      static const std::u16string path = [] {
                        Unarmed unarmed;
                        return ui::to_u16(ZOR_TEST_DATA "/golden/view/preview_drawing.png");
                      }();
                      robot::set_edit_text(dlg, FD_ID_NAME, path);
                      robot::click(dlg, FD_ID_OPEN);
                    }}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgNewObject(g_owner, d, VK_PLACE_TOP, OBJECT_RASTER, nullptr,
                                               nullptr, kApply, nullptr, nullptr);
                  },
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
  // The object sheet with a shape page of its own arrays: a new HPoly Bezier curve
  // of one section, made on its page and added to the drawing.
  rows.push_back({"NewHPolyBezierApply",
                  {{ui::kPropertySheetTemplateId,
                    [](ZorWnd sheet) {
                      robot::choose_item(sheet, ui::kSheetTabId, 1);
                      const ZorWnd page = ui::sheet_current_page(sheet);
                      robot::click(page, kIdHPolySectionNew);
                      robot::click(page, kIdHPolyNew);
                      robot::click(sheet, ui::kIdOk);
                    }}},
                  [](DrawingHandle* d) {
                    return Zor_VecDlgNewObject(g_owner, d, VK_PLACE_TOP, OBJECT_HPOLYBEZIER,
                                               nullptr, nullptr, kApply, nullptr, nullptr);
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

  DrawingHandle drawing{};
  std::vector<std::string> robot_failures;
};

TEST_P(AllocSweep, EveryFailureEndsSoundly) {
  const Scenario& row = GetParam();
  // A message box a failure leads to (an error report) is answered with OK.
  robot::on_dialog(ui::kMessageBoxTemplateId, press(ui::kIdOk));
  for (const auto& [id, handler] : row.handlers) robot::on_dialog(id, handler);

  for (uint64_t k = 1;; ++k) {
    SCOPED_TRACE("failing allocation " + std::to_string(k));
    DrawingHandle before{};
    ASSERT_EQ(vk_init_drawing(&before), RC_SUCCESS);
    ASSERT_EQ(vk_copy_drawing(&before, &drawing, VK_COPY_NEW), RC_SUCCESS);
    const uint32_t blocks = ik_debug_blocks();
    robot_failures.clear();

    int32_t rc = 0;
    bool reached = false;
    {
      FailNth fail(k);
      rc = row.run(&drawing);
      reached = g_failed;
    }

    const bool unchanged_code =
        rc == row.no_memory ||
        std::find(row.unchanged.begin(), row.unchanged.end(), rc) != row.unchanged.end();
    EXPECT_TRUE(rc == row.clean || unchanged_code) << row.name << " answered " << rc;
    if (unchanged_code) {
      EXPECT_EQ(vk_drawings_equal(&drawing, &before), 1) << row.name << " answered " << rc;
    }
    EXPECT_EQ(ui::top_level_windows(), std::vector<ZorWnd>{g_owner})
        << "a window outlived the export";
    EXPECT_TRUE(ui::is_enabled(g_owner)) << "the caller's window was left disabled";
    EXPECT_EQ(ik_debug_blocks(), blocks) << "imaging kernel blocks left behind";

    if (!reached) {
      vk_free_drawing(&before);
      // The run met no failure: it is the scenario as a person sees it.
      EXPECT_EQ(rc, row.clean) << row.name;
      EXPECT_TRUE(robot_failures.empty()) << robot_failures.front();
      break;
    }
    if (!unchanged_code) {
      // A success may have changed the drawing: the next run starts from the original.
      vk_free_drawing(&drawing);
      ASSERT_EQ(vk_init_drawing(&drawing), RC_SUCCESS);
      ASSERT_EQ(vk_copy_drawing(&drawing, &before, VK_COPY_NEW), RC_SUCCESS);
    }
    vk_free_drawing(&before);
    if (::testing::Test::HasFailure()) break;  // one failing k says enough
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, AllocSweep, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
