// The text page, driven through the object sheet's exports by the robot on a real
// drawing: what it shows, how it reads the alignment, the options, the sizes and
// the text (lines typed with Enter, long texts, no text at all), the Font button,
// a text block that cannot be had, and the blocks every reading makes and frees.
#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/ui_fontdlg.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "object_fixture.h"

namespace {

using object_test::u8;

constexpr uint32_t kTemplate = 28175;
constexpr uint32_t kX = 28177, kY = 28178, kZ = 28179;
constexpr uint32_t kHorizontal = 28182, kVertical = 28183;
constexpr uint32_t kHitRect = 28184, kForceCurves = 29999;
constexpr uint32_t kEdit = 28186, kFontButton = 28188;
constexpr uint32_t kHeight = 28189, kWidth = 28190;

// A text block as a caller makes one (ik_alloc, terminated).
char16_t* text_block(std::u16string_view text) {
  auto* block = static_cast<char16_t*>(ik_alloc(uint32_t((text.size() + 1) * sizeof(char16_t))));
  std::memcpy(block, text.data(), text.size() * sizeof(char16_t));
  block[text.size()] = 0;
  return block;
}

std::u16string face_of(const ZorLogFont& f) {
  return std::u16string(f.faceName);
}

// Fields of the packed records that are not aligned are compared as values (+x),
// never bound to a reference.
class TextPage : public object_test::ObjectSheetTest {
 protected:
  void TearDown() override {
    ik_free(caller.text);
    object_test::ObjectSheetTest::TearDown();
  }

  // The caller's text record: a marker in every byte, then a sound header, an
  // extended pen, a font and the values given.
  void make_caller(uint32_t flags, std::u16string_view text) {
    std::memset(static_cast<void*>(&record), 0x5A, sizeof record);
    record.header.size = vk_object_size(OBJECT_TEXT);
    record.header.kind = OBJECT_TEXT;
    record.header.rasterOp = 13;
    record.header.flags = 0;
    record.header.layerId = 0;  // the active layer
    record.header.groupId = 0;
    TextObject& t = caller;
    t.anchor.x = 1.25;
    t.anchor.y = -2.5;
    t.anchor.z = 0.1234567891;
    t.text = text.empty() ? nullptr : text_block(text);
    t.textFlags = flags;
    t.charHeight = 3.5;
    t.charWidth = 0;
    t.pen.size = sizeof(PenInfo);
    t.pen.style = 0;
    t.pen.width = 1;
    t.pen.widthY = 0;
    t.pen.color = 0;
    t.pen.extended = 1;
    t.brush.kind = BRUSH_STANDARD;
    std::memset(static_cast<void*>(&t.font), 0, sizeof t.font);
    t.font.size = sizeof(TextFont);
    t.font.font.height = -13;
    t.font.font.escapement = 900;
    const char16_t face[] = u"Liberation Sans";
    std::memcpy(t.font.font.faceName, face, sizeof face);
  }

  // Runs Zor_VecDlgNewObject (the caller's record unless `own`) with `act` on the
  // text page (tab 1).
  int32_t on_page(uint32_t flags, std::function<void(ZorWnd sheet, ZorWnd page)> act,
                  bool own = false) {
    return new_object(OBJECT_TEXT, own ? nullptr : &record, flags, [&](ZorWnd sheet) {
      const ZorWnd p = page(sheet, 1);
      ASSERT_NE(p, 0u);
      ASSERT_EQ(ui::dialog_template_id(p), kTemplate);
      robot::reset_beeps();
      act(sheet, p);
    });
  }

  // The page's apply, as the sheet sends it to every created page at OK.
  static ui::LResult apply(ZorWnd sheet, ZorWnd p) {
    ui::SheetNotify n{{sheet, 0, ui::kPsnApply}, 0, 1};
    ui::send(p, ui::kMsgNotify, 0, reinterpret_cast<ui::LParam>(&n));
    return ui::get_msg_result(p);
  }

