// The demo: translation files (the parser on good and bad input, the shipped German
// table, a translated dialog), the viewer driven by the robot, and the gallery.
#include "demo.h"

#include <zor/fd.h>
#include <zor/gfx.h>
#include <zor/robot.h>
#include <zor/ui_controls.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using ::testing::HasSubstr;

std::u16string slot_text(uint32_t slot) {
  int32_t len = 0;
  if (Zor_VecDlgGetStringLen(slot, &len) != RC_SUCCESS) return u"<bad slot>";
  std::u16string s(static_cast<size_t>(len) + 1, u'\0');
  Zor_VecDlgGetString(slot, s.data());
  s.resize(static_cast<size_t>(len));
  return s;
}

std::string temp_path(const std::string& name) {
  // The process id keeps parallel runs (other builds, other cases) apart.
  return testing::TempDir() + "apps_demo_" + std::to_string(getpid()) + "_" + name;
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every test leaves the string table as it found it.
class DemoApp : public ::testing::Test {
 protected:
  void SetUp() override {
    for (uint32_t i = 0; i < DLG_STRING_COUNT; ++i) saved_.push_back(slot_text(i));
    robot::start();
    robot::set_failure_listener([](const std::string& m) { ADD_FAILURE() << m; });
  }
  void TearDown() override {
    robot::set_failure_listener(nullptr);
    for (uint32_t i = 0; i < DLG_STRING_COUNT; ++i) Zor_VecDlgSetString(i, saved_[i].c_str());
  }
  std::vector<std::u16string> saved_;
};

// ---- The parser -------------------------------------------------------------------

TEST(DemoTranslationParser, GoodLines) {
  const demo::Translation t = demo::parse_translation(
      "\xEF\xBB\xBF# a comment\r\n"
      "\n"
      "   # an indented comment\n"
      "0 = Gut\r\n"
      "  1=Abbrechen  \n"
      "2 =\n"
      "285 = Zeile eins:\\n%s\\tTab \\\\ \\sRand\\s\n"
      "3 = Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC \xF0\x9F\x98\x80\n"
      "288 = = sign kept");
  EXPECT_TRUE(t.readable);
  EXPECT_TRUE(t.issues.empty()) << t.issues[0].message;
  ASSERT_EQ(t.texts.size(), 6u);
  const std::vector<std::pair<uint32_t, std::u16string>> want = {
      {0, u"Gut"},
      {1, u"Abbrechen"},
      {2, u""},
      {285, u"Zeile eins:\n%s\tTab \\  Rand "},
      {3, u"Grüß€ \U0001F600"},
      {288, u"= sign kept"}};
  EXPECT_EQ(t.texts, want);
}

// Each bad line is reported with its number and left out; the good ones stay.
TEST(DemoTranslationParser, BadLinesAreReportedWithTheirNumbers) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"289 = Zu viel", "slot 289 does not exist"},
      {"99999999999999999999 = Riesig", "slot 99999999999999999999 does not exist"},
      {"-1 = Negativ", "expected \"<slot> = <text>\""},
      {"Hilfe", "expected \"<slot> = <text>\""},
      {"12 Hilfe", "expected '=' after the slot number"},
      {"12", "expected '=' after the slot number"},
      {"13 = Ende\\", "a backslash ends the text"},
      {"14 = \\q", "unknown escape \\q"},
      {"15 = \xC3\x28", "not valid UTF-8"},
      {"16 = \xED\xA0\x80", "not valid UTF-8"},  // a surrogate
      {"17 = \xC0\xAF", "not valid UTF-8"},      // overlong
      {"0 = Zweimal", "slot 0 was given already on line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const demo::Translation t =
        demo::parse_translation(std::string("0 = Erste\n# note\n") + c.line + "\n1 = Letzte\n");
    ASSERT_EQ(t.issues.size(), 1u);
    EXPECT_EQ(t.issues[0].line, 3);
    EXPECT_THAT(t.issues[0].message, HasSubstr(c.message));
    ASSERT_EQ(t.texts.size(), 2u);
    EXPECT_EQ(t.texts[0], (std::pair<uint32_t, std::u16string>{0, u"Erste"}));
    EXPECT_EQ(t.texts[1], (std::pair<uint32_t, std::u16string>{1, u"Letzte"}));
  }
  // A zero byte inside a line.
  const demo::Translation z = demo::parse_translation(std::string("5 = a\0b\n", 8));
  ASSERT_EQ(z.issues.size(), 1u);
  EXPECT_EQ(z.issues[0].line, 1);
  EXPECT_TRUE(z.texts.empty());
  EXPECT_EQ(demo::describe_issue("de.txt", z.issues[0]).rfind("de.txt:1: ", 0), 0u);
}

