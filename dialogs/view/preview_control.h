// The preview control: a static control of a dialog template turned into a
// painting surface. It paints either a drawing through the vector kernel (inside
// the drawing's viewport, which it keeps fitted to its own size) or a bitmap
// through the display library (stretched into a sunken frame, a black cross when
// the bitmap holds no image), and takes part in palette negotiation.
//
//   if (!attach_preview(ui::get_dlg_item(dlg, 28012), &state.working, nullptr))
//     ui::end_dialog(dlg, kEndInitFailed);
//
// The drawing or bitmap stays the dialog's: it must live as long as the control.
// The dialog refreshes the picture with ui::invalidate(control, nullptr, true).
#pragma once

#include <zor/base.h>
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/vk.h>

namespace vecdlg {

// The control's record, in its user-data slot while it is a preview (one ik_alloc
// block). When both sources are set the drawing is used.
#pragma pack(push, 1)
struct PreviewRecord {
  DrawingHandle* drawing;     // the drawing to paint, or none
  BitmapHandle* bitmap;       // the bitmap to paint when there is no drawing, or none
  ui::WndProc previous_proc;  // the control's procedure before the preview's
};
#pragma pack(pop)
ZOR_I386_SIZE(PreviewRecord, 12);

// Makes `control` a preview of `drawing` or `bitmap`: allocates the record, stores
// it in the control's user-data slot and replaces the control's procedure. Answers
// false, with nothing left allocated and the control as it was, when the record
// cannot be allocated or the procedure cannot be replaced.
bool attach_preview(ZorWnd control, DrawingHandle* drawing, BitmapHandle* bitmap);

// The preview's window procedure: size (fits the drawing's viewport to
// (2, 2, w - 3, h - 3)), paint, query-new-palette, palette-changed and destroy
// (releases the record and gives the control its own procedure back); every other
// message goes to the control's own procedure.
ui::LResult preview_window_proc(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp);

// The record of a preview control (null when `control` is not one).
const PreviewRecord* preview_record(ZorWnd control);

}  // namespace vecdlg
