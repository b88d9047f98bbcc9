// The clone page, driven through the object sheet's exports by the robot on a real
// drawing: the sorted group list whose items carry their groups' identifiers, the
// selection from the record, OK refused until a group is chosen, the options and
// the nine fields, and a new clone that the kernel paints where it was placed.
#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "object_fixture.h"

namespace {

constexpr uint32_t kTemplate = 28232;
constexpr uint32_t kPoint[] = {28234, 28235, 28236};
constexpr uint32_t kScale[] = {28238, 28239, 28240};
constexpr uint32_t kRotation[] = {28242, 28243, 28244};
constexpr uint32_t kUsePen = 28246, kUseBrush = 28247, kPointIsOrigin = 28248;
constexpr uint32_t kGroupList = 28250;

// Fields of the packed records that are not aligned are copied out before they
// are compared.
GroupHandle group_of(const ObjectRecord& r) {
  GroupHandle g;
  std::memcpy(&g, &r.clone.group, sizeof g);
  return g;
}
uint32_t options_of(const ObjectRecord& r) {
  uint32_t o;
  std::memcpy(&o, &r.clone.options, sizeof o);
  return o;
}

// A solid black pen one pixel wide, in the extended form.
PenInfo black_pen() {
  PenInfo pen{};
  pen.size = sizeof(PenInfo);
  pen.width = 1;
  pen.extended = 1;
  return pen;
}

class ClonePage : public object_test::ObjectSheetTest {
 protected:
  // Adds a group and answers its identifier.
  uint32_t group(const char16_t* name) {
    GroupInfo g{};
    g.size = sizeof(GroupInfo);
    std::memcpy(g.name, name, (std::char_traits<char16_t>::length(name) + 1) * 2);
    GroupHandle h{};
    EXPECT_EQ(vk_add_group(&d, &g, &h, 0), RC_SUCCESS);
    return h.id;
  }

  // The caller's clone record: a marker in every byte, then a sound header, an
  // extended pen and the group and options given.
  static ObjectRecord caller_record(uint32_t group_id, uint32_t options) {
    ObjectRecord r;
    std::memset(static_cast<void*>(&r), 0x5A, sizeof r);
    r.header.size = vk_object_size(OBJECT_CLONE);
    r.header.kind = OBJECT_CLONE;
    r.header.layerId = 0;
    r.header.groupId = 0;
    r.header.rasterOp = 13;
    r.header.flags = 0;
    const GroupHandle g{77, group_id};
    std::memcpy(&r.clone.group, &g, sizeof g);
    std::memcpy(&r.clone.options, &options, sizeof options);
    const PenInfo pen = black_pen();
    std::memcpy(&r.clone.pen, &pen, sizeof pen);
    const Point3 point{1.5, -2, 0.1234567891, 0x5A5A5A5A}, scale{1, 2, 3, 0x5A5A5A5A},
        rotation{0, 0, 45, 0x5A5A5A5A};
    std::memcpy(&r.clone.point, &point, sizeof point);
    std::memcpy(&r.clone.scale, &scale, sizeof scale);
    std::memcpy(&r.clone.rotation, &rotation, sizeof rotation);
    return r;
  }