// FIFOs and /dev/zero are POSIX files: the cases made of them are not built for
// Windows, nor the runs of the program, which go through a POSIX shell.
#ifndef _WIN32
// A file that is missing, a folder, a FIFO (one without a writer does not hold the
// reader) or a file above the size limit: the reason is reported, nothing is set.
TEST_F(DemoApp, FileThatCannotBeReadKeepsTheDefaults) {
  const std::string fifo = temp_path("fifo.txt"), big = temp_path("big.txt");
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  write_file(big, "1 = Abbrechen\n");
  ASSERT_EQ(truncate(big.c_str(), (1 << 20) + 1), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {temp_path("missing.txt"), "No such file or directory"},
      {testing::TempDir(), "Is a directory"},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {big, "larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    demo::Translation t = demo::read_translation(c.path);
    EXPECT_FALSE(t.readable);
    ASSERT_EQ(t.issues.size(), 1u);
    EXPECT_EQ(t.issues[0].line, 0);
    EXPECT_THAT(demo::describe_issue(c.path, t.issues[0]),
                HasSubstr(c.path + ": cannot be read: " + c.reason));
    EXPECT_EQ(demo::apply_translation(t), 0);
    EXPECT_EQ(slot_text(1), u"Cancel");
  }
  std::remove(fifo.c_str());
  std::remove(big.c_str());
}
#endif

// A file with a bad line: the good lines are set, the bad one's slot keeps its text.
TEST_F(DemoApp, GoodLinesOfAFileAreSetAroundABadOne) {
  const std::string path = temp_path("partly.txt");
  write_file(path, "1 = Abbrechen\n300 = Nirgends\n3 = Vorschau\n");
  demo::Translation t = demo::read_translation(path);
  ASSERT_EQ(t.issues.size(), 1u);
  EXPECT_EQ(demo::describe_issue(path, t.issues[0]),
            path + ":2: slot 300 does not exist (the slots are 0 to 288)");
  EXPECT_EQ(demo::apply_translation(t), 2);
  EXPECT_EQ(slot_text(1), u"Abbrechen");
  EXPECT_EQ(slot_text(3), u"Vorschau");
  EXPECT_EQ(slot_text(2), u"Help");
}

// The shipped German table: every slot once, no issue, each default text
// translated, the name placeholders kept.
TEST(DemoGermanTranslation, IsComplete) {
  const demo::Translation t =
      demo::read_translation(std::string(ZOR_SOURCE_DIR) + "/apps/demo/lang/de.txt");
  ASSERT_TRUE(t.readable);
  for (const auto& i : t.issues) ADD_FAILURE() << "line " << i.line << ": " << i.message;
  ASSERT_EQ(t.texts.size(), size_t{DLG_STRING_COUNT});
  std::set<uint32_t> slots;
  for (const auto& [slot, text] : t.texts) {
    slots.insert(slot);
    const std::u16string def = slot_text(slot);
    EXPECT_EQ(text.empty(), def.empty()) << "slot " << slot;
    const bool def_has_name = def.find(u"%s") != std::u16string::npos;
    EXPECT_EQ(text.find(u"%s") != std::u16string::npos, def_has_name) << "slot " << slot;
  }
  EXPECT_EQ(slots.size(), size_t{DLG_STRING_COUNT});
  // A few that must not stay English.
  std::map<uint32_t, std::u16string> by_slot(t.texts.begin(), t.texts.end());
  EXPECT_EQ(by_slot[1], u"Abbrechen");
  EXPECT_EQ(by_slot[41], u"Ebenen");
  EXPECT_EQ(by_slot[108], u"Kreuz");
}

// With the German table set, a dialog shows German texts.
TEST_F(DemoApp, TranslatedDialogSpeaksGerman) {
  demo::Translation t =
      demo::read_translation(std::string(ZOR_SOURCE_DIR) + "/apps/demo/lang/de.txt");
  ASSERT_EQ(demo::apply_translation(t), DLG_STRING_COUNT);
  DrawingHandle d;
  ASSERT_TRUE(demo::make_sample(&d));
  std::u16string caption, cancel, visible;
  robot::expect_dialog(28050, [&](ZorWnd dlg) {
    caption = robot::caption(dlg);
    cancel = robot::text(dlg, ui::kIdCancel);
    visible = robot::text(dlg, 28054);
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(demo::open_dialog(*demo::find_dialog("new_layer"), {0, &d, 0, nullptr, nullptr}),
            RC_USER_ABORT);
  EXPECT_EQ(caption, u"Ebene");
  EXPECT_EQ(cancel, u"Abbrechen");
  EXPECT_EQ(visible, u"Zeigen");
  vk_free_drawing(&d);
}

// ---- The viewer -------------------------------------------------------------------

class DemoViewer : public DemoApp {
 protected:
  void SetUp() override {
    DemoApp::SetUp();
    ASSERT_TRUE(demo::make_sample(&d_));
    viewer_ = demo::create_viewer(&d_);
    ASSERT_NE(viewer_, 0u);
    ui::show_window(viewer_, true);
    robot::settle();
  }
  void TearDown() override {
    ui::destroy_window(viewer_);
    vk_free_drawing(&d_);
    DemoApp::TearDown();
  }
  std::string status() { return ui::to_utf8(demo::viewer_status(viewer_)); }
  DrawingHandle d_;
  ZorWnd viewer_ = 0;
};

// A button per dialog, each opening its dialog over the viewer; the status line
// names the result; OK applies to the drawing and the canvas shows it.
TEST_F(DemoViewer, EveryButtonOpensItsDialogAndTheStatusNamesTheResult) {
  for (const demo::DialogEntry& e : demo::dialogs()) {
    SCOPED_TRACE(e.key);
    ZorWnd owner_seen = 0;
    bool help_enabled = false;
    if (e.needs == demo::Needs::kKind)  // the list of the kinds first: its first choice
      robot::expect_dialog(demo::kKindListTemplateId,
                           [](ZorWnd kinds) { robot::click(kinds, ui::kIdOk); });
    if (e.needs == demo::Needs::kSelection) {
      ObjectRef first{};
      ASSERT_TRUE(demo::first_object_of_kind(&d_, OBJECT_RECTANGLE, &first));
      demo::viewer_select(viewer_, first);
    }
    robot::expect_dialog(e.template_id, [&](ZorWnd dlg) {
      owner_seen = ui::get_owner(dlg);
      for (ZorWnd c : ui::descendants(dlg))
        if (ui::get_text(c) == u"&Help" || ui::get_id(c) == ui::kSheetHelpId)
          help_enabled = ui::is_enabled(c);
      robot::click(dlg, ui::kIdCancel);
    });
    ASSERT_TRUE(robot::click(viewer_, ui::get_id(demo::viewer_button(viewer_, e.key))));
    EXPECT_EQ(robot::pending_expectations(), 0u);
    EXPECT_EQ(owner_seen, viewer_);
    EXPECT_TRUE(help_enabled);
    EXPECT_THAT(status(), HasSubstr(std::string(e.export_name) + "): RC_USER_ABORT (-100)"));
  }
  // OK on the rotate dialog after a step: the drawing turned, the canvas repainted.
  const gfx::Surface before = robot::picture(ui::get_dlg_item(viewer_, demo::kIdCanvas));
  robot::expect_dialog(28000, [&](ZorWnd dlg) {
    robot::hold(dlg, 28004, 300);
    robot::click(dlg, ui::kIdOk);
  });
  robot::click(viewer_, ui::get_id(demo::viewer_button(viewer_, "rotate")));
  EXPECT_THAT(status(), HasSubstr("Rotate (Zor_VecDlgRotate): RC_SUCCESS (1)"));
  Point3 r{};
  ASSERT_EQ(vk_get_rotation(&d_, &r), RC_SUCCESS);
  EXPECT_NEAR(r.y, 30.0, 0.001);
  const gfx::Surface after = robot::picture(ui::get_dlg_item(viewer_, demo::kIdCanvas));
  EXPECT_FALSE(after.same_pixels(before));
}

// Points of the canvas where the hit test finds objects of the two kinds.
bool points_on(const DrawingHandle* d, ZorWnd canvas, const ObjectKind (&kinds)[2],
               ZorPoint (&at)[2], ObjectRef (&hits)[2]) {
  const ZorRect r = ui::get_client_rect(canvas);
  bool found[2] = {false, false};
  for (int y = r.top + 2; y < r.bottom; y += 5)
    for (int x = r.left + 2; x < r.right; x += 5) {
      ObjectRef hit{};
      if (vk_hit_test(d, x, y, &hit) != RC_SUCCESS) continue;
      for (int k = 0; k < 2; ++k)
        if (!found[k] && hit.kind == kinds[k]) {
          found[k] = true;
          at[k] = {x, y};
          hits[k] = hit;
        }
      if (found[0] && found[1]) return true;
    }
  return false;
}

uint32_t object_flags(const DrawingHandle* d, const ObjectRef& ref) {
  ObjectRecord r;
  if (vk_get_object(d, &ref, ref.kind, &r) != RC_SUCCESS) return 0xFFFFFFFFu;
  const uint32_t flags = r.header.flags;
  vk_free_object(ref.kind, &r);
  return flags;
}

// New object: the list of the 18 kinds by their library names (Rectangle chosen at
// first, the last choice after), then the sheet of the chosen kind with Help; OK
// adds the object, which the drawing then paints.
TEST_F(DemoViewer, NewObjectListsTheKindsThenAddsTheChosenOne) {
  const int32_t before = vk_object_count(&d_, nullptr);
  auto circles = [&] {
    int n = 0;
    ObjectRef r{};
    for (int32_t i = 0; i < vk_object_count(&d_, nullptr); ++i)
      n += vk_object_at(&d_, nullptr, i, &r) == RC_SUCCESS && r.kind == OBJECT_CIRCLE;
    return n;
  };
  const int circles_before = circles();
  std::vector<std::u16string> kinds;
  robot::expect_dialog(demo::kKindListTemplateId, [&](ZorWnd list) {
    EXPECT_EQ(robot::caption(list), u"New Object");
    EXPECT_EQ(ui::get_owner(list), viewer_);
    kinds = robot::items(list, demo::kIdKindList);
    EXPECT_EQ(robot::selected_text(list, demo::kIdKindList), u"Rectangle");
    robot::click(list, ui::kIdCancel);
  });
  robot::click(viewer_, ui::get_id(demo::viewer_button(viewer_, "new_object")));
  EXPECT_EQ(status(), "New object: cancelled");
  EXPECT_EQ(vk_object_count(&d_, nullptr), before);
  ASSERT_EQ(kinds.size(), 18u);
  EXPECT_EQ(kinds.front(), u"Vertex");
  EXPECT_EQ(kinds[9], u"Elliptical Arc");
  EXPECT_EQ(kinds.back(), u"Spline");

  std::u16string caption;
  bool help = false;
  robot::expect_dialog(demo::kKindListTemplateId, [&](ZorWnd list) {
    // A double click on a row chooses it.
    const int row = 7;  // Circle
    const ZorWnd box = robot::control(list, demo::kIdKindList);
    ZorRect r{};
    ASSERT_TRUE(ui::send(box, ui::kMsgListBoxGetItemRect, ui::WParam(row), ui::LParam(&r)));
    robot::double_click_at(box, ZorPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  });
  robot::expect_dialog(ui::kPropertySheetTemplateId, [&](ZorWnd sheet) {
    caption = robot::caption(sheet);
    help = robot::enabled(sheet, ui::kSheetHelpId);
    robot::click(sheet, ui::kIdOk);
  });
  robot::click(viewer_, ui::get_id(demo::viewer_button(viewer_, "new_object")));
  EXPECT_EQ(robot::pending_expectations(), 0u);
  EXPECT_EQ(caption, u"Circle Properties");
  EXPECT_TRUE(help);
  EXPECT_EQ(status(), "New object: Circle (Zor_VecDlgNewObject): RC_SUCCESS (1)");
  EXPECT_EQ(vk_object_count(&d_, nullptr), before + 1);
  EXPECT_EQ(circles(), circles_before + 1);

  // The list starts on the last choice.
  robot::expect_dialog(demo::kKindListTemplateId, [](ZorWnd list) {
    EXPECT_EQ(robot::selected_text(list, demo::kIdKindList), u"Circle");
    robot::escape();
  });
  robot::click(viewer_, ui::get_id(demo::viewer_button(viewer_, "new_object")));
}

// A click on the drawing selects the object the hit test finds there and shows it
// selected; Edit object opens the sheet on it; a click on another object moves the
// selection, a click on nothing clears it and Edit object is disabled again.
TEST_F(DemoViewer, EditObjectEditsTheObjectLastClicked) {
  const ZorWnd canvas = ui::get_dlg_item(viewer_, demo::kIdCanvas);
  const ZorWnd edit = demo::viewer_button(viewer_, "edit_object");
  EXPECT_FALSE(ui::is_enabled(edit));
  ui::send(viewer_, ui::kMsgCommand, ui::make_wparam(ui::get_id(edit), ui::kBnClicked),
           static_cast<ui::LParam>(edit));
  EXPECT_THAT(status(), HasSubstr("nothing is selected; click an object in the drawing first"));

  ZorPoint points[2];
  ObjectRef hits[2];
  ASSERT_TRUE(points_on(&d_, canvas, {OBJECT_POLYGON, OBJECT_CIRCLE}, points, hits));
  const ZorPoint at = points[0], other_at = points[1];
  const ObjectRef polygon = hits[0], circle = hits[1];
  const gfx::Surface plain = robot::picture(canvas);
  ASSERT_TRUE(robot::click_at(canvas, at));
  ObjectRef selected{};
  ASSERT_TRUE(demo::viewer_selection(viewer_, &selected));
  EXPECT_EQ(selected.id, polygon.id);
  EXPECT_EQ(object_flags(&d_, polygon) & OBJF_SELECTED, OBJF_SELECTED);
  EXPECT_TRUE(ui::is_enabled(edit));
  EXPECT_THAT(status(), HasSubstr("Selected: Polygon " + std::to_string(polygon.id)));
  EXPECT_FALSE(robot::picture(canvas).same_pixels(plain)) << "the selection is shown";

  // Another object: the selection and its mark move.
  ASSERT_TRUE(robot::click_at(canvas, other_at));
  ASSERT_TRUE(demo::viewer_selection(viewer_, &selected));
  EXPECT_EQ(selected.id, circle.id);
  EXPECT_EQ(object_flags(&d_, polygon) & OBJF_SELECTED, 0u);

  // The sheet on it: its kind, selected; Cancel changes nothing.
  DrawingHandle before;
  ASSERT_EQ(vk_init_drawing(&before), RC_SUCCESS);
  ASSERT_EQ(vk_copy_drawing(&before, &d_, VK_COPY_NEW), RC_SUCCESS);
  robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd sheet) {
    EXPECT_EQ(robot::caption(sheet), u"Circle Properties");
    EXPECT_TRUE(robot::checked(ui::sheet_current_page(sheet), 28066));
    robot::click(sheet, ui::kIdCancel);
  });
  robot::click(viewer_, ui::get_id(edit));
  EXPECT_EQ(status(), "Edit the selected object: Circle " + std::to_string(circle.id) +
                          " (Zor_VecDlgEditObject): RC_USER_ABORT (-100)");
  EXPECT_EQ(vk_drawings_equal(&before, &d_), 1);
  vk_free_drawing(&before);

  // The General page unmarks it and OK sets it: it is no longer the selection.
  robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd sheet) {
    robot::click(ui::sheet_current_page(sheet), 28066);
    robot::click(sheet, ui::kIdOk);
  });
  robot::click(viewer_, ui::get_id(edit));
  EXPECT_THAT(status(), HasSubstr("RC_SUCCESS (1)"));
  EXPECT_EQ(object_flags(&d_, circle) & OBJF_SELECTED, 0u);
  EXPECT_FALSE(demo::viewer_selection(viewer_, &selected));
  EXPECT_FALSE(ui::is_enabled(edit));

  // In a locked drawing the object is the selection all the same, without its mark.
  ASSERT_EQ(vk_set_locked(&d_, 1), RC_SUCCESS);
  ASSERT_TRUE(robot::click_at(canvas, at));
  EXPECT_TRUE(demo::viewer_selection(viewer_, &selected));
  EXPECT_EQ(object_flags(&d_, polygon) & OBJF_SELECTED, 0u);
  EXPECT_THAT(status(), HasSubstr("not shown selected: RC_VECTOR_LOCKED (-500)"));
  robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd sheet) {
    EXPECT_EQ(robot::caption(sheet), u"Polygon Properties");
    robot::click(sheet, ui::kIdOk);
  });
  robot::click(viewer_, ui::get_id(edit));
  EXPECT_THAT(status(), HasSubstr("(Zor_VecDlgEditObject): RC_VECTOR_LOCKED (-500)"));
  EXPECT_TRUE(demo::viewer_selection(viewer_, &selected)) << "still the selection";
  ASSERT_EQ(vk_set_locked(&d_, 0), RC_SUCCESS);
  // An object that is gone is not selected.
  EXPECT_EQ(demo::viewer_select(viewer_, ObjectRef{999999, OBJECT_LINE}), RC_OBJECT_NOT_FOUND);
  EXPECT_FALSE(demo::viewer_selection(viewer_, &selected));
  EXPECT_THAT(status(), HasSubstr("Nothing selected: Line 999999 answered RC_OBJECT_NOT_FOUND"));

  // A click on nothing clears the selection.
  ASSERT_TRUE(robot::click_at(canvas, at));
  ASSERT_TRUE(robot::click_at(canvas, {2, 2}));
  EXPECT_FALSE(demo::viewer_selection(viewer_, &selected));
  EXPECT_EQ(object_flags(&d_, polygon) & OBJF_SELECTED, 0u);
  EXPECT_EQ(status(), "Nothing selected: no object there");
  EXPECT_FALSE(ui::is_enabled(edit));
}

