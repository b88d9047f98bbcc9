// The General page of the object sheet (template 28064): whether the object is
// selected, whether a poly draw object is a clip region, and the object's binary
// raster operation. Its page data is the sheet's GeneralPageData; being the first
// page created, it also centres the sheet.
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vk.h>

#include "frame/frame.h"
#include "object/page_protocol.h"
#include "object/pages.h"
#include "resources/object_templates.h"

namespace vecdlg {
namespace {

// The sixteen binary raster operations: value v has the text of slot 68 + v.
constexpr int32_t kRasterOpCount = 16;
constexpr uint32_t kRasterOpFirstSlot = 69;

PageState g_page;

const GeneralPageData& page_data() {
  return *static_cast<const GeneralPageData*>(g_page.data);
}

void fill_controls(ZorWnd page, const GeneralPageData& data) {
  const ZorWnd list = ui::get_dlg_item(page, kIdGeneralRasterOp);
  if (data.showRasterOp != 0) {
    for (int32_t value = 1; value <= kRasterOpCount; ++value) {
      const char16_t* name = dialog_string(kRasterOpFirstSlot + uint32_t(value - 1));
      ui::combo_add_item(list, format_text(u"%d - %s", {value, name}), uintptr_t(value));
    }
  } else {
    ui::show_window(ui::get_dlg_item(page, kIdGeneralRasterOpBox), false);
    ui::show_window(list, false);
  }
  if (data.showSelection == 0) {
    ui::show_window(ui::get_dlg_item(page, kIdGeneralSelectionBox), false);
    ui::show_window(ui::get_dlg_item(page, kIdGeneralSelected), false);
  } else if (uint32_t(data.flags) & OBJF_SELECTED) {
    ui::check_dlg_button(page, kIdGeneralSelected, ui::kChecked);
  }
  const ZorWnd clip = ui::get_dlg_item(page, kIdGeneralClipRegion);
  if (data.clipEnabled == 1) {
    ui::enable_window(clip, true);
    if (uint32_t(data.flags) & OBJF_CLIP_REGION)
      ui::check_dlg_button(page, kIdGeneralClipRegion, ui::kChecked);
  } else {
    ui::enable_window(clip, false);
  }
  if (data.showRasterOp != 0) {
    // The first item whose data is the stored value; none when it is not 1 to 16.
    int selection = -1;
    const int count = ui::combo_count(list);
    for (int i = 0; i < count && selection < 0; ++i)
      if (ui::combo_get_item_data(list, i) == uintptr_t(uint32_t(data.rasterOp))) selection = i;
    ui::combo_set_cur_sel(list, selection);
  }
}

// Rebuilds the flags from the two boxes (every other bit is cleared) and takes the
// chosen raster operation; a list without a selection is refused.
bool read_page(ZorWnd page, const PageContext&, void* scratch) {
  auto& data = *static_cast<GeneralPageData*>(scratch);
  uint32_t flags = 0;
  if (data.showSelection != 0 &&
      ui::is_dlg_button_checked(page, kIdGeneralSelected) == ui::kChecked)
    flags |= OBJF_SELECTED;
  if (data.clipEnabled == 1 &&
      ui::is_dlg_button_checked(page, kIdGeneralClipRegion) == ui::kChecked)
    flags |= OBJF_CLIP_REGION;
  data.flags = int32_t(flags);
  if (data.showRasterOp != 0) {
    uint32_t rop = 0;
    if (!read_list_choice(page, kIdGeneralRasterOp, &rop)) return false;
    data.rasterOp = int32_t(rop);
  }
  return true;
}

constexpr PageSpec kSpec{.helpId = DLG_HELP_GENERAL_PAGE, .read = read_page};

}  // namespace

intptr_t general_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (page_protocol(g_page, kSpec, page, msg, wp, lp, &answer)) return answer;
  if (msg == ui::kMsgInitDialog) {
    set_item_caption(page, kIdGeneralSelectionBox, 66);
    set_item_caption(page, kIdGeneralSelected, 67);
    set_item_caption(page, kIdGeneralRasterOpBox, 68);
    if (g_page.data) fill_controls(page, page_data());
    center_window(ui::get_parent(page));
    return 1;
  }
  return 0;
}

}  // namespace vecdlg
