// The working points of the point-list, poly draw and HPoly Bezier pages, their
// commands and their fields.
#include "shapes/point_list.h"

#include <zor/ui.h>

#include <cstring>

#include "frame/frame.h"

namespace vecdlg {

bool load_working_points(WorkingPoints& list, const Point3* points, const uint8_t* types,
                         int32_t count, bool with_types) {
  release_working_points(list);
  list.with_types = with_types;
  if (count < 1) return true;
  // Sizes are taken in 64 bits by the blocks; a count the sheet's record check let
  // through always fits, so a failure here means memory ran out.
  auto copy_points = IkBlock<Point3>::allocate(size_t(count));
  if (!copy_points) return false;
  IkBlock<uint8_t> copy_types;
  if (with_types) {
    copy_types = IkBlock<uint8_t>::allocate(size_t(count));
    if (!copy_types) return false;
    std::memcpy(copy_types.data(), types, size_t(count));
  }
  // Whole entries, the reserved bytes included.
  std::memcpy(static_cast<void*>(copy_points.data()), points, size_t(count) * sizeof(Point3));
  list.points = std::move(copy_points);
  list.types = std::move(copy_types);
  list.count = count;
  list.position = 1;
  return true;
}

void release_working_points(WorkingPoints& list) {
  list.points = IkBlock<Point3>();
  list.types = IkBlock<uint8_t>();
  list.count = 0;
  list.position = 0;
}

ListCommand list_command(const PointListIds& ids, uint32_t control_id) {
  if (control_id == ids.first) return ListCommand::kFirst;
  if (control_id == ids.previous) return ListCommand::kPrevious;
  if (control_id == ids.next) return ListCommand::kNext;
  if (control_id == ids.last) return ListCommand::kLast;
  if (control_id == ids.new_point) return ListCommand::kNew;
  if (control_id == ids.delete_point) return ListCommand::kDelete;
  return ListCommand::kNone;
}

namespace {

// Appends one entry: both blocks grow first; a block that grew stays in use even
// when the other one cannot, so the list keeps valid blocks of at least its size.
// Only a fresh points block of an empty list is released then.
bool append_point(WorkingPoints& list) {
  if (list.count == INT32_MAX) return false;
  const size_t grown = size_t(list.count) + 1;
  if (list.points.size() < grown && !list.points.resize(grown)) return false;
  if (list.with_types && list.types.size() < grown && !list.types.resize(grown)) {
    // A first points block that has no types block to pair with is not kept.
    if (list.count == 0) list.points = IkBlock<Point3>();
    return false;
  }
  // A block left larger by an earlier failure holds an old entry there: the new
  // point is (0, 0, 0) with zero reserved bytes whatever the block held.
  std::memset(static_cast<void*>(&list.points[grown - 1]), 0, sizeof(Point3));
  if (list.with_types) list.types[grown - 1] = PT_MOVETO;
  list.count = int32_t(grown);
  list.position = list.count;
  return true;
}

// Removes the point shown; the position stays, so the point that followed is
// shown, unless the last point went. The only point leaves no blocks behind.
bool delete_point(WorkingPoints& list) {
  if (list.count <= 1) {
    release_working_points(list);
    return true;
  }
  if (!remove_points(list, size_t(list.position) - 1, 1)) return false;
  if (list.position > list.count) list.position = list.count;
  return true;
}

}  // namespace

int32_t step_position(ListCommand command, int32_t position, int32_t count) {
  switch (command) {
    case ListCommand::kFirst:
      return count > 0 ? 1 : position;
    case ListCommand::kPrevious:
      return position > 1 ? position - 1 : position;
    case ListCommand::kNext:
      return position < count ? position + 1 : position;
    case ListCommand::kLast:
      return count;
    default:
      return position;
  }
}

bool remove_points(WorkingPoints& list, size_t first, size_t n) {
  const size_t count = size_t(list.count);
  if (n == 0) return true;
  if (first > count || n > count - first) return false;
  const size_t remaining = count - n;
  if (remaining == 0) {
    release_working_points(list);
    return true;
  }
  auto points = IkBlock<Point3>::allocate(remaining);
  if (!points) return false;
  IkBlock<uint8_t> types;
  if (list.with_types) {
    types = IkBlock<uint8_t>::allocate(remaining);
    if (!types) return false;
  }
  for (size_t from = 0, to = 0; from < count; ++from) {
    if (from >= first && from < first + n) continue;
    std::memcpy(static_cast<void*>(&points[to]), &list.points[from], sizeof(Point3));
    if (list.with_types) types[to] = list.types[from];
    ++to;
  }
  list.points = std::move(points);
  list.types = std::move(types);
  list.count = int32_t(remaining);
  return true;
}

bool run_list_command(WorkingPoints& list, ListCommand command) {
  switch (command) {
    case ListCommand::kFirst:
    case ListCommand::kPrevious:
    case ListCommand::kNext:
    case ListCommand::kLast:
      list.position = step_position(command, list.position, list.count);
      return true;
    case ListCommand::kNew:
      return append_point(list);
    case ListCommand::kDelete:
      return delete_point(list);
    case ListCommand::kNone:
      break;
  }
  return false;
}

bool copy_working_points(const WorkingPoints& list, IkBlock<Point3>& points,
                         IkBlock<uint8_t>& types) {
  if (list.count < 1) return true;
  const size_t n = size_t(list.count);
  points = IkBlock<Point3>::allocate(n);
  if (!points) return false;
  if (list.with_types) {
    types = IkBlock<uint8_t>::allocate(n);
    if (!types) return false;
    std::memcpy(types.data(), list.types.data(), n);
  }
  std::memcpy(static_cast<void*>(points.data()), list.points.data(), n * sizeof(Point3));
  return true;
}

bool read_working_points(ZorWnd page, const WorkingPoints& list, ObjectRecord& scratch) {
  IkBlock<Point3> points;
  IkBlock<uint8_t> types;
  if (!copy_working_points(list, points, types)) {
    ui::end_dialog(page, kEndInitFailed);
    return false;
  }
  scratch.polyline.count = list.count;
  scratch.polyline.points = points.release();
  if (list.with_types) scratch.polyDraw.types = types.release();
  return true;
}

void commit_working_points(const WorkingPoints& list, ObjectRecord& record,
                           const ObjectRecord& scratch, uint32_t size) {
  if (record.polyline.count > 0) {
    ik_free(record.polyline.points);
    if (list.with_types) ik_free(record.polyDraw.types);
  }
  std::memcpy(static_cast<void*>(&record), &scratch, size);
}

void discard_working_points(const WorkingPoints& list, const ObjectRecord& record,
                            ObjectRecord& scratch) {
  if (scratch.polyline.points != record.polyline.points) ik_free(scratch.polyline.points);
  if (list.with_types && scratch.polyDraw.types != record.polyDraw.types)
    ik_free(scratch.polyDraw.types);
}

Point3* shown_point(const WorkingPoints& list) {
  if (list.position < 1 || list.position > list.count) return nullptr;
  return &list.points[size_t(list.position) - 1];
}

uint8_t* shown_type(const WorkingPoints& list) {
  if (!list.with_types || list.position < 1 || list.position > list.count) return nullptr;
  return &list.types[size_t(list.position) - 1];
}

void store_point_fields(ZorWnd page, const PointListIds& ids, WorkingPoints& list) {
  Point3* p = shown_point(list);
  if (!p) return;
  // Through locals: the packed entries hold their doubles at any alignment.
  double x = p->x, y = p->y, z = p->z;
  read_number_field(page, ids.x, &x, 0, 0, false, false);
  read_number_field(page, ids.y, &y, 0, 0, false, false);
  read_number_field(page, ids.z, &z, 0, 0, false, false);
  p->x = x;
  p->y = y;
  p->z = z;
}

void show_navigator(ZorWnd page, const NavigatorIds& ids, int32_t position, int32_t count) {
  auto enable = [page](uint32_t id, bool on) { ui::enable_window(ui::get_dlg_item(page, id), on); };
  enable(ids.first, position > 1);
  enable(ids.previous, position > 1);
  enable(ids.next, position < count);
  enable(ids.last, position < count);
  ui::set_dlg_item_text(page, ids.position, format_text(u"%d:%d", {position, count}));
}

void write_point_fields(ZorWnd page, const PointListIds& ids, const Point3* point) {
  if (point) {
    write_number_field(page, ids.x, point->x);
    write_number_field(page, ids.y, point->y);
    write_number_field(page, ids.z, point->z);
  } else {
    ui::set_dlg_item_text(page, ids.x, u"");
    ui::set_dlg_item_text(page, ids.y, u"");
    ui::set_dlg_item_text(page, ids.z, u"");
  }
}

void show_point_fields(ZorWnd page, const PointListIds& ids, const WorkingPoints& list) {
  const bool any = list.count > 0;
  for (uint32_t id : {ids.x, ids.y, ids.z, ids.delete_point})
    ui::enable_window(ui::get_dlg_item(page, id), any);
  write_point_fields(page, ids, shown_point(list));
  show_navigator(page, ids.navigator(), list.position, list.count);
}

bool point_page_protocol(PageState& state, const PageSpec& spec, ZorWnd page, uint32_t msg,
                         ui::WParam wp, ui::LParam lp, intptr_t* result) {
  if (msg == ui::kMsgNotify && lp &&
      reinterpret_cast<const ui::NotifyHeader*>(lp)->code == ui::kPsnKillActive) {
    ui::set_msg_result(page, 0);
    *result = 1;
    return true;
  }
  return page_protocol(state, spec, page, msg, wp, lp, result);
}

void show_list_buttons(ZorWnd page, const PointListIds& ids, bool is_new) {
  ui::show_window(ui::get_dlg_item(page, ids.new_point), is_new);
  ui::show_window(ui::get_dlg_item(page, ids.delete_point), is_new);
}

}  // namespace vecdlg
