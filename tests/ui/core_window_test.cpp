// Windows and messages: stale ids, replaced procedures, user data, send and post,
// timers on the virtual clock, the message-result slot between dialogs.
#include "core_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using uitest::RobotTest;

// Two ids of destroyed windows, zero and two made-up values go through the same calls. Each call
// must answer its own form of nothing (false, 0, null, an empty string or an empty rectangle)
// rather than crash or reach the new window.
TEST_F(RobotTest, StaleAndZeroIdsAreRefusedEverywhere) {
  ZorWnd top = ui::create_window(ui::kClassStatic, u"top", ui::kWsPopup | ui::kWsVisible, 0, 10, 10,
                                 200, 100, 0, 0);
  ASSERT_NE(top, 0u);
  ZorWnd kid = ui::create_window(ui::kClassEdit, u"kid", ui::kWsChild | ui::kWsVisible, 0, 5, 5, 50,
                                 20, top, 7);
  ASSERT_NE(kid, 0u);
  ui::set_user_data(kid, 1234);
  // Only the parent is destroyed, yet kid is in the list of dead ids below, so this also checks
  // that children go with their parent. The 1234 stored in kid must not be readable afterwards.
  ASSERT_TRUE(ui::destroy_window(top));
  // A new window may take the slot; the old ids still name nothing.
  ZorWnd fresh = ui::create_window(ui::kClassStatic, u"fresh", ui::kWsPopup, 0, 0, 0, 10, 10, 0, 0);
  EXPECT_NE(fresh, top);
  EXPECT_NE(fresh, kid);

  for (ZorWnd w : {top, kid, ZorWnd{0}, ZorWnd{0xFFFFFFFFu}, ZorWnd{0x00010000u}}) {
    SCOPED_TRACE(w);
    EXPECT_FALSE(ui::is_window(w));
    EXPECT_EQ(ui::send(w, ui::kMsgSetText, 0, reinterpret_cast<ui::LParam>(u"x")), 0);
    EXPECT_FALSE(ui::post(w, ui::kMsgClose)) << "posting to a stale window";
    EXPECT_FALSE(ui::set_text(w, u"x"));
    EXPECT_EQ(ui::get_text(w), u"");
    EXPECT_EQ(ui::get_user_data(w), 0u);
    EXPECT_EQ(ui::set_user_data(w, 5), 0u);
    EXPECT_EQ(ui::set_window_proc(w, ui::default_window_proc), nullptr);
    EXPECT_EQ(ui::get_parent(w), 0u);
    ZorRect r = ui::get_window_rect(w);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_FALSE(ui::show_window(w, true));
    EXPECT_FALSE(ui::is_visible(w));
    EXPECT_FALSE(ui::is_enabled(w));
    EXPECT_EQ(ui::set_focus(w), 0u);
    EXPECT_FALSE(ui::invalidate(w));
    EXPECT_EQ(ui::set_timer(w, 1, 100), 0u);
    EXPECT_EQ(ui::get_dc(w), nullptr);
    EXPECT_FALSE(ui::destroy_window(w));
    EXPECT_FALSE(ui::end_dialog(w, 1));
    EXPECT_EQ(ui::get_dlg_item(w, 7), 0u);
    EXPECT_EQ(ui::button_get_check(w), 0);
    // The parent is what gets this refused: a nonzero parent has to be a live window, while the
    // popups in this test pass 0 and become top-level windows.
    EXPECT_EQ(ui::create_window(ui::kClassButton, u"", ui::kWsChild, 0, 0, 0, 5, 5, w, 1), 0u)
        << "a child of a stale parent";
  }
  ui::destroy_window(fresh);

  // Slots are reused, generations are not: no old id comes back to life.
  std::vector<ZorWnd> old_ids;
  // Three rounds of 150 windows make 450 ids. Each round destroys its windows before the next one
  // starts, which gives the layer the chance to hand out the same slots again.
  for (int round = 0; round < 3; ++round) {
    std::vector<ZorWnd> made;
    for (int i = 0; i < 150; ++i)
      made.push_back(ui::create_window(ui::kClassStatic, u"", ui::kWsPopup, 0, 0, 0, 4, 4, 0, 0));
    // This has to run while the new windows are alive. An old id that matched a reused slot would
    // then be reported as a window; after the destroy loop the check would prove nothing.
    for (ZorWnd o : old_ids) EXPECT_FALSE(ui::is_window(o)) << o;
    for (ZorWnd m : made) {
      // Each id joins old_ids right after its own check, so a duplicate within one round is caught
      // as well as one from an earlier round.
      EXPECT_TRUE(std::find(old_ids.begin(), old_ids.end(), m) == old_ids.end());
      ui::destroy_window(m);
      old_ids.push_back(m);
    }
  }
}

