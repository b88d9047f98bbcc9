// The object property sheet's worker and its pen helper, shared by the two exports
// Zor_VecDlgNewObject and Zor_VecDlgEditObject.
#pragma once

#include <zor/ui.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstdint>

namespace vecdlg {

// Runs the sheet for a new object (objectRef null) or an existing one (placement
// and addResult unused) and answers the export's result.
int32_t run_object_sheet(ZorWnd parentWindow, DrawingHandle* drawing, bool isNew,
                         uint32_t placement, const ObjectRef* objectRef, ObjectKind kind,
                         ObjectRecord* record, ObjectRef* addResult, uint32_t flags,
                         HelpCallback helpCallback, void* userData);

// Puts a pen into the extended form the Pen page edits: a pen whose `extended` is 0
// keeps its style, width and colour, every other byte is cleared, and size 64,
// extended 1 and widthY 0 are set. An extended pen is left as it is.
void normalise_pen(PenInfo* pen);

}  // namespace vecdlg
