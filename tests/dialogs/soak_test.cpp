// The monkey soak: a seeded robot plays random sequences of input in every dialog
// of the library and on every page of every object kind: clicks anywhere in the
// dialog (mostly on controls), double-clicks, drags, keys (Tab, arrows, Enter,
// Escape, Space, F1, Ctrl+Tab, mnemonics), texts (digits, signs, decimal points,
// huge numbers, nothing, non-ASCII), holds of up-down buttons, list, combo and tab
// choices. Every dialog a dialog opens (message boxes, the colour, file and font
// choosers, nested property dialogs) is answered the same way, and each ends with
// Cancel, the close box or OK. Some runs start with odd texts in the string slots
// or a font of the caller's, a locked drawing, a listener that vetoes changes or a
// kernel call that fails once. After each run:
//   - the export returned a documented code and let no exception out;
//   - no window is left but the caller's, which is enabled again;
//   - the imaging kernel's books balance (no block left, none freed twice) once the
//     caller's record is released; LeakSanitizer checks the rest at exit;
//   - after Cancel (or any answer but success) the drawing is as it was, and so are
//     the caller's records after Cancel, but for the colours the pages store at
//     once; without DLGF_APPLY an OK changes no drawing either (the lists of
//     layers and groups aside, which commit their working copy);
//   - after OK the drawing saves, loads back equal and paints, and an object record
//     OK handed back is one the kernel takes.
// A failure prints the run's seed and its actions (a crash prints them too);
// ZOR_SOAK_SEED=<seed> replays that one run (in whichever test runs it),
// ZOR_SOAK_RUNS=<n> sets the runs of each family and ZOR_SOAK_BASE=<n> makes other
// runs than CI's, for longer soaks by hand.
//
// The table kRows holds every export that shows a dialog, one row per object kind
// and one for the exports without a dialog; a run's seed chooses the row (its high
// bits) and everything else. Each family of rows is a test of its own, so ctest
// runs them side by side.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <zor/cd.h>
#include <zor/fd.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif
#include <zor/ui_fontdlg.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "resources/layer_templates.h"
#include "resources/transform_template.h"
#include "resources/view_option_templates.h"

#ifndef _WIN32
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));
#endif

namespace {

using Rng = std::mt19937_64;

// ---- The run's story: its seed and actions, printed when it fails or dies ----------

struct Story {
  uint64_t seed = 0;
  std::string lines;
  void add(const std::string& line) {
    lines += "  ";
    lines += line;
    lines += '\n';
  }
};
Story g_story;

void print_story() {
  char head[96];
  const int n = std::snprintf(head, sizeof head, "\nsoak run died: ZOR_SOAK_SEED=%llu\n",
                              static_cast<unsigned long long>(g_story.seed));
  (void)!write(2, head, size_t(n));
  (void)!write(2, g_story.lines.data(), g_story.lines.size());
}
void on_signal(int sig) {
  print_story();
  signal(sig, SIG_DFL);
  raise(sig);
}
#ifdef _WIN32
// Windows builds have no sanitizers and no SIGBUS: the signals the system raises.
void install_death_reports() {
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL}) signal(sig, on_signal);
}
#else
void install_death_reports() {
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(print_story);
  // The undefined-behaviour checker may be a runtime of its own, with its own
  // callback.
  if (void* ubsan = dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
    using SetCallback = void (*)(void (*)());
    if (auto set = reinterpret_cast<SetCallback>(dlsym(ubsan, "__sanitizer_set_death_callback")))
      set(print_story);
    dlclose(ubsan);
  }
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) signal(sig, on_signal);
}
#endif

// ---- What the monkey types --------------------------------------------------------

// What the monkey types: one of these texts (split at '|'; the first is empty), a
// run of 300 nines or one of 50 non-ASCII letters.
std::u16string random_text(Rng& rng) {
  static const std::vector<std::u16string> texts = [] {
    const std::u16string all =
        u"|0|7|-3|+12|3.25|-0.5|.|-|+|1e308|-1e308|1e-400|4294967296|-2147483649|"
        u"99999999999999999999999999|1,5|0x1F|nan|inf|  42 |abc|\u00e9\u00e8\u4e2d|\U0001F600|"
        u"\u202e12|12.5.6|360|1000001|-0|1E5|9.99999999999999999|%s|%d%s%d%s%n|%|100%|%1$s|"
        u"%.999999d|%*d|%-9999999s|\t&&&";
    std::vector<std::u16string> out;
    for (size_t at = 0;;) {
      const size_t bar = all.find(u'|', at);
      out.push_back(all.substr(at, bar - at));
      if (bar == std::u16string::npos) break;
      at = bar + 1;
    }
    out.push_back(std::u16string(300, u'9'));
    out.push_back(std::u16string(50, u'\u00df'));
    return out;
  }();
  return texts[rng() % texts.size()];
}

// ---- The monkey ---------------------------------------------------------------------

// Every dialog the exports open, directly or nested, by template.
const struct {
  uint32_t id;
  const char* name;
} kDialogs[] = {{ui::kMessageBoxTemplateId, "message box"},
                {ui::kPropertySheetTemplateId, "object sheet"},
                {ui::kFontChooserTemplateId, "font chooser"},
                {FD_OPEN_TEMPLATE_ID, "image file chooser"},
                {FD_DRAWING_TEMPLATE_ID, "drawing file chooser"},
                {CD_TEMPLATE_ID, "colour chooser"},
                {vecdlg::kLayersListTemplateId, "layers list"},
                {vecdlg::kLayerPropertiesTemplateId, "layer properties"},
                {vecdlg::kGroupsListTemplateId, "groups list"},
                {vecdlg::kGroupPropertiesTemplateId, "group properties"},
                {vecdlg::kTransformTemplateId, "transform or camera"},
                {vecdlg::kRenderTemplateId, "render options"},
                {vecdlg::kViewModeTemplateId, "view mode"},
                {vecdlg::kHitTestTemplateId, "hit test options"}};

std::string name_of(ZorWnd w) {
  std::string s = ui::class_name(w) + " " + std::to_string(ui::get_id(w));
  const std::string text = ui::to_utf8(ui::get_text(w)).substr(0, 24);
  if (!text.empty()) s += " \"" + text + "\"";
  return s;
}

// Notes an OK command reaching the object sheet (a click, Enter, a mnemonic), to
// count the runs that Cancel after an OK a page refused.
ui::WndProc g_sheet_proc = nullptr;
bool g_sheet_ok = false;
ui::LResult sheet_spy(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgCommand && ui::lo_word(wp) == ui::kIdOk) g_sheet_ok = true;
  return ui::call_window_proc(g_sheet_proc, w, msg, wp, lp);
}