// The replacement procedure of an edit and a check box records what it sees, then
// passes everything on.
std::vector<uint32_t> g_seen;
// Null until set_window_proc has returned the previous procedure; the spies forward through these
// two pointers, so they must be filled before a message reaches a spy.
ui::WndProc g_old_edit = nullptr;
ui::WndProc g_old_check = nullptr;

ui::LResult spy_edit(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  g_seen.push_back(msg);
  return ui::call_window_proc(g_old_edit, w, msg, wp, lp);
}
// The message is recorded before it is refused, so the test finds it in g_seen although the old
// procedure never gets it. The button therefore keeps its check mark.
ui::LResult spy_check(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  g_seen.push_back(msg);
  // This replacement refuses to be unchecked.
  if (msg == ui::kMsgButtonSetCheck && wp == ui::kUnchecked) return 0;
  return ui::call_window_proc(g_old_check, w, msg, wp, lp);
}

TEST_F(RobotTest, ReplacedProcedureSeesTypedControlOperations) {
  ZorWnd top = ui::create_window(ui::kClassStatic, u"", ui::kWsPopup | ui::kWsVisible, 0, 0, 0, 300,
                                 100, 0, 0);
  ZorWnd ed = ui::create_window(ui::kClassEdit, u"", ui::kWsChild | ui::kWsVisible, 0, 5, 5, 200,
                                20, top, 1);
  ZorWnd cb = ui::create_window(ui::kClassButton, u"box",
                                ui::kWsChild | ui::kWsVisible | ui::kBsAutoCheckBox, 0, 5, 40, 100,
                                20, top, 2);
  // g_seen is shared by both spies and outlives a test run, so old entries have to go before the
  // search below means anything.
  g_seen.clear();
  g_old_edit = ui::set_window_proc(ed, spy_edit);
  EXPECT_EQ(g_old_edit, ui::class_proc(ui::kClassEdit));
  g_old_check = ui::set_window_proc(cb, spy_check);

  ui::edit_set_limit(ed, 4);
  ui::set_text(ed, u"ab");
  // An end of -1 selects up to the end of the text, which for "ab" reads back as the pair (0, 2).
  ui::edit_set_sel(ed, 0, -1);
  ui::button_set_check(cb, ui::kChecked);
  ui::button_set_check(cb, ui::kUnchecked);
  for (uint32_t m : std::initializer_list<uint32_t>{ui::kMsgEditSetLimit, ui::kMsgSetText,
                                                    ui::kMsgEditSetSel, ui::kMsgButtonSetCheck})
    EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), m), g_seen.end()) << "message " << m;
  EXPECT_EQ(ui::button_get_check(cb), ui::kChecked) << "the replacement's refusal holds";
  EXPECT_EQ(ui::edit_get_sel(ed), (std::pair<uint32_t, uint32_t>{0, 2}));

  // Typed text goes through the replacement too, and the limit set through it holds.
  ui::set_focus(ed);
  // Marks where typing starts, so that the search for kMsgChar looks only at messages the typed
  // keys caused.
  size_t before = g_seen.size();
  // "ab" is still fully selected, so the first key replaces it and all four letters fit the limit
  // of 4. Were "ab" kept, there would be room for only two more.
  robot::type(u"wxyz");
  EXPECT_EQ(ui::get_text(ed), u"wxyz");
  EXPECT_NE(
      std::find(g_seen.begin() + static_cast<std::ptrdiff_t>(before), g_seen.end(), ui::kMsgChar),
      g_seen.end());
  // Restoring the old procedure answers the replacement.
  EXPECT_EQ(ui::set_window_proc(ed, g_old_edit), spy_edit);
  ui::destroy_window(top);
}

