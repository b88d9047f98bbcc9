// Property sheets of three pages driven as a person drives them: pages made when
// first shown, OK held back by a page that finds its values invalid, Cancel resetting
// the pages that exist, help on the page shown, and a page that ends itself.
#include "controls_support.h"

#include <map>

namespace {

using namespace ctltest;

constexpr uint32_t kPageEdit = 500;
constexpr uint32_t kPageEnd = 501;

struct Note {
  int page;
  int32_t code;
  bool operator==(const Note& o) const { return page == o.page && code == o.code; }
};
std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << n.page << "," << n.code << "}";
}

struct SheetLog {
  std::vector<Note> notes;        // notifications in the order the pages heard them
  std::vector<int> created;       // pages in the order they were initialised
  std::vector<int> callbacks[3];  // page callback messages per page
  ui::LResult apply_answer[3] = {0, 0, 0};
  ui::LResult stay[3] = {0, 0, 0};
  int end_at_init = -1;  // the page that ends itself while it is made
  const ui::SheetPage* seen_desc[3] = {};
} g_sheet;

int page_index(const ui::SheetPage* p) {
  return static_cast<int>(p->param);
}
std::map<ZorWnd, int>& page_of() {
  static std::map<ZorWnd, int> m;
  return m;
}

intptr_t page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog: {
      auto* desc = reinterpret_cast<const ui::SheetPage*>(lp);
      int i = page_index(desc);
      page_of()[page] = i;
      g_sheet.created.push_back(i);
      g_sheet.seen_desc[i] = desc;
      ui::set_dlg_item_text(page, kPageEdit, u"page " + std::u16string(1, char16_t(u'0' + i)));
      if (g_sheet.end_at_init == i) ui::end_dialog(page, -13);
      return 1;
    }
    case ui::kMsgNotify: {
      auto* n = reinterpret_cast<const ui::SheetNotify*>(lp);
      int i = page_of()[page];
      g_sheet.notes.push_back({i, n->hdr.code});
      if (n->hdr.code == ui::kPsnApply) ui::set_msg_result(page, g_sheet.apply_answer[i]);
      if (n->hdr.code == ui::kPsnKillActive) ui::set_msg_result(page, g_sheet.stay[i]);
      return 1;
    }
    case ui::kMsgCommand:
      if (ui::lo_word(wp) == kPageEnd) {
        ui::end_dialog(page, 5);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

uint32_t page_callback(ZorWnd, uint32_t msg, ui::SheetPage* p) {
  g_sheet.callbacks[page_index(p)].push_back(static_cast<int>(msg));
  return msg == ui::kPspcbCreate ? 1 : 0;
}

ui::DialogTemplate page_template(uint32_t id, std::u16string_view caption) {
  ui::DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.style = ui::kWsChild | ui::kDsControl;
  t.cx = 180;
  t.cy = 90;
  t.items = {{kPageEdit, ui::kClassEdit, u"", 10, 10, 80, 14,
              ui::kWsBorder | ui::kWsTabStop | ui::kEsAutoHScroll},
             {kPageEnd, ui::kClassButton, u"End", 10, 30, 50, 14, ui::kBsPush | ui::kWsTabStop}};
  return t;
}

struct Sheet {
  ui::DialogTemplate tpls[3] = {page_template(920, u"One"), page_template(921, u"Two"),
                                page_template(922, u"Three")};
  const char16_t* titles[3] = {u"General", u"Shape", u"Pen"};
  ui::SheetPage pages[3] = {};
  ui::SheetHeader hdr{};
  explicit Sheet(uint32_t help_pages = 0) {
    for (int i = 0; i < 3; ++i) {
      ui::SheetPage& p = pages[i];
      p.size = sizeof(ui::SheetPage);
      p.flags = ui::kPspUseTitle | ui::kPspUseCallback |
                ((help_pages >> i) & 1 ? uint32_t(ui::kPspHasHelp) : 0u);
      p.tpl = &tpls[i];
      p.title = titles[i];
      p.proc = page_proc;
      p.param = i;
      p.callback = page_callback;
    }
    hdr.size = sizeof(ui::SheetHeader);
    hdr.flags = ui::kPshPropTitle | ui::kPshPropSheetPage | ui::kPshNoApplyNow |
                ui::kPshUseCallback | ui::kPshHasHelp;
    hdr.caption = u"Rectangle";
    hdr.page_count = 3;
    hdr.start_page = 0;
    hdr.pages = pages;
    hdr.callback = [](ZorWnd, uint32_t, ui::LParam) -> int32_t { return 0; };
  }
  intptr_t run() { return ui::property_sheet(hdr); }
};

void reset_log() {
  g_sheet = {};
  page_of().clear();
}

int count_code(int page, int32_t code) {
  int n = 0;
  for (const Note& x : g_sheet.notes) n += (x.page == page && x.code == code) ? 1 : 0;
  return n;
}

TEST_F(ControlsTest, SheetMakesOnlyTheVisitedPagesAndAppliesThemInOrder) {
  reset_log();
  Sheet sheet;
  EXPECT_EQ(sheet.hdr.flags, 0x389u);
  EXPECT_EQ(sheet.pages[0].flags, 0x88u);
  robot::expect_dialog(u"Rectangle Properties", [](ZorWnd s) {
    EXPECT_EQ(robot::items(s, ui::kSheetTabId),
              (std::vector<std::u16string>{u"General", u"Shape", u"Pen"}));
    EXPECT_FALSE(robot::visible(s, ui::kSheetApplyId));
    EXPECT_TRUE(robot::visible(s, ui::kSheetHelpId));
    EXPECT_FALSE(robot::enabled(s, ui::kSheetHelpId));  // no page with help shown
    EXPECT_NE(ui::sheet_page(s, 0), 0u);
    EXPECT_EQ(ui::sheet_page(s, 1), 0u);
    EXPECT_EQ(ui::sheet_page(s, 2), 0u);
    // The page stands inside the tabs' display area and has the focus.
    ZorWnd p0 = ui::sheet_current_page(s);
    EXPECT_TRUE(ui::is_child(p0, robot::focus_window()));
    EXPECT_EQ(ui::get_parent(p0), s);
    // Tab goes through the page's controls, then the buttons, then the tabs.
    EXPECT_EQ(robot::focus_id(), kPageEdit);
    robot::tab();
    EXPECT_EQ(robot::focus_id(), kPageEnd);
    robot::tab();
    EXPECT_EQ(robot::focus_id(), static_cast<uint32_t>(ui::kIdOk));
    robot::tab();
    EXPECT_EQ(robot::focus_id(), static_cast<uint32_t>(ui::kIdCancel));
    robot::tab();
    EXPECT_EQ(robot::focus_id(), ui::kSheetTabId);
    robot::tab(true);
    EXPECT_EQ(robot::focus_id(), static_cast<uint32_t>(ui::kIdCancel));
    EXPECT_TRUE(robot::choose_item(s, ui::kSheetTabId, 2));
    EXPECT_EQ(ui::sheet_cur_sel(s), 2);
    EXPECT_NE(ui::sheet_page(s, 2), 0u);
    EXPECT_EQ(ui::sheet_page(s, 1), 0u);
    EXPECT_FALSE(ui::is_visible(p0));
    EXPECT_TRUE(ui::is_visible(ui::sheet_page(s, 2)));
    EXPECT_EQ(robot::text(ui::sheet_page(s, 2), kPageEdit), u"page 2");
    robot::click(s, ui::kIdOk);
  });
  EXPECT_EQ(sheet.run(), 1);
  EXPECT_EQ(g_sheet.created, (std::vector<int>{0, 2}));
  EXPECT_EQ(g_sheet.notes, (std::vector<Note>{{0, ui::kPsnSetActive},
                                              {0, ui::kPsnKillActive},
                                              {2, ui::kPsnSetActive},
                                              {2, ui::kPsnKillActive},
                                              {0, ui::kPsnApply},
                                              {2, ui::kPsnApply}}));
  // The page was handed the sheet's copy of its description, with its own value.
  ASSERT_NE(g_sheet.seen_desc[2], nullptr);
  EXPECT_NE(g_sheet.seen_desc[2], &sheet.pages[2]);
  // Asked before creation only for the pages made; added and released all.
  EXPECT_EQ(g_sheet.callbacks[0],
            (std::vector<int>{ui::kPspcbAddRef, ui::kPspcbCreate, ui::kPspcbRelease}));
  EXPECT_EQ(g_sheet.callbacks[1], (std::vector<int>{ui::kPspcbAddRef, ui::kPspcbRelease}));
}

TEST_F(ControlsTest, SheetStaysOpenOnThePageThatFindsItsValuesInvalid) {
  reset_log();
  Sheet sheet;
  robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd s) {
    robot::choose_item(s, ui::kSheetTabId, 2);
    robot::choose_item(s, ui::kSheetTabId, 1);
    // A page that must not be left keeps the tabs where they are.
    g_sheet.stay[1] = 1;
    robot::choose_item(s, ui::kSheetTabId, 0);
    EXPECT_EQ(ui::sheet_cur_sel(s), 1);
    EXPECT_EQ(robot::selected_index(s, ui::kSheetTabId), 1);
    g_sheet.stay[1] = 0;
    // OK: the third page answers invalid; the sheet stays open and shows it.
    g_sheet.apply_answer[2] = ui::kPsnRetInvalidNoChangePage;
    g_sheet.notes.clear();
    robot::click(s, ui::kIdOk);
    ASSERT_TRUE(ui::is_window(s));
    EXPECT_EQ(ui::sheet_cur_sel(s), 2);
    EXPECT_EQ(robot::selected_index(s, ui::kSheetTabId), 2);
    EXPECT_TRUE(ui::is_visible(ui::sheet_page(s, 2)));
    EXPECT_EQ(count_code(0, ui::kPsnApply), 1);
    EXPECT_EQ(count_code(1, ui::kPsnApply), 1);
    EXPECT_EQ(count_code(2, ui::kPsnApply), 1);
    // Corrected, OK closes it.
    g_sheet.apply_answer[2] = ui::kPsnRetNoError;
    robot::click(s, ui::kIdOk);
  });
  EXPECT_EQ(sheet.run(), 1);
}