struct Monkey {
  Rng rng;
  int depth = 0;
  uint64_t actions = 0;
  uint64_t not_done = 0;                          // actions the robot could not do as asked
  std::map<std::string, uint64_t> dialogs;        // dialogs answered, by template
  std::string row;                                // the run's row
  std::map<std::string, int> tabs;                // sheet tabs of each row
  std::set<std::pair<std::string, int>> current;  // (row, tab) made current at least once

  int pick(int n) { return n <= 0 ? 0 : int(rng() % uint64_t(n)); }
  bool chance(int percent) { return pick(100) < percent; }

  static bool up(ZorWnd dlg) { return ui::is_window(dlg) && !ui::dialog_ended(dlg); }

  // The visible, enabled controls of the dialog, at any depth (pages and sub-pages).
  static std::vector<ZorWnd> controls(ZorWnd dlg) {
    std::vector<ZorWnd> out;
    for (ZorWnd w : ui::descendants(dlg))
      if (!ui::is_dialog(w) && ui::is_visible(w) && ui::is_enabled(w)) out.push_back(w);
    return out;
  }

  void note_page(ZorWnd dlg) {
    if (ui::dialog_template_id(dlg) != ui::kPropertySheetTemplateId || !up(dlg)) return;
    const int count = int(robot::items(dlg, ui::kSheetTabId).size());
    tabs[row] = std::max(tabs[row], count);
    const int at = ui::sheet_cur_sel(dlg);
    if (at >= 0 && at < count) current.insert({row, at});
  }

  ZorPoint point_in(ZorWnd w) {
    const ZorRect r = ui::get_window_rect(w);
    return {r.left + pick(std::max(1, r.right - r.left)),
            r.top + pick(std::max(1, r.bottom - r.top))};
  }

  void hold_updown(ZorWnd c) {
    const ZorRect r = ui::get_window_rect(c);
    const bool upper = chance(50);
    const ZorPoint p{(r.left + r.right) / 2, upper ? r.top + (r.bottom - r.top) / 4
                                                   : r.bottom - 1 - (r.bottom - r.top) / 4};
    const uint32_t ms = uint32_t(pick(2000));
    g_story.add("hold " + name_of(c) + (upper ? " up " : " down ") + std::to_string(ms) + " ms");
    ui::InputEvent e;
    e.pos = p;
    e.kind = ui::InputEvent::kMouseMove;
    robot::queue_event(e);
    e.kind = ui::InputEvent::kMouseDown;
    robot::queue_event(e);
    robot::settle();
    robot::wait(ms);
    e.kind = ui::InputEvent::kMouseUp;
    robot::queue_event(e);
    robot::settle();
  }

  void choose(ZorWnd c) {
    const ZorWnd parent = ui::get_parent(c);
    const uint32_t id = ui::get_id(c);
    const int count = int(robot::items(parent, id).size());
    if (count == 0) return;
    if (ui::is_class(c, ui::kClassListView) && chance(40)) {
      const int row = pick(count), column = 0;
      const bool twice = chance(50);
      g_story.add(std::string(twice ? "double-click" : "click") + " cell " + std::to_string(row) +
                  " of " + name_of(c));
      if (twice)
        robot::double_click_cell(parent, id, row, column);
      else
        robot::click_cell(parent, id, row, column);
      return;
    }
    const int index = pick(count);
    g_story.add("choose " + std::to_string(index) + " of " + std::to_string(count) + " in " +
                name_of(c));
    robot::choose_item(parent, id, index);
  }

  static bool ends(ZorWnd c) {
    const uint32_t id = ui::get_id(c);
    return ui::is_class(c, ui::kClassButton) && (id == ui::kIdOk || id == ui::kIdCancel);
  }

  void press_key() {
    static const struct {
      uint32_t key, mods;
      const char* name;
    } keys[] = {{ui::kKeyTab, 0, "Tab"},
                {ui::kKeyTab, ui::kModShift, "Shift+Tab"},
                {ui::kKeyTab, ui::kModCtrl, "Ctrl+Tab"},
                {ui::kKeyTab, ui::kModCtrl | ui::kModShift, "Ctrl+Shift+Tab"},
                {ui::kKeyLeft, 0, "Left"},
                {ui::kKeyRight, 0, "Right"},
                {ui::kKeyUp, 0, "Up"},
                {ui::kKeyDown, 0, "Down"},
                {ui::kKeyHome, 0, "Home"},
                {ui::kKeyEnd, 0, "End"},
                {ui::kKeyPageUp, 0, "PageUp"},
                {ui::kKeyPageDown, 0, "PageDown"},
                {ui::kKeyEnter, 0, "Enter"},
                {ui::kKeyEscape, 0, "Escape"},
                {ui::kKeySpace, 0, "Space"},
                {ui::kKeyF1, 0, "F1"},
                {ui::kKeyBack, 0, "Backspace"},
                {ui::kKeyDelete, 0, "Delete"}};
    // Enter and Escape, which mostly end the dialog, less often than the others.
    auto pick_key = [&] { return &keys[pick(int(std::size(keys)))]; };
    const auto* chosen = pick_key();
    if ((chosen->key == ui::kKeyEnter || chosen->key == ui::kKeyEscape) && chance(70))
      chosen = pick_key();
    const auto& k = *chosen;
    g_story.add(std::string("key ") + k.name);
    robot::key(k.key, k.mods);
  }

  void mnemonic(ZorWnd dlg) {
    std::vector<char16_t> letters;
    for (ZorWnd c : controls(dlg))
      if (char16_t m = ui::mnemonic_of(ui::get_text(c))) letters.push_back(m);
    const char16_t letter = letters.empty() ? u'x' : letters[size_t(pick(int(letters.size())))];
    g_story.add("Alt+" + ui::to_utf8(std::u16string(1, letter)));
    robot::alt(letter);
  }