  // Runs Zor_VecDlgNewObject with `record` (none: the sheet's own) and `act` on the
  // clone page (tab 1).
  int32_t on_page(ObjectRecord* record, uint32_t flags,
                  std::function<void(ZorWnd sheet, ZorWnd page)> act, ObjectRef* added = nullptr) {
    const int32_t r = new_object(
        OBJECT_CLONE, record, flags,
        [&](ZorWnd sheet) {
          const ZorWnd p = page(sheet, 1);
          ASSERT_NE(p, 0u);
          ASSERT_EQ(ui::dialog_template_id(p), kTemplate);
          robot::reset_beeps();
          act(sheet, p);
        },
        added);
    expect_nothing_left();
    return r;
  }
};

// ---- What the page shows --------------------------------------------------------

TEST_F(ClonePage, ShowsTheRecordAndItsCaptions) {
  const uint32_t id = group(u"Group");
  ObjectRecord r = caller_record(id, CLONE_USE_BRUSH);
  EXPECT_EQ(on_page(&r, 0,
                    [&](ZorWnd sheet, ZorWnd p) {
                      EXPECT_EQ(tabs(sheet)[1], u"Clone");
                      const char16_t* shown[] = {u"1.500000", u"-2.000000", u"0.123457",
                                                 u"1.000000", u"2.000000",  u"3.000000",
                                                 u"0.000000", u"0.000000",  u"45.000000"};
                      const uint32_t* ids[] = {kPoint, kScale, kRotation};
                      for (int i = 0; i < 9; ++i)
                        EXPECT_EQ(robot::text(p, ids[i / 3][i % 3]), shown[i]) << "field " << i;
                      EXPECT_FALSE(robot::checked(p, kUsePen));
                      EXPECT_TRUE(robot::checked(p, kUseBrush));
                      EXPECT_FALSE(robot::checked(p, kPointIsOrigin));
                      const std::pair<uint32_t, const char16_t*> captions[] = {
                          {28233, u"Point"},
                          {28237, u"Scale"},
                          {28241, u"Rotation"},
                          {28245, u"Attributes"},
                          {kUsePen, u"Use Pen"},
                          {kUseBrush, u"Use Brush"},
                          {kPointIsOrigin, u"Use Point as Origin"},
                          {28249, u"Group"}};
                      for (const auto& [control, text] : captions)
                        EXPECT_EQ(robot::text(p, control), text) << "control " << control;
                      EXPECT_EQ(robot::selected_text(p, kGroupList), u"Group");
                      cancel(sheet);
                    }),
            RC_USER_ABORT);
}

// Groups B and A, in that order in the kernel, are listed A, B; each item carries
// its own group's identifier, and the chosen one goes into the record with the
// reference's first field 8.
TEST_F(ClonePage, TheSortedListCarriesEachGroupsIdentifier) {
  const uint32_t b = group(u"B");
  const uint32_t a = group(u"A");
  ASSERT_NE(a, b);
  ObjectRecord r = caller_record(b, 0);
  EXPECT_EQ(
      on_page(&r, 0,
              [&](ZorWnd sheet, ZorWnd p) {
                EXPECT_EQ(robot::items(p, kGroupList), (std::vector<std::u16string>{u"A", u"B"}));
                const ZorWnd list = ui::get_dlg_item(p, kGroupList);
                EXPECT_EQ(ui::listbox_get_item_data(list, 0), a);
                EXPECT_EQ(ui::listbox_get_item_data(list, 1), b);
                EXPECT_EQ(robot::selected_text(p, kGroupList), u"B")
                    << "the record's group is selected";
                robot::choose_item(p, kGroupList, u"A");
                ok(sheet);
              }),
      RC_SUCCESS);
  EXPECT_EQ(group_of(r).size, 8u) << "the first field is 8 whatever it held";
  EXPECT_EQ(group_of(r).id, a);
}

// A group the kernel cannot describe is left out of the list rather than listed
// without a name, with an identifier the person cannot tell apart.
TEST_F(ClonePage, AGroupTheKernelCannotDescribeIsLeftOut) {
  group(u"B");
  const uint32_t a = group(u"A");
  ObjectRecord r = caller_record(a, 0);
  ASSERT_EQ(vk_inject_fault("vk_get_group_info", RC_GROUP_NOT_FOUND), RC_SUCCESS);
  EXPECT_EQ(on_page(&r, 0,
                    [&](ZorWnd sheet, ZorWnd p) {
                      EXPECT_EQ(robot::items(p, kGroupList), std::vector<std::u16string>{u"A"});
                      EXPECT_EQ(ui::listbox_get_item_data(ui::get_dlg_item(p, kGroupList), 0), a);
                      cancel(sheet);
                    }),
            RC_USER_ABORT);
}

// A group identifier that names no group: nothing selected; OK and leaving the
// page are refused with a beep (the focus stays), until a group is chosen.
TEST_F(ClonePage, OkIsRefusedUntilAGroupIsChosen) {
  const uint32_t id = group(u"Only");
  ObjectRecord r = caller_record(id + 1000, 0);
  const ObjectRecord before = r;
  EXPECT_EQ(on_page(&r, 0,
                    [&](ZorWnd sheet, ZorWnd p) {
                      EXPECT_EQ(robot::selected_index(p, kGroupList), -1);
                      robot::focus(p, kScale[1]);
                      robot::enter();  // OK, the focus left in the field
                      EXPECT_EQ(robot::default_beeps(), 1);
                      EXPECT_EQ(robot::focus_id(), kScale[1]) << "the focus stays where it is";
                      EXPECT_EQ(robot::open_dialogs().size(), 1u) << "no message box";
                      robot::choose_item(sheet, ui::kSheetTabId, 0);
                      EXPECT_EQ(ui::sheet_cur_sel(sheet), 1) << "the page may not be left";
                      EXPECT_EQ(robot::default_beeps(), 2);
                      EXPECT_EQ(std::memcmp(&r, &before, sizeof(CloneObject)), 0);
                      robot::choose_item(p, kGroupList, 0);
                      ok(sheet);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(group_of(r).id, id);
}

// ---- What apply writes --------------------------------------------------------------

// The options are rebuilt from the boxes; unknown bits are gone.
TEST_F(ClonePage, TheOptionsAreRebuiltFromTheBoxes) {
  const uint32_t id = group(u"Group");
  struct Case {
    uint32_t options;
    std::vector<uint32_t> clicks;
    uint32_t expected;
  } cases[] = {
      {8, {}, 0},
      {8 | CLONE_USE_PEN, {}, CLONE_USE_PEN},
      {CLONE_USE_PEN,
       {kUsePen, kUseBrush, kPointIsOrigin},
       CLONE_USE_BRUSH | CLONE_POINT_IS_ORIGIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("options " + std::to_string(c.options));
    ObjectRecord r = caller_record(id, c.options);
    ObjectRecord expected = r;
    std::memcpy(&expected.clone.options, &c.expected, sizeof c.expected);
    const GroupHandle g{8, id};
    std::memcpy(&expected.clone.group, &g, sizeof g);
    EXPECT_EQ(on_page(&r, 0,
                      [&](ZorWnd sheet, ZorWnd p) {
                        for (uint32_t box : c.clicks) robot::click(p, box);
                        ok(sheet);
                      }),
              RC_SUCCESS);
    EXPECT_EQ(options_of(r), c.expected);
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof(CloneObject)), 0)
        << "the rest of the record, the pen, the brush and the points' reserved bytes pass "
           "through";
  }
}

// The nine fields take what is typed without a range (a scale of 0, negative
// rotations); an empty one refuses with the focus on it and writes nothing.
TEST_F(ClonePage, TheFieldsTakeAnyNumberAndRefuseAnEmptyOne) {
  const uint32_t id = group(u"Group");
  ObjectRecord r = caller_record(id, 0);
  const ObjectRecord before = r;
  const uint32_t* ids[] = {kPoint, kScale, kRotation};
  const char16_t* typed[] = {u"-4", u"5.5", u"1e2", u"0", u"-1", u"0.25", u"-30", u"-720", u"360"};
  EXPECT_EQ(on_page(&r, 0,
                    [&](ZorWnd sheet, ZorWnd p) {
                      for (int i = 0; i < 9; ++i)
                        robot::set_edit_text(p, ids[i / 3][i % 3], typed[i]);
                      for (int i : {0, 4, 8}) {
                        const uint32_t field = ids[i / 3][i % 3];
                        robot::set_edit_text(p, field, u"");
                        robot::reset_beeps();
                        ok(sheet);
                        EXPECT_EQ(robot::default_beeps(), 1);
                        EXPECT_EQ(robot::focus_id(), field);
                        EXPECT_EQ(std::memcmp(&r, &before, sizeof(CloneObject)), 0);
                        robot::set_edit_text(p, field, typed[i]);
                      }
                      ok(sheet);
                    }),
            RC_SUCCESS);
  const double expected[] = {-4, 5.5, 100, 0, -1, 0.25, -30, -720, 360};
  double got[9];
  std::memcpy(&got[0], &r.clone.point, 24);
  std::memcpy(&got[3], &r.clone.scale, 24);
  std::memcpy(&got[6], &r.clone.rotation, 24);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], expected[i]) << "field " << i;
}

// ---- Help, the drawing, pictures --------------------------------------------------------

TEST_F(ClonePage, HelpNamesThePage) {
  add_group();
  on_page(nullptr, DLGF_HELP, [&](ZorWnd sheet, ZorWnd p) {
    robot::click(sheet, ui::kSheetHelpId);
    robot::help_on(p, kGroupList);
    cancel(sheet);
  });
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, uint32_t(DLG_HELP_CLONE_PAGE));
  EXPECT_EQ(help_calls()[1].help_id, uint32_t(DLG_HELP_CLONE_PAGE));
  EXPECT_EQ(help_calls()[1].control_id, int32_t(kGroupList));
}

