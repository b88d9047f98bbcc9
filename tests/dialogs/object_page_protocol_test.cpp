// The page protocol on a real property sheet with two pages written on it, as the
// object sheet's pages are: apply through a scratch copy (all or nothing), apply
// reaching a page again after a later page refused, kill-active keeping a page
// with a bad value, storage released at reset and at destroy.
#include <cstring>

#include "frame/frame.h"
#include "object/page_protocol.h"
#include "object_fixture.h"

namespace object_test {
namespace {

using vecdlg::PageContext;
using vecdlg::PageSpec;
using vecdlg::PageState;

// Runs a two-page property sheet under the robot and judges the page protocol by hook counters,
// the data and the sheet's end value. run() sets up both pages around one shared NumberData,
// registers the test's handler and returns when the sheet has ended. Messages caused by the
// handler's clicks reach first_proc or second_proc, which offer each to page_protocol first and
// deal only with what it leaves. Page 1's hooks carry typed values from the fields to a scratch
// copy and from there to the data, counting themselves in g_counts on the way.
constexpr uint32_t kIdNumber = 500;
constexpr uint32_t kIdSecond = 501;
constexpr uint32_t kIdAllow = 502;

struct NumberData {
  int32_t first;
  int32_t second;
};

// Page 1's hooks are the only ones that add to these figures, so a count says nothing about page
// 2.
struct Counts {
  int reads = 0;
  int commits = 0;
  int discards = 0;
  int releases = 0;
};
Counts g_counts;

// Page 1: two number fields, read in order into the scratch copy; the second is
// read only when the first is good, so a refusal leaves the data untouched.
PageState g_first;
bool read_first(ZorWnd page, const PageContext&, void* scratch) {
  ++g_counts.reads;
  auto& data = *static_cast<NumberData*>(scratch);
  // The && stops at the first bad field. With 55 and "x" typed, the first call succeeds and the
  // second fails, so the result is false while numbers still holds 1 and 2.
  return vecdlg::read_integer_field(page, kIdNumber, &data.first, 0, 100, true, true) &&
         vecdlg::read_integer_field(page, kIdSecond, &data.second, 0, 100, true, true);
}
// Takes both fields in one copy, so the data goes from one complete pair to the next. The scratch
// block must hold a whole NumberData, the size run() gives as dataSize.
void commit_first(ZorWnd, const PageContext&, void* data, void* scratch) {
  ++g_counts.commits;
  std::memcpy(data, scratch, sizeof(NumberData));
}
void discard_first(ZorWnd, const PageContext&, void*) {
  ++g_counts.discards;
}
void release_first(ZorWnd, const PageContext&) {
  ++g_counts.releases;
}
constexpr PageSpec kFirst{.helpId = 900,
                          .read = read_first,
                          .commit = commit_first,
                          .discard = discard_first,
                          .release = release_first};

intptr_t first_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  // The protocol has first claim on every message: when it returns true, its answer is passed on
  // as it is and the code below does not run.
  if (vecdlg::page_protocol(g_first, kFirst, page, msg, wp, lp, &answer)) return answer;
  if (msg == ui::kMsgInitDialog) {
    // Nothing in this file sets g_first.data, so filling the fields relies on page_protocol having
    // set it while still returning false for the init message.
    const auto& data = *static_cast<const NumberData*>(g_first.data);
    ui::set_dlg_item_int(page, kIdNumber, data.first, true);
    ui::set_dlg_item_int(page, kIdSecond, data.second, true);
    return 1;
  }
  return 0;
}

// Page 2: refuses apply and leaving while its box is unchecked; no hooks.
PageState g_second;
// Only gives a verdict. It leaves the scratch copy alone, although page 2's context points at the
// same numbers as page 1's.
bool read_second(ZorWnd page, const PageContext&, void*) {
  if (ui::is_dlg_button_checked(page, kIdAllow) == ui::kChecked) return true;
  ui::beep();
  return false;
}
constexpr PageSpec kSecond{.helpId = 901, .read = read_second};

intptr_t second_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (vecdlg::page_protocol(g_second, kSecond, page, msg, wp, lp, &answer)) return answer;
  return msg == ui::kMsgInitDialog ? 1 : 0;
}

