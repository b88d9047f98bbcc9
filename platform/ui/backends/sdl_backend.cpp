// The on-screen backend on SDL2: one borderless SDL window per top-level window,
// showing the window's surface as it stands, input translated into InputEvents.
#include <zor/ui_sdl.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

namespace ui {
namespace {

std::vector<IconPictureFn>& icon_sources() {
  static std::vector<IconPictureFn> sources;
  return sources;
}

// The SDL key code of a key event as the window layer's key (0: none of ours).
uint32_t map_key(SDL_Keycode k, uint16_t mod) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return kKeyF1 + static_cast<uint32_t>(k - SDLK_F1);
  const bool num = (mod & KMOD_NUM) != 0;
  switch (k) {
    case SDLK_BACKSPACE:
      return kKeyBack;
    case SDLK_TAB:
      return kKeyTab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return kKeyEnter;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return kKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return kKeyControl;
    case SDLK_LALT:
    case SDLK_RALT:
      return kKeyAlt;
    case SDLK_ESCAPE:
      return kKeyEscape;
    case SDLK_SPACE:
      return kKeySpace;
    case SDLK_PAGEUP:
      return kKeyPageUp;
    case SDLK_PAGEDOWN:
      return kKeyPageDown;
    case SDLK_END:
      return kKeyEnd;
    case SDLK_HOME:
      return kKeyHome;
    case SDLK_LEFT:
      return kKeyLeft;
    case SDLK_UP:
      return kKeyUp;
    case SDLK_RIGHT:
      return kKeyRight;
    case SDLK_DOWN:
      return kKeyDown;
    case SDLK_INSERT:
      return kKeyInsert;
    case SDLK_DELETE:
      return kKeyDelete;
    // The keypad: digits with Num Lock, the movement keys without.
    case SDLK_KP_0:
      return num ? uint32_t{'0'} : uint32_t{kKeyInsert};
    case SDLK_KP_1:
      return num ? uint32_t{'1'} : uint32_t{kKeyEnd};
    case SDLK_KP_2:
      return num ? uint32_t{'2'} : uint32_t{kKeyDown};
    case SDLK_KP_3:
      return num ? uint32_t{'3'} : uint32_t{kKeyPageDown};
    case SDLK_KP_4:
      return num ? uint32_t{'4'} : uint32_t{kKeyLeft};
    case SDLK_KP_5:
      return num ? uint32_t{'5'} : 0u;
    case SDLK_KP_6:
      return num ? uint32_t{'6'} : uint32_t{kKeyRight};
    case SDLK_KP_7:
      return num ? uint32_t{'7'} : uint32_t{kKeyHome};
    case SDLK_KP_8:
      return num ? uint32_t{'8'} : uint32_t{kKeyUp};
    case SDLK_KP_9:
      return num ? uint32_t{'9'} : uint32_t{kKeyPageUp};
    case SDLK_KP_PERIOD:
      return num ? uint32_t{0} : uint32_t{kKeyDelete};
    default:
      return 0;
  }
}

uint32_t map_modifiers(uint16_t mod) {
  uint32_t m = 0;
  if (mod & KMOD_SHIFT) m |= kModShift;
  if (mod & KMOD_CTRL) m |= kModCtrl;
  if (mod & KMOD_ALT) m |= kModAlt;
  return m;
}

// UTF-8 text of a text-input event as UTF-16 units (malformed bytes are skipped).
std::vector<uint32_t> utf16_units(const char* text) {
  std::vector<uint32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    uint32_t cp;
    int extra;
    if (*s < 0x80) {
      cp = *s;
      extra = 0;
    } else if ((*s & 0xE0) == 0xC0) {
      cp = *s & 0x1F;
      extra = 1;
    } else if ((*s & 0xF0) == 0xE0) {
      cp = *s & 0x0F;
      extra = 2;
    } else if ((*s & 0xF8) == 0xF0) {
      cp = *s & 0x07;
      extra = 3;
    } else {
      ++s;
      continue;
    }
    ++s;
    bool ok = true;
    for (int i = 0; i < extra; ++i) {
      if ((*s & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (*s & 0x3F);
      ++s;
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(0xD800 + (cp >> 10));
      out.push_back(0xDC00 + (cp & 0x3FF));
    } else {
      out.push_back(cp);
    }
  }
  return out;
}

// The desktop's bell through the X library SDL has loaded (nothing elsewhere).
void ring_bell(SDL_Window* any) {
  if (!any) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(any, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return;
  using BellFn = int (*)(Display*, int);
  using FlushFn = int (*)(Display*);
  auto bell = reinterpret_cast<BellFn>(dlsym(x11, "XBell"));
  auto flush = reinterpret_cast<FlushFn>(dlsym(x11, "XFlush"));
  if (bell) bell(info.info.x11.display, 0);
  if (flush) flush(info.info.x11.display);
  dlclose(x11);
}

// ---- Late wake-ups ------------------------------------------------------------------
//
// A thread that waits for events in SDL is woken by an event that SDL sends to one of
// its windows over a second connection to the X server (the newest window; the
// sending may come from the waiting thread itself, while it reads the display's
// events). The window may be destroyed on the first connection before the server has
// read that send: a loaded server serves its connections in an order of its own. The
// server then refuses the send with BadWindow, and Xlib's default handler ends the
// program as soon as SDL reads the answer, at the latest when it closes that
// connection at exit. Such a send had nothing left to wake, so that one error is let
// pass; every other one goes to the handler that was there before. The handler is put
// in place before SDL starts, since SDL puts back the handler it found when it stops,
// before it closes its connections.

using XErrorFn = int (*)(Display*, XErrorEvent*);
using SetErrorHandlerFn = XErrorFn (*)(XErrorFn);

constexpr unsigned char kXSendEvent = 25;  // the request's major opcode
constexpr unsigned char kXBadWindow = 3;

XErrorFn g_previous_x_errors = nullptr;

int let_late_wakeups_pass(Display* display, XErrorEvent* error) {
  if (error->request_code == kXSendEvent && error->error_code == kXBadWindow) return 0;
  return g_previous_x_errors ? g_previous_x_errors(display, error) : 0;
}

// Puts let_late_wakeups_pass in place when SDL will speak to an X server, and takes
// it away again.
class XErrorGuard {
 public:
  void install() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    if ((driver && *driver && std::strcmp(driver, "x11") != 0) || !display || !*display) return;
    x11_ = dlopen("libX11.so.6", RTLD_LAZY);
    if (!x11_) return;
    set_ = reinterpret_cast<SetErrorHandlerFn>(dlsym(x11_, "XSetErrorHandler"));
    if (!set_) return;
    g_previous_x_errors = set_(let_late_wakeups_pass);
    installed_ = true;
  }
  // After SDL has stopped (and closed its connections).
  void remove() {
    if (installed_) {
      // A handler put in place after ours stays.
      const XErrorFn current = set_(g_previous_x_errors);
      if (current != let_late_wakeups_pass) set_(current);
      g_previous_x_errors = nullptr;
      installed_ = false;
    }
    if (x11_) dlclose(x11_);
    x11_ = nullptr;
  }

 private:
  void* x11_ = nullptr;
  SetErrorHandlerFn set_ = nullptr;
  bool installed_ = false;
};

class SdlBackend final : public Backend {
 public:
  struct Win {
    ZorWnd wnd = 0;
    ZorWnd owner = 0;  // the owner's top-level window
    SDL_Window* sdl = nullptr;
    ZorRect rect{0, 0, 0, 0};     // where the window layer has it (screen)
    bool shown = false;           // the window layer shows it
    bool exposed = false;         // the display has shown it since it was last mapped
    bool drawn = false;           // a surface has been pushed
    bool pushed_exposed = false;  // ... after the last exposure
    std::string title;
    ZorIcon icon = nullptr;
    ZorSize icon_size{0, 0};
    // Positions and sizes asked of SDL lately: the display reports them back as
    // moves, which are ours and not the desktop's.
    std::deque<ZorPoint> asked_pos;
    std::deque<ZorSize> asked_size;
  };

  SdlBackend() : start_(std::chrono::steady_clock::now()) { ++count(); }
  static int instances() { return count(); }

  bool start(std::string* error) {
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Ctrl+C and kill stop the program as they do any other: SDL would turn them
    // into a quit event, which a modal dialog's loop does not end on.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window framebuffer is the display's own image: no renderer, no texture,
    // no filtering between our pixels and the screen.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    x_errors_.install();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (error) *error = SDL_GetError();
      x_errors_.remove();
      return false;
    }
    started_ = true;
    SDL_StartTextInput();
    return true;
  }

  ~SdlBackend() override {
    for (auto& [id, w] : wins_)
      if (w.sdl) SDL_DestroyWindow(w.sdl);
    wins_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    x_errors_.remove();
    --count();
  }

  // ---- Backend --------------------------------------------------------------------

  bool next_event(uint64_t deadline_ms, InputEvent* event) override {
    for (;;) {
      if (!pending_.empty()) {
        *event = pending_.front();
        pending_.pop_front();
        return true;
      }
      const uint64_t now = now_ms();
      int timeout;
      if (deadline_ms == UINT64_MAX) {
        timeout = -1;
      } else if (deadline_ms <= now) {
        timeout = 0;
      } else {
        timeout = static_cast<int>(std::min<uint64_t>(deadline_ms - now, 1u << 30));
      }
      SDL_Event e;
      const int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
      if (!got) {
        if (timeout == 0 || now_ms() >= deadline_ms) return false;
        continue;
      }
      translate(e);
      // A window event changed the window layer (the desktop moved, sized or
      // closed a window): an empty event brings its loop round to dispatch what was
      // posted and paint before it waits again.
      if (pending_.empty() && layer_changed_) {
        layer_changed_ = false;
        *event = InputEvent{};
        return true;
      }
    }
  }

  void present(ZorWnd top, const gfx::Surface& surface, const ZorRect& rect) override {
    const int w = surface.width(), h = surface.height();
    if (w <= 0 || h <= 0) return;
    Win& win = wins_[top];
    win.wnd = top;
    if (!win.sdl) {
      win.title = to_utf8(get_text(top));
      // Sizable windows say so to the desktop; the others ask for a fixed size.
      const uint32_t flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN |
                             ((get_style(top) & kWsSizeBox) ? SDL_WINDOW_RESIZABLE : 0);
      win.sdl = SDL_CreateWindow(win.title.c_str(), rect.left, rect.top, w, h, flags);
      if (!win.sdl) {
        wins_.erase(top);
        return;
      }
      win.rect = rect;
      by_sdl_id_[SDL_GetWindowID(win.sdl)] = top;
      // An owned window (a dialog over its owner, a message box over the dialog)
      // stays above its owner on the desktop.
      win.owner = get_top_level(get_owner(top));
      if (const Win* owner = find(win.owner)) SDL_SetWindowModalFor(win.sdl, owner->sdl);
    } else {
      place(win, rect, w, h);
      std::string title = to_utf8(get_text(top));
      if (title != win.title) {
        win.title = std::move(title);
        SDL_SetWindowTitle(win.sdl, win.title.c_str());
      }
    }
    update_icon(win);
    push(win, surface);
    // Only visible windows are presented; one made visible, or already up when this
    // backend came, has not been announced by window_shown.
    win.shown = is_visible(top);
    if (win.shown && !(SDL_GetWindowFlags(win.sdl) & SDL_WINDOW_SHOWN)) show(win);
  }

  void window_shown(ZorWnd top, bool shown) override {
    Win& win = wins_[top];
    win.wnd = top;
    win.shown = shown;
    if (!win.sdl) return;  // made and shown at its first present
    if (shown) {
      if (!(SDL_GetWindowFlags(win.sdl) & SDL_WINDOW_SHOWN)) show(win);
    } else {
      SDL_HideWindow(win.sdl);
      win.exposed = false;
      win.pushed_exposed = false;
      give_back_keyboard(win.owner);
    }
  }

  void window_destroyed(ZorWnd top) override {
    auto it = wins_.find(top);
    if (it == wins_.end()) return;
    const ZorWnd owner = it->second.owner;
    const bool had_window = it->second.sdl != nullptr;
    if (had_window) {
      by_sdl_id_.erase(SDL_GetWindowID(it->second.sdl));
      SDL_DestroyWindow(it->second.sdl);
    }
    wins_.erase(it);
    if (had_window) give_back_keyboard(owner);
  }

  ZorSize screen_size() override {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) != 0) return {1024, 768};
    return {r.w, r.h};
  }

  ZorRect work_area() override {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) {
      const ZorSize s = screen_size();
      return {0, 0, s.cx, s.cy};
    }
    return {r.x, r.y, r.x + r.w, r.y + r.h};
  }

  void beep(uint32_t type) override {
    (void)type;
    ++beeps_;
    SDL_Window* any = nullptr;
    for (auto& [id, w] : wins_)
      if (w.sdl) any = w.sdl;
    ring_bell(any);
  }

  uint64_t now_ms() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
  }

  // ---- Queries --------------------------------------------------------------------

  const Win* find(ZorWnd top) const {
    auto it = wins_.find(top);
    return it == wins_.end() || !it->second.sdl ? nullptr : &it->second;
  }

  bool read_back(ZorWnd top, gfx::Surface* out) {
    const Win* win = find(top);
    if (!win || !win->drawn) return false;
    SDL_Surface* fb = SDL_GetWindowSurface(win->sdl);
    if (!fb) return false;
    gfx::Surface s(fb->w, fb->h);
    if (SDL_MUSTLOCK(fb)) SDL_LockSurface(fb);
    const int rc = SDL_ConvertPixels(fb->w, fb->h, fb->format->format, fb->pixels, fb->pitch,
                                     SDL_PIXELFORMAT_RGB888, s.data(), s.stride() * 4);
    if (SDL_MUSTLOCK(fb)) SDL_UnlockSurface(fb);
    if (rc != 0) return false;
    // The display's format may carry alpha or padding in the top byte: ours is 0.
    for (int y = 0; y < s.height(); ++y)
      for (uint32_t *p = s.row(y), *e = p + s.width(); p != e; ++p) *p &= 0xFFFFFFu;
    *out = std::move(s);
    return true;
  }

  int beeps() const { return beeps_; }

 private:
  // Moves and sizes the SDL window to where the window layer has it.
  void place(Win& win, const ZorRect& rect, int w, int h) {
    int cw = 0, ch = 0, cx = 0, cy = 0;
    SDL_GetWindowSize(win.sdl, &cw, &ch);
    SDL_GetWindowPosition(win.sdl, &cx, &cy);
    win.rect = rect;
    if (cw != w || ch != h) {
      remember(win.asked_size, ZorSize{w, h});
      SDL_SetWindowSize(win.sdl, w, h);
    }
    if (cx != rect.left || cy != rect.top) {
      remember(win.asked_pos, ZorPoint{rect.left, rect.top});
      SDL_SetWindowPosition(win.sdl, rect.left, rect.top);
    }
  }

  // Puts the SDL window back to where and how large the window layer has it,
  // showing the window's surface.
  void resync(Win& win) {
    const ZorRect r = get_window_rect(win.wnd);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    place(win, r, w, h);
    // The framebuffer was made anew for the desktop's size: give it the pixels
    // again when the surface has the size already (else its repaint presents it).
    const gfx::Surface* s = window_surface(win.wnd);
    if (s && s->width() == w && s->height() == h) push(win, *s);
  }

  template <typename T>
  static void remember(std::deque<T>& q, T v) {
    q.push_back(v);
    while (q.size() > 16) q.pop_front();
  }

  // The keyboard goes to the window a person now works in: a window shown, or the
  // owner of one that went away (not left with the desktop).
  void give_back_keyboard(ZorWnd owner) {
    auto it = wins_.find(owner);
    if (it == wins_.end() || !it->second.sdl || !it->second.shown) return;
    SDL_RaiseWindow(it->second.sdl);
    SDL_SetWindowInputFocus(it->second.sdl);
  }

  void show(Win& win) {
    SDL_ShowWindow(win.sdl);
    SDL_RaiseWindow(win.sdl);
    SDL_SetWindowInputFocus(win.sdl);
    // Push once more: a window that was not mapped kept nothing of what it was sent.
    if (win.drawn) SDL_UpdateWindowSurface(win.sdl);
  }

  // Copies the surface into the SDL window's framebuffer and puts it on the screen.
  void push(Win& win, const gfx::Surface& surface) {
    SDL_Surface* fb = SDL_GetWindowSurface(win.sdl);
    if (!fb) return;
    const int w = std::min(fb->w, surface.width());
    const int h = std::min(fb->h, surface.height());
    if (SDL_MUSTLOCK(fb)) SDL_LockSurface(fb);
    if (w < fb->w || h < fb->h) SDL_FillRect(fb, nullptr, 0);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, surface.data(), surface.stride() * 4,
                      fb->format->format, fb->pixels, fb->pitch);
    if (SDL_MUSTLOCK(fb)) SDL_UnlockSurface(fb);
    SDL_UpdateWindowSurface(win.sdl);
    win.drawn = true;
    if (win.exposed) win.pushed_exposed = true;
  }

  void update_icon(Win& win) {
    auto icon = reinterpret_cast<ZorIcon>(send(win.wnd, kMsgGetIcon, 0));
    bool small = true;
    if (!icon) {
      icon = reinterpret_cast<ZorIcon>(send(win.wnd, kMsgGetIcon, 1));
      small = false;
    }
    if (icon == win.icon) return;
    win.icon = icon;
    win.icon_size = {0, 0};
    if (!icon) return;
    // The window layer's own icons, else one of the registered makers'.
    const gfx::Surface* picture = icon_picture(icon, small);
    for (IconPictureFn fn : icon_sources()) {
      if (picture) break;
      picture = fn(icon, small);
    }
    if (!picture || picture->width() <= 0 || picture->height() <= 0) {
      win.icon = nullptr;  // look again next time: its maker may register later
      return;
    }
    // SDL wants alpha: the picture is opaque.
    std::vector<uint32_t> argb(static_cast<size_t>(picture->width()) * picture->height());
    for (int y = 0; y < picture->height(); ++y)
      for (int x = 0; x < picture->width(); ++x)
        argb[static_cast<size_t>(y) * picture->width() + x] = 0xFF000000u | picture->row(y)[x];
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), picture->width(), picture->height(), 32,
                                           picture->width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(win.sdl, s);
    SDL_FreeSurface(s);
    win.icon_size = {picture->width(), picture->height()};
  }

  Win* from_sdl(uint32_t window_id) {
    auto it = by_sdl_id_.find(window_id);
    if (it == by_sdl_id_.end()) return nullptr;
    auto w = wins_.find(it->second);
    return w == wins_.end() ? nullptr : &w->second;
  }

  // A point in an SDL window as a screen point of the window layer: the window
  // shows the surface from its top-left pixel, wherever the display put it.
  static ZorPoint to_screen(const Win& win, int x, int y) {
    return {win.rect.left + x, win.rect.top + y};
  }

  // Where the pointer is now on the screen. While a button is held the window may
  // be moving under it (the window layer drags it), so the events' window-relative
  // positions lag behind; the pointer's own position does not.
  static ZorPoint global_pointer() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
  }

  void queue(const InputEvent& ev) { pending_.push_back(ev); }

  void translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: {
        InputEvent ev;
        ev.kind = InputEvent::kQuit;
        queue(ev);
        break;
      }
      case SDL_WINDOWEVENT:
        window_event(e.window);
        break;
      case SDL_MOUSEMOTION: {
        Win* win = from_sdl(e.motion.windowID);
        if (!win || e.motion.which == SDL_TOUCH_MOUSEID) break;
        InputEvent ev;
        ev.kind = InputEvent::kMouseMove;
        ev.pos = e.motion.state ? global_pointer() : to_screen(*win, e.motion.x, e.motion.y);
        ev.modifiers = mods_;
        queue(ev);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        Win* win = from_sdl(e.button.windowID);
        if (!win || e.button.which == SDL_TOUCH_MOUSEID) break;
        InputEvent ev;
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::kMouseDown : InputEvent::kMouseUp;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT:
            ev.button = 0;
            break;
          case SDL_BUTTON_RIGHT:
            ev.button = 1;
            break;
          case SDL_BUTTON_MIDDLE:
            ev.button = 2;
            break;
          default:
            return;
        }
        // SDL counts on (3 for a triple click); the window layer sees pairs.
        ev.clicks =
            e.type == SDL_MOUSEBUTTONDOWN && e.button.clicks >= 2 && e.button.clicks % 2 == 0 ? 2
                                                                                              : 1;
        ev.pos = e.type == SDL_MOUSEBUTTONUP ? global_pointer()
                                             : to_screen(*win, e.button.x, e.button.y);
        ev.modifiers = mods_;
        queue(ev);
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (!from_sdl(e.wheel.windowID) || e.wheel.which == SDL_TOUCH_MOUSEID) break;
        int dy = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
        if (dy == 0) break;
        InputEvent ev;
        ev.kind = InputEvent::kMouseWheel;
        ev.wheel = dy * 120;
        ev.pos = global_pointer();
        ev.modifiers = mods_;
        queue(ev);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        mods_ = map_modifiers(e.key.keysym.mod);
        const uint32_t key = map_key(e.key.keysym.sym, e.key.keysym.mod);
        if (!key) break;
        InputEvent ev;
        ev.kind = e.type == SDL_KEYDOWN ? InputEvent::kKeyDown : InputEvent::kKeyUp;
        ev.key = key;
        ev.modifiers = mods_;
        queue(ev);
        break;
      }
      case SDL_TEXTINPUT: {
        for (uint32_t unit : utf16_units(e.text.text)) {
          InputEvent ev;
          ev.kind = InputEvent::kChar;
          ev.ch = unit;
          ev.modifiers = mods_;
          queue(ev);
        }
        break;
      }
      default:
        break;
    }
  }

  template <typename T, typename Eq>
  static bool consume(std::deque<T>& q, Eq eq) {
    auto it = std::find_if(q.begin(), q.end(), eq);
    if (it == q.end()) return false;
    q.erase(q.begin(), it + 1);
    return true;
  }

  void window_event(const SDL_WindowEvent& e) {
    Win* win = from_sdl(e.windowID);
    if (!win) return;
    const ZorWnd w = win->wnd;
    switch (e.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
        // The display lost what the window showed: push the framebuffer again.
        win->exposed = true;
        if (win->drawn) {
          SDL_UpdateWindowSurface(win->sdl);
          win->pushed_exposed = true;
        }
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Keys may have been pressed or released while another window had them.
        mods_ = map_modifiers(SDL_GetModState());
        break;
      case SDL_WINDOWEVENT_HIDDEN:
        win->exposed = false;
        win->pushed_exposed = false;
        break;
      case SDL_WINDOWEVENT_MOVED: {
        const ZorPoint p{e.data1, e.data2};
        if (p.x == win->rect.left && p.y == win->rect.top) {
          win->asked_pos.clear();
          break;
        }
        if (consume(win->asked_pos, [&](ZorPoint a) { return a.x == p.x && a.y == p.y; })) break;
        // The desktop moved it: the window layer follows.
        win->rect = rect_at(win->rect, p);
        layer_changed_ = true;
        set_window_pos(w, p.x, p.y, 0, 0, kPosNoSize | kPosNoZOrder | kPosNoActivate);
        break;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        const ZorSize s{e.data1, e.data2};
        if (s.cx == win->rect.right - win->rect.left && s.cy == win->rect.bottom - win->rect.top) {
          win->asked_size.clear();
          break;
        }
        if (consume(win->asked_size, [&](ZorSize a) { return a.cx == s.cx && a.cy == s.cy; }))
          break;
        // The desktop sized it: a sizable window takes the size (the window layer
        // sizes it, it repaints and is presented again); the window layer may also
        // keep it within its limits, and a window that is not sizable keeps its
        // size. Either way the SDL window ends as the window layer has it.
        layer_changed_ = true;
        if (get_style(w) & kWsSizeBox)
          set_window_pos(w, 0, 0, s.cx, s.cy, kPosNoMove | kPosNoZOrder | kPosNoActivate);
        if (Win* again = from_sdl(e.windowID)) resync(*again);
        break;
      }
      case SDL_WINDOWEVENT_CLOSE:
        if (is_enabled(w)) {
          post(w, kMsgClose);
          layer_changed_ = true;
        }
        break;
      default:
        break;
    }
  }

  static ZorRect rect_at(const ZorRect& r, ZorPoint p) {
    return {p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
  }

  static int& count() {
    static int n = 0;
    return n;
  }

  std::chrono::steady_clock::time_point start_;
  bool started_ = false;
  XErrorGuard x_errors_;
  std::unordered_map<ZorWnd, Win> wins_;
  std::unordered_map<uint32_t, ZorWnd> by_sdl_id_;
  std::deque<InputEvent> pending_;
  // Modifiers as of the last key event read. SDL's own state is the one after
  // everything it has pumped, which may be past a release not yet read: text typed
  // with Alt held would arrive as plain characters.
  uint32_t mods_ = 0;
  bool layer_changed_ = false;
  int beeps_ = 0;
};

