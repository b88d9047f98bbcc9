// zor_demo: the viewer of the sample drawing that opens every dialog of the
// library, or, with --gallery, every dialog rendered to PNG without a display.
#include "demo.h"

#include <zor/gfx.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#if ZOR_HAVE_SDL
#include <zor/ui_sdl.h>
#elif ZOR_HAVE_WIN32
#include <zor/ui_win32.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Ends after "Dialogs: " with no newline, because usage() carries on the line with the keys from
// the dialog table and then adds the kinds.
const char kUsage[] =
    "usage: zor_demo [--lang FILE] [--open DRAWING]\n"
    "       zor_demo [--lang FILE] --gallery DIR\n"
    "       zor_demo [--lang FILE] --script DIALOG [--kind KIND] [--shot PNG]\n"
    "                [--timeout SECONDS]\n"
    "\n"
    "Without --gallery: the interactive viewer on the display (DISPLAY). Each button\n"
    "opens one dialog of the library over the sample drawing.\n"
    "  --gallery DIR   renders every dialog to DIR/*.png and DIR/index.html, headless\n"
    "  --lang FILE     replaces the dialog texts from a translation file\n"
    "                  (lines \"<slot> = <text>\", see apps/demo/lang/de.txt)\n"
    "  --open DRAWING  starts with a drawing file instead of the sample\n"
    "  --script DIALOG opens one dialog on the screen once the viewer is up, prints\n"
    "                  \"shown DIALOG window=0x<X window> ...\" when it is on the screen and\n"
    "                  \"result DIALOG <code name> (<code>)\" and whether the drawing\n"
    "                  changed when it is closed, then ends;\n"
    "                  --shot saves what the screen shows of it, --timeout (default 60)\n"
    "                  cancels it if nobody closes it\n"
    "  --kind KIND     the object sheet's kind (default rectangle): new_object chooses\n"
    "                  it in the list of the kinds, edit_object selects the drawing's\n"
    "                  first object of it\n"
    "Dialogs: ";

// Takes the stream so that --help prints to stdout while a bad command line prints to stderr.
void usage(FILE* to) {
  std::fputs(kUsage, to);
  bool first = true;
  for (const demo::DialogEntry& e : demo::dialogs()) {
    std::fprintf(to, "%s%s", first ? "" : ", ", e.key);
    first = false;
  }
  std::fputs("\nKinds: ", to);
  first = true;
  for (const demo::ObjectKindName& k : demo::object_kinds()) {
    std::fprintf(to, "%s%s", first ? "" : ", ", k.key);
    first = false;
  }
  std::fputs("\n", to);
}

// ---- The scripted run --------------------------------------------------------------
#if ZOR_HAVE_SDL

struct Script {
  // script_result() compares addresses with this pointer, not keys.
  const demo::DialogEntry* entry = nullptr;
  ObjectKind kind = OBJECT_RECTANGLE;  // the object sheet's
  std::string shot;
  // On the clock of ui::now_ms(), the one the timer's time is compared with.
  uint64_t deadline_ms = 0;
  ZorWnd viewer = 0;
  // Only ever goes up. script_result() jumps to 3 from any lower phase, so a dialog that closes
  // before it was seen on the screen goes from 1 to 3.
  int phase = 0;  // 0 waiting for the viewer, 1 for the dialog, 2 shown, 3 closed
  bool timed_out = false;
  bool shot_failed = false;
  DrawingHandle* drawing = nullptr;
  // Holds a drawing of its own only while have_before is true; run_viewer() frees it after the
  // message loop.
  DrawingHandle before{};  // the drawing as the dialog found it
  bool have_before = false;
};
// Global because the result listener and the timer callback are plain functions that are handed no
// pointer to the script.
Script g_script;

// Called by the viewer once the dialog has closed and the status line has been set, which is why
// viewer_status() already holds this dialog's result here.
void script_result(const demo::DialogEntry& e, int32_t rc) {
  // Results of other dialogs, and any result after the first, are ignored.
  if (&e != g_script.entry || g_script.phase >= 3) return;
  g_script.phase = 3;
  std::printf("result %s %s (%d)\n", e.key, demo::result_name(rc).c_str(), rc);
  std::printf("status %s\n", ui::to_utf8(demo::viewer_status(g_script.viewer)).c_str());
  // Without a snapshot there is nothing to compare, so no drawing line is printed. Every answer
  // other than 1 counts as changed.
  if (g_script.have_before)
    std::printf("drawing %s\n", vk_drawings_equal(&g_script.before, g_script.drawing) == 1
                                    ? "unchanged"
                                    : "changed");
  std::fflush(stdout);
  // Posted rather than sent: this runs inside the viewer's own command handler, which must return
  // before the window is closed.
  ui::post(g_script.viewer, ui::kMsgClose);
}