// A new clone of a group of one line, placed, scaled and turned on the page, is
// painted by the kernel as that line moved there: the same pixels as a plain line
// from (30, 5) to (30, 25).
TEST_F(ClonePage, ANewCloneIsPaintedWhereItWasPlaced) {
  group(u"Other");
  const uint32_t id = group(u"Line");
  auto line = [&](Point3 from, Point3 to, uint32_t group_id) {
    ObjectRecord r = record_of(OBJECT_LINE);
    r.header.groupId = group_id;
    std::memcpy(&r.line.start, &from, sizeof from);
    std::memcpy(&r.line.end, &to, sizeof to);
    const PenInfo pen = black_pen();
    std::memcpy(&r.line.pen, &pen, sizeof pen);
    return add(OBJECT_LINE, r);
  };
  line({0, 0, 0, 0}, {10, 0, 0, 0}, id);
  const gfx::Surface group_alone = paint();

  ObjectRef added{};
  ASSERT_EQ(on_page(
                nullptr, DLGF_APPLY,
                [&](ZorWnd sheet, ZorWnd p) {
                  const char16_t* typed[] = {u"30", u"5", u"0", u"2", u"2",
                                             u"1",  u"0", u"0", u"90"};
                  const uint32_t* ids[] = {kPoint, kScale, kRotation};
                  for (int i = 0; i < 9; ++i) robot::set_edit_text(p, ids[i / 3][i % 3], typed[i]);
                  robot::click(p, kPointIsOrigin);
                  robot::choose_item(p, kGroupList, u"Line");
                  ok(sheet);
                },
                &added),
            RC_SUCCESS);
  object_test::Fetched held;
  fetch(added, held);
  EXPECT_EQ(group_of(held.record).id, id);
  EXPECT_EQ(options_of(held.record), uint32_t(CLONE_POINT_IS_ORIGIN));
  const gfx::Surface with_clone = paint();
  EXPECT_FALSE(with_clone.same_pixels(group_alone)) << "the clone is not painted";

  // The same picture with the clone's line drawn plainly.
  ASSERT_EQ(vk_delete_object(&d, &added), RC_SUCCESS);
  line({30, 5, 0, 0}, {30, 25, 0, 0}, 0);
  const gfx::Surface expected = paint();
  EXPECT_TRUE(with_clone.same_pixels(expected)) << "the clone is not where it was placed";
  if (!with_clone.same_pixels(expected)) {
    gfx::write_png(with_clone, testing::TempDir() + "clone_painted.png");
    gfx::write_png(expected, testing::TempDir() + "clone_expected.png");
  }
}

TEST_F(ClonePage, Picture) {
  group(u"Trees");
  group(u"Houses");
  group(u"Groups with long names scroll sideways");
  on_page(nullptr, DLGF_HELP, [&](ZorWnd sheet, ZorWnd) {
    EXPECT_TRUE(robot::screenshot(sheet, "clone_page.png"));
    cancel(sheet);
  });
}

}  // namespace