TEST_F(ControlsTest, SheetCancelResetsOnlyTheCreatedPages) {
  reset_log();
  Sheet sheet;
  robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd s) {
    robot::choose_item(s, ui::kSheetTabId, 1);
    g_sheet.notes.clear();
    robot::escape();
  });
  EXPECT_EQ(sheet.run(), 0);
  EXPECT_EQ(g_sheet.notes,
            (std::vector<Note>{{1, ui::kPsnQueryCancel}, {0, ui::kPsnReset}, {1, ui::kPsnReset}}));
  EXPECT_EQ(count_code(0, ui::kPsnApply) + count_code(1, ui::kPsnApply), 0);
}

TEST_F(ControlsTest, SheetHelpReachesThePageShownWhenItHasHelp) {
  reset_log();
  Sheet sheet(/*help_pages=*/0b010);
  robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd s) {
    EXPECT_FALSE(robot::enabled(s, ui::kSheetHelpId));
    robot::choose_item(s, ui::kSheetTabId, 1);
    EXPECT_TRUE(robot::enabled(s, ui::kSheetHelpId));
    robot::click(s, ui::kSheetHelpId);
    EXPECT_EQ(count_code(1, ui::kPsnHelp), 1);
    robot::choose_item(s, ui::kSheetTabId, 2);
    EXPECT_FALSE(robot::enabled(s, ui::kSheetHelpId));
    robot::click(s, ui::kIdCancel);
  });
  EXPECT_EQ(sheet.run(), 0);
  EXPECT_EQ(count_code(0, ui::kPsnHelp) + count_code(2, ui::kPsnHelp), 0);
}

