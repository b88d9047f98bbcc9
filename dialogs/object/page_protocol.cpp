// The page protocol helper that every page of the object sheet calls first.
#include "object/page_protocol.h"

#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstring>

#include "frame/frame.h"
#include "object/working_record.h"

namespace vecdlg {
namespace {

// A scratch copy of any page data: the object record is the largest.
struct Scratch {
  // A page's read gets these bytes as its data, so they are aligned for the doubles and pointers
  // in it.
  alignas(8) unsigned char bytes[sizeof(ObjectRecord)];
};
static_assert(sizeof(GeneralPageData) <= sizeof(Scratch));
static_assert(sizeof(PenInfo) <= sizeof(Scratch));
static_assert(sizeof(BrushInfo) <= sizeof(Scratch));
static_assert(sizeof(BrushPageData) <= sizeof(Scratch));

// Reads the page into a fresh scratch copy of its data; false when the page has
// no context or a value is invalid.
bool read_into(const PageState& state, const PageSpec& spec, ZorWnd page, Scratch& scratch) {
  const PageContext* ctx = state.context;
  // A shape page's dataSize is the kind's object size, known only at run time, so the asserts
  // above can't cover it.
  if (!ctx || !state.data || ctx->dataSize > sizeof(Scratch)) return false;
  // Starting from the current data means that fields the page's read doesn't set keep their
  // values.
  std::memcpy(scratch.bytes, state.data, ctx->dataSize);
  return !spec.read || spec.read(page, *ctx, scratch.bytes);
}

void discard(const PageState& state, const PageSpec& spec, ZorWnd page, Scratch& scratch) {
  if (spec.discard && state.context) spec.discard(page, *state.context, scratch.bytes);
}

}  // namespace

// The data is written only after the whole page has been read as valid; a refused value leaves it
// unchanged and keeps the sheet open on this page.
ui::LResult page_apply(PageState& state, const PageSpec& spec, ZorWnd page) {
  Scratch scratch;
  if (!read_into(state, spec, page, scratch)) {
    discard(state, spec, page, scratch);
    return ui::kPsnRetInvalidNoChangePage;
  }
  // No discard follows on this path: what the read put into the scratch now belongs to the commit,
  // or to the data after the plain copy.
  if (spec.commit)
    spec.commit(page, *state.context, state.data, scratch.bytes);
  else
    std::memcpy(state.data, scratch.bytes, state.context->dataSize);
  return ui::kPsnRetNoError;
}

// A trial run of the apply: the page is read and checked, then the scratch is discarded whether or
// not it was valid.
bool page_can_leave(PageState& state, const PageSpec& spec, ZorWnd page) {
  Scratch scratch;
  const bool valid = read_into(state, spec, page, scratch);
  discard(state, spec, page, scratch);
  return valid;
}

void stored_at_once(const PageContext& ctx, const void* base, size_t offset, size_t bytes) {
  // working is null when the sheet edits its own record, as there is no caller's record to keep in
  // step.
  if (ctx.working) ctx.working->mirror(static_cast<const unsigned char*>(base) + offset, bytes);
}

HelpContext page_help(const PageState& state, const PageSpec& spec) {
  HelpContext help;
  help.help_id = spec.helpId;
  if (state.context) {
    help.flags = state.context->flags;
    help.callback = state.context->helpCallback;
    help.user_data = state.context->userData;
  }
  return help;
}

bool page_protocol(PageState& state, const PageSpec& spec, ZorWnd page, uint32_t msg, ui::WParam wp,
                   ui::LParam lp, intptr_t* result) {
  *result = 0;
  if (msg == ui::kMsgInitDialog) {
    const auto* description = reinterpret_cast<const ui::SheetPage*>(lp);
    // param is the address of this page's entry in the contexts array, set by run_sheet.
    state.context =
        description ? reinterpret_cast<const PageContext*>(description->param) : nullptr;
    state.data = state.context ? state.context->data : nullptr;
    apply_dialog_font(page);
    return false;  // the page sets its captions and fills its controls
  }
  // Messages that arrive before the init message or after destroy end here.
  if (!state.context) return false;
  if (msg == ui::kMsgDestroy) {
    if (spec.release) spec.release(page, *state.context);
    // Cleared after the release, which still needs the context; the context lives on the sheet
    // worker's stack and must not be kept.
    state = PageState{};
    return false;
  }
  if (msg == ui::kMsgHelp || msg == ui::kMsgNotify) {
    if (handle_page_help_message(page_help(state, spec), msg, wp, lp)) {
      *result = 1;
      return true;
    }
  }
  if (msg != ui::kMsgNotify || !lp) return false;
  const auto* hdr = reinterpret_cast<const ui::NotifyHeader*>(lp);
  switch (hdr->code) {
    case ui::kPsnApply:
      ui::set_msg_result(page, page_apply(state, spec, page));
      *result = 1;
      return true;
    case ui::kPsnKillActive:
      // Here 0 lets the page lose the activation and 1 holds it.
      ui::set_msg_result(page, page_can_leave(state, spec, page) ? 0 : 1);
      *result = 1;
      return true;
    case ui::kPsnReset:
      // The state stays set, so destroy calls release again; a page's release must bear being
      // called twice.
      if (spec.release) spec.release(page, *state.context);
      *result = 1;
      return true;
    default:
      return false;
  }
}

bool read_list_choice(ZorWnd page, uint32_t id, uint32_t* value) {
  const ZorWnd list = ui::get_dlg_item(page, id);
  const int selection = ui::combo_get_cur_sel(list);
  // With nothing selected the index is negative; *value stays untouched and the focus moves to the
  // list.
  if (selection < 0) {
    ui::beep();
    ui::set_focus(list);
    return false;
  }
  *value = uint32_t(ui::combo_get_item_data(list, selection));
  return true;
}

}  // namespace vecdlg
