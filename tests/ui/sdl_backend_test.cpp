// The on-screen backend on a real X server: each test runs on its own Xvfb (the
// server picks a free display number itself, so tests run in parallel), shows
// dialogs through SDL, photographs them with xwd and drives them with xdotool.
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_sdl.h>

#include <SDL.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// After the test framework's headers: the X headers define names (None, Bool)
// that the framework uses for its own.
#include <SDL_syswm.h>
#undef None
#undef Bool

namespace {

using Clock = std::chrono::steady_clock;

// ---- Processes --------------------------------------------------------------------

struct RunResult {
  int status = -1;  // exit status, -1 when it did not end by itself in time
  std::string out;
};

// Runs a program with its standard output captured, killing it after `timeout_ms`.
RunResult run(const std::vector<std::string>& argv, int timeout_ms = 10000) {
  RunResult r;
  // Everything the child needs is made before fork: after it, only system calls.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return r;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return r;
  }
  if (pid == 0) {
    dup2(fds[1], 1);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) dup2(devnull, 0);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  char buf[65536];
  bool timed_out = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int n = poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      timed_out = n == 0;
      break;
    }
    const ssize_t got = read(fds[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    r.out.append(buf, static_cast<size_t>(got));
  }
  close(fds[0]);
  if (timed_out) kill(pid, SIGKILL);
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = !timed_out && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// ---- The X server -----------------------------------------------------------------

// An Xvfb of its own for this test program: 1024 x 768 at 24 bits. The server
// writes the display number it chose to a pipe (-displayfd), which is free of the
// races of guessing a number; it dies with the test program.
class VirtualDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(fds[0]);
      int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char buf[32];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
    number.erase(number.find('\n'));
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XAUTHORITY");
    // The pointer starts in the middle of the screen; keep it off the dialogs.
    ASSERT_EQ(run({"xdotool", "mousemove", "--sync", "1020", "760"}).status, 0);
  }

  void TearDown() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

[[maybe_unused]] ::testing::Environment* const g_display =
    ::testing::AddGlobalTestEnvironment(new VirtualDisplay);

// ---- X screenshots ----------------------------------------------------------------

struct XShot {
  gfx::Surface pixels;
  int x = 0, y = 0;  // the window's position on the screen
  std::string error;
};

uint32_t be32(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// A window's pixels as the X server has them: xwd's dump (a true-colour ZPixmap)
// read into a surface.
XShot x_screenshot(uint64_t window) {
  XShot shot;
  char id[32];
  std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(window));
  RunResult r = run({"xwd", "-silent", "-id", id});
  const std::string& d = r.out;
  if (r.status != 0 || d.size() < 100) {
    shot.error = "xwd failed";
    return shot;
  }
  const uint32_t header = be32(d, 0), version = be32(d, 4), format = be32(d, 8);
  const uint32_t width = be32(d, 16), height = be32(d, 20), byte_order = be32(d, 28);
  const uint32_t bpp = be32(d, 44), bpl = be32(d, 48), visual_class = be32(d, 52);
  const uint32_t rmask = be32(d, 56), gmask = be32(d, 60), bmask = be32(d, 64);
  const uint32_t ncolours = be32(d, 76);
  shot.x = static_cast<int32_t>(be32(d, 88));
  shot.y = static_cast<int32_t>(be32(d, 92));
  // True colour, or direct colour (Xvfb's default visual) whose channels go
  // through the colour map.
  constexpr uint32_t kTrueColor = 4, kDirectColor = 5;
  if (version != 7 || format != 2 || (bpp != 32 && bpp != 24) ||
      (visual_class != kTrueColor && visual_class != kDirectColor) || rmask != 0xFF0000 ||
      gmask != 0xFF00 || bmask != 0xFF) {
    shot.error = "unexpected xwd format: version " + std::to_string(version) + " format " +
                 std::to_string(format) + " bpp " + std::to_string(bpp) + " class " +
                 std::to_string(visual_class);
    return shot;
  }
  const size_t start = header + size_t{ncolours} * 12;
  if (d.size() < start + size_t{bpl} * height) {
    shot.error = "short xwd dump";
    return shot;
  }
  // Channel maps: identity for true colour; the map's entries for direct colour.
  uint8_t map[3][256];
  for (int i = 0; i < 256; ++i) map[0][i] = map[1][i] = map[2][i] = static_cast<uint8_t>(i);
  if (visual_class == kDirectColor) {
    if (ncolours < 256) {
      shot.error = "direct colour dump without its colour map";
      return shot;
    }
    for (uint32_t i = 0; i < 256; ++i) {
      const size_t e = header + size_t{i} * 12;
      const auto* p = reinterpret_cast<const unsigned char*>(d.data() + e);
      map[0][i] = p[4];  // the high bytes of the 16-bit red, green and blue
      map[1][i] = p[6];
      map[2][i] = p[8];
    }
  }
  gfx::Surface s(static_cast<int>(width), static_cast<int>(height));
  const size_t step = bpp / 8;
  for (uint32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(d.data() + start + size_t{y} * bpl);
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + x * step;
      uint32_t v = 0;
      if (byte_order == 0) {  // LSB first
        for (size_t i = 0; i < step; ++i) v |= uint32_t(p[i]) << (8 * i);
      } else {
        for (size_t i = 0; i < step; ++i) v = (v << 8) | p[i];
      }
      s.row(static_cast<int>(y))[x] = (uint32_t{map[0][(v >> 16) & 0xFF]} << 16) |
                                      (uint32_t{map[1][(v >> 8) & 0xFF]} << 8) | map[2][v & 0xFF];
    }
  }
  shot.pixels = std::move(s);
  return shot;
}