TEST_F(ControlsTest, SheetApplyButtonAppliesWithoutClosing) {
  reset_log();
  Sheet sheet;
  sheet.hdr.flags = ui::kPshPropSheetPage;  // plain title, Apply button, no Help button
  robot::expect_dialog(u"Rectangle", [](ZorWnd s) {
    EXPECT_TRUE(robot::visible(s, ui::kSheetApplyId));
    EXPECT_FALSE(robot::visible(s, ui::kSheetHelpId));
    EXPECT_FALSE(robot::enabled(s, ui::kSheetApplyId));
    ui::sheet_changed(s, ui::sheet_current_page(s));  // a page reports a change
    EXPECT_TRUE(robot::enabled(s, ui::kSheetApplyId));
    g_sheet.notes.clear();
    robot::click(s, ui::kSheetApplyId);
    EXPECT_TRUE(ui::is_window(s));
    EXPECT_FALSE(robot::enabled(s, ui::kSheetApplyId));
    EXPECT_EQ(g_sheet.notes, (std::vector<Note>{{0, ui::kPsnKillActive}, {0, ui::kPsnApply}}));
    robot::click(s, ui::kIdCancel);
  });
  EXPECT_EQ(sheet.run(), 0);
}

TEST_F(ControlsTest, SheetCtrlTabStepsThroughThePagesAndAPageMayRefuseToBeLeft) {
  reset_log();
  Sheet sheet;
  robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd s) {
    struct Step {
      uint32_t key, mods;
      int page;  // the page shown after the key
    };
    const Step steps[] = {
        {ui::kKeyTab, ui::kModCtrl, 1},
        {ui::kKeyTab, ui::kModCtrl, 2},
        {ui::kKeyTab, ui::kModCtrl, 0},  // round the end
        {ui::kKeyTab, ui::kModCtrl | ui::kModShift, 2},
        {ui::kKeyPageUp, ui::kModCtrl, 1},
        {ui::kKeyPageDown, ui::kModCtrl, 2},
    };
    for (const Step& st : steps) {
      robot::key(st.key, st.mods);
      EXPECT_EQ(ui::sheet_cur_sel(s), st.page) << "key " << st.key << " mods " << st.mods;
      EXPECT_EQ(robot::selected_index(s, ui::kSheetTabId), st.page);
      EXPECT_TRUE(ui::is_visible(ui::sheet_page(s, st.page)));
      // The focus follows into the page shown.
      EXPECT_TRUE(ui::is_child(ui::sheet_page(s, st.page), robot::focus_window()));
      EXPECT_EQ(robot::focus_id(), kPageEdit);
    }
    // Each step asked the page it left, then told the new one.
    EXPECT_EQ(count_code(2, ui::kPsnKillActive), 2);
    EXPECT_EQ(count_code(0, ui::kPsnSetActive), 2);
    // A page that answers 1 to kill-active keeps the sheet where it is.
    g_sheet.stay[2] = 1;
    robot::key(ui::kKeyTab, ui::kModCtrl);
    robot::key(ui::kKeyPageUp, ui::kModCtrl);
    EXPECT_EQ(ui::sheet_cur_sel(s), 2);
    EXPECT_EQ(robot::selected_index(s, ui::kSheetTabId), 2);
    g_sheet.stay[2] = 0;
    // With the focus on the tabs, the tabs keep it.
    robot::tab(true);  // from the page's first field back to the tabs
    ASSERT_EQ(robot::focus_id(), ui::kSheetTabId);
    robot::key(ui::kKeyTab, ui::kModCtrl);
    EXPECT_EQ(ui::sheet_cur_sel(s), 0);
    EXPECT_EQ(robot::focus_id(), ui::kSheetTabId);
    robot::click(s, ui::kIdCancel);
  });
  EXPECT_EQ(sheet.run(), 0);
}