// Runs on a 20 ms timer and moves the script on by at most one phase a call. It has to keep
// ticking while the modal dialog runs, since phases 1 and 2 happen inside that dialog's loop.
void script_tick(ZorWnd viewer, uintptr_t, uint64_t now) {
  Script& s = g_script;
  // timed_out lets the cancelling happen once only; run_viewer() later turns it into exit code 4.
  if (now > s.deadline_ms && !s.timed_out && s.phase < 3) {
    s.timed_out = true;
    std::fprintf(stderr, "zor_demo: the scripted dialog was not closed in time; cancelling\n");
    // With a dialog up, its Cancel button is pressed as a person would press it. With none there
    // is nothing to cancel, so the viewer itself is asked to close.
    if (ZorWnd dlg = ui::current_modal())
      ui::send(dlg, ui::kMsgCommand, ui::make_wparam(ui::kIdCancel, ui::kBnClicked),
               static_cast<ui::LParam>(ui::get_dlg_item(dlg, ui::kIdCancel)));
    else
      ui::post(viewer, ui::kMsgClose);
    return;
  }
  if (s.phase == 0 && ui::sdl_presented(viewer)) {
    // Set before the button press is posted, so the next tick does not press it again.
    s.phase = 1;
    // The viewer refuses such a dialog while nothing is selected, so the selection has to come
    // before the button press.
    if (s.entry->needs == demo::Needs::kSelection) {  // the object, as if clicked
      ObjectRef object{};
      if (demo::first_object_of_kind(s.drawing, s.kind, &object))
        demo::viewer_select(viewer, object);
      else
        std::fprintf(stderr, "zor_demo: the drawing has no object of that kind\n");
    }
    // Taken after the selection, so the selected flag the viewer may have set on the object is in
    // both drawings and does not count as a change by the dialog.
    s.have_before = vk_init_drawing(&s.before) == RC_SUCCESS &&
                    vk_copy_drawing(&s.before, s.drawing, VK_COPY_NEW) == RC_SUCCESS;
    const ZorWnd button = demo::viewer_button(viewer, s.entry->key);
    // Posted because the command runs the modal dialog to its end; sent, it would hold this tick
    // until the dialog closed.
    ui::post(viewer, ui::kMsgCommand, ui::make_wparam(ui::get_id(button), ui::kBnClicked),
             static_cast<ui::LParam>(button));
  } else if (s.phase == 1) {
    const ZorWnd dlg = ui::current_modal();
    if (dlg && ui::dialog_template_id(dlg) == demo::kKindListTemplateId) {
      // The list of the kinds before the sheet: the script's kind is chosen.
      const ZorWnd list = ui::get_dlg_item(dlg, demo::kIdKindList);
      // Rows are matched by their item data, which the viewer fills with the kind, so neither
      // their order nor their text matters.
      for (int i = 0; i < ui::listbox_count(list); ++i)
        if (static_cast<ObjectKind>(ui::listbox_get_item_data(list, i)) == s.kind)
          ui::listbox_set_cur_sel(list, i);
      // The list accepts OK only with a row chosen, hence the selection first.
      ui::send(dlg, ui::kMsgCommand, ui::make_wparam(ui::kIdOk, ui::kBnClicked),
               static_cast<ui::LParam>(ui::get_dlg_item(dlg, ui::kIdOk)));
      // The phase stays 1, so a later tick finds the object sheet that follows the list.
      return;
    }
    // Being the current modal is not enough: the window must also have been presented, or the
    // screenshot would have no picture to take.
    if (dlg && ui::dialog_template_id(dlg) == s.entry->template_id && ui::sdl_presented(dlg)) {
      s.phase = 2;
      // A failed shot is only noted, and the run goes on to its result. The phase has already
      // moved on, so the shot is not tried again.
      if (!s.shot.empty() && !ui::sdl_screenshot(dlg, s.shot)) s.shot_failed = true;
      // Where OK and Cancel are, in the dialog window's own coordinates, for a
      // script that clicks them.
      const ZorRect r = ui::get_window_rect(dlg);
      // Middle of a control relative to the dialog's corner. With the dialog at left 100, top 50
      // and a button from 180,200 to 230,224, the middle is 205,212 and the answer 105,162.
      auto centre = [&](ZorWnd c) {
        const ZorRect b = ui::get_window_rect(c);
        return ZorPoint{(b.left + b.right) / 2 - r.left, (b.top + b.bottom) / 2 - r.top};
      };
      const ZorPoint ok = centre(ui::get_dlg_item(dlg, ui::kIdOk));
      const ZorPoint cancel = centre(ui::get_dlg_item(dlg, ui::kIdCancel));
      std::printf("shown %s window=0x%llx x=%d y=%d width=%d height=%d ok=%d,%d cancel=%d,%d\n",
                  s.entry->key, static_cast<unsigned long long>(ui::sdl_native_window(dlg)), r.left,
                  r.top, r.right - r.left, r.bottom - r.top, ok.x, ok.y, cancel.x, cancel.y);
      // Every button of the dialog, for scripts that press others.
      for (ZorWnd c : ui::descendants(dlg)) {
        if (!ui::is_class(c, ui::kClassButton) || !ui::is_visible(c)) continue;
        const ZorPoint p = centre(c);
        std::printf("button %u %d,%d %s\n", ui::get_id(c), p.x, p.y,
                    ui::to_utf8(ui::get_text(c)).c_str());
      }
      // Stdout to a pipe is buffered, and the reading script needs these lines while the dialog is
      // still open.
      std::fflush(stdout);
    }
  }
}
#endif

