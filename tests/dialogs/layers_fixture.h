// What the layer and group dialog tests share beside the dialog fixture: a change
// listener that records every notice as it arrives, and small readers and drivers
// of the drawing and the two list dialogs.
#pragma once

#include <zor/ui_controls.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace layers_test {

using dialog_test::u8;

// A notice as the listener saw it, with what its pointers pointed to then.
struct SeenNotice {
  ChangeNotice notice;
  bool has_handle = false;
  LayerHandle handle{};
  bool has_info = false;
  LayerInfo info{};
};

class DrawingTest : public dialog_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(vk_set_change_listener(&d, &DrawingTest::listener, this), RC_SUCCESS);
  }

  static int32_t ZOR_CALL listener(DrawingHandle*, const ChangeNotice* n, void* self) {
    auto* t = static_cast<DrawingTest*>(self);
    SeenNotice seen;
    std::memcpy(&seen.notice, n, sizeof(ChangeNotice));
    if (n->layerHandle) {
      seen.has_handle = true;
      seen.handle = *n->layerHandle;
    }
    if (n->layerInfo) {
      seen.has_info = true;
      seen.info = *n->layerInfo;
    }
    t->notices.push_back(seen);
    return n->phase == 0 ? t->before_answer : RC_SUCCESS;
  }

  static LayerInfo layer_info(std::u16string_view name, int32_t visible, int32_t locked,
                              int32_t reserved = 0) {
    LayerInfo info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof(LayerInfo);
    std::memcpy(info.name, name.data(), name.size() * 2);
    info.visible = visible;
    info.locked = locked;
    info.reserved = reserved;
    return info;
  }
  LayerHandle add_layer(std::u16string_view name, int32_t visible = 1, int32_t locked = 0) {
    LayerInfo info = layer_info(name, visible, locked);
    LayerHandle h{};
    EXPECT_EQ(vk_add_layer(&d, &info, &h, 0), RC_SUCCESS);
    return h;
  }
  static GroupInfo group_info(std::u16string_view name, int32_t reserved = 0) {
    GroupInfo info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof(GroupInfo);
    std::memcpy(info.name, name.data(), name.size() * 2);
    info.reserved = reserved;
    return info;
  }
  GroupHandle add_group(std::u16string_view name) {
    GroupInfo info = group_info(name);
    GroupHandle h{};
    EXPECT_EQ(vk_add_group(&d, &info, &h, 0), RC_SUCCESS);
    return h;
  }

  // The names of the drawing's layers or groups, in the kernel's index order.
  template <class Handle, class Info, class Count, class At, class Get>
  std::vector<std::string> names_in_order(Count count, At at, Get get) const {
    std::vector<std::string> names;
    const int n = count(&d);
    for (int i = 0; i < n; ++i) {
      Handle h{};
      Info info{};
      at(&d, i, &h);
      get(&d, &h, &info);
      names.push_back(u8(info.name));
    }
    return names;
  }
  std::vector<std::string> layer_names() const {
    return names_in_order<LayerHandle, LayerInfo>(vk_layer_count, vk_layer_at, vk_get_layer_info);
  }
  LayerInfo info_of(std::u16string_view name) const {
    LayerHandle h{};
    LayerInfo info{};
    EXPECT_EQ(vk_find_layer(&d, std::u16string(name).c_str(), &h), RC_SUCCESS) << u8(name);
    vk_get_layer_info(&d, &h, &info);
    return info;
  }
  std::string active_name() const {
    LayerHandle h{};
    LayerInfo info{};
    if (vk_get_active_layer(&d, &h) != RC_SUCCESS) return "";
    vk_get_layer_info(&d, &h, &info);
    return u8(info.name);
  }
  std::vector<std::string> group_names() const {
    return names_in_order<GroupHandle, GroupInfo>(vk_group_count, vk_group_at, vk_get_group_info);
  }

  // The message box a person sees now: its caption and text.
  struct Box {
    std::string caption, text;
  };
  // Expects the next action to open a message box; the robot reads it into `box`
  // and answers with `button`.
  static void expect_box(Box* box, uint32_t button) {
    robot::expect_dialog(ui::kMessageBoxTemplateId, [box, button](ZorWnd mb) {
      box->caption = u8(robot::caption(mb));
      box->text = u8(robot::text(mb, ui::kMessageBoxTextId));
      robot::click(mb, button);
    });
  }

  // ---- The two list dialogs, as a person drives them ----

  // The controls of a list dialog and of the properties dialog its New and Edit
  // open.
  struct ListIds {
    uint32_t list, new_button, edit_button, delete_button;
    uint32_t props_template, props_name;
  };
  // The rows' names as the list shows them.
  static std::vector<std::string> row_names(ZorWnd dlg, const ListIds& ids) {
    std::vector<std::string> out;
    for (const auto& s : robot::items(dlg, ids.list)) out.push_back(u8(s));
    return out;
  }
  // Renames row `r` in place: click it, F2, type, Enter.
  static void rename_row(ZorWnd dlg, const ListIds& ids, int r, std::u16string_view text) {
    robot::click_cell(dlg, ids.list, r, 0);
    robot::key(ui::kKeyF2);
    robot::type(text);
    robot::enter();
  }
  // A kernel call that fails while a button of the list dialog runs, and the
  // message the person should see.
  struct KernelErrorCase {
    const char* operation;
    int32_t code;
    uint32_t button;
    bool props;  // the properties dialog opens (and is confirmed) before the failing call
    const char* text;
  };
  // In the open list dialog `dlg`, for each case: selects row `row`, injects the
  // fault, clicks the case's button (confirming a delete, naming the item "Extra"
  // in the properties dialog when it opens) and checks that the message is shown
  // titled `caption`, that the dialog stays open and that its rows are still
  // `rows`.
  static void expect_kernel_errors_shown(ZorWnd dlg, const ListIds& ids,
                                         std::span<const KernelErrorCase> cases, int row,
                                         const std::string& caption,
                                         const std::vector<std::string>& rows) {
    for (const KernelErrorCase& c : cases) {
      SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.code));
      robot::click_cell(dlg, ids.list, row, 0);
      Box box, confirm;
      if (c.button == ids.delete_button) expect_box(&confirm, ui::kIdYes);
      if (c.props) {
        robot::expect_dialog(ids.props_template, [&ids](ZorWnd props) {
          robot::set_edit_text(props, ids.props_name, u"Extra");
          robot::click(props, ui::kIdOk);
        });
      }
      expect_box(&box, ui::kIdOk);
      vk_inject_fault(c.operation, c.code);
      robot::click(dlg, c.button);
      EXPECT_EQ(box.caption, caption);
      EXPECT_EQ(box.text, c.text);
      EXPECT_EQ(robot::active_dialog(), dlg);
      EXPECT_EQ(row_names(dlg, ids), rows);
      vk_clear_faults();
    }
  }

  std::vector<SeenNotice> notices;
  int32_t before_answer = RC_SUCCESS;
};

}  // namespace layers_test
