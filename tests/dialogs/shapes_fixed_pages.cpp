// The fixed-coordinate shape pages (vertex, line, rectangle, ellipse, circle, arc,
// elliptical arc, pie, chord), driven through the object sheet's exports by the
// robot on a real drawing: what each page shows, how each field is read, what
// reaches the caller's record and the drawing.
#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame_fixture.h"
#include "object_fixture.h"

namespace {

// How the page reads a field, as its table says.
enum class Role {
  kCoordinate,  // unbounded, strict
  kRadius,      // 0 to the largest float, strict
  kStart,       // unbounded, strict
  kSweep,       // unbounded, not strict: empty is 0
};

struct Field {
  uint32_t control;
  Role role;
  size_t offset;  // of the 64-bit float in the record (packed: not aligned)

  double get(const ObjectRecord& r) const {
    double v;
    std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, sizeof v);
    return v;
  }
  void set(ObjectRecord& r, double v) const {
    std::memcpy(reinterpret_cast<char*>(&r) + offset, &v, sizeof v);
  }
};
#define FIELD(control, role, member)                    \
  Field {                                               \
    control, Role::role, offsetof(ObjectRecord, member) \
  }
#define POINT(idx, idy, idz, member)                                    \
  FIELD(idx, kCoordinate, member.x), FIELD(idy, kCoordinate, member.y), \
      FIELD(idz, kCoordinate, member.z)

struct Caption {
  uint32_t control;
  const char16_t* text;
};

struct Member {
  ObjectKind kind;
  const char16_t* title;  // the tab's title and the sheet's "X Properties"
  uint32_t templateId;
  uint32_t helpId;
  std::vector<Field> fields;  // in reading order
  std::vector<Caption> captions;
  std::vector<uint32_t> points;  // offsets of the Point3 entries (reserved bytes)
};

const std::vector<Member>& members() {
  static const std::vector<Member> m = [] {
    std::vector<Member> all = {
        {OBJECT_VERTEX,
         u"Vertex",
         28086,
         118,
         {POINT(28088, 28089, 28090, vertex.location)},
         {{28087, u"Location"}},
         {offsetof(VertexObject, location)}},
        {OBJECT_LINE,
         u"Line",
         28091,
         119,
         {POINT(28093, 28094, 28095, line.start), POINT(28097, 28098, 28099, line.end)},
         {{28092, u"Start Point"}, {28096, u"End Point"}},
         {offsetof(LineObject, start), offsetof(LineObject, end)}},
        {OBJECT_RECTANGLE,
         u"Rectangle",
         28100,
         120,
         {POINT(28102, 28103, 28104, rectangle.start), POINT(28106, 28107, 28108, rectangle.end)},
         {{28101, u"Start Point"}, {28105, u"End Point"}},
         {offsetof(RectangleObject, start), offsetof(RectangleObject, end)}},
        {OBJECT_ELLIPSE,
         u"Ellipse",
         28148,
         122,
         {POINT(28150, 28151, 28152, ellipse.centre), FIELD(28154, kRadius, ellipse.radiusX),
          FIELD(28155, kRadius, ellipse.radiusY)},
         {{28149, u"Center"}, {28153, u"Radius"}},
         {offsetof(EllipseObject, centre)}},
        {OBJECT_CIRCLE,
         u"Circle",
         28156,
         121,
         {POINT(28158, 28159, 28160, circle.centre), FIELD(28162, kRadius, circle.radius)},
         {{28157, u"Center"}, {28161, u"Radius"}},
         {offsetof(CircleObject, centre)}},
        {OBJECT_ARC,
         u"Arc",
         28163,
         127,
         {POINT(28165, 28166, 28167, arc.centre), FIELD(28169, kRadius, arc.radius),
          FIELD(28171, kStart, arc.startAngle), FIELD(28173, kSweep, arc.sweepAngle)},
         {{28164, u"Center"},
          {28168, u"Radius"},
          {28170, u"Angles"},
          {28172, u"Start"},
          {28174, u"Sweep"}},
         {offsetof(ArcObject, centre)}},
        {OBJECT_ELLIPTICAL_ARC,
         u"Elliptical Arc",
         28251,
         128,
         {POINT(28253, 28254, 28255, ellipticalArc.centre),
          FIELD(28262, kRadius, ellipticalArc.radiusX),
          FIELD(28263, kRadius, ellipticalArc.radiusY),
          FIELD(28258, kStart, ellipticalArc.startAngle),
          FIELD(28260, kSweep, ellipticalArc.sweepAngle)},
         {{28252, u"Center"},
          {28261, u"Radius"},
          {28256, u"Angles"},
          {28257, u"Start"},
          {28259, u"Sweep"}},
         {offsetof(EllipticalArcObject, centre)}},
        {OBJECT_PIE,
         u"Pie",
         28193,
         129,
         {POINT(28195, 28196, 28197, pie.centre), FIELD(28199, kRadius, pie.radius),
          FIELD(28202, kStart, pie.startAngle), FIELD(28204, kSweep, pie.sweepAngle)},
         {{28194, u"Center"},
          {28198, u"Radius"},
          {28200, u"Angles"},
          {28201, u"Start"},
          {28203, u"Sweep"}},
         {offsetof(PieObject, centre)}},
    };
    // The chord: the pie's page and record under its own kind and title.
    Member chord = all.back();
    chord.kind = OBJECT_CHORD;
    chord.title = u"Chord";
    all.push_back(chord);
    return all;
  }();
  return m;
}