// Message 0:1 does the interesting work: while it runs it posts 1:3, which queues behind the
// waiting 0:2, and sends 2:4, which runs on the spot. Hence the final order 0:1, 2:4, 0:2, 1:3.
TEST_F(RobotTest, PostIsFifoAfterWhatIsRunningAndSendIsImmediate) {
  // Static because the member function of a local struct cannot use the test's automatic
  // variables. It survives a repeated run of the test, hence the clear.
  static std::vector<std::string> log;
  log.clear();
  struct P {
    static ui::LResult proc(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
      // Messages below kMsgUser, such as those of creation and destruction, go to the default
      // procedure and stay out of the log.
      if (msg >= ui::kMsgUser) {
        log.push_back(std::to_string(msg - ui::kMsgUser) + ":" + std::to_string(wp));
        // The test on wp lets only the first posted message start the nested post and send; 0:2 is
        // just logged.
        if (msg == ui::kMsgUser && wp == 1) {
          ui::post(w, ui::kMsgUser + 1, 3);
          ui::send(w, ui::kMsgUser + 2, 4);
        }
        return static_cast<ui::LResult>(wp * 10);
      }
      return ui::default_window_proc(w, msg, wp, lp);
    }
  };
  // A function-level static registers the class once per process, even when the test is repeated.
  static bool registered = ui::register_class({"core-test-post", P::proc});
  (void)registered;
  ZorWnd w = ui::create_window("core-test-post", u"", ui::kWsPopup, 0, 0, 0, 10, 10, 0, 0);
  ASSERT_NE(w, 0u);
  ui::post(w, ui::kMsgUser, 1);
  ui::post(w, ui::kMsgUser, 2);
  // The two posted messages are still waiting, so the log holds only 5:6, and the answer is the
  // procedure's 6 * 10 = 60.
  EXPECT_EQ(ui::send(w, ui::kMsgUser + 5, 6), 60);
  EXPECT_EQ(log, (std::vector<std::string>{"5:6"}));
  robot::settle();
  EXPECT_EQ(log, (std::vector<std::string>{"5:6", "0:1", "2:4", "0:2", "1:3"}));
  ui::destroy_window(w);
}

TEST_F(RobotTest, TimersRunOnTheVirtualClockExactly) {
  static std::vector<uint64_t> ticks;
  ticks.clear();
  struct P {
    static void tick(ZorWnd, uintptr_t, uint64_t now) { ticks.push_back(now); }
  };
  // Expected times are offsets from this reading, so the test does not depend on where the virtual
  // clock starts.
  uint64_t t0 = ui::now_ms();
  ZorWnd w = ui::create_window(ui::kClassStatic, u"", ui::kWsPopup, 0, 0, 0, 10, 10, 0, 0);
  ASSERT_EQ(ui::set_timer(w, 9, 100, P::tick), 9u);
  // With a period of 100, a wait of 350 covers three ticks. The clock must then stand at the full
  // 350, not at the last tick.
  robot::wait(350);
  EXPECT_EQ(ticks, (std::vector<uint64_t>{t0 + 100, t0 + 200, t0 + 300}));
  EXPECT_EQ(ui::now_ms(), t0 + 350);
  EXPECT_TRUE(ui::kill_timer(w, 9));
  robot::wait(500);
  EXPECT_EQ(ticks.size(), 3u);
  EXPECT_FALSE(ui::kill_timer(w, 9));
  // A timer dies with its window.
  ui::set_timer(w, 9, 100, P::tick);
  ui::destroy_window(w);
  // A surviving timer would tick three more times in these 300 ms and raise the count above 3.
  robot::wait(300);
  EXPECT_EQ(ticks.size(), 3u);
}

// Two dialogs: the outer one forwards a notification to the inner one and answers
// what the inner one put in its message-result slot.
constexpr int32_t kCodeAsk = -1000;
// Stays 0 while the outer dialog is being created, because the inner one needs the outer as its
// parent. outer_proc reads it only when a notification arrives.
ZorWnd g_inner = 0;