  // One random action in `dlg`.
  void act(ZorWnd dlg) {
    ++actions;
    const std::vector<ZorWnd> all = controls(dlg);
    // Mostly not the buttons that end the dialog, so runs get deep.
    ZorWnd c = all.empty() ? dlg : all[size_t(pick(int(all.size())))];
    if (ends(c) && chance(80)) c = all[size_t(pick(int(all.size())))];
    const bool sheet = ui::dialog_template_id(dlg) == ui::kPropertySheetTemplateId;
    const int roll = pick(100);
    if (sheet && roll < 12) {
      const int tabs = int(robot::items(dlg, ui::kSheetTabId).size());
      const int at = pick(tabs);
      g_story.add("tab " + std::to_string(at));
      robot::choose_item(dlg, ui::kSheetTabId, at);
    } else if (roll < 40) {
      if (ui::is_class(c, ui::kClassUpDown) && chance(60)) return hold_updown(c);
      if ((ui::is_class(c, ui::kClassComboBox) || ui::is_class(c, ui::kClassListBox) ||
           ui::is_class(c, ui::kClassListView) || ui::is_class(c, ui::kClassTab)) &&
          chance(70))
        return choose(c);
      const ZorPoint p = chance(70) ? robot::centre_of(c) : point_in(c);
      const bool right = chance(5);
      g_story.add(std::string(right ? "right-click " : "click ") + name_of(c));
      robot::click_screen(p, right ? 1 : 0);
    } else if (roll < 45) {
      const ZorPoint p = point_in(dlg);
      g_story.add("click at " + std::to_string(p.x) + "," + std::to_string(p.y));
      robot::click_screen(p);
    } else if (roll < 50) {
      g_story.add("double-click " + name_of(c));
      const ZorRect r = ui::get_client_rect(c);
      robot::double_click_at(c, {r.right / 2, r.bottom / 2});
    } else if (roll < 72) {
      press_key();
    } else if (roll < 76) {
      mnemonic(dlg);
    } else if (roll < 92) {
      const std::u16string text = random_text(rng);
      if (ui::is_class(c, ui::kClassEdit) && chance(70)) {
        g_story.add("set " + name_of(c) + " to \"" + ui::to_utf8(text) + "\"");
        robot::set_edit_text(ui::get_parent(c), ui::get_id(c), text);
      } else {
        g_story.add("type \"" + ui::to_utf8(text) + "\"");
        robot::type(text);
      }
    } else if (roll < 94) {
      // A drag from anywhere on the dialog (its frame and title bar too) to anywhere.
      const ZorPoint from = chance(50) ? point_in(c) : point_in(dlg), to = point_in(dlg);
      g_story.add("drag " + std::to_string(from.x) + "," + std::to_string(from.y) + " to " +
                  std::to_string(to.x) + "," + std::to_string(to.y));
      robot::drag(from, to);
    } else if (roll < 96) {
      ui::InputEvent e;
      e.kind = ui::InputEvent::kMouseWheel;
      e.pos = robot::centre_of(c);
      e.wheel = chance(50) ? 120 : -360;
      g_story.add("wheel " + std::to_string(e.wheel) + " over " + name_of(c));
      robot::queue_event(e);
      robot::settle();
    } else if (roll < 97 && (ui::get_ex_style(dlg) & ui::kExContextHelp)) {
      const ZorRect r = ui::get_client_rect(c);
      g_story.add("caption help on " + name_of(c));
      robot::help_at(c, {r.right / 2, r.bottom / 2});
    } else {
      const uint32_t ms = uint32_t(pick(600));
      g_story.add("wait " + std::to_string(ms) + " ms");
      robot::wait(ms);
    }
  }

  // Ends the dialog: OK, Cancel or the close box (a message box: one of its
  // buttons), then, while it stays up (a page that refused OK, a field that beeps),
  // Cancel, the close box, Escape and last any of its buttons.
  void finish(ZorWnd dlg) {
    const bool close_box = (ui::get_style(dlg) & ui::kWsSysMenu) != 0;
    const auto shown = [dlg](uint32_t id) {
      const ZorWnd b = ui::get_dlg_item(dlg, id);
      return b && ui::is_visible(b) && ui::is_enabled(b);
    };
    const auto any_button = [&] {
      std::vector<ZorWnd> buttons;
      for (ZorWnd b : ui::children(dlg))
        if (ui::is_class(b, ui::kClassButton) && ui::is_visible(b) && ui::is_enabled(b))
          buttons.push_back(b);
      if (buttons.empty()) return false;
      const ZorWnd b = buttons[size_t(pick(int(buttons.size())))];
      g_story.add("press " + name_of(b));
      robot::click_screen(robot::centre_of(b));
      return true;
    };
    const int how = ui::dialog_template_id(dlg) == ui::kMessageBoxTemplateId ? 3 : pick(3);
    if (how == 0 && shown(ui::kIdOk)) {
      g_story.add("OK");
      robot::click(dlg, ui::kIdOk);
    } else if (how == 1 && shown(ui::kIdCancel)) {
      g_story.add("Cancel");
      robot::click(dlg, ui::kIdCancel);
    } else if (how == 2 && close_box) {
      g_story.add("close box");
      robot::close(dlg);
    } else if (!any_button()) {
      g_story.add("Escape");
      robot::escape();
    }
    for (int attempt = 0; attempt < 4 && up(dlg); ++attempt) {
      g_story.add("still up");
      if (attempt == 0 && shown(ui::kIdOk) && chance(30)) {
        robot::click(dlg, ui::kIdOk);  // the same OK again
      } else if (attempt == 0 && shown(ui::kIdCancel)) {
        robot::click(dlg, ui::kIdCancel);
      } else if (attempt == 1 && close_box) {
        robot::close(dlg);
      } else if (attempt == 2 || !any_button()) {
        robot::escape();
      }
    }
  }

  // The handler of every dialog: random actions while it is up, then its end.
  void play(ZorWnd dlg, const char* what) {
    ++depth;
    ++dialogs[what];
    g_story.add(std::string(size_t(depth) * 2, '>') + " " + what + " \"" +
                ui::to_utf8(ui::get_text(dlg)) + "\"");
    if (ui::dialog_template_id(dlg) == ui::kPropertySheetTemplateId)
      g_sheet_proc = ui::set_window_proc(dlg, sheet_spy);
    // In a file chooser a person mostly names one of the folder's files.
    const uint32_t id = ui::dialog_template_id(dlg);
    if ((id == FD_OPEN_TEMPLATE_ID || id == FD_DRAWING_TEMPLATE_ID) && chance(60)) {
      static const char16_t* const names[] = {u"picture.png", u"picture.png", u"sample.vkd",
                                              u"notes.txt",   u"missing.png", u".."};
      const char16_t* name = names[pick(int(std::size(names)))];
      g_story.add("file name " + ui::to_utf8(name));
      robot::set_edit_text(dlg, FD_ID_NAME, name);
    }
    const int count = depth == 1 ? pick(80) : depth == 2 ? pick(16) : pick(3);
    for (int i = 0; i < count && up(dlg); ++i) {
      note_page(dlg);
      act(dlg);
    }
    note_page(dlg);
    if (up(dlg)) finish(dlg);
    g_story.add(std::string(size_t(depth) * 2, '<'));
    --depth;
  }
};

// ---- The callers ----------------------------------------------------------------------

int32_t ZOR_CALL help(uint32_t, ZorWnd, int32_t, void*) {
  return 0;
}

// Bytes of the caller's that Cancel must leave as they were, but for some ranges.
struct Kept {
  const void* at;
  std::vector<unsigned char> bytes;
  std::vector<std::pair<size_t, size_t>> ignored;  // [offset, offset + length)
  const void* member = nullptr;                    // a block's: the record's pointer to it
};

