// What the object sheet tests share, on the dialog tests' fixture (the robot, a
// real drawing, the help recorder): a layer in the drawing (and a group on
// request), the two exports run with a handler on the sheet, readers of the sheet (tabs,
// pages) and of the drawing (objects by index), and the imaging kernel's
// accounting around each call.
//
//   TEST_F(ObjectSheetTest, Example) {
//     const int32_t r = new_object(OBJECT_LINE, nullptr, DLGF_APPLY, [&](ZorWnd sheet) {
//       ZorWnd general = page(sheet, 0);
//       robot::click(general, kIdGeneralSelected);
//       robot::click(sheet, ui::kIdOk);
//     });
//     EXPECT_EQ(r, RC_SUCCESS);
//     Fetched line;
//     fetch(last_object(), line);
//   }
#pragma once

#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace object_test {

using dialog_test::HelpCall;
using dialog_test::u8;

// An object record fetched from the drawing, released when it goes.
struct Fetched {
  ObjectRecord record{};
  ObjectKind kind = 0;
  int32_t result = 0;
  Fetched() = default;
  Fetched(const Fetched&) = delete;
  Fetched& operator=(const Fetched&) = delete;
  ~Fetched() {
    if (result == RC_SUCCESS) vk_free_object(kind, &record);
  }
};

class ObjectSheetTest : public dialog_test::DialogTest {
 protected:
  using Handler = std::function<void(ZorWnd sheet)>;

  void SetUp() override {
    dialog_test::DialogTest::SetUp();
    LayerInfo layer{};
    layer.size = sizeof(LayerInfo);
    const char16_t name[] = u"Layer 1";
    std::memcpy(layer.name, name, sizeof name);
    layer.visible = 1;
    ASSERT_EQ(vk_add_layer(&d, &layer, nullptr, 0), RC_SUCCESS);
  }

  // Adds a group named "Group" (clones need one).
  void add_group() {
    GroupInfo g{};
    g.size = sizeof(GroupInfo);
    const char16_t name[] = u"Group";
    std::memcpy(g.name, name, sizeof name);
    ASSERT_EQ(vk_add_group(&d, &g, nullptr, 0), RC_SUCCESS);
  }

  // Runs Zor_VecDlgNewObject with `handler` on the sheet (none: the sheet must not
  // show), counting the imaging kernel's blocks before and after.
  int32_t new_object(ObjectKind kind, ObjectRecord* record, uint32_t flags, Handler handler = {},
                     ObjectRef* added = nullptr) {
    if (handler) robot::expect_dialog(ui::kPropertySheetTemplateId, std::move(handler));
    blocks_before = ik_debug_blocks();
    const int32_t r = Zor_VecDlgNewObject(0, &d, VK_PLACE_TOP, kind, record, added, flags,
                                          help_callback(flags), this);
    blocks_after = ik_debug_blocks();
    return r;
  }
  int32_t edit_object(const ObjectRef* ref, ObjectKind kind, ObjectRecord* record, uint32_t flags,
                      Handler handler = {}) {
    if (handler) robot::expect_dialog(ui::kPropertySheetTemplateId, std::move(handler));
    blocks_before = ik_debug_blocks();
    const int32_t r =
        Zor_VecDlgEditObject(0, &d, ref, kind, record, flags, help_callback(flags), this);
    blocks_after = ik_debug_blocks();
    return r;
  }
  // Nothing the last call allocated is left (the caller's record aside, which the
  // test owns).
  void expect_nothing_left() const {
    EXPECT_EQ(blocks_after, blocks_before) << "imaging-kernel blocks left by the export";
  }

  // The help callback handed to the exports: with DLGF_HELP the recorder, else none
  // (a test that wants DLGF_HELP without a callback calls the export itself).
  static HelpCallback help_callback(uint32_t flags) {
    return (flags & DLGF_HELP) ? &DialogTest::record_help : nullptr;
  }

  // ---- The sheet ------------------------------------------------------------------

  static std::vector<std::u16string> tabs(ZorWnd sheet) {
    return robot::items(sheet, ui::kSheetTabId);
  }
  // The page window of tab `index`, shown first (so it is created).
  static ZorWnd page(ZorWnd sheet, int index) {
    if (ui::sheet_cur_sel(sheet) != index) robot::choose_item(sheet, ui::kSheetTabId, index);
    return ui::sheet_page(sheet, index);
  }
  static void ok(ZorWnd sheet) { robot::click(sheet, ui::kIdOk); }
  // The sheet's apply sent to the created pages in tab order, as OK does once the
  // page shown may be left (a page after it may still refuse): answers the index
  // of the first page that refuses, or -1 when none does.
  static int apply_in_tab_order(ZorWnd sheet) {
    for (int i = 0; i < ui::tab_count(ui::sheet_tab_control(sheet)); ++i) {
      const ZorWnd p = ui::sheet_page(sheet, i);
      if (!p) continue;
      ui::SheetNotify n{{sheet, 0, ui::kPsnApply}, 0, 1};
      ui::send(p, ui::kMsgNotify, 0, reinterpret_cast<ui::LParam>(&n));
      if (ui::get_msg_result(p) != ui::kPsnRetNoError) return i;
    }
    return -1;
  }
  static void cancel(ZorWnd sheet) { robot::click(sheet, ui::kIdCancel); }

  // ---- The drawing ------------------------------------------------------------------

  ObjectRef object_at(int32_t index) {
    ObjectRef ref{};
    EXPECT_EQ(vk_object_at(&d, nullptr, index, &ref), RC_SUCCESS);
    return ref;
  }
  ObjectRef last_object() { return object_at(vk_object_count(&d, nullptr) - 1); }
  // Fetches an object (its blocks are released with the Fetched record).
  void fetch(const ObjectRef& ref, Fetched& out) {
    out.kind = ref.kind;
    out.result = vk_get_object(&d, &ref, ref.kind, &out.record);
    EXPECT_EQ(out.result, RC_SUCCESS);
  }
  // A fresh record of `kind` (vk_init_object, then size, kind and the header values).
  static ObjectRecord record_of(ObjectKind kind, int32_t raster_op = 13, uint32_t flags = 0) {
    ObjectRecord r;
    vk_init_object(&r);
    r.header.size = vk_object_size(kind);
    r.header.kind = kind;
    r.header.rasterOp = raster_op;
    r.header.flags = flags;
    return r;
  }
  // Adds a record of `kind` as it stands (size and kind set here) and answers its
  // reference.
  ObjectRef add(ObjectKind kind, ObjectRecord& record) {
    record.header.size = vk_object_size(kind);
    record.header.kind = kind;
    if (record.header.rasterOp == 0) record.header.rasterOp = 13;
    ObjectRef ref{};
    EXPECT_EQ(vk_add_object(&d, VK_PLACE_TOP, kind, &record, &ref), RC_SUCCESS);
    return ref;
  }
  // The drawing painted into a surface of `w` x `h` (white background).
  gfx::Surface paint(int w = 200, int h = 200) {
    gfx::Surface s(w, h, ZOR_RGB(255, 255, 255));
    ZorDC dc = gfx::create_dc(&s);
    EXPECT_EQ(vk_paint(dc, &d, 1), RC_SUCCESS);
    gfx::delete_dc(dc);
    return s;
  }

  uint32_t blocks_before = 0;
  uint32_t blocks_after = 0;
};

}  // namespace object_test
