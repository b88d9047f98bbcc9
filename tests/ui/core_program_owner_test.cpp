// A window of the calling program (a system window the layer did not make) as the
// owner of a modal dialog or message box: the dialog is centred on it, the window
// is disabled while the dialog runs, enabled and activated again on every way out.
// The backend here knows one such window, as the Win32 backend knows the program's.
#include "core_support.h"

#include <zor/robot.h>

#include "backends/headless.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using uitest::button;
using uitest::dialog;

// Ids the layer never hands out (their generation is 0): the program's window and
// a child of it.
constexpr ZorWnd kProgram = 0x7700;
// The backend answers for this id with kProgram as the top window, so a dialog given the child
// must end up owned by its parent.
constexpr ZorWnd kProgramChild = 0x7701;

// Plays a foreign window whose position and flags the tests set through state, and which logs each
// request made of it. The order of the log entries is part of what the tests check.
class ProgramBackend : public ui::HeadlessBackend {
 public:
  struct State {
    ZorRect rect{100, 100, 500, 400};
    bool visible = true, minimised = false, enabled = true;
  } state;
  std::vector<std::string> log;

  // Any id but the two known ones is refused; 0x7702, for example, names no window. A null out is
  // allowed and just asks whether the id is known.
  bool foreign_window(ZorWnd w, ui::ForeignWindow* out) override {
    if (w != kProgram && w != kProgramChild) return false;
    if (out) {
      out->top = kProgram;
      out->rect = state.rect;
      // The client area starts 4 to the right of and 30 below the window's corner: a rect at {200,
      // 100} gives {204, 130}.
      out->client_origin = {state.rect.left + 4, state.rect.top + 30};
      out->visible = state.visible;
      out->minimised = state.minimised;
      out->enabled = state.enabled;
    }
    return true;
  }
  // Logs the id in decimal, so disabling kProgram (0x7700) is written "disable 30464". The flag
  // changes too, so a later foreign_window() call reports it.
  void enable_foreign(ZorWnd w, bool enable) override {
    log.push_back((enable ? "enable " : "disable ") + std::to_string(w));
    state.enabled = enable;
  }
  void activate_foreign(ZorWnd w) override { log.push_back("activate " + std::to_string(w)); }
};

class ProgramOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<ProgramBackend>();
    // The pointer is taken before ownership moves to the window layer. It serves the tests until
    // TearDown replaces the backend and must not be used after that.
    program = b.get();
    ui::set_backend(std::move(b));
    robot::start();
  }
  void TearDown() override {
    // Failures the robot has collected, such as a dialog without a handler, become test failures
    // here, before the robot is started anew.
    for (const std::string& f : robot::failures()) ADD_FAILURE() << "robot: " << f;
    ui::set_backend(nullptr);
    robot::start();
  }
  ProgramBackend* program = nullptr;
};

// Built the same way as the log entries, so a whole log can be compared with a list of these.
const std::string kDisable = "disable " + std::to_string(kProgram);
const std::string kEnable = "enable " + std::to_string(kProgram);
const std::string kActivate = "activate " + std::to_string(kProgram);

// A nonzero lp, the last argument of dialog_box, ends the dialog with that value while it is still
// being initialised. With 0 the dialog waits for OK or Cancel and returns its id.
intptr_t end_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgInitDialog) {
    if (lp != 0) ui::end_dialog(dlg, static_cast<intptr_t>(lp));
    return 1;
  }
  if (msg == ui::kMsgCommand && (ui::lo_word(wp) == 1 || ui::lo_word(wp) == 2)) {
    ui::end_dialog(dlg, ui::lo_word(wp));
    return 1;
  }
  return 0;
}

// Integer division drops a half, which is one reason the tests allow a difference of 1.
ZorPoint centre(const ZorRect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The argument replaces the kDsCenter bit and is not merely added to it: small_dialog(0) gives a
// dialog that is not centred.
ui::DialogTemplate small_dialog(uint32_t extra_style = ui::kDsCenter) {
  ui::DialogTemplate t =
      dialog(700, u"Over the program", 120, 50,
             {button(1, u"OK", 5, 25, ui::kBsDefPush), button(2, u"Cancel", 60, 25)});
  t.style = (t.style & ~ui::kDsCenter) | extra_style;
  return t;
}

TEST_F(ProgramOwnerTest, DialogIsCentredOnTheProgramsWindowWhichIsDisabledWhileItRuns) {
  // The centre of this rect is {(300 + 900) / 2, (200 + 600) / 2}, the 600 and 400 expected in the
  // handler.
  program->state.rect = {300, 200, 900, 600};
  robot::on_dialog(700, [this](ZorWnd dlg) {
    EXPECT_EQ(ui::get_foreign_owner(dlg), kProgram) << "a child's top-level window owns it";
    EXPECT_EQ(ui::get_owner(dlg), 0u) << "no window of ours owns it";
    EXPECT_FALSE(program->state.enabled);
    EXPECT_EQ(program->log, (std::vector<std::string>{kDisable}));
    const ZorPoint c = centre(ui::get_window_rect(dlg));
    EXPECT_NEAR(c.x, 600, 1);
    EXPECT_NEAR(c.y, 400, 1);
    ZorRect r;
    ASSERT_TRUE(ui::owner_rect(dlg, true, &r));
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.bottom, 600);
    // The state is changed while the dialog runs, so owner_rect must ask the backend again. With
    // true it refuses a minimised owner, with false it still gives the rect.
    program->state.minimised = true;
    EXPECT_FALSE(ui::owner_rect(dlg, true, &r)) << "a minimised owner is no reference";
    EXPECT_TRUE(ui::owner_rect(dlg, false, &r));
    program->state.minimised = false;
    robot::click(dlg, 1);
  });
  EXPECT_EQ(ui::dialog_box(small_dialog(), kProgramChild, end_proc), 1);
  EXPECT_TRUE(program->state.enabled);
  // Enabling comes before activating, so that the window is able to take input by the time it
  // becomes the active one.
  EXPECT_EQ(program->log, (std::vector<std::string>{kDisable, kEnable, kActivate}));
}