// Dragging the frame's corner resizes the window; the buttons wrap into more rows
// and the drawing fills the canvas again (its viewport follows the canvas).
TEST_F(DemoViewer, ResizingLaysOutAndRepaints) {
  const ZorRect before = ui::get_window_rect(viewer_);
  const ZorWnd canvas = ui::get_dlg_item(viewer_, demo::kIdCanvas);
  const ZorWnd last = demo::viewer_button(viewer_, "edit_group");
  const int last_top_before = ui::get_window_rect(last).top;
  ASSERT_TRUE(robot::drag({before.right - 2, before.bottom - 2},
                          {before.right - 352, before.bottom - 142}));
  const ZorRect after = ui::get_window_rect(viewer_);
  EXPECT_EQ(after.right - after.left, before.right - before.left - 350);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top - 140);
  EXPECT_GT(ui::get_window_rect(last).top, last_top_before);  // more rows of buttons
  const ZorRect c = ui::get_client_rect(canvas);
  int32_t l = -1, t = -1, r = -1, b = -1;
  ASSERT_EQ(vk_get_viewport(&d_, &l, &t, &r, &b), RC_SUCCESS);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(r, c.right);
  EXPECT_EQ(b, c.bottom);
  // Every part of the window is inside it.
  for (ZorWnd child : ui::children(viewer_)) {
    const ZorRect w = ui::get_window_rect(child);
    EXPECT_LE(w.right, after.right) << ui::to_utf8(ui::get_text(child));
    EXPECT_LE(w.bottom, after.bottom) << ui::to_utf8(ui::get_text(child));
  }
  EXPECT_TRUE(robot::screenshot(viewer_, temp_path("viewer_small.png")));
}