using object_test::u8;

// Values that six decimals do not hold, one per field; radii are not negative.
double awkward_value(size_t i, Role role) {
  static const double values[] = {0.1234567891,  -1e-7,          12345.678901234, 1.5e100,
                                  -2.0000000003, 7e-5,           -0.000000001,    3.3333333333,
                                  987654321.123, -42.4242424242, 1e-300,          0.5000000001};
  const double v = values[i % std::size(values)];
  return role == Role::kRadius ? std::fabs(v) : v;
}

class FixedPages : public object_test::ObjectSheetTest {
 protected:
  // A caller's record of the member's kind: every byte a marker, then a valid
  // header, an extended pen and an awkward value in every field.
  static ObjectRecord caller_record(const Member& m) {
    ObjectRecord r;
    std::memset(&r, 0x5A, sizeof r);
    r.header.size = vk_object_size(m.kind);
    r.header.kind = m.kind;
    r.header.rasterOp = 13;
    r.header.flags = OBJF_SELECTED;
    PenInfo* pen = vk_object_pen(&r);
    pen->size = sizeof(PenInfo);
    pen->style = 0;
    pen->width = 1;
    pen->widthY = 0;
    pen->color = 0;
    pen->extended = 1;
    // A brush the Brush page can show (its tab comes after the shape tab).
    if (BrushInfo* brush = vk_object_brush(&r)) {
      brush->size = sizeof(BrushInfo);
      brush->kind = BRUSH_STANDARD;
      brush->stdStyle = BS_SOLID;
      brush->stdHatch = HS_HORIZONTAL;
    }
    for (size_t i = 0; i < m.fields.size(); ++i) {
      m.fields[i].set(r, awkward_value(i, m.fields[i].role));
    }
    return r;
  }

  // Runs Zor_VecDlgNewObject for `m.kind` with `record`; `act` runs with the sheet
  // on the shape tab (the shape page is its argument) and ends the sheet. Nothing
  // the export allocated may be left.
  int32_t on_shape_page(const Member& m, ObjectRecord* record, uint32_t flags,
                        std::function<void(ZorWnd sheet, ZorWnd page)> act,
                        ObjectRef* added = nullptr) {
    const int32_t rc = new_object(
        m.kind, record, flags,
        [&](ZorWnd sheet) {
          const ZorWnd shape = page(sheet, 1);
          ASSERT_NE(shape, 0u);
          ASSERT_EQ(ui::dialog_template_id(shape), m.templateId);
          robot::reset_beeps();
          act(sheet, shape);
        },
        added);
    expect_nothing_left();
    return rc;
  }

