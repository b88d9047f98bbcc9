// The poly draw page through the object sheet's exports: the type bytes as the
// "Close Figure" box and the type list, stored back per point, New and Delete
// keeping both arrays paired, and memory running out halfway through.
#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <string>
#include <vector>

#include "pointlist_fixture.h"

namespace pointlist_test {
namespace {

using Types = std::vector<uint8_t>;

std::vector<Point3> points(size_t n) {
  std::vector<Point3> p;
  for (size_t i = 1; i <= n; ++i) p.push_back(pt(double(i), 0, 0));
  return p;
}

Types types_of(const ObjectRecord& r) {
  if (r.polyDraw.count <= 0) return {};
  return Types(r.polyDraw.types, r.polyDraw.types + r.polyDraw.count);
}

// What the type controls show: the list's text and the box.
std::string type_shown(ZorWnd page) {
  return robot::text_utf8(page, kTypeList) + (robot::checked(page, kCloseFigure) ? " +close" : "");
}

TEST_F(PointListTest, PolyDrawTypeList) {
  ObjectRecord& r = record(OBJECT_POLYDRAW, points(1), {6});
  EXPECT_EQ(run_new(kPolyDraw, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      const std::vector<std::u16string> want = {u"6 - Move To", u"2 - Line To",
                                                                u"4 - Bezier To"};
                      EXPECT_EQ(robot::items(page, kTypeList), want);
                      robot::click(sheet, ui::kIdCancel);
                    }),
            RC_USER_ABORT);
}

// Each type byte shown, and stored back when the person steps on without touching
// the type: 0 and 8 match no item, so the list keeps the selection it had, and
// the point keeps its own command rather than taking the one left in the list.
TEST_F(PointListTest, PolyDrawTypeBytesShownAndStored) {
  ObjectRecord& r = record(OBJECT_POLYDRAW, points(6), {0, 7, 3, 5, 0, 8});
  const char* const want[] = {"",
                              "6 - Move To +close",
                              "2 - Line To +close",
                              "4 - Bezier To +close",
                              "4 - Bezier To",
                              "4 - Bezier To"};
  EXPECT_EQ(run_new(kPolyDraw, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      for (int i = 0; i < 6; ++i) {
                        EXPECT_EQ(type_shown(page), want[i]) << "point " << i + 1;
                        robot::click(page, kPolyDraw.next);
                      }
                      robot::click(page, kPolyDraw.first);
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(types_of(r), (Types{0, 7, 3, 5, 0, 8}));
}

// The person's own changes: unticking the box of a line-to with close gives 2;
// choosing a command for a byte that had none gives that command.
TEST_F(PointListTest, PolyDrawTypeChangedByThePerson) {
  ObjectRecord& r = record(OBJECT_POLYDRAW, points(3), {3, 8, 0});
  EXPECT_EQ(run_new(kPolyDraw, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      robot::click(page, kCloseFigure);
                      robot::click(page, kPolyDraw.next);
                      robot::choose_item(page, kTypeList, 1);  // the one already shown
                      robot::click(page, kPolyDraw.next);
                      robot::click(page, kCloseFigure);
                      robot::choose_item(page, kTypeList, 2);
                      robot::click(page, kPolyDraw.first);
                      EXPECT_EQ(type_shown(page), "2 - Line To");
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(types_of(r), (Types{2, 2, 5}));
}

// New appends a move-to; Delete keeps each remaining point's own type.
TEST_F(PointListTest, PolyDrawNewAndDeleteKeepTheTypesPaired) {
  ObjectRecord& r = record(OBJECT_POLYDRAW, points(4), {6, 2, 4, 3});
  EXPECT_EQ(run_new(kPolyDraw, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      robot::click(page, kPolyDraw.next);
                      robot::click(page, kPolyDraw.delete_point);
                      EXPECT_EQ(robot::text_utf8(page, kPolyDraw.position), "2:3");
                      EXPECT_EQ(type_shown(page), "4 - Bezier To");
                      robot::click(page, kPolyDraw.new_point);
                      EXPECT_EQ(robot::text_utf8(page, kPolyDraw.position), "4:4");
                      EXPECT_EQ(type_shown(page), "6 - Move To");
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(types_of(r), (Types{6, 4, 3, 6}));
  EXPECT_EQ(+r.polyDraw.points[1].x, 3.0);

  // New on an empty list; deleting the last point leaves no arrays at all.
  ObjectRecord& empty = record(OBJECT_POLYDRAW, {}, {});
  EXPECT_EQ(run_new(kPolyDraw, &empty,
                    [&](ZorWnd sheet, ZorWnd page) {
                      EXPECT_FALSE(robot::enabled(page, kCloseFigure));
                      EXPECT_FALSE(robot::enabled(page, kTypeList));
                      robot::click(page, kPolyDraw.new_point);
                      EXPECT_EQ(type_shown(page), "6 - Move To");
                      EXPECT_TRUE(robot::enabled(page, kTypeList));
                      robot::click(page, kPolyDraw.delete_point);
                      EXPECT_EQ(type_shown(page), "");
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(empty.polyDraw.count, 0);
  EXPECT_EQ(empty.polyDraw.points, nullptr);
  EXPECT_EQ(+empty.polyDraw.types, nullptr);
}

// Memory running out at either array of New or Delete changes nothing; a points
// block that did grow is used by the next New.
TEST_F(PointListTest, PolyDrawNoMemoryHalfwayChangesNothing) {
  ObjectRecord& r = record(OBJECT_POLYDRAW, points(2), {6, 2});
  EXPECT_EQ(run_new(kPolyDraw, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      for (uint32_t press : {kPolyDraw.new_point, kPolyDraw.delete_point}) {
                        for (uint32_t nth : {1u, 2u}) {
                          ik_debug_fail_nth(nth);
                          robot::click(page, press);
                          ik_debug_fail_nth(0);
                          EXPECT_EQ(robot::text_utf8(page, kPolyDraw.position), "1:2")
                              << press << " failing at " << nth;
                        }
                      }
                      robot::click(page, kPolyDraw.new_point);
                      EXPECT_EQ(robot::text_utf8(page, kPolyDraw.position), "3:3");
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(types_of(r), (Types{6, 2, 6}));

  // On an empty list a first points block without its types block is not kept.
  ObjectRecord& empty = record(OBJECT_POLYDRAW, {}, {});
  EXPECT_EQ(run_new(kPolyDraw, &empty,
                    [&](ZorWnd sheet, ZorWnd page) {
                      const uint32_t blocks = ik_debug_blocks();
                      ik_debug_fail_nth(2);
                      robot::click(page, kPolyDraw.new_point);
                      EXPECT_EQ(robot::text_utf8(page, kPolyDraw.position), "0:0");
                      EXPECT_EQ(ik_debug_blocks(), blocks);
                      cancel(sheet);
                    }),
            RC_USER_ABORT);
}

// Help and the drawing: F1 calls back with 125 (context help needs no DLGF_HELP);
// OK with DLGF_APPLY adds the path.
TEST_F(PointListTest, PolyDrawHelpAndTheDrawing) {
  ObjectRef ref{};
  robot::expect_dialog(ui::kPropertySheetTemplateId, [&](ZorWnd sheet) {
    ZorWnd p = page(sheet, 1);
    robot::click(p, kPolyDraw.new_point);
    robot::click(p, kPolyDraw.new_point);
    robot::set_edit_text(p, kPolyDraw.x, u"4");
    robot::choose_item(p, kTypeList, 1);
    robot::click(p, kCloseFigure);
    robot::f1();
    ok(sheet);
  });
  EXPECT_EQ(Zor_VecDlgNewObject(0, &d, VK_PLACE_TOP, OBJECT_POLYDRAW, nullptr, &ref, DLGF_APPLY,
                                &record_help, this),
            RC_SUCCESS);
  ASSERT_EQ(help_calls().size(), 1u);
  EXPECT_EQ(help_calls()[0].help_id, 125u);
  ObjectRecord back;
  vk_init_object(&back);
  ASSERT_EQ(vk_get_object(&d, &ref, OBJECT_POLYDRAW, &back), RC_SUCCESS);
  EXPECT_EQ(types_of(back), (Types{6, 3}));
  EXPECT_EQ(+back.polyDraw.points[1].x, 4.0);
  vk_free_object(OBJECT_POLYDRAW, &back);
}

}  // namespace
}  // namespace pointlist_test