// Where the differing pixels are, for a failure message.
std::string difference(const gfx::Surface& a, const gfx::Surface& b) {
  if (a.width() != b.width() || a.height() != b.height())
    return "sizes " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
           std::to_string(b.width()) + "x" + std::to_string(b.height());
  int n = 0, fx = -1, fy = -1;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.row(y)[x] & 0xFFFFFF) != (b.row(y)[x] & 0xFFFFFF)) {
        if (n++ == 0) fx = x, fy = y;
      }
  if (n == 0) return "";
  return std::to_string(n) + " pixels differ, the first at (" + std::to_string(fx) + ", " +
         std::to_string(fy) + ")";
}

std::string out_path(const std::string& name) {
  return testing::TempDir() + "sdl_" + name + ".png";
}

// ---- The test dialog --------------------------------------------------------------

constexpr uint32_t kTemplateId = 4242;
constexpr uint32_t kIdText = 100, kIdCheck = 101, kIdEdit = 102, kIdAsk = 103;
// The end code of a dialog whose script is through.
constexpr intptr_t kDone = 100;
constexpr intptr_t kTimedOut = -99;
// A timer that only ends the dialog (kTimedOut), for scripts that stop their own.
constexpr uintptr_t kWatchdogTimer = 2;

ui::DialogTemplate smoke_template(bool sizable = false) {
  using namespace ui;
  DialogTemplate t;
  t.id = kTemplateId;
  t.caption = u"Smoke Test";
  t.style =
      kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame | kDsCenter | (sizable ? kWsSizeBox : 0);
  t.cx = 186;
  t.cy = 78;
  t.items = {
      {kIdText, kClassStatic, u"The on-screen backend shows this dialog.", 7, 7, 172, 9,
       kSsLeft | kSsNotify},
      {kIdCheck, kClassButton, u"&Remember", 7, 20, 80, 10, kBsAutoCheckBox | kWsTabStop},
      {kIdEdit, kClassEdit, u"", 7, 34, 172, 12, kEsAutoHScroll | kWsTabStop | kWsBorder},
      {kIdAsk, kClassButton, u"&Ask...", 7, 57, 50, 14, kBsPush | kWsTabStop},
      {kIdOk, kClassButton, u"OK", 75, 57, 50, 14, kBsDefPush | kWsTabStop},
      {kIdCancel, kClassButton, u"Cancel", 129, 57, 50, 14, kBsPush | kWsTabStop},
  };
  return t;
}

// What the dialog does while it runs on screen: a timer looks every 20 ms and
// calls `step` once the dialog is on the screen, until `step` answers true (done);
// the whole run has a deadline after which the dialog ends with kTimedOut.
struct Script {
  std::function<bool(ZorWnd dlg)> step;
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  bool done = false;
  bool in_step = false;
  std::string answer_of_ask;            // the message box's answer, as text
  std::vector<ZorSize> sizes;           // client sizes of the size messages
  std::vector<uint32_t> static_codes;   // notifications of the static text
  uint64_t closed_ms = 0;               // when the close message came (ui::now_ms)
  std::vector<ZorPoint> context_menus;  // screen points of the context-menu requests
  std::vector<int> wheel;               // wheel deltas
};