// The return value of a dialog procedure says only whether the message was handled. The answer the
// sender gets comes from the slot, so the sender sees 2 here and not 1.
intptr_t inner_proc(ZorWnd dlg, uint32_t msg, ui::WParam, ui::LParam lp) {
  if (msg == ui::kMsgNotify && reinterpret_cast<const ui::NotifyHeader*>(lp)->code == kCodeAsk) {
    ui::set_msg_result(dlg, 2);
    return 1;
  }
  return 0;
}

intptr_t outer_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgNotify) {
    ui::LResult answer = ui::send(g_inner, msg, wp, lp);
    // The inner answer has to be copied into this dialog's own slot; returning it directly would
    // only count as "handled".
    ui::set_msg_result(dlg, answer);
    return 1;
  }
  if (msg == ui::kMsgUser) return 1;  // handled, nothing in the slot: answers 0
  return 0;
}

TEST_F(RobotTest, ForwardedNotificationAnswersThroughTheMessageResultSlot) {
  ui::DialogTemplate outer_t = uitest::dialog(500, u"Outer", 200, 100, {});
  ui::DialogTemplate inner_t;
  inner_t.id = 501;
  // As a child of the outer dialog, the inner one is destroyed along with it, which the last check
  // of the test relies on.
  inner_t.style = ui::kWsChild | ui::kDsControl;
  inner_t.cx = 100;
  inner_t.cy = 50;
  ZorWnd outer = ui::create_dialog(outer_t, 0, outer_proc);
  ASSERT_NE(outer, 0u);
  g_inner = ui::create_dialog(inner_t, outer, inner_proc);
  ASSERT_NE(g_inner, 0u);
  // The header lives on the stack and travels as a pointer. That works because send finishes
  // before it returns; a posted message would outlive this guarantee.
  ui::NotifyHeader nh{g_inner, 0, kCodeAsk};
  EXPECT_EQ(ui::send(outer, ui::kMsgNotify, 0, reinterpret_cast<ui::LParam>(&nh)), 2);
  EXPECT_EQ(ui::send(outer, ui::kMsgUser, 0, 0), 0);
  // The slot was cleared for the second message, not left at 2.
  ui::NotifyHeader other{g_inner, 0, kCodeAsk + 1};
  // The code is now -999, which inner_proc does not handle, so its answer is 0 and outer_proc
  // stores that 0 in its own slot.
  EXPECT_EQ(ui::send(outer, ui::kMsgNotify, 0, reinterpret_cast<ui::LParam>(&other)), 0);
  ui::destroy_window(outer);
  EXPECT_FALSE(ui::is_window(g_inner));
}

}  // namespace

namespace {

using uitest::RobotTest;

// A window that counts its paint requests and paints its client area red through
// a rectangle far larger than itself.
int g_paints = 0;
int g_erases = 0;

// Erase requests are counted but still passed on to the default procedure, while paint is handled
// here completely, between begin_paint and end_paint.
ui::LResult painter(ZorWnd w, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgPaint) {
    ++g_paints;
    ui::PaintInfo pi = ui::begin_paint(w);
    gfx::Brush red;
    red.colour = ZOR_RGB(255, 0, 0);
    // The rectangle reaches far beyond the window on all sides, so any red outside the window's
    // area means the device context does not clip.
    gfx::fill_rect(pi.dc, {-1000, -1000, 1000, 1000}, red);
    ui::end_paint(w, pi);
    return 0;
  }
  if (msg == ui::kMsgEraseBkgnd) ++g_erases;
  return ui::default_window_proc(w, msg, wp, lp);
}