// Closing the viewer while one of its dialogs runs (as the desktop may ask) is
// refused, so the dialog keeps its drawing; afterwards it closes.
TEST_F(DemoViewer, StaysWhileADialogRuns) {
  robot::expect_dialog(28039, [&](ZorWnd dlg) {
    ui::send(viewer_, ui::kMsgClose);
    EXPECT_TRUE(ui::is_window(viewer_));
    EXPECT_TRUE(ui::is_window(dlg));
    robot::click(dlg, ui::kIdOk);
  });
  robot::click(viewer_, ui::get_id(demo::viewer_button(viewer_, "layers")));
  EXPECT_THAT(status(), HasSubstr("RC_SUCCESS"));
  ui::send(viewer_, ui::kMsgClose);
  EXPECT_FALSE(ui::is_window(viewer_));
}

// The help callback shows the help identifier and the control it was given.
TEST_F(DemoViewer, HelpShowsTheIdentifierAndTheControl) {
  std::u16string by_button, on_control;
  robot::expect_dialog(28015, [&](ZorWnd dlg) {
    robot::expect_dialog(ui::kMessageBoxTemplateId, [&](ZorWnd box) {
      by_button = robot::text(box, ui::kMessageBoxTextId);
      robot::click(box, ui::kIdOk);
    });
    robot::click(dlg, 32250);
    robot::expect_dialog(ui::kMessageBoxTemplateId, [&](ZorWnd box) {
      on_control = robot::text(box, ui::kMessageBoxTextId);
      robot::enter();
    });
    robot::help_on(dlg, 28021);
    robot::click(dlg, ui::kIdCancel);
  });
  robot::click(viewer_, ui::get_id(demo::viewer_button(viewer_, "render")));
  EXPECT_THAT(ui::to_utf8(by_button), HasSubstr("Help identifier: 105\nControl id: 0"));
  EXPECT_THAT(ui::to_utf8(on_control), HasSubstr("Help identifier: 105\nControl id: 28021"));
}