  ObjectRecord record{};
  TextObject& caller = record.text;
};

// ---- What the page shows --------------------------------------------------------

TEST_F(TextPage, ShowsTheRecordWithItsCaptionsAndLists) {
  make_caller(0, u"first\r\nsecond");
  EXPECT_EQ(
      on_page(0,
              [&](ZorWnd sheet, ZorWnd p) {
                EXPECT_EQ(tabs(sheet)[1], u"Text");
                EXPECT_EQ(robot::text(p, kX), u"1.250000");
                EXPECT_EQ(robot::text(p, kY), u"-2.500000");
                EXPECT_EQ(robot::text(p, kZ), u"0.123457");
                EXPECT_EQ(robot::text(p, kHeight), u"3.500000");
                EXPECT_EQ(robot::text(p, kWidth), u"0.000000");
                EXPECT_EQ(robot::text(p, kEdit), u"first\r\nsecond");
                EXPECT_EQ(robot::items(p, kHorizontal),
                          (std::vector<std::u16string>{u"0 - Left", u"1 - Right", u"2 - Center"}));
                EXPECT_EQ(robot::items(p, kVertical),
                          (std::vector<std::u16string>{u"0 - Top", u"4 - Bottom", u"8 - Center"}));
                const std::pair<uint32_t, const char16_t*> captions[] = {
                    {28176, u"Point"},         {28180, u"Horizontal"},
                    {28181, u"Vertical"},      {kHitRect, u"Hit Test Rectangle"},
                    {28185, u"Text"},          {28187, u"Font"},
                    {kFontButton, u"Font..."}, {28191, u"Char Width"},
                    {28192, u"Char Height"},   {kForceCurves, u"Force line/curve rendering"}};
                for (const auto& [id, text] : captions)
                  EXPECT_EQ(robot::text(p, id), text) << "control " << id;
                cancel(sheet);
              }),
      RC_USER_ABORT);
  expect_nothing_left();
}

// Each list selects the last item whose bits are all in the flags; the boxes show
// the two option bits.
TEST_F(TextPage, AlignmentAndOptionsComeFromTheFlags) {
  struct Case {
    uint32_t flags;
    const char16_t* horizontal;
    const char16_t* vertical;
    bool hit_rect, force_curves;
  } cases[] = {
      {0, u"0 - Left", u"0 - Top", false, false},
      {3, u"2 - Center", u"0 - Top", false, false},
      {12, u"0 - Left", u"8 - Center", false, false},
      {1 | 4, u"1 - Right", u"4 - Bottom", false, false},
      {2 | 8 | 16, u"2 - Center", u"8 - Center", true, false},
      {32 | 64, u"0 - Left", u"0 - Top", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags));
    make_caller(c.flags, u"");
    on_page(0, [&](ZorWnd sheet, ZorWnd p) {
      EXPECT_EQ(robot::selected_text(p, kHorizontal), c.horizontal);
      EXPECT_EQ(robot::selected_text(p, kVertical), c.vertical);
      EXPECT_EQ(robot::checked(p, kHitRect), c.hit_rect);
      EXPECT_EQ(robot::checked(p, kForceCurves), c.force_curves);
      cancel(sheet);
    });
  }
}

// ---- What apply writes --------------------------------------------------------------

// The flags are rebuilt from the lists and boxes: bits the page does not show are
// gone, what the person chose is there. Everything else of the record but the
// page's fields passes through.
TEST_F(TextPage, ApplyRebuildsTheFlagsFromWhatIsChosen) {
  struct Case {
    uint32_t flags;
    std::function<void(ZorWnd)> choose;
    uint32_t expected;
  } cases[] = {
      {64, [](ZorWnd) {}, 0},
      {64 | 16 | 3, [](ZorWnd) {}, 16 | 2},
      {0,
       [](ZorWnd p) {
         robot::choose_item(p, kHorizontal, u"1 - Right");
         robot::choose_item(p, kVertical, u"4 - Bottom");
         robot::click(p, kHitRect);
         robot::click(p, kForceCurves);
       },
       1 | 4 | 16 | 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags));
    make_caller(c.flags, u"");
    ObjectRecord expected = record;
    expected.text.textFlags = c.expected;
    EXPECT_EQ(on_page(0,
                      [&](ZorWnd sheet, ZorWnd p) {
                        c.choose(p);
                        ok(sheet);
                      }),
              RC_SUCCESS);
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof(TextObject)), 0);
  }
}

