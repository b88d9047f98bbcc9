// The poly draw page: a point list whose every point carries a type byte, its
// command (move to, line to, Bezier to) and whether it closes the figure, shown as
// the "Close Figure" box and the type list. It works as the point-list pages do
// (shapes/point_list.h), with the type bytes as a second working array.
//
// A type byte whose command is none of the list's three keeps its command while
// the person steps through the points: the list cannot show it, so only a command
// the person chooses from the list replaces it.
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include "frame/frame.h"
#include "object/page_protocol.h"
#include "resources/point_list_templates.h"
#include "shapes/point_list.h"
#include "shapes/shape_pages.h"

namespace vecdlg {
namespace {

constexpr PointListIds kIds = {
    kIdPolyDrawX,    kIdPolyDrawY,    kIdPolyDrawZ,        kIdPolyDrawFirst, kIdPolyDrawPrevious,
    kIdPolyDrawNext, kIdPolyDrawLast, kIdPolyDrawPosition, kIdPolyDrawNew,   kIdPolyDrawDelete};

struct Caption {
  uint32_t id;
  uint32_t slot;
};
constexpr Caption kCaptions[] = {{kIdPolyDrawPoints, 237},
                                 {kIdPolyDrawNew, 238},
                                 {kIdPolyDrawDelete, 239},
                                 {kIdPolyDrawTypeBox, 240},
                                 {kIdPolyDrawCloseFigure, 241}};

// The type list's items in order: the command and the string slot of its name.
struct Command {
  uint8_t value;
  uint32_t slot;
};
constexpr Command kCommands[] = {{PT_MOVETO, 242}, {PT_LINETO, 243}, {PT_BEZIERTO, 244}};

// Module-level state: the page exists at most once at a time.
struct PolyDrawState {
  PageState protocol;
  WorkingPoints list;
  // The point shown has a command the list does not show, and the person has not
  // chosen one: storing the point keeps its command.
  bool keep_command = false;
};
PolyDrawState g_state;

ZorWnd type_list(ZorWnd page) {
  return ui::get_dlg_item(page, kIdPolyDrawType);
}

void store_point(ZorWnd page) {
  WorkingPoints& list = g_state.list;
  store_point_fields(page, kIds, list);
  uint8_t* type = shown_type(list);
  if (!type) return;
  uint8_t value = 0;
  if (ui::is_dlg_button_checked(page, kIdPolyDrawCloseFigure) == ui::kChecked)
    value |= PT_CLOSEFIGURE;
  if (g_state.keep_command) {
    value |= uint8_t(*type & ~PT_CLOSEFIGURE);
  } else {
    const ZorWnd combo = type_list(page);
    const int sel = ui::combo_get_cur_sel(combo);
    value += sel >= 0 ? uint8_t(ui::combo_get_item_data(combo, sel)) : uint8_t(PT_MOVETO);
  }
  *type = value;
}

void show_point(ZorWnd page) {
  const WorkingPoints& list = g_state.list;
  show_point_fields(page, kIds, list);
  const bool any = list.count > 0;
  ui::enable_window(ui::get_dlg_item(page, kIdPolyDrawCloseFigure), any);
  ui::enable_window(type_list(page), any);
  const uint8_t* type = shown_type(list);
  g_state.keep_command = false;
  if (!type) {
    ui::check_dlg_button(page, kIdPolyDrawCloseFigure, ui::kUnchecked);
    ui::combo_set_cur_sel(type_list(page), -1);
    return;
  }
  ui::check_dlg_button(page, kIdPolyDrawCloseFigure,
                       (*type & PT_CLOSEFIGURE) ? ui::kChecked : ui::kUnchecked);
  const ZorWnd combo = type_list(page);
  const uint8_t command = uint8_t(*type & ~PT_CLOSEFIGURE);
  int match = -1;
  for (int k = 0, n = ui::combo_count(combo); k < n; ++k)
    if (ui::combo_get_item_data(combo, k) == command) match = k;
  // No match: the list keeps the selection it had.
  if (match >= 0)
    ui::combo_set_cur_sel(combo, match);
  else
    g_state.keep_command = true;
}

// Apply, through the page protocol (shapes/point_list.h): both arrays are copied.
bool read_page(ZorWnd page, const PageContext&, void* scratch) {
  store_point(page);
  return read_working_points(page, g_state.list, *static_cast<ObjectRecord*>(scratch));
}

void commit_page(ZorWnd, const PageContext& ctx, void* data, void* scratch) {
  commit_working_points(g_state.list, *static_cast<ObjectRecord*>(data),
                        *static_cast<const ObjectRecord*>(scratch), ctx.dataSize);
}

void discard_page(ZorWnd, const PageContext& ctx, void* scratch) {
  discard_working_points(g_state.list, *static_cast<const ObjectRecord*>(ctx.data),
                         *static_cast<ObjectRecord*>(scratch));
}

void release_page(ZorWnd, const PageContext&) {
  release_working_points(g_state.list);
}

constexpr PageSpec kSpec = [] {
  PageSpec spec;
  spec.helpId = DLG_HELP_POLY_DRAW_PAGE;
  spec.read = read_page;
  spec.commit = commit_page;
  spec.discard = discard_page;
  spec.release = release_page;
  return spec;
}();

void init_page(ZorWnd page) {
  const PageContext& ctx = *g_state.protocol.context;
  const auto* record = static_cast<const ObjectRecord*>(ctx.data);
  g_state.keep_command = false;
  if (!load_working_points(g_state.list, record->polyDraw.points, record->polyDraw.types,
                           record->polyDraw.count, true)) {
    ui::end_dialog(page, kEndInitFailed);
    return;
  }
  for (const Caption& c : kCaptions) set_item_caption(page, c.id, c.slot);
  const ZorWnd combo = type_list(page);
  for (const Command& c : kCommands)
    ui::combo_add_item(combo, format_text(u"%d - %s", {int(c.value), dialog_string(c.slot)}),
                       c.value);
  show_list_buttons(page, kIds, ctx.isNew == 1);
  show_point(page);
}

void run_command(ZorWnd page, ListCommand command) {
  store_point(page);
  if (!run_list_command(g_state.list, command)) return;  // no memory: nothing changes
  show_point(page);
  if (command == ListCommand::kNew || command == ListCommand::kDelete)
    ui::set_focus(ui::get_dlg_item(page, kIdPolyDrawX));
}

}  // namespace

intptr_t poly_draw_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (point_page_protocol(g_state.protocol, kSpec, page, msg, wp, lp, &answer)) return answer;
  switch (msg) {
    case ui::kMsgInitDialog:
      if (g_state.protocol.context) init_page(page);
      return 1;
    case ui::kMsgCommand: {
      if (!g_state.protocol.context) return 0;
      const uint32_t id = ui::lo_word(wp);
      const uint32_t code = ui::hi_word(wp);
      if (id == kIdPolyDrawType) {
        // A command the person chose replaces the point's own.
        if (code == ui::kCbnSelChange || code == ui::kCbnSelEndOk) g_state.keep_command = false;
        return 0;
      }
      if (code != ui::kBnClicked) return 0;
      const ListCommand command = list_command(kIds, id);
      if (command == ListCommand::kNone) return 0;
      run_command(page, command);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace vecdlg
