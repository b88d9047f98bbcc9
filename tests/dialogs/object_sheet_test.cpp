// The object property sheet through its two exports, on a real drawing: the tabs
// of every kind, the title, Help, refused kinds and clones, the defaults of a new
// object, caller records, edits, OK with and without DLGF_APPLY, Cancel and the
// close box, and the release of everything the sheet made on every path.
#include <cmath>
#include <cstring>
#include <map>

#include "object/object_sheet.h"
#include "object_fixture.h"

namespace object_test {
namespace {

// Every kind listed here needs an entry in kExpectedTabs and in kNames, since the tests look both
// up with at(), which throws for a missing key. It needs a case in the defaults test's switch too,
// whose default branch reports a failure.
constexpr ObjectKind kAllKinds[] = {
    OBJECT_VERTEX,  OBJECT_LINE,        OBJECT_RECTANGLE, OBJECT_POLYLINE, OBJECT_POLYBEZIER,
    OBJECT_POLYGON, OBJECT_ELLIPSE,     OBJECT_CIRCLE,    OBJECT_ARC,      OBJECT_ELLIPTICAL_ARC,
    OBJECT_PIE,     OBJECT_CHORD,       OBJECT_POLYDRAW,  OBJECT_TEXT,     OBJECT_RASTER,
    OBJECT_CLONE,   OBJECT_HPOLYBEZIER, OBJECT_SPLINE};

// The tabs each kind shows now, in order. A page that is switched on adds its tab
// here (General, the shape page under the kind's name, Pen, Brush).
const std::map<ObjectKind, std::vector<std::u16string>> kExpectedTabs = {
    {OBJECT_VERTEX, {u"General", u"Vertex", u"Pen"}},
    {OBJECT_LINE, {u"General", u"Line", u"Pen"}},
    {OBJECT_RECTANGLE, {u"General", u"Rectangle", u"Pen", u"Brush"}},
    {OBJECT_POLYLINE, {u"General", u"Poly Line", u"Pen"}},
    {OBJECT_POLYBEZIER, {u"General", u"Poly Bezier", u"Pen"}},
    {OBJECT_POLYGON, {u"General", u"Polygon", u"Pen", u"Brush"}},
    {OBJECT_ELLIPSE, {u"General", u"Ellipse", u"Pen", u"Brush"}},
    {OBJECT_CIRCLE, {u"General", u"Circle", u"Pen", u"Brush"}},
    {OBJECT_ARC, {u"General", u"Arc", u"Pen"}},
    {OBJECT_ELLIPTICAL_ARC, {u"General", u"Elliptical Arc", u"Pen"}},
    {OBJECT_PIE, {u"General", u"Pie", u"Pen", u"Brush"}},
    {OBJECT_CHORD, {u"General", u"Chord", u"Pen", u"Brush"}},
    {OBJECT_POLYDRAW, {u"General", u"Poly Draw", u"Pen", u"Brush"}},
    {OBJECT_TEXT, {u"General", u"Text", u"Pen", u"Brush"}},
    {OBJECT_RASTER, {u"General", u"Raster"}},
    {OBJECT_CLONE, {u"General", u"Clone", u"Pen", u"Brush"}},
    {OBJECT_HPOLYBEZIER, {u"General", u"HPoly Bezier", u"Pen"}},
    {OBJECT_SPLINE, {u"General", u"Spline", u"Pen"}},
};

// The kind's name, the sheet's title before " Properties".
const std::map<ObjectKind, std::u16string> kNames = {
    {OBJECT_VERTEX, u"Vertex"},
    {OBJECT_LINE, u"Line"},
    {OBJECT_RECTANGLE, u"Rectangle"},
    {OBJECT_POLYLINE, u"Poly Line"},
    {OBJECT_POLYBEZIER, u"Poly Bezier"},
    {OBJECT_POLYGON, u"Polygon"},
    {OBJECT_ELLIPSE, u"Ellipse"},
    {OBJECT_CIRCLE, u"Circle"},
    {OBJECT_ARC, u"Arc"},
    {OBJECT_ELLIPTICAL_ARC, u"Elliptical Arc"},
    {OBJECT_PIE, u"Pie"},
    {OBJECT_CHORD, u"Chord"},
    {OBJECT_POLYDRAW, u"Poly Draw"},
    {OBJECT_TEXT, u"Text"},
    {OBJECT_RASTER, u"Raster"},
    {OBJECT_CLONE, u"Clone"},
    {OBJECT_HPOLYBEZIER, u"HPoly Bezier"},
    {OBJECT_SPLINE, u"Spline"},
};

// Compares exactly, with no tolerance, and leaves the point's fourth member unchecked. EXPECT_EQ
// takes its arguments by reference; the unary plus makes a temporary value, so no reference is
// bound to the record's own field.
void expect_point(const Point3& p, double x, double y, double z, const char* what) {
  EXPECT_EQ(+p.x, x) << what;
  EXPECT_EQ(+p.y, y) << what;
  EXPECT_EQ(+p.z, z) << what;
}

// The handler only collects what the open sheet shows and then cancels; the expectations run once
// the call has returned. The group has to exist first, because a clone is refused with
// RC_GROUP_NOT_FOUND in a drawing without one.
TEST_F(ObjectSheetTest, EveryKindShowsItsTabsAndItsTitle) {
  add_group();
  for (ObjectKind kind : kAllKinds) {
    SCOPED_TRACE(kind);
    std::vector<std::u16string> seen;
    std::u16string title;
    // Each flag starts at the opposite of what is expected below, so a handler that never ran
    // would fail the test instead of passing on the starting values.
    bool help_visible = false, help_enabled = true, context_help = false;
    const int32_t r = new_object(kind, nullptr, 0, [&](ZorWnd sheet) {
      seen = tabs(sheet);
      title = robot::caption(sheet);
      help_visible = robot::visible(sheet, ui::kSheetHelpId);
      help_enabled = robot::enabled(sheet, ui::kSheetHelpId);
      context_help = (ui::get_ex_style(sheet) & ui::kExContextHelp) != 0;
      cancel(sheet);
    });
    EXPECT_EQ(r, RC_USER_ABORT);
    EXPECT_EQ(seen, kExpectedTabs.at(kind));
    EXPECT_EQ(title, kNames.at(kind) + u" Properties");
    EXPECT_TRUE(help_visible) << "the Help button is always there";
    EXPECT_FALSE(help_enabled) << "and usable only with DLGF_HELP";
    EXPECT_TRUE(context_help) << "the General page's template asks for the title's \"?\"";
    expect_nothing_left();
  }
}

// Slot 204 holds the circle's name and slot 65 the first tab's title. With "Round" in the one and
// an empty string in the other, the title becomes "Round Properties" and the first two tabs read
// "" and "Round", while Pen and Brush stay as they were.
TEST_F(ObjectSheetTest, TitleAndTabTitleComeFromTheirSlotsAndHelpFromTheFlag) {
  char16_t old_name[64] = {}, old_general[64] = {};
  ASSERT_EQ(Zor_VecDlgGetString(204, old_name), RC_SUCCESS);
  ASSERT_EQ(Zor_VecDlgGetString(65, old_general), RC_SUCCESS);
  ASSERT_EQ(Zor_VecDlgSetString(204, u"Round"), RC_SUCCESS);
  ASSERT_EQ(Zor_VecDlgSetString(65, u""), RC_SUCCESS);
  std::u16string title;
  std::vector<std::u16string> seen;
  bool help_enabled = false;
  const int32_t r = new_object(OBJECT_CIRCLE, nullptr, DLGF_HELP, [&](ZorWnd sheet) {
    title = robot::caption(sheet);
    seen = tabs(sheet);
    help_enabled = robot::enabled(sheet, ui::kSheetHelpId);
    robot::click(sheet, ui::kSheetHelpId);
    cancel(sheet);
  });
  // The old strings go back before any check on the result, because the ASSERT further down can
  // leave the test early and later tests read the same slots.
  Zor_VecDlgSetString(204, old_name);
  Zor_VecDlgSetString(65, old_general);
  EXPECT_EQ(r, RC_USER_ABORT);
  EXPECT_EQ(title, u"Round Properties");
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"", u"Round", u"Pen", u"Brush"}))
      << "an empty slot gives an empty tab title; the shape tab takes the kind's name";
  EXPECT_TRUE(help_enabled);
  // An ASSERT, since the lines after it index the first call. The single click on Help must give
  // exactly one call, made for the General page as a whole: item and control are both zero.
  ASSERT_EQ(help_calls().size(), 1u);
  EXPECT_EQ(help_calls()[0].help_id, uint32_t(DLG_HELP_GENERAL_PAGE));
  EXPECT_EQ(help_calls()[0].item, ZorWnd(0));
  EXPECT_EQ(help_calls()[0].control_id, 0);
  EXPECT_EQ(help_calls()[0].user_data, this);
}

