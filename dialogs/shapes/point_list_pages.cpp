// The point-list pages: polyline, poly Bezier, polygon and spline. One page
// procedure serves the four; each member is a row of data (its template, controls,
// captions, help identifier and the one choice the polygon and the spline add).
//
// The page steps through a working copy of the object's points (shapes/point_list.h).
// At apply the record receives a copy of its own in place of its old array, so a
// second apply (after a later page refused OK) finds the record sound and replaces
// that copy again; the working copy is released at reset and at destroy.
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <iterator>

#include "frame/frame.h"
#include "object/page_protocol.h"
#include "resources/point_list_templates.h"
#include "shapes/point_list.h"
#include "shapes/shape_pages.h"

namespace vecdlg {
namespace {

// The two-way choice some members add below the points.
enum class Choice : uint8_t {
  kNone,
  kFillMode,   // polygon: "Alternate" (1) or "Winding" (2, and every value but 1)
  kPointType,  // spline: "Fit Points" (0) or "Control Points" (32, or the bit of 32)
};

struct Caption {
  uint32_t id;
  uint32_t slot;
};

struct PointListMember {
  uint32_t template_id;
  uint32_t help_id;
  PointListIds ids;
  Caption captions[6];  // replaced at initialisation; id 0 ends the list
  Choice choice;
  uint32_t first_choice, second_choice;
};

const PointListMember kMembers[] = {
    {kPolylineTemplateId,
     DLG_HELP_POLY_LINE_PAGE,
     {kIdPolylineX, kIdPolylineY, kIdPolylineZ, kIdPolylineFirst, kIdPolylinePrevious,
      kIdPolylineNext, kIdPolylineLast, kIdPolylinePosition, kIdPolylineNew, kIdPolylineDelete},
     {{kIdPolylinePoints, 187}, {kIdPolylineNew, 188}, {kIdPolylineDelete, 189}},
     Choice::kNone,
     0,
     0},
    {kPolyBezierTemplateId,
     DLG_HELP_POLY_BEZIER_PAGE,
     {kIdPolyBezierX, kIdPolyBezierY, kIdPolyBezierZ, kIdPolyBezierFirst, kIdPolyBezierPrevious,
      kIdPolyBezierNext, kIdPolyBezierLast, kIdPolyBezierPosition, kIdPolyBezierNew,
      kIdPolyBezierDelete},
     {{kIdPolyBezierPoints, 191}, {kIdPolyBezierNew, 192}, {kIdPolyBezierDelete, 193}},
     Choice::kNone,
     0,
     0},
    {kPolygonTemplateId,
     DLG_HELP_POLYGON_PAGE,
     {kIdPolygonX, kIdPolygonY, kIdPolygonZ, kIdPolygonFirst, kIdPolygonPrevious, kIdPolygonNext,
      kIdPolygonLast, kIdPolygonPosition, kIdPolygonNew, kIdPolygonDelete},
     {{kIdPolygonPoints, 195},
      {kIdPolygonNew, 196},
      {kIdPolygonDelete, 197},
      {kIdPolygonFillBox, 198},
      {kIdPolygonAlternate, 199},
      {kIdPolygonWinding, 200}},
     Choice::kFillMode,
     kIdPolygonAlternate,
     kIdPolygonWinding},
    {kSplineTemplateId,
     DLG_HELP_SPLINE_PAGE,
     {kIdSplineX, kIdSplineY, kIdSplineZ, kIdSplineFirst, kIdSplinePrevious, kIdSplineNext,
      kIdSplineLast, kIdSplinePosition, kIdSplineNew, kIdSplineDelete},
     {{kIdSplinePoints, 265},
      {kIdSplineNew, 266},
      {kIdSplineDelete, 267},
      {kIdSplineTypeBox, 268},
      {kIdSplineControlPoints, 269},
      {kIdSplineFitPoints, 270}},
     Choice::kPointType,
     kIdSplineFitPoints,
     kIdSplineControlPoints},
};
constexpr size_t kMemberCount = std::size(kMembers);

// Module-level state, one set per member: each page exists at most once at a time.
struct MemberState {
  PageState protocol;
  WorkingPoints list;
};
MemberState g_states[kMemberCount];

// The member a page window shows, by its template; -1 for none.
int member_of_template(uint32_t template_id) {
  for (size_t i = 0; i < kMemberCount; ++i)
    if (kMembers[i].template_id == template_id) return int(i);
  return -1;
}
int member_of(ZorWnd page) {
  return member_of_template(ui::dialog_template_id(page));
}

void show_choice(const PointListMember& m, ZorWnd page, const ObjectRecord& record) {
  bool first = false;
  switch (m.choice) {
    case Choice::kNone:
      return;
    case Choice::kFillMode:
      first = record.polygon.fillMode == FILL_ALTERNATE;
      break;
    case Choice::kPointType:
      first = (record.spline.pointType & SPLINE_CONTROL_POINTS) == 0;
      break;
  }
  ui::check_dlg_button(page, m.first_choice, first ? ui::kChecked : ui::kUnchecked);
  ui::check_dlg_button(page, m.second_choice, first ? ui::kUnchecked : ui::kChecked);
}

// The whole field is written: other bits of the spline's point type do not survive.
void read_choice(const PointListMember& m, ZorWnd page, ObjectRecord& record) {
  const bool first = ui::is_dlg_button_checked(page, m.first_choice) == ui::kChecked;
  switch (m.choice) {
    case Choice::kNone:
      break;
    case Choice::kFillMode:
      record.polygon.fillMode = first ? FILL_ALTERNATE : FILL_WINDING;
      break;
    case Choice::kPointType:
      record.spline.pointType = first ? SPLINE_FIT_POINTS : SPLINE_CONTROL_POINTS;
      break;
  }
}

// Apply, through the page protocol (shapes/point_list.h).
bool read_page(ZorWnd page, const PageContext&, void* scratch) {
  const int i = member_of(page);
  if (i < 0) return false;
  WorkingPoints& list = g_states[i].list;
  store_point_fields(page, kMembers[i].ids, list);
  auto* r = static_cast<ObjectRecord*>(scratch);
  if (!read_working_points(page, list, *r)) return false;
  read_choice(kMembers[i], page, *r);
  return true;
}

void commit_page(ZorWnd page, const PageContext& ctx, void* data, void* scratch) {
  const int i = member_of(page);
  if (i < 0) return;
  commit_working_points(g_states[i].list, *static_cast<ObjectRecord*>(data),
                        *static_cast<const ObjectRecord*>(scratch), ctx.dataSize);
}

void discard_page(ZorWnd page, const PageContext& ctx, void* scratch) {
  const int i = member_of(page);
  if (i < 0) return;
  discard_working_points(g_states[i].list, *static_cast<const ObjectRecord*>(ctx.data),
                         *static_cast<ObjectRecord*>(scratch));
}

void release_page(ZorWnd page, const PageContext&) {
  const int i = member_of(page);
  if (i >= 0) release_working_points(g_states[i].list);
}

constexpr PageSpec spec_of(uint32_t help_id) {
  PageSpec spec;
  spec.helpId = help_id;
  spec.read = read_page;
  spec.commit = commit_page;
  spec.discard = discard_page;
  spec.release = release_page;
  return spec;
}
const PageSpec kSpecs[kMemberCount] = {spec_of(kMembers[0].help_id), spec_of(kMembers[1].help_id),
                                       spec_of(kMembers[2].help_id), spec_of(kMembers[3].help_id)};

void init_page(const PointListMember& m, MemberState& st, ZorWnd page) {
  const PageContext& ctx = *st.protocol.context;
  const auto* record = static_cast<const ObjectRecord*>(ctx.data);
  if (!load_working_points(st.list, record->polyline.points, nullptr, record->polyline.count,
                           false)) {
    ui::end_dialog(page, kEndInitFailed);
    return;
  }
  for (const Caption& c : m.captions)
    if (c.id) set_item_caption(page, c.id, c.slot);
  show_list_buttons(page, m.ids, ctx.isNew == 1);
  show_choice(m, page, *record);
  show_point_fields(page, m.ids, st.list);
}

void run_command(const PointListMember& m, MemberState& st, ZorWnd page, ListCommand command) {
  store_point_fields(page, m.ids, st.list);
  if (!run_list_command(st.list, command)) return;  // no memory: nothing changes
  show_point_fields(page, m.ids, st.list);
  if (command == ListCommand::kNew || command == ListCommand::kDelete)
    ui::set_focus(ui::get_dlg_item(page, m.ids.x));
}

}  // namespace

intptr_t point_list_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  const int member = member_of(page);
  if (member < 0) return 0;
  const PointListMember& m = kMembers[member];
  MemberState& st = g_states[member];

  intptr_t answer = 0;
  if (point_page_protocol(st.protocol, kSpecs[member], page, msg, wp, lp, &answer)) return answer;
  switch (msg) {
    case ui::kMsgInitDialog:
      if (st.protocol.context) init_page(m, st, page);
      return 1;
    case ui::kMsgCommand: {
      if (!st.protocol.context || ui::hi_word(wp) != ui::kBnClicked) return 0;
      const ListCommand command = list_command(m.ids, ui::lo_word(wp));
      if (command == ListCommand::kNone) return 0;
      run_command(m, st, page, command);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace vecdlg
