// The on-screen backend of the window layer, on SDL2.
//
// Each top-level window of the window layer gets one borderless SDL window of the
// same size, at the same place, showing the window's surface pixel for pixel (no
// scaling, no filtering): the window layer draws its own caption and frame, so what
// the screen shows is exactly what the headless backend keeps for screenshots.
// Moving and sizing by the caption and the frame are the window layer's; the SDL
// window follows. Mouse, keyboard and text input become InputEvents (screen
// coordinates, the window layer's keys and modifiers); the clock is the monotonic
// one; a window closed by the desktop gets kMsgClose.
//
// Available only in builds with SDL2 (zorui's target property ZOR_HAS_SDL is then
// on; a program that calls it checks that property and defines what it needs).
//
//   std::string error;
//   auto backend = ui::make_sdl_backend(&error);
//   if (backend) ui::set_backend(std::move(backend));   // else stay headless
#pragma once

#include <zor/base.h>
#include <zor/gfx.h>
#include <zor/ui.h>

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

// Starts SDL's video (the display named by the environment) and answers the
// backend, or null with SDL's reason in *error when there is no display. One SDL
// backend at a time; destroying it closes its windows and stops SDL's video.
std::unique_ptr<Backend> make_sdl_backend(std::string* error = nullptr);

// Whether the installed backend is the SDL one.
bool sdl_backend_active();

// The following work on the installed SDL backend and answer 0 / false otherwise.

// The native window of a top-level window (the X11 window id), 0 when it has none
// (not presented yet, destroyed, or not on X11).
uint64_t sdl_native_window(ZorWnd top_level);
// The SDL window id of a top-level window (SDL_GetWindowID), 0 when it has none.
uint32_t sdl_window_id(ZorWnd top_level);
// Whether the window's latest surface is on the screen: the SDL window is shown,
// has been exposed by the display, and the surface was pushed after that.
bool sdl_presented(ZorWnd top_level);
// Reads back the pixels last presented for a top-level window (the SDL window's
// own framebuffer), as a surface of the window's size.
bool sdl_read_back(ZorWnd top_level, gfx::Surface* out);
// The same as a PNG file.
bool sdl_screenshot(ZorWnd top_level, const std::string& png_path);

// Pictures of icons the window layer did not make (ui::create_icon makes the ones
// it shows by itself): the backend asks each function registered here, in order,
// for the small (16 x 16) or large picture of a window's icon (kMsgGetIcon) and
// gives the first one to the SDL window. A function answers null for icons it
// does not know. Registering the same function twice keeps one.
using IconPictureFn = const gfx::Surface* (*)(ZorIcon icon, bool small);
void sdl_add_icon_pictures(IconPictureFn fn);
void sdl_remove_icon_pictures(IconPictureFn fn);
// The size of the icon picture the backend gave the window (0 x 0: none).
ZorSize sdl_window_icon_size(ZorWnd top_level);

// Beeps the backend has sounded since it was made (the desktop's bell rings too).
int sdl_beeps();

}  // namespace ui
