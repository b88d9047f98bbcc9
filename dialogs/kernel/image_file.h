// Choosing an image file: the file dialog library's "Open a File" dialog, the
// chosen image copied into a bitmap record of the caller's. The pattern brush page
// and the raster page share it; the dialog reopens with the name, type filter and
// preview choice of the last successful call, remembered until the library's last
// detach.
//
//   const int32_t r = load_image_file(page, &g_image, sizeof(BitmapHandle));
//   if (r != RC_SUCCESS && r != FD_CANCELLED) report_error(page, 245, r);
#pragma once

#include <zor/ik.h>
#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

// Runs the dialog over `owner` and, when the person chose a file that loaded,
// copies its image into `destination` (record size `recordSize`, 164). Answers
// RC_SUCCESS (1) when the destination holds the new image; else the file dialog's
// answer (FD_CANCELLED when the person cancelled, an FD_ERR_ code when the file
// could not be loaded) or the copy's result code. On every path but success the
// destination is as it was; whatever the dialog handed back is released on every
// path. A null destination or another record size answers RC_INVALID_PARAMETER
// before the dialog shows.
int32_t load_image_file(ZorWnd owner, BitmapHandle* destination, uint32_t recordSize);

// Forgets the remembered name, type filter and preview choice, so the next call
// starts as the first one did. Called at the library's last detach.
void forget_image_file();

}  // namespace vecdlg