// A page that hosts a child dialog of its own and passes the sheet's apply on to it.
struct Hosted {
  ZorWnd sub = 0;
  const ui::SheetPage* page_desc = nullptr;
  const ui::SheetPage* sub_desc = nullptr;
  ui::LResult sub_answer = 0;
  int sub_applies = 0;
} g_host;

intptr_t sub_proc(ZorWnd sub, uint32_t msg, ui::WParam, ui::LParam lp) {
  if (msg == ui::kMsgInitDialog) {
    g_host.sub_desc = reinterpret_cast<const ui::SheetPage*>(lp);
    return 1;
  }
  if (msg == ui::kMsgNotify &&
      reinterpret_cast<const ui::SheetNotify*>(lp)->hdr.code == ui::kPsnApply) {
    ++g_host.sub_applies;
    ui::set_msg_result(sub, g_host.sub_answer);
    return 1;
  }
  return 0;
}

intptr_t host_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgInitDialog) {
    g_host.page_desc = reinterpret_cast<const ui::SheetPage*>(lp);
    static ui::DialogTemplate sub = page_template(923, u"Sub");
    g_host.sub = ui::create_dialog(sub, page, sub_proc, lp);
    return 1;
  }
  if (msg == ui::kMsgNotify &&
      reinterpret_cast<const ui::SheetNotify*>(lp)->hdr.code == ui::kPsnApply) {
    ui::LResult r = ui::send(g_host.sub, ui::kMsgNotify, wp, lp);
    ui::set_msg_result(page, r != 0 ? ui::kPsnRetInvalidNoChangePage : ui::kPsnRetNoError);
    return 1;
  }
  return 0;
}