// How the file dialog spells a path it was given: as it stands on POSIX systems,
// in its canonical form (drive, backslashes) on Windows.
std::string as_shown(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::weakly_canonical(path).string();
#else
  return path;
#endif
}

// The mark the viewer puts on the object last clicked shows the selection; it is not
// part of the person's drawing, so Save writes the drawing without it, and the
// viewer still shows it. An object the drawing itself has selected keeps its flag,
// clicked or not, in the viewer and in the file.
TEST_F(DemoViewer, SaveWritesThePersonsDrawingWithoutTheSelectionMark) {
  const std::string dir = temp_path("marks");
  std::error_code ignored;
  std::filesystem::create_directory(dir, ignored);
  const ZorWnd canvas = ui::get_dlg_item(viewer_, demo::kIdCanvas);
  ZorPoint points[2];
  ObjectRef hits[2];
  ASSERT_TRUE(points_on(&d_, canvas, {OBJECT_POLYGON, OBJECT_CIRCLE}, points, hits));
  const ObjectRef polygon = hits[0], circle = hits[1];
  // The circle is selected in the person's drawing.
  ObjectRecord record;
  ASSERT_EQ(vk_get_object(&d_, &circle, circle.kind, &record), RC_SUCCESS);
  record.header.flags |= OBJF_SELECTED;
  ASSERT_EQ(vk_set_object(&d_, &circle, circle.kind, &record), RC_SUCCESS);
  vk_free_object(circle.kind, &record);
  DrawingHandle persons;
  ASSERT_EQ(vk_init_drawing(&persons), RC_SUCCESS);
  ASSERT_EQ(vk_copy_drawing(&persons, &d_, VK_COPY_NEW), RC_SUCCESS);

  // Saved as a person does it: the button and the file dialog, with a name typed.
  auto save = [&](const std::string& name) {
    robot::expect_dialog(FD_DRAWING_TEMPLATE_ID, [&](ZorWnd dlg) {
      robot::set_edit_text(dlg, FD_ID_NAME, ui::to_u16(dir + "/" + name));
      robot::click(dlg, FD_ID_SAVE);
    });
    robot::click(viewer_, demo::kIdSave);
    EXPECT_EQ(status(), "Save " + as_shown(dir + "/" + name + ".zvk") + ": RC_SUCCESS (1)");
  };
  // The file is the one the person's drawing makes, byte for byte.
  const std::string reference = dir + "/reference.zvk";
  ASSERT_EQ(vk_save_drawing(&persons, reference.c_str()), RC_SUCCESS);
  auto expect_file_holds_persons = [&](const std::string& name) {
    const std::string path = dir + "/" + name + ".zvk";
    EXPECT_TRUE(read_file(path) == read_file(reference)) << path;
    DrawingHandle loaded;
    ASSERT_EQ(vk_init_drawing(&loaded), RC_SUCCESS);
    ASSERT_EQ(vk_load_drawing(&loaded, path.c_str()), RC_SUCCESS);
    EXPECT_EQ(object_flags(&loaded, polygon) & OBJF_SELECTED, 0u);
    EXPECT_EQ(object_flags(&loaded, circle) & OBJF_SELECTED, OBJF_SELECTED);
    vk_free_drawing(&loaded);
  };

  ASSERT_TRUE(robot::click_at(canvas, points[0]));  // the polygon: marked by the viewer
  ASSERT_EQ(object_flags(&d_, polygon) & OBJF_SELECTED, OBJF_SELECTED);
  save("polygon_clicked");
  expect_file_holds_persons("polygon_clicked");
  EXPECT_EQ(object_flags(&d_, polygon) & OBJF_SELECTED, OBJF_SELECTED) << "still shown";
  ObjectRef selected{};
  ASSERT_TRUE(demo::viewer_selection(viewer_, &selected));
  EXPECT_EQ(selected.id, polygon.id);

  // The circle, selected in the drawing already, then nothing: the circle keeps its
  // flag, the polygon's mark went when the selection moved.
  ASSERT_TRUE(robot::click_at(canvas, points[1]));
  save("circle_clicked");
  expect_file_holds_persons("circle_clicked");
  ASSERT_TRUE(robot::click_at(canvas, {2, 2}));
  EXPECT_EQ(object_flags(&d_, circle) & OBJF_SELECTED, OBJF_SELECTED);
  EXPECT_EQ(vk_drawings_equal(&d_, &persons), 1);
  vk_free_drawing(&persons);
}

