// The image a page works on (the pattern brush sub-page, the raster page): the
// page's own copy of the record's image, shown by the page's preview, replaced by
// a file the person loads, and handed to the record at apply. The record's image
// is replaced only by an image the person loaded, and only once its copy exists:
// a copy that fails leaves the record the image it had.
//
//   PageImage g_image;                                        // module-level
//   init:   g_image.begin(page, record_image, kTitleSlot);    // then attach_preview
//   "...":  g_image.choose_file(page, kTitleSlot);  invalidate the preview
//   apply:  g_image.hand_to(page, record_image, kTitleSlot);
//   reset, destroy:  g_image.release();
#pragma once

#include <zor/ik.h>
#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

struct PageImage {
  BitmapHandle image{};  // the page's copy; the preview paints it
  bool loaded = false;   // the person loaded a file since the page began

  // Starts the page: clears the copy and, when `from` holds an image, copies it; a
  // copy that fails is reported under string slot `title_slot` and the page goes
  // on without an image.
  void begin(ZorWnd page, const BitmapHandle* from, uint32_t title_slot);
  // The "..." button: the file dialog, the chosen image into the copy. Every
  // answer but success and the person's Cancel is reported.
  void choose_file(ZorWnd page, uint32_t title_slot);
  // Apply: a loaded image goes into `to` (a failed copy is reported and leaves
  // `to` as it was); the page's copy is released either way.
  void hand_to(ZorWnd page, BitmapHandle* to, uint32_t title_slot);
  // Releases the copy (reset, destroy, a sheet that fails); safe to call again.
  void release();
};

// The platform's two palette messages, which a page passes to its preview:
// answers true when `msg` is one, with the dialog procedure's answer in *answer.
bool forward_palette_message(ZorWnd page, ZorWnd preview, uint32_t msg, ui::WParam wp,
                             ui::LParam lp, intptr_t* answer);

}  // namespace vecdlg