// Both pages get all three controls under the same ids, so a control has to be looked up through
// its own page window, never by id alone.
ui::DialogTemplate page_template(uint32_t id) {
  ui::DialogTemplate t;
  t.id = id;
  t.caption = u"Page";
  t.style = ui::kWsChild | ui::kDsControl;
  t.cx = 160;
  t.cy = 60;
  t.items = {
      {kIdNumber, ui::kClassEdit, u"", 10, 10, 40, 14, ui::kWsBorder | ui::kWsTabStop},
      {kIdSecond, ui::kClassEdit, u"", 60, 10, 40, 14, ui::kWsBorder | ui::kWsTabStop},
      {kIdAllow, ui::kClassButton, u"Allow", 10, 30, 60, 10, ui::kBsAutoCheckBox | ui::kWsTabStop}};
  return t;
}

class PageProtocolTest : public ObjectSheetTest {
 protected:
  void SetUp() override {
    ObjectSheetTest::SetUp();
    // The counters are global to the file; without this reset the exact counts expected below
    // would include hooks run by earlier tests.
    g_counts = {};
  }
  // Rebuilds contexts and pages on each call and returns the sheet's end value: in these tests 1
  // after OK, 0 after Cancel and -1 when a page ends the dialog itself.
  intptr_t run(std::function<void(ZorWnd)> handler) {
    for (int i = 0; i < 2; ++i) {
      contexts[i] = PageContext{};
      contexts[i].flags = DLGF_HELP;
      contexts[i].helpCallback = &DialogTest::record_help;
      contexts[i].userData = this;
      pages[i] = ui::SheetPage{};
      pages[i].size = sizeof(ui::SheetPage);
      pages[i].flags = ui::kPspUseTitle | ui::kPspHasHelp;
      pages[i].tpl = &templates[i];
      pages[i].title = i == 0 ? u"Numbers" : u"Allow";
      pages[i].proc = i == 0 ? first_proc : second_proc;
      // Neither page procedure names a context, so this parameter is the way its address travels
      // to the protocol.
      pages[i].param = reinterpret_cast<ui::LParam>(&contexts[i]);
    }
    contexts[0].data = &numbers;
    contexts[0].dataSize = sizeof numbers;
    contexts[1].data = &numbers;
    contexts[1].dataSize = sizeof numbers;
    ui::SheetHeader header{};
    header.size = sizeof header;
    header.flags = ui::kPshPropTitle | ui::kPshNoApplyNow | ui::kPshHasHelp;
    header.caption = u"Test";
    header.page_count = 2;
    header.pages = pages;
    // Has to come before property_sheet, which does not return until the handler has brought the
    // sheet to its end.
    robot::expect_dialog(ui::kPropertySheetTemplateId, std::move(handler));
    return ui::property_sheet(header);
  }

  ui::DialogTemplate templates[2] = {page_template(990), page_template(991)};
  PageContext contexts[2] = {};
  ui::SheetPage pages[2] = {};
  NumberData numbers{1, 2};
};

