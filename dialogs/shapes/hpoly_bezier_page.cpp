// The HPoly Bezier page: a curve of consecutive sections, each of its own degree.
// The curve has one start point and every section adds as many points as its
// degree, so the point array holds 1 + the sum of the section counts points (none
// without sections). The page shows one section at a time: section 1 lists the
// start point and its own points, every later section its own points only.
//
// The points are a working copy as on the point-list pages (shapes/point_list.h),
// whose navigators, fields and commands the page uses: the point navigator steps
// through the current section's list, the section navigator through the sections.
// The section counts are a second working array beside the points. Every command
// keeps the two consistent: the counts add up with the start point to the number
// of points, and the list shown is the current section's. At apply the record
// receives copies of both arrays of its own, so the page can be applied again.
//
// Deleting the first section takes the start point with it; the first point left
// then becomes the start point, taken from the first following section that has
// points (its count drops by one). When no following section has a point (sections
// of degree 0 made elsewhere), the start point stays and only section 1's own
// points go, so the curve never holds sections without a start point.
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>

#include "frame/frame.h"
#include "kernel/owners.h"
#include "object/page_protocol.h"
#include "resources/point_list_templates.h"
#include "shapes/point_list.h"
#include "shapes/shape_pages.h"

namespace vecdlg {
namespace {

// The points of the current section: X, Y, Z, its navigator, New and Delete.
constexpr PointListIds kPointIds = {.x = kIdHPolyX,
                                    .y = kIdHPolyY,
                                    .z = kIdHPolyZ,
                                    .first = kIdHPolyFirst,
                                    .previous = kIdHPolyPrevious,
                                    .next = kIdHPolyNext,
                                    .last = kIdHPolyLast,
                                    .position = kIdHPolyPosition,
                                    .new_point = kIdHPolyNew,
                                    .delete_point = kIdHPolyDelete};
// The sections: their navigator, New and Delete, in the same roles (no fields).
constexpr PointListIds kSectionIds = {.first = kIdHPolySectionFirst,
                                      .previous = kIdHPolySectionPrevious,
                                      .next = kIdHPolySectionNext,
                                      .last = kIdHPolySectionLast,
                                      .position = kIdHPolySectionPosition,
                                      .new_point = kIdHPolySectionNew,
                                      .delete_point = kIdHPolySectionDelete};

struct Caption {
  uint32_t id;
  uint32_t slot;
};
constexpr Caption kCaptions[] = {{kIdHPolyPoints, 272},        {kIdHPolyNew, 273},
                                 {kIdHPolyDelete, 274},        {kIdHPolySectionNew, 276},
                                 {kIdHPolySectionDelete, 277}, {kIdHPolySections, 275}};

// Module-level state: the page exists at most once at a time.
struct HPolyState {
  PageState protocol;
  // All points of the curve; `position` is the shown point's 1-based index into
  // the whole array, 0 when no point is shown.
  WorkingPoints points;
  // The section counts. The block may hold more entries than `sections` after a
  // New section that found no memory for its point: only the first are in use.
  IkBlock<int32_t> counts;
  int32_t sections = 0;  // S
  int32_t current = 0;   // 1 to S; 0 without sections
};
HPolyState g_state;

// A section's list: where it begins in the point array (0-based) and how many
// entries it has.
struct SectionList {
  int64_t first = 0;
  int32_t length = 0;
};

SectionList list_of(const HPolyState& st, int32_t section) {
  SectionList list;
  if (section < 1 || section > st.sections) return list;
  if (section == 1) {
    // The start point and section 1's points, once the curve has a start point.
    list.length = st.points.count > 0 ? st.counts[0] + 1 : 0;
    return list;
  }
  int64_t first = 1;
  for (int32_t k = 0; k < section - 1; ++k) first += st.counts[size_t(k)];
  list.first = first;
  list.length = st.counts[size_t(section) - 1];
  return list;
}

// The shown point's place in the current list: 1 to its length; 0 for none.
int32_t list_position(const HPolyState& st) {
  if (st.points.position < 1) return 0;
  return int32_t(st.points.position - list_of(st, st.current).first);
}

// Shows `section` from its first entry (nothing for an empty list).
void show_section_from_start(HPolyState& st, int32_t section) {
  st.current = section;
  const SectionList list = list_of(st, section);
  st.points.position = list.length > 0 ? int32_t(list.first + 1) : 0;
}

void release_sections(HPolyState& st) {
  release_working_points(st.points);
  st.counts = IkBlock<int32_t>();
  st.sections = 0;
  st.current = 0;
}

// ---- Commands ------------------------------------------------------------------

// Appends a point (0, 0, 0) at the end of the curve and shows it in the last
// section: the start point of a curve without points, else a point more of the
// last section. False when memory runs out: nothing changes then.
bool new_point(HPolyState& st) {
  if (st.sections < 1) return false;
  const bool had_points = st.points.count > 0;
  if (!run_list_command(st.points, ListCommand::kNew)) return false;
  if (had_points) ++st.counts[size_t(st.sections) - 1];
  st.current = st.sections;  // the new point is shown: position is the new count
  return true;
}

// Appends a section of degree 0 and gives it its first point (the start point of
// a curve without points). Both or nothing: a section whose point found no memory
// is taken back.
bool new_section(HPolyState& st) {
  if (st.sections == INT32_MAX) return false;
  const size_t grown = size_t(st.sections) + 1;
  if (st.counts.size() < grown && !st.counts.resize(grown)) return false;
  const int32_t current = st.current, position = st.points.position;
  st.counts[grown - 1] = 0;
  st.sections = int32_t(grown);
  if (new_point(st)) return true;
  st.sections = int32_t(grown) - 1;
  st.current = current;
  st.points.position = position;
  return false;
}

// Deletes the point shown (never the list's only entry); the list's next entry is
// shown, or the one before when the last went. Deleting the start point makes the
// next point of section 1 the start point.
bool delete_point(HPolyState& st) {
  const SectionList list = list_of(st, st.current);
  const int32_t at = list_position(st);
  if (list.length <= 1 || at < 1) return false;
  if (!remove_points(st.points, size_t(st.points.position) - 1, 1)) return false;
  --st.counts[size_t(st.current) - 1];
  if (at == list.length) --st.points.position;
  return true;
}

// Deletes the current section with its list; the section that followed takes its
// number (the new last one when the last went) and is shown from its first entry.
bool delete_section(HPolyState& st) {
  if (st.sections < 1) return false;
  if (st.sections == 1) {
    release_sections(st);
    return true;
  }
  const size_t k = size_t(st.current) - 1;  // 0-based
  const SectionList list = list_of(st, st.current);
  auto counts = IkBlock<int32_t>::allocate(size_t(st.sections) - 1);
  if (!counts) return false;
  size_t first = size_t(list.first), n = size_t(list.length);
  size_t gives_start = 0;  // the section whose first point becomes the start point
  if (k == 0) {
    for (size_t j = 1; j < size_t(st.sections) && !gives_start; ++j)
      if (st.counts[j] > 0) gives_start = j;
    // No later section holds a point: the start point stays.
    if (!gives_start && n > 0) {
      first = 1;
      n -= 1;
    }
  }
  if (!remove_points(st.points, first, n)) return false;  // the new counts go with `counts`
  for (size_t from = 0, to = 0; from < size_t(st.sections); ++from)
    if (from != k) counts[to++] = st.counts[from];
  if (gives_start) --counts[gives_start - 1];
  st.counts = std::move(counts);
  --st.sections;
  show_section_from_start(st, st.current > st.sections ? st.sections : st.current);
  return true;
}

// ---- Showing ----------------------------------------------------------------------

void show_state(ZorWnd page) {
  const HPolyState& st = g_state;
  const SectionList list = list_of(st, st.current);
  auto enable = [page](uint32_t id, bool on) { ui::enable_window(ui::get_dlg_item(page, id), on); };

  show_navigator(page, kPointIds.navigator(), list_position(st), list.length);
  for (uint32_t id : {kPointIds.x, kPointIds.y, kPointIds.z}) enable(id, list.length > 0);
  enable(kPointIds.new_point, st.sections > 0);
  enable(kPointIds.delete_point, list.length > 1);
  write_point_fields(page, kPointIds, shown_point(st.points));

  show_navigator(page, kSectionIds.navigator(), st.current, st.sections);
  enable(kIdHPolySectionNumber, st.sections > 0);
  enable(kSectionIds.new_point, true);
  enable(kSectionIds.delete_point, st.sections > 0);
  if (st.current > 0) {
    ui::set_dlg_item_text(page, kIdHPolySectionNumber, format_text(u"%d", {st.current}));
    ui::set_dlg_item_text(page, kIdHPolyDegree,
                          format_text(u"%d", {st.counts[size_t(st.current) - 1]}));
  } else {
    ui::set_dlg_item_text(page, kIdHPolySectionNumber, u"");
    ui::set_dlg_item_text(page, kIdHPolyDegree, u"");
  }
}

// ---- Apply ------------------------------------------------------------------------

// The record receives copies of the points and the counts in blocks of its own.
// No memory for them: the page ends its dialog with -1 (the sheet fails) and
// nothing is allocated.
bool read_page(ZorWnd page, const PageContext&, void* scratch) {
  HPolyState& st = g_state;
  store_point_fields(page, kPointIds, st.points);
  IkBlock<Point3> points;
  IkBlock<uint8_t> no_types;
  IkBlock<int32_t> counts;
  if (st.sections > 0) counts = IkBlock<int32_t>::allocate(size_t(st.sections));
  if (!copy_working_points(st.points, points, no_types) || (st.sections > 0 && !counts)) {
    ui::end_dialog(page, kEndInitFailed);
    return false;
  }
  if (st.sections > 0)
    std::memcpy(counts.data(), st.counts.data(), size_t(st.sections) * sizeof(int32_t));
  auto& r = static_cast<ObjectRecord*>(scratch)->hpolyBezier;
  r.points = points.release();
  r.sectionCount = st.sections;
  r.sectionCounts = counts.release();
  return true;
}

// The record's old arrays go (its points only while it had sections: without
// them the address means nothing) and the scratch's copies take their place.
void commit_page(ZorWnd, const PageContext& ctx, void* data, void* scratch) {
  auto* record = static_cast<ObjectRecord*>(data);
  if (record->hpolyBezier.sectionCount > 0) ik_free(record->hpolyBezier.points);
  if (record->hpolyBezier.sectionCounts) ik_free(record->hpolyBezier.sectionCounts);
  std::memcpy(static_cast<void*>(record), scratch, ctx.dataSize);
}

void discard_page(ZorWnd, const PageContext& ctx, void* scratch) {
  const auto& record = static_cast<const ObjectRecord*>(ctx.data)->hpolyBezier;
  auto& copy = static_cast<ObjectRecord*>(scratch)->hpolyBezier;
  if (copy.points != record.points) ik_free(copy.points);
  if (copy.sectionCounts != record.sectionCounts) ik_free(copy.sectionCounts);
}

void release_page(ZorWnd, const PageContext&) {
  release_sections(g_state);
}

constexpr PageSpec kSpec{.helpId = DLG_HELP_HPOLY_BEZIER_PAGE,
                         .read = read_page,
                         .commit = commit_page,
                         .discard = discard_page,
                         .release = release_page};

// ---- Initialisation and commands ----------------------------------------------------

void init_page(ZorWnd page) {
  HPolyState& st = g_state;
  const PageContext& ctx = *st.protocol.context;
  // Through a copy: the record's pointers are not aligned inside it.
  HPolyBezierObject record;
  std::memcpy(&record, ctx.data, sizeof record);
  release_sections(st);
  if (record.sectionCount >= 1) {
    // The sheet's record check holds the sum to the kernel's point limit.
    int64_t total = 1;
    for (int32_t k = 0; k < record.sectionCount; ++k) total += record.sectionCounts[k];
    auto counts = IkBlock<int32_t>::allocate(size_t(record.sectionCount));
    if (!counts || !load_working_points(st.points, record.points, nullptr, int32_t(total), false)) {
      ui::end_dialog(page, kEndInitFailed);
      return;
    }
    std::memcpy(counts.data(), record.sectionCounts, size_t(record.sectionCount) * sizeof(int32_t));
    st.counts = std::move(counts);
    st.sections = record.sectionCount;
    show_section_from_start(st, 1);
  }
  for (const Caption& c : kCaptions) set_item_caption(page, c.id, c.slot);
  show_list_buttons(page, kPointIds, ctx.isNew == 1);
  show_list_buttons(page, kSectionIds, ctx.isNew == 1);
  show_state(page);
}

// A click of one of the page's buttons; false for another control.
bool run_command(ZorWnd page, uint32_t id) {
  HPolyState& st = g_state;
  const ListCommand on_points = list_command(kPointIds, id);
  const ListCommand on_sections = list_command(kSectionIds, id);
  if (on_points == ListCommand::kNone && on_sections == ListCommand::kNone) return false;
  store_point_fields(page, kPointIds, st.points);
  bool done = true, focus_x = false;
  switch (on_points) {
    case ListCommand::kNew:
      done = focus_x = new_point(st);
      break;
    case ListCommand::kDelete:
      done = focus_x = delete_point(st);
      break;
    case ListCommand::kNone:
      break;
    default: {
      const SectionList list = list_of(st, st.current);
      const int32_t at = step_position(on_points, list_position(st), list.length);
      if (at > 0) st.points.position = int32_t(list.first + at);
      break;
    }
  }
  switch (on_sections) {
    case ListCommand::kNew:
      done = focus_x = new_section(st);
      break;
    case ListCommand::kDelete:
      done = delete_section(st);
      break;
    case ListCommand::kNone:
      break;
    default:
      show_section_from_start(st, step_position(on_sections, st.current, st.sections));
      break;
  }
  if (!done) return true;  // no memory: nothing changes
  show_state(page);
  if (focus_x) ui::set_focus(ui::get_dlg_item(page, kPointIds.x));
  return true;
}

}  // namespace

intptr_t hpoly_bezier_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (point_page_protocol(g_state.protocol, kSpec, page, msg, wp, lp, &answer)) return answer;
  switch (msg) {
    case ui::kMsgInitDialog:
      if (g_state.protocol.context) init_page(page);
      return 1;
    case ui::kMsgCommand:
      if (!g_state.protocol.context || ui::hi_word(wp) != ui::kBnClicked) return 0;
      return run_command(page, ui::lo_word(wp)) ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace vecdlg
