// A Windows program of the plain kind that calls the dialog library as any
// application does: it loads the DLL by name, finds the exports by their plain
// names, opens its own window and runs the rotate and the layers dialog over it on
// the kernel's sample drawing. It uses nothing of the library's window layer: the
// dialogs are owned by its own system window.
//
// It reports on standard output, one line per event, so a test can follow it:
//   host window=0x... rect=L,T,R,B
//   up rotate dialog=0x... rect=L,T,R,B owner_enabled=0 owned=1 centred=1
//   result rotate 1
//   after rotate owner_enabled=1 active=1 foreground=1
//   drawing rotation=30.000,0.000,0.000
// and the same for "layers" (with "up layers/nested ..." for the layer properties
// dialog it opens, and "drawing layers=6 last=NAME"), then "done". The dialog is looked for every
// 50 ms by a timer of the host's window, which runs while the dialog's modal loop does.
//
// "early" runs the rotate dialog with help asked for and no callback: it ends before
// it shows, and the host's window must be given back all the same.
//
//   zor_win_host [--dll NAME] [--kernel NAME] [--dialogs early,rotate,layers]
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The kernel's header has the pen styles under the system's names, with the same
// values.
#undef PS_ENDCAP_ROUND
#undef PS_ENDCAP_SQUARE
#undef PS_ENDCAP_FLAT
#undef PS_JOIN_ROUND
#undef PS_JOIN_BEVEL
#undef PS_JOIN_MITER

#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using RotateFn = int32_t(ZOR_CALL*)(ZorWnd, DrawingHandle*, Point3*, const Point3*, uint32_t,
                                    HelpCallback, void*);
using EditAllLayersFn = int32_t(ZOR_CALL*)(ZorWnd, DrawingHandle*, uint32_t, HelpCallback, void*);
using DrawingFn = int32_t(ZOR_CALL*)(DrawingHandle*);
using SampleFn = int32_t(ZOR_CALL*)(DrawingHandle*, int32_t);
using GetRotationFn = int32_t(ZOR_CALL*)(const DrawingHandle*, Point3*);
using LayerCountFn = int32_t(ZOR_CALL*)(const DrawingHandle*);
using LayerAtFn = int32_t(ZOR_CALL*)(const DrawingHandle*, int32_t, LayerHandle*);
using LayerInfoFn = int32_t(ZOR_CALL*)(const DrawingHandle*, const LayerHandle*, LayerInfo*);

constexpr UINT_PTR kWatchTimer = 1;

