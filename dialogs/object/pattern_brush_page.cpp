// The pattern brush sub-page (template 22087): the brush's image in a preview and
// the "..." button that loads another from a file. The Brush page hosts it while
// "Pattern Brush" is chosen and forwards the apply to it. The page works on its
// own copy of the image (object/page_image.h); at apply a loaded image replaces
// the brush's, copied first, so a copy that fails leaves the brush its image. The
// copy goes at apply, Cancel and destroy: a sub-page gets no reset of its own, and
// a sheet that fails destroys it.
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include "frame/frame.h"
#include "object/brush_sub_pages.h"
#include "object/page_image.h"
#include "object/page_protocol.h"
#include "resources/image_page_templates.h"
#include "view/preview_control.h"

namespace vecdlg {
namespace {

constexpr uint32_t kTitleSlot = 94;  // "Pattern Brush"

BrushPageState g_sub;
PageImage g_image;

ZorWnd preview(ZorWnd page) {
  return ui::get_dlg_item(page, kIdPatternPreview);
}

// Apply (forwarded by the Brush page, which has made the brush a pattern brush):
// the page has no field to read; a loaded image goes into the brush.
void commit_page(ZorWnd page, const PageContext&, void* data, void*) {
  g_image.hand_to(page, &static_cast<BrushInfo*>(data)->bitmap, kTitleSlot);
}

void release_page(ZorWnd, const PageContext&) {
  g_image.release();
}

constexpr PageSpec kSpec = [] {
  PageSpec spec;
  spec.helpId = DLG_HELP_PATTERN_BRUSH;
  spec.commit = commit_page;
  spec.release = release_page;
  return spec;
}();

// The brush the Brush page set up for the sub-page: the record's own when it is a
// pattern brush, else the pattern defaults (no image).
void init_page(ZorWnd page) {
  set_item_caption(page, kIdPatternBox, 110);
  set_item_caption(page, kIdPatternLabel, 111);
  const BrushInfo* brush = g_sub.brush();
  g_image.begin(page, brush->kind == BRUSH_PATTERN ? &brush->bitmap : nullptr, kTitleSlot);
  if (!attach_preview(preview(page), nullptr, &g_image.image)) ui::end_dialog(page, kEndInitFailed);
}

}  // namespace

intptr_t pattern_brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (page_protocol(g_sub.page, kSpec, page, msg, wp, lp, &answer)) return answer;
  switch (msg) {
    case ui::kMsgInitDialog:
      if (!begin_brush_page(g_sub, page)) return 0;
      init_page(page);
      return g_sub.hosted ? 0 : 1;  // a hidden sub-page does not take the focus
    case ui::kMsgCommand:
      if (!g_sub.page.context || ui::lo_word(wp) != kIdPatternChoose ||
          ui::hi_word(wp) != ui::kBnClicked)
        return 0;
      g_image.choose_file(page, kTitleSlot);
      ui::invalidate(preview(page), nullptr, true);
      return 1;
    case ui::kMsgDestroy:
      g_image.release();
      g_sub = BrushPageState{};
      return 0;
    default:
      if (!g_sub.page.context) return 0;
      return forward_palette_message(page, preview(page), msg, wp, lp, &answer) ? answer : 0;
  }
}

}  // namespace vecdlg