TEST_F(RobotTest, InvalidWindowsPaintOnceWhenIdleClippedToThemselves) {
  static bool reg = ui::register_class({"core-test-painter", painter, 0, ui::kColourWindow + 1});
  (void)reg;
  ZorWnd top = ui::create_window(ui::kClassStatic, u"", ui::kWsPopup | ui::kWsVisible, 0, 100, 100,
                                 200, 100, 0, 0);
  ZorWnd kid = ui::create_window("core-test-painter", u"", ui::kWsChild | ui::kWsVisible, 0, 20, 30,
                                 50, 40, top, 1);
  // Lets the paints caused by creation finish first, so that the counters start from a quiet
  // state.
  robot::settle();
  g_paints = g_erases = 0;
  ui::invalidate(kid, nullptr, false);
  // The two requests merge into one paint. Only this one asks for erasing, and that wish must
  // survive the merge: one paint, one erase.
  ui::invalidate(kid, nullptr, true);
  EXPECT_EQ(g_paints, 0) << "nothing paints before the loop is idle";
  robot::settle();
  EXPECT_EQ(g_paints, 1);
  EXPECT_EQ(g_erases, 1);
  robot::settle();
  EXPECT_EQ(g_paints, 1);
  ui::invalidate(kid, nullptr, false);
  ui::validate(kid);
  robot::settle();
  EXPECT_EQ(g_paints, 1) << "validated before painting";

  // The child's pixels are read from its top-level window's surface. At (20, 30) with size 50 x 40
  // it covers x 20 to 69 and y 30 to 69, so (69, 69) is its last pixel and x = 70 is already the
  // parent's.
  const gfx::Surface* s = ui::window_surface(top);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pixel(20, 30), ZOR_RGB(255, 0, 0));
  EXPECT_EQ(s->pixel(69, 69), ZOR_RGB(255, 0, 0));
  EXPECT_EQ(s->pixel(70, 69), ui::sys_colour(ui::kColourBtnFace)) << "clipped at the right edge";
  EXPECT_EQ(s->pixel(19, 30), ui::sys_colour(ui::kColourBtnFace));
  EXPECT_EQ(s->pixel(20, 70), ui::sys_colour(ui::kColourBtnFace));
  // A hidden window is not painted and its area goes back to its parent.
  ui::show_window(kid, false);
  robot::settle();
  EXPECT_EQ(ui::window_surface(top)->pixel(30, 40), ui::sys_colour(ui::kColourBtnFace));
  ui::destroy_window(top);
}

TEST_F(RobotTest, SystemColoursTableCanBeReplaced) {
  ZorWnd top = ui::create_window(ui::kClassStatic, u"", ui::kWsPopup | ui::kWsVisible, 0, 0, 0, 60,
                                 40, 0, 0);
  robot::settle();
  EXPECT_EQ(ui::window_surface(top)->pixel(5, 5), ZOR_RGB(212, 208, 200));
  ASSERT_TRUE(ui::set_sys_colour(ui::kColourBtnFace, ZOR_RGB(0, 128, 0)));
  // kSysColourCount is one past the last valid index: writing there is refused and reading gives
  // 0.
  EXPECT_FALSE(ui::set_sys_colour(ui::kSysColourCount, 0));
  EXPECT_EQ(ui::sys_colour(ui::kSysColourCount), 0u);
  // No window is invalidated by hand here, so the new pixel colour shows that changing the table
  // itself makes windows repaint.
  robot::settle();
  EXPECT_EQ(ui::window_surface(top)->pixel(5, 5), ZOR_RGB(0, 128, 0));
  ui::reset_sys_colours();
  EXPECT_EQ(ui::sys_colour(ui::kColourBtnFace), ZOR_RGB(212, 208, 200));
  ui::destroy_window(top);
}

}  // namespace

