// What the Brush page and its sub-pages share.
//
// The Brush page (brush_page.cpp) holds the list of brush kinds and hosts one
// sub-page per kind: modeless child dialogs made hidden at the page's
// initialisation, each handed the Brush page's own page description, so a sub-page
// finds the same PageContext and BrushPageData as the page. The Brush page shows
// the chosen kind's sub-page, and at apply writes the kind and forwards the sheet's
// apply notification to that sub-page, whose answer (0 or 2, in its message-result
// slot) is the Brush page's answer.
//
// A sub-page procedure follows the page protocol with a BrushPageState in place of
// a PageState; its page data is then the BrushInfo itself:
//
//   BrushPageState g_sub;
//   bool read_sub_page(ZorWnd page, const PageContext& ctx, void* scratch);  // a BrushInfo
//   constexpr PageSpec kSpec{.helpId = DLG_HELP_PATTERN_BRUSH, .read = read_sub_page};
//
//   intptr_t pattern_brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
//     intptr_t answer = 0;
//     if (page_protocol(g_sub.page, kSpec, page, msg, wp, lp, &answer)) return answer;
//     if (msg == ui::kMsgInitDialog) {
//       if (!begin_brush_page(g_sub, page)) return 0;
//       ... captions, controls from *g_sub.brush() ...
//       return g_sub.hosted ? 0 : 1;    // a hidden sub-page does not take the focus
//     }
//     return 0;
//   }
//
// The apply, kill-active and help notifications then work as on every page: the
// scratch copy is a copy of the BrushInfo (172 bytes). A sub-page that ends itself
// (end_dialog) ends the Brush page with -1, which fails the sheet.
#pragma once

#include <zor/ui.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstdint>

#include "object/page_protocol.h"

namespace vecdlg {

// A brush page's module-level state. `page` is what page_protocol works on: its
// context is `context`, a copy of the page's own context whose data is the brush.
struct BrushPageState {
  PageState page;
  PageContext context{};              // data = the BrushInfo, dataSize = 172
  BrushPageData* pageData = nullptr;  // the sheet's BrushPageData
  bool hosted = false;                // inside the Brush page (else a sheet page)

  BrushInfo* brush() const { return static_cast<BrushInfo*>(page.data); }
};

// Call at kMsgInitDialog once page_protocol has remembered the context: points the
// state at the brush, and moves a hosted sub-page onto the Brush page's frame.
// False (the page shows nothing and reads nothing) when the context designates no
// brush.
bool begin_brush_page(BrushPageState& state, ZorWnd page);

// Brush kind k is named by string slot 93 + k ("Standard Brush" ...).
inline constexpr uint32_t kBrushKindFirstSlot = 93;

// Where a kind's own fields begin (+8), and how many bytes from there they take:
// standard 12, pattern the 164 of its image record, gradient 16, hatch 44. The rest
// of the brush is not the kind's.
inline constexpr size_t kBrushFieldsStart = 8;
size_t brush_kind_field_bytes(BrushKind kind);

// A new brush of `kind` with the kind's defaults: all bytes zero, then the size,
// the kind and the kind's further fields.
BrushInfo brush_defaults(BrushKind kind);

// The sub-pages, for the Brush page's table of sub-pages.
intptr_t standard_brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);
intptr_t pattern_brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);
// The gradient brush sub-page (template 22092).
intptr_t gradient_brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);
// The hatch brush sub-page (template 22105).
intptr_t hatch_brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);

}  // namespace vecdlg