TEST_F(ProgramOwnerTest, TheWindowIsGivenBackWhenTheDialogEndsEarlyOrCannotBeBuilt) {
  // Ended during its initialisation, never shown.
  EXPECT_EQ(ui::dialog_box(small_dialog(), kProgram, end_proc, -13), -13);
  EXPECT_TRUE(program->state.enabled);
  EXPECT_EQ(program->log, (std::vector<std::string>{kDisable, kEnable, kActivate}));
  // A template that cannot be built disables nothing.
  program->log.clear();
  ui::DialogTemplate bad = small_dialog();
  // A class nobody registered makes the build fail, and dialog_box returns -1. The empty log shows
  // that the owner is not disabled and then enabled again, but left alone.
  bad.items.push_back({3, "no-such-class", u"", 0, 0, 10, 10, 0});
  EXPECT_EQ(ui::dialog_box(bad, kProgram, end_proc), -1);
  EXPECT_TRUE(program->state.enabled);
  EXPECT_TRUE(program->log.empty());
  // The part of the dialog built before the failure must be gone as well.
  EXPECT_TRUE(ui::top_level_windows().empty());
}

TEST_F(ProgramOwnerTest, AnAlreadyDisabledOrHiddenProgramWindowIsLeftAsItIs) {
  // Both flags are set before the dialog opens, because what matters is the state found at that
  // moment: a window found disabled must not be enabled at the end.
  program->state.enabled = false;
  program->state.visible = false;
  robot::on_dialog(700, [](ZorWnd dlg) {
    // Not visible: the work area is the reference.
    const ZorRect wa = ui::work_area();
    const ZorPoint c = centre(ui::get_window_rect(dlg)), w = centre(wa);
    EXPECT_NEAR(c.x, w.x, 1);
    EXPECT_NEAR(c.y, w.y, 1);
    robot::click(dlg, 2);
  });
  EXPECT_EQ(ui::dialog_box(small_dialog(), kProgram, end_proc), 2);
  EXPECT_FALSE(program->state.enabled) << "it was disabled before: it stays so";
  EXPECT_TRUE(program->log.empty()) << "a hidden window is not activated";
}

TEST_F(ProgramOwnerTest, NotCentredTheDialogStandsInTheProgramsClientArea) {
  program->state.rect = {200, 100, 800, 500};
  // Without kDsCenter the template's x and y count from the owner's client origin, here {204,
  // 130}. Both are above zero, so the dialog must lie strictly beyond that point.
  ui::DialogTemplate t = small_dialog(0);
  t.x = 10;
  t.y = 8;
  robot::on_dialog(700, [](ZorWnd dlg) {
    const ZorRect r = ui::get_window_rect(dlg);
    EXPECT_GT(r.left, 204);
    EXPECT_GT(r.top, 130);
    robot::click(dlg, 1);
  });
  EXPECT_EQ(ui::dialog_box(t, kProgram, end_proc), 1);
}

// A message box must treat its owner just as dialog_box does. The rect 100 to 500 by 100 to 400
// has its centre at {300, 250}.
TEST_F(ProgramOwnerTest, MessageBoxOverTheProgramsWindow) {
  program->state.rect = {100, 100, 500, 400};
  robot::on_dialog(ui::kMessageBoxTemplateId, [this](ZorWnd box) {
    EXPECT_EQ(ui::get_foreign_owner(box), kProgram);
    EXPECT_FALSE(program->state.enabled);
    const ZorPoint c = centre(ui::get_window_rect(box));
    EXPECT_NEAR(c.x, 300, 1);
    EXPECT_NEAR(c.y, 250, 1);
    robot::enter();
  });
  EXPECT_EQ(ui::message_box(kProgram, u"Saved.", u"Program", ui::kMbOk), ui::kIdOk);
  EXPECT_EQ(program->log, (std::vector<std::string>{kDisable, kEnable, kActivate}));
}

TEST_F(ProgramOwnerTest, AnIdThatNamesNoWindowIsNoOwner) {
  robot::on_dialog(700, [](ZorWnd dlg) {
    EXPECT_EQ(ui::get_foreign_owner(dlg), 0u);
    EXPECT_EQ(ui::get_owner(dlg), 0u);
    robot::click(dlg, 1);
  });
  // The backend does not know 0x7702, so the dialog runs without an owner and nothing is asked of
  // the program's window.
  EXPECT_EQ(ui::dialog_box(small_dialog(), 0x7702, end_proc), 1);
  EXPECT_TRUE(program->log.empty());
}

}  // namespace
