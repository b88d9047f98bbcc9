// The on-screen backend of the window layer on Windows, on Win32 USER and GDI.
//
// Each top-level window of the window layer gets one borderless system window
// (a popup) of the same size, at the same place, showing the window's surface pixel
// for pixel through the device-independent-bitmap calls: the window layer draws its
// own caption and frame, so the screen shows exactly what the headless backend
// keeps for screenshots. A window owned by another one of ours is owned by its
// system window; a dialog owned by a window of the calling program (a system window
// that is not ours) is owned by that window, so it stays above it. Mouse, keyboard
// and character input, activation and closing come from the system's messages; the
// clock is the performance counter; the beep is the system's.
//
// Available only in Windows builds (zorui's target property ZOR_HAS_WIN32 is then
// on).
//
//   std::string error;
//   auto backend = ui::make_win32_backend(&error);
//   if (backend) ui::set_backend(std::move(backend));   // else stay headless
#pragma once

#include <zor/base.h>
#include <zor/gfx.h>
#include <zor/ui.h>

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

// Registers the window class and answers the backend, or null with the reason in
// *error. One Win32 backend at a time, on the thread that makes it; destroying it
// destroys its system windows.
std::unique_ptr<Backend> make_win32_backend(std::string* error = nullptr);

// Whether the installed backend is the Win32 one.
bool win32_backend_active();

// The following work on the installed Win32 backend and answer 0 otherwise.

// The system window (HWND) of a top-level window, 0 when it has none (not presented
// yet, or destroyed).
uintptr_t win32_native_window(ZorWnd top_level);
// Beeps asked of the backend so far.
int win32_beeps();

}  // namespace ui
