// The HPoly Bezier page through the object sheet's exports, as a person uses it:
// stepping through sections and their points, New and Delete of both, sections of
// degree 0, apply and Cancel with the arrays each side owns, memory running out,
// editing an existing curve, help, and what the drawing then holds.
#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "pointlist_fixture.h"

namespace pointlist_test {
namespace {

using Counts = std::vector<int32_t>;
using object_test::Fetched;

// The page's controls (template 28279).
enum : uint32_t {
  kSections = 28280,
  kSecNumber = 28281,
  kSecFirst = 28282,
  kSecPrev = 28283,
  kSecNext = 28284,
  kSecLast = 28285,
  kSecNew = 28286,
  kSecDel = 28287,
  kSecLabel = 28288,
  kPoints = 28289,
  kDegree = 28290,
  kX = 28291,
  kY = 28292,
  kZ = 28293,
  kPtFirst = 28294,
  kPtPrev = 28295,
  kPtNext = 28296,
  kPtLast = 28297,
  kPtNew = 28298,
  kPtDel = 28299,
  kPtLabel = 28300,
};
constexpr uint32_t kHelpId = 134;

class HPolyPage : public PointListTest {
 protected:
  // A caller's record of a curve of sections `counts` whose points are numbered:
  // point i (1-based) is (i, 10 i, 100 i) with reserved bytes 0xB0 + i. Both
  // arrays are blocks of the imaging kernel; the fixture frees them at the end.
  ObjectRecord& curve(const Counts& counts) {
    ObjectRecord& r = record(OBJECT_HPOLYBEZIER, {});
    r.hpolyBezier.sectionCount = int32_t(counts.size());
    r.hpolyBezier.sectionCounts = nullptr;
    r.hpolyBezier.points = nullptr;
    if (counts.empty()) return r;
    const int32_t n = 1 + std::accumulate(counts.begin(), counts.end(), 0);
    auto* points = static_cast<Point3*>(ik_alloc(uint32_t(n) * sizeof(Point3)));
    for (int32_t i = 1; i <= n; ++i) {
      const Point3 p = pt(i, 10 * i, 100 * i, 0xB0 + uint32_t(i));
      std::memcpy(static_cast<void*>(&points[i - 1]), &p, sizeof p);
    }
    auto* sections = static_cast<int32_t*>(ik_alloc(uint32_t(counts.size() * 4)));
    std::memcpy(sections, counts.data(), counts.size() * 4);
    r.hpolyBezier.points = points;
    r.hpolyBezier.sectionCounts = sections;
    return r;
  }

  int32_t run(ObjectRecord* r, const Action& act, uint32_t flags = 0, ObjectRef* added = nullptr) {
    return new_object(
        OBJECT_HPOLYBEZIER, r, flags, [&](ZorWnd sheet) { act(sheet, page(sheet, 1)); }, added);
  }

  static Counts counts_of(const ObjectRecord& r) {
    const auto& o = r.hpolyBezier;
    if (o.sectionCount <= 0) return {};
    return Counts(o.sectionCounts, o.sectionCounts + o.sectionCount);
  }
  // The x of every point the record's curve holds.
  static std::vector<double> xs_of(const ObjectRecord& r) {
    const auto& o = r.hpolyBezier;
    std::vector<double> xs;
    if (o.sectionCount <= 0) return xs;
    const int32_t n = 1 + std::accumulate(o.sectionCounts, o.sectionCounts + o.sectionCount, 0);
    for (int32_t i = 0; i < n; ++i) xs.push_back(+o.points[i].x);
    return xs;
  }

