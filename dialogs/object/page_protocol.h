// The page protocol of the object sheet: what the sheet hands every page (its
// PageContext), the page data records the sheet holds, and the one helper that every
// page procedure of the sheet calls first, so that all pages take part in the
// sheet's notifications alike:
//
//   - initialisation: the page remembers its context and data, the dialog font is
//     applied; the page then sets its captions and fills its controls;
//   - apply (OK): the page data is copied into a scratch copy, the page reads and
//     checks its controls into the scratch copy; when every value is valid the
//     scratch is copied back and the page answers 0, else the page data is left
//     untouched and the page answers 2 (the sheet stays open on it);
//   - kill-active (another tab): the same read into a scratch copy that is thrown
//     away; answers 0 (may leave) or 1 (stay);
//   - help: the Help button and context help call the caller's help callback with
//     the page's help identifier (nothing happens without a callback);
//   - reset (Cancel) and destroy: the page releases storage of its own.
//
// A page procedure looks like this (dialogs/object/general_page.cpp is one):
//
//   PageState g_page;                       // module-level: one page at a time
//   bool read_page(ZorWnd page, const PageContext& ctx, void* scratch);
//   constexpr PageSpec kSpec{DLG_HELP_LINE_PAGE, read_page};
//
//   intptr_t line_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
//     intptr_t answer = 0;
//     if (page_protocol(g_page, kSpec, page, msg, wp, lp, &answer)) return answer;
//     if (msg == ui::kMsgInitDialog) {
//       set_item_caption(page, ..., ...);   // font already applied
//       ... fill the controls from g_page.context->data ...
//       return 1;
//     }
//     return 0;
//   }
//
// Pages may be applied more than once (the sheet applies the pages in tab order and
// stops at the first refusal, so the pages before it are applied again at the next
// OK): after every apply the page data must be sound and the page must work again.
// A page never writes into its page data outside apply (the colour buttons that
// store a chosen colour at once are the one exception: stored_at_once).
#pragma once

#include <zor/base.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstdint>

#include "frame/frame.h"

