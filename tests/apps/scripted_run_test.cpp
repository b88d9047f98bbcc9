// The interactive demo on a real X server (run under xvfb-run): the scripted run
// opens the rotate dialog over the viewer, the X server's picture of that dialog
// equals its gallery picture, and a click on OK (through the X server, as a person
// clicks) closes it with RC_SUCCESS.

#include <zor/gfx.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A child process with its standard output in a pipe; killed when dropped.
class Child {
 public:
  explicit Child(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (out_ >= 0) close(out_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The next line of output that starts with `prefix`, waiting until `deadline`.
  std::string line_starting(const std::string& prefix, Clock::time_point deadline) {
    for (;;) {
      size_t nl;
      while ((nl = buffer_.find('\n')) != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || out_ < 0) return "";
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return "";
      buffer_.append(buf, static_cast<size_t>(n));
    }
  }
  // The exit status, waiting until `deadline` (-1: still running, then killed).
  int wait_exit(Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// The output of a command, bounded by `timeout 60`.
bool run_capture(const std::string& cmd, std::string* out) {
  FILE* p = popen(("timeout 60 " + cmd).c_str(), "r");
  if (!p) return false;
  char buf[65536];
  size_t n;
  out->clear();
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  return pclose(p) == 0;
}

uint32_t be32(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// A window's pixels as the X server has them (xwd's true- or direct-colour dump).
bool x_screenshot(const std::string& window, gfx::Surface* out, std::string* why) {
  std::string d;
  if (!run_capture("xwd -silent -id " + window, &d) || d.size() < 100) {
    *why = "xwd failed";
    return false;
  }
  const uint32_t header = be32(d, 0), width = be32(d, 16), height = be32(d, 20);
  const uint32_t byte_order = be32(d, 28), bpp = be32(d, 44), bpl = be32(d, 48);
  const uint32_t visual = be32(d, 52), ncolours = be32(d, 76);
  if ((bpp != 32 && bpp != 24) || (visual != 4 && visual != 5) || be32(d, 56) != 0xFF0000) {
    *why = "unexpected xwd format";
    return false;
  }
  const size_t start = header + size_t{ncolours} * 12;
  if (d.size() < start + size_t{bpl} * height) {
    *why = "short xwd dump";
    return false;
  }
  uint8_t map[3][256];
  for (int i = 0; i < 256; ++i) map[0][i] = map[1][i] = map[2][i] = static_cast<uint8_t>(i);
  if (visual == 5 && ncolours >= 256)  // direct colour: through the colour map
    for (uint32_t i = 0; i < 256; ++i) {
      const auto* e = reinterpret_cast<const unsigned char*>(d.data() + header + i * 12);
      map[0][i] = e[4], map[1][i] = e[6], map[2][i] = e[8];
    }
  gfx::Surface s(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(d.data() + start + size_t{y} * bpl);
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + x * (bpp / 8);
      uint32_t v = 0;
      for (uint32_t i = 0; i < bpp / 8; ++i)
        v = byte_order == 0 ? v | (uint32_t(p[i]) << (8 * i)) : (v << 8) | p[i];
      s.row(static_cast<int>(y))[x] = (uint32_t{map[0][(v >> 16) & 0xFF]} << 16) |
                                      (uint32_t{map[1][(v >> 8) & 0xFF]} << 8) | map[2][v & 0xFF];
    }
  }
  *out = std::move(s);
  return true;
}

int differing(const gfx::Surface& a, const gfx::Surface& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.row(y)[x] & 0xFFFFFF) != (b.row(y)[x] & 0xFFFFFF);
  return n;
}

// Pixels of the X server's picture of `window` that differ from `want`, looking a
// few times while the display may still be taking the first picture in; -1 when
// the sizes differ. The picture is left in *x.
int x_differing(const std::string& window, const gfx::Surface& want, gfx::Surface* x) {
  std::string why;
  int diff = -1;
  for (int attempt = 0; attempt < 20 && diff != 0; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!x_screenshot(window, x, &why)) {
      ADD_FAILURE() << why;
      return -1;
    }
    diff = differing(*x, want);
  }
  return diff;
}

// The value after "name=" in a line.
std::string field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + name.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

TEST(DemoScriptedRun, RotateDialogOnScreenMatchesItsGalleryPicture) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  const std::string dir = testing::TempDir() + "apps_scripted_gallery_" + std::to_string(getpid());
  {  // The gallery as the program makes it, without the display.
    std::string out;
    ASSERT_TRUE(
        run_capture("env -u DISPLAY " + std::string(ZOR_DEMO_EXE) + " --gallery " + dir, &out))
        << out;
  }
  gfx::Surface gallery;
  ASSERT_TRUE(gfx::read_png(dir + "/rotate.png", &gallery));

  const std::string shot =
      testing::TempDir() + "apps_scripted_rotate_readback_" + std::to_string(getpid()) + ".png";
  Child demo({ZOR_DEMO_EXE, "--script", "rotate", "--shot", shot, "--timeout", "60"});
  const std::string shown =
      demo.line_starting("shown rotate", Clock::now() + std::chrono::seconds(60));
  ASSERT_NE(shown, "") << "the dialog did not come up";
  const std::string window = field(shown, "window");
  ASSERT_NE(window, "");

  gfx::Surface x;
  const int diff = x_differing(window, gallery, &x);
  gfx::write_png(x, testing::TempDir() + "apps_scripted_rotate_x.png");
  EXPECT_EQ(diff, 0) << "the X screenshot (" << x.width() << "x" << x.height()
                     << ") differs from the gallery's rotate.png (" << gallery.width() << "x"
                     << gallery.height() << ")";
  gfx::Surface read_back;
  ASSERT_TRUE(gfx::read_png(shot, &read_back));
  EXPECT_EQ(differing(read_back, gallery), 0);

  // OK, clicked through the X server.
  const std::string ok = field(shown, "ok");
  const size_t comma = ok.find(',');
  ASSERT_NE(comma, std::string::npos);
  std::string ignored;
  ASSERT_TRUE(run_capture("xdotool mousemove --sync --window " + window + " " +
                              ok.substr(0, comma) + " " + ok.substr(comma + 1) + " click 1",
                          &ignored));
  const std::string result =
      demo.line_starting("result rotate", Clock::now() + std::chrono::seconds(30));
  EXPECT_EQ(result, "result rotate RC_SUCCESS (1)");
  const std::string status = demo.line_starting("status", Clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(status, "status Rotate (Zor_VecDlgRotate): RC_SUCCESS (1)");
  EXPECT_EQ(demo.line_starting("drawing", Clock::now() + std::chrono::seconds(10)),
            "drawing unchanged");
  EXPECT_EQ(demo.wait_exit(Clock::now() + std::chrono::seconds(30)), 0);
}

// Step mode on the screen's own clock: "+ X" held down through the X server steps
// the drawing while it is held (one step every 100 ms); OK commits the steps.
TEST(DemoScriptedRun, StepModeHeldOnScreenChangesTheDrawing) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  Child demo({ZOR_DEMO_EXE, "--script", "rotate_steps", "--timeout", "60"});
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  const std::string shown = demo.line_starting("shown rotate_steps", deadline);
  ASSERT_NE(shown, "") << "the dialog did not come up";
  const std::string window = field(shown, "window");
  const std::string plus = demo.line_starting("button 28001 ", deadline);  // "+ X"
  ASSERT_NE(plus, "");
  const std::string at = plus.substr(13, plus.find(' ', 13) - 13);
  const std::string x = at.substr(0, at.find(',')), y = at.substr(at.find(',') + 1);
  std::string ignored;
  ASSERT_TRUE(run_capture("xdotool mousemove --sync --window " + window + " " + x + " " + y +
                              " mousedown 1 sleep 0.55 mouseup 1",
                          &ignored));
  const std::string ok = field(shown, "ok");
  ASSERT_TRUE(run_capture("xdotool mousemove --sync --window " + window + " " +
                              ok.substr(0, ok.find(',')) + " " + ok.substr(ok.find(',') + 1) +
                              " click 1",
                          &ignored));
  EXPECT_EQ(demo.line_starting("result rotate_steps", Clock::now() + std::chrono::seconds(30)),
            "result rotate_steps RC_SUCCESS (1)");
  EXPECT_EQ(demo.line_starting("drawing", Clock::now() + std::chrono::seconds(10)),
            "drawing changed");
  EXPECT_EQ(demo.wait_exit(Clock::now() + std::chrono::seconds(30)), 0);
}

// The object sheet on the screen: the script selects the drawing's first rectangle
// as a click does and presses Edit object; the sheet the X server shows equals the
// gallery's picture of it, and OK through the X server sets the object unchanged.
TEST(DemoScriptedRun, ObjectSheetOnScreenMatchesItsGalleryPicture) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  const std::string dir = testing::TempDir() + "apps_scripted_sheet_" + std::to_string(getpid());
  {
    std::string out;
    ASSERT_TRUE(
        run_capture("env -u DISPLAY " + std::string(ZOR_DEMO_EXE) + " --gallery " + dir, &out))
        << out;
  }
  gfx::Surface gallery;
  ASSERT_TRUE(gfx::read_png(dir + "/object_rectangle_general.png", &gallery));