intptr_t smoke_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  auto* s = reinterpret_cast<Script*>(ui::get_user_data(dlg));
  switch (msg) {
    case ui::kMsgInitDialog:
      ui::set_user_data(dlg, static_cast<uintptr_t>(lp));
      if (lp) ui::set_timer(dlg, 1, 20);
      return 1;
    case ui::kMsgTimer:
      if (wp == kWatchdogTimer) {
        ui::end_dialog(dlg, kTimedOut);
        return 1;
      }
      if (!s || s->in_step) return 1;
      if (Clock::now() > s->deadline) {
        ui::end_dialog(dlg, kTimedOut);
      } else if (!s->done && ui::sdl_presented(dlg)) {
        s->in_step = true;
        s->done = s->step(dlg);
        s->in_step = false;
      }
      return 1;
    case ui::kMsgContextMenu:
      if (s) s->context_menus.push_back({ui::lo_int16(lp), ui::hi_int16(lp)});
      return 1;
    case ui::kMsgMouseWheel:
      if (s) s->wheel.push_back(static_cast<int16_t>(ui::hi_word(wp)));
      return 1;
    case ui::kMsgClose:
      if (s) s->closed_ms = ui::now_ms();
      return 0;
    case ui::kMsgSize:
      if (s) s->sizes.push_back({ui::lo_int16(lp), ui::hi_int16(lp)});
      return 0;
    case ui::kMsgCommand:
      switch (ui::lo_word(wp)) {
        case ui::kIdOk:
        case ui::kIdCancel:
          ui::end_dialog(dlg, ui::lo_word(wp));
          return 1;
        case kIdText:
          if (s) s->static_codes.push_back(ui::hi_word(wp));
          return 1;
        case kIdAsk: {
          const int a = ui::message_box(dlg, u"Go on?", u"Question", ui::kMbYesNo);
          if (s) s->answer_of_ask = std::to_string(a);
          return 1;
        }
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// The headless picture of the test dialog as it first waits for input.
gfx::Surface headless_picture(bool sizable = false) {
  robot::start();
  gfx::Surface pic;
  robot::expect_dialog(kTemplateId, [&](ZorWnd dlg) {
    pic = robot::picture(dlg);
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(ui::dialog_box(smoke_template(sizable), 0, smoke_proc), ui::kIdCancel);
  EXPECT_TRUE(robot::failures().empty());
  return pic;
}

class SdlBackend : public ::testing::Test {
 protected:
  void SetUp() override { robot::start(); }
  void TearDown() override {
    for (ZorWnd w : ui::top_level_windows()) ui::destroy_window(w);
    ui::set_backend(nullptr);
  }

  // Puts the SDL backend in place of the headless one.
  static void start_sdl() {
    std::string error;
    auto b = ui::make_sdl_backend(&error);
    ASSERT_TRUE(b) << error;
    ui::set_backend(std::move(b));
    ASSERT_TRUE(ui::sdl_backend_active());
  }

  // Runs the test dialog on screen with a script.
  intptr_t run_dialog(Script& script, bool sizable = false) {
    return ui::dialog_box(smoke_template(sizable), 0, smoke_proc,
                          reinterpret_cast<ui::LParam>(&script));
  }
};

// A point of a control relative to its top-level window (for xdotool --window).
ZorPoint in_window(ZorWnd dlg, uint32_t id) {
  const ZorPoint c = robot::centre_of(ui::get_dlg_item(dlg, id));
  const ZorRect r = ui::get_window_rect(dlg);
  return {c.x - r.left, c.y - r.top};
}

bool xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(argv).status == 0;
}

// ---- Tests ------------------------------------------------------------------------

// What the X server shows of the dialog is the headless rendering, pixel for pixel;
// reading back the SDL framebuffer gives the same.
TEST_F(SdlBackend, XScreenshotEqualsHeadlessRendering) {
  const gfx::Surface headless = headless_picture();
  ASSERT_GT(headless.width(), 0);
  ASSERT_TRUE(gfx::write_png(headless, out_path("headless")));
  ASSERT_NO_FATAL_FAILURE(start_sdl());

  XShot shot;
  gfx::Surface read_back;
  ZorRect rect{};
  int attempts = 0;
  Script script;
  script.step = [&](ZorWnd dlg) {
    shot = x_screenshot(ui::sdl_native_window(dlg));
    rect = ui::get_window_rect(dlg);
    ui::sdl_read_back(dlg, &read_back);
    EXPECT_TRUE(ui::sdl_screenshot(dlg, out_path("read_back")));
    // The display may still be taking the first picture in: look again a few times.
    if (++attempts < 10 && difference(shot.pixels, headless) != "") return false;
    ui::end_dialog(dlg, kDone);
    return true;
  };
  EXPECT_EQ(run_dialog(script), kDone);
  ASSERT_EQ(shot.error, "");
  ASSERT_TRUE(gfx::write_png(shot.pixels, out_path("x_screenshot")));
  EXPECT_EQ(difference(shot.pixels, headless), "");
  EXPECT_EQ(difference(read_back, headless), "");
  gfx::Surface png;
  ASSERT_TRUE(gfx::read_png(out_path("read_back"), &png));
  EXPECT_EQ(difference(png, headless), "");
  // Borderless, where the window layer put it.
  EXPECT_EQ(shot.x, rect.left);
  EXPECT_EQ(shot.y, rect.top);
}

// Without a display there is no backend, and SDL says why; while one backend
// lives, no second one is made (SDL's video and event queue are one per process).
TEST_F(SdlBackend, RefusedWithoutADisplayOrWhenOneExists) {
  const std::string display = std::getenv("DISPLAY");
  setenv("DISPLAY", ":65000", 1);  // no server there
  std::string error;
  EXPECT_EQ(ui::make_sdl_backend(&error), nullptr);
  EXPECT_NE(error, "");
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_FALSE(ui::sdl_backend_active());

  ASSERT_NO_FATAL_FAILURE(start_sdl());
  error.clear();
  EXPECT_EQ(ui::make_sdl_backend(&error), nullptr);
  EXPECT_NE(error, "");
  EXPECT_TRUE(ui::sdl_backend_active());
}

// Ctrl+C stops a program that shows a modal dialog on screen, as it stops any
// other program (the interrupt is not turned into an event the dialog ignores).
TEST_F(SdlBackend, InterruptStopsTheProgram) {
  EXPECT_EXIT(
      {
        std::string error;
        auto b = ui::make_sdl_backend(&error);
        if (!b) std::exit(3);
        ui::set_backend(std::move(b));
        Script script;
        script.deadline = Clock::now() + std::chrono::seconds(5);
        script.step = [](ZorWnd) {
          raise(SIGINT);
          return true;
        };
        run_dialog(script);
        std::exit(4);  // the dialog outlived the interrupt
      },
      testing::KilledBySignal(SIGINT), "");
}

// SDL wakes a thread that waits for events with an event sent to its newest window
// over a second connection to the server. When that window is destroyed before the
// server reads the send (as a loaded server may do), the server refuses the send; the
// program goes on and ends as it should, the refusal read when SDL closes its
// connections. The server is held with a grab meanwhile, so that the order is certain.
TEST_F(SdlBackend, AWakeupForAWindowAlreadyGoneEndsNothing) {
  EXPECT_EXIT(
      {
        std::string error;
        auto b = ui::make_sdl_backend(&error);
        if (!b) std::exit(3);
        ui::set_backend(std::move(b));
        const ZorWnd dlg = ui::create_dialog(smoke_template(), 0, smoke_proc);
        ui::show_window(dlg, true);
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end && !ui::sdl_presented(dlg)) {
          ui::process_pending();
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!ui::sdl_presented(dlg) ||
            !SDL_GetWindowWMInfo(SDL_GetWindowFromID(ui::sdl_window_id(dlg)), &info) || !x11)
          std::exit(5);
        using DisplayFn = int (*)(Display*);
        using SyncFn = int (*)(Display*, int);
        auto grab = reinterpret_cast<DisplayFn>(dlsym(x11, "XGrabServer"));
        auto ungrab = reinterpret_cast<DisplayFn>(dlsym(x11, "XUngrabServer"));
        auto sync = reinterpret_cast<SyncFn>(dlsym(x11, "XSync"));
        if (!grab || !ungrab || !sync) std::exit(6);
        Display* display = info.info.x11.display;
        grab(display);
        sync(display, 0);
        // Another thread's event while this one waits: SDL sends the wake-up, which
        // the server keeps until the grab ends.
        std::thread other([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          SDL_Event e{};
          e.type = SDL_USEREVENT;
          SDL_PushEvent(&e);
        });
        SDL_Event e;
        SDL_WaitEventTimeout(&e, 300);
        other.join();
        ui::destroy_window(dlg);
        ungrab(display);
        sync(display, 0);
        ui::set_backend(nullptr);
        dlclose(x11);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A modeless dialog that is up before the on-screen backend comes appears on the
// screen as it was drawn headless.
TEST_F(SdlBackend, WindowUpBeforeTheBackendAppears) {
  ZorWnd dlg = ui::create_dialog(smoke_template(), 0, smoke_proc);
  ASSERT_NE(dlg, 0u);
  ui::show_window(dlg, true);
  robot::settle();
  const gfx::Surface headless = robot::picture(dlg);
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  const auto end = Clock::now() + std::chrono::seconds(20);
  XShot shot;
  while (Clock::now() < end) {
    ui::process_pending();
    if (ui::sdl_presented(dlg)) {
      shot = x_screenshot(ui::sdl_native_window(dlg));
      if (difference(shot.pixels, headless).empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(ui::sdl_presented(dlg));
  ASSERT_EQ(shot.error, "");
  EXPECT_EQ(difference(shot.pixels, headless), "");
  ui::destroy_window(dlg);
  EXPECT_EQ(ui::sdl_native_window(dlg), 0u);
}

// A person's clicks and typing through the X server reach the controls: the check
// box, the edit, and OK ends the dialog with 1.
TEST_F(SdlBackend, ClicksAndTypingThroughTheDisplay) {
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  Script script;
  uint64_t xwin = 0;
  std::string typed;
  bool checked = false;
  int stage = 0;
  script.step = [&](ZorWnd dlg) {
    xwin = ui::sdl_native_window(dlg);
    const std::string id = std::to_string(xwin);
    switch (stage++) {
      case 0: {
        const ZorPoint check = in_window(dlg, kIdCheck);
        const ZorPoint edit = in_window(dlg, kIdEdit);
        EXPECT_TRUE(xdotool({"mousemove", "--window", id, std::to_string(check.x),
                             std::to_string(check.y), "click", "1"}));
        EXPECT_TRUE(xdotool({"mousemove", "--window", id, std::to_string(edit.x),
                             std::to_string(edit.y), "click", "1"}));
        EXPECT_TRUE(xdotool({"type", "--delay", "5", "Zor 42 <ok> x"}));
        // Back over the last character: the Backspace key.
        EXPECT_TRUE(xdotool({"key", "BackSpace"}));
        return false;
      }
      case 1:
        // The events are queued at the X server's end; let the loop take them in.
        return false;
      default: {
        typed = ui::to_utf8(ui::get_dlg_item_text(dlg, kIdEdit));
        if (typed != "Zor 42 <ok> " && stage < 50) return false;
        checked = ui::is_dlg_button_checked(dlg, kIdCheck) == ui::kChecked;
        const ZorPoint ok = in_window(dlg, ui::kIdOk);
        EXPECT_TRUE(xdotool({"mousemove", "--window", id, std::to_string(ok.x),
                             std::to_string(ok.y), "click", "1"}));
        return true;
      }
    }
  };
  EXPECT_EQ(run_dialog(script), ui::kIdOk);
  EXPECT_NE(xwin, 0u);
  EXPECT_EQ(typed, "Zor 42 <ok> ");
  EXPECT_TRUE(checked);
}

// Text the input method composes arrives as SDL text events in UTF-8 (xdotool's
// keyboard has no keys for it): it reaches the focused edit as UTF-16, characters
// beyond the basic plane as surrogate pairs, and malformed bytes are dropped.
TEST_F(SdlBackend, ComposedTextReachesTheEditAsUtf16) {
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  Script script;
  std::u16string typed;
  int stage = 0;
  script.step = [&](ZorWnd dlg) {
    if (stage++ == 0) {
      ui::set_focus(ui::get_dlg_item(dlg, kIdEdit));
      for (const char* text :
           {"d\xC3\xA9j\xC3\xA0 ", "\xE2\x82\xAC\xF0\x9F\x98\x80", "\xFF\xC3!"}) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = 0;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        EXPECT_EQ(SDL_PushEvent(&e), 1);
      }
      return false;
    }
    typed = ui::get_dlg_item_text(dlg, kIdEdit);
    ui::end_dialog(dlg, kDone);
    return true;
  };
  EXPECT_EQ(run_dialog(script), kDone);
  EXPECT_EQ(typed, u"d\u00e9j\u00e0 \u20ac\U0001F600!");
}

// Clicks in quick succession: the second is a double click, the third a click
// again (the window layer sees pairs).
TEST_F(SdlBackend, DoubleAndTripleClicks) {
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  Script script;
  int stage = 0;
  script.step = [&](ZorWnd dlg) {
    if (stage++ == 0) {
      const ZorPoint p = in_window(dlg, kIdText);
      EXPECT_TRUE(xdotool({"mousemove", "--window", std::to_string(ui::sdl_native_window(dlg)),
                           std::to_string(p.x), std::to_string(p.y), "click", "--repeat", "3",
                           "--delay", "60", "1"}));
      return false;
    }
    if (script.static_codes.size() < 3 && stage < 50) return false;
    ui::end_dialog(dlg, kDone);
    return true;
  };
  EXPECT_EQ(run_dialog(script), kDone);
  EXPECT_EQ(script.static_codes,
            (std::vector<uint32_t>{ui::kStnClicked, ui::kStnDblClk, ui::kStnClicked}));
}

// The right button asks for the context menu where it was released; the wheel
// turns by 120 a notch, up positive.
TEST_F(SdlBackend, RightButtonAndWheel) {
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  Script script;
  ZorPoint at{};
  int stage = 0;
  script.step = [&](ZorWnd dlg) {
    if (stage++ == 0) {
      const ZorPoint p = in_window(dlg, kIdText);
      const ZorRect r = ui::get_window_rect(dlg);
      at = {r.left + p.x, r.top + p.y};
      EXPECT_TRUE(xdotool({"mousemove", "--window", std::to_string(ui::sdl_native_window(dlg)),
                           std::to_string(p.x), std::to_string(p.y), "click", "3", "click", "4",
                           "click", "5", "click", "5"}));
      return false;
    }
    if (script.wheel.size() < 3 && stage < 50) return false;
    ui::end_dialog(dlg, kDone);
    return true;
  };
  EXPECT_EQ(run_dialog(script), kDone);
  ASSERT_EQ(script.context_menus.size(), 1u);
  EXPECT_EQ(script.context_menus[0].x, at.x);
  EXPECT_EQ(script.context_menus[0].y, at.y);
  EXPECT_EQ(script.wheel, (std::vector<int>{120, -120, -120}));
}

// Keys with modifiers from the keyboard: Shift+Tab goes back from the first
// control to the last, Alt and a mnemonic letter clicks the check box once (the
// letter's character, typed with Alt held, is no second mnemonic), Escape is the
// Cancel command.
TEST_F(SdlBackend, KeysWithModifiers) {
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  Script script;
  uint32_t focus_first = 0, focus_back = 0, focus_mnemonic = 0;
  int check = -1;
  int stage = 0, ticks = 0;
  script.step = [&](ZorWnd dlg) {
    const std::string id = std::to_string(ui::sdl_native_window(dlg));
    const uint32_t focus = ui::get_id(ui::get_focus());
    ++ticks;
    switch (stage) {
      case 0: {
        focus_first = focus;
        const ZorPoint p = in_window(dlg, kIdText);
        // Keys go to the window under the pointer (no window manager gives focus).
        EXPECT_TRUE(xdotool({"mousemove", "--window", id, std::to_string(p.x), std::to_string(p.y),
                             "key", "shift+Tab"}));
        ++stage;
        return false;
      }
      case 1:
        if (focus == focus_first && ticks < 50) return false;
        focus_back = focus;
        EXPECT_TRUE(xdotool({"key", "alt+r"}));
        ++stage;
        return false;
      case 2:
        if (focus == focus_back && ticks < 100) return false;
        ++stage;
        return false;  // one more round for anything that would follow
      default:
        focus_mnemonic = focus;
        check = ui::is_dlg_button_checked(dlg, kIdCheck);
        EXPECT_TRUE(xdotool({"key", "Escape"}));
        return true;
    }
  };
  EXPECT_EQ(run_dialog(script), ui::kIdCancel);
  EXPECT_EQ(focus_first, kIdCheck);
  EXPECT_EQ(focus_back, static_cast<uint32_t>(ui::kIdCancel));
  EXPECT_EQ(focus_mnemonic, kIdCheck);
  EXPECT_EQ(check, ui::kChecked);
}

// The desktop closes the window (its close button, Alt+F4 in the window manager):
// the dialog gets the close message at once, though no input and no timer wakes
// its loop (else only the watchdog would, seconds later), and Cancel ends it.
TEST_F(SdlBackend, DesktopCloseReachesAnIdleDialog) {
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  Script script;
  uint64_t pushed_ms = 0;
  script.step = [&](ZorWnd dlg) {
    ui::kill_timer(dlg, 1);
    ui::set_timer(dlg, kWatchdogTimer, 10000);
    pushed_ms = ui::now_ms();
    // What SDL makes of the window manager's request to close the window.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = ui::sdl_window_id(dlg);
    EXPECT_NE(e.window.windowID, 0u);
    EXPECT_EQ(SDL_PushEvent(&e), 1);
    return true;
  };
  EXPECT_EQ(run_dialog(script), ui::kIdCancel);
  ASSERT_NE(script.closed_ms, 0u);
  EXPECT_LT(script.closed_ms - pushed_ms, 5000u);
}

// A message box opened from the dialog runs its own modal loop in a window of its
// own, above the dialog; answering it with a click returns to the dialog, which
// has the keyboard again.
TEST_F(SdlBackend, NestedMessageBoxInItsOwnWindow) {
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  Script script;
  uint64_t outer = 0, inner = 0;
  XShot box_shot;
  gfx::Surface box_surface;
  std::string transient_for;
  int stage = 0;
  // The dialog's timer goes on firing inside the message box's loop, so one script
  // drives both windows.
  script.step = [&](ZorWnd dlg) {
    if (stage == 0) {
      ++stage;
      outer = ui::sdl_native_window(dlg);
      const ZorPoint ask = in_window(dlg, kIdAsk);
      EXPECT_TRUE(xdotool({"mousemove", "--window", std::to_string(outer), std::to_string(ask.x),
                           std::to_string(ask.y), "click", "1"}));
      return false;
    }
    const ZorWnd box = ui::current_modal();
    if (stage == 1 && box != dlg && ui::dialog_template_id(box) == ui::kMessageBoxTemplateId) {
      if (!ui::sdl_presented(box)) return false;
      ++stage;
      inner = ui::sdl_native_window(box);
      transient_for = run({"xprop", "-id", std::to_string(inner), "WM_TRANSIENT_FOR"}).out;
      // The box on the screen is the box the window layer drew.
      box_shot = x_screenshot(inner);
      if (const gfx::Surface* sf = ui::window_surface(box)) box_surface = *sf;
      const ZorPoint yes = in_window(box, ui::kIdYes);
      EXPECT_TRUE(xdotool({"mousemove", "--window", std::to_string(inner), std::to_string(yes.x),
                           std::to_string(yes.y), "click", "1"}));
      return false;
    }
    if (script.answer_of_ask.empty()) return false;
    // The keyboard is the dialog's again, wherever the pointer is: Escape cancels.
    EXPECT_TRUE(xdotool({"mousemove", "1020", "760", "key", "Escape"}));
    return true;
  };
  EXPECT_EQ(run_dialog(script), ui::kIdCancel);
  EXPECT_EQ(script.answer_of_ask, std::to_string(ui::kIdYes));
  EXPECT_NE(inner, 0u);
  EXPECT_NE(inner, outer);
  // The desktop keeps the box above the dialog that owns it.
  char owner[64];
  std::snprintf(owner, sizeof owner, "window id # 0x%llx", static_cast<unsigned long long>(outer));
  EXPECT_NE(transient_for.find(owner), std::string::npos) << transient_for;
  ASSERT_EQ(box_shot.error, "");
  ASSERT_TRUE(gfx::write_png(box_shot.pixels, out_path("message_box")));
  EXPECT_EQ(difference(box_shot.pixels, box_surface), "");
}

// Dragging the caption moves the X window with the dialog; dragging the corner
// of a sizable dialog sizes both, the dialog gets the size message and repaints,
// and the screen shows the repainted surface.
TEST_F(SdlBackend, CaptionDragMovesAndFrameDragSizes) {
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  Script script;
  ZorRect before{}, moved{}, sized{}, client{};
  XShot shot;
  gfx::Surface surface;
  int stage = 0;
  script.step = [&](ZorWnd dlg) {
    const std::string id = std::to_string(ui::sdl_native_window(dlg));
    switch (stage++) {
      case 0: {
        before = ui::get_window_rect(dlg);
        const ZorPoint cap{60, 8};  // on the caption, clear of its buttons
        EXPECT_TRUE(
            xdotool({"mousemove", "--window", id, std::to_string(cap.x), std::to_string(cap.y),
                     "mousedown", "1", "mousemove_relative", "--", "-10", "-5",
                     "mousemove_relative", "--", "-30", "-15", "mouseup", "1"}));
        return false;
      }
      case 1:
      case 2:
        return false;
      case 3: {
        moved = ui::get_window_rect(dlg);
        const int w = moved.right - moved.left, h = moved.bottom - moved.top;
        EXPECT_TRUE(xdotool({"mousemove", "--window", id, std::to_string(w - 2),
                             std::to_string(h - 2), "mousedown", "1", "mousemove_relative", "20",
                             "10", "mousemove_relative", "20", "20", "mouseup", "1"}));
        return false;
      }
      case 4:
      case 5:
        return false;
      default: {
        if (!ui::sdl_presented(dlg)) return false;
        sized = ui::get_window_rect(dlg);
        client = ui::get_client_rect(dlg);
        shot = x_screenshot(ui::sdl_native_window(dlg));
        if (const gfx::Surface* s = ui::window_surface(dlg)) surface = *s;
        if (stage < 30 && difference(shot.pixels, surface) != "") return false;
        ui::end_dialog(dlg, kDone);
        return true;
      }
    }
  };
  EXPECT_EQ(run_dialog(script, true), kDone);
  EXPECT_EQ(moved.left, before.left - 40);
  EXPECT_EQ(moved.top, before.top - 20);
  EXPECT_EQ(sized.left, moved.left);
  EXPECT_EQ(sized.right - sized.left, moved.right - moved.left + 40);
  EXPECT_EQ(sized.bottom - sized.top, moved.bottom - moved.top + 30);
  ASSERT_EQ(shot.error, "");
  ASSERT_TRUE(gfx::write_png(shot.pixels, out_path("sized")));
  EXPECT_EQ(shot.x, sized.left);
  EXPECT_EQ(shot.y, sized.top);
  EXPECT_EQ(difference(shot.pixels, surface), "");
  // The last size message gave the client size the dialog ended with.
  ASSERT_FALSE(script.sizes.empty());
  EXPECT_EQ(script.sizes.back().cx, client.right);
  EXPECT_EQ(script.sizes.back().cy, client.bottom);
}

// The desktop moves and sizes the X window (as a window manager does): the window
// layer follows; a sizable dialog takes the new size, gets the size message and
// repaints, and the screen shows its surface; a dialog that is not sizable keeps
// its size on the screen.
TEST_F(SdlBackend, DesktopMovesAndSizesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  for (bool sizable : {true, false}) {
    SCOPED_TRACE(sizable ? "sizable" : "fixed size");
    Script script;
    ZorRect before{}, after{}, client_before{};
    XShot shot;
    gfx::Surface surface;
    int stage = 0;
    script.step = [&](ZorWnd dlg) {
      const std::string id = std::to_string(ui::sdl_native_window(dlg));
      if (stage++ == 0) {
        before = ui::get_window_rect(dlg);
        client_before = ui::get_client_rect(dlg);
        EXPECT_TRUE(xdotool({"windowmove", "--sync", id, "40", "30"}));
        EXPECT_TRUE(xdotool({"windowsize", id, std::to_string(before.right - before.left + 50),
                             std::to_string(before.bottom - before.top + 30)}));
        return false;
      }
      after = ui::get_window_rect(dlg);
      const bool settled = after.left == 40 && after.top == 30 &&
                           (!sizable || after.right - after.left != before.right - before.left);
      if (!ui::sdl_presented(dlg) || (!settled && stage < 50)) return false;
      shot = x_screenshot(ui::sdl_native_window(dlg));
      if (const gfx::Surface* sf = ui::window_surface(dlg)) surface = *sf;
      if (stage < 50 && difference(shot.pixels, surface) != "") return false;
      ui::end_dialog(dlg, kDone);
      return true;
    };
    EXPECT_EQ(run_dialog(script, sizable), kDone);
    EXPECT_EQ(after.left, 40);
    EXPECT_EQ(after.top, 30);
    EXPECT_EQ(after.right - after.left, before.right - before.left + (sizable ? 50 : 0));
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + (sizable ? 30 : 0));
    ASSERT_EQ(shot.error, "");
    EXPECT_EQ(shot.x, 40);
    EXPECT_EQ(shot.y, 30);
    EXPECT_EQ(difference(shot.pixels, surface), "");
    if (sizable) {
      // The last size message gave the new client size.
      ASSERT_FALSE(script.sizes.empty());
      EXPECT_EQ(script.sizes.back().cx, client_before.right + 50);
      EXPECT_EQ(script.sizes.back().cy, client_before.bottom + 30);
    }
  }
}

// The picture of an icon some library made: a 16 x 16 small and a 32 x 32 large one.
struct TestIcon {
  gfx::Surface small{16, 16, ZOR_RGB(200, 30, 30)};
  gfx::Surface large{32, 32, ZOR_RGB(30, 30, 200)};
};
TestIcon* g_icon = nullptr;
const gfx::Surface* test_icon_picture(ZorIcon icon, bool small) {
  if (!g_icon || reinterpret_cast<TestIcon*>(icon) != g_icon) return nullptr;
  return small ? &g_icon->small : &g_icon->large;
}

// A window's small icon becomes the X window's icon (the desktop shows it in task
// bars and switchers).
TEST_F(SdlBackend, SmallIconBecomesTheWindowIcon) {
  ASSERT_NO_FATAL_FAILURE(start_sdl());
  TestIcon icon;
  g_icon = &icon;
  ui::sdl_add_icon_pictures(&test_icon_picture);
  ZorSize size{};
  std::string xprop;
  Script script;
  int stage = 0;
  script.step = [&](ZorWnd dlg) {
    if (stage++ == 0) {
      ui::send(dlg, ui::kMsgSetIcon, 0, reinterpret_cast<ui::LParam>(&icon));
      return false;
    }
    size = ui::sdl_window_icon_size(dlg);
    // As numbers, not as xprop's picture of the icon.
    xprop = run({"xprop", "-id", std::to_string(ui::sdl_native_window(dlg)), "-notype", "-f",
                 "_NET_WM_ICON", "32c", " = $0+", "_NET_WM_ICON"})
                .out;
    ui::end_dialog(dlg, kDone);
    return true;
  };
  EXPECT_EQ(run_dialog(script), kDone);
  ui::sdl_remove_icon_pictures(&test_icon_picture);
  g_icon = nullptr;
  EXPECT_EQ(size.cx, 16);
  EXPECT_EQ(size.cy, 16);
  // Width, height, then ARGB pixels: opaque red.
  EXPECT_NE(xprop.find("_NET_WM_ICON = 16, 16, 4291304990, "), std::string::npos) << xprop;
}

}  // namespace