SdlBackend* active() {
  return dynamic_cast<SdlBackend*>(&backend());
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(std::string* error) {
  // SDL's video and event queue are one per process: so is this backend.
  if (SdlBackend::instances() > 0) {
    if (error) *error = "an SDL backend exists already";
    return nullptr;
  }
  auto b = std::make_unique<SdlBackend>();
  if (!b->start(error)) return nullptr;
  return b;
}

bool sdl_backend_active() {
  return active() != nullptr;
}

uint64_t sdl_native_window(ZorWnd top) {
  SdlBackend* b = active();
  if (!b) return 0;
  const auto* win = b->find(top);
  if (!win) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<uint64_t>(info.info.x11.window);
}

uint32_t sdl_window_id(ZorWnd top) {
  SdlBackend* b = active();
  const auto* win = b ? b->find(top) : nullptr;
  return win ? SDL_GetWindowID(win->sdl) : 0;
}

bool sdl_presented(ZorWnd top) {
  SdlBackend* b = active();
  if (!b) return false;
  const auto* win = b->find(top);
  return win && win->shown && win->pushed_exposed;
}

bool sdl_read_back(ZorWnd top, gfx::Surface* out) {
  SdlBackend* b = active();
  return b && out && b->read_back(top, out);
}

bool sdl_screenshot(ZorWnd top, const std::string& png_path) {
  gfx::Surface s;
  return sdl_read_back(top, &s) && gfx::write_png(s, png_path);
}

void sdl_add_icon_pictures(IconPictureFn fn) {
  auto& v = icon_sources();
  if (fn && std::find(v.begin(), v.end(), fn) == v.end()) v.push_back(fn);
}

void sdl_remove_icon_pictures(IconPictureFn fn) {
  auto& v = icon_sources();
  v.erase(std::remove(v.begin(), v.end(), fn), v.end());
}

ZorSize sdl_window_icon_size(ZorWnd top) {
  SdlBackend* b = active();
  if (!b) return {0, 0};
  const auto* win = b->find(top);
  return win ? win->icon_size : ZorSize{0, 0};
}

int sdl_beeps() {
  SdlBackend* b = active();
  return b ? b->beeps() : 0;
}

}  // namespace ui