// One run of one export: the drawing, the caller's records, what it must keep.
struct Call {
  DrawingHandle* d = nullptr;
  ZorWnd owner = 0;
  Rng* rng = nullptr;
  uint32_t flags = 0;
  std::vector<Kept> kept;
  // The caller's records (a run uses the ones it needs).
  LayerInfo layer{};
  GroupInfo group{};
  LayerHandle layer_handle{};
  GroupHandle group_handle{};
  int32_t ints[3] = {};
  ZorColour colour = 0;
  HitTestOptions hit{};
  Point3 amount{}, reference{};
  CameraInfo camera{};
  ObjectRecord record{};
  ObjectKind record_kind = 0;  // nonzero: `record` is the caller's, released after the run
  int32_t kept_layer_reserved = 0, kept_group_reserved = 0;

  const char* fault = nullptr;  // a kernel operation that fails once, when armed

  bool chance(int percent) { return int((*rng)() % 100) < percent; }
  // Called by each row just before its export: the failure is meant for the
  // export's own calls.
  void arm() {
    if (!fault) return;
    g_story.add(std::string("the next ") + fault + " fails");
    vk_inject_fault(fault, RC_VECTOR_LOCKED);
  }
  template <typename T>
  T* maybe(T& value) {
    if (!chance(50)) return nullptr;
    keep(&value, sizeof value);
    return &value;
  }
  bool given(const void* at) const {
    for (const Kept& k : kept)
      if (k.at == at) return true;
    return false;
  }
  Kept& keep(const void* at, size_t n) {
    const auto* p = static_cast<const unsigned char*>(at);
    kept.push_back({at, std::vector<unsigned char>(p, p + n), {}, nullptr});
    return kept.back();
  }
};

LayerHandle layer_at(DrawingHandle* d, int32_t index) {
  LayerHandle h{};
  vk_layer_at(d, index, &h);
  return h;
}
GroupHandle group_at(DrawingHandle* d, int32_t index) {
  GroupHandle h{};
  vk_group_at(d, index, &h);
  return h;
}

void name(char16_t (&out)[VK_NAME_CHARS + 1], std::u16string_view text) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, text.data(), std::min<size_t>(text.size(), VK_NAME_CHARS) * 2);
}

// The first object of `kind` in the drawing (the sample has one of every kind).
ObjectRef object_of(DrawingHandle* d, ObjectKind kind) {
  ObjectRef ref{};
  for (int32_t i = 0, n = vk_object_count(d, nullptr); i < n; ++i)
    if (vk_object_at(d, nullptr, i, &ref) == RC_SUCCESS && ref.kind == kind) return ref;
  return ObjectRef{};
}

// The pointer members of a record of `kind` whose blocks' contents Cancel keeps:
// its arrays and text.
std::vector<const void*> block_members(ObjectKind kind, const ObjectRecord& r) {
  switch (kind) {
    case OBJECT_POLYLINE:
    case OBJECT_POLYBEZIER:
    case OBJECT_POLYGON:
    case OBJECT_SPLINE:
      return {&r.polyline.points};
    case OBJECT_POLYDRAW:
      return {&r.polyDraw.points, &r.polyDraw.types};
    case OBJECT_HPOLYBEZIER:
      return {&r.hpolyBezier.points, &r.hpolyBezier.sectionCounts};
    case OBJECT_TEXT:
      return {&r.text.text};
    default:
      return {};
  }
}
// The address a (packed, so unaligned) pointer member holds.
const void* pointer_in(const void* member) {
  const void* p = nullptr;
  std::memcpy(&p, member, sizeof p);
  return p;
}

// The caller's object record: kept, with the colours the pages store at once (the
// pen's colour; the brush's colours of its kind) left out.
void keep_record(Call& c, ObjectKind kind) {
  ObjectRecord& r = c.record;
  Kept& k = c.keep(&r, vk_object_size(kind));
  const auto offset = [&](const void* p) {
    return size_t(static_cast<const unsigned char*>(p) - reinterpret_cast<unsigned char*>(&r));
  };
  if (PenInfo* pen = vk_object_pen(&r)) k.ignored.push_back({offset(&pen->color), 4});
  if (BrushInfo* brush = vk_object_brush(&r)) {
    switch (brush->kind) {
      case BRUSH_STANDARD:
        k.ignored.push_back({offset(&brush->stdColor), 4});
        break;
      case BRUSH_GRADIENT:
        k.ignored.push_back({offset(&brush->startColor), 8});
        break;
      case BRUSH_HATCH:
        k.ignored.push_back({offset(&brush->penColor), 4});
        k.ignored.push_back({offset(&brush->brushColor), 4});
        break;
      default:
        break;
    }
  }
  // A block is compared while the record still names it (else the record's own
  // bytes show the change, and the block may be gone).
  for (const void* member : block_members(kind, r))
    if (const void* p = pointer_in(member); p && ik_block_size(p))
      c.keep(p, ik_block_size(p)).member = member;
}

// The object sheet on `kind`: new or edit, with or without the caller's record,
// with or without DLGF_APPLY (and DLGF_HELP).
int32_t object_sheet(Call& c, ObjectKind kind) {
  const bool edit = c.chance(50);
  const ObjectRef ref = object_of(c.d, kind);
  c.flags = (c.chance(50) ? DLGF_APPLY : 0) | (c.chance(30) ? DLGF_HELP : 0);
  ObjectRecord* record = nullptr;
  if (c.chance(50)) {
    // The caller's record: the drawing's object of the kind, as a caller fetches
    // it, or (in a drawing without one) a plain record of the caller's own.
    if (vk_get_object(c.d, &ref, kind, &c.record) != RC_SUCCESS) {
      vk_init_object(&c.record);
      c.record.header.size = vk_object_size(kind);
      c.record.header.kind = kind;
      c.record.header.rasterOp = 13;
      if (kind == OBJECT_RASTER) c.record.raster.image.size = sizeof(RasterImage);
      if (PenInfo* pen = vk_object_pen(&c.record)) {
        pen->size = sizeof(PenInfo);
        pen->width = 1;
        pen->extended = 1;
      }
      if (BrushInfo* brush = vk_object_brush(&c.record)) {
        brush->size = sizeof(BrushInfo);
        brush->kind = BRUSH_STANDARD;
      }
    }
    c.record_kind = kind;
    keep_record(c, kind);
    record = &c.record;
  }
  g_story.add(std::string(edit ? "edit" : "new") + " kind " + std::to_string(kind) +
              (record ? " on the caller's record" : "") +
              ((c.flags & DLGF_APPLY) ? " DLGF_APPLY" : "") +
              ((c.flags & DLGF_HELP) ? " DLGF_HELP" : ""));
  ObjectRef added{};
  c.arm();
  return edit ? Zor_VecDlgEditObject(c.owner, c.d, &ref, kind, record, c.flags, help, nullptr)
              : Zor_VecDlgNewObject(c.owner, c.d, VK_PLACE_TOP, kind, record,
                                    c.chance(50) ? &added : nullptr, c.flags, help, nullptr);
}