TEST_F(ObjectSheetTest, RefusesBadCallsBeforeAnythingShows) {
  // No handler is registered: a sheet that showed would be a robot failure.
  for (ObjectKind kind : {0, 16, 20, -1}) {
    SCOPED_TRACE(kind);
    // The reference carries the same kind as the request, so the refusal is for the kind itself
    // and not for a mismatch between the two.
    ObjectRef ref{1, kind};
    EXPECT_EQ(new_object(kind, nullptr, DLGF_APPLY), RC_INVALID_OBJECT_KIND);
    expect_nothing_left();
    EXPECT_EQ(edit_object(&ref, kind, nullptr, DLGF_APPLY), RC_INVALID_OBJECT_KIND);
    expect_nothing_left();
  }
  // Null drawings, for a new object and for an edit. The fixture's helpers pass the test's
  // drawing, so these calls go to the exports directly.
  EXPECT_EQ(Zor_VecDlgNewObject(0, nullptr, 0, OBJECT_LINE, nullptr, nullptr, 0, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgEditObject(0, nullptr, nullptr, OBJECT_LINE, nullptr, 0, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  // Here the drawing is given; what is refused is DLGF_HELP together with null in the last two
  // arguments.
  EXPECT_EQ(
      Zor_VecDlgNewObject(0, &d, 0, OBJECT_LINE, nullptr, nullptr, DLGF_HELP, nullptr, nullptr),
      RC_INVALID_PARAMETER);
  // An edit without its object reference (it would be read for the kernel's calls).
  ObjectRecord record{};
  vk_init_object(&record);
  EXPECT_EQ(edit_object(nullptr, OBJECT_LINE, &record, 0), RC_INVALID_PARAMETER);
  EXPECT_EQ(edit_object(nullptr, OBJECT_LINE, nullptr, 0), RC_INVALID_PARAMETER);
  // A clone needs a group, new or edited.
  EXPECT_EQ(new_object(OBJECT_CLONE, nullptr, 0), RC_GROUP_NOT_FOUND);
  expect_nothing_left();
  // No group has been added in this test, so the edit ends at the missing group, although the
  // drawing holds no object with id 7 either.
  ObjectRef clone{7, OBJECT_CLONE};
  EXPECT_EQ(edit_object(&clone, OBJECT_CLONE, nullptr, 0), RC_GROUP_NOT_FOUND);
  expect_nothing_left();
  EXPECT_EQ(vk_object_count(&d, nullptr), 0);
}

// The refusal code alone would not show whether the object was fetched first. The planted fault
// does: it is used up by the first fetch, so finding it still there afterwards proves that the
// edit made none.
TEST_F(ObjectSheetTest, ARefusedKindFetchesNothing) {
  ObjectRecord line{};
  vk_init_object(&line);
  const ObjectRef ref = add(OBJECT_LINE, line);
  // A fault planted on the fetch stays unused when the kind is refused first.
  ASSERT_EQ(vk_inject_fault("vk_get_object", -77), RC_SUCCESS);
  EXPECT_EQ(edit_object(&ref, 16, nullptr, 0), RC_INVALID_OBJECT_KIND);
  ObjectRecord probe{};
  EXPECT_EQ(vk_get_object(&d, &ref, ref.kind, &probe), -77);
  vk_clear_faults();
  expect_nothing_left();
}

// Every field of a new object's defaults, as the drawing holds it after OK.
TEST_F(ObjectSheetTest, NewObjectsWithoutARecordGetTheKindsDefaults) {
  // Needed by the clone, whose default group is the drawing's first; the handle fetched next is
  // what the clone's group id is compared with at the end of the switch.
  add_group();
  GroupHandle first_group{};
  ASSERT_EQ(vk_group_at(&d, 0, &first_group), RC_SUCCESS);
  for (ObjectKind kind : kAllKinds) {
    SCOPED_TRACE(kind);
    ObjectRef added{};
    const int32_t r = new_object(
        kind, nullptr, DLGF_APPLY, [](ZorWnd sheet) { ok(sheet); }, &added);
    // The rest of the pass reads the object through the reference that the call filled in, so a
    // failed call must stop the test here.
    ASSERT_EQ(r, RC_SUCCESS);
    expect_nothing_left();
    EXPECT_EQ(+added.kind, kind);
    Fetched f;
    fetch(added, f);
    const ObjectRecord& o = f.record;
    EXPECT_EQ(+o.header.size, vk_object_size(kind));
    EXPECT_EQ(+o.header.kind, kind);
    EXPECT_EQ(+o.header.rasterOp, 13);
    EXPECT_EQ(+o.header.flags, 0u);
    // Null for a kind without a pen, such as the raster, which skips these checks. The cast is
    // there because the accessor takes a record it may write to; the test only reads through the
    // result.
    if (const PenInfo* pen = vk_object_pen(const_cast<ObjectRecord*>(&o))) {
      EXPECT_EQ(+pen->size, 64u);
      EXPECT_EQ(+pen->style, 0u);
      EXPECT_EQ(+pen->width, 1u);
      EXPECT_EQ(+pen->widthY, 0u);
      EXPECT_EQ(+pen->color, 0u);
      EXPECT_EQ(+pen->extended, 1u);
      for (uint8_t b : pen->reserved) EXPECT_EQ(b, 0);
    }
    // As with the pen, a kind without a brush gives null and is passed over, so the brush defaults
    // are checked just for the kinds that have one.
    if (const BrushInfo* brush = vk_object_brush(const_cast<ObjectRecord*>(&o))) {
      EXPECT_EQ(+brush->size, 172u);
      EXPECT_EQ(+brush->kind, BRUSH_STANDARD);
      EXPECT_EQ(+brush->stdStyle, uint32_t(BS_SOLID));
      EXPECT_EQ(+brush->stdColor, 0xFFFFFFu);
      EXPECT_EQ(+brush->stdHatch, uint32_t(HS_HORIZONTAL));
    }
    switch (kind) {
      case OBJECT_VERTEX:
        expect_point(o.vertex.location, 0, 0, 0, "location");
        break;
      case OBJECT_LINE:
      case OBJECT_RECTANGLE:
        // Both kinds are read through the line's member first, which relies on start and end lying
        // at the same place in the two layouts; the last check reads the end again through the
        // rectangle's own member.
        expect_point(o.line.start, 0, 0, 0, "start");
        expect_point(o.line.end, 1, 1, 0, "end");
        expect_point(o.rectangle.end, 1, 1, 0, "end");
        break;
      case OBJECT_POLYLINE:
      case OBJECT_POLYBEZIER:
      case OBJECT_POLYGON:
        // Three kinds are read through the polyline's member. With no points given, OK still
        // succeeds and stores an object with a count of zero.
        EXPECT_EQ(+o.polyline.count, 0);
        break;
      case OBJECT_SPLINE:
        EXPECT_EQ(+o.spline.count, 0);
        EXPECT_EQ(+o.spline.pointType, 0u);
        break;
      case OBJECT_POLYDRAW:
        EXPECT_EQ(+o.polyDraw.count, 0);
        break;
      case OBJECT_HPOLYBEZIER:
        EXPECT_EQ(+o.hpolyBezier.sectionCount, 0);
        break;
      case OBJECT_ELLIPSE:
        expect_point(o.ellipse.centre, 0, 0, 0, "centre");
        EXPECT_EQ(+o.ellipse.radiusX, 0.0) << "both radii zero, not one";
        EXPECT_EQ(+o.ellipse.radiusY, 0.0);
        break;
      case OBJECT_CIRCLE:
        expect_point(o.circle.centre, 0, 0, 0, "centre");
        EXPECT_EQ(+o.circle.radius, 1.0);
        break;
      case OBJECT_ARC:
        expect_point(o.arc.centre, 0, 0, 0, "centre");
        EXPECT_EQ(+o.arc.radius, 1.0);
        EXPECT_EQ(+o.arc.startAngle, 0.0);
        EXPECT_EQ(+o.arc.sweepAngle, 0.0);
        break;
      case OBJECT_ELLIPTICAL_ARC:
        expect_point(o.ellipticalArc.centre, 0, 0, 0, "centre");
        EXPECT_EQ(+o.ellipticalArc.radiusX, 1.0);
        EXPECT_EQ(+o.ellipticalArc.radiusY, 1.0);
        EXPECT_EQ(+o.ellipticalArc.startAngle, 0.0);
        EXPECT_EQ(+o.ellipticalArc.sweepAngle, 0.0);
        break;
      case OBJECT_PIE:
      case OBJECT_CHORD:
        expect_point(o.pie.centre, 0, 0, 0, "centre");
        EXPECT_EQ(+o.pie.radius, 1.0);
        EXPECT_EQ(+o.pie.startAngle, 0.0);
        EXPECT_EQ(+o.pie.sweepAngle, 0.0);
        break;
      case OBJECT_TEXT:
        expect_point(o.text.anchor, 0, 0, 0, "anchor");
        // A new text has no string at all: the address is null, not that of an empty string, so
        // code that reads a default text must allow for it.
        EXPECT_EQ(+o.text.text, nullptr);
        EXPECT_EQ(+o.text.textFlags, 0u);
        EXPECT_EQ(+o.text.charHeight, 1.0);
        EXPECT_EQ(+o.text.charWidth, 0.0);
        EXPECT_EQ(+o.text.font.size, 96u);
        EXPECT_EQ(std::u16string(o.text.font.font.faceName), u"Arial");
        EXPECT_EQ(+o.text.font.font.height, 0);
        EXPECT_EQ(+o.text.font.font.weight, 0);
        break;
      case OBJECT_RASTER: {
        expect_point(o.raster.point1, 0, 0, 0, "point 1");
        expect_point(o.raster.point2, 1, 1, 0, "point 2");
        EXPECT_EQ(+o.raster.image.size, 168u);
        // A new raster has no image yet. Comparing the whole handle with a zeroed one covers its
        // flags and its block addresses in one step.
        BitmapHandle zero{};
        EXPECT_EQ(std::memcmp(&o.raster.image.bitmap, &zero, sizeof zero), 0);
        break;
      }
      case OBJECT_CLONE:
        expect_point(o.clone.point, 0, 0, 0, "point");
        EXPECT_EQ(+o.clone.options, 0u);
        expect_point(o.clone.scale, 1, 1, 1, "scale");
        expect_point(o.clone.rotation, 0, 0, 0, "rotation");
        // The caller named no group, so the sheet must have taken the first one in the drawing.
        EXPECT_EQ(+o.clone.group.id, first_group.id);
        break;
      default:
        ADD_FAILURE() << "no expectation for kind " << kind;
    }
  }
  // One object per kind and nothing more: the group added at the start does not count among the
  // drawing's own objects.
  EXPECT_EQ(vk_object_count(&d, nullptr), int32_t(std::size(kAllKinds)));
}

TEST_F(ObjectSheetTest, ACallersRecordIsShownAsItIsAndOnlyAnOldPenIsConverted) {
  ObjectRecord record{};
  // A pattern in every byte, so that a default written anywhere over the caller's record shows up
  // as a difference. Only the fields set below have meaningful values.
  std::memset(&record, 0x5A, sizeof record);
  record.header.size = 12345;  // shown as it is: no defaults over a caller's record
  record.header.kind = OBJECT_LINE;
  record.header.rasterOp = 7;
  record.header.flags = OBJF_SELECTED;
  // More decimals than an edit field is likely to keep, and a mark in the fourth member: a sheet
  // that wrote its displayed text back on a plain OK would alter these bytes.
  record.line.start = {0.1234567891, -2, 3, 0x04030201};
  // A reference into the record, not a copy: after the call the same name reads the converted pen.
  // Setting extended to 0 is what makes it an old-form pen.
  PenInfo& pen = record.line.pen;
  pen.extended = 0;
  pen.style = PS_DASH;
  pen.width = 3;
  pen.color = 0x123456;
  ObjectRecord before;
  // Copied as raw bytes because the checks use memcmp, which also compares padding; a member-wise
  // assignment need not carry that over.
  std::memcpy(&before, &record, sizeof record);
  const int32_t r = new_object(OBJECT_LINE, &record, 0, [](ZorWnd sheet) { ok(sheet); });
  EXPECT_EQ(r, RC_SUCCESS);
  expect_nothing_left();
  EXPECT_EQ(vk_object_count(&d, nullptr), 0) << "no DLGF_APPLY: the drawing is untouched";
  // Everything but the pen is as it came.
  EXPECT_EQ(std::memcmp(&record, &before, offsetof(LineObject, pen)), 0);
  // The comparison runs from the end of the pen to the end of the whole record, not just of the
  // line, so a write beyond the line's own layout is caught as well.
  const size_t after_pen = offsetof(LineObject, pen) + sizeof(PenInfo);
  EXPECT_EQ(std::memcmp(reinterpret_cast<char*>(&record) + after_pen,
                        reinterpret_cast<char*>(&before) + after_pen, sizeof record - after_pen),
            0);
  // The pen in its extended form, with the three values it had.
  EXPECT_EQ(+pen.size, 64u);
  EXPECT_EQ(+pen.extended, 1u);
  EXPECT_EQ(+pen.style, uint32_t(PS_DASH));
  EXPECT_EQ(+pen.width, 3u);
  // This field and the reserved bytes held the 0x5A pattern before the call. An old-form pen gives
  // only style, width and colour, so the conversion has to clear the rest rather than carry it
  // along.
  EXPECT_EQ(+pen.widthY, 0u);
  EXPECT_EQ(+pen.color, 0x123456u);
  for (uint8_t b : pen.reserved) EXPECT_EQ(b, 0);
}

// Showing the sheet converts an old-form pen in the caller's record, as the OK test above finds,
// so Cancel must undo that as well as any edits. The same record serves both passes, the new
// object and the edit, and must come out of each unchanged to the byte.
TEST_F(ObjectSheetTest, CancelPutsACallersOldFormPenBack) {
  ObjectRecord record = record_of(OBJECT_ARC);
  std::memset(&record.arc.pen, 0x33, sizeof(PenInfo));
  record.arc.pen.extended = 0;
  ObjectRecord before;
  std::memcpy(&before, &record, sizeof record);
  for (bool is_new : {true, false}) {
    SCOPED_TRACE(is_new);
    // The drawing holds no object for this reference. That does no harm here: an edit given a
    // record does not fetch, and the cancel ends it before anything is set.
    const ObjectRef ref{1, OBJECT_ARC};
    const auto leave = [](ZorWnd sheet) { cancel(sheet); };
    const int32_t r = is_new ? new_object(OBJECT_ARC, &record, DLGF_APPLY, leave)
                             : edit_object(&ref, OBJECT_ARC, &record, DLGF_APPLY, leave);
    EXPECT_EQ(r, RC_USER_ABORT);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
  }
}

// The value 2 shows that the conversion is not triggered by "anything but 1": a pen marked with it
// keeps every byte, its nonsense size included.
TEST_F(ObjectSheetTest, NormalisePenLeavesAnExtendedPenAlone) {
  PenInfo pen;
  std::memset(&pen, 0x77, sizeof pen);
  pen.extended = 2;
  PenInfo before = pen;
  vecdlg::normalise_pen(&pen);
  EXPECT_EQ(std::memcmp(&pen, &before, sizeof pen), 0);
}

TEST_F(ObjectSheetTest, AnEditWithoutARecordFetchesTheObjectAndReleasesItsCopy) {
  ObjectRecord poly{};
  vk_init_object(&poly);
  Point3 points[3] = {{0, 0, 0, 0}, {10, 10, 0, 0}, {20, 0, 0, 0}};
  poly.polyline.points = points;
  poly.polyline.count = 3;
  poly.polyline.pen = {64, 0, 1, 0, 0, {}, 0};  // an old-form pen
  // Two flag bits, of which an applied OK keeps just OBJF_SELECTED. The extra 0x40 therefore tells
  // whether the object was written back.
  poly.header.flags = OBJF_SELECTED | 0x40;
  const ObjectRef ref = add(OBJECT_POLYLINE, poly);
  // The order matters, because both passes edit the same stored object: the pass without
  // DLGF_APPLY has to find it in its first state, with flag 0x40 and the old pen, before the
  // second pass changes both.
  for (bool apply : {false, true}) {
    SCOPED_TRACE(apply);
    const int32_t r = edit_object(&ref, OBJECT_POLYLINE, nullptr, apply ? DLGF_APPLY : 0,
                                  [](ZorWnd sheet) { ok(sheet); });
    EXPECT_EQ(r, RC_SUCCESS);
    expect_nothing_left();
    Fetched f;
    fetch(ref, f);
    EXPECT_EQ(+f.record.polyline.count, 3) << "the object keeps its points";
    EXPECT_EQ(+f.record.header.flags, apply ? uint32_t(OBJF_SELECTED) : OBJF_SELECTED | 0x40);
    EXPECT_EQ(+f.record.polyline.pen.extended, apply ? 1u : 0u);
  }
}

// The stored circle has radius 5 and the caller's record 9, so the radius read back at the end
// tells which of the two the OK stored.
TEST_F(ObjectSheetTest, AnEditWithARecordShowsItAndSetsItWithoutFetching) {
  ObjectRecord circle{};
  vk_init_object(&circle);
  circle.circle.radius = 5;
  const ObjectRef ref = add(OBJECT_CIRCLE, circle);
  ObjectRecord mine{};
  std::memcpy(&mine, &circle, sizeof mine);
  mine.circle.radius = 9;
  mine.header.rasterOp = 6;
  ASSERT_EQ(vk_inject_fault("vk_get_object", -77), RC_SUCCESS);  // must stay unused
  const int32_t r =
      edit_object(&ref, OBJECT_CIRCLE, &mine, DLGF_APPLY, [](ZorWnd sheet) { ok(sheet); });
  // This fetch proves that the planted fault was still unused, and uses it up, so that the real
  // fetch below can succeed.
  ObjectRecord probe{};
  EXPECT_EQ(vk_get_object(&d, &ref, ref.kind, &probe), -77);
  EXPECT_EQ(r, RC_SUCCESS);
  Fetched f;
  fetch(ref, f);
  EXPECT_EQ(+f.record.circle.radius, 9.0);
  EXPECT_EQ(+f.record.header.rasterOp, 6);
}

// The kind passed to the edit chooses the pages, and the pages read the stored record by that
// kind's layout. A kind with another layout must therefore be refused before a sheet shows.
TEST_F(ObjectSheetTest, AnEditOfAnotherKindsObjectIsRefused) {
  ObjectRecord poly{};
  vk_init_object(&poly);
  Point3* points = static_cast<Point3*>(ik_alloc(2 * sizeof(Point3)));
  std::memset(points, 0, 2 * sizeof(Point3));
  poly.polyline.points = points;
  poly.polyline.count = 2;
  const ObjectRef ref = add(OBJECT_POLYLINE, poly);
  // The drawing keeps points of its own once the object is added, so the caller's block can go
  // before the edits start.
  ik_free(points);
  // A text page would take the polyline's points for a text address.
  EXPECT_EQ(edit_object(&ref, OBJECT_TEXT, nullptr, DLGF_APPLY), RC_INVALID_OBJECT_KIND);
  expect_nothing_left();
  // Refused even though both kinds are lists of points: a polygon has a brush and a Brush tab, a
  // polyline has neither.
  EXPECT_EQ(edit_object(&ref, OBJECT_POLYGON, nullptr, 0), RC_INVALID_OBJECT_KIND);
  // The pie and the chord share their layout: either edits the other.
  ObjectRecord pie{};
  vk_init_object(&pie);
  pie.pie.radius = 2;
  const ObjectRef pie_ref = add(OBJECT_PIE, pie);
  std::u16string title;
  const int32_t r = edit_object(&pie_ref, OBJECT_CHORD, nullptr, DLGF_APPLY, [&](ZorWnd sheet) {
    title = robot::caption(sheet);
    ok(sheet);
  });
  EXPECT_EQ(r, RC_SUCCESS);
  EXPECT_EQ(title, u"Chord Properties");
  expect_nothing_left();
  Fetched f;
  fetch(pie_ref, f);
  // The sheet was titled and run as a chord, yet the stored object stays a pie: an applied edit
  // does not change an object's kind.
  EXPECT_EQ(+f.record.header.kind, OBJECT_PIE);
}

TEST_F(ObjectSheetTest, OkWithApplyAddsAnObjectTheDrawingPaints) {
  // Set before the first paint, so that the empty picture and the later one are taken in the same
  // view and differ only by the added rectangle.
  ASSERT_EQ(vk_set_view_mode(&d, VK_VIEW_SNAP), RC_SUCCESS);
  const gfx::Surface empty = paint();
  ObjectRecord rect{};
  vk_init_object(&rect);
  rect.header.size = vk_object_size(OBJECT_RECTANGLE);
  rect.header.kind = OBJECT_RECTANGLE;
  rect.header.rasterOp = 13;
  rect.rectangle.start = {-40, -30, 0, 0};
  rect.rectangle.end = {40, 30, 0, 0};
  // Colours have red in the lowest byte: 0x0000FF is the red counted below as ZOR_RGB(255, 0, 0),
  // and the brush's 0x00FF00 is the green. The last value marks the pen as extended, so the sheet
  // leaves it as it is.
  rect.rectangle.pen = {64, 0, 3, 0, 0x0000FF, {}, 1};
  rect.rectangle.brush.size = sizeof(BrushInfo);
  rect.rectangle.brush.stdColor = 0x00FF00;
  ObjectRef added{};
  const int32_t r = new_object(
      OBJECT_RECTANGLE, &rect, DLGF_APPLY, [](ZorWnd sheet) { ok(sheet); }, &added);
  ASSERT_EQ(r, RC_SUCCESS);
  ASSERT_EQ(vk_object_count(&d, nullptr), 1);
  EXPECT_EQ(+added.kind, OBJECT_RECTANGLE);
  const gfx::Surface painted = paint();
  int red = 0, green = 0;
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x) {
      // Only exact matches count, so a pixel of a blended colour adds to neither sum. The limits
      // below are loose, since the number of pixels depends on the scale of the view.
      const ZorColour c = painted.pixel(x, y);
      red += c == ZOR_RGB(255, 0, 0);
      green += c == ZOR_RGB(0, 255, 0);
    }
  EXPECT_GT(red, 100) << "the outline in the pen's colour";
  EXPECT_GT(green, 1000) << "the inside in the brush's colour";
  EXPECT_FALSE(painted.same_pixels(empty));
}

TEST_F(ObjectSheetTest, OkWithoutApplyAndWithoutARecordChangesNothing) {
  const int32_t r = new_object(OBJECT_LINE, nullptr, 0, [](ZorWnd sheet) { ok(sheet); });
  EXPECT_EQ(r, RC_SUCCESS);
  expect_nothing_left();
  EXPECT_EQ(vk_object_count(&d, nullptr), 0);
}

// Three ways to leave, each with the caller's record and without one: six passes over one stored
// object. A pass that let a change through would also spoil the ones after it.
TEST_F(ObjectSheetTest, CancelAndTheCloseBoxLeaveTheDrawingAndTheRecord) {
  ObjectRecord line{};
  vk_init_object(&line);
  line.line.end = {3, 4, 5, 0x09090909};
  line.line.pen = {64, 0, 1, 0, 0, {}, 1};
  line.header.flags = OBJF_SELECTED | 0x20;
  const ObjectRef ref = add(OBJECT_LINE, line);
  ObjectRecord before;
  std::memcpy(&before, &line, sizeof line);
  remember();
  const std::function<void(ZorWnd)> ways[] = {
      [](ZorWnd sheet) { cancel(sheet); },
      [](ZorWnd sheet) { robot::close(sheet); },
      [](ZorWnd) { robot::escape(); },
  };
  for (const auto& leave : ways) {
    // The cast gives both list entries the same type, without which the loop's list could not be
    // deduced. With the null entry the sheet works on a copy it fetches itself.
    for (ObjectRecord* record : {&line, static_cast<ObjectRecord*>(nullptr)}) {
      const int32_t r = edit_object(&ref, OBJECT_LINE, record, DLGF_APPLY, [&](ZorWnd sheet) {
        // Real changes before leaving, to the selection and to the raster operation. Without them
        // the checks below would pass even if Cancel kept what the person had done.
        ZorWnd general = page(sheet, 0);
        robot::click(general, 28066);  // unselect
        robot::choose_item(general, 28068, 0);
        leave(sheet);
      });
      EXPECT_EQ(r, RC_USER_ABORT);
      expect_nothing_left();
      EXPECT_EQ(std::memcmp(&line, &before, sizeof line), 0);
      EXPECT_TRUE(equal_to_before());
      Fetched f;
      fetch(ref, f);
      // Both flag bits are still there. An applied OK would have dropped the extra one, as the
      // polyline test shows, so this also proves that nothing was written back.
      EXPECT_EQ(+f.record.header.flags, OBJF_SELECTED | 0x20u);
      EXPECT_EQ(+f.record.header.rasterOp, 13);
    }
  }
  // The same for a new object: DLGF_APPLY adds nothing when the sheet is cancelled, so the count
  // stays at the one line added above.
  const int32_t r =
      new_object(OBJECT_LINE, nullptr, DLGF_APPLY, [](ZorWnd sheet) { cancel(sheet); });
  EXPECT_EQ(r, RC_USER_ABORT);
  EXPECT_EQ(vk_object_count(&d, nullptr), 1);
}

// The paths that end before OK, and the kernel's refusals after it: each returns
// its code and leaves nothing of the imaging kernel behind.
TEST_F(ObjectSheetTest, EveryPathReleasesWhatTheSheetMade) {
  // For the clone cases. With a real group in the drawing, "no first group" can fail only through
  // its planted fault, and "add refused" gets as far as OK.
  add_group();
  ObjectRecord text{};
  vk_init_object(&text);
  // Five letters and the terminator. The block is freed once the drawing has its own copy, so it
  // cannot be mistaken for something the sheet left behind.
  char16_t* words = static_cast<char16_t*>(ik_alloc(6 * sizeof(char16_t)));
  std::memcpy(words, u"Hello", 6 * sizeof(char16_t));
  text.text.text = words;
  text.text.charHeight = 1;
  const ObjectRef text_ref = add(OBJECT_TEXT, text);
  ik_free(words);

  // One way through the sheet and the code it must return. A kernel refusal comes back unchanged,
  // so code and expected agree wherever a fault is named; otherwise code is unused.
  struct Case {
    const char* name;
    const char* fault;  // operation made to fail, or null
    int32_t code;
    bool is_new;
    ObjectKind kind;
    int32_t expected;
    std::function<void(ZorWnd)> act;  // null: no sheet shows
  };
  const Case cases[] = {
      {"cancel of an edited text", nullptr, 0, false, OBJECT_TEXT, RC_USER_ABORT,
       [](ZorWnd s) { cancel(s); }},
      {"ok of an edited text", nullptr, 0, false, OBJECT_TEXT, RC_SUCCESS, [](ZorWnd s) { ok(s); }},
      {"set refused", "vk_set_object", -3, false, OBJECT_TEXT, -3, [](ZorWnd s) { ok(s); }},
      {"fetch refused", "vk_get_object", -4, false, OBJECT_TEXT, -4, nullptr},
      {"a page ends itself", nullptr, 0, false, OBJECT_TEXT, RC_NO_MEMORY,
       [](ZorWnd s) { ui::end_dialog(ui::sheet_page(s, 0), 5); }},
      {"add refused", "vk_add_object", -5, true, OBJECT_CLONE, -5, [](ZorWnd s) { ok(s); }},
      {"no first group", "vk_group_at", -6, true, OBJECT_CLONE, -6, nullptr},
      {"no page data", nullptr, 0, true, OBJECT_TEXT, RC_NO_MEMORY, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault) {
      ASSERT_EQ(vk_inject_fault(c.fault, c.code), RC_SUCCESS);
    }
    // Makes the first allocation from here on fail. It is set directly before the call, so that
    // the allocation it hits is one made for the sheet and not one of the test's own.
    if (std::string(c.name) == "no page data") ik_debug_fail_nth(1);
    const int32_t r = c.is_new ? new_object(c.kind, nullptr, DLGF_APPLY, c.act)
                               : edit_object(&text_ref, c.kind, nullptr, DLGF_APPLY, c.act);
    // Both switches are reset before the checks and the next case; a fault left unused would
    // otherwise strike a later case or the fetch at the end.
    vk_clear_faults();
    ik_debug_fail_nth(0);
    EXPECT_EQ(r, c.expected);
    expect_nothing_left();
  }
  // The one text object has been through every edit case, a successful OK among them, and must
  // still hold its string: releasing the sheet's copy may not touch the drawing's block.
  Fetched f;
  fetch(text_ref, f);
  EXPECT_EQ(std::u16string(f.record.text.text), u"Hello");
}

}  // namespace
}  // namespace object_test