namespace {

using uitest::RobotTest;

TEST_F(RobotTest, InjectedFailuresLetCallersTestTheirFailurePaths) {
  ZorWnd w = ui::create_window(ui::kClassEdit, u"", ui::kWsPopup, 0, 0, 0, 50, 20, 0, 0);
  ASSERT_NE(w, 0u);
  // The injected refusal hits the second of the three calls below and is then used up. Calls that
  // pass no numbers, as for kGetDC, refuse just the next call.
  ui::inject_failure(ui::FailPoint::kSetTimer, 1, 1);
  EXPECT_EQ(ui::set_timer(w, 1, 100), 1u) << "skipped";
  EXPECT_EQ(ui::set_timer(w, 2, 100), 0u) << "refused";
  EXPECT_EQ(ui::set_timer(w, 2, 100), 2u) << "only once";
  ui::inject_failure(ui::FailPoint::kSetWindowProc);
  EXPECT_EQ(ui::set_window_proc(w, ui::default_window_proc), nullptr);
  EXPECT_EQ(ui::get_window_proc(w), ui::class_proc(ui::kClassEdit)) << "nothing replaced";
  ui::inject_failure(ui::FailPoint::kGetDC);
  EXPECT_EQ(ui::get_dc(w), nullptr);
  ZorDC dc = ui::get_dc(w);
  EXPECT_NE(dc, nullptr);
  // Only the second get_dc gave a context, so there is exactly one to release.
  ui::release_dc(w, dc);
  // A dialog whose window cannot be made answers -1.
  ui::inject_failure(ui::FailPoint::kCreateWindow);
  ui::DialogTemplate t = uitest::dialog(720, u"Never", 100, 40, {});
  EXPECT_EQ(ui::dialog_box(t, 0, nullptr), -1);
  // The second control of a template cannot be made: no dialog either.
  ui::inject_failure(ui::FailPoint::kCreateWindow, 1, 2);
  ui::DialogTemplate two = uitest::dialog(
      721, u"Half", 100, 40, {uitest::button(1, u"OK", 5, 5), uitest::button(2, u"No", 5, 20)});
  EXPECT_EQ(ui::dialog_box(two, 0, nullptr), -1);
  // The half-built dialog must have been taken down again: w is the only top-level window left.
  EXPECT_EQ(ui::top_level_windows(), std::vector<ZorWnd>{w});
  ui::destroy_window(w);
}

}  // namespace

namespace {

using uitest::RobotTest;

// Windows destroyed from inside their own handlers: the layer must not touch them
// afterwards (the sanitizer build catches any use after free).
intptr_t self_destroying_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
  if (msg == ui::kMsgInitDialog) {
    ui::set_timer(dlg, 3, 100);
    return 1;
  }
  if (msg == ui::kMsgCommand) {
    uint32_t id = ui::lo_word(wp), code = ui::hi_word(wp);
    if (id == 10 && code == ui::kBnClicked) ui::destroy_window(dlg);  // the clicked button dies too
    // The edit is destroyed while it is still reporting its own change, so its code is on the call
    // stack when it goes.
    if (id == 11 && code == ui::kEnChange) ui::destroy_window(ui::get_dlg_item(dlg, 11));
    return 1;
  }
  if (msg == ui::kMsgTimer) {
    ui::destroy_window(dlg);
    return 1;
  }
  return 0;
}

TEST_F(RobotTest, WindowsDestroyedInsideTheirOwnHandlersAreLeftAlone) {
  ui::DialogTemplate t =
      uitest::dialog(740, u"Gone", 150, 50,
                     {uitest::button(10, u"Close", 5, 5), uitest::edit(11, 5, 25, 60, 14),
                      uitest::button(1, u"OK", 90, 5, ui::kBsDefPush)});
  // A click whose command destroys the whole modal dialog.
  robot::on_dialog(740, [](ZorWnd dlg) {
    // The click gives the edit the focus, so the next typed key lands there and triggers the
    // change notification.
    robot::click(dlg, 11);
    robot::type(u"x");  // the edit destroys itself on its first change
    EXPECT_EQ(ui::get_dlg_item(dlg, 11), 0u);
    // The focused control is gone, so these keys must vanish without the robot recording a
    // failure.
    robot::type(u"more keys for nobody");
    robot::click(dlg, 10);
  });
  EXPECT_EQ(ui::dialog_box(t, 0, self_destroying_proc), -1) << "destroyed, never ended";
  EXPECT_TRUE(ui::top_level_windows().empty());
  // A timer tick that destroys its dialog.
  robot::clear_handlers();
  // The dialog's 100 ms timer destroys it at its first tick, so the rest of the 250 ms passes with
  // the window gone and no later tick may reach it.
  robot::on_dialog(740, [](ZorWnd) { robot::wait(250); });
  EXPECT_EQ(ui::dialog_box(t, 0, self_destroying_proc), -1);
  EXPECT_TRUE(ui::top_level_windows().empty());
  EXPECT_TRUE(robot::failures().empty());
}

}  // namespace