TEST_F(PageProtocolTest, ApplyReachesAPageAgainAfterALaterPageRefused) {
  int shown_after_refusal = -1;
  const intptr_t end = run([&](ZorWnd sheet) {
    ZorWnd first = page(sheet, 0);
    robot::set_edit_text(first, kIdNumber, u"40");
    ZorWnd second = page(sheet, 1);
    // The box starts unchecked, and page 2 refuses to be left like that, so it is ticked before
    // going back to page 1.
    robot::click(second, kIdAllow);
    page(sheet, 0);
    // Page 2 turns invalid behind page 1's back: OK applies page 1, page 2 refuses.
    ui::check_dlg_button(second, kIdAllow, ui::kUnchecked);
    robot::click(sheet, ui::kIdOk);
    shown_after_refusal = ui::sheet_cur_sel(sheet);
    robot::click(second, kIdAllow);
    robot::click(sheet, ui::kIdOk);  // page 1 applies again over its own result
  });
  EXPECT_EQ(end, 1);
  EXPECT_EQ(shown_after_refusal, 1);
  // One commit for each OK: the first wrote page 1 before page 2 refused, the second wrote it
  // again.
  EXPECT_EQ(g_counts.commits, 2);
  EXPECT_EQ(numbers.first, 40);
  EXPECT_EQ(numbers.second, 2);
  EXPECT_GE(g_counts.releases, 1) << "released at destroy";
}

TEST_F(PageProtocolTest, ARefusedApplyLeavesThePageDataWhole) {
  const intptr_t end = run([&](ZorWnd sheet) {
    ZorWnd first = page(sheet, 0);
    robot::set_edit_text(first, kIdNumber, u"55");
    robot::set_edit_text(first, kIdSecond, u"x");
    robot::click(sheet, ui::kIdOk);  // the first field read well, the second did not
    EXPECT_EQ(robot::focus_id(), kIdSecond);
    EXPECT_EQ(numbers.first, 1) << "nothing of a refused apply reaches the data";
    robot::click(sheet, ui::kIdCancel);
  });
  EXPECT_EQ(end, 0);
  EXPECT_EQ(numbers.first, 1);
  EXPECT_EQ(numbers.second, 2);
  EXPECT_EQ(g_counts.commits, 0);
  EXPECT_GE(g_counts.discards, 1);
  EXPECT_GE(g_counts.releases, 1) << "released at reset";
}

TEST_F(PageProtocolTest, KillActiveKeepsAPageWithABadValue) {
  int beeps = 0;
  int shown = -1;
  const intptr_t end = run([&](ZorWnd sheet) {
    ZorWnd first = page(sheet, 0);
    // 500 is a well-formed number but lies outside the 0 to 100 that read_first allows.
    robot::set_edit_text(first, kIdNumber, u"500");
    robot::reset_beeps();
    robot::choose_item(sheet, ui::kSheetTabId, 1);
    shown = ui::sheet_cur_sel(sheet);
    beeps = robot::default_beeps();
    robot::set_edit_text(first, kIdNumber, u"7");
    robot::choose_item(sheet, ui::kSheetTabId, 1);
    EXPECT_EQ(ui::sheet_cur_sel(sheet), 1);
    robot::click(sheet, ui::kIdCancel);
  });
  EXPECT_EQ(end, 0);
  EXPECT_EQ(shown, 0) << "the page with the bad value stays";
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(g_counts.commits, 0) << "kill-active never writes the data";
  EXPECT_EQ(numbers.first, 1);
  EXPECT_EQ(g_counts.discards, 2);
}

TEST_F(PageProtocolTest, HelpNamesThePageShown) {
  run([&](ZorWnd sheet) {
    robot::click(sheet, ui::kSheetHelpId);
    page(sheet, 1);
    robot::click(sheet, ui::kSheetHelpId);
    // Page 2's box is still unchecked, so OK would be refused here; Cancel does not ask the page.
    robot::click(sheet, ui::kIdCancel);
  });
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, 900u);
  EXPECT_EQ(help_calls()[1].help_id, 901u);
}

TEST_F(PageProtocolTest, APageThatEndsTheSheetStillReleasesItsStorage) {
  // The page, not the sheet, is given to end_dialog, and the 3 does not come back: the sheet's
  // result is -1.
  const intptr_t end = run([&](ZorWnd sheet) { ui::end_dialog(ui::sheet_page(sheet, 0), 3); });
  EXPECT_EQ(end, -1);
  EXPECT_EQ(g_counts.releases, 1) << "no reset comes: destroy releases";
}

}  // namespace
}  // namespace object_test