  Child demo({ZOR_DEMO_EXE, "--script", "edit_object", "--kind", "rectangle", "--timeout", "60"});
  const std::string shown =
      demo.line_starting("shown edit_object", Clock::now() + std::chrono::seconds(60));
  ASSERT_NE(shown, "") << "the sheet did not come up";
  const std::string window = field(shown, "window");
  gfx::Surface x;
  const int diff = x_differing(window, gallery, &x);
  gfx::write_png(x, testing::TempDir() + "apps_scripted_sheet_x.png");
  EXPECT_EQ(diff, 0) << "the X screenshot (" << x.width() << "x" << x.height()
                     << ") differs from the gallery's object_rectangle_general.png ("
                     << gallery.width() << "x" << gallery.height() << ")";

  const std::string ok = field(shown, "ok");
  std::string ignored;
  ASSERT_TRUE(run_capture("xdotool mousemove --sync --window " + window + " " +
                              ok.substr(0, ok.find(',')) + " " + ok.substr(ok.find(',') + 1) +
                              " click 1",
                          &ignored));
  EXPECT_EQ(demo.line_starting("result edit_object", Clock::now() + std::chrono::seconds(30)),
            "result edit_object RC_SUCCESS (1)");
  EXPECT_THAT(demo.line_starting("status", Clock::now() + std::chrono::seconds(10)),
              ::testing::StartsWith("status Edit the selected object: Rectangle "));
  EXPECT_EQ(demo.line_starting("drawing", Clock::now() + std::chrono::seconds(10)),
            "drawing unchanged");
  EXPECT_EQ(demo.wait_exit(Clock::now() + std::chrono::seconds(30)), 0);
}

}  // namespace