// Flags a dialog export may see: the ones it honours and some it ignores.
uint32_t random_flags(Call& c) {
  uint32_t f = 0;
  if (c.chance(60)) f |= DLGF_APPLY;
  if (c.chance(40)) f |= DLGF_SHOW_PREVIEW;
  if (c.chance(30)) f |= DLGF_INCREMENTAL;  // DLGF_UNIQUE_NAME for layers and groups
  if (c.chance(30)) f |= DLGF_HELP;
  g_story.add("flags " + std::to_string(f));
  c.arm();
  return c.flags = f;
}

struct Row {
  const char* family;
  const char* name;
  int32_t (*run)(Call& c);
  bool commits = false;  // OK changes the drawing without DLGF_APPLY too
  // What OK must hand back in the caller's records: null when it is sound, else
  // what is wrong.
  const char* (*handed_back)(const Call& c) = nullptr;
};

bool within(double v, double low, double high) {
  return v >= low && v <= high;  // false for NaN too
}
// A name of 1 to 40 characters with its terminator.
bool sound_name(const char16_t (&name)[VK_NAME_CHARS + 1]) {
  return name[0] != 0 && std::char_traits<char16_t>::find(name, VK_NAME_CHARS + 1, 0) != nullptr;
}

const char* layer_back(const Call& c) {
  if (c.given(&c.layer) && (!sound_name(c.layer.name) || c.layer.reserved != c.kept_layer_reserved))
    return "the layer record handed back is not sound";
  if (c.given(&c.ints[0]) && c.ints[0] != 0 && c.ints[0] != 1) return "active is neither 0 nor 1";
  return nullptr;
}
const char* group_back(const Call& c) {
  if (c.given(&c.group) && (!sound_name(c.group.name) || c.group.reserved != c.kept_group_reserved))
    return "the group record handed back is not sound";
  return nullptr;
}
// The set modes' amount within its limits on each axis the dialog changed (step
// mode leaves the amount; a caller's value out of range that nobody touched comes
// back as it was). A number field takes what lies within a thousandth of a limit.
constexpr double kSlack = 0.001;
const char* amount_within(const Call& c, const double (&low)[3], const double (&high)[3]) {
  if ((c.flags & DLGF_INCREMENTAL) || !c.given(&c.amount)) return nullptr;
  Point3 was{};
  for (const Kept& k : c.kept)
    if (k.at == &c.amount) std::memcpy(&was, k.bytes.data(), sizeof was);
  const double now[3] = {c.amount.x, c.amount.y, c.amount.z}, then[3] = {was.x, was.y, was.z};
  for (int a = 0; a < 3; ++a)
    if (now[a] != then[a] && !within(now[a], low[a] - kSlack, high[a] + kSlack)) {
      static std::string message;
      message = "the amount handed back is outside its limits: axis " + std::to_string(a) + " " +
                std::to_string(then[a]) + " -> " + std::to_string(now[a]) + " in [" +
                std::to_string(low[a]) + ", " + std::to_string(high[a]) + "]";
      return message.c_str();
    }
  return nullptr;
}

#define OBJECT_ROW(family, kind)                                 \
  {                                                              \
    family, #kind, [](Call& c) { return object_sheet(c, kind); } \
  }