  // Types a text into every field of the page: `texts[i]` into field i.
  static void type_fields(ZorWnd page, const Member& m, const std::vector<std::u16string>& texts) {
    for (size_t i = 0; i < m.fields.size(); ++i) {
      ASSERT_TRUE(robot::set_edit_text(page, m.fields[i].control, texts[i]));
    }
  }
  // Texts of valid values, different from caller_record's.
  static std::vector<std::u16string> valid_texts(const Member& m) {
    std::vector<std::u16string> t;
    for (size_t i = 0; i < m.fields.size(); ++i) {
      t.push_back(ui::to_u16(std::to_string(i + 2) + ".25"));
    }
    return t;
  }
};

// ---- What a page shows ---------------------------------------------------------

TEST_F(FixedPages, EachPageShowsItsFieldsCaptionsAndTitle) {
  for (const Member& m : members()) {
    SCOPED_TRACE(u8(m.title));
    ObjectRecord r = caller_record(m);
    const int32_t rc = on_shape_page(m, &r, 0, [&](ZorWnd sheet, ZorWnd page) {
      EXPECT_EQ(robot::caption(sheet), std::u16string(m.title) + u" Properties");
      const auto tabs = robot::items(sheet, ui::kSheetTabId);
      ASSERT_GE(tabs.size(), 2u);
      EXPECT_EQ(tabs[1], m.title);
      for (const Field& f : m.fields) {
        EXPECT_EQ(robot::text(page, f.control), vecdlg::number_text(f.get(r)))
            << "control " << f.control;
      }
      for (const Caption& c : m.captions) {
        EXPECT_EQ(robot::text(page, c.control), c.text) << "control " << c.control;
      }
      robot::click(sheet, ui::kIdCancel);
    });
    EXPECT_EQ(rc, RC_USER_ABORT);
  }
}

TEST_F(FixedPages, CaptionsComeFromTheStringTable) {
  const Member& arc = members()[5];
  ASSERT_EQ(arc.kind, OBJECT_ARC);
  ASSERT_EQ(Zor_VecDlgSetString(208, u"Middle"), RC_SUCCESS);
  ASSERT_EQ(Zor_VecDlgSetString(212, u""), RC_SUCCESS);
  ObjectRecord r = caller_record(arc);
  on_shape_page(arc, &r, 0, [&](ZorWnd sheet, ZorWnd page) {
    EXPECT_EQ(robot::text(page, 28164), u"Middle");
    EXPECT_EQ(robot::text(page, 28174), u"") << "an empty slot gives an empty caption";
    EXPECT_EQ(robot::text(page, 28172), u"Start");
    robot::click(sheet, ui::kIdCancel);
  });
  frame_test::restart_library();
}

// ---- Reading the fields --------------------------------------------------------

// Opening a page and pressing OK gives the caller's record back byte for byte: the
// exact values (not their six decimals), the pen, the brush and the reserved bytes
// of the points.
TEST_F(FixedPages, OkWithoutChangesKeepsTheRecordExactly) {
  for (const Member& m : members()) {
    SCOPED_TRACE(u8(m.title));
    ObjectRecord r = caller_record(m);
    const ObjectRecord before = r;
    EXPECT_EQ(on_shape_page(m, &r, 0, [](ZorWnd sheet, ZorWnd) { robot::click(sheet, ui::kIdOk); }),
              RC_SUCCESS);
    EXPECT_EQ(std::memcmp(&r, &before, vk_object_size(m.kind)), 0);
  }
}