// An export by its plain name, as the function type it has (null when missing).
template <typename Fn>
Fn find(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

HWND g_host = nullptr;
std::string g_current;       // the dialog being run ("rotate", "layers")
HWND g_dialog = nullptr;     // its system window, once its "up" line is out
bool g_nested_seen = false;  // a dialog over it ("up layers/nested") was reported

void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The window 32 bits of a handle, as the exports take it.
ZorWnd as_wnd(HWND h) {
  return static_cast<ZorWnd>(reinterpret_cast<uintptr_t>(h));
}

struct Found {
  HWND owner = nullptr;
  HWND dialog = nullptr;
};

BOOL CALLBACK find_owned(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<Found*>(lp);
  if (w != f->owner && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == f->owner) {
    f->dialog = w;
    return FALSE;
  }
  return TRUE;
}

// A dialog up over `owner`: a visible window this thread made that `owner` owns.
HWND owned_by(HWND owner) {
  Found f;
  f.owner = owner;
  EnumThreadWindows(GetCurrentThreadId(), find_owned, reinterpret_cast<LPARAM>(&f));
  return f.dialog;
}

void watch() {
  if (g_current.empty()) return;
  if (g_dialog) {
    // A dialog the dialog opened (the layer properties over the layers list) is
    // owned by the dialog's system window in turn.
    HWND nested = owned_by(g_dialog);
    if (nested && !g_nested_seen) {
      RECT n{};
      GetWindowRect(nested, &n);
      say("up %s/nested dialog=0x%lx rect=%ld,%ld,%ld,%ld owned=%d owner_enabled=%d",
          g_current.c_str(), static_cast<unsigned long>(as_wnd(nested)), n.left, n.top, n.right,
          n.bottom, GetWindow(nested, GW_OWNER) == g_dialog ? 1 : 0,
          IsWindowEnabled(g_host) ? 1 : 0);
      g_nested_seen = true;
    }
    return;
  }
  HWND dlg = owned_by(g_host);
  if (!dlg) return;
  RECT d{}, o{};
  GetWindowRect(dlg, &d);
  GetWindowRect(g_host, &o);
  // Centred within a pixel each way (the halves truncate), unless the work area
  // kept it in.
  const long dx = (d.left + d.right) / 2 - (o.left + o.right) / 2;
  const long dy = (d.top + d.bottom) / 2 - (o.top + o.bottom) / 2;
  const bool centred = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
  say("up %s dialog=0x%lx rect=%ld,%ld,%ld,%ld owner_enabled=%d owned=%d centred=%d",
      g_current.c_str(), static_cast<unsigned long>(as_wnd(dlg)), d.left, d.top, d.right, d.bottom,
      IsWindowEnabled(g_host) ? 1 : 0,
      reinterpret_cast<HWND>(GetWindowLongPtrW(dlg, GWLP_HWNDPARENT)) == g_host ? 1 : 0,
      centred ? 1 : 0);
  g_dialog = dlg;
}

LRESULT CALLBACK host_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      if (wp == kWatchTimer) watch();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT r;
      GetClientRect(w, &r);
      HBRUSH b = CreateSolidBrush(RGB(0x30, 0x60, 0x90));
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(w, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(w, msg, wp, lp);
  }
}

int32_t ZOR_CALL no_help(uint32_t, ZorWnd, int32_t, void*) {
  return 0;
}

