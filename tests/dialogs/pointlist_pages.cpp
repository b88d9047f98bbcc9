// The polyline, poly Bezier, polygon and spline pages through the object sheet's
// exports, as a person uses them: stepping, New and Delete, the choices, apply
// and Cancel, memory running out, help, and what the drawing then holds.
#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <iterator>
#include <string>
#include <vector>

#include "pointlist_fixture.h"

namespace pointlist_test {
namespace {

using Points = std::vector<Point3>;

Points numbered(int n) {
  Points p;
  for (int i = 1; i <= n; ++i) p.push_back(pt(i, 10 * i, 100 * i, 0xA0 + uint32_t(i)));
  return p;
}

class PointListPages : public PointListTest, public ::testing::WithParamInterface<const Member*> {};

// Stepping through seven points and an empty list: labels, enabling, fields.
TEST_P(PointListPages, NavigationEnablesAndLabels) {
  const Member& m = *GetParam();
  ObjectRecord& seven = record(m.kind, numbered(7));
  struct Step {
    uint32_t press;  // 0: as the page opened
    const char* label;
    const char* nav;
    const char* fields;
  };
  const Step steps[] = {
      {0, "1:7", "0011", "1.000000 10.000000 100.000000"},
      {m.next, "2:7", "1111", "2.000000 20.000000 200.000000"},
      {m.next, "3:7", "1111", "3.000000 30.000000 300.000000"},
      {m.last, "7:7", "1100", "7.000000 70.000000 700.000000"},
      {m.previous, "6:7", "1111", "6.000000 60.000000 600.000000"},
      {m.first, "1:7", "0011", "1.000000 10.000000 100.000000"},
  };
  EXPECT_EQ(run_new(m, &seven,
                    [&](ZorWnd sheet, ZorWnd page) {
                      for (const Step& s : steps) {
                        if (s.press) robot::click(page, s.press);
                        EXPECT_EQ(label(page, m), s.label);
                        EXPECT_EQ(nav(page, m), s.nav) << s.label;
                        EXPECT_EQ(shown(page, m), s.fields) << s.label;
                        EXPECT_TRUE(robot::enabled(page, m.delete_point));
                      }
                      robot::click(sheet, ui::kIdCancel);
                    }),
            RC_USER_ABORT);

  ObjectRecord& empty = record(m.kind, {});
  EXPECT_EQ(run_new(m, &empty,
                    [&](ZorWnd sheet, ZorWnd page) {
                      EXPECT_EQ(label(page, m), "0:0");
                      EXPECT_EQ(nav(page, m), "0000");
                      EXPECT_EQ(shown(page, m), "  ");
                      for (uint32_t id : {m.x, m.y, m.z, m.delete_point})
                        EXPECT_FALSE(robot::enabled(page, id)) << id;
                      EXPECT_TRUE(robot::enabled(page, m.new_point));
                      robot::click(sheet, ui::kIdCancel);
                    }),
            RC_USER_ABORT);
}

// New appends at the end whatever point is shown; Delete keeps the position or
// steps back from the last; the list ends empty. OK hands the result over.
TEST_P(PointListPages, NewAppendsAndDeleteKeepsThePosition) {
  const Member& m = *GetParam();
  ObjectRecord& r = record(m.kind, numbered(5));
  EXPECT_EQ(run_new(m, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      robot::click(page, m.next);  // 2:5
                      robot::click(page, m.new_point);
                      EXPECT_EQ(label(page, m), "6:6");
                      EXPECT_EQ(shown(page, m), "0.000000 0.000000 0.000000");
                      EXPECT_EQ(nav(page, m), "1100");
                      EXPECT_EQ(robot::focus_id(), m.x);
                      robot::set_edit_text(page, m.x, u"6.5");
                      robot::click(page, m.first);
                      robot::click(page, m.next);  // 2:6
                      robot::click(page, m.delete_point);
                      EXPECT_EQ(label(page, m), "2:5");
                      EXPECT_EQ(shown(page, m), "3.000000 30.000000 300.000000");
                      EXPECT_EQ(robot::focus_id(), m.x);
                      robot::click(page, m.last);
                      robot::click(page, m.delete_point);  // the new point goes
                      EXPECT_EQ(label(page, m), "4:4");
                      EXPECT_EQ(shown(page, m), "5.000000 50.000000 500.000000");
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  ASSERT_EQ(r.polyline.count, 4);
  const double xs[] = {1, 3, 4, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(+r.polyline.points[i].x, xs[i]);
    EXPECT_EQ(+r.polyline.points[i].reserved, 0xA0 + uint32_t(xs[i])) << "reserved bytes kept";
  }
}

TEST_P(PointListPages, NewOnAnEmptyListAndDeletingTheOnlyPoint) {
  const Member& m = *GetParam();
  ObjectRecord& r = record(m.kind, {});
  EXPECT_EQ(run_new(m, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      robot::click(page, m.new_point);
                      EXPECT_EQ(label(page, m), "1:1");
                      EXPECT_EQ(nav(page, m), "0000");
                      for (uint32_t id : {m.x, m.y, m.z, m.delete_point})
                        EXPECT_TRUE(robot::enabled(page, id)) << id;
                      robot::click(page, m.delete_point);
                      EXPECT_EQ(label(page, m), "0:0");
                      EXPECT_EQ(shown(page, m), "  ");
                      EXPECT_FALSE(robot::enabled(page, m.delete_point));
                      robot::click(page, m.new_point);
                      robot::set_edit_text(page, m.y, u"2");
                      robot::click(page, m.new_point);
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  ASSERT_EQ(r.polyline.count, 2);
  EXPECT_EQ(+r.polyline.points[0].y, 2.0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(+r.polyline.points[i].reserved, 0u) << "new entries zero";
}

// Letters alone read as 0; an empty list hands over count 0 and no array.
TEST_P(PointListPages, BadNumbersStoreZeroAndAnEmptyListHandsOverNothing) {
  const Member& m = *GetParam();
  ObjectRecord& r = record(m.kind, numbered(2));
  EXPECT_EQ(run_new(m, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      robot::set_edit_text(page, m.x, u"abc");
                      robot::set_edit_text(page, m.z, u"");
                      robot::click(page, m.next);
                      robot::click(page, m.previous);
                      EXPECT_EQ(shown(page, m), "0.000000 10.000000 0.000000");
                      EXPECT_EQ(robot::default_beeps(), 0);
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  ASSERT_EQ(r.polyline.count, 2);
  EXPECT_EQ(+r.polyline.points[0].x, 0.0);

  EXPECT_EQ(run_new(m, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      robot::click(page, m.delete_point);
                      robot::click(page, m.delete_point);
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(r.polyline.count, 0);
  EXPECT_EQ(r.polyline.points, nullptr);
}

// Editing an existing object changes coordinates, never the number of points.
TEST_P(PointListPages, NewAndDeleteHiddenWhenEditing) {
  const Member& m = *GetParam();
  ObjectRecord& r = record(m.kind, numbered(3));
  ObjectRef ref{};
  ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, m.kind, &r, &ref), RC_SUCCESS);
  EXPECT_EQ(run_edit(
                m, ref, nullptr,
                [&](ZorWnd sheet, ZorWnd page) {
                  EXPECT_FALSE(robot::visible(page, m.new_point));
                  EXPECT_FALSE(robot::visible(page, m.delete_point));
                  EXPECT_EQ(label(page, m), "1:3");
                  robot::click(page, m.last);
                  robot::set_edit_text(page, m.z, u"-7.25");
                  robot::click(sheet, ui::kIdOk);
                },
                DLGF_APPLY),
            RC_SUCCESS);
  ObjectRecord back;
  vk_init_object(&back);
  ASSERT_EQ(vk_get_object(&d, &ref, m.kind, &back), RC_SUCCESS);
  ASSERT_EQ(back.polyline.count, 3);
  EXPECT_EQ(+back.polyline.points[2].z, -7.25);
  EXPECT_EQ(+back.polyline.points[0].x, 1.0);
  vk_free_object(m.kind, &back);
}

// Memory running out in New or Delete changes nothing, without a beep; the
// commands work again afterwards.
TEST_P(PointListPages, NoMemoryInNewOrDeleteChangesNothing) {
  const Member& m = *GetParam();
  ObjectRecord& r = record(m.kind, numbered(3));
  EXPECT_EQ(run_new(m, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      robot::click(page, m.next);
                      for (uint32_t press : {m.new_point, m.delete_point}) {
                        ik_debug_fail_nth(1);
                        robot::click(page, press);
                        EXPECT_EQ(label(page, m), "2:3") << press;
                        EXPECT_EQ(shown(page, m), "2.000000 20.000000 200.000000");
                      }
                      EXPECT_EQ(robot::default_beeps(), 0);
                      robot::click(page, m.delete_point);
                      EXPECT_EQ(label(page, m), "2:2");
                      robot::click(page, m.new_point);
                      EXPECT_EQ(label(page, m), "3:3");
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  ASSERT_EQ(r.polyline.count, 3);
  EXPECT_EQ(+r.polyline.points[1].x, 3.0);
}

// Cancel frees the working copies (the page's, and the sheet's copy of the record)
// and leaves the record's own array as it was.
TEST_P(PointListPages, CancelLeavesTheRecordsOwnArray) {
  const Member& m = *GetParam();
  ObjectRecord& r = record(m.kind, numbered(2));
  Point3* const before = r.polyline.points;
  const uint32_t blocks = ik_debug_blocks();
  EXPECT_EQ(run_new(m, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      robot::set_edit_text(page, m.x, u"99");
                      robot::click(page, m.new_point);
                      const uint32_t arrays = m.kind == OBJECT_POLYDRAW ? 2 : 1;
                      EXPECT_EQ(ik_debug_blocks(), blocks + 2 + arrays)
                          << "working copies of its own";
                      robot::click(sheet, ui::kIdCancel);
                    }),
            RC_USER_ABORT);
  EXPECT_EQ(r.polyline.points, before);
  EXPECT_EQ(r.polyline.count, 2);
  EXPECT_EQ(+r.polyline.points[0].x, 1.0);
  EXPECT_EQ(ik_debug_blocks(), blocks);
}

// F1 over a field and the Help button call back with the page's identifier, the
// spline's template, which has no context-help style, included.
TEST_P(PointListPages, HelpCallsBackWithThePagesIdentifier) {
  const Member& m = *GetParam();
  ObjectRecord& r = record(m.kind, numbered(1));
  EXPECT_EQ(run_new(
                m, &r,
                [&](ZorWnd sheet, ZorWnd page) {
                  robot::focus(page, m.y);
                  robot::f1();
                  robot::click(sheet, ui::kSheetHelpId);
                  robot::click(sheet, ui::kIdCancel);
                },
                DLGF_HELP),
            RC_USER_ABORT);
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, m.help_id);
  EXPECT_EQ(help_calls()[0].control_id, int32_t(m.y));
  EXPECT_NE(help_calls()[0].item, ZorWnd(0));
  EXPECT_EQ(help_calls()[0].user_data, this);
  EXPECT_EQ(help_calls()[1].help_id, m.help_id);
  EXPECT_EQ(help_calls()[1].control_id, 0);
}

INSTANTIATE_TEST_SUITE_P(Members, PointListPages, ::testing::ValuesIn(kPointListMembers),
                         [](const auto& info) { return std::to_string(info.param->kind); });

// Every caption the pages take from the string table, each from its own slot; an
// empty slot gives an empty caption.
TEST_F(PointListTest, CaptionsComeFromTheirSlots) {
  struct Caption {
    ObjectKind kind;
    uint32_t id, slot;
  };
  const Caption captions[] = {
      {OBJECT_POLYLINE, 28110, 187},    {OBJECT_POLYLINE, 28119, 188},
      {OBJECT_POLYLINE, 28120, 189},    {OBJECT_POLYBEZIER, 28122, 191},
      {OBJECT_POLYBEZIER, 28131, 192},  {OBJECT_POLYBEZIER, 28132, 193},
      {OBJECT_POLYGON, 28134, 195},     {OBJECT_POLYGON, 28142, 196},
      {OBJECT_POLYGON, 28143, 197},     {OBJECT_POLYGON, 28145, 198},
      {OBJECT_POLYGON, 28146, 199},     {OBJECT_POLYGON, 28147, 200},
      {OBJECT_SPLINE, 28265, 265},      {OBJECT_SPLINE, 28273, 266},
      {OBJECT_SPLINE, 28274, 267},      {OBJECT_SPLINE, 28276, 268},
      {OBJECT_SPLINE, 28278, 269},      {OBJECT_SPLINE, 28277, 270},
      {OBJECT_POLYDRAW, 28206, 237},    {OBJECT_POLYDRAW, 28215, 238},
      {OBJECT_POLYDRAW, 28216, 239},    {OBJECT_POLYDRAW, 28217, 240},
      {OBJECT_POLYDRAW, 28218, 241},    {OBJECT_HPOLYBEZIER, 28289, 272},
      {OBJECT_HPOLYBEZIER, 28298, 273}, {OBJECT_HPOLYBEZIER, 28299, 274},
      {OBJECT_HPOLYBEZIER, 28280, 275}, {OBJECT_HPOLYBEZIER, 28286, 276},
      {OBJECT_HPOLYBEZIER, 28287, 277},
  };
  std::vector<std::u16string> saved;
  for (const Caption& c : captions) {
    char16_t old[128] = {};
    ASSERT_EQ(Zor_VecDlgGetString(c.slot, old), RC_SUCCESS);
    saved.push_back(old);
    const std::u16string marker =
        c.slot == 188 ? u"" : u"slot " + ui::to_u16(std::to_string(c.slot));
    ASSERT_EQ(Zor_VecDlgSetString(c.slot, marker.c_str()), RC_SUCCESS);
  }
  for (const Member* m :
       {&kPolyline, &kPolyBezier, &kPolygon, &kSpline, &kPolyDraw, &kHPolyBezier}) {
    EXPECT_EQ(run_new(*m, nullptr,
                      [&](ZorWnd sheet, ZorWnd page) {
                        for (const Caption& c : captions) {
                          if (c.kind != m->kind) continue;
                          const std::string want =
                              c.slot == 188 ? "" : "slot " + std::to_string(c.slot);
                          EXPECT_EQ(robot::text_utf8(page, c.id), want) << c.id;
                        }
                        EXPECT_EQ(robot::text_utf8(page, m->position), "0:0");
                        cancel(sheet);
                      }),
              RC_USER_ABORT);
  }
  for (size_t i = 0; i < std::size(captions); ++i)
    EXPECT_EQ(Zor_VecDlgSetString(captions[i].slot, saved[i].c_str()), RC_SUCCESS);
}

// ---- Apply ------------------------------------------------------------------------

// OK hands the record an array of its own: the caller's old block is freed, the
// page's working copy goes at destroy, and the drawing holds what was typed.
TEST_F(PointListTest, ApplyHandsTheRecordItsOwnArray) {
  ObjectRecord& r = record(OBJECT_POLYLINE, numbered(2));
  const uint32_t blocks = ik_debug_blocks();
  ObjectRef ref{};
  EXPECT_EQ(run_new(
                kPolyline, &r,
                [&](ZorWnd sheet, ZorWnd page) {
                  robot::set_edit_text(page, kPolyline.x, u"-1.5");
                  robot::click(sheet, ui::kIdOk);
                },
                DLGF_APPLY, &ref),
            RC_SUCCESS);
  EXPECT_EQ(ik_debug_blocks(), blocks) << "one array: the record's";
  ASSERT_EQ(r.polyline.count, 2);
  EXPECT_EQ(+r.polyline.points[0].x, -1.5);
  ObjectRecord back;
  vk_init_object(&back);
  ASSERT_EQ(vk_get_object(&d, &ref, OBJECT_POLYLINE, &back), RC_SUCCESS);
  ASSERT_EQ(back.polyline.count, 2);
  EXPECT_EQ(+back.polyline.points[0].x, -1.5);
  EXPECT_EQ(+back.polyline.points[1].y, 20.0);
  vk_free_object(OBJECT_POLYLINE, &back);
  // And the drawing paints the line.
  EXPECT_GT(inked(), 0) << "the line is painted";
}

// A field the person leaves alone gives back the exact value it was shown with,
// also after stepping away and back; a typed value is read as typed.
TEST_F(PointListTest, UntouchedFieldsKeepTheirExactValues) {
  ObjectRecord& r = record(OBJECT_POLYGON, {pt(0.1234567891, 1e-7, -3), pt(2, 2, 2)});
  EXPECT_EQ(run_new(kPolygon, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      EXPECT_EQ(shown(page, kPolygon), "0.123457 0.000000 -3.000000");
                      robot::click(page, kPolygon.next);
                      robot::click(page, kPolygon.previous);
                      robot::set_edit_text(page, kPolygon.z, u"-3.5");
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(+r.polyline.points[0].x, 0.1234567891);
  EXPECT_EQ(+r.polyline.points[0].y, 1e-7);
  EXPECT_EQ(+r.polyline.points[0].z, -3.5);
}

// The sheet applies the pages in tab order and stops at the first that refuses, so
// a page before it is applied again at the next OK. Here the first apply comes as
// the sheet sends it, then the person changes a field and presses OK: the record
// holds its three points, and nothing was freed twice or left over.
TEST_F(PointListTest, ApplyTwiceLeavesTheRecordSound) {
  ObjectRecord& r = record(OBJECT_POLYLINE, numbered(3));
  EXPECT_EQ(run_new(kPolyline, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      ui::SheetNotify n{{sheet, 0, ui::kPsnApply}, 0, 1};
                      ui::send(page, ui::kMsgNotify, 0, reinterpret_cast<ui::LParam>(&n));
                      EXPECT_EQ(ui::get_msg_result(page), ui::kPsnRetNoError);
                      EXPECT_EQ(r.polyline.count, 3);
                      robot::set_edit_text(page, kPolyline.y, u"8");
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  ASSERT_EQ(r.polyline.count, 3);
  EXPECT_EQ(+r.polyline.points[0].y, 8.0);
  EXPECT_EQ(+r.polyline.points[2].x, 3.0);
  EXPECT_EQ(ik_debug_bad_frees(), bad_frees_before);
}

// Pictures of every page, for a person to look at.
TEST_F(PointListTest, Pictures) {
  for (const Member* m : kAllMembers) {
    ObjectRecord& r = m->kind == OBJECT_POLYDRAW ? record(m->kind, numbered(3), {6, 3, 4})
                                                 : record(m->kind, numbered(3));
    EXPECT_EQ(run_new(*m, &r,
                      [&](ZorWnd sheet, ZorWnd page) {
                        robot::click(page, m->next);
                        EXPECT_TRUE(robot::screenshot(
                            sheet, "pointlist_page_" + std::to_string(m->kind) + ".png"));
                        robot::click(sheet, ui::kIdCancel);
                      }),
              RC_USER_ABORT);
    // An empty list, as a new object starts.
    EXPECT_EQ(run_new(*m, nullptr,
                      [&](ZorWnd sheet, ZorWnd) {
                        EXPECT_TRUE(robot::screenshot(
                            sheet, "pointlist_page_" + std::to_string(m->kind) + "_empty.png"));
                        cancel(sheet);
                      }),
              RC_USER_ABORT);
  }
}

// The polygon's fill mode and the spline's point type are read and written whole.
TEST_F(PointListTest, FillModeAndPointTypeShownAndStoredWhole) {
  struct Case {
    const Member* m;
    uint32_t stored;
    uint32_t first_box, second_box;
    bool first_ticked;
    uint32_t after;
  };
  const Case cases[] = {
      {&kPolygon, 1, 28146, 28147, true, 1},   {&kPolygon, 2, 28146, 28147, false, 2},
      {&kPolygon, 0, 28146, 28147, false, 2},  {&kPolygon, 3, 28146, 28147, false, 2},
      {&kSpline, 0, 28277, 28278, true, 0},    {&kSpline, 1, 28277, 28278, true, 0},
      {&kSpline, 32, 28277, 28278, false, 32}, {&kSpline, 33, 28277, 28278, false, 32},
  };
  for (const Case& c : cases) {
    ObjectRecord& r = record(c.m->kind, numbered(1));
    if (c.m->kind == OBJECT_POLYGON)
      r.polygon.fillMode = int32_t(c.stored);
    else
      r.spline.pointType = c.stored;
    EXPECT_EQ(run_new(*c.m, &r,
                      [&](ZorWnd sheet, ZorWnd page) {
                        EXPECT_EQ(robot::checked(page, c.first_box), c.first_ticked) << c.stored;
                        EXPECT_EQ(robot::checked(page, c.second_box), !c.first_ticked);
                        robot::click(sheet, ui::kIdOk);
                      }),
              RC_SUCCESS);
    const uint32_t after =
        c.m->kind == OBJECT_POLYGON ? uint32_t(r.polygon.fillMode) : r.spline.pointType;
    EXPECT_EQ(after, c.after) << c.m->kind << " stored " << c.stored;
  }
  // A person's choice is what is stored.
  ObjectRecord& polygon = record(OBJECT_POLYGON, {});
  polygon.polygon.fillMode = 1;
  EXPECT_EQ(run_new(kPolygon, &polygon,
                    [&](ZorWnd sheet, ZorWnd page) {
                      robot::click(page, 28147);
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(polygon.polygon.fillMode, 2);
}

// A page the person never opened receives nothing: the object keeps its points.
TEST_F(PointListTest, AnUnopenedPageLeavesThePoints) {
  ObjectRecord& r = record(OBJECT_SPLINE, numbered(3));
  Point3* const before = r.polyline.points;
  EXPECT_EQ(new_object(OBJECT_SPLINE, &r, 0, [](ZorWnd sheet) { ok(sheet); }), RC_SUCCESS);
  EXPECT_EQ(r.polyline.points, before);
  EXPECT_EQ(r.polyline.count, 3);
}

// Memory running out when the page opens, or when OK copies the points for the
// record, makes the sheet fail; the record keeps its own array.
TEST_F(PointListTest, NoMemoryForTheWorkingCopyOrTheRecordsCopy) {
  ObjectRecord& r = record(OBJECT_POLYGON, numbered(4));
  Point3* const before = r.polyline.points;
  EXPECT_EQ(new_object(OBJECT_POLYGON, &r, 0,
                       [&](ZorWnd sheet) {
                         ik_debug_fail_nth(1);
                         robot::choose_item(sheet, ui::kSheetTabId, 1);
                       }),
            RC_NO_MEMORY);
  expect_nothing_left();
  EXPECT_EQ(r.polyline.points, before);

  EXPECT_EQ(run_new(kPolygon, &r,
                    [&](ZorWnd sheet, ZorWnd page) {
                      robot::set_edit_text(page, kPolygon.x, u"5");
                      ik_debug_fail_nth(1);
                      robot::click(sheet, ui::kIdOk);
                    }),
            RC_NO_MEMORY);
  EXPECT_EQ(r.polyline.points, before);
  EXPECT_EQ(r.polyline.count, 4);
  EXPECT_EQ(+r.polyline.points[0].x, 1.0);
}

}  // namespace
}  // namespace pointlist_test