TEST_F(FixedPages, TypedValuesAreStoredAndEverythingElsePassesThrough) {
  for (const Member& m : members()) {
    SCOPED_TRACE(u8(m.title));
    ObjectRecord r = caller_record(m);
    ObjectRecord expected = r;
    std::vector<std::u16string> texts = valid_texts(m);
    // What a person may type: letters alone read 0 in a coordinate, -0.0005 is a
    // radius inside the tolerance, an empty sweep is 0.
    for (size_t i = 0; i < m.fields.size(); ++i) {
      double v = (i + 2) + 0.25;
      if (i == 1 && m.fields[i].role == Role::kCoordinate) {
        texts[i] = u"abc";
        v = 0;
      }
      if (m.fields[i].role == Role::kRadius) {
        texts[i] = u"-0.0005";
        v = -0.0005;
      }
      if (m.fields[i].role == Role::kSweep) {
        texts[i] = u"";
        v = 0;
      }
      m.fields[i].set(expected, v);
    }
    EXPECT_EQ(on_shape_page(m, &r, 0,
                            [&](ZorWnd sheet, ZorWnd page) {
                              type_fields(page, m, texts);
                              robot::click(sheet, ui::kIdOk);
                              EXPECT_EQ(robot::default_beeps(), 0);
                            }),
              RC_SUCCESS);
    EXPECT_EQ(std::memcmp(&r, &expected, vk_object_size(m.kind)), 0);
    for (uint32_t p : m.points) {
      uint32_t reserved;
      std::memcpy(&reserved, reinterpret_cast<const char*>(&r) + p + offsetof(Point3, reserved), 4);
      EXPECT_EQ(reserved, 0x5A5A5A5Au) << "the point at +" << p;
    }
  }
}

// Each field refuses what its arguments refuse: OK beeps once, puts the focus on
// that field and keeps the sheet open on the page, and nothing typed reaches the
// record (all or nothing), even after Cancel.
TEST_F(FixedPages, EachFieldRefusesWithItsOwnArguments) {
  struct Probe {
    Role role;
    const char16_t* text;
  } refused[] = {
      {Role::kCoordinate, u""},   {Role::kCoordinate, u"   "}, {Role::kRadius, u""},
      {Role::kRadius, u"-0.002"}, {Role::kRadius, u"-1e5"},    {Role::kStart, u""},
  };
  for (const Member& m : members()) {
    for (size_t i = 0; i < m.fields.size(); ++i) {
      for (const Probe& p : refused) {
        if (p.role != m.fields[i].role) continue;
        SCOPED_TRACE(u8(m.title) + " field " + std::to_string(m.fields[i].control) + " \"" +
                     u8(p.text) + "\"");
        ObjectRecord r = caller_record(m);
        const ObjectRecord before = r;
        std::vector<std::u16string> texts = valid_texts(m);
        texts[i] = p.text;
        EXPECT_EQ(on_shape_page(m, &r, 0,
                                [&](ZorWnd sheet, ZorWnd page) {
                                  type_fields(page, m, texts);
                                  robot::reset_beeps();
                                  robot::click(sheet, ui::kIdOk);
                                  EXPECT_EQ(robot::default_beeps(), 1);
                                  EXPECT_EQ(robot::focus_id(), m.fields[i].control);
                                  EXPECT_EQ(ui::sheet_cur_sel(sheet), 1);
                                  EXPECT_EQ(std::memcmp(&r, &before, vk_object_size(m.kind)), 0)
                                      << "a refused page wrote into the record";
                                  robot::click(sheet, ui::kIdCancel);
                                }),
                  RC_USER_ABORT);
        EXPECT_EQ(std::memcmp(&r, &before, vk_object_size(m.kind)), 0);
      }
    }
  }
}

// The fields are read in the table's order and reading stops at the first one that
// fails: with every strict field empty, one beep and the focus on the first.
TEST_F(FixedPages, ReadingStopsAtTheFirstFieldThatFails) {
  for (const Member& m : members()) {
    SCOPED_TRACE(u8(m.title));
    ObjectRecord r = caller_record(m);
    std::vector<std::u16string> texts(m.fields.size(), u"");
    // Every field empty: the first one refuses. Then the last strict field alone
    // empty: every field before it was read, and the focus goes to it.
    on_shape_page(m, &r, 0, [&](ZorWnd sheet, ZorWnd page) {
      type_fields(page, m, texts);
      robot::reset_beeps();
      robot::click(sheet, ui::kIdOk);
      EXPECT_EQ(robot::default_beeps(), 1);
      EXPECT_EQ(robot::focus_id(), m.fields[0].control);
      size_t last_strict = 0;
      for (size_t i = 0; i < m.fields.size(); ++i) {
        if (m.fields[i].role != Role::kSweep) last_strict = i;
      }
      for (size_t i = 0; i < m.fields.size(); ++i) {
        if (i != last_strict) robot::set_edit_text(page, m.fields[i].control, u"1");
      }
      robot::reset_beeps();
      robot::click(sheet, ui::kIdOk);
      EXPECT_EQ(robot::default_beeps(), 1);
      EXPECT_EQ(robot::focus_id(), m.fields[last_strict].control);
      robot::click(sheet, ui::kIdCancel);
    });
  }
}