// Save and Open through the buttons and the toolkit's drawing dialog: Save offers
// "drawing.zvk", adds the extension to a typed name and asks before replacing a
// file; Open starts at the drawing's file; a bad file is refused with its code and
// leaves the shown drawing as it was.
TEST_F(DemoViewer, SaveAndOpenADrawingThroughTheFileDialog) {
  const std::string dir = temp_path("drawings");
  std::error_code ignored;
  std::filesystem::create_directory(dir, ignored);
  const std::string path = dir + "/saved.zvk";
  std::remove(path.c_str());
  robot::expect_dialog(FD_DRAWING_TEMPLATE_ID, [&](ZorWnd dlg) {
    EXPECT_EQ(robot::caption(dlg), u"Save Drawing");
    EXPECT_EQ(ui::get_owner(dlg), viewer_);
    EXPECT_EQ(robot::text(dlg, FD_ID_NAME), u"drawing.zvk");
    robot::set_edit_text(dlg, FD_ID_NAME, ui::to_u16(dir + "/saved"));
    robot::click(dlg, FD_ID_SAVE);
  });
  robot::click(viewer_, demo::kIdSave);
  EXPECT_EQ(status(), "Save " + as_shown(path) + ": RC_SUCCESS (1)");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Saving again offers the drawing's file and asks before replacing it; No keeps
  // the dialog, Cancel then leaves the file.
  robot::expect_dialog(FD_DRAWING_TEMPLATE_ID, [&](ZorWnd dlg) {
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), ui::to_u16(as_shown(dir)));
    EXPECT_EQ(robot::text(dlg, FD_ID_NAME), u"saved.zvk");
    EXPECT_EQ(robot::selected_text(dlg, FD_ID_LIST), u"saved.zvk");
    robot::expect_dialog(ui::kMessageBoxTemplateId,
                         [](ZorWnd box) { robot::click(box, ui::kIdNo); });
    robot::click(dlg, FD_ID_SAVE);
    EXPECT_EQ(robot::active_dialog(), dlg);
    robot::click(dlg, FD_ID_CANCEL);
  });
  robot::click(viewer_, demo::kIdSave);
  EXPECT_EQ(status(), "Save: cancelled");

  const Point3 turned{10, 20, 30, 0};
  ASSERT_EQ(vk_rotate(&d_, &turned, VK_SCOPE_ALL, nullptr, 0), RC_SUCCESS);

  const std::string bad = dir + "/bad.zvk";
  write_file(bad, "not a drawing");
  robot::expect_dialog(FD_DRAWING_TEMPLATE_ID, [&](ZorWnd dlg) {
    EXPECT_EQ(robot::caption(dlg), u"Open Drawing");
    robot::choose_item(dlg, FD_ID_LIST, u"bad.zvk");
    EXPECT_EQ(robot::text(dlg, FD_ID_INFO), u"Not a drawing file");
    robot::click(dlg, FD_ID_OPEN);
  });
  robot::click(viewer_, demo::kIdOpen);
  EXPECT_THAT(status(), HasSubstr("RC_BAD_FILE (-510)"));
  Point3 r{};
  vk_get_rotation(&d_, &r);
  EXPECT_EQ(r.z, 30.0);

  robot::expect_dialog(FD_DRAWING_TEMPLATE_ID, [&](ZorWnd dlg) {
    EXPECT_EQ(robot::text(dlg, FD_ID_NAME), u"saved.zvk");
    robot::click(dlg, FD_ID_OPEN);
  });
  robot::click(viewer_, demo::kIdOpen);
  EXPECT_EQ(status(), "Open " + as_shown(path) + ": RC_SUCCESS (1)");
  vk_get_rotation(&d_, &r);
  EXPECT_EQ(r.z, 0.0);
  const ZorWnd attached = d_.attachedWindow;  // a packed field: copied before comparing
  EXPECT_EQ(attached, ui::get_dlg_item(viewer_, demo::kIdCanvas));

  robot::expect_dialog(FD_DRAWING_TEMPLATE_ID, [](ZorWnd) { robot::escape(); });
  robot::click(viewer_, demo::kIdOpen);
  EXPECT_EQ(status(), "Open: cancelled");
}

