// The image a page works on: its copy, loading a file into it, and its hand-over
// to the record at apply.
#include "object/page_image.h"

#include <zor/fd.h>
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include <cstring>

#include "frame/frame.h"
#include "kernel/image_file.h"

namespace vecdlg {
namespace {

bool holds_image(const BitmapHandle& bitmap) {
  return (bitmap.flags & IK_BITMAP_HAS_IMAGE) != 0;
}

}  // namespace

void PageImage::begin(ZorWnd page, const BitmapHandle* from, uint32_t title_slot) {
  std::memset(static_cast<void*>(&image), 0, sizeof image);
  loaded = false;
  if (!from || !holds_image(*from)) return;
  const int32_t copied = ik_copy_bitmap(&image, from, sizeof(BitmapHandle));
  if (copied != RC_SUCCESS) report_error(page, title_slot, copied);
}

void PageImage::choose_file(ZorWnd page, uint32_t title_slot) {
  const int32_t answer = load_image_file(page, &image, sizeof(BitmapHandle));
  if (answer == RC_SUCCESS)
    loaded = true;
  else if (answer != FD_CANCELLED)
    report_error(page, title_slot, answer);
}

void PageImage::hand_to(ZorWnd page, BitmapHandle* to, uint32_t title_slot) {
  if (to && loaded && holds_image(image)) {
    // The copy releases the image `to` held only once it exists.
    const int32_t copied = ik_copy_bitmap(to, &image, sizeof(BitmapHandle));
    if (copied != RC_SUCCESS) report_error(page, title_slot, copied);
  }
  // The image has gone to the record (or the record keeps its own): a second
  // apply changes no image.
  release();
}

void PageImage::release() {
  if (holds_image(image)) ik_free_bitmap(&image);
  loaded = false;
}

bool forward_palette_message(ZorWnd page, ZorWnd preview, uint32_t msg, ui::WParam wp,
                             ui::LParam lp, intptr_t* answer) {
  switch (msg) {
    case ui::kMsgQueryNewPalette:
      // The dialog procedure's answer is the message's: the preview's.
      *answer = ui::send(preview, msg, wp, lp);
      return true;
    case ui::kMsgPaletteChanged:
      ui::send(preview, msg, wp, lp);
      ui::set_msg_result(page, 1);
      *answer = 1;
      return true;
    default:
      return false;
  }
}

}  // namespace vecdlg