// The page's apply, as the sheet sends it to a page that is not shown: nothing of
// an invalid page reaches the record; a valid page is applied whole, and again;
// the caller's record takes what the pages applied at OK only.
TEST_F(FixedPages, ApplyIsAllOrNothingAndMayComeTwice) {
  auto apply = [](ZorWnd sheet, ZorWnd page) {
    ui::SheetNotify n{{sheet, 0, ui::kPsnApply}, 0, 1};
    ui::send(page, ui::kMsgNotify, 0, reinterpret_cast<ui::LParam>(&n));
    return ui::get_msg_result(page);
  };
  for (const Member& m : members()) {
    SCOPED_TRACE(u8(m.title));
    ObjectRecord r = caller_record(m);
    const ObjectRecord before = r;
    ObjectRecord expected = r;
    std::vector<std::u16string> texts = valid_texts(m);
    for (size_t i = 0; i < m.fields.size(); ++i) m.fields[i].set(expected, (i + 2) + 0.25);
    on_shape_page(m, &r, 0, [&](ZorWnd sheet, ZorWnd page) {
      std::vector<std::u16string> bad = texts;
      size_t last_strict = 0;
      for (size_t i = 0; i < m.fields.size(); ++i) {
        if (m.fields[i].role != Role::kSweep) last_strict = i;
      }
      bad[last_strict] = u"";
      type_fields(page, m, bad);
      EXPECT_EQ(apply(sheet, page), ui::kPsnRetInvalidNoChangePage);
      EXPECT_EQ(std::memcmp(&r, &before, vk_object_size(m.kind)), 0)
          << "the fields before the invalid one reached the record";
      robot::set_edit_text(page, m.fields[last_strict].control, texts[last_strict]);
      EXPECT_EQ(apply(sheet, page), ui::kPsnRetNoError);
      EXPECT_EQ(apply(sheet, page), ui::kPsnRetNoError);
      EXPECT_EQ(std::memcmp(&r, &before, vk_object_size(m.kind)), 0) << "before OK";
      robot::click(sheet, ui::kIdOk);
    });
    EXPECT_EQ(std::memcmp(&r, &expected, vk_object_size(m.kind)), 0);
  }
}

// ---- Leaving the page -----------------------------------------------------------

