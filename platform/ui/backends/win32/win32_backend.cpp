// The on-screen backend on Win32: one borderless popup per top-level window,
// painting the window's surface with SetDIBitsToDevice, the system's messages
// translated into InputEvents.
#include <zor/ui_win32.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace ui {
namespace {

constexpr wchar_t kClassName[] = L"ZorLayerWindow";

// A window handle from the 32 bits the window layer carries: handles of windows
// are 32-bit values, sign-extended on 64-bit Windows.
HWND to_hwnd(ZorWnd w) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(w)));
}
ZorWnd from_hwnd(HWND h) {
  return static_cast<ZorWnd>(reinterpret_cast<uintptr_t>(h));
}

const wchar_t* wide(const std::u16string& s) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters");
  return reinterpret_cast<const wchar_t*>(s.c_str());
}

// The virtual key of a key message as the window layer's key (0: none of ours).
uint32_t map_key(WPARAM vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<uint32_t>(vk);
  if (vk >= VK_F1 && vk <= VK_F12) return kKeyF1 + static_cast<uint32_t>(vk - VK_F1);
  // The keypad's digits (Num Lock on); without Num Lock it sends the movement keys.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<uint32_t>('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_BACK:
      return kKeyBack;
    case VK_TAB:
      return kKeyTab;
    case VK_RETURN:
      return kKeyEnter;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
      return kKeyShift;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
      return kKeyControl;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      return kKeyAlt;
    case VK_ESCAPE:
      return kKeyEscape;
    case VK_SPACE:
      return kKeySpace;
    case VK_PRIOR:
      return kKeyPageUp;
    case VK_NEXT:
      return kKeyPageDown;
    case VK_END:
      return kKeyEnd;
    case VK_HOME:
      return kKeyHome;
    case VK_LEFT:
      return kKeyLeft;
    case VK_UP:
      return kKeyUp;
    case VK_RIGHT:
      return kKeyRight;
    case VK_DOWN:
      return kKeyDown;
    case VK_INSERT:
      return kKeyInsert;
    case VK_DELETE:
      return kKeyDelete;
    default:
      return 0;
  }
}

// The modifiers held as of the message being handled.
uint32_t modifiers_now() {
  uint32_t m = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) m |= kModShift;
  if (GetKeyState(VK_CONTROL) & 0x8000) m |= kModCtrl;
  if (GetKeyState(VK_MENU) & 0x8000) m |= kModAlt;
  return m;
}

class Win32Backend final : public Backend {
 public:
  struct Win {
    ZorWnd wnd = 0;
    HWND hwnd = nullptr;
    HWND owner = nullptr;      // the system window it is owned by
    ZorRect rect{0, 0, 0, 0};  // where the window layer has it (screen)
    bool shown = false;        // the window layer shows it
    std::u16string title;
  };

  Win32Backend() { ++count(); }
  static int instances() { return count(); }

