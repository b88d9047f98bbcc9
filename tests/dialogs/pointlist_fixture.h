// What the point-list and poly draw page tests share: the pages' controls by role,
// callers' records whose arrays come from the imaging kernel, and the object sheet
// run through its exports with the robot on the shape page.
#pragma once

#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "object_fixture.h"

namespace pointlist_test {

// The controls of one point-list page, by role (the pages' own ids).
struct Member {
  ObjectKind kind;
  uint32_t help_id;
  uint32_t x, y, z, first, previous, next, last, position, new_point, delete_point;
};
// clang-format off
inline const Member kPolyline{OBJECT_POLYLINE, 123,
    28111, 28112, 28113, 28114, 28115, 28116, 28117, 28118, 28119, 28120};
inline const Member kPolyBezier{OBJECT_POLYBEZIER, 126,
    28123, 28124, 28125, 28126, 28127, 28128, 28129, 28130, 28131, 28132};
inline const Member kPolygon{OBJECT_POLYGON, 124,
    28135, 28136, 28137, 28138, 28139, 28140, 28141, 28144, 28142, 28143};
inline const Member kSpline{OBJECT_SPLINE, 133,
    28266, 28267, 28268, 28269, 28270, 28271, 28272, 28275, 28273, 28274};
inline const Member kPolyDraw{OBJECT_POLYDRAW, 125,
    28207, 28208, 28209, 28210, 28211, 28212, 28213, 28214, 28215, 28216};
// The HPoly Bezier page's points of the current section, in the same roles.
inline const Member kHPolyBezier{OBJECT_HPOLYBEZIER, 134,
    28291, 28292, 28293, 28294, 28295, 28296, 28297, 28300, 28298, 28299};
// clang-format on
inline const Member* const kPointListMembers[] = {&kPolyline, &kPolyBezier, &kPolygon, &kSpline};
inline const Member* const kAllMembers[] = {&kPolyline, &kPolyBezier, &kPolygon, &kSpline,
                                            &kPolyDraw};

inline constexpr uint32_t kCloseFigure = 28218;
inline constexpr uint32_t kTypeList = 28219;

inline Point3 pt(double x, double y, double z, uint32_t reserved = 0) {
  Point3 p;
  p.x = x;
  p.y = y;
  p.z = z;
  p.reserved = reserved;
  return p;
}

// The object sheet's own fixture (a real drawing with a layer, the exports run with
// a handler on the sheet, readers of tabs and pages), with callers' records and the
// imaging kernel's blocks and bad frees checked around every test.
class PointListTest : public object_test::ObjectSheetTest {
 protected:
  void SetUp() override {
    ObjectSheetTest::SetUp();
    test_blocks_before = ik_debug_blocks();
    bad_frees_before = ik_debug_bad_frees();
  }
  void TearDown() override {
    ik_debug_fail_nth(0);
    for (Held& h : records) vk_free_object(h.kind, &h.record);
    EXPECT_EQ(ik_debug_blocks(), test_blocks_before) << "blocks left over";
    EXPECT_EQ(ik_debug_bad_frees(), bad_frees_before) << "a block was freed twice";
    ObjectSheetTest::TearDown();
  }

  // A caller's record of `kind` holding `points` (and `types` for poly draw) in
  // blocks of the imaging kernel; the fixture frees them at the end.
  ObjectRecord& record(ObjectKind kind, const std::vector<Point3>& points,
                       const std::vector<uint8_t>& types = {}) {
    records.emplace_back();
    records.back().kind = kind;
    ObjectRecord& r = records.back().record;
    r = record_of(kind);
    PenInfo* pen = vk_object_pen(&r);
    pen->size = sizeof(PenInfo);
    pen->width = 1;
    pen->extended = 1;
    if (BrushInfo* brush = vk_object_brush(&r)) {
      brush->size = sizeof(BrushInfo);
      brush->kind = BRUSH_STANDARD;
    }
    r.polyline.count = int32_t(points.size());
    if (!points.empty()) {
      r.polyline.points = static_cast<Point3*>(ik_alloc(uint32_t(points.size() * sizeof(Point3))));
      std::memcpy(static_cast<void*>(r.polyline.points), points.data(),
                  points.size() * sizeof(Point3));
      if (kind == OBJECT_POLYDRAW) {
        r.polyDraw.types = static_cast<uint8_t*>(ik_alloc(uint32_t(types.size())));
        std::memcpy(r.polyDraw.types, types.data(), types.size());
      }
    }
    return r;
  }

  // The sheet and its shape page (the second tab) as the handler sees them.
  using Action = std::function<void(ZorWnd sheet, ZorWnd page)>;

  // Runs the sheet for a new object of `m`'s kind on the caller's `rec` (or none):
  // `act` runs on the shape page and must end the sheet.
  int32_t run_new(const Member& m, ObjectRecord* rec, const Action& act, uint32_t flags = 0,
                  ObjectRef* added = nullptr) {
    return new_object(
        m.kind, rec, flags, [&](ZorWnd sheet) { act(sheet, page(sheet, 1)); }, added);
  }
  // The same for an edit of the drawing's object `ref`.
  int32_t run_edit(const Member& m, const ObjectRef& ref, ObjectRecord* rec, const Action& act,
                   uint32_t flags = 0) {
    return edit_object(&ref, m.kind, rec, flags, [&](ZorWnd sheet) { act(sheet, page(sheet, 1)); });
  }

  // What a person reads on the page.
  static std::string label(ZorWnd page, const Member& m) {
    return robot::text_utf8(page, m.position);
  }
  static std::string shown(ZorWnd page, const Member& m) {
    return robot::text_utf8(page, m.x) + " " + robot::text_utf8(page, m.y) + " " +
           robot::text_utf8(page, m.z);
  }
  // Which of first, previous, next, last are enabled, as "1100".
  static std::string nav(ZorWnd page, const Member& m) {
    std::string s;
    for (uint32_t id : {m.first, m.previous, m.next, m.last})
      s += robot::enabled(page, id) ? '1' : '0';
    return s;
  }

  // How many pixels of the drawing, painted on white, the objects inked.
  int inked() {
    const gfx::Surface picture = paint();
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, y) != ZOR_RGB(255, 255, 255);
    return n;
  }

  // Records as a caller keeps them: on the natural boundary of their pointers.
  struct Held {
    alignas(8) ObjectRecord record;
    ObjectKind kind;
  };
  std::deque<Held> records;  // stable addresses
  uint32_t test_blocks_before = 0;
  uint32_t bad_frees_before = 0;
};

}  // namespace pointlist_test