TEST_F(FixedPages, AnInvalidFieldKeepsThePersonOnThePage) {
  for (const Member& m : members()) {
    SCOPED_TRACE(u8(m.title));
    ObjectRecord r = caller_record(m);
    const ObjectRecord before = r;
    on_shape_page(m, &r, 0, [&](ZorWnd sheet, ZorWnd page) {
      const Field& last = m.fields.back();
      // An empty sweep does not hold the person back; any strict field does.
      robot::set_edit_text(page, last.control, u"");
      if (last.role == Role::kSweep) {
        robot::choose_item(sheet, ui::kSheetTabId, 0);
        EXPECT_EQ(ui::sheet_cur_sel(sheet), 0) << "an empty sweep lets the person leave";
        robot::choose_item(sheet, ui::kSheetTabId, 1);
        robot::set_edit_text(page, m.fields[0].control, u"");
      }
      const uint32_t refused = last.role == Role::kSweep ? m.fields[0].control : last.control;
      robot::reset_beeps();
      robot::choose_item(sheet, ui::kSheetTabId, 0);
      EXPECT_EQ(ui::sheet_cur_sel(sheet), 1) << "left the page with an empty field";
      EXPECT_EQ(robot::default_beeps(), 1);
      EXPECT_EQ(robot::focus_id(), refused);
      // Ctrl+Tab asks the page the same.
      robot::reset_beeps();
      robot::key(ui::kKeyTab, ui::kModCtrl);
      EXPECT_EQ(ui::sheet_cur_sel(sheet), 1) << "Ctrl+Tab left the page with an empty field";
      EXPECT_EQ(robot::default_beeps(), 1);
      EXPECT_EQ(std::memcmp(&r, &before, vk_object_size(m.kind)), 0)
          << "leaving the page wrote into the record";
      // Corrected, the page may be left, and OK then applies it: an apply refused
      // once works the next time.
      robot::set_edit_text(page, refused, u"0.75");
      robot::key(ui::kKeyTab, ui::kModCtrl);
      EXPECT_NE(ui::sheet_cur_sel(sheet), 1) << "Ctrl+Tab kept the person on a valid page";
      EXPECT_EQ(std::memcmp(&r, &before, vk_object_size(m.kind)), 0);
      robot::click(sheet, ui::kIdOk);
    });
    ObjectRecord expected = before;
    const Field& last = m.fields.back();
    if (last.role == Role::kSweep) {
      m.fields[0].set(expected, 0.75);
      last.set(expected, 0);
    } else {
      last.set(expected, 0.75);
    }
    EXPECT_EQ(std::memcmp(&r, &expected, vk_object_size(m.kind)), 0);
  }
}

// Editing an object of the drawing without a record of the caller's: the sheet
// fetches it, the person opens the shape tab and presses OK, and the drawing still
// holds the object's exact numbers.
TEST_F(FixedPages, AnEditedObjectKeepsItsExactNumbers) {
  for (const Member& m : members()) {
    SCOPED_TRACE(u8(m.title));
    ObjectRecord r = caller_record(m);
    r.header.layerId = 0;
    r.header.groupId = 0;
    std::memset(vk_object_pen(&r)->reserved, 0, sizeof(PenInfo::reserved));
    if (BrushInfo* brush = vk_object_brush(&r)) {
      std::memset(brush, 0, sizeof *brush);
      brush->size = sizeof(BrushInfo);
    }
    const ObjectRef ref = add(m.kind, r);
    object_test::Fetched before;
    fetch(ref, before);
    robot::expect_dialog(ui::kPropertySheetTemplateId, [&](ZorWnd sheet) {
      const ZorWnd shape = page(sheet, 1);
      EXPECT_EQ(robot::text(shape, m.fields[0].control), vecdlg::number_text(m.fields[0].get(r)));
      ok(sheet);
    });
    blocks_before = ik_debug_blocks();
    EXPECT_EQ(Zor_VecDlgEditObject(0, &d, &ref, m.kind, nullptr, DLGF_APPLY, nullptr, nullptr),
              RC_SUCCESS);
    EXPECT_EQ(ik_debug_blocks(), blocks_before);
    object_test::Fetched after;
    fetch(ref, after);
    for (const Field& f : m.fields) {
      EXPECT_EQ(f.get(after.record), f.get(r)) << "control " << f.control;
    }
    EXPECT_EQ(std::memcmp(&after.record, &before.record, vk_object_size(m.kind)), 0);
  }
}

// ---- Pie and chord ----------------------------------------------------------------

TEST_F(FixedPages, PieAndChordShareOnePageWithTheirOwnTitles) {
  const Member& pie = members()[7];
  const Member& chord = members()[8];
  ASSERT_EQ(pie.kind, OBJECT_PIE);
  ASSERT_EQ(chord.kind, OBJECT_CHORD);
  gfx::Surface pictures[2];
  int n = 0;
  for (const Member* m : {&pie, &chord}) {
    ObjectRecord r = caller_record(*m);
    on_shape_page(*m, &r, 0, [&](ZorWnd sheet, ZorWnd page) {
      EXPECT_EQ(robot::items(sheet, ui::kSheetTabId)[1], m->title);
      EXPECT_EQ(robot::caption(sheet), std::u16string(m->title) + u" Properties");
      pictures[n] = robot::picture(page);
      robot::click(sheet, ui::kIdCancel);
    });
    ++n;
  }
  EXPECT_TRUE(pictures[0].same_pixels(pictures[1])) << "the same numbers show the same page";
}