const Row kRows[] = {
    {"Layers", "NewLayer",
     [](Call& c) {
       name(c.layer.name, u"Soak");
       c.layer.size = sizeof c.layer;
       c.layer.visible = 1;
       c.layer.reserved = c.kept_layer_reserved = 0x5A5A;
       c.ints[0] = 1;
       const uint32_t f = random_flags(c);
       return Zor_VecDlgNewLayer(c.owner, c.d, c.maybe(c.layer), &c.layer_handle,
                                 c.maybe(c.ints[0]), f, help, nullptr);
     },
     false, layer_back},
    {"Layers", "EditLayer",
     [](Call& c) {
       c.layer_handle = layer_at(c.d, int32_t((*c.rng)() % 5));
       vk_get_layer_info(c.d, &c.layer_handle, &c.layer);
       c.kept_layer_reserved = c.layer.reserved;
       const uint32_t f = random_flags(c);
       return Zor_VecDlgEditLayer(c.owner, c.d, &c.layer_handle, c.maybe(c.layer),
                                  c.maybe(c.ints[0]), f, help, nullptr);
     },
     false, layer_back},
    {"Layers", "EditAllLayers",
     [](Call& c) { return Zor_VecDlgEditAllLayers(c.owner, c.d, random_flags(c), help, nullptr); },
     true},
    {"Layers", "NewGroup",
     [](Call& c) {
       name(c.group.name, u"Soak");
       c.group.size = sizeof c.group;
       c.group.reserved = c.kept_group_reserved = 0x5A5A;
       const uint32_t f = random_flags(c);
       return Zor_VecDlgNewGroup(c.owner, c.d, c.maybe(c.group), &c.group_handle, f, help, nullptr);
     },
     false, group_back},
    {"Layers", "EditGroup",
     [](Call& c) {
       c.group_handle = group_at(c.d, int32_t((*c.rng)() % 2));
       vk_get_group_info(c.d, &c.group_handle, &c.group);
       c.kept_group_reserved = c.group.reserved;
       const uint32_t f = random_flags(c);
       return Zor_VecDlgEditGroup(c.owner, c.d, &c.group_handle, c.maybe(c.group), f, help,
                                  nullptr);
     },
     false, group_back},
    {"Layers", "EditAllGroups",
     [](Call& c) { return Zor_VecDlgEditAllGroups(c.owner, c.d, random_flags(c), help, nullptr); },
     true},
    // The exports without a dialog (the texts and the font are replaced in some
    // runs of every family): the old interface's call shows nothing whatever its
    // arguments, and attaches beyond the first only count.
    {"Layers", "ObjectAttributesAndAttach",
     [](Call& c) {
       uintptr_t a[11];
       for (uintptr_t& v : a) v = uintptr_t((*c.rng)());
       if (Zor_VecDlgObjectAttributes(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9],
                                      a[10]) != RC_SUCCESS)
         return RC_INVALID_PARAMETER;
       const uint32_t thread = (*c.rng)() % 2 ? DLL_REASON_THREAD_ATTACH : DLL_REASON_THREAD_DETACH;
       if (DllMain(nullptr, DLL_REASON_PROCESS_ATTACH, nullptr) != 1 ||
           DllMain(nullptr, thread, nullptr) != 1 ||
           DllMain(nullptr, DLL_REASON_PROCESS_DETACH, nullptr) != 1)
         return RC_INVALID_PARAMETER;
       // The library works on as before.
       return Zor_VecDlgEditAllLayers(c.owner, c.d, random_flags(c), help, nullptr);
     },
     true},
    {"View", "Render",
     [](Call& c) {
       c.ints[0] = 1;
       c.colour = ZOR_RGB(10, 20, 30);
       c.ints[2] = 2;
       const uint32_t f = random_flags(c);
       return Zor_VecDlgRender(c.owner, c.d, c.maybe(c.ints[0]), c.maybe(c.colour),
                               c.maybe(c.ints[2]), f, help, nullptr);
     },
     false,
     [](const Call& c) -> const char* {
       if (c.given(&c.ints[0]) && c.ints[0] != 0 && c.ints[0] != 1) return "use of lights";
       if (c.given(&c.ints[2]) && !within(c.ints[2], 0, 3)) return "polygon mode";
       return nullptr;
     }},
    {"View", "ViewMode",
     [](Call& c) {
       c.ints[0] = 1;
       const uint32_t f = random_flags(c);
       return Zor_VecDlgViewMode(c.owner, c.d, c.maybe(c.ints[0]), f, help, nullptr);
     },
     false,
     [](const Call& c) -> const char* {
       return c.given(&c.ints[0]) && c.ints[0] != 0 && c.ints[0] != 1 ? "view mode" : nullptr;
     }},
    {"View", "HitTest",
     [](Call& c) {
       c.hit = {7, 5, HITTEST_CLOSED_FIGURES};
       const uint32_t f = random_flags(c);
       return Zor_VecDlgHitTest(c.owner, c.d, c.maybe(c.hit), f, help, nullptr);
     },
     false,
     [](const Call& c) -> const char* {
       return c.given(&c.hit) && (c.hit.reserved != 7 || (c.hit.hitFlags & ~3u))
                  ? "hit test options: reserved or unknown bits"
                  : nullptr;
     }},
    {"View", "Rotate",
     [](Call& c) {
       c.amount.x = 30;
       const uint32_t f = random_flags(c);
       return Zor_VecDlgRotate(c.owner, c.d, c.maybe(c.amount), c.maybe(c.reference), f, help,
                               nullptr);
     },
     false,
     [](const Call& c) {
       return amount_within(c, {0, 0, 0}, {360, 360, 360});
     }},
    {"View", "Scale",
     [](Call& c) {
       c.amount.x = c.amount.y = c.amount.z = 2;
       const uint32_t f = random_flags(c);
       return Zor_VecDlgScale(c.owner, c.d, c.maybe(c.amount), c.maybe(c.reference), f, help,
                              nullptr);
     },
     false,
     [](const Call& c) {
       return amount_within(c, {0.1, 0.1, 0.1}, {100, 100, 100});
     }},
    {"View", "Translate",
     [](Call& c) {
       c.amount.y = 1;
       const uint32_t f = random_flags(c);
       return Zor_VecDlgTranslate(c.owner, c.d, c.maybe(c.amount), f, help, nullptr);
     },
     false,
     [](const Call& c) -> const char* {
       // Within half the drawing's extent either way, on each axis.
       Point3 low{}, high{};
       vk_get_bounds(c.d, nullptr, &low, &high, 0);
       const double half[3] = {(high.x - low.x) / 2, (high.y - low.y) / 2, (high.z - low.z) / 2};
       return amount_within(c, {-half[0], -half[1], -half[2]}, half);
     }},
    {"View", "Camera",
     [](Call& c) {
       c.camera.size = sizeof c.camera;
       vk_get_camera(c.d, &c.camera);
       const uint32_t f = random_flags(c);
       return Zor_VecDlgCamera(c.owner, c.d, c.maybe(c.camera), f, help, nullptr);
     },
     false,
     [](const Call& c) -> const char* {
       return c.given(&c.camera) &&
                      !(within(c.camera.theta, 0, 360) && within(c.camera.phi, 0, 360) &&
                        within(c.camera.distance, 0, 1000000))
                  ? "the camera handed back is outside its limits"
                  : nullptr;
     }},
    OBJECT_ROW("FixedShapes", OBJECT_VERTEX),
    OBJECT_ROW("FixedShapes", OBJECT_LINE),
    OBJECT_ROW("FixedShapes", OBJECT_RECTANGLE),
    OBJECT_ROW("FixedShapes", OBJECT_ELLIPSE),
    OBJECT_ROW("FixedShapes", OBJECT_CIRCLE),
    OBJECT_ROW("FixedShapes", OBJECT_ARC),
    OBJECT_ROW("FixedShapes", OBJECT_ELLIPTICAL_ARC),
    OBJECT_ROW("FixedShapes", OBJECT_PIE),
    OBJECT_ROW("FixedShapes", OBJECT_CHORD),
    OBJECT_ROW("PointLists", OBJECT_POLYLINE),
    OBJECT_ROW("PointLists", OBJECT_POLYBEZIER),
    OBJECT_ROW("PointLists", OBJECT_POLYGON),
    OBJECT_ROW("PointLists", OBJECT_POLYDRAW),
    OBJECT_ROW("PointLists", OBJECT_SPLINE),
    OBJECT_ROW("PointLists", OBJECT_HPOLYBEZIER),
    OBJECT_ROW("TextImageClone", OBJECT_TEXT),
    OBJECT_ROW("TextImageClone", OBJECT_RASTER),
    OBJECT_ROW("TextImageClone", OBJECT_CLONE),
};
constexpr size_t kRowCount = std::size(kRows);

// The runs of each family (ZOR_SOAK_RUNS replaces them all).
const std::map<std::string, uint64_t> kFamilyRuns = {{"Layers", 1500},
                                                     {"View", 1500},
                                                     {"FixedShapes", 2500},
                                                     {"PointLists", 2500},
                                                     {"TextImageClone", 2000}};

// ---- The soak ----------------------------------------------------------------------------

// What the vetoing listener answers a before-notice it refuses.
constexpr int32_t kVeto = -4242;
int32_t ZOR_CALL veto_some(DrawingHandle*, const ChangeNotice*, void* rng) {
  return (*static_cast<Rng*>(rng))() % 2 ? kVeto : RC_SUCCESS;
}

// Kernel operations the dialogs call that may fail once (RC_VECTOR_LOCKED).
const char* const kFailingOperations[] = {"vk_copy_drawing",
                                          "vk_init_drawing",
                                          "vk_get_object",
                                          "vk_add_object",
                                          "vk_set_object",
                                          "vk_add_layer",
                                          "vk_set_layer_info",
                                          "vk_set_active_layer",
                                          "vk_delete_layer",
                                          "vk_add_group",
                                          "vk_set_group_info",
                                          "vk_delete_group",
                                          "vk_set_camera",
                                          "vk_rotate",
                                          "vk_scale",
                                          "vk_translate",
                                          "vk_set_view_mode",
                                          "vk_set_use_lights",
                                          "vk_set_polygon_mode",
                                          "vk_set_ambient_colour",
                                          "vk_set_hit_test_options",
                                          "vk_get_bounds",
                                          "vk_paint",
                                          "vk_get_layer_info",
                                          "vk_get_group_info",
                                          "vk_find_layer",
                                          "vk_find_group",
                                          "vk_set_viewport"};

