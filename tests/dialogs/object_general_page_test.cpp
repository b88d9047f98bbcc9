// The General page of the object sheet, as a person sees and uses it: the sixteen
// raster operations, the stored one selected, OK refused until one is chosen, the
// flags rebuilt from the boxes, the clip region box for poly draw only, help.
#include <cstdlib>
#include <cstring>

#include "object_fixture.h"
#include "resources/object_templates.h"

namespace object_test {
namespace {

using vecdlg::kIdGeneralClipRegion;
using vecdlg::kIdGeneralRasterOp;
using vecdlg::kIdGeneralSelected;

// Checks the sheet's first page by collecting what its controls show inside the handler, since the
// windows are gone once the call returns, and comparing afterwards. Raster operations are numbered
// from 1 to 16 while list positions start at 0, so operation 13 sits at index 12. OK rebuilds the
// stored flags from the boxes, which drops bits that the object's kind does not use. Operation
// names come from string slots that keep their value after a call, so the test that changes two of
// them also puts them back.
TEST_F(ObjectSheetTest, GeneralPageListsTheSixteenRasterOperationsFromTheirSlots) {
  char16_t old[64] = {};
  // Slot 74 supplies the name of operation 6 and slot 84 that of operation 16, so slot and
  // operation differ by 68 in both. The current text of 74 is kept for restoring it later.
  ASSERT_EQ(Zor_VecDlgGetString(74, old), RC_SUCCESS);
  ASSERT_EQ(Zor_VecDlgSetString(74, u"Flip"), RC_SUCCESS);
  // An empty name must not remove the entry: operation 16 is still listed, with only its number
  // and dash.
  ASSERT_EQ(Zor_VecDlgSetString(84, u""), RC_SUCCESS);
  std::vector<std::u16string> seen;
  std::vector<uintptr_t> data;
  std::u16string captions[3];
  ObjectRecord r = record_of(OBJECT_LINE, 13, 0);
  new_object(OBJECT_LINE, &r, 0, [&](ZorWnd sheet) {
    ZorWnd general = page(sheet, 0);
    seen = robot::items(general, kIdGeneralRasterOp);
    const ZorWnd list = ui::get_dlg_item(general, kIdGeneralRasterOp);
    // Each item also carries its operation number, index + 1, as data. The number therefore does
    // not depend on the caption, which a changed slot can alter.
    for (int i = 0; i < ui::combo_count(list); ++i)
      data.push_back(ui::combo_get_item_data(list, i));
    captions[0] = robot::text(general, 28065);
    captions[1] = robot::text(general, kIdGeneralSelected);
    captions[2] = robot::text(general, 28067);
    cancel(sheet);
  });
  // Both names are restored before the checks, so the ASSERT below cannot end the test with
  // changed names left for later ones.
  Zor_VecDlgSetString(74, old);
  Zor_VecDlgSetString(84, u"Whiteness");
  const std::vector<std::u16string> expected = {
      u"1 - Blackness",    u"2 - Not Merge Pen",  u"3 - Mask Not Pen", u"4 - Not Copy Pen",
      u"5 - Mask Pen Not", u"6 - Flip",           u"7 - Xor Pen",      u"8 - Not Mask",
      u"9 - Mask Pen",     u"10 - Not Xor Pen",   u"11 - Nop",         u"12 - Merge Not Pen",
      u"13 - Copy Pen",    u"14 - Merge Pen Not", u"15 - Merge Pen",   u"16 - "};
  EXPECT_EQ(seen, expected);
  ASSERT_EQ(data.size(), 16u);
  for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i], i + 1);
  EXPECT_EQ(captions[0], u"Selection");
  EXPECT_EQ(captions[1], u"Selected");
  EXPECT_EQ(captions[2], u"Raster Operation");
}