// ---- Help -----------------------------------------------------------------------

TEST_F(FixedPages, HelpNamesThePage) {
  for (const Member& m : members()) {
    SCOPED_TRACE(u8(m.title));
    help_calls().clear();
    ObjectRecord r = caller_record(m);
    on_shape_page(m, &r, DLGF_HELP, [&](ZorWnd sheet, ZorWnd page) {
      EXPECT_TRUE(robot::enabled(sheet, ui::kSheetHelpId));
      robot::click(sheet, ui::kSheetHelpId);
      const uint32_t field = m.fields.back().control;
      robot::focus(page, field);
      robot::f1();
      robot::click(sheet, ui::kIdCancel);
    });
    const auto& calls = help_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].help_id, m.helpId);
    EXPECT_EQ(calls[0].item, 0u);
    EXPECT_EQ(calls[0].control_id, 0);
    EXPECT_EQ(calls[0].user_data, this);
    EXPECT_EQ(calls[1].help_id, m.helpId);
    EXPECT_EQ(calls[1].control_id, int32_t(m.fields.back().control));
    EXPECT_EQ(calls[1].user_data, this);
  }
}

// ---- Into the drawing --------------------------------------------------------------

// A new object of every kind, typed in by the person and added with DLGF_APPLY:
// the drawing holds it with the typed numbers and paints it.
TEST_F(FixedPages, NewObjectsAreAddedHeldAndPainted) {
  for (const Member& m : members()) {
    SCOPED_TRACE(u8(m.title));
    while (vk_object_count(&d, nullptr) > 0) {
      const ObjectRef old = object_at(0);
      ASSERT_EQ(vk_delete_object(&d, &old), RC_SUCCESS);
    }
    const gfx::Surface empty = paint();
    // A shape that has a size: points apart, radii of 2 and 2.5, a sweep of 270.
    std::vector<std::u16string> texts;
    std::vector<double> values;
    for (size_t i = 0; i < m.fields.size(); ++i) {
      double v = 0;
      switch (m.fields[i].role) {
        case Role::kCoordinate:
          v = (i % 3 == 2) ? 0 : (i < 3 ? -1.5 : 2.5);
          break;
        case Role::kRadius:
          v = 2 + 0.5 * double(i % 2);
          break;
        case Role::kStart:
          v = 30;
          break;
        case Role::kSweep:
          v = 270;
          break;
      }
      values.push_back(v);
      texts.push_back(ui::to_u16(std::to_string(v)));
    }
    ObjectRef added{};
    ASSERT_EQ(on_shape_page(
                  m, nullptr, DLGF_APPLY,
                  [&](ZorWnd sheet, ZorWnd page) {
                    type_fields(page, m, texts);
                    ok(sheet);
                  },
                  &added),
              RC_SUCCESS);
    EXPECT_EQ(added.kind, m.kind);
    ASSERT_EQ(vk_object_count(&d, nullptr), 1);
    object_test::Fetched held;
    fetch(added, held);
    for (size_t i = 0; i < m.fields.size(); ++i) {
      EXPECT_EQ(m.fields[i].get(held.record), values[i]) << "control " << m.fields[i].control;
    }
    EXPECT_FALSE(paint().same_pixels(empty)) << "the new object is not painted";
  }
}

// ---- Pictures ------------------------------------------------------------------------

// Every page as a person sees it, for looking at: <title>_page.png in the working
// directory.
TEST_F(FixedPages, Pictures) {
  for (const Member& m : members()) {
    ObjectRecord r = caller_record(m);
    on_shape_page(m, &r, DLGF_HELP, [&](ZorWnd sheet, ZorWnd) {
      std::string name = u8(m.title);
      for (char& c : name) c = c == ' ' ? '_' : char(std::tolower(c));
      EXPECT_TRUE(robot::screenshot(sheet, "fixed_page_" + name + ".png"));
      robot::click(sheet, ui::kIdCancel);
    });
  }
}

}  // namespace