bool documented(int32_t rc) {
  switch (rc) {
    case kVeto:
    case RC_VECTOR_LOCKED:
    case RC_SUCCESS:
    case RC_USER_ABORT:
    case RC_LAYER_EXISTS:
    case RC_GROUP_EXISTS:
    case RC_LAYER_LOCKED:
      return true;
    default:
      return false;
  }
}

std::string describe_code(int32_t rc) {
  switch (rc) {
    case RC_SUCCESS:
      return "OK";
    case RC_USER_ABORT:
      return "Cancel";
    default:
      return "code " + std::to_string(rc);
  }
}

class Soak : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    install_death_reports();
    robot::start();
    ASSERT_EQ(vk_init_drawing(&sample), RC_SUCCESS);
    ASSERT_EQ(vk_make_sample_drawing(&sample, 0), RC_SUCCESS);
    // The file choosers open in a folder of the test's own with a picture, a
    // drawing and a file that is neither.
    folder = std::filesystem::path(::testing::TempDir()) / (std::string("soak_") + GetParam());
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZOR_TEST_DATA "/golden/view/preview_drawing.png",
                               folder / "picture.png",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(vk_save_drawing(&sample, (folder / "sample.vkd").string().c_str()), RC_SUCCESS);
    std::FILE* f = std::fopen((folder / "notes.txt").string().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture\n", f);
    std::fclose(f);
    old_path = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  void TearDown() override {
    std::filesystem::current_path(old_path);
    vk_free_drawing(&sample);
    robot::clear_handlers();
    robot::set_failure_listener(nullptr);
  }

  // One run from `seed`: answers the failures it found (empty when sound).
  std::vector<std::string> run(uint64_t seed, Monkey& monkey,
                               std::map<std::string, uint64_t>& outcomes) {
    std::vector<std::string> failures;
    const Row& row = kRows[(seed >> 48) % kRowCount];
    g_story = Story{seed, {}};
    g_sheet_ok = false;
    g_story.add(std::string("row ") + row.name);
    monkey.row = row.name;
    monkey.rng.seed(seed);
    Rng rng(seed ^ 0x9E3779B97F4A7C15ull);

    robot::start();
    // A dialog left up is a fault; an action the robot could not do as asked (a
    // click eaten by a dropped-down list, a field that took no focus) is not.
    robot::set_failure_listener([&](const std::string& m) {
      if (m.find("handler") != std::string::npos || m.find("waits for input") != std::string::npos)
        failures.push_back("robot: " + m);
      else
        ++monkey.not_done;
    });
    for (const auto& dialog : kDialogs)
      robot::on_dialog(dialog.id,
                       [&monkey, &dialog](ZorWnd dlg) { monkey.play(dlg, dialog.name); });
    const ZorWnd owner = ui::create_window(
        ui::kClassStatic, u"Caller", ui::kWsPopup | ui::kWsVisible, 0, 40, 40, 640, 480, 0, 0, 0);
    ui::set_active_window(owner);
    DrawingHandle d{}, before{};
    vk_init_drawing(&d);
    // Mostly the sample; now and then an empty drawing, or one with a locked layer.
    const int drawing = int(rng() % 100);
    const bool empty = drawing < 6;
    if (empty) {
      g_story.add("an empty drawing");
    } else {
      vk_copy_drawing(&d, &sample, VK_COPY_NEW);
      if (drawing < 14) {
        LayerHandle layer = layer_at(&d, int32_t(rng() % uint64_t(vk_layer_count(&d))));
        LayerInfo info{};
        vk_get_layer_info(&d, &layer, &info);
        info.locked = 1;
        vk_set_layer_info(&d, &layer, &info);
        g_story.add("layer " + ui::to_utf8(info.name) + " is locked");
      }
    }
    vk_init_drawing(&before);
    vk_copy_drawing(&before, &d, VK_COPY_NEW);
    const uint32_t blocks = ik_debug_blocks(), bad_frees = ik_debug_bad_frees();

    // Now and then odd texts in a few slots and a font of the caller's.
    std::vector<std::pair<uint32_t, std::u16string>> replaced;
    gfx::UniqueFont font;
    if (rng() % 5 == 0) {
      for (int i = 0, n = 1 + int(rng() % 12); i < n; ++i) {
        const uint32_t slot = uint32_t(rng() % DLG_STRING_COUNT);
        int32_t length = 0;
        Zor_VecDlgGetStringLen(slot, &length);
        std::u16string old(size_t(length) + 1, u'\0');
        Zor_VecDlgGetString(slot, old.data());
        old.resize(size_t(length));
        replaced.push_back({slot, old});
        const std::u16string text = random_text(rng);
        g_story.add("text " + std::to_string(slot) + " = \"" + ui::to_utf8(text) + "\"");
        Zor_VecDlgSetString(slot, text.c_str());
      }
    }
    if (rng() % 10 == 0) {
      ZorLogFont lf{};
      lf.height = -int32_t(6 + rng() % 20);
      lf.weight = 700;
      std::memcpy(lf.faceName, u"Arial", sizeof u"Arial");
      font.reset(gfx::create_font(lf));
      g_story.add("font of height " + std::to_string(lf.height));
      Zor_VecDlgSetFont(font.get());
    }

    // Now and then the kernel or the application says no: a locked drawing, a
    // listener that vetoes some changes, an operation that fails once.
    const int hazard = int(rng() % 100);
    if (hazard < 6) {
      g_story.add("the drawing is locked");
      vk_set_locked(&d, 1);
    } else if (hazard < 12) {
      g_story.add("a listener vetoes some changes");
      vk_set_change_listener(&d, veto_some, &rng);
    }

    Call call;
    call.d = &d;
    call.owner = owner;
    call.rng = &rng;
    if (hazard >= 12 && hazard < 20)
      call.fault = kFailingOperations[rng() % std::size(kFailingOperations)];
    int32_t rc = 0;
    try {
      rc = row.run(call);
    } catch (...) {
      failures.push_back("an exception left the export");
    }
    vk_clear_faults();
    vk_set_change_listener(&d, nullptr, nullptr);
    vk_set_locked(&d, 0);
    g_story.add("answered " + describe_code(rc));
    ++outcomes[describe_code(rc)];
    if (g_sheet_ok && rc == RC_USER_ABORT) ++outcomes["Cancel, of them after a refused OK"];
    robot::set_failure_listener(nullptr);
    Zor_VecDlgSetFont(nullptr);
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it)
      Zor_VecDlgSetString(it->first, it->second.c_str());

    // A dialog that could not start (a kernel call of its start failed) ends with
    // RC_NO_MEMORY.
    // In an empty drawing there is nothing to edit (and no group to clone).
    const bool nothing_there = empty && (rc == RC_OBJECT_NOT_FOUND || rc == RC_GROUP_NOT_FOUND ||
                                         rc == RC_LAYER_NOT_FOUND || rc == RC_INVALID_PARAMETER ||
                                         rc == RC_INVALID_OBJECT_KIND);
    if (!documented(rc) && !(call.fault && rc == RC_NO_MEMORY) && !nothing_there)
      failures.push_back("undocumented result " + std::to_string(rc));
    if (ui::top_level_windows() != std::vector<ZorWnd>{owner})
      failures.push_back("a window outlived the export");
    if (!ui::is_enabled(owner)) failures.push_back("the caller's window was left disabled");
    if (ui::get_active_window() != owner)
      failures.push_back("the caller's window is not active again");
    // Without DLGF_APPLY only the lists of layers and groups change the drawing.
    const bool may_change = rc == RC_SUCCESS && ((call.flags & DLGF_APPLY) || row.commits);
    if (!may_change && vk_drawings_equal(&d, &before) != 1)
      failures.push_back("the drawing changed");
    if (rc == RC_USER_ABORT) {
      for (const Kept& k : call.kept) {
        if (k.member && pointer_in(k.member) != k.at) continue;
        std::vector<unsigned char> now(static_cast<const unsigned char*>(k.at),
                                       static_cast<const unsigned char*>(k.at) + k.bytes.size());
        std::vector<unsigned char> was = k.bytes;
        for (const auto& [at, n] : k.ignored) std::memcpy(now.data() + at, was.data() + at, n);
        if (now != was) failures.push_back("the caller's record changed");
      }
    }
    if (rc == RC_SUCCESS) {
      const std::string path = (folder / "saved.vkd").string();
      DrawingHandle loaded{};
      vk_init_drawing(&loaded);
      if (vk_save_drawing(&d, path.c_str()) != RC_SUCCESS)
        failures.push_back("the drawing does not save");
      else if (vk_load_drawing(&loaded, path.c_str()) != RC_SUCCESS)
        failures.push_back("the saved drawing does not load");
      else if (vk_drawings_equal(&loaded, &d) != 1)
        failures.push_back("the saved drawing loads back other than it was");
      gfx::Surface s(160, 120, ZOR_RGB(255, 255, 255));
      ZorDC dc = gfx::create_dc(&s);
      if (vk_paint(dc, &d, 1) != RC_SUCCESS) failures.push_back("the drawing does not paint");
      if (vk_paint(dc, &loaded, 1) != RC_SUCCESS)
        failures.push_back("the loaded drawing does not paint");
      gfx::delete_dc(dc);
      vk_free_drawing(&loaded);
    }
    if (rc == RC_SUCCESS && row.handed_back) {
      if (const char* wrong = row.handed_back(call)) failures.push_back(wrong);
    }
    if (rc == RC_SUCCESS && call.record_kind) {
      // The record OK handed back is one the kernel takes as it stands.
      const int32_t added =
          vk_add_object(&d, VK_PLACE_TOP, call.record_kind, &call.record, nullptr);
      if (added != RC_SUCCESS && added != RC_LAYER_LOCKED)
        failures.push_back("the kernel refuses the record OK handed back: " +
                           std::to_string(added));
    }
    if (call.record_kind) vk_free_object(call.record_kind, &call.record);
    vk_free_drawing(&before);
    vk_free_drawing(&d);
    if (ik_debug_blocks() != blocks) failures.push_back("imaging kernel blocks left behind");
    if (ik_debug_bad_frees() != bad_frees) failures.push_back("a block freed twice, or no block");

    ui::destroy_window(owner);
    robot::clear_handlers();
    return failures;
  }

  DrawingHandle sample{};
  std::filesystem::path folder, old_path;
};