  bool start(std::string* error) {
    instance_ = GetModuleHandleW(nullptr);
    // The class belongs to the module this code is in (the library's DLL).
    HMODULE self = nullptr;
    if (GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&Win32Backend::window_proc), &self))
      instance_ = self;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Win32Backend::window_proc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kClassName;
    // A class left registered by an earlier load of the library (unloaded since, its
    // backend never destroyed) would call code that is gone: it is made anew.
    UnregisterClassW(kClassName, instance_);
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      if (error) *error = "the window class cannot be registered";
      return false;
    }
    registered_ = true;
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    frequency_ = f.QuadPart > 0 ? f.QuadPart : 1;
    start_ = c.QuadPart;
    return true;
  }

  ~Win32Backend() override {
    for (auto& [id, w] : wins_)
      if (w.hwnd) {
        SetWindowLongPtrW(w.hwnd, GWLP_USERDATA, 0);
        DestroyWindow(w.hwnd);
      }
    wins_.clear();
    if (registered_) UnregisterClassW(kClassName, instance_);
    --count();
  }

  // ---- Backend --------------------------------------------------------------------

  bool next_event(uint64_t deadline_ms, InputEvent* event) override {
    for (;;) {
      pump();
      take_activation();
      if (!pending_.empty()) {
        *event = pending_.front();
        pending_.pop_front();
        return true;
      }
      // A system message changed the window layer (activation, a close): an empty
      // event brings its loop round to dispatch what was posted and paint.
      if (layer_changed_) {
        layer_changed_ = false;
        *event = InputEvent{};
        return true;
      }
      if (quit_) {
        quit_ = false;
        event->kind = InputEvent::kQuit;
        return true;
      }
      const uint64_t now = now_ms();
      if (deadline_ms <= now) return false;
      const DWORD timeout =
          deadline_ms == UINT64_MAX
              ? INFINITE
              : static_cast<DWORD>(std::min<uint64_t>(deadline_ms - now, 1u << 30));
      MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
  }

  void present(ZorWnd top, const gfx::Surface& surface, const ZorRect& rect) override {
    const int w = surface.width(), h = surface.height();
    if (w <= 0 || h <= 0) return;
    Win& win = wins_[top];
    win.wnd = top;
    if (!win.hwnd) {
      win.title = get_text(top);
      win.owner = owner_of(top);
      win.rect = rect;
      // Style: a popup without frame (the window layer draws its own); owned
      // windows have no button on the task bar.
      win.hwnd = CreateWindowExW(win.owner ? 0 : WS_EX_APPWINDOW, kClassName, wide(win.title),
                                 WS_POPUP | WS_CLIPCHILDREN, rect.left, rect.top, w, h, win.owner,
                                 nullptr, instance_, nullptr);
      if (!win.hwnd) {
        wins_.erase(top);
        return;
      }
      SetWindowLongPtrW(win.hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(top));
      by_hwnd_[win.hwnd] = top;
      // The owner as the system keeps it: the window stays above it.
      if (win.owner)
        SetWindowLongPtrW(win.hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(win.owner));
    } else {
      place(win, rect, w, h);
      std::u16string title = get_text(top);
      if (title != win.title) {
        win.title = std::move(title);
        SetWindowTextW(win.hwnd, wide(win.title));
      }
    }
    // Only visible windows are shown; one made visible, or already up when this
    // backend came, has not been announced by window_shown.
    win.shown = is_visible(top);
    if (win.shown && !IsWindowVisible(win.hwnd)) show(win);
    if (win.shown) {
      // Painted now from the surface as it stands (WM_PAINT paints the same).
      InvalidateRect(win.hwnd, nullptr, FALSE);
      UpdateWindow(win.hwnd);
    }
  }

  void window_shown(ZorWnd top, bool shown) override {
    Win& win = wins_[top];
    win.wnd = top;
    win.shown = shown;
    if (!win.hwnd) return;  // made and shown at its first present
    if (shown) {
      if (!IsWindowVisible(win.hwnd)) show(win);
    } else {
      ShowWindow(win.hwnd, SW_HIDE);
    }
  }

  void window_destroyed(ZorWnd top) override {
    auto it = wins_.find(top);
    if (it == wins_.end()) return;
    HWND hwnd = it->second.hwnd;
    wins_.erase(it);
    if (hwnd) {
      by_hwnd_.erase(hwnd);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      DestroyWindow(hwnd);
    }
    if (repost_quit_ && by_hwnd_.empty()) {
      repost_quit_ = false;
      PostQuitMessage(quit_code_);
    }
  }

  ZorSize screen_size() override {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }

  ZorRect work_area() override {
    RECT r;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) {
      const ZorSize s = screen_size();
      return {0, 0, s.cx, s.cy};
    }
    return {r.left, r.top, r.right, r.bottom};
  }

  void beep(uint32_t type) override {
    ++beeps_;
    MessageBeep(type);
  }

  uint64_t now_ms() override {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    const int64_t ticks = c.QuadPart - start_;
    return static_cast<uint64_t>(ticks / frequency_ * 1000 +
                                 (ticks % frequency_) * 1000 / frequency_);
  }

  bool foreign_window(ZorWnd w, ForeignWindow* out) override {
    HWND h = to_hwnd(w);
    if (!w || !IsWindow(h) || ours(h)) return false;
    if (!out) return true;
    HWND top = GetAncestor(h, GA_ROOT);
    if (!top) top = h;
    RECT r{};
    GetWindowRect(top, &r);
    POINT o{0, 0};
    ClientToScreen(top, &o);
    out->top = from_hwnd(top);
    out->rect = {r.left, r.top, r.right, r.bottom};
    out->client_origin = {o.x, o.y};
    out->visible = IsWindowVisible(top) != FALSE;
    out->minimised = IsIconic(top) != FALSE;
    out->enabled = IsWindowEnabled(top) != FALSE;
    return true;
  }

  void enable_foreign(ZorWnd w, bool enable) override {
    HWND h = to_hwnd(w);
    if (IsWindow(h) && !ours(h)) EnableWindow(h, enable ? TRUE : FALSE);
  }

  void activate_foreign(ZorWnd w) override {
    HWND h = to_hwnd(w);
    if (!IsWindow(h) || ours(h)) return;
    SetActiveWindow(h);
    SetForegroundWindow(h);
  }

  // ---- Queries --------------------------------------------------------------------

  HWND native(ZorWnd top) const {
    auto it = wins_.find(top);
    return it == wins_.end() ? nullptr : it->second.hwnd;
  }
  int beeps() const { return beeps_; }

 private:
  bool ours(HWND h) const { return by_hwnd_.count(h) != 0; }

  // The system window a top-level window is owned by: its owner's (ours), or the
  // calling program's window that owns it.
  HWND owner_of(ZorWnd top) const {
    if (const ZorWnd owner = get_top_level(get_owner(top))) return native(owner);
    if (const ZorWnd foreign = get_foreign_owner(top)) {
      HWND h = to_hwnd(foreign);
      if (IsWindow(h)) return h;
    }
    return nullptr;
  }

  // Moves and sizes the system window to where the window layer has it.
  void place(Win& win, const ZorRect& rect, int w, int h) {
    RECT r{};
    GetWindowRect(win.hwnd, &r);
    win.rect = rect;
    if (r.left != rect.left || r.top != rect.top || r.right - r.left != w || r.bottom - r.top != h)
      SetWindowPos(win.hwnd, nullptr, rect.left, rect.top, w, h,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  }

  void show(Win& win) {
    // The window layer activates what it shows (a dialog, a message box); the
    // system follows it.
    ShowWindow(win.hwnd, SW_SHOW);
    SetForegroundWindow(win.hwnd);
    SetActiveWindow(win.hwnd);
    SetFocus(win.hwnd);
  }

  // Every message waiting for this thread, for our windows and the calling
  // program's alike (its windows repaint and run their timers while a dialog is up).
  void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The window layer's loops end on it; the program's own loop sees it again
        // once the last of our windows is gone.
        quit_ = true;
        repost_quit_ = true;
        quit_code_ = static_cast<int>(msg.wParam);
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // The system activated one of our windows (a click, the task switcher): the window
  // layer follows once it is not in the middle of a call.
  void take_activation() {
    const ZorWnd w = activated_;
    activated_ = 0;
    if (!w || !wins_.count(w) || get_active_window() == w) return;
    if (is_visible(w) && is_enabled(w)) set_active_window(w);
  }

  void queue(const InputEvent& ev) { pending_.push_back(ev); }

  // A point in a system window's client area as a screen point.
  static ZorPoint to_screen(HWND hwnd, LPARAM lp) {
    POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    ClientToScreen(hwnd, &p);
    return {p.x, p.y};
  }

  void mouse(HWND hwnd, UINT msg, LPARAM lp) {
    InputEvent ev;
    ev.modifiers = modifiers_now();
    ev.pos = to_screen(hwnd, lp);
    switch (msg) {
      case WM_MOUSEMOVE:
        ev.kind = InputEvent::kMouseMove;
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONDBLCLK:
        ev.kind = InputEvent::kMouseDown;
        ev.button = msg <= WM_LBUTTONDBLCLK ? 0 : msg <= WM_RBUTTONDBLCLK ? 1 : 2;
        ev.clicks =
            msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK ? 2 : 1;
        // The moves and the release reach this window while the button is held,
        // also when the window layer drags it under the pointer.
        ++held_;
        SetCapture(hwnd);
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        ev.kind = InputEvent::kMouseUp;
        ev.button = msg == WM_LBUTTONUP ? 0 : msg == WM_RBUTTONUP ? 1 : 2;
        if (held_ > 0 && --held_ == 0) ReleaseCapture();
        break;
      default:
        return;
    }
    queue(ev);
  }

  void key(UINT msg, WPARAM wp) {
    const uint32_t k = map_key(wp);
    if (!k) return;
    InputEvent ev;
    ev.kind = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN ? InputEvent::kKeyDown : InputEvent::kKeyUp;
    ev.key = k;
    ev.modifiers = modifiers_now();
    queue(ev);
  }

  void character(WPARAM wp) {
    const auto unit = static_cast<uint32_t>(wp);
    // Control characters come from their keys: the window layer makes them itself.
    if (unit < 0x20 || unit == 0x7F) return;
    InputEvent ev;
    ev.kind = InputEvent::kChar;
    ev.ch = unit;
    ev.modifiers = modifiers_now();
    // AltGr arrives as Ctrl+Alt: what it types is a plain character.
    if ((ev.modifiers & (kModCtrl | kModAlt)) == (kModCtrl | kModAlt))
      ev.modifiers &= ~(kModCtrl | kModAlt);
    queue(ev);
  }

  void paint(HWND hwnd, ZorWnd top) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const gfx::Surface* s = window_surface(top);
    int w = 0, h = 0;
    if (s && s->width() > 0 && s->height() > 0) {
      w = std::min<int>(s->width(), client.right);
      h = std::min<int>(s->height(), client.bottom);
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof bi.bmiHeader;
      bi.bmiHeader.biWidth = s->stride();
      bi.bmiHeader.biHeight = -s->height();  // top-down, as the surface is
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      bi.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                        static_cast<UINT>(s->height()), s->data(), &bi, DIB_RGB_COLORS);
    }
    // What the surface does not cover (a size the system gave first) is black.
    if (w < client.right || h < client.bottom) {
      HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      RECT right{w, 0, client.right, client.bottom}, below{0, h, w, client.bottom};
      FillRect(dc, &right, black);
      FillRect(dc, &below, black);
    }
    EndPaint(hwnd, &ps);
  }

  LRESULT handle(HWND hwnd, ZorWnd top, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_PAINT:
        paint(hwnd, top);
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_MBUTTONDBLCLK:
        mouse(hwnd, msg, lp);
        return 0;
      case WM_CAPTURECHANGED:
        held_ = 0;
        return 0;
      case WM_MOUSEWHEEL: {
        InputEvent ev;
        ev.kind = InputEvent::kMouseWheel;
        ev.wheel = GET_WHEEL_DELTA_WPARAM(wp);
        ev.pos = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};  // screen
        ev.modifiers = modifiers_now();
        queue(ev);
        return 0;
      }
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
        // The system's own handling of Alt and F10 (a menu bar we do not have) and
        // of Alt+F4 is the window layer's here.
        key(msg, wp);
        return 0;
      case WM_CHAR:
        character(wp);
        return 0;
      case WM_SYSCHAR:
      case WM_SYSDEADCHAR:
        return 0;  // Alt+key: its key message carries it
      case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
          activated_ = top;
          layer_changed_ = true;
        }
        return 0;
      case WM_CLOSE:
        if (is_enabled(top)) {
          post(top, kMsgClose);
          layer_changed_ = true;
        }
        return 0;
      default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
  }

  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Win32Backend* b = active_backend();
    const auto top = static_cast<ZorWnd>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!b || !top || !b->ours(hwnd)) return DefWindowProcW(hwnd, msg, wp, lp);
    return b->handle(hwnd, top, msg, wp, lp);
  }

  static Win32Backend* active_backend();

  static int& count() {
    static int n = 0;
    return n;
  }

  HINSTANCE instance_ = nullptr;
  bool registered_ = false;
  int64_t frequency_ = 1, start_ = 0;
  std::unordered_map<ZorWnd, Win> wins_;
  std::unordered_map<HWND, ZorWnd> by_hwnd_;
  std::deque<InputEvent> pending_;
  ZorWnd activated_ = 0;
  int held_ = 0;  // mouse buttons held over one of our windows
  bool layer_changed_ = false;
  bool quit_ = false;
  bool repost_quit_ = false;
  int quit_code_ = 0;
  int beeps_ = 0;
};

Win32Backend* Win32Backend::active_backend() {
  return dynamic_cast<Win32Backend*>(&backend());
}

Win32Backend* active() {
  return dynamic_cast<Win32Backend*>(&backend());
}

}  // namespace

std::unique_ptr<Backend> make_win32_backend(std::string* error) {
  if (Win32Backend::instances() > 0) {
    if (error) *error = "a Win32 backend exists already";
    return nullptr;
  }
  auto b = std::make_unique<Win32Backend>();
  if (!b->start(error)) return nullptr;
  return b;
}

bool win32_backend_active() {
  return active() != nullptr;
}

uintptr_t win32_native_window(ZorWnd top) {
  Win32Backend* b = active();
  return b ? reinterpret_cast<uintptr_t>(b->native(top)) : 0;
}

int win32_beeps() {
  Win32Backend* b = active();
  return b ? b->beeps() : 0;
}

}  // namespace ui
