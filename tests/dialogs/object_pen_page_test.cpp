// The Pen page of the object sheet, as a person sees and uses it: the pen shown in
// the three owner-drawn lists, the width field and its up-down, the colour swatch
// and the colour dialog, what OK stores, what is refused, help, and the pictures
// of the lists' items.
#include <zor/cd.h>
#include <zor/gfx.h>

#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>
#include <string>

#include "golden.h"
#include "object/line_style_painter.h"
#include "object_fixture.h"
#include "resources/object_templates.h"

namespace object_test {
namespace {

using vecdlg::kIdPenColour;
using vecdlg::kIdPenEndCap;
using vecdlg::kIdPenJoin;
using vecdlg::kIdPenStyle;
using vecdlg::kIdPenWidth;
using vecdlg::kIdPenWidthSpin;

constexpr int kPenTab = 2;  // General, the shape page, Pen

// What the page shows of a pen.
struct Shown {
  int style = -2, cap = -2, join = -2;
  std::u16string width;
  uint32_t colour = 0xFFFFFFFFu;
};

Shown shown(ZorWnd pen) {
  Shown s;
  s.style = robot::selected_index(pen, kIdPenStyle);
  s.cap = robot::selected_index(pen, kIdPenEndCap);
  s.join = robot::selected_index(pen, kIdPenJoin);
  s.width = robot::text(pen, kIdPenWidth);
  s.colour = uint32_t(ui::get_user_data(ui::get_dlg_item(pen, kIdPenColour)));
  return s;
}

std::vector<uintptr_t> item_data(ZorWnd page, uint32_t id) {
  std::vector<uintptr_t> data;
  const ZorWnd list = ui::get_dlg_item(page, id);
  for (int i = 0; i < ui::combo_count(list); ++i) data.push_back(ui::combo_get_item_data(list, i));
  return data;
}

class PenPageTest : public ObjectSheetTest {
 protected:
  void SetUp() override {
    ObjectSheetTest::SetUp();
    bad_frees_before = ik_debug_bad_frees();
  }
  void TearDown() override {
    EXPECT_EQ(ik_debug_bad_frees(), bad_frees_before) << "a block was freed twice";
    ui::reset_sys_colours();
    ObjectSheetTest::TearDown();
  }

  // A line whose pen is `pen` (the rest of the record as a new line has it).
  static ObjectRecord line_with_pen(const PenInfo& pen) {
    ObjectRecord r = record_of(OBJECT_LINE);
    std::memcpy(&r.line.pen, &pen, sizeof pen);
    return r;
  }

  static PenInfo extended_pen(uint32_t style, uint32_t width = 1, ZorColour colour = 0) {
    PenInfo p{};
    p.size = sizeof(PenInfo);
    p.style = style;
    p.width = width;
    p.color = colour;
    p.extended = 1;
    return p;
  }

  static PenInfo pen_of(const ObjectRecord& r) {
    PenInfo p;
    std::memcpy(&p, &r.line.pen, sizeof p);
    return p;
  }

