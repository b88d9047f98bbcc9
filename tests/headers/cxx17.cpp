// Every public header, compiled as C++17, with the calls a C++17 caller makes
// where the C++20 form differs (the point lists).
#include <zor/base.h>
#include <zor/cd.h>
#include <zor/dl.h>
#include <zor/fd.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/ui_fontdlg.h>
#include <zor/ui_sdl.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <vector>

static_assert(__cplusplus < 202002L, "this check is compiled as C++17");

void public_headers_cxx17(ZorDC dc) {
  const std::vector<ZorPoint> pts = {{0, 0}, {10, 0}, {10, 10}};
  const int counts[] = {3};
  gfx::polyline(dc, pts.data(), pts.size());
  gfx::polygon(dc, pts.data(), pts.size());
  gfx::poly_polygon(dc, pts.data(), pts.size(), counts, 1);
  std::vector<gfx::Run> runs;
  gfx::polygon_runs(dc, pts.data(), pts.size(), counts, 1, &runs);
  gfx::poly_bezier(dc, pts.data(), 0);
}