int run_gallery(const std::string& dir) {
  std::vector<std::string> errors;
  const auto pictures = demo::render_gallery(dir, &errors);
  size_t written = 0;
  // ok adds 1 for a picture that was written and 0 for one that was not.
  for (const auto& p : pictures) written += p.ok;
  for (const auto& e : errors) std::fprintf(stderr, "zor_demo: %s\n", e.c_str());
  std::printf("Rendered %zu of %zu pictures into %s/ (open %s/index.html).\n", written,
              pictures.size(), dir.c_str(), dir.c_str());
  // Success needs both no reported error and every picture written; either one failing gives 1.
  return errors.empty() && written == pictures.size() ? 0 : 1;
}

// Answers the exit code: 0 for a normal end, 1 when the sample, the window or the screenshot
// fails, 3 without a usable screen, 4 when the script ended without the dialog's result in time.
// main() keeps 2 for bad arguments.
int run_viewer(const std::string& open_path, const std::string& script_key, const std::string& shot,
               int timeout_s, ObjectKind kind) {
#if ZOR_HAVE_SDL
  // A screen to show the viewer on: an X or Wayland display (SDL would otherwise
  // try a console or an offscreen driver nobody sees).
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as not set.
  if ((!x || !*x) && (!wayland || !*wayland)) {
    std::fprintf(stderr,
                 "zor_demo: no display to show the viewer on (DISPLAY is not set); "
                 "zor_demo --gallery DIR renders every dialog without one\n");
    return 3;
  }
  // The driver of the display that is named, so a display that cannot be opened is
  // reported rather than replaced by another driver (the person's choice stands).
  setenv("SDL_VIDEODRIVER", x && *x ? "x11" : "wayland", 0);
  std::string error;
  auto backend = ui::make_sdl_backend(&error);
  if (!backend) {
    std::fprintf(stderr,
                 "zor_demo: no display to show the viewer on (%s); "
                 "zor_demo --gallery DIR renders every dialog without one\n",
                 error.c_str());
    return 3;
  }
  // Has to be in place before the first window is created below.
  ui::set_backend(std::move(backend));
#elif ZOR_HAVE_WIN32
  // The system's own windows; the scripted run reads the SDL backend's pictures.
  if (!script_key.empty()) {
    std::fprintf(stderr, "zor_demo: --script needs the SDL backend, which this build lacks\n");
    return 3;
  }
  (void)shot;
  (void)timeout_s;
  (void)kind;
  std::string error;
  auto backend = ui::make_win32_backend(&error);
  if (!backend) {
    std::fprintf(stderr, "zor_demo: no screen to show the viewer on (%s)\n", error.c_str());
    return 3;
  }
  ui::set_backend(std::move(backend));
#else
  (void)open_path;
  (void)script_key;
  (void)shot;
  (void)timeout_s;
  (void)kind;
  std::fprintf(stderr,
               "zor_demo: this build has no on-screen backend; "
               "zor_demo --gallery DIR renders every dialog without a display\n");
  return 3;
#endif
#if ZOR_HAVE_SDL || ZOR_HAVE_WIN32
  // Lives in this frame while the viewer and its canvas keep pointers to it, so it may be freed
  // only after the window is gone.
  DrawingHandle drawing;
  if (!demo::make_sample(&drawing)) {
    std::fprintf(stderr, "zor_demo: the sample drawing cannot be made\n");
    return 1;
  }
  const ZorWnd viewer = demo::create_viewer(&drawing);
  if (!viewer) {
    std::fprintf(stderr, "zor_demo: the main window cannot be made\n");
    vk_free_drawing(&drawing);
    return 1;
  }
  // Makes the viewer's destruction end run_loop(); otherwise closing the window would leave the
  // loop running.
  demo::viewer_quit_on_close(viewer, true);
  // A file that does not load is not fatal: the viewer keeps the sample, and its status line
  // supplies the message.
  if (!open_path.empty() && demo::viewer_open(viewer, open_path) != RC_SUCCESS)
    std::fprintf(stderr, "zor_demo: %s\n", ui::to_utf8(demo::viewer_status(viewer)).c_str());
  ui::show_window(viewer, true);
  ui::set_active_window(viewer);
#if ZOR_HAVE_SDL
  if (!script_key.empty()) {
    // Not null here, since main() has already looked the key up.
    g_script.entry = demo::find_dialog(script_key);
    g_script.kind = kind;
    g_script.shot = shot;
    g_script.viewer = viewer;
    g_script.drawing = &drawing;
    // Widened before the multiplication; --timeout 60 puts the deadline 60000 ms from now.
    g_script.deadline_ms = ui::now_ms() + static_cast<uint64_t>(timeout_s) * 1000;
    demo::set_result_listener(script_result);
    // Started last, when every field that script_tick() reads has been filled.
    ui::set_timer(viewer, 1, 20, script_tick);
  }
#endif
  ui::run_loop();
#if ZOR_HAVE_SDL
  if (g_script.have_before) vk_free_drawing(&g_script.before);
#endif
  // Closing normally destroys the window already; this covers a loop that ended with it still
  // there.
  if (ui::is_window(viewer)) ui::destroy_window(viewer);
  vk_free_drawing(&drawing);
  // Dropped last, after the window that depends on it.
  ui::set_backend(nullptr);
#if ZOR_HAVE_SDL
  if (!script_key.empty()) {
    // The time-out is tested first, so it decides the exit code even when the screenshot failed
    // too.
    if (g_script.timed_out) return 4;
    if (g_script.shot_failed) {
      std::fprintf(stderr, "zor_demo: %s cannot be written\n", shot.c_str());
      return 1;
    }
    // The viewer was closed before the dialog gave a result.
    if (g_script.phase < 3) return 4;
  }
#endif
  return 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // The default kind is looked up like a given one, so a wrong --kind is refused even in a run
  // that makes no use of it.
  std::string gallery, lang, open_path, script, shot, kind = "rectangle";
  int timeout_s = 60;
  bool gallery_mode = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument whatever it looks like and steps i past it: "--open --lang" opens a
    // file named "--lang".
    auto value = [&](std::string* to) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zor_demo: %s needs a value\n", a.c_str());
        usage(stderr);
        std::exit(2);
      }
      *to = argv[++i];
    };
    if (a == "--gallery") {
      value(&gallery);
      // Kept apart from the folder name, so an empty name after --gallery is refused instead of
      // starting the viewer.
      gallery_mode = true;
    } else if (a == "--lang") {
      value(&lang);
    } else if (a == "--open") {
      value(&open_path);
    } else if (a == "--script") {
      value(&script);
    } else if (a == "--kind") {
      value(&kind);
    } else if (a == "--shot") {
      value(&shot);
    } else if (a == "--timeout") {
      std::string t;
      value(&t);
      char* end = nullptr;
      const long v = std::strtol(t.c_str(), &end, 10);
      // "10s" fails because end stops at the s, an empty value because it reads as 0, and a number
      // too big for long because strtol answers its limit, above 3600.
      if (!end || *end || v <= 0 || v > 3600) {
        std::fprintf(stderr, "zor_demo: --timeout wants seconds from 1 to 3600\n");
        return 2;
      }
      timeout_s = static_cast<int>(v);
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      // Ends at once; arguments after it are not looked at.
      return 0;
    } else {
      std::fprintf(stderr, "zor_demo: unknown argument %s\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }
  if (!script.empty() && !demo::find_dialog(script)) {
    std::fprintf(stderr, "zor_demo: no dialog called %s\n", script.c_str());
    usage(stderr);
    return 2;
  }
  const demo::ObjectKindName* object_kind = demo::find_object_kind(kind);
  if (!object_kind) {
    std::fprintf(stderr, "zor_demo: no object kind called %s\n", kind.c_str());
    usage(stderr);
    return 2;
  }
  if (gallery_mode && gallery.empty()) {
    std::fprintf(stderr, "zor_demo: --gallery needs a folder\n");
    return 2;
  }

  // Done before either mode starts, so the gallery and the viewer both show the replaced texts.
  if (!lang.empty()) {
    demo::Translation t = demo::read_translation(lang);
    const int set = demo::apply_translation(t);
    // Printed only after apply_translation(), which adds the slots it could not set to the same
    // list.
    for (const auto& issue : t.issues)
      std::fprintf(stderr, "zor_demo: %s\n", demo::describe_issue(lang, issue).c_str());
    if (!t.readable)
      std::fprintf(stderr, "zor_demo: going on with the default texts\n");
    else
      std::printf("Set %d dialog texts from %s.\n", set, lang.c_str());
  }

  // The gallery wins: with it, --open and --script have no effect.
  if (gallery_mode) return run_gallery(gallery);
  return run_viewer(open_path, script, shot, timeout_s, object_kind->kind);
}