TEST_P(Soak, RandomRuns) {
  const std::string family = GetParam();
  std::vector<size_t> rows;
  for (size_t i = 0; i < kRowCount; ++i)
    if (family == kRows[i].family) rows.push_back(i);
  ASSERT_FALSE(rows.empty());

  std::vector<uint64_t> seeds;
  bool full = false;  // as many runs as CI makes, or more
  if (const char* given = std::getenv("ZOR_SOAK_SEED")) {
    const uint64_t seed = std::strtoull(given, nullptr, 0);
    if (kRows[(seed >> 48) % kRowCount].family != family) GTEST_SKIP() << "another family's seed";
    seeds.push_back(seed);
  } else {
    uint64_t runs = kFamilyRuns.at(family);
    if (const char* n = std::getenv("ZOR_SOAK_RUNS")) runs = std::strtoull(n, nullptr, 0);
    full = runs >= kFamilyRuns.at(family);
    // ZOR_SOAK_BASE gives other runs than CI's (longer soaks by hand).
    uint64_t base_seed = std::hash<std::string>{}(family);
    if (const char* b = std::getenv("ZOR_SOAK_BASE")) base_seed ^= std::strtoull(b, nullptr, 0);
    Rng base(base_seed);
    for (uint64_t i = 0; i < runs; ++i)
      seeds.push_back((uint64_t(rows[i % rows.size()]) << 48) | (base() & 0xFFFFFFFFFFFFull));
  }

  Monkey monkey;
  std::map<std::string, uint64_t> outcomes, per_row;
  const auto start = std::chrono::steady_clock::now();
  int failed = 0;
  for (uint64_t seed : seeds) {
    ++per_row[kRows[(seed >> 48) % kRowCount].name];
    const std::vector<std::string> failures = run(seed, monkey, outcomes);
    if (failures.empty()) continue;
    std::string all;
    for (const std::string& f : failures) all += "  " + f + "\n";
    ADD_FAILURE() << "soak run failed; replay with ZOR_SOAK_SEED=" << seed << "\n"
                  << all << "its actions:\n"
                  << g_story.lines;
    if (++failed == 3) break;  // a few say enough
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("soak %s: %zu runs in %.1f s, %llu actions (%llu not done as asked)\n",
              family.c_str(), seeds.size(), seconds,
              static_cast<unsigned long long>(monkey.actions),
              static_cast<unsigned long long>(monkey.not_done));
  for (const auto& [name, n] : per_row)
    std::printf("  %-26s %llu runs\n", name.c_str(), static_cast<unsigned long long>(n));
  for (const auto& [what, n] : outcomes)
    std::printf("  answered %-12s %llu\n", what.c_str(), static_cast<unsigned long long>(n));
  for (const auto& [caption, n] : monkey.dialogs)
    std::printf("  dialog %-34s %llu\n", caption.c_str(), static_cast<unsigned long long>(n));
  // Every tab of every sheet was made current in some run (given the runs CI makes).
  for (const auto& [row, count] : monkey.tabs) {
    std::string made;
    for (int i = 0; i < count; ++i) {
      const bool seen = monkey.current.count({row, i}) != 0;
      made += seen ? " " + std::to_string(i) : " -";
      if (full) {
        EXPECT_TRUE(seen) << row << ": tab " << i << " never current";
      }
    }
    std::printf("  %-26s tabs current:%s\n", row.c_str(), made.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Families, Soak,
                         ::testing::Values("Layers", "View", "FixedShapes", "PointLists",
                                           "TextImageClone"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