// A layer name (UTF-16) as UTF-8.
std::string utf8(const char16_t* text) {
  const auto* w = reinterpret_cast<const wchar_t*>(text);
  const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return "";
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::wstring widen(const std::string& s) {
  return std::wstring(s.begin(), s.end());
}

// After a dialog: the host's window is usable again and has the activation.
void report_after(const char* name) {
  say("after %s owner_enabled=%d active=%d foreground=%d", name, IsWindowEnabled(g_host) ? 1 : 0,
      GetActiveWindow() == g_host ? 1 : 0, GetForegroundWindow() == g_host ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dll = "zorvecdlg.dll", kernel_dll = "zorvk.dll", dialogs = "early,rotate,layers";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--dll")) {
      dll = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--kernel")) {
      kernel_dll = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--dialogs")) {
      dialogs = argv[i + 1];
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }

  HMODULE lib = LoadLibraryW(widen(dll).c_str());
  if (!lib) {
    say("error cannot load %s (%lu)", dll.c_str(), GetLastError());
    return 1;
  }
  auto rotate = find<RotateFn>(lib, "Zor_VecDlgRotate");
  auto edit_all_layers = find<EditAllLayersFn>(lib, "Zor_VecDlgEditAllLayers");
  if (!rotate || !edit_all_layers) {
    say("error the exports are not found by their plain names in %s", dll.c_str());
    return 1;
  }
  // The vector kernel: in the library itself, else in its own DLL beside it.
  HMODULE kernel =
      GetProcAddress(lib, "vk_init_drawing") ? lib : LoadLibraryW(widen(kernel_dll).c_str());
  if (!kernel) {
    say("error cannot load %s (%lu)", kernel_dll.c_str(), GetLastError());
    return 1;
  }
  auto init_drawing = find<DrawingFn>(kernel, "vk_init_drawing");
  auto free_drawing = find<DrawingFn>(kernel, "vk_free_drawing");
  auto make_sample = find<SampleFn>(kernel, "vk_make_sample_drawing");
  auto get_rotation = find<GetRotationFn>(kernel, "vk_get_rotation");
  auto layer_count = find<LayerCountFn>(kernel, "vk_layer_count");
  auto layer_at = find<LayerAtFn>(kernel, "vk_layer_at");
  auto get_layer_info = find<LayerInfoFn>(kernel, "vk_get_layer_info");
  if (!init_drawing || !free_drawing || !make_sample || !get_rotation || !layer_count ||
      !layer_at || !get_layer_info) {
    say("error the kernel's exports are not found");
    return 1;
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = host_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = L"ZorWinHost";
  if (!RegisterClassExW(&wc)) {
    say("error cannot register the host's class");
    return 1;
  }
  g_host =
      CreateWindowExW(WS_EX_APPWINDOW, L"ZorWinHost", L"Zor host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      40, 40, 900, 640, nullptr, nullptr, wc.hInstance, nullptr);
  if (!g_host) {
    say("error cannot create the host's window");
    return 1;
  }
  UpdateWindow(g_host);
  SetForegroundWindow(g_host);
  SetTimer(g_host, kWatchTimer, 50, nullptr);
  {
    RECT r{};
    GetWindowRect(g_host, &r);
    say("host window=0x%lx rect=%ld,%ld,%ld,%ld", static_cast<unsigned long>(as_wnd(g_host)),
        r.left, r.top, r.right, r.bottom);
  }
  // Let the window come up before the first dialog.
  MSG msg;
  for (DWORD until = GetTickCount() + 300; GetTickCount() < until;) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }

  DrawingHandle drawing;
  if (init_drawing(&drawing) != RC_SUCCESS || make_sample(&drawing, 0) != RC_SUCCESS) {
    say("error the sample drawing cannot be made");
    return 1;
  }
  // As the demo opens its dialogs: applying, with the preview and the Help button.
  const uint32_t flags = DLGF_APPLY | DLGF_SHOW_PREVIEW | DLGF_HELP;
  int failures = 0;
  for (size_t from = 0; from < dialogs.size();) {
    size_t comma = dialogs.find(',', from);
    if (comma == std::string::npos) comma = dialogs.size();
    const std::string name = dialogs.substr(from, comma - from);
    from = comma + 1;
    g_current = name;
    g_dialog = nullptr;
    g_nested_seen = false;
    int32_t rc;
    if (name == "early") {
      // Help asked for without a callback: the dialog ends before it shows.
      rc = rotate(as_wnd(g_host), &drawing, nullptr, nullptr, flags, nullptr, nullptr);
    } else if (name == "rotate") {
      rc = rotate(as_wnd(g_host), &drawing, nullptr, nullptr, flags, no_help, nullptr);
    } else if (name == "layers") {
      rc = edit_all_layers(as_wnd(g_host), &drawing, flags, no_help, nullptr);
    } else {
      say("error unknown dialog %s", name.c_str());
      return 2;
    }
    g_current.clear();
    if (!g_dialog && name != "early") {
      say("never up %s", name.c_str());
      ++failures;
    }
    say("result %s %d", name.c_str(), static_cast<int>(rc));
    report_after(name.c_str());
    if (name == "early") {
      // Nothing to say about the drawing.
    } else if (name == "rotate") {
      Point3 r{};
      get_rotation(&drawing, &r);
      say("drawing rotation=%.3f,%.3f,%.3f", r.x, r.y, r.z);
    } else {
      const int32_t count = layer_count(&drawing);
      LayerHandle last{};
      LayerInfo info{};
      info.size = sizeof info;
      std::string name;
      if (count > 0 && layer_at(&drawing, count - 1, &last) == RC_SUCCESS &&
          get_layer_info(&drawing, &last, &info) == RC_SUCCESS)
        name = utf8(info.name);
      say("drawing layers=%d last=%s", static_cast<int>(count), name.c_str());
    }
  }
  free_drawing(&drawing);
  KillTimer(g_host, kWatchTimer);
  DestroyWindow(g_host);
  say("done");
  return failures ? 1 : 0;
}
