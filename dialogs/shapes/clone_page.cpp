// The clone page: where a clone draws its group again (point, scale, rotation), the
// three options, and the group itself, chosen from a sorted list of the drawing's
// groups whose every item carries its group's identifier. It works as the
// fixed-coordinate pages do: the record changes only at apply, as a whole, and a
// page with an empty field or no group chosen changes nothing.
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstring>
#include <string_view>

#include "frame/frame.h"
#include "object/page_protocol.h"
#include "resources/text_clone_templates.h"
#include "shapes/shape_pages.h"

namespace vecdlg {
namespace {

struct Caption {
  uint32_t id;
  uint32_t slot;
};
constexpr Caption kCaptions[] = {{kIdClonePointBox, 250},         {kIdCloneScaleBox, 251},
                                 {kIdCloneRotationBox, 252},      {kIdCloneAttributesBox, 253},
                                 {kIdCloneUsePen, 254},           {kIdCloneUseBrush, 255},
                                 {kIdCloneUsePointAsOrigin, 256}, {kIdCloneGroupBox, 257}};

// The nine number fields in reading order: unbounded, strict.
struct Field {
  uint32_t id;
  uint32_t offset;
};
#define AT(member) uint32_t(offsetof(CloneObject, member))
constexpr Field kFields[] = {
    {kIdClonePointX, AT(point.x)},       {kIdClonePointY, AT(point.y)},
    {kIdClonePointZ, AT(point.z)},       {kIdCloneScaleX, AT(scale.x)},
    {kIdCloneScaleY, AT(scale.y)},       {kIdCloneScaleZ, AT(scale.z)},
    {kIdCloneRotationX, AT(rotation.x)}, {kIdCloneRotationY, AT(rotation.y)},
    {kIdCloneRotationZ, AT(rotation.z)}};
#undef AT

// The options and their boxes.
struct Option {
  uint32_t id;
  uint32_t bit;
};
constexpr Option kOptions[] = {{kIdCloneUsePen, CLONE_USE_PEN},
                               {kIdCloneUseBrush, CLONE_USE_BRUSH},
                               {kIdCloneUsePointAsOrigin, CLONE_POINT_IS_ORIGIN}};

PageState g_page;

// The record has the clone layout: the clone kind and room for its whole record.
bool fits(const PageContext& ctx) {
  return ctx.kind == OBJECT_CLONE && ctx.dataSize >= sizeof(CloneObject);
}

unsigned char* at(void* record, uint32_t offset) {
  return static_cast<unsigned char*>(record) + offset;
}

ZorWnd group_list(ZorWnd page) {
  return ui::get_dlg_item(page, kIdCloneGroupList);
}

// Lists the drawing's groups in the kernel's order; the sorted list places each
// name, and the item keeps its group's identifier. A group the kernel cannot
// hand over is left out rather than listed without a name or an identifier.
void fill_groups(ZorWnd page, const DrawingHandle* drawing) {
  const ZorWnd list = group_list(page);
  const int32_t count = vk_group_count(drawing);
  for (int32_t i = 0; i < count; ++i) {
    GroupHandle handle{sizeof(GroupHandle), 0};
    if (vk_group_at(drawing, i, &handle) != RC_SUCCESS) continue;
    GroupInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    info.size = sizeof(GroupInfo);
    if (vk_get_group_info(drawing, &handle, &info) == RC_SUCCESS) {
      char16_t name[VK_NAME_CHARS + 1];
      std::memcpy(name, info.name, sizeof name);
      name[VK_NAME_CHARS] = 0;
      ui::listbox_add_item(list, std::u16string_view(name), handle.id);
    }
    vk_free_group_info(&info);
  }
}

// Selects the item that carries `id` (the last of several), else none.
void select_group(ZorWnd page, uint32_t id) {
  const ZorWnd list = group_list(page);
  int match = -1;
  for (int k = 0, n = ui::listbox_count(list); k < n; ++k)
    if (uint32_t(ui::listbox_get_item_data(list, k)) == id) match = k;
  ui::listbox_set_cur_sel(list, match);
}

bool read_page(ZorWnd page, const PageContext& ctx, void* scratch) {
  if (!fits(ctx)) return false;
  for (const Field& f : kFields) {
    double v;
    std::memcpy(&v, at(scratch, f.offset), sizeof v);
    if (!read_number_field(page, f.id, &v, 0, 0, false, true)) return false;
    std::memcpy(at(scratch, f.offset), &v, sizeof v);
  }
  uint32_t options = 0;
  for (const Option& o : kOptions)
    if (ui::is_dlg_button_checked(page, o.id) == ui::kChecked) options += o.bit;
  std::memcpy(at(scratch, offsetof(CloneObject, options)), &options, sizeof options);
  // No group chosen: a beep, and the focus stays where it is.
  const ZorWnd list = group_list(page);
  const int sel = ui::listbox_get_cur_sel(list);
  if (sel < 0) {
    ui::beep();
    return false;
  }
  const GroupHandle group{sizeof(GroupHandle), uint32_t(ui::listbox_get_item_data(list, sel))};
  std::memcpy(at(scratch, offsetof(CloneObject, group)), &group, sizeof group);
  return true;
}

constexpr PageSpec kSpec{.helpId = DLG_HELP_CLONE_PAGE, .read = read_page};

void init_page(ZorWnd page) {
  const PageContext& ctx = *g_page.context;
  for (const Caption& c : kCaptions) set_item_caption(page, c.id, c.slot);
  if (!fits(ctx)) return;
  fill_groups(page, ctx.drawing);
  for (const Field& f : kFields) {
    double v;
    std::memcpy(&v, at(ctx.data, f.offset), sizeof v);
    write_number_field(page, f.id, v);
  }
  uint32_t options;
  std::memcpy(&options, at(ctx.data, offsetof(CloneObject, options)), sizeof options);
  for (const Option& o : kOptions)
    ui::check_dlg_button(page, o.id, (options & o.bit) ? ui::kChecked : ui::kUnchecked);
  GroupHandle group;
  std::memcpy(&group, at(ctx.data, offsetof(CloneObject, group)), sizeof group);
  select_group(page, group.id);
}

}  // namespace

intptr_t clone_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (page_protocol(g_page, kSpec, page, msg, wp, lp, &answer)) return answer;
  if (msg != ui::kMsgInitDialog) return 0;
  if (g_page.context) init_page(page);
  return 1;
}

}  // namespace vecdlg