TEST_F(ObjectSheetTest, GeneralPageShowsTheStoredRasterOperationOrNone) {
  struct Case {
    int32_t stored;
    int selected;
  };
  // Stored 13, 1 and 16 give the indexes 12, 0 and 15. The values 0 and 17 lie just outside the
  // range on either side and give -1, no selection.
  for (const Case c : {Case{13, 12}, Case{1, 0}, Case{16, 15}, Case{0, -1}, Case{17, -1}}) {
    SCOPED_TRACE(c.stored);
    ObjectRecord r = record_of(OBJECT_CIRCLE, c.stored, 0);
    // Neither an index nor the -1 of an empty selection, so a handler that did not run fails the
    // check.
    int selected = -2;
    std::u16string text;
    new_object(OBJECT_CIRCLE, &r, 0, [&](ZorWnd sheet) {
      ZorWnd general = page(sheet, 0);
      selected = robot::selected_index(general, kIdGeneralRasterOp);
      text = robot::selected_text(general, kIdGeneralRasterOp);
      cancel(sheet);
    });
    EXPECT_EQ(selected, c.selected);
    if (c.stored == 13) {
      EXPECT_EQ(text, u"13 - Copy Pen");
    }
  }
}

TEST_F(ObjectSheetTest, GeneralPageRefusesOkUntilARasterOperationIsChosen) {
  // Operation 17 is one past the last, so the list opens without a selection and OK has nothing to
  // store.
  ObjectRecord r = record_of(OBJECT_LINE, 17, 0);
  int beeps = 0;
  uint32_t focus = 0;
  bool still_open = false;
  const int32_t result = new_object(OBJECT_LINE, &r, 0, [&](ZorWnd sheet) {
    ZorWnd general = page(sheet, 0);
    robot::reset_beeps();
    ok(sheet);
    beeps = robot::default_beeps();
    focus = robot::focus_id();
    still_open = ui::is_window(sheet);
    ok(sheet);  // still refused
    // The counter is not reset between the two presses. It reads 1 after the first and 2 after the
    // second, hence the 1 + 2 expected below.
    beeps += robot::default_beeps();
    robot::choose_item(general, kIdGeneralRasterOp, 6);  // "7 - Xor Pen"
    ok(sheet);
  });
  EXPECT_EQ(result, RC_SUCCESS);
  EXPECT_EQ(beeps, 1 + 2);
  EXPECT_EQ(focus, kIdGeneralRasterOp);
  EXPECT_TRUE(still_open);
  // The unary plus passes a copy of the value, so the macro does not bind a reference to the
  // record's field.
  EXPECT_EQ(+r.header.rasterOp, 7);
}

TEST_F(ObjectSheetTest, GeneralPageRebuildsTheFlagsFromItsBoxes) {
  struct Case {
    const char* name;
    ObjectKind kind;
    uint32_t flags;
    bool click_selected;
    bool click_clip;
    bool clip_enabled;
    bool clip_checked;
    uint32_t after;
  };
  const Case cases[] = {
      {"selected, odd/even on a line", OBJECT_LINE, 0x21, false, false, false, false, 0x01},
      {"every bit on a polygon", OBJECT_POLYGON, 0xFFFFFFFF, false, false, false, false, 0x01},
      {"clip region on a rectangle", OBJECT_RECTANGLE, 0x10, false, false, false, false, 0x00},
      {"selection given", OBJECT_LINE, 0x00, true, false, false, false, 0x01},
      {"selection taken", OBJECT_LINE, 0x01, true, false, false, false, 0x00},
      {"poly draw keeps its bits", OBJECT_POLYDRAW, 0x31, false, false, true, true, 0x31},
      {"poly draw clip taken", OBJECT_POLYDRAW, 0x10, false, true, true, true, 0x00},
      {"poly draw clip given", OBJECT_POLYDRAW, 0x00, false, true, true, false, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRecord r = record_of(c.kind, 13, c.flags);
    // The two clip values start as the opposite of what is expected, so they fail the checks if
    // the handler does not run.
    bool enabled = !c.clip_enabled, checked = !c.clip_checked, selected = false;
    const int32_t result = new_object(c.kind, &r, 0, [&](ZorWnd sheet) {
      ZorWnd general = page(sheet, 0);
      enabled = robot::enabled(general, kIdGeneralClipRegion);
      checked = robot::checked(general, kIdGeneralClipRegion);
      selected = robot::checked(general, kIdGeneralSelected);
      if (c.click_selected) robot::click(general, kIdGeneralSelected);
      if (c.click_clip) robot::click(general, kIdGeneralClipRegion);
      ok(sheet);
    });
    EXPECT_EQ(result, RC_SUCCESS);
    EXPECT_EQ(enabled, c.clip_enabled);
    EXPECT_EQ(checked, c.clip_checked);
    EXPECT_EQ(selected, (c.flags & OBJF_SELECTED) != 0);
    EXPECT_EQ(+r.header.flags, c.after);
  }
}

TEST_F(ObjectSheetTest, GeneralPageAnswersHelpWithItsIdentifier) {
  ObjectRecord r = record_of(OBJECT_LINE, 13, 0);
  ZorWnd list = 0;
  new_object(OBJECT_LINE, &r, DLGF_HELP, [&](ZorWnd sheet) {
    ZorWnd general = page(sheet, 0);
    // Kept so that the recorded item can be compared with it after the sheet has closed.
    list = ui::get_dlg_item(general, kIdGeneralRasterOp);
    robot::help_on(general, kIdGeneralRasterOp);
    robot::click(sheet, ui::kSheetHelpId);
    cancel(sheet);
  });
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, uint32_t(DLG_HELP_GENERAL_PAGE));
  EXPECT_EQ(help_calls()[0].item, list);
  EXPECT_EQ(help_calls()[0].control_id, int32_t(kIdGeneralRasterOp));
  // new_object passes the fixture as user data, and the callback has to receive the same pointer.
  EXPECT_EQ(help_calls()[0].user_data, this);
  EXPECT_EQ(help_calls()[1].help_id, uint32_t(DLG_HELP_GENERAL_PAGE));
  // The sheet's Help button concerns no single control, so the item is 0 although the identifier
  // is the same.
  EXPECT_EQ(help_calls()[1].item, ZorWnd(0));
  // Without a callback context help does nothing (and nothing fails).
  help_calls().clear();
  new_object(OBJECT_LINE, &r, 0, [&](ZorWnd sheet) {
    robot::help_on(page(sheet, 0), kIdGeneralSelected);
    cancel(sheet);
  });
  EXPECT_TRUE(help_calls().empty());
}