  uint32_t bad_frees_before = 0;
};

TEST_F(PenPageTest, ANewObjectsPenIsSolidWidthOneBlackRoundCapRoundJoin) {
  Shown s;
  std::vector<uintptr_t> styles, caps, joins;
  std::u16string captions[5];
  const int32_t r = new_object(OBJECT_LINE, nullptr, 0, [&](ZorWnd sheet) {
    ZorWnd pen = page(sheet, kPenTab);
    s = shown(pen);
    styles = item_data(pen, kIdPenStyle);
    caps = item_data(pen, kIdPenEndCap);
    joins = item_data(pen, kIdPenJoin);
    for (int i = 0; i < 5; ++i)
      captions[i] = robot::text(pen, std::array<uint32_t, 5>{28070, 28072, 28075, 28080, 28078}[i]);
    cancel(sheet);
  });
  EXPECT_EQ(r, RC_USER_ABORT);
  EXPECT_EQ(s.style, 0);
  EXPECT_EQ(s.width, u"1");
  EXPECT_EQ(s.colour, 0u);
  EXPECT_EQ(s.cap, 1) << "round";
  EXPECT_EQ(s.join, 2) << "round";
  EXPECT_EQ(styles, (std::vector<uintptr_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(caps, (std::vector<uintptr_t>{0x200, 0x000, 0x100}));
  EXPECT_EQ(joins, (std::vector<uintptr_t>{0x1000, 0x2000, 0x0000}));
  EXPECT_EQ(captions[0], u"Style");
  EXPECT_EQ(captions[1], u"Width");
  EXPECT_EQ(captions[2], u"Color");
  EXPECT_EQ(captions[3], u"Join");
  EXPECT_EQ(captions[4], u"Endcap");
  expect_nothing_left();
}

TEST_F(PenPageTest, ChosenStylesWidthAndColourAreStoredOnOk) {
  ObjectRef added{};
  const int32_t r = new_object(
      OBJECT_LINE, nullptr, DLGF_APPLY,
      [&](ZorWnd sheet) {
        ZorWnd pen = page(sheet, kPenTab);
        robot::choose_item(pen, kIdPenStyle, 1);  // dash
        robot::set_edit_text(pen, kIdPenWidth, u"5");
        robot::choose_item(pen, kIdPenEndCap, 2);  // square
        robot::choose_item(pen, kIdPenJoin, 1);    // miter
        ok(sheet);
      },
      &added);
  ASSERT_EQ(r, RC_SUCCESS);
  Fetched line;
  fetch(added, line);
  const PenInfo stored = pen_of(line.record);
  EXPECT_EQ(stored.style, 0x2101u);
  EXPECT_EQ(stored.width, 5u);
  EXPECT_EQ(stored.widthY, 0u) << "an extended pen keeps widthY 0";
  EXPECT_EQ(stored.extended, 1u);
  EXPECT_EQ(stored.color, 0u);
  expect_nothing_left();
}

// The three parts of the style word each select their list's item; a plain-form pen
// reaches the page converted to the extended form with round cap and join.
TEST_F(PenPageTest, AStoredPenIsShownPartByPart) {
  struct Case {
    PenInfo pen;
    int style, cap, join;
    const char16_t* width;
  };
  PenInfo plain{};
  plain.size = sizeof(PenInfo);
  plain.style = 2;  // dot
  plain.width = 7;
  plain.widthY = 7;
  plain.color = ZOR_RGB(1, 2, 3);
  const Case cases[] = {
      {extended_pen(0x0203, 3), 3, 0, 2, u"3"},                     // dash-dot, flat, round
      {extended_pen(0x1106, 40000), 6, 2, 0, u"40000"},             // inside frame, square, bevel
      {extended_pen(0x2004, 0), 4, 1, 1, u"0"},                     // dash-dot-dot, round, miter
      {extended_pen(0x0005, 4000000000u), 5, 1, 2, u"4000000000"},  // null; shown unsigned
      {plain, 2, 1, 2, u"7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pen.style);
    ObjectRecord rec = line_with_pen(c.pen);
    Shown s;
    new_object(OBJECT_LINE, &rec, 0, [&](ZorWnd sheet) {
      s = shown(page(sheet, kPenTab));
      cancel(sheet);
    });
    EXPECT_EQ(s.style, c.style);
    EXPECT_EQ(s.cap, c.cap);
    EXPECT_EQ(s.join, c.join);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.colour, c.pen.color);
  }
}

// Lower limit 32767, upper 0: the up arrow makes the pen thinner.
TEST_F(PenPageTest, TheWidthArrowsRunFromThirtyTwoThousandDownToZero) {
  struct Case {
    const char16_t* before;
    bool up;
    const char16_t* after;
  };
  const Case cases[] = {{u"1", true, u"0"},
                        {u"1", false, u"2"},
                        {u"0", true, u"0"},
                        {u"32767", false, u"32767"},
                        {u"32767", true, u"32766"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(u8(c.before) + (c.up ? " up" : " down"));
    std::u16string after;
    new_object(OBJECT_LINE, nullptr, 0, [&](ZorWnd sheet) {
      ZorWnd pen = page(sheet, kPenTab);
      robot::set_edit_text(pen, kIdPenWidth, c.before);
      const ZorWnd spin = ui::get_dlg_item(pen, kIdPenWidthSpin);
      const ZorRect box = ui::get_client_rect(spin);
      const int x = (box.right - box.left) / 2;
      const int h = box.bottom - box.top;
      robot::click_at(spin, ZorPoint{x, c.up ? h / 4 : h - h / 4});
      after = robot::text(pen, kIdPenWidth);
      cancel(sheet);
    });
    EXPECT_EQ(after, c.after);
  }
}

// Any number that fits 31 bits is a width, 0 and widths past the arrows' range
// included; anything else keeps the sheet open with a beep and the focus on the
// field.
TEST_F(PenPageTest, TheWidthFieldTakesAnyThirtyOneBitNumber) {
  struct Case {
    const char16_t* text;
    bool accepted;
    uint32_t width;
  };
  const Case cases[] = {{u"40000", true, 40000},
                        {u"2147483647", true, 2147483647u},
                        {u"0", true, 0},
                        {u"2147483648", false, 0},
                        {u"", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(u8(c.text));
    ObjectRecord rec = line_with_pen(extended_pen(0, 9));
    int beeps = 0;
    uint32_t focus = 0;
    const int32_t r = new_object(OBJECT_LINE, &rec, 0, [&](ZorWnd sheet) {
      ZorWnd pen = page(sheet, kPenTab);
      robot::set_edit_text(pen, kIdPenWidth, c.text);
      robot::reset_beeps();
      ok(sheet);
      if (c.accepted) return;
      beeps = robot::beeps();
      focus = robot::focus_id();
      cancel(sheet);
    });
    if (c.accepted) {
      EXPECT_EQ(r, RC_SUCCESS);
      EXPECT_EQ(pen_of(rec).width, c.width);
    } else {
      EXPECT_EQ(r, RC_USER_ABORT) << "OK was refused";
      EXPECT_EQ(beeps, 1);
      EXPECT_EQ(focus, kIdPenWidth);
      EXPECT_EQ(pen_of(rec).width, 9u) << "a refused page leaves the pen";
    }
  }
}

// A stored value outside a list leaves that list without a selection: OK is
// refused (beep, focus on the list) until the person chooses one.
TEST_F(PenPageTest, AListWithoutASelectionRefusesOkUntilOneIsChosen) {
  struct Case {
    uint32_t style;
    uint32_t list;
    uint32_t stored_after_choice;  // item 0 of that list chosen
  };
  const Case cases[] = {
      {0x0007, kIdPenStyle, 0x0000}, {0x0301, kIdPenEndCap, 0x0201}, {0x3001, kIdPenJoin, 0x1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ObjectRecord rec = line_with_pen(extended_pen(c.style));
    int selected = 0, beeps = 0;
    uint32_t focus = 0;
    const int32_t r = new_object(OBJECT_LINE, &rec, 0, [&](ZorWnd sheet) {
      ZorWnd pen = page(sheet, kPenTab);
      selected = robot::selected_index(pen, c.list);
      robot::reset_beeps();
      ok(sheet);
      beeps = robot::beeps();
      focus = robot::focus_id();
      EXPECT_EQ(pen_of(rec).style, c.style) << "nothing stored yet";
      robot::choose_item(pen, c.list, 0);
      ok(sheet);
    });
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(focus, c.list);
    EXPECT_EQ(r, RC_SUCCESS);
    EXPECT_EQ(pen_of(rec).style, c.stored_after_choice);
  }
}

// The colour dialog opens on the swatch's colour; a chosen colour goes into the
// swatch and the pen, a cancelled dialog changes nothing.
TEST_F(PenPageTest, TheSwatchOpensTheColourDialogOnThePensColour) {
  struct Case {
    uint32_t button;  // what the person presses in the colour dialog
    ZorColour after;
  };
  const ZorColour before = ZOR_RGB(0x12, 0x34, 0x56);
  for (const Case c : {Case{ui::kIdOk, ZOR_RGB(255, 0, 0)}, Case{ui::kIdCancel, before}}) {
    SCOPED_TRACE(c.button);
    ObjectRecord rec = line_with_pen(extended_pen(0, 1, before));
    std::u16string offered;
    uint32_t swatch = 0;
    const int32_t r = new_object(OBJECT_LINE, &rec, 0, [&](ZorWnd sheet) {
      ZorWnd pen = page(sheet, kPenTab);
      robot::expect_dialog(CD_TEMPLATE_ID, [&](ZorWnd picker) {
        offered = robot::text(picker, CD_ID_HEX);
        robot::click(picker, CD_ID_BASIC_FIRST + 8);  // red
        robot::click(picker, c.button);
      });
      robot::click(pen, kIdPenColour);
      swatch = uint32_t(ui::get_user_data(ui::get_dlg_item(pen, kIdPenColour)));
      ok(sheet);
    });
    EXPECT_EQ(r, RC_SUCCESS);
    EXPECT_EQ(offered, u"#123456");
    EXPECT_EQ(swatch, c.after);
    EXPECT_EQ(pen_of(rec).color, c.after);
  }
}

// A double click is one click and a double-click notification: one dialog. Other
// notifications of the button open nothing (a dialog without a handler would fail
// the test).
TEST_F(PenPageTest, OnlyTheSwatchsClickOpensTheColourDialog) {
  int dialogs = 0;
  new_object(OBJECT_LINE, nullptr, 0, [&](ZorWnd sheet) {
    ZorWnd pen = page(sheet, kPenTab);
    robot::expect_dialog(CD_TEMPLATE_ID, [&](ZorWnd picker) {
      ++dialogs;
      robot::click(picker, ui::kIdCancel);
    });
    robot::double_click(pen, kIdPenColour);
    const ZorWnd swatch = ui::get_dlg_item(pen, kIdPenColour);
    for (uint32_t code : {ui::kBnDoubleClicked, ui::kBnSetFocus, ui::kBnKillFocus})
      ui::send(pen, ui::kMsgCommand, ui::make_wparam(kIdPenColour, code),
               ui::LParam(uintptr_t(swatch)));
    cancel(sheet);
  });
  EXPECT_EQ(dialogs, 1);
}

// The one exception to Cancel: a colour chosen in the colour dialog is in the
// caller's pen at once, while the drawing stays as it was.
TEST_F(PenPageTest, AChosenColourStaysInTheCallersPenAfterCancel) {
  ObjectRecord stored = line_with_pen(extended_pen(0, 2, ZOR_RGB(0, 0, 0)));
  const ObjectRef ref = add(OBJECT_LINE, stored);
  ObjectRecord rec = line_with_pen(extended_pen(0, 2, ZOR_RGB(0, 0, 0)));
  remember();
  const int32_t r = edit_object(&ref, OBJECT_LINE, &rec, DLGF_APPLY, [&](ZorWnd sheet) {
    ZorWnd pen = page(sheet, kPenTab);
    robot::expect_dialog(CD_TEMPLATE_ID, [&](ZorWnd picker) {
      robot::click(picker, CD_ID_BASIC_FIRST + 8);
      robot::click(picker, ui::kIdOk);
    });
    robot::click(pen, kIdPenColour);
    robot::set_edit_text(pen, kIdPenWidth, u"6");
    cancel(sheet);
  });
  EXPECT_EQ(r, RC_USER_ABORT);
  EXPECT_EQ(pen_of(rec).color, ZOR_RGB(255, 0, 0));
  EXPECT_EQ(pen_of(rec).width, 2u) << "the rest of the pen waits for OK";
  EXPECT_TRUE(equal_to_before());
  expect_nothing_left();
}

TEST_F(PenPageTest, HelpNamesThePageAndForF1TheControl) {
  std::vector<std::pair<uint32_t, ZorWnd>> asked;
  const int32_t r = new_object(OBJECT_LINE, nullptr, DLGF_HELP, [&](ZorWnd sheet) {
    ZorWnd pen = page(sheet, kPenTab);
    for (uint32_t id : {kIdPenStyle, kIdPenJoin, kIdPenEndCap}) {
      robot::focus(pen, id);
      robot::f1();
      asked.emplace_back(id, ui::get_dlg_item(pen, id));
    }
    robot::click(sheet, ui::kSheetHelpId);
    cancel(sheet);
  });
  EXPECT_EQ(r, RC_USER_ABORT);
  ASSERT_EQ(help_calls().size(), 4u);
  for (size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(asked[i].first);
    EXPECT_EQ(help_calls()[i].help_id, uint32_t(DLG_HELP_PEN_PAGE));
    EXPECT_EQ(help_calls()[i].item, asked[i].second);
    EXPECT_EQ(help_calls()[i].control_id, int32_t(asked[i].first));
    EXPECT_EQ(help_calls()[i].user_data, this);
  }
  EXPECT_EQ(help_calls()[3].help_id, uint32_t(DLG_HELP_PEN_PAGE));
  EXPECT_EQ(help_calls()[3].item, ZorWnd(0));
  EXPECT_EQ(help_calls()[3].control_id, 0);
}

// The end cap and join pictures are 2.3 times as tall as the font proposes, in
// the field and in the list; the line styles keep the proposal.
TEST_F(PenPageTest, CapAndJoinItemsAreTheProposedHeightTimesTwoPointThree) {
  struct Heights {
    int field = 0, item = 0;
  };
  Heights style, cap, join;
  new_object(OBJECT_LINE, nullptr, 0, [&](ZorWnd sheet) {
    ZorWnd pen = page(sheet, kPenTab);
    auto heights = [&](uint32_t id) {
      const ZorWnd list = ui::get_dlg_item(pen, id);
      return Heights{int(ui::send(list, ui::kMsgComboGetItemHeight, ui::WParam(-1), 0)),
                     int(ui::send(list, ui::kMsgComboGetItemHeight, 0, 0))};
    };
    style = heights(kIdPenStyle);
    cap = heights(kIdPenEndCap);
    join = heights(kIdPenJoin);
    cancel(sheet);
  });
  // The line style list shows what the font proposes.
  const int proposed = style.item;
  ASSERT_GT(proposed, 0);
  EXPECT_EQ(style.field, proposed);
  for (const Heights& h : {cap, join}) {
    EXPECT_EQ(h.field, proposed * 23 / 10);
    EXPECT_EQ(h.item, proposed * 23 / 10);
  }
}

// The pictures of every item of the three lists, drawn by the page for the list,
// normal (left) and selected (right), with the window white and the highlight navy;
// and the same line styles as the hatch brush page draws them.
TEST_F(PenPageTest, ListItemPicturesAsTheListsDrawThem) {
  ui::set_sys_colour(ui::kColourWindow, ZOR_RGB(255, 255, 255));
  ui::set_sys_colour(ui::kColourHighlight, ZOR_RGB(0, 0, 128));
  struct List {
    uint32_t id;
    const char* golden;
  };
  const List lists[] = {
      {kIdPenStyle, "pen_line_styles"}, {kIdPenEndCap, "pen_end_caps"}, {kIdPenJoin, "pen_joins"}};
  // Item i of a list of `count` items, w x h each, drawn by `draw` in both states.
  auto sheet_of_items = [](int count, int w, int h,
                           const std::function<void(ui::DrawItem&)>& draw) {
    const int pitch = h + 3;  // the background reaches one row below the item
    gfx::Surface s(2 * w + 4, count * pitch + 1, ZOR_RGB(192, 192, 192));
    ZorDC dc = gfx::create_dc(&s);
    for (int i = 0; i < count; ++i)
      for (int selected = 0; selected < 2; ++selected) {
        ui::DrawItem di{};
        di.ctl_type = ui::kOdtComboBox;
        di.item_id = i;
        di.item_action = ui::kOdaDrawEntire;
        di.item_state = selected ? ui::kOdsSelected : 0;
        di.dc = dc;
        const int left = selected * (w + 4);
        di.item_rect = ZorRect{left, i * pitch, left + w, i * pitch + h};
        draw(di);
      }
    gfx::delete_dc(dc);
    return s;
  };
  std::vector<gfx::Surface> pictures;
  gfx::Surface hatch_styles;
  new_object(OBJECT_LINE, nullptr, 0, [&](ZorWnd sheet) {
    ZorWnd pen = page(sheet, kPenTab);
    for (const List& l : lists) {
      const ZorWnd list = ui::get_dlg_item(pen, l.id);
      const int w = ui::get_client_rect(list).right - 4;
      const int h = int(ui::send(list, ui::kMsgComboGetItemHeight, 0, 0));
      pictures.push_back(sheet_of_items(ui::combo_count(list), w, h, [&](ui::DrawItem& di) {
        di.ctl_id = l.id;
        di.item_wnd = list;
        di.item_data = ui::combo_get_item_data(list, di.item_id);
        ui::send(pen, ui::kMsgDrawItem, l.id, ui::LParam(&di));
      }));
      if (l.id == kIdPenStyle)
        hatch_styles = sheet_of_items(vecdlg::kLineStyleCount, w, h, [](ui::DrawItem& di) {
          vecdlg::draw_line_style_item(di, vecdlg::kHatchPageLineStyles);
        });
    }
    cancel(sheet);
  });
  ASSERT_EQ(pictures.size(), std::size(lists));
  const std::string dir = std::string(ZOR_TEST_DATA) + "/golden/object/";
  for (size_t i = 0; i < pictures.size(); ++i)
    expect_matches_golden(pictures[i], dir + lists[i].golden + ".png");
  expect_matches_golden(hatch_styles, dir + "hatch_line_styles.png");
}

// Every step of making the join pictures can fail: the page then works without the
// pictures after it, and nothing is left behind.
TEST_F(PenPageTest, JoinPicturesThatCannotBeMadeLeaveThePageWorking) {
  for (uint32_t n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    ObjectRecord rec = line_with_pen(extended_pen(0x2000, 4));
    const int32_t r = new_object(OBJECT_LINE, &rec, 0, [&](ZorWnd sheet) {
      ik_debug_fail_nth(n);
      ZorWnd pen = page(sheet, kPenTab);
      ik_debug_fail_nth(0);
      EXPECT_EQ(robot::selected_index(pen, kIdPenJoin), 1);
      robot::choose_item(pen, kIdPenJoin, 0);
      EXPECT_TRUE(robot::screenshot(sheet, testing::TempDir() + "pen_page_no_joins.png"));
      ok(sheet);
    });
    EXPECT_EQ(r, RC_SUCCESS);
    EXPECT_EQ(pen_of(rec).style, 0x1000u);
    expect_nothing_left();
  }
}

TEST_F(PenPageTest, Pictures) {
  const int32_t r = new_object(OBJECT_LINE, nullptr, 0, [&](ZorWnd sheet) {
    ZorWnd pen = page(sheet, kPenTab);
    EXPECT_TRUE(robot::screenshot(sheet, testing::TempDir() + "pen_page.png"));
    robot::focus(pen, kIdPenColour);
    EXPECT_TRUE(robot::screenshot(sheet, testing::TempDir() + "pen_page_swatch_focused.png"));
    // Each list open, as the person sees it.
    for (uint32_t id : {kIdPenStyle, kIdPenJoin, kIdPenEndCap}) {
      const ZorWnd list = ui::get_dlg_item(pen, id);
      ui::combo_show_dropdown(list, true);
      robot::settle();
      EXPECT_TRUE(
          robot::screenshot(ui::combo_list_window(list),
                            testing::TempDir() + "pen_page_list_" + std::to_string(id) + ".png"));
      ui::combo_show_dropdown(list, false);
    }
    cancel(sheet);
  });
  EXPECT_EQ(r, RC_USER_ABORT);
}

}  // namespace
}  // namespace object_test