  // What a person reads: section label and number, point label, degree, and the
  // point shown by its x ("-" for empty fields).
  static std::string view(ZorWnd page) {
    auto or_dash = [](std::string s) { return s.empty() ? std::string("-") : s; };
    std::string x = robot::text_utf8(page, kX);
    if (!x.empty()) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", std::stod(x));
      x = buf;
    }
    return "sec " + robot::text_utf8(page, kSecLabel) + " no " +
           or_dash(robot::text_utf8(page, kSecNumber)) + " pt " + robot::text_utf8(page, kPtLabel) +
           " deg " + or_dash(robot::text_utf8(page, kDegree)) + " at " + or_dash(x);
  }
  // Which controls are usable: the section navigator, New, Delete and number field,
  // then the point navigator, New, Delete and the X field (Y and Z follow X).
  static std::string usable(ZorWnd page) {
    auto flags = [page](std::initializer_list<uint32_t> ids) {
      std::string s;
      for (uint32_t id : ids) s += robot::enabled(page, id) ? '1' : '0';
      return s;
    };
    EXPECT_EQ(robot::enabled(page, kY), robot::enabled(page, kX));
    EXPECT_EQ(robot::enabled(page, kZ), robot::enabled(page, kX));
    return flags({kSecFirst, kSecPrev, kSecNext, kSecLast}) + " " +
           flags({kSecNew, kSecDel, kSecNumber}) + " / " +
           flags({kPtFirst, kPtPrev, kPtNext, kPtLast}) + " " + flags({kPtNew, kPtDel, kX});
  }
};

// ---- Sections and points: what each command shows and leaves ----------------------

struct CommandCase {
  const char* name;
  Counts counts;                  // the curve the page opens on (none: no caller record)
  std::vector<uint32_t> presses;  // buttons, in order
  const char* view;               // after the presses
  const char* usable;
  char focus;           // 'x': on X after the last press; 's': not moved there; '-': not checked
  Counts counts_after;  // the record after OK
  std::vector<double> xs_after;  // its points by x
};

const CommandCase kCommandCases[] = {
    {"NoSections", {}, {}, "sec 0:0 no - pt 0:0 deg - at -", "0000 100 / 0000 000", '-', {}, {}},
    {"NewSectionOnAnEmptyCurveIsTheStartPoint",
     {},
     {kSecNew},
     "sec 1:1 no 1 pt 1:1 deg 0 at 0",
     "0000 111 / 0000 101",
     'x',
     {0},
     {0}},
    {"ThenNewPointGivesDegreeOne",
     {},
     {kSecNew, kPtNew},
     "sec 1:1 no 1 pt 2:2 deg 1 at 0",
     "0000 111 / 1100 111",
     'x',
     {1},
     {0, 0}},
    {"SecondNewSectionStartsWithOnePoint",
     {},
     {kSecNew, kPtNew, kSecNew},
     "sec 2:2 no 2 pt 1:1 deg 1 at 0",
     "1100 111 / 0000 101",
     'x',
     {1, 1},
     {0, 0, 0}},
    {"NewSectionOnACurveWithPoints",
     {2},
     {kSecNew},
     "sec 2:2 no 2 pt 1:1 deg 1 at 0",
     "1100 111 / 0000 101",
     'x',
     {2, 1},
     {1, 2, 3, 0}},
    {"NewPointFromSectionOneGoesToTheLastSection",
     {2, 1},
     {kPtNew},
     "sec 2:2 no 2 pt 2:2 deg 2 at 0",
     "1100 111 / 1100 111",
     'x',
     {2, 2},
     {1, 2, 3, 4, 0}},
    {"DeleteMiddleSectionShowsTheNextAsItsNumber",
     {2, 3, 1},
     {kSecNext, kSecDel},
     "sec 2:2 no 2 pt 1:1 deg 1 at 7",
     "1100 111 / 0000 101",
     's',
     {2, 1},
     {1, 2, 3, 7}},
    {"DeleteLastSectionShowsTheNewLast",
     {2, 3, 1},
     {kSecLast, kSecDel},
     "sec 2:2 no 2 pt 1:3 deg 3 at 4",
     "1100 111 / 0011 111",
     's',
     {2, 3},
     {1, 2, 3, 4, 5, 6}},
    // The first section takes the start point with it: the next section's first
    // point becomes the start point and that section's count drops by one.
    {"DeleteFirstSectionTheNextGivesTheStartPoint",
     {2, 3, 1},
     {kSecDel},
     "sec 1:2 no 1 pt 1:3 deg 2 at 4",
     "0011 111 / 0011 111",
     's',
     {2, 1},
     {4, 5, 6, 7}},
    {"DeleteFirstSectionSkipsSectionsWithoutPoints",
     {1, 0, 2},
     {kSecDel},
     "sec 1:2 no 1 pt 1:1 deg 0 at 3",
     "0011 111 / 0000 101",
     's',
     {0, 1},
     {3, 4}},
    {"DeleteFirstSectionWhenNoLaterOneHasPointsKeepsTheStart",
     {2, 0},
     {kSecDel},
     "sec 1:1 no 1 pt 1:1 deg 0 at 1",
     "0000 111 / 0000 101",
     's',
     {0},
     {1}},
    {"DeleteTheOnlySection",
     {2},
     {kSecDel},
     "sec 0:0 no - pt 0:0 deg - at -",
     "0000 100 / 0000 000",
     's',
     {},
     {}},
    {"NewSectionAfterDeletingTheOnlyOne",
     {2},
     {kSecDel, kSecNew},
     "sec 1:1 no 1 pt 1:1 deg 0 at 0",
     "0000 111 / 0000 101",
     'x',
     {0},
     {0}},
    {"DeleteTheStartPoint",
     {2, 1},
     {kPtDel},
     "sec 1:2 no 1 pt 1:2 deg 1 at 2",
     "0011 111 / 0011 111",
     'x',
     {1, 1},
     {2, 3, 4}},
    {"DeleteTheLastEntryOfSectionOne",
     {2, 1},
     {kPtLast, kPtDel},
     "sec 1:2 no 1 pt 2:2 deg 1 at 2",
     "0011 111 / 1100 111",
     'x',
     {1, 1},
     {1, 2, 4}},
    {"DeleteAMiddlePointOfALaterSection",
     {1, 3},
     {kSecNext, kPtNext, kPtDel},
     "sec 2:2 no 2 pt 2:2 deg 2 at 5",
     "1100 111 / 1100 111",
     'x',
     {1, 2},
     {1, 2, 3, 5}},
    {"DeletingDownToDegreeZero",
     {1},
     {kPtDel},
     "sec 1:1 no 1 pt 1:1 deg 0 at 2",
     "0000 111 / 0000 101",
     'x',
     {0},
     {2}},
    // A later section of degree 0 comes only from elsewhere: its list is empty.
    {"ALaterSectionOfDegreeZeroShowsAnEmptyList",
     {1, 0, 2},
     {kSecNext},
     "sec 2:3 no 2 pt 0:0 deg 0 at -",
     "1111 111 / 0000 100",
     '-',
     {1, 0, 2},
     {1, 2, 3, 4}},
    {"NewPointThereGoesToTheLastSection",
     {1, 0, 2},
     {kSecNext, kPtNew},
     "sec 3:3 no 3 pt 3:3 deg 3 at 0",
     "1100 111 / 1100 111",
     'x',
     {1, 0, 3},
     {1, 2, 3, 4, 0}},
    {"LastSectionButton",
     {2, 3, 1},
     {kSecLast},
     "sec 3:3 no 3 pt 1:1 deg 1 at 7",
     "1100 111 / 0000 101",
     '-',
     {2, 3, 1},
     {1, 2, 3, 4, 5, 6, 7}},
    {"NextSectionTwiceGivesTheSameView",
     {2, 3, 1},
     {kSecNext, kSecNext},
     "sec 3:3 no 3 pt 1:1 deg 1 at 7",
     "1100 111 / 0000 101",
     '-',
     {2, 3, 1},
     {1, 2, 3, 4, 5, 6, 7}},
    {"BackToTheFirstSection",
     {2, 3, 1},
     {kSecLast, kSecPrev, kSecFirst},
     "sec 1:3 no 1 pt 1:3 deg 2 at 1",
     "0011 111 / 0011 111",
     '-',
     {2, 3, 1},
     {1, 2, 3, 4, 5, 6, 7}},
    {"PointsOfSectionTwo",
     {2, 3, 1},
     {kSecNext, kPtLast, kPtPrev},
     "sec 2:3 no 2 pt 2:3 deg 3 at 5",
     "1111 111 / 1111 111",
     '-',
     {2, 3, 1},
     {1, 2, 3, 4, 5, 6, 7}},
    {"PointsOfSectionOneStartAtTheStartPoint",
     {2, 3, 1},
     {kPtNext, kPtNext, kPtFirst, kPtLast},
     "sec 1:3 no 1 pt 3:3 deg 2 at 3",
     "0011 111 / 1100 111",
     '-',
     {2, 3, 1},
     {1, 2, 3, 4, 5, 6, 7}},
};

class HPolyCommands : public HPolyPage, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HPolyCommands, ShowAndHandOver) {
  const CommandCase& c = GetParam();
  ObjectRecord& r = curve(c.counts);
  EXPECT_EQ(run(&r,
                [&](ZorWnd sheet, ZorWnd page) {
                  for (uint32_t id : c.presses) EXPECT_TRUE(robot::click(page, id)) << id;
                  EXPECT_EQ(view(page), c.view);
                  EXPECT_EQ(usable(page), c.usable);
                  if (c.focus == 'x') {
                    EXPECT_EQ(robot::focus_id(), kX);
                  }
                  if (c.focus == 's') {
                    EXPECT_NE(robot::focus_id(), kX);
                  }
                  ok(sheet);
                }),
            RC_SUCCESS);
  EXPECT_EQ(counts_of(r), c.counts_after);
  EXPECT_EQ(xs_of(r), c.xs_after);
  EXPECT_EQ(robot::default_beeps(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HPolyCommands, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A new object without a caller record starts without sections; only New section
// is usable. Its first section, made and handed to the drawing, is a curve there.
TEST_F(HPolyPage, ANewCurveIsBuiltAndAdded) {
  ObjectRef added{};
  EXPECT_EQ(run(
                nullptr,
                [&](ZorWnd sheet, ZorWnd page) {
                  EXPECT_EQ(view(page), "sec 0:0 no - pt 0:0 deg - at -");
                  robot::click(page, kSecNew);
                  robot::set_edit_text(page, kX, u"10");
                  robot::set_edit_text(page, kY, u"10");
                  for (const char16_t* xy : {u"60", u"110"}) {
                    robot::click(page, kPtNew);
                    robot::set_edit_text(page, kX, xy);
                    robot::set_edit_text(page, kY, u"150");
                  }
                  robot::click(page, kSecNew);
                  robot::set_edit_text(page, kX, u"160");
                  robot::set_edit_text(page, kY, u"20");
                  EXPECT_EQ(view(page), "sec 2:2 no 2 pt 1:1 deg 1 at 160");
                  ok(sheet);
                },
                DLGF_APPLY, &added),
            RC_SUCCESS);
  expect_nothing_left();
  Fetched back;
  fetch(added, back);
  EXPECT_EQ(counts_of(back.record), (Counts{2, 1}));
  EXPECT_EQ(xs_of(back.record), (std::vector<double>{10, 60, 110, 160}));
  EXPECT_EQ(+back.record.hpolyBezier.points[3].y, 20.0);
  EXPECT_GT(inked(), 0) << "the curve is painted";
}

// Coordinates typed into a section's point are kept while the person steps through
// sections; letters alone read as 0; the reserved bytes of every point survive.
TEST_F(HPolyPage, TypedCoordinatesAreKeptAcrossSections) {
  ObjectRecord& r = curve({2, 1});
  EXPECT_EQ(run(&r,
                [&](ZorWnd sheet, ZorWnd page) {
                  robot::click(page, kPtNext);
                  robot::set_edit_text(page, kX, u"-2.5");
                  robot::set_edit_text(page, kZ, u"abc");
                  robot::click(page, kSecLast);
                  robot::set_edit_text(page, kY, u"7");
                  robot::click(page, kSecFirst);
                  robot::click(page, kPtNext);
                  EXPECT_EQ(robot::text_utf8(page, kX), "-2.500000");
                  EXPECT_EQ(robot::text_utf8(page, kZ), "0.000000");
                  robot::click(page, kSecNext);
                  EXPECT_EQ(robot::text_utf8(page, kY), "7.000000");
                  ok(sheet);
                }),
            RC_SUCCESS);
  EXPECT_EQ(xs_of(r), (std::vector<double>{1, -2.5, 3, 4}));
  EXPECT_EQ(+r.hpolyBezier.points[1].z, 0.0);
  EXPECT_EQ(+r.hpolyBezier.points[3].y, 7.0);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(+r.hpolyBezier.points[i].reserved, 0xB1 + i);
  EXPECT_EQ(robot::default_beeps(), 0);
}

// The degree field cannot be typed into and follows the section's count.
TEST_F(HPolyPage, TheDegreeFieldIsNotEditable) {
  ObjectRecord& r = curve({3});
  EXPECT_EQ(run(&r,
                [&](ZorWnd sheet, ZorWnd page) {
                  EXPECT_FALSE(robot::enabled(page, kDegree));
                  robot::click(page, kDegree);
                  robot::type(u"9");
                  EXPECT_EQ(robot::text_utf8(page, kDegree), "3");
                  robot::click(page, kPtNew);
                  EXPECT_EQ(robot::text_utf8(page, kDegree), "4");
                  ok(sheet);
                }),
            RC_SUCCESS);
  EXPECT_EQ(counts_of(r), (Counts{4}));
}

// ---- Apply and Cancel: who owns which arrays ---------------------------------------

// OK frees the caller's two arrays and hands the record copies of its own; the
// page's working copies go when the sheet closes. Cancel leaves the record's own
// arrays as they were and frees the working copies.
TEST_F(HPolyPage, OkHandsOverCopiesAndCancelKeepsTheRecordsArrays) {
  ObjectRecord& r = curve({2, 1});
  Point3* const points = r.hpolyBezier.points;
  int32_t* const counts = r.hpolyBezier.sectionCounts;
  const uint32_t blocks = ik_debug_blocks();
  EXPECT_EQ(run(&r,
                [&](ZorWnd sheet, ZorWnd page) {
                  // The sheet's brush page data, its copies of the record's two
                  // arrays, and the page's two working copies.
                  EXPECT_EQ(ik_debug_blocks(), blocks + 5) << "working copies of its own";
                  robot::set_edit_text(page, kX, u"99");
                  robot::click(page, kSecNew);
                  cancel(sheet);
                }),
            RC_USER_ABORT);
  EXPECT_EQ(+r.hpolyBezier.points, points);
  EXPECT_EQ(+r.hpolyBezier.sectionCounts, counts);
  EXPECT_EQ(counts_of(r), (Counts{2, 1}));
  EXPECT_EQ(xs_of(r), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(ik_debug_blocks(), blocks);

  EXPECT_EQ(run(&r,
                [&](ZorWnd sheet, ZorWnd page) {
                  robot::set_edit_text(page, kX, u"99");
                  ok(sheet);
                }),
            RC_SUCCESS);
  EXPECT_EQ(ik_debug_blocks(), blocks) << "two arrays, both the record's";
  EXPECT_EQ(xs_of(r), (std::vector<double>{99, 2, 3, 4}));
  EXPECT_EQ(counts_of(r), (Counts{2, 1}));
  // The record's arrays are blocks of its own that the page no longer touches.
  EXPECT_GE(ik_block_size(r.hpolyBezier.points), 4 * sizeof(Point3));
  EXPECT_GE(ik_block_size(r.hpolyBezier.sectionCounts), 2 * sizeof(int32_t));
}

// Deleting the only section hands over a section count of 0 and no blocks.
TEST_F(HPolyPage, DeletingTheOnlySectionLeavesNoBlockBehind) {
  ObjectRecord& r = curve({3});
  const uint32_t blocks = ik_debug_blocks();
  EXPECT_EQ(run(&r,
                [&](ZorWnd sheet, ZorWnd page) {
                  robot::click(page, kSecDel);
                  // The sheet's brush page data and its copies of the record's arrays.
                  EXPECT_EQ(ik_debug_blocks(), blocks + 3) << "the working copies went at once";
                  ok(sheet);
                }),
            RC_SUCCESS);
  EXPECT_EQ(r.hpolyBezier.sectionCount, 0);
  EXPECT_EQ(+r.hpolyBezier.points, nullptr);
  EXPECT_EQ(+r.hpolyBezier.sectionCounts, nullptr);
  EXPECT_EQ(ik_debug_blocks(), blocks - 2);
}

// The sheet applies the pages again when a later page refused OK: the record the
// pages edit holds a sound curve after each apply, the caller's record waits for
// OK, and nothing is freed twice or left over.
TEST_F(HPolyPage, ApplyTwiceLeavesTheRecordSound) {
  ObjectRecord& r = curve({2, 1});
  const uint32_t blocks = ik_debug_blocks();
  EXPECT_EQ(run(&r,
                [&](ZorWnd sheet, ZorWnd page) {
                  robot::click(page, kSecNew);
                  ui::SheetNotify n{{sheet, 0, ui::kPsnApply}, 0, 1};
                  ui::send(page, ui::kMsgNotify, 0, reinterpret_cast<ui::LParam>(&n));
                  EXPECT_EQ(ui::get_msg_result(page), ui::kPsnRetNoError);
                  EXPECT_EQ(counts_of(r), (Counts{2, 1})) << "the caller's record waits for OK";
                  EXPECT_EQ(ik_debug_blocks(), blocks + 5)
                      << "the caller's, the sheet's copy's, the page's and the brush data";
                  robot::click(page, kSecFirst);
                  robot::click(page, kSecDel);
                  robot::set_edit_text(page, kY, u"8");
                  ok(sheet);
                }),
            RC_SUCCESS);
  EXPECT_EQ(counts_of(r), (Counts{0, 1}));
  EXPECT_EQ(xs_of(r), (std::vector<double>{4, 0}));
  EXPECT_EQ(+r.hpolyBezier.points[0].y, 8.0);
  EXPECT_EQ(ik_debug_blocks(), blocks);
  EXPECT_EQ(ik_debug_bad_frees(), bad_frees_before);
}

// A page the person never opened receives nothing: the object keeps its arrays.
TEST_F(HPolyPage, AnUnopenedPageLeavesTheCurve) {
  ObjectRecord& r = curve({1, 1});
  Point3* const points = r.hpolyBezier.points;
  EXPECT_EQ(new_object(OBJECT_HPOLYBEZIER, &r, 0, [](ZorWnd sheet) { ok(sheet); }), RC_SUCCESS);
  EXPECT_EQ(+r.hpolyBezier.points, points);
  EXPECT_EQ(counts_of(r), (Counts{1, 1}));
}

// ---- Memory running out --------------------------------------------------------------

// A New or Delete that finds no memory changes nothing, without a beep; the page
// and the curve handed over at OK are as they were before the press.
struct NoMemoryCase {
  const char* name;
  Counts counts;
  std::vector<uint32_t> before;  // presses that set the scene
  uint32_t press;
  uint32_t fail_nth;  // which of the command's allocations fails
};

const NoMemoryCase kNoMemoryCases[] = {
    {"NewPoint", {2, 1}, {}, kPtNew, 1},
    {"NewSectionItsCount", {2, 1}, {}, kSecNew, 1},
    {"NewSectionItsPoint", {2, 1}, {}, kSecNew, 2},
    {"NewSectionOnAnEmptyCurveItsCount", {}, {}, kSecNew, 1},
    {"NewSectionOnAnEmptyCurveItsStartPoint", {}, {}, kSecNew, 2},
    {"DeletePoint", {2, 1}, {kPtNext}, kPtDel, 1},
    {"DeleteSectionItsCounts", {2, 3, 1}, {kSecNext}, kSecDel, 1},
    {"DeleteSectionItsPoints", {2, 3, 1}, {kSecNext}, kSecDel, 2},
    {"DeleteFirstSectionItsPoints", {2, 3, 1}, {}, kSecDel, 2},
};

class HPolyNoMemory : public HPolyPage, public ::testing::WithParamInterface<NoMemoryCase> {};

TEST_P(HPolyNoMemory, ChangesNothing) {
  const NoMemoryCase& c = GetParam();
  ObjectRecord& r = curve(c.counts);
  const Counts counts = counts_of(r);
  const std::vector<double> xs = xs_of(r);
  EXPECT_EQ(run(&r,
                [&](ZorWnd sheet, ZorWnd page) {
                  for (uint32_t id : c.before) robot::click(page, id);
                  const std::string seen = view(page), could = usable(page);
                  ik_debug_fail_nth(c.fail_nth);
                  robot::click(page, c.press);
                  ik_debug_fail_nth(0);
                  EXPECT_EQ(view(page), seen);
                  EXPECT_EQ(usable(page), could);
                  EXPECT_EQ(robot::default_beeps(), 0);
                  ok(sheet);
                }),
            RC_SUCCESS);
  EXPECT_EQ(counts_of(r), counts);
  EXPECT_EQ(xs_of(r), xs);
}

INSTANTIATE_TEST_SUITE_P(Cases, HPolyNoMemory, ::testing::ValuesIn(kNoMemoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No memory for the working copies when the page opens, or for the record's copies
// at OK, makes the sheet fail; the record keeps its own arrays and nothing is left.
TEST_F(HPolyPage, NoMemoryWhenOpeningOrApplyingFailsTheSheet) {
  ObjectRecord& r = curve({2, 1});
  Point3* const points = r.hpolyBezier.points;
  int32_t* const counts = r.hpolyBezier.sectionCounts;
  for (uint32_t nth : {1u, 2u}) {
    EXPECT_EQ(new_object(OBJECT_HPOLYBEZIER, &r, 0,
                         [&](ZorWnd sheet) {
                           ik_debug_fail_nth(nth);
                           robot::choose_item(sheet, ui::kSheetTabId, 1);
                         }),
              RC_NO_MEMORY)
        << "opening, allocation " << nth;
    expect_nothing_left();
    EXPECT_EQ(run(&r,
                  [&](ZorWnd sheet, ZorWnd page) {
                    robot::set_edit_text(page, kX, u"5");
                    ik_debug_fail_nth(nth);
                    ok(sheet);
                  }),
              RC_NO_MEMORY)
        << "applying, allocation " << nth;
    expect_nothing_left();
    EXPECT_EQ(+r.hpolyBezier.points, points);
    EXPECT_EQ(+r.hpolyBezier.sectionCounts, counts);
    EXPECT_EQ(xs_of(r), (std::vector<double>{1, 2, 3, 4}));
  }
}

// ---- Editing, captions, help, pictures -------------------------------------------------

// Editing an existing curve moves points but changes neither the number of sections
// nor of points: the four New and Delete buttons are hidden.
TEST_F(HPolyPage, EditingMovesPointsOnly) {
  ObjectRecord& r = curve({2, 1});
  ObjectRef ref{};
  ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_HPOLYBEZIER, &r, &ref), RC_SUCCESS);
  EXPECT_EQ(edit_object(&ref, OBJECT_HPOLYBEZIER, nullptr, DLGF_APPLY,
                        [&](ZorWnd sheet) {
                          ZorWnd p = page(sheet, 1);
                          for (uint32_t id : {kSecNew, kSecDel, kPtNew, kPtDel})
                            EXPECT_FALSE(robot::visible(p, id)) << id;
                          EXPECT_EQ(view(p), "sec 1:2 no 1 pt 1:3 deg 2 at 1");
                          robot::click(p, kSecNext);
                          robot::set_edit_text(p, kZ, u"-7.25");
                          ok(sheet);
                        }),
            RC_SUCCESS);
  expect_nothing_left();
  Fetched back;
  fetch(ref, back);
  EXPECT_EQ(counts_of(back.record), (Counts{2, 1}));
  EXPECT_EQ(+back.record.hpolyBezier.points[3].z, -7.25);
  EXPECT_EQ(+back.record.hpolyBezier.points[0].x, 1.0);
}

// F1 over a field and the Help button call back with the page's identifier.
TEST_F(HPolyPage, HelpCallsBackWithThePagesIdentifier) {
  ObjectRecord& r = curve({1});
  EXPECT_EQ(run(
                &r,
                [&](ZorWnd sheet, ZorWnd page) {
                  robot::focus(page, kY);
                  robot::f1();
                  robot::click(sheet, ui::kSheetHelpId);
                  cancel(sheet);
                },
                DLGF_HELP),
            RC_USER_ABORT);
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, kHelpId);
  EXPECT_EQ(help_calls()[0].control_id, int32_t(kY));
  EXPECT_EQ(help_calls()[0].user_data, this);
  EXPECT_EQ(help_calls()[1].help_id, kHelpId);
  EXPECT_EQ(help_calls()[1].control_id, 0);
}

// Pictures of the page, for a person to look at: a curve of three sections with
// the second shown, and a new curve without sections.
TEST_F(HPolyPage, Pictures) {
  ObjectRecord& r = curve({2, 3, 1});
  EXPECT_EQ(run(&r,
                [&](ZorWnd sheet, ZorWnd page) {
                  robot::click(page, kSecNext);
                  robot::click(page, kPtNext);
                  EXPECT_TRUE(robot::screenshot(sheet, "hpoly_page.png"));
                  cancel(sheet);
                }),
            RC_USER_ABORT);
  EXPECT_EQ(run(nullptr,
                [&](ZorWnd sheet, ZorWnd) {
                  EXPECT_TRUE(robot::screenshot(sheet, "hpoly_page_empty.png"));
                  cancel(sheet);
                }),
            RC_USER_ABORT);
}

}  // namespace
}  // namespace pointlist_test