#ifndef _WIN32
// Opening a FIFO, a device or a folder is refused at once and the drawing shown stays.
TEST_F(DemoViewer, OpeningWhatIsNotAFileIsRefusedAtOnce) {
  const std::string fifo = temp_path("open_fifo");
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Point3 turned{10, 20, 30, 0};
  ASSERT_EQ(vk_rotate(&d_, &turned, VK_SCOPE_ALL, nullptr, 0), RC_SUCCESS);
  for (const std::string& path : {fifo, std::string("/dev/zero"), testing::TempDir()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(demo::viewer_open(viewer_, path), RC_FILE_ERROR);
    EXPECT_THAT(status(), HasSubstr("RC_FILE_ERROR"));
    Point3 r{};
    vk_get_rotation(&d_, &r);
    EXPECT_EQ(r.z, 30.0);
  }
  std::remove(fifo.c_str());
}
#endif

// ---- The gallery ------------------------------------------------------------------

// Every expected picture exists, is a real picture, and index.html shows it with
// its title and what it shows. The gallery stays in the build tree.
TEST_F(DemoApp, GalleryHasEveryDialog) {
  // The list is written out here so that a picture dropped from the gallery fails.
  // clang-format off
  const std::vector<std::string> expected = {
      "main_window", "rotate", "rotate_turned", "rotate_steps", "rotate_steps_turned",
      "scale", "scale_steps", "translate", "translate_steps", "camera", "camera_turned",
      "render", "render_lines", "view_mode", "view_mode_snap", "hit_test",
      "layers", "layers_selected", "new_layer", "edit_layer",
      "groups", "groups_selected", "new_group", "edit_group",
      "help_box", "render_ambient_colour", "layers_delete", "groups_delete",
      "open_drawing", "save_drawing", "save_replace",
      "object_kinds", "object_new_rectangle", "object_help",
      "object_vertex_general", "object_vertex_shape", "object_line_general", "object_line_shape",
      "object_line_pen",
      "object_rectangle_general", "object_rectangle_shape", "object_rectangle_brush",
      "object_rectangle_brush_gradient", "object_rectangle_brush_hatch",
      "object_polyline_general", "object_polyline_shape", "object_polybezier_general",
      "object_polybezier_shape", "object_polygon_general", "object_polygon_shape",
      "object_polygon_brush", "object_ellipse_general", "object_ellipse_shape",
      "object_ellipse_brush", "object_circle_general", "object_circle_shape",
      "object_circle_brush", "object_arc_general", "object_arc_shape",
      "object_elliptical_arc_general", "object_elliptical_arc_shape", "object_pie_general",
      "object_pie_shape", "object_pie_brush", "object_chord_general", "object_chord_shape",
      "object_chord_brush", "object_polydraw_general", "object_polydraw_shape",
      "object_polydraw_brush", "object_text_general", "object_text_shape", "object_text_brush",
      "object_raster_general", "object_raster_shape", "object_clone_general",
      "object_clone_shape", "object_clone_brush", "object_hpolybezier_general",
      "object_hpolybezier_shape", "object_spline_general", "object_spline_shape",
      "object_rectangle_pattern_brush",
      "main_window_selected", "main_window_lines"};
  // clang-format on
  const std::string dir = ZOR_GALLERY_OUT;
  for (const std::string& name : expected) std::remove((dir + "/" + name + ".png").c_str());
  std::remove((dir + "/index.html").c_str());
  std::vector<std::string> errors;
  const auto pictures = demo::render_gallery(dir, &errors);
  EXPECT_THAT(errors, ::testing::IsEmpty());
  const std::string index = read_file(dir + "/index.html");
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    gfx::Surface s;
    ASSERT_TRUE(gfx::read_png(dir + "/" + name + ".png", &s));
    EXPECT_GT(s.width(), 100);
    EXPECT_GT(s.height(), 50);
    std::set<uint32_t> colours;
    for (int y = 0; y < s.height(); y += 3)
      for (int x = 0; x < s.width(); x += 3) colours.insert(s.row(y)[x] & 0xFFFFFF);
    EXPECT_GT(colours.size(), 4u);
    EXPECT_NE(index.find("<img src=\"" + name + ".png\""), std::string::npos);
  }
  EXPECT_EQ(pictures.size(), expected.size());
  auto shown = [&](std::string text) {  // as index.html writes it
    for (size_t at = 0; (at = text.find('"', at)) != std::string::npos; at += 6)
      text.replace(at, 1, "&quot;");
    return index.find(text) != std::string::npos;
  };
  for (const auto& p : pictures) {
    EXPECT_TRUE(p.ok) << p.file;
    EXPECT_TRUE(shown("<strong>" + p.title + "</strong>")) << p.title;
    EXPECT_TRUE(shown(p.shows)) << p.shows;
  }
  EXPECT_TRUE(shown("<strong>Rotate</strong>"));
  EXPECT_TRUE(shown("Zor_VecDlgRotate: step mode, first state"));
  EXPECT_TRUE(shown("Zor_VecDlgRotate: after holding \"+ Y\" for 0.4 s"));
  EXPECT_TRUE(shown("<strong>Layers</strong>"));
}