namespace vecdlg {

class WorkingRecord;

// The sheet's own records, never exchanged with the kernel or the caller: natural
// alignment, which on i386 gives exactly the documented offsets (checked below).

// One per page, built by the sheet; the page description's application parameter
// points to it, and it lives as long as the sheet. The first six fields are the
// documented context (24 bytes on i386); the others are the sheet's own
// additions, which spare a page guessing its data's size or its record's layout,
// and carry a colour stored at once on to the caller's record.
struct PageContext {
  uint32_t flags;             // +0  the export's flags argument
  void* data;                 // +4  the page's data (see below)
  int32_t isNew;              // +8  1: Zor_VecDlgNewObject, 0: Zor_VecDlgEditObject
  DrawingHandle* drawing;     // +12 the caller's drawing (pages never call the kernel)
  HelpCallback helpCallback;  // +16 or null
  void* userData;             // +20 the caller's help user data
  uint32_t dataSize;          // +24 bytes of the page data: the scratch copy's size
  ObjectKind kind;            // +28 the kind argument, whose layout the record has
  WorkingRecord* working;     // the copy of the caller's record the pages edit, or null
};
ZOR_I386_OFFSET(PageContext, data, 4);
ZOR_I386_OFFSET(PageContext, isNew, 8);
ZOR_I386_OFFSET(PageContext, drawing, 12);
ZOR_I386_OFFSET(PageContext, helpCallback, 16);
ZOR_I386_OFFSET(PageContext, userData, 20);
ZOR_I386_OFFSET(PageContext, dataSize, 24);

// The General page's data (20 bytes), held by the sheet: the header's raster
// operation and flags, copied back into the record after OK.
struct GeneralPageData {
  int32_t rasterOp;       // +0  1 to 16
  int32_t flags;          // +4  OBJF_SELECTED, OBJF_CLIP_REGION
  int32_t showRasterOp;   // +8  1: the raster operation group is shown
  int32_t showSelection;  // +12 1: the selection group is shown
  int32_t clipEnabled;    // +16 1: the clip region box is usable (poly draw)
};
ZOR_I386_SIZE(GeneralPageData, 20);

// The Brush page's data (12 bytes on i386), a block of ik_alloc held by the sheet.
struct BrushPageData {
  BrushInfo* brush;         // +0 the record's brush
  int32_t showOddEvenRule;  // +4 1 for poly draw
  int32_t oddEvenRule;      // +8 1: the record's flags hold OBJF_ODD_EVEN_RULE
};
ZOR_I386_SIZE(BrushPageData, 12);

// Page data by page: General a GeneralPageData, a shape page the ObjectRecord (its
// layout that of ctx.kind, dataSize = vk_object_size(kind)), Pen the record's
// PenInfo, Brush (and the clone's standard brush page) a BrushPageData.

// What a page tells the protocol about itself: one constant per page.
struct PageSpec {
  // The page's help identifier (DLG_HELP_*), handed to the help callback.
  uint32_t helpId = 0;
  // Reads and checks the page's controls into `scratch`, a copy of the page data
  // (ctx.dataSize bytes). Answers false at the first invalid value, after reporting
  // it as the page does (beep and focus). Null: the page has nothing to read.
  bool (*read)(ZorWnd page, const PageContext& ctx, void* scratch) = nullptr;
  // Optional: puts a successfully read scratch into the page data in place of the
  // plain copy (a page that hands new blocks to the record and must free the old
  // ones does it here). The page data must be sound afterwards.
  void (*commit)(ZorWnd page, const PageContext& ctx, void* data, void* scratch) = nullptr;
  // Optional: a scratch that is not committed (kill-active, a refused apply) is
  // thrown away; release what `read` put into it that the page data does not hold.
  void (*discard)(ZorWnd page, const PageContext& ctx, void* scratch) = nullptr;
  // Optional: releases the page's own storage. Called at reset (Cancel) and at
  // destroy (a sheet that fails sends no reset), so it must be safe to call twice.
  void (*release)(ZorWnd page, const PageContext& ctx) = nullptr;
};

// A page's module-level state: `PageState g_page;` in the page's file.
struct PageState {
  const PageContext* context = nullptr;  // from initialisation until destroy
  void* data = nullptr;                  // context->data
};

// The protocol's part of a page procedure; every page procedure calls it first.
// Answers true when it handled `msg`, with the procedure's return value in *result
// (answers in the message-result slot are set already); false for what the page
// handles itself:
//   - kMsgInitDialog: remembers the context (lp is the page description, its param
//     the PageContext) and applies the dialog font; answers false, so the page goes
//     on with its captions and controls (state.context is set by then).
//   - kMsgNotify kPsnApply: page_apply, its answer (0 or 2) in the result slot.
//   - kMsgNotify kPsnKillActive: page_can_leave, 0 (leave) or 1 (stay).
//   - kMsgNotify kPsnHelp and kMsgHelp: the help callback with spec.helpId.
//   - kMsgNotify kPsnReset: spec.release.
//   - kMsgDestroy: spec.release, then forgets the context; answers false.
// Messages that come before initialisation or after destroy are not handled.
bool page_protocol(PageState& state, const PageSpec& spec, ZorWnd page, uint32_t msg, ui::WParam wp,
                   ui::LParam lp, intptr_t* result);

// The two checks on their own, for a page whose notifications arrive another way
// (the brush sub-pages get the apply forwarded by the Brush page).
// page_apply answers kPsnRetNoError (0) or kPsnRetInvalidNoChangePage (2);
// page_can_leave answers true when every value is valid.
ui::LResult page_apply(PageState& state, const PageSpec& spec, ZorWnd page);
bool page_can_leave(PageState& state, const PageSpec& spec, ZorWnd page);

// Reading a drop-down list the person must choose from: the selected item's data
// into *value; a list without a selection is refused (beep, the focus on the list,
// false), as every page refuses an invalid field.
bool read_list_choice(ZorWnd page, uint32_t id, uint32_t* value);

// A colour swatch has just stored a chosen colour into the page data, outside
// apply: the `bytes` at `offset` of the record at `base` (the PenInfo, the
// BrushInfo). When the pages edit a copy of the caller's record, the colour goes
// into the caller's record at once as well, so that it stands whatever the sheet's
// end, as it does on a record the pages edit directly.
void stored_at_once(const PageContext& ctx, const void* base, size_t offset, size_t bytes);

// The page's help in the frame's form (help button id 0: the sheet's button).
HelpContext page_help(const PageState& state, const PageSpec& spec);

}  // namespace vecdlg
