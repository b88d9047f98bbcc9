// What the point-list pages, the poly draw page and the HPoly Bezier page share:
// the page's working copy of an object's points (and, for poly draw, of its type
// bytes), the position of the point shown, the commands that step through, append
// and delete points, and the X, Y, Z fields with the navigation buttons and the
// position label. The HPoly Bezier page steps through one section of its points at
// a time, and through its sections, with the same navigators.
//
// The working copy is the page's own: the object record is written only at apply,
// and then receives a copy of its own, so the page can be applied again (the sheet
// applies every created page again when a later page refused OK) and the record
// never holds a block that the page frees later.
#pragma once

#include <zor/ui.h>
#include <zor/vk.h>

#include <cstdint>

#include "kernel/owners.h"
#include "object/page_protocol.h"

namespace vecdlg {

// A navigator's four buttons ("|<", "<", ">", ">|") and its position label.
struct NavigatorIds {
  uint32_t first, previous, next, last;
  uint32_t position;
};

// The controls every point-list page has, by role.
struct PointListIds {
  uint32_t x, y, z;
  uint32_t first, previous, next, last;
  uint32_t position;
  uint32_t new_point, delete_point;

  constexpr NavigatorIds navigator() const { return {first, previous, next, last, position}; }
};

// A page's working points. The blocks may hold more entries than `count` after a
// failed New of the poly draw page (one array grew, the other could not): only the
// first `count` entries are in use.
struct WorkingPoints {
  IkBlock<Point3> points;
  IkBlock<uint8_t> types;  // poly draw only
  bool with_types = false;
  int32_t count = 0;
  int32_t position = 0;  // 1-based number of the point shown; 0 when the list is empty
};

// Copies an object's list into `list` (a count below 1 gives an empty list). With
// types, `types` holds one byte per point. Answers false when memory runs out; the
// list is then empty.
bool load_working_points(WorkingPoints& list, const Point3* points, const uint8_t* types,
                         int32_t count, bool with_types);
// Releases the working blocks; the list is empty afterwards.
void release_working_points(WorkingPoints& list);

// The commands of the navigation, New and Delete buttons.
enum class ListCommand { kNone, kFirst, kPrevious, kNext, kLast, kNew, kDelete };
ListCommand list_command(const PointListIds& ids, uint32_t control_id);

// The 1-based position a navigation command moves to in a list of `count` entries
// (0: the list is empty); the position as it was for any other command and where
// the command would leave the list.
int32_t step_position(ListCommand command, int32_t position, int32_t count);

// Runs a command on the list (the shown point already stored): navigation moves
// the position; New appends a point (0, 0, 0) with zero reserved bytes (and the
// type move-to) at the end and shows it; Delete removes the point shown. Answers
// false when nothing changed: New or Delete found no memory, or no command.
bool run_list_command(WorkingPoints& list, ListCommand command);

// Removes `n` entries from `first` (0-based) into fresh blocks, each remaining
// point with its type; with none remaining the list keeps no blocks. The position
// is the caller's to set. False when memory runs out, or for a run outside the
// list: nothing changes then.
bool remove_points(WorkingPoints& list, size_t first, size_t n);

// Copies of the list's first `count` entries (and their types) in blocks of their
// own, for an object record to own; none for an empty list. False when memory runs
// out: nothing is allocated then.
bool copy_working_points(const WorkingPoints& list, IkBlock<Point3>& points,
                         IkBlock<uint8_t>& types);

// Apply, in the page protocol's three steps, for every kind whose list lies at +32
// (points) and +36 (count), with the poly draw's types at its own offset:
//   - read: the scratch record receives copies of the working points in blocks of
//     its own (none for an empty list). False when memory runs out: the page then
//     ends its dialog with -1 (the sheet fails) and nothing is allocated.
//   - commit: frees the arrays the record holds (when its count is above 0) and
//     puts the scratch record in; the record owns the copies from then on, while
//     the page keeps its working points, so it can be applied again.
//   - discard: frees copies the scratch holds that the record does not.
bool read_working_points(ZorWnd page, const WorkingPoints& list, ObjectRecord& scratch);
void commit_working_points(const WorkingPoints& list, ObjectRecord& record,
                           const ObjectRecord& scratch, uint32_t size);
void discard_working_points(const WorkingPoints& list, const ObjectRecord& record,
                            ObjectRecord& scratch);

// The point shown, or null for an empty list.
Point3* shown_point(const WorkingPoints& list);
uint8_t* shown_type(const WorkingPoints& list);

// Reads X, Y and Z into the point shown (not strict: empty or unreadable text
// gives 0); nothing with an empty list.
void store_point_fields(ZorWnd page, const PointListIds& ids, WorkingPoints& list);
// Enables the navigation buttons, the fields and Delete, writes the point shown
// (empty fields for an empty list) and the position label "%d:%d".
void show_point_fields(ZorWnd page, const PointListIds& ids, const WorkingPoints& list);
// The parts of it: a navigator enabled for `position` of `count` with its label
// "%d:%d", and X, Y and Z showing `point` (empty text for none).
void show_navigator(ZorWnd page, const NavigatorIds& ids, int32_t position, int32_t count);
void write_point_fields(ZorWnd page, const PointListIds& ids, const Point3* point);
// The page protocol's part of these pages' procedures (object/page_protocol.h),
// with the kill-active notification answered at once: leaving the page is always
// allowed, since the point fields are never checked.
bool point_page_protocol(PageState& state, const PageSpec& spec, ZorWnd page, uint32_t msg,
                         ui::WParam wp, ui::LParam lp, intptr_t* result);

// Shows New and Delete only while a new object is being made.
void show_list_buttons(ZorWnd page, const PointListIds& ids, bool is_new);

}  // namespace vecdlg