TEST_F(ObjectSheetTest, GeneralPageCentresTheSheetOnItsOwner) {
  ui::register_class({"object_test_owner", ui::default_window_proc, 0, ui::kColourBtnFace + 1});
  const ZorWnd owner = ui::create_window("object_test_owner", u"", ui::kWsPopup | ui::kWsVisible, 0,
                                         20, 30, 700, 500, 0, 0);
  ASSERT_NE(owner, ZorWnd(0));
  ZorRect sheet_rect{};
  robot::expect_dialog(ui::kPropertySheetTemplateId, [&](ZorWnd sheet) {
    sheet_rect = ui::get_window_rect(sheet);
    cancel(sheet);
  });
  // Called directly because new_object passes 0 as the owner, and this test needs a real one.
  EXPECT_EQ(Zor_VecDlgNewObject(owner, &d, 0, OBJECT_LINE, nullptr, nullptr, 0, nullptr, nullptr),
            RC_USER_ABORT);
  // Read before the owner is destroyed, as its rectangle cannot be asked for afterwards.
  const ZorRect o = ui::get_window_rect(owner);
  ui::destroy_window(owner);
  // The sum of two opposite edges is twice the centre, which avoids halving. A difference of 1
  // allows for an odd remainder: a sheet 301 wide in an owner 700 wide leaves 399, which does not
  // split evenly.
  EXPECT_LE(std::abs((sheet_rect.left + sheet_rect.right) - (o.left + o.right)), 1);
  EXPECT_LE(std::abs((sheet_rect.top + sheet_rect.bottom) - (o.top + o.bottom)), 1);
}

TEST_F(ObjectSheetTest, GeneralPageLooksAsItShould) {
  // The flags 0x11 tick both the selection and the clip region box, and poly draw is the kind for
  // which the latter is enabled.
  ObjectRecord r = record_of(OBJECT_POLYDRAW, 13, 0x11);
  bool shot = false;
  new_object(OBJECT_POLYDRAW, &r, DLGF_HELP, [&](ZorWnd sheet) {
    page(sheet, 0);
    // The test checks only that the picture was saved. Judging the layout is left to whoever opens
    // the file.
    shot = robot::screenshot(sheet, testing::TempDir() + "object_general_page.png");
    cancel(sheet);
  });
  EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace object_test
