// The demo's pieces: the catalogue of dialogs it opens, the viewer window, the
// headless gallery and the translation files.
#pragma once

#include <zor/ui.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// ---- The dialogs ------------------------------------------------------------------

// What a dialog of the catalogue is opened with.
struct Call {
  ZorWnd owner = 0;
  DrawingHandle* drawing = nullptr;
  uint32_t flags = 0;  // the catalogue entry's own flags are added to these
  HelpCallback help = nullptr;
  void* user_data = nullptr;
  ObjectKind kind = 0;  // the new object's kind (Needs::kKind)
  ObjectRef object{};   // the object to edit (Needs::kSelection)
};

// What the viewer has to have before it opens an entry.
enum class Needs : uint8_t {
  kNothing,
  kKind,       // a kind, chosen in the viewer's list of the kinds
  kSelection,  // the object the person last clicked in the drawing
};

// One way of opening one export.
struct DialogEntry {
  const char* key;          // command-line and file name: "rotate_steps"
  const char* label;        // the viewer's button
  const char* title;        // what a person calls it
  const char* export_name;  // "Zor_VecDlgRotate"
  uint32_t template_id;     // the dialog's template, as the robot matches it
  uint32_t flags;           // added to Call::flags (DLGF_INCREMENTAL for step mode)
  int32_t (*run)(const Call& call, uint32_t flags);
  Needs needs = Needs::kNothing;
};

// Every dialog the library has, in the viewer's order.
const std::vector<DialogEntry>& dialogs();
const DialogEntry* find_dialog(std::string_view key);
// Opens one entry: the entry's flags are added to call.flags.
int32_t open_dialog(const DialogEntry& entry, const Call& call);

// The flags the viewer opens every dialog with.
inline constexpr uint32_t kViewerFlags = DLGF_APPLY | DLGF_SHOW_PREVIEW | DLGF_HELP;

// The object kinds of the object sheet, in kind order: the kind, the string slot of
// its name (the library's text, so a translation renames it too) and the key that
// names it on the command line ("rectangle", "elliptical_arc").
struct ObjectKindName {
  ObjectKind kind;
  uint32_t name_slot;
  const char* key;
};
const std::vector<ObjectKindName>& object_kinds();
const ObjectKindName* find_object_kind(std::string_view key);
const ObjectKindName* find_object_kind(ObjectKind kind);
// The kind's name as the library's string table has it ("Rectangle").
std::u16string object_kind_name(ObjectKind kind);
// The first object of `kind` in the drawing's painting order; false when none.
bool first_object_of_kind(const DrawingHandle* d, ObjectKind kind, ObjectRef* ref);

// "RC_SUCCESS", "RC_USER_ABORT"..., or "code N" for a code without a name.
std::string result_name(int32_t code);

// The sample drawing as the viewer shows it: the kernel's sample, viewport empty
// until a window gives it one.
bool make_sample(DrawingHandle* d);

// The help callback of the demo: a message box naming the help identifier and the
// control it was given (userData: ignored). The box is owned by the dialog that
// asked.
int32_t ZOR_CALL show_help(uint32_t help_id, ZorWnd item, int32_t control_id, void* user_data);
// The text of that message box.
std::u16string help_text(uint32_t help_id, ZorWnd item, int32_t control_id);
inline constexpr std::u16string_view kHelpCaption = u"Demo Help";

// ---- The viewer -------------------------------------------------------------------

// The main window over `drawing` (which the viewer keeps its own pointer to and
// attaches to its canvas). Answers 0 when it cannot be made.
ZorWnd create_viewer(DrawingHandle* drawing, int width = 900, int height = 640);
// Whether closing the viewer ends the loop (ui::quit), as it does for the program's
// main window; off at first.
void viewer_quit_on_close(ZorWnd viewer, bool quit);
// The status line's text.
std::u16string viewer_status(ZorWnd viewer);
// The button that opens an entry (0 for none), and the Open and Save buttons.
ZorWnd viewer_button(ZorWnd viewer, std::string_view key);
inline constexpr uint32_t kIdOpen = 100;
inline constexpr uint32_t kIdSave = 101;
inline constexpr uint32_t kIdFirstDialog = 110;  // + the entry's index
inline constexpr uint32_t kIdStatus = 102;
inline constexpr uint32_t kIdCanvas = 103;
// Open... and Save... choose the file in the toolkit's drawing dialog
// (fd_choose_drawing, FD_DRAWING_TEMPLATE_ID), which starts at the drawing's file.
// Loads or saves the viewer's drawing; answers the kernel's code and sets the status.
// The path becomes the drawing's file when it succeeds.
int32_t viewer_open(ZorWnd viewer, const std::string& path);
int32_t viewer_save(ZorWnd viewer, const std::string& path);
// The list of the kinds that New object shows first (a list box of the 18 kinds by
// name, OK and Cancel; a double click chooses too).
inline constexpr uint32_t kKindListTemplateId = 0x5A440002u;
inline constexpr uint32_t kIdKindList = 200;
// The selection: the object the person last clicked in the drawing (found with the
// kernel's hit test), shown selected (OBJF_SELECTED) while it is the selection; Edit
// object edits it and is disabled while nothing is selected.
// A click at (x, y) of the canvas: selects what the hit test finds there, or clears
// the selection; answers the hit test's code.
int32_t viewer_click_canvas(ZorWnd viewer, int x, int y);
// Selects the object as a click on it does (the gallery and scripts).
int32_t viewer_select(ZorWnd viewer, const ObjectRef& ref);
// The selection; false when nothing is selected.
bool viewer_selection(ZorWnd viewer, ObjectRef* ref);
// Called with every entry opened and its result (the scripted run listens).
using ResultListener = void (*)(const DialogEntry& entry, int32_t result);
void set_result_listener(ResultListener listener);

// ---- The gallery ------------------------------------------------------------------

struct GalleryPicture {
  std::string file;   // "rotate.png"
  std::string title;  // the dialog's caption as shown
  std::string shows;  // "Zor_VecDlgRotate, first state"
  bool ok = false;    // written
};
// Renders every dialog and page in its first state and a few more to PNG in `dir`
// (made when missing) on the headless backend, with index.html. Problems are
// appended to `errors`; answers the pictures.
std::vector<GalleryPicture> render_gallery(const std::string& dir,
                                           std::vector<std::string>* errors);
// The file names the gallery writes, in order (without rendering).
std::vector<std::string> gallery_files();

// ---- Translations -----------------------------------------------------------------
// A translation file is UTF-8 text, one line per slot:
//   <slot> = <text>
// slot 0 to 288; blanks around the '=' and at the ends of the text are dropped;
// "\n" in the text is a line break, "\t" a tab, "\\" a backslash, "\s" a space
// (for a text that starts or ends with one). Empty lines and lines that start
// with '#' are comments. A slot given twice keeps its first text.

struct TranslationIssue {
  int line = 0;  // 1-based; 0 for the file as a whole
  std::string message;
};
struct Translation {
  bool readable = true;
  std::vector<std::pair<uint32_t, std::u16string>> texts;  // in file order
  std::vector<TranslationIssue> issues;
};
Translation parse_translation(std::string_view content);
Translation read_translation(const std::string& path);
// Sets every text through Zor_VecDlgSetString; a refusal becomes an issue.
// Answers the number of slots set.
int apply_translation(Translation& translation);
// "FILE:LINE: message" (or "FILE: message" for line 0).
std::string describe_issue(const std::string& path, const TranslationIssue& issue);

}  // namespace demo