TEST_F(ControlsTest, SheetPageForwardsApplyToAHostedChildDialog) {
  reset_log();
  g_host = {};
  Sheet sheet;
  sheet.pages[0].proc = host_proc;
  g_host.sub_answer = ui::kPsnRetInvalidNoChangePage;
  robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd s) {
    // The child dialog got the same page description as the page.
    EXPECT_EQ(g_host.sub_desc, g_host.page_desc);
    EXPECT_EQ(ui::get_parent(g_host.sub), ui::sheet_page(s, 0));
    robot::click(s, ui::kIdOk);
    EXPECT_TRUE(ui::is_window(s));
    EXPECT_EQ(g_host.sub_applies, 1);
    g_host.sub_answer = ui::kPsnRetNoError;
    robot::click(s, ui::kIdOk);
  });
  EXPECT_EQ(sheet.run(), 1);
  EXPECT_EQ(g_host.sub_applies, 2);
}

TEST_F(ControlsTest, SheetFailsWhenAPageEndsItself) {
  // While it is made (the first page: the sheet never waits for input).
  reset_log();
  {
    Sheet sheet;
    g_sheet.end_at_init = 0;
    EXPECT_EQ(sheet.run(), -1);
  }
  // When its tab is first shown.
  reset_log();
  {
    Sheet sheet;
    g_sheet.end_at_init = 1;
    robot::expect_dialog(ui::kPropertySheetTemplateId,
                         [](ZorWnd s) { robot::choose_item(s, ui::kSheetTabId, 1); });
    EXPECT_EQ(sheet.run(), -1);
  }
  // A page that cannot be made when its tab is first shown (no window for it).
  reset_log();
  {
    Sheet sheet;
    robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd s) {
      ui::inject_failure(ui::FailPoint::kCreateWindow);
      robot::choose_item(s, ui::kSheetTabId, 1);
    });
    EXPECT_EQ(sheet.run(), -1);
  }
  // Later, from one of its own controls.
  reset_log();
  {
    Sheet sheet;
    robot::expect_dialog(ui::kPropertySheetTemplateId,
                         [](ZorWnd s) { robot::click(ui::sheet_current_page(s), kPageEnd); });
    EXPECT_EQ(sheet.run(), -1);
  }
  // A header without pages cannot make a sheet.
  ui::SheetHeader empty{};
  empty.size = sizeof(empty);
  EXPECT_EQ(ui::property_sheet(empty), -1);
}

}  // namespace