// ---- The program ------------------------------------------------------------------
#ifndef _WIN32

struct DemoRun {
  int status = -1;
  std::string out, err;
};
DemoRun run_demo(const std::string& args) {
  const std::string out = temp_path("stdout.txt"), err = temp_path("stderr.txt");
  const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 ") +
                          ZOR_DEMO_EXE + " " + args + " >" + out + " 2>" + err;
  DemoRun r;
  const int st = std::system(cmd.c_str());
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = read_file(out);
  r.err = read_file(err);
  return r;
}

// A bad translation is reported with its line number and the gallery is still
// made (with the defaults for the bad lines); without a display the viewer says
// where to look instead.
TEST(DemoProgram, ReportsTranslationProblemsAndGoesOn) {
  const std::string lang = temp_path("bad_lang.txt"), dir = temp_path("cli_gallery");
  write_file(lang, "# test\n1 = Abbrechen\n400 = Nirgends\n");
  DemoRun r = run_demo("--lang " + lang + " --gallery " + dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr(lang + ":3: slot 400 does not exist"));
  EXPECT_THAT(r.out, HasSubstr("Set 1 dialog texts"));
  EXPECT_THAT(r.out, HasSubstr("Rendered 85 of 85 pictures into " + dir));

  r = run_demo("--lang " + temp_path("no_such_lang.txt") + " --gallery " + dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("no_such_lang.txt: cannot be read: No such file or directory"));
  EXPECT_THAT(r.err, HasSubstr("going on with the default texts"));

  // A FIFO as the translation does not hold the program (it goes on to the
  // viewer, which has no display here).
  const std::string fifo = temp_path("lang_fifo");
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  r = run_demo("--lang " + fifo);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_THAT(r.err, HasSubstr("lang_fifo: cannot be read: not a regular file"));
  std::remove(fifo.c_str());

  r = run_demo("");
  EXPECT_EQ(r.status, 3);
  EXPECT_THAT(r.err, HasSubstr("--gallery DIR"));
  r = run_demo("--script nothing");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("no dialog called nothing"));
}
#endif

}  // namespace
