// The Brush page of the object sheet (template 21000): the list of the four brush
// kinds and, below it, one sub-page per kind (brush_sub_pages.h), made together at
// the page's initialisation and shown one at a time as the list says. At apply the
// page writes the chosen kind and forwards the apply to that kind's sub-page, which
// writes the kind's fields; the sub-page's answer is the page's answer.
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>
#include <iterator>

#include "frame/frame.h"
#include "object/brush_sub_pages.h"
#include "object/page_protocol.h"
#include "object/pages.h"
#include "resources/brush_templates.h"
#include "resources/image_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {
namespace {

// The sub-page of each kind, in kind order.
struct SubPageEntry {
  BrushKind kind;
  uint32_t templateId;
  ui::DlgProc proc;
};
constexpr SubPageEntry kSubPages[] = {
    {BRUSH_STANDARD, kStandardBrushPageTemplateId, standard_brush_page_proc},
    {BRUSH_PATTERN, kPatternBrushPageTemplateId, pattern_brush_page_proc},
    {BRUSH_GRADIENT, kGradientBrushPageTemplateId, gradient_brush_page_proc},
    {BRUSH_HATCH, kHatchBrushPageTemplateId, hatch_brush_page_proc},
};
constexpr int kKindCount = 4;
static_assert(std::size(kSubPages) == kKindCount);

constexpr uint32_t kKindBoxSlot = 92;

BrushPageState g_brush;
ui::LParam g_description = 0;        // the page description the page was made with
ZorWnd g_subPages[kKindCount] = {};  // by kind

// The chosen kind, or -1 when the list has no selection.
int chosen_kind(ZorWnd page) {
  const ZorWnd list = ui::get_dlg_item(page, kIdBrushKindList);
  const int selection = ui::combo_get_cur_sel(list);
  if (selection < 0) return -1;
  const uintptr_t kind = ui::combo_get_item_data(list, selection);
  return kind < uintptr_t(kKindCount) ? int(kind) : -1;
}

bool read_page(ZorWnd page, const PageContext&, void* scratch) {
  const int kind = chosen_kind(page);
  if (kind < 0) {
    ui::beep();
    ui::set_focus(ui::get_dlg_item(page, kIdBrushKindList));
    return false;
  }
  static_cast<BrushInfo*>(scratch)->kind = kind;
  return true;
}

constexpr PageSpec kSpec{.helpId = DLG_HELP_BRUSH_PAGE, .read = read_page};

// A sub-page that ends itself ends the Brush page with -1, which fails the sheet.
void end_page_if_ended(ZorWnd sub) {
  if (!ui::dialog_ended(sub)) return;
  const ZorWnd page = ui::get_parent(sub);
  if (page && !ui::dialog_ended(page)) ui::end_dialog(page, -1);
}

ui::LResult sub_page_window_proc(ZorWnd sub, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  const ui::LResult result = ui::dialog_window_proc(sub, msg, wp, lp);
  if (msg != ui::kMsgDestroy && msg != ui::kMsgNcDestroy) end_page_if_ended(sub);
  return result;
}

// Puts the brush back as it was, however the making of the sub-pages ends.
struct KeptBrush {
  BrushInfo* brush;
  BrushInfo kept;
  explicit KeptBrush(BrushInfo* b) : brush(b) { std::memcpy(&kept, b, sizeof kept); }
  ~KeptBrush() { std::memcpy(brush, &kept, sizeof kept); }
  KeptBrush(const KeptBrush&) = delete;
  KeptBrush& operator=(const KeptBrush&) = delete;
};

// Makes the four sub-pages, hidden. Each reads its values from the brush while it
// is made: the brush's own when the brush is of its kind, its kind's defaults
// otherwise. False when one cannot be made or ends itself.
bool create_sub_pages(ZorWnd page) {
  BrushInfo* brush = g_brush.brush();
  const KeptBrush restore(brush);
  for (const SubPageEntry& entry : kSubPages) {
    const BrushInfo shown =
        entry.kind == restore.kept.kind ? restore.kept : brush_defaults(entry.kind);
    std::memcpy(brush, &shown, sizeof shown);
    const ui::DialogTemplate* tpl = find_template(entry.templateId);
    const ZorWnd sub = tpl ? ui::create_dialog(*tpl, page, entry.proc, g_description) : 0;
    if (!sub) return false;
    g_subPages[entry.kind] = sub;
    if (ui::dialog_ended(sub)) return false;
    ui::set_window_proc(sub, sub_page_window_proc);
  }
  return true;
}

void close_sub_pages() {
  for (ZorWnd& sub : g_subPages) {
    if (sub) ui::destroy_window(sub);
    sub = 0;
  }
}

// Shows the chosen kind's sub-page and hides the others; nothing changes while the
// list has no selection.
void show_chosen_kind(ZorWnd page) {
  const int kind = chosen_kind(page);
  if (kind < 0) return;
  for (int k = 0; k < kKindCount; ++k)
    if (k != kind) ui::show_window(g_subPages[k], false);
  ui::show_window(g_subPages[kind], true);
}

void init_page(ZorWnd page, ui::LParam description) {
  if (!begin_brush_page(g_brush, page)) return;
  const BrushInfo& brush = *g_brush.brush();
  const ZorWnd list = ui::get_dlg_item(page, kIdBrushKindList);
  for (int32_t kind = 0; kind < kKindCount; ++kind) {
    const char16_t* name = dialog_string(kBrushKindFirstSlot + uint32_t(kind));
    ui::combo_add_item(list, format_text(u"%d - %s", {kind, name}), uintptr_t(kind));
  }
  ui::combo_set_cur_sel(list, ui::combo_find_data(list, uintptr_t(uint32_t(brush.kind))));
  set_item_caption(page, kIdBrushKindBox, kKindBoxSlot);
  g_description = description;
  if (!create_sub_pages(page)) {
    ui::end_dialog(page, -1);
    return;
  }
  show_chosen_kind(page);
}

// Apply: the kind goes into the brush, then the kind's sub-page writes its fields.
// A refusal puts the brush back as it was, kind included, so the kind never
// disagrees with the fields. Choosing the pattern kind clears the image area first
// (another kind's bytes are no image); leaving the pattern kind frees the image the
// brush held.
ui::LResult apply_page(ZorWnd page, ui::WParam wp, ui::LParam lp) {
  BrushInfo* brush = g_brush.brush();
  if (!brush || !page_can_leave(g_brush.page, kSpec, page)) return ui::kPsnRetInvalidNoChangePage;
  const BrushKind kind = chosen_kind(page);
  const ZorWnd sub = g_subPages[kind];
  if (!ui::is_window(sub)) return ui::kPsnRetInvalidNoChangePage;
  BrushInfo before;
  std::memcpy(&before, brush, sizeof before);
  if (kind == BRUSH_PATTERN && before.kind != BRUSH_PATTERN)
    std::memset(reinterpret_cast<unsigned char*>(brush) + kBrushFieldsStart, 0,
                sizeof(BitmapHandle));
  brush->kind = kind;
  const ui::LResult answer = ui::send(sub, ui::kMsgNotify, wp, lp);
  if (answer != ui::kPsnRetNoError || ui::dialog_ended(page)) {
    std::memcpy(brush, &before, sizeof before);
    return ui::kPsnRetInvalidNoChangePage;
  }
  if (before.kind == BRUSH_PATTERN && kind != BRUSH_PATTERN &&
      (before.bitmap.flags & IK_BITMAP_HAS_IMAGE)) {
    ik_free_bitmap(&before.bitmap);
    // What is left of the image record past the new kind's fields would point at
    // the freed blocks.
    const size_t used = brush_kind_field_bytes(kind);
    std::memset(reinterpret_cast<unsigned char*>(brush) + kBrushFieldsStart + used, 0,
                sizeof(BitmapHandle) - used);
  }
  return ui::kPsnRetNoError;
}

}  // namespace

intptr_t brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgNotify && lp && g_brush.page.context &&
      reinterpret_cast<const ui::NotifyHeader*>(lp)->code == ui::kPsnApply) {
    ui::set_msg_result(page, apply_page(page, wp, lp));
    return 1;
  }
  if (msg == ui::kMsgDestroy) close_sub_pages();
  intptr_t answer = 0;
  if (page_protocol(g_brush.page, kSpec, page, msg, wp, lp, &answer)) return answer;
  switch (msg) {
    case ui::kMsgInitDialog:
      init_page(page, lp);
      return 1;
    case ui::kMsgCommand:
      if (ui::lo_word(wp) != kIdBrushKindList) return 0;
      show_chosen_kind(page);
      return 1;
    case ui::kMsgDestroy:
      g_brush = BrushPageState{};
      g_description = 0;
      return 0;
    default:
      return 0;
  }
}

}  // namespace vecdlg