TEST_F(TextPage, TypedValuesReachTheRecordAndTheSizesRefuseNegatives) {
  make_caller(0, u"");
  EXPECT_EQ(on_page(0,
                    [&](ZorWnd sheet, ZorWnd p) {
                      robot::set_edit_text(p, kX, u"10");
                      robot::set_edit_text(p, kY, u"-0.5");
                      robot::set_edit_text(p, kZ, u"2e3");
                      robot::set_edit_text(p, kWidth, u"0");
                      // Below 0 by more than the tolerance: refused at OK, the
                      // focus on the field; nothing is written.
                      for (uint32_t field : {kHeight, kWidth}) {
                        robot::set_edit_text(p, field, u"-0.002");
                        robot::reset_beeps();
                        ok(sheet);
                        EXPECT_EQ(robot::default_beeps(), 1);
                        EXPECT_EQ(robot::focus_id(), field);
                        EXPECT_EQ(ui::sheet_cur_sel(sheet), 1);
                        EXPECT_EQ(caller.anchor.x, 1.25);
                        robot::set_edit_text(p, field, u"0");
                      }
                      robot::set_edit_text(p, kX, u"");
                      ok(sheet);
                      EXPECT_EQ(robot::focus_id(), kX) << "an empty anchor field is refused";
                      robot::set_edit_text(p, kX, u"10");
                      ok(sheet);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(caller.anchor.x, 10);
  EXPECT_EQ(caller.anchor.y, -0.5);
  EXPECT_EQ(caller.anchor.z, 2000);
  EXPECT_EQ(+caller.charHeight, 0);
  EXPECT_EQ(+caller.charWidth, 0);
  EXPECT_EQ(caller.anchor.reserved, 0x5A5A5A5Au) << "the point's reserved bytes stay";
  EXPECT_EQ(caller.font.size, sizeof(TextFont));
}

// A list without a selection (no item can have been chosen) refuses the page.
TEST_F(TextPage, AnAlignmentListWithoutSelectionRefuses) {
  for (uint32_t list : {kHorizontal, kVertical}) {
    make_caller(0, u"");
    on_page(0, [&](ZorWnd sheet, ZorWnd p) {
      ui::combo_set_cur_sel(ui::get_dlg_item(p, list), -1);
      ok(sheet);
      EXPECT_EQ(robot::default_beeps(), 1);
      EXPECT_EQ(robot::focus_id(), list);
      cancel(sheet);
    });
  }
}

// ---- The text -------------------------------------------------------------------

// No text gives no block at all, and the record's old text is freed.
TEST_F(TextPage, AnEmptyFieldGivesNoTextAndFreesTheOldOne) {
  make_caller(0, u"old");
  EXPECT_EQ(on_page(0,
                    [&](ZorWnd sheet, ZorWnd p) {
                      robot::set_edit_text(p, kEdit, u"");
                      ok(sheet);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(+caller.text, nullptr);
  EXPECT_EQ(blocks_after, blocks_before - 1) << "the old text is freed";
  EXPECT_EQ(ik_debug_bad_frees(), 0u);
}

// Enter in the field starts a new line (the sheet stays open), and the record and
// the drawing keep the lines as typed, with their CR LF pairs.
TEST_F(TextPage, LinesTypedWithEnterAreKept) {
  ObjectRef added{};
  const int32_t r = new_object(
      OBJECT_TEXT, nullptr, DLGF_APPLY,
      [&](ZorWnd sheet) {
        const ZorWnd p = page(sheet, 1);
        robot::focus(p, kEdit);
        robot::type(u"one");
        robot::enter();
        robot::type(u"two");
        robot::enter();
        robot::enter();
        robot::type(u"four");
        EXPECT_EQ(robot::open_dialogs().size(), 1u) << "Enter closed the sheet";
        EXPECT_EQ(robot::text(p, kEdit), u"one\r\ntwo\r\n\r\nfour");
        ok(sheet);
      },
      &added);
  ASSERT_EQ(r, RC_SUCCESS);
  expect_nothing_left();
  object_test::Fetched held;
  fetch(added, held);
  ASSERT_NE(+held.record.text.text, nullptr);
  EXPECT_EQ(std::u16string(held.record.text.text), u"one\r\ntwo\r\n\r\nfour");
}

// 100,000 units of text, letters of several scripts and characters beyond the
// basic plane among them, come back whole: in a new block of the record, and in
// the drawing.
TEST_F(TextPage, ALongTextIsKeptWhole) {
  std::u16string text;
  const std::u16string pieces[] = {u"abc ", u"\u00e9\u00df\u00f8 ", u"\u4e2d\u6587 ",
                                   u"\U0001F600 ", u"\r\n"};
  for (size_t i = 0; text.size() < 100000; ++i) text += pieces[i % std::size(pieces)];
  text.resize(100000);
  make_caller(0, text);
  const char16_t* old = caller.text;
  ObjectRef added{};
  EXPECT_EQ(new_object(
                OBJECT_TEXT, &record, DLGF_APPLY,
                [&](ZorWnd sheet) {
                  const ZorWnd p = page(sheet, 1);
                  EXPECT_EQ(ui::get_text_length(ui::get_dlg_item(p, kEdit)), 100000u);
                  ok(sheet);
                },
                &added),
            RC_SUCCESS);
  ASSERT_NE(+caller.text, nullptr);
  EXPECT_NE(+caller.text, old) << "apply hands the record a block of its own";
  EXPECT_EQ(ik_block_size(caller.text), (100000u + 1) * sizeof(char16_t));
  EXPECT_EQ(std::u16string(caller.text), text);
  object_test::Fetched held;
  fetch(added, held);
  ASSERT_NE(+held.record.text.text, nullptr);
  EXPECT_EQ(std::u16string(held.record.text.text), text);
}

// Leaving the page reads it into a scratch record and frees the text that reading
// made; going back and leaving again makes and frees another.
TEST_F(TextPage, LeavingThePageFreesTheTextItRead) {
  make_caller(0, u"kept");
  EXPECT_EQ(on_page(0,
                    [&](ZorWnd sheet, ZorWnd p) {
                      robot::set_edit_text(p, kEdit, u"typed text");
                      const uint32_t blocks = ik_debug_blocks();
                      const uint32_t allocations = ik_debug_alloc_count();
                      for (int i = 0; i < 2; ++i) {
                        page(sheet, 0);
                        EXPECT_EQ(ui::sheet_cur_sel(sheet), 0) << "a valid page may be left";
                        page(sheet, 1);
                      }
                      EXPECT_GE(ik_debug_alloc_count(), allocations + 2) << "each leave reads";
                      EXPECT_EQ(ik_debug_blocks(), blocks);
                      EXPECT_EQ(std::u16string(caller.text), u"kept");
                      // A refused leave frees what it read as well.
                      robot::set_edit_text(p, kHeight, u"");
                      robot::choose_item(sheet, ui::kSheetTabId, 0);
                      EXPECT_EQ(ui::sheet_cur_sel(sheet), 1);
                      EXPECT_EQ(ik_debug_blocks(), blocks);
                      cancel(sheet);
                    }),
            RC_USER_ABORT);
  expect_nothing_left();
  EXPECT_EQ(std::u16string(caller.text), u"kept");
}

// Applied twice (OK refused by a later page, then OK again), the record holds the
// last text and the one before is freed; the caller's record keeps its own text
// until OK.
TEST_F(TextPage, ApplyTwiceKeepsOneText) {
  make_caller(0, u"old");
  on_page(0, [&](ZorWnd sheet, ZorWnd p) {
    robot::set_edit_text(p, kEdit, u"first");
    EXPECT_EQ(apply(sheet, p), ui::kPsnRetNoError);
    EXPECT_EQ(std::u16string(caller.text), u"old");
    const uint32_t blocks = ik_debug_blocks();
    robot::set_edit_text(p, kEdit, u"second");
    EXPECT_EQ(apply(sheet, p), ui::kPsnRetNoError);
    EXPECT_EQ(std::u16string(caller.text), u"old");
    EXPECT_EQ(ik_debug_blocks(), blocks);
    robot::set_edit_text(p, kHeight, u"-1");
    EXPECT_EQ(apply(sheet, p), ui::kPsnRetInvalidNoChangePage);
    EXPECT_EQ(std::u16string(caller.text), u"old");
    EXPECT_EQ(ik_debug_blocks(), blocks);
    robot::set_edit_text(p, kHeight, u"1");
    ok(sheet);
  });
  EXPECT_EQ(std::u16string(caller.text), u"second");
  EXPECT_EQ(ik_debug_bad_frees(), 0u);
}

// No block for the text: "Out of memory!" titled "Text", the page stays and the
// record keeps its text; the next OK works.
TEST_F(TextPage, ATextBlockThatCannotBeHadIsReported) {
  make_caller(0, u"old");
  const ObjectRecord before = record;
  std::u16string title, message;
  EXPECT_EQ(on_page(0,
                    [&](ZorWnd sheet, ZorWnd p) {
                      robot::set_edit_text(p, kEdit, u"new text");
                      robot::expect_dialog(ui::kMessageBoxTemplateId, [&](ZorWnd box) {
                        title = robot::caption(box);
                        message = robot::text(box, ui::kMessageBoxTextId);
                        robot::click(box, ui::kIdOk);
                      });
                      ik_debug_fail_nth(1);
                      ok(sheet);
                      ik_debug_fail_nth(0);
                      EXPECT_EQ(robot::open_dialogs().size(), 1u) << "the sheet stays open";
                      EXPECT_EQ(ui::sheet_cur_sel(sheet), 1);
                      EXPECT_EQ(std::memcmp(&record, &before, sizeof(TextObject)), 0);
                      ok(sheet);
                    }),
            RC_SUCCESS);
  EXPECT_EQ(title, u"Text");
  EXPECT_EQ(message, u"Out of memory!");
  EXPECT_EQ(std::u16string(caller.text), u"new text");
}

// ---- The font -----------------------------------------------------------------------

// The chooser edits the working description; the escapement survives a choice and
// a cancel alike, and the record takes the description only at apply.
TEST_F(TextPage, TheFontButtonKeepsTheEscapement) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    make_caller(0, u"");
    EXPECT_EQ(on_page(0,
                      [&](ZorWnd sheet, ZorWnd p) {
                        robot::expect_dialog(ui::kFontChooserTemplateId, [&](ZorWnd dlg) {
                          EXPECT_EQ(robot::text(dlg, ui::kFontIdFace), u"Liberation Sans")
                              << "the chooser starts from the record's font";
                          robot::choose_item(dlg, ui::kFontIdFaceList, u"Liberation Serif");
                          robot::choose_item(dlg, ui::kFontIdStyleList, u"Bold");
                          robot::click(dlg, confirm ? ui::kIdOk : ui::kIdCancel);
                        });
                        robot::click(p, kFontButton);
                        EXPECT_EQ(face_of(caller.font.font), u"Liberation Sans")
                            << "the record changes only at apply";
                        ok(sheet);
                      }),
              RC_SUCCESS);
    EXPECT_EQ(face_of(caller.font.font), confirm ? u"Liberation Serif" : u"Liberation Sans");
    EXPECT_EQ(caller.font.font.weight, confirm ? 700 : 0);
    EXPECT_EQ(caller.font.font.escapement, 900);
    EXPECT_EQ(caller.font.size, sizeof(TextFont));
  }
}

TEST_F(TextPage, AChosenFontIsNotKeptWhenTheSheetIsCancelled) {
  make_caller(0, u"");
  const ObjectRecord before = record;
  EXPECT_EQ(on_page(0,
                    [&](ZorWnd sheet, ZorWnd p) {
                      robot::expect_dialog(ui::kFontChooserTemplateId, [&](ZorWnd dlg) {
                        robot::choose_item(dlg, ui::kFontIdFaceList, u"Liberation Mono");
                        robot::click(dlg, ui::kIdOk);
                      });
                      robot::click(p, kFontButton);
                      cancel(sheet);
                    }),
            RC_USER_ABORT);
  EXPECT_EQ(std::memcmp(&record, &before, sizeof(TextObject)), 0);
}

// ---- Help, a new text in the drawing, pictures -----------------------------------------

TEST_F(TextPage, HelpNamesThePage) {
  make_caller(0, u"");
  on_page(DLGF_HELP, [&](ZorWnd sheet, ZorWnd p) {
    robot::click(sheet, ui::kSheetHelpId);
    robot::help_on(p, kEdit);
    cancel(sheet);
  });
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, uint32_t(DLG_HELP_TEXT_PAGE));
  EXPECT_EQ(help_calls()[0].control_id, 0);
  EXPECT_EQ(help_calls()[1].help_id, uint32_t(DLG_HELP_TEXT_PAGE));
  EXPECT_EQ(help_calls()[1].control_id, int32_t(kEdit));
}

// A new text typed on the page is what the drawing holds and paints.
TEST_F(TextPage, ANewTextIsAddedAndPainted) {
  const gfx::Surface empty = paint();
  ObjectRef added{};
  ASSERT_EQ(new_object(
                OBJECT_TEXT, nullptr, DLGF_APPLY,
                [&](ZorWnd sheet) {
                  const ZorWnd p = page(sheet, 1);
                  robot::set_edit_text(p, kEdit, u"Hello");
                  robot::set_edit_text(p, kHeight, u"20");
                  robot::choose_item(p, kHorizontal, u"2 - Center");
                  ok(sheet);
                },
                &added),
            RC_SUCCESS);
  expect_nothing_left();
  object_test::Fetched held;
  fetch(added, held);
  EXPECT_EQ(std::u16string(held.record.text.text), u"Hello");
  EXPECT_EQ(held.record.text.textFlags, 2u);
  EXPECT_EQ(+held.record.text.charHeight, 20);
  EXPECT_EQ(face_of(held.record.text.font.font), u"Arial");
  EXPECT_FALSE(paint().same_pixels(empty)) << "the new text is not painted";
}

// Editing a text of the drawing: the fetched text is replaced, the kernel's copy
// of the old one released with the sheet's record, nothing left over.
TEST_F(TextPage, EditingATextOfTheDrawingReplacesIt) {
  make_caller(0, u"before");
  const ObjectRef ref = add(OBJECT_TEXT, record);
  EXPECT_EQ(edit_object(&ref, OBJECT_TEXT, nullptr, DLGF_APPLY,
                        [&](ZorWnd sheet) {
                          const ZorWnd p = page(sheet, 1);
                          EXPECT_EQ(robot::text(p, kEdit), u"before");
                          robot::set_edit_text(p, kEdit, u"after");
                          ok(sheet);
                        }),
            RC_SUCCESS);
  expect_nothing_left();
  object_test::Fetched held;
  fetch(ref, held);
  EXPECT_EQ(std::u16string(held.record.text.text), u"after");
  EXPECT_EQ(ik_debug_bad_frees(), 0u);
}

TEST_F(TextPage, Picture) {
  make_caller(2 | 8 | 16, u"A text\r\nof two lines");
  on_page(DLGF_HELP, [&](ZorWnd sheet, ZorWnd) {
    EXPECT_TRUE(robot::screenshot(sheet, "text_page.png"));
    cancel(sheet);
  });
}

}  // namespace
