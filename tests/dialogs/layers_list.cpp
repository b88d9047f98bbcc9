// The layers list dialog through Zor_VecDlgEditAllLayers, driven by the robot over
// a real drawing: the rows, New, Edit, Delete, rename in place, the double-click
// toggles, the buttons and the selection, kernel errors, OK and Cancel.
#include <zor/gfx.h>

#include "frame/frame.h"
#include "layers_fixture.h"

namespace layers_test {
namespace {

// Drives the layer list over the drawing d and checks it twice: the rows while the dialog is open,
// and the drawing after run() returns. The dialog edits a working copy, which OK copies back to d
// and Cancel drops. Handlers nest: inside the list's handler, one for the properties dialog or a
// message box has to be queued before the click that opens it. Kernel failures are injected by the
// name of the call that is to fail.
constexpr uint32_t kTpl = 28039, kList = 28040, kNew = 28041, kEdit = 28042, kDelete = 28043,
                   kHelp = 32050;
// The properties dialog that New and Edit open has the same template and control ids as the dialog
// of the single layer exports.
constexpr uint32_t kPropsTpl = 28050, kPropsName = 28052, kPropsActive = 28053,
                   kPropsVisible = 28054, kPropsLocked = 28055;

// The helpers used inside the dialog handlers are static, so lambdas without a captured this can
// call them. run() needs the fixture's drawing and is called from the test body.
class LayersList : public DrawingTest {
 protected:
  // Base (active, visible), Roof (hidden), Cellar (locked).
  void three_layers() {
    // The order of adding fixes the row numbers used throughout: Base is 0, Roof 1 and Cellar 2.
    // Nothing here sets the active layer; Base is it because it was added first to an empty
    // drawing.
    add_layer(u"Base", 1, 0);
    add_layer(u"Roof", 0, 0);
    add_layer(u"Cellar", 1, 1);
  }
  // Reads the four columns in display order: name, Active, Visible, Locked. Row 2 of the three
  // layers gives Cellar, No, Yes, Yes.
  static std::vector<std::string> row(ZorWnd dlg, int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < 4; ++c) cells.push_back(u8(robot::cell_text(dlg, kList, r, c)));
    return cells;
  }
  // Filled by position, so the order has to match the members of ListIds; the shared list drivers
  // of the fixture find their controls through it.
  static constexpr ListIds kIds = {kList, kNew, kEdit, kDelete, kPropsTpl, kPropsName};
  static std::vector<std::string> names(ZorWnd dlg) { return row_names(dlg, kIds); }
  static void rename(ZorWnd dlg, int r, std::u16string_view text) {
    rename_row(dlg, kIds, r, text);
  }
  int32_t run(uint32_t flags = 0) {
    return Zor_VecDlgEditAllLayers(0, &d, flags, help_flag(flags), nullptr);
  }
  // The export refuses DLGF_HELP without a callback, so the callback is passed exactly when the
  // flag is set.
  static HelpCallback help_flag(uint32_t flags) {
    return flags & DLGF_HELP ? &record_help : nullptr;
  }
};

using V = std::vector<std::string>;

TEST_F(LayersList, ShowsEveryLayerWithNothingSelected) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(u8(robot::caption(dlg)), "Layers");
    EXPECT_EQ(row(dlg, 0), (V{"Base", "Yes", "Yes", "No"}));
    EXPECT_EQ(row(dlg, 1), (V{"Roof", "No", "No", "No"}));
    EXPECT_EQ(row(dlg, 2), (V{"Cellar", "No", "Yes", "Yes"}));
    EXPECT_EQ(robot::items(dlg, kList).size(), 3u);
    EXPECT_EQ(robot::text_utf8(dlg, kNew), "New");
    EXPECT_EQ(robot::text_utf8(dlg, kEdit), "Edit");
    EXPECT_EQ(robot::text_utf8(dlg, kDelete), "Delete");
    EXPECT_EQ(robot::text_utf8(dlg, kHelp), "&Help");
    EXPECT_FALSE(robot::enabled(dlg, kHelp));
    // With no row selected, Edit and Delete have nothing to act on and are disabled, while New
    // works without a selection.
    EXPECT_EQ(robot::selected_index(dlg, kList), -1);
    EXPECT_FALSE(robot::enabled(dlg, kEdit));
    EXPECT_FALSE(robot::enabled(dlg, kDelete));
    EXPECT_TRUE(robot::enabled(dlg, kNew));
    const ZorWnd list = robot::control(dlg, kList);
    // -1 is what the selection index gives when no row is selected; asking for the text of that
    // row must yield an empty string.
    EXPECT_EQ(u8(ui::listview_get_item_text(list, -1, 0)), "");
    // The click lands in the Visible column, which shows that a row can be selected through a cell
    // other than its name.
    robot::click_cell(dlg, kList, 1, 2);
    EXPECT_EQ(robot::selected_index(dlg, kList), 1);
    EXPECT_TRUE(robot::enabled(dlg, kEdit));
    EXPECT_TRUE(robot::enabled(dlg, kDelete));
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(run(), RC_USER_ABORT);
}

TEST_F(LayersList, ColumnWidthsFollowTheFontsAverageCharacterWidth) {
  three_layers();
  ZorLogFont lf = vecdlg::default_font_description();
  lf.height = -19;
  ZorFont big = gfx::create_font(lf);
  // Without this stop, a font that could not be made would turn the second pass into a silent
  // repeat of the default font.
  ASSERT_NE(big, nullptr);
  for (ZorFont font : {ZorFont(nullptr), big}) {
    Zor_VecDlgSetFont(font);
    // Measured after the font is set, because dialog_font() has to give the font this pass's
    // dialog will use.
    const int avg = gfx::font_metrics(vecdlg::dialog_font()).avg_char_width;
    ASSERT_GT(avg, 0);
    robot::expect_dialog(kTpl, [avg](ZorWnd dlg) {
      const ZorWnd list = robot::control(dlg, kList);
      EXPECT_EQ(ui::get_font(list), vecdlg::dialog_font());
      const int w1 = ui::listview_get_column_width(list, 1);
      const int w2 = ui::listview_get_column_width(list, 2);
      const int w3 = ui::listview_get_column_width(list, 3);
      // Two average character widths for each letter of the header. With an average of 8, Active
      // and Locked get 96 each and Visible gets 112.
      EXPECT_EQ(w1, 6 * 2 * avg);  // "Active"
      EXPECT_EQ(w2, 7 * 2 * avg);  // "Visible"
      EXPECT_EQ(w3, 6 * 2 * avg);  // "Locked"
      const ZorRect client = ui::get_client_rect(list);
      // The name column takes what the other three leave over. With their sum at 304, a client
      // width of 400 leaves 96, and a width below 304 gives 0 instead of a negative number.
      EXPECT_EQ(ui::listview_get_column_width(list, 0),
                std::max(0, client.right - client.left - w1 - w2 - w3));
      robot::click(dlg, ui::kIdCancel);
    });
    run();
  }
  // The font setting belongs to no single dialog and outlasts the loop, so it goes back to the
  // default before the font is deleted.
  Zor_VecDlgSetFont(nullptr);
  gfx::delete_font(big);
}

TEST_F(LayersList, HeaderTextLengthsSetTheWidthsToo) {
  // String 48 is the header of the Active column. Shortened to one letter, it must give 1 * 2 *
  // avg, so the width comes from the current text and not from a fixed number.
  Zor_VecDlgSetString(48, u"A");
  const int avg = gfx::font_metrics(vecdlg::dialog_font()).avg_char_width;
  robot::expect_dialog(kTpl, [avg](ZorWnd dlg) {
    EXPECT_EQ(ui::listview_get_column_width(robot::control(dlg, kList), 1), 2 * avg);
    robot::click(dlg, ui::kIdCancel);
  });
  run();
  // Replaced strings stay in force after the dialog closes; the header is put back because other
  // tests count on its six letters.
  Zor_VecDlgSetString(48, u"Active");
}

TEST_F(LayersList, NewOnAnEmptyDrawingStartsFresh) {
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::items(dlg, kList).empty());
    EXPECT_FALSE(robot::enabled(dlg, kEdit));
    // With no row to copy from, the properties start with an empty name, active and visible ticked
    // and locked clear. The handler is queued here because the click on New further down is what
    // opens the dialog.
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      EXPECT_EQ(robot::text_utf8(props, kPropsName), "");
      EXPECT_TRUE(robot::checked(props, kPropsActive));
      EXPECT_TRUE(robot::checked(props, kPropsVisible));
      EXPECT_FALSE(robot::checked(props, kPropsLocked));
      robot::set_edit_text(props, kPropsName, u"First");
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kNew);
    // The click on New returns once the properties dialog has closed, so the new row can be read
    // straight away.
    EXPECT_EQ(row(dlg, 0), (V{"First", "Yes", "Yes", "No"}));
    EXPECT_EQ(robot::selected_index(dlg, kList), 0);
    EXPECT_TRUE(robot::enabled(dlg, kEdit));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(layer_names(), V{"First"});
  EXPECT_TRUE(notices.empty()) << "the commit copies without notices";
}

// New takes its starting values from the selected row, except that Active is ticked even when that
// row is not the active layer. Keeping the copied name makes the kernel refuse the add.
TEST_F(LayersList, NewFromTheSelectedRowAndItsDuplicateName) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 2, 0);
    Box box;
    robot::expect_dialog(kPropsTpl, [&](ZorWnd props) {
      EXPECT_EQ(robot::text_utf8(props, kPropsName), "Cellar");
      EXPECT_TRUE(robot::checked(props, kPropsLocked));
      EXPECT_TRUE(robot::checked(props, kPropsActive));
      // Queued while the properties are still open, because their OK leads straight on to the
      // message box.
      expect_box(&box, ui::kIdOk);
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kNew);
    // The caption tells who reports: the list uses Layers, the properties dialog uses Layer. Here
    // the properties accepted the name and the list's own add was refused.
    EXPECT_EQ(box.caption, "Layers");
    EXPECT_EQ(box.text, "Layer already exists!");
    EXPECT_EQ(robot::items(dlg, kList).size(), 3u) << "the list is unchanged";
    EXPECT_EQ(robot::active_dialog(), dlg);

    // A new name from the same row: added last, made active, selected.
    robot::click_cell(dlg, kList, 0, 0);
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      robot::set_edit_text(props, kPropsName, u"Annex");
      // The values come from Base, which is visible, so one click clears the box and the new row
      // shows No under Visible.
      robot::click(props, kPropsVisible);
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kNew);
    EXPECT_EQ(names(dlg), (V{"Base", "Roof", "Cellar", "Annex"}));
    EXPECT_EQ(row(dlg, 3), (V{"Annex", "Yes", "No", "No"}));
    // There is one active layer at a time, so the row that had the mark must be redrawn when the
    // new layer takes it.
    EXPECT_EQ(row(dlg, 0)[1], "No");
    EXPECT_EQ(robot::selected_index(dlg, kList), 3);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(layer_names(), (V{"Base", "Roof", "Cellar", "Annex"}));
  EXPECT_EQ(active_name(), "Annex");
}

TEST_F(LayersList, NewWithoutTheActiveBoxKeepsTheActiveLayer) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      robot::set_edit_text(props, kPropsName, u"Side");
      // No row is selected, so Active starts ticked and this click clears it. Base then has to
      // keep its mark in the list and in the drawing.
      robot::click(props, kPropsActive);
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kNew);
    EXPECT_EQ(row(dlg, 3), (V{"Side", "No", "Yes", "No"}));
    EXPECT_EQ(row(dlg, 0)[1], "Yes");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(active_name(), "Base");
}

TEST_F(LayersList, EditRewritesTheRow) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 1, 0);
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      EXPECT_EQ(robot::text_utf8(props, kPropsName), "Roof");
      EXPECT_FALSE(robot::checked(props, kPropsActive));
      EXPECT_FALSE(robot::checked(props, kPropsVisible));
      robot::set_edit_text(props, kPropsName, u"Terrace");
      // Roof starts inactive, hidden and unlocked, so one click on each of the three boxes turns
      // the whole row to Yes.
      robot::click(props, kPropsActive);
      robot::click(props, kPropsVisible);
      robot::click(props, kPropsLocked);
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kEdit);
    EXPECT_EQ(row(dlg, 1), (V{"Terrace", "Yes", "Yes", "Yes"}));
    EXPECT_EQ(row(dlg, 0)[1], "No");
    // Unchecking the box of the active layer changes nothing.
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      EXPECT_TRUE(robot::checked(props, kPropsActive));
      robot::click(props, kPropsActive);
      robot::click(props, ui::kIdOk);
    });
    // No new click on the row is needed: the edit before left it selected.
    robot::click(dlg, kEdit);
    EXPECT_EQ(row(dlg, 1)[1], "Yes");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(layer_names(), (V{"Base", "Terrace", "Cellar"}));
  EXPECT_EQ(active_name(), "Terrace");
  const LayerInfo t = info_of(u"Terrace");
  // The unary plus makes a temporary value, so EXPECT_EQ binds its reference to that and not to
  // the field inside the record.
  EXPECT_EQ(+t.visible, 1);
  EXPECT_EQ(+t.locked, 1);
}

// The properties dialog lets the taken name through, and the refusal comes when the list writes
// the layer back. The row must then show the old name, and OK still succeeds because the working
// copy was not changed.
TEST_F(LayersList, EditToAnExistingNameIsReportedAndTheRowKept) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 1, 0);
    Box box;
    robot::expect_dialog(kPropsTpl, [&](ZorWnd props) {
      robot::set_edit_text(props, kPropsName, u"Base");
      expect_box(&box, ui::kIdOk);
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kEdit);
    EXPECT_EQ(box.text, "Layer already exists!");
    EXPECT_EQ(box.caption, "Layers");
    EXPECT_EQ(row(dlg, 1)[0], "Roof");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(layer_names(), (V{"Base", "Roof", "Cellar"}));
}

TEST_F(LayersList, UniqueNameIsHandedOnToTheProperties) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 0, 0);
    Box box;
    robot::expect_dialog(kPropsTpl, [&](ZorWnd props) {
      // With DLGF_UNIQUE_NAME handed on, the properties dialog checks the name itself and stays
      // open after the message. That is why the handler still has to cancel it, and why the list
      // adds nothing.
      expect_box(&box, ui::kIdOk);
      robot::click(props, ui::kIdOk);  // "Base" is refused by the properties dialog
      EXPECT_EQ(box.caption, "Layer");
      robot::click(props, ui::kIdCancel);
    });
    robot::click(dlg, kNew);
    EXPECT_EQ(box.text, "Layer already exists!");
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(run(DLGF_UNIQUE_NAME | DLGF_APPLY), RC_USER_ABORT);
}

TEST_F(LayersList, DeleteAsksFirstAndMovesTheSelection) {
  three_layers();
  add_layer(u"Attic");
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 1, 0);
    Box box;
    // Answering No must leave all four rows in place. A fresh answer is queued before each click
    // on Delete, since the question comes up every time.
    expect_box(&box, ui::kIdNo);
    robot::click(dlg, kDelete);
    EXPECT_EQ(box.caption, "Layers");
    EXPECT_EQ(box.text,
              "This will delete all objects inside layer:\nRoof\n\nAre you sure you want to "
              "continue?");
    EXPECT_EQ(robot::items(dlg, kList).size(), 4u);

    expect_box(&box, ui::kIdYes);
    robot::click(dlg, kDelete);
    EXPECT_EQ(names(dlg), (V{"Base", "Cellar", "Attic"}));
    // Roof was at index 1, and after its removal Cellar moves up to that index and is selected.
    EXPECT_EQ(robot::selected_index(dlg, kList), 1) << "the row at the old index";

    // Now the last of three rows goes, so index 2 no longer exists and the selection falls back to
    // 1.
    robot::click_cell(dlg, kList, 2, 0);
    expect_box(&box, ui::kIdYes);
    robot::click(dlg, kDelete);
    EXPECT_EQ(names(dlg), (V{"Base", "Cellar"}));
    EXPECT_EQ(robot::selected_index(dlg, kList), 1) << "the new last row";

    // Deletes the last two rows without selecting again: Cellar at index 1 goes first, the
    // selection falls back to Base at 0, and then Base goes. This works only as long as the dialog
    // keeps a row selected after a delete.
    for (int left = 1; left >= 0; --left) {
      expect_box(&box, ui::kIdYes);
      robot::click(dlg, kDelete);
      EXPECT_EQ(robot::items(dlg, kList).size(), static_cast<size_t>(left));
    }
    EXPECT_EQ(robot::selected_index(dlg, kList), -1);
    EXPECT_FALSE(robot::enabled(dlg, kEdit));
    EXPECT_FALSE(robot::enabled(dlg, kDelete));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_TRUE(layer_names().empty());
}

TEST_F(LayersList, DeletingTheActiveLayerShowsTheNewActiveOne) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 0, 0);
    Box box;
    expect_box(&box, ui::kIdYes);
    robot::click(dlg, kDelete);
    // Roof becomes the active layer although it is hidden. Removing the row of Base is not enough;
    // the Active cell of another row has to be refreshed too.
    EXPECT_EQ(row(dlg, 0), (V{"Roof", "Yes", "No", "No"}));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
}

TEST_F(LayersList, RenameInPlaceAcceptedAndRefused) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    rename(dlg, 1, u"Loft");
    EXPECT_EQ(row(dlg, 1)[0], "Loft");

    Box box;
    // Queued before the rename, because the Enter that ends the editing is what brings up the
    // message.
    expect_box(&box, ui::kIdOk);
    rename(dlg, 2, u"Base");
    EXPECT_EQ(box.caption, "Layers");
    EXPECT_EQ(box.text, "Layer already exists!");
    EXPECT_EQ(row(dlg, 2)[0], "Cellar") << "the row keeps its old name";
    EXPECT_EQ(robot::active_dialog(), dlg);

    // Longer than 40: the layer gets the first 40, the row shows what was typed.
    rename(dlg, 0, std::u16string(40, u'n') + u"XYZ");
    // The row shows all 43 typed characters while the layer holds the first 40. The difference
    // shows up only after OK, in the names read from the drawing.
    EXPECT_EQ(row(dlg, 0)[0], std::string(40, 'n') + "XYZ");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(layer_names(), (V{std::string(40, 'n'), "Loft", "Cellar"}));
}

TEST_F(LayersList, DoubleClicksToggleTheCellUnderThePointer) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::double_click_cell(dlg, kList, 1, 0);  // name: nothing
    EXPECT_EQ(row(dlg, 1), (V{"Roof", "No", "No", "No"}));
    // The Active cell is no plain toggle: a double-click makes that layer the active one, and on
    // the layer that already is, the Yes stays. Visible and Locked do flip with each double-click.
    robot::double_click_cell(dlg, kList, 0, 1);  // active layer's Active: nothing visible
    EXPECT_EQ(row(dlg, 0)[1], "Yes");
    robot::double_click_cell(dlg, kList, 2, 1);
    EXPECT_EQ(row(dlg, 2)[1], "Yes");
    EXPECT_EQ(row(dlg, 0)[1], "No");
    robot::double_click_cell(dlg, kList, 1, 2);
    EXPECT_EQ(row(dlg, 1)[2], "Yes");
    robot::double_click_cell(dlg, kList, 2, 3);
    EXPECT_EQ(row(dlg, 2)[3], "No");
    robot::double_click_cell(dlg, kList, 0, 3);
    EXPECT_EQ(row(dlg, 0)[3], "Yes");
    // Below the last row: nothing.
    const ZorWnd list = robot::control(dlg, kList);
    ZorRect last{};
    // Takes the horizontal middle of the Visible column and a point 30 below the last row. If that
    // still counted as row 2, Cellar's Visible would flip to No and the next check would fail.
    ui::listview_get_sub_item_rect(list, 2, 2, &last);
    robot::double_click_at(list, {(last.left + last.right) / 2, last.bottom + 30});
    EXPECT_EQ(row(dlg, 2), (V{"Cellar", "Yes", "Yes", "No"}));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(active_name(), "Cellar");
  EXPECT_EQ(+info_of(u"Roof").visible, 1);
  EXPECT_EQ(+info_of(u"Cellar").locked, 0);
  EXPECT_EQ(+info_of(u"Base").locked, 1);
}

TEST_F(LayersList, RefusedTogglesAreSilentAndTheCellsKeepTheTruth) {
  three_layers();
  remember();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    for (int column : {2, 3}) {
      // Set again for each column, right before the double-click that is to meet it. Visible and
      // Locked both go through vk_set_layer_info, while Active has its own kernel call.
      vk_inject_fault("vk_set_layer_info", RC_VECTOR_LOCKED);
      robot::double_click_cell(dlg, kList, 1, column);
    }
    vk_inject_fault("vk_set_active_layer", RC_VECTOR_LOCKED);
    robot::double_click_cell(dlg, kList, 1, 1);
    EXPECT_EQ(row(dlg, 1), (V{"Roof", "No", "No", "No"}));
    EXPECT_EQ(row(dlg, 0)[1], "Yes");
    // The one open dialog is the list itself; a message box would make it two.
    EXPECT_EQ(robot::open_dialogs().size(), 1u) << "nothing is reported";
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  // The dialog is left with OK, so the equality also shows that the refused changes left nothing
  // in the working copy.
  EXPECT_TRUE(equal_to_before());
}

TEST_F(LayersList, RenameToNothingIsLeftToTheKernel) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    Box box;
    expect_box(&box, ui::kIdOk);
    robot::click_cell(dlg, kList, 1, 0);
    robot::key(ui::kKeyF2);
    // Two keys can empty the four letters of Roof because the text is selected as a whole when
    // editing starts. The shared rename helper does not fit here: typing an empty text would leave
    // the old name standing.
    robot::key(ui::kKeyDelete);
    robot::key(ui::kKeyBack);
    robot::enter();
    EXPECT_EQ(box.caption, "Layers");
    // The wording is left open, since the message depends on the code the kernel answers for an
    // empty name; the test asks only that something is said.
    EXPECT_FALSE(box.text.empty());
    EXPECT_EQ(row(dlg, 1)[0], "Roof");
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(run(), RC_USER_ABORT);
}

TEST_F(LayersList, KernelErrorsAreShownAndTheDialogStaysOpen) {
  // The fourth member tells whether the properties dialog appears before the failure. Edit looks
  // up the layer and the active layer first, so those faults strike before it opens, while
  // vk_set_layer_info fails after its OK. A code without a text of its own, such as -7, gets the
  // general message.
  const KernelErrorCase cases[] = {
      {"vk_add_layer", RC_VECTOR_LOCKED, kNew, true, "Vector is locked!"},
      {"vk_add_layer", RC_NO_MEMORY, kNew, true, "Out of memory!"},
      {"vk_add_layer", -7, kNew, true, "Cannot finish this operation"},
      {"vk_find_layer", RC_LAYER_NOT_FOUND, kEdit, false, "Layer not found!"},
      {"vk_get_active_layer", -7, kEdit, false, "Cannot finish this operation"},
      {"vk_set_layer_info", RC_VECTOR_LOCKED, kEdit, true, "Vector is locked!"},
      {"vk_find_layer", RC_LAYER_NOT_FOUND, kDelete, false, "Layer not found!"},
  };
  three_layers();
  remember();
  robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
    // The cases run one after another in the same open dialog with Roof selected, so an error that
    // disturbed the list would show in the rows checked after each case.
    expect_kernel_errors_shown(dlg, kIds, cases, 1, "Layers", V{"Base", "Roof", "Cellar"});
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_TRUE(equal_to_before());
}

TEST_F(LayersList, RefusedDeleteIsSilent) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 0, 0);
    Box confirm;
    expect_box(&confirm, ui::kIdYes);
    // The confirmation still appears, but a refusal by vk_delete_layer itself brings no message,
    // unlike a failed lookup before it. Rows and selection must stay as they were.
    vk_inject_fault("vk_delete_layer", RC_VECTOR_LOCKED);
    robot::click(dlg, kDelete);
    EXPECT_EQ(robot::open_dialogs().size(), 1u);
    EXPECT_EQ(names(dlg), (V{"Base", "Roof", "Cellar"}));
    EXPECT_EQ(robot::selected_index(dlg, kList), 0);
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(run(), RC_USER_ABORT);
}

TEST_F(LayersList, FillFailureAtStartEndsTheDialogWithTheKernelsCode) {
  three_layers();
  // No handler is queued for this run: the rows cannot be filled, so the dialog ends by itself and
  // run() returns the kernel's code.
  vk_inject_fault("vk_get_layer_info", -7);
  EXPECT_EQ(run(), -7);
  vk_inject_fault("vk_layer_count", RC_NO_MEMORY);  // a failed count is no empty drawing
  EXPECT_EQ(run(), RC_NO_MEMORY);
  // Not knowing the active layer does not stop the dialog. It opens with No under Active even for
  // Base, and the person can go on.
  vk_inject_fault("vk_get_active_layer", -7);  // no active layer known: every row "No"
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(row(dlg, 0)[1], "No");
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(run(), RC_USER_ABORT);
  vk_inject_fault("vk_copy_drawing", RC_NO_MEMORY);
  EXPECT_EQ(run(), RC_NO_MEMORY) << "no working copy, no dialog";
}

TEST_F(LayersList, CancelAfterManyChangesLeavesTheDrawingAsItWas) {
  three_layers();
  remember();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      robot::set_edit_text(props, kPropsName, u"More");
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kNew);
    // New left the added layer selected at row 3; the rename clicks row 0 itself, so it does not
    // depend on that selection.
    rename(dlg, 0, u"Renamed");
    robot::double_click_cell(dlg, kList, 1, 2);
    robot::double_click_cell(dlg, kList, 2, 1);
    robot::click_cell(dlg, kList, 1, 0);
    Box box;
    expect_box(&box, ui::kIdYes);
    robot::click(dlg, kDelete);
    // Base was renamed, Roof deleted and More added at the end. Every one of these changes lives
    // in the working copy and must vanish with the close box.
    EXPECT_EQ(names(dlg), (V{"Renamed", "Cellar", "More"}));
    robot::close(dlg);
  });
  EXPECT_EQ(run(), RC_USER_ABORT);
  EXPECT_TRUE(equal_to_before());
}

TEST_F(LayersList, ALockedDrawingIsEditedOnTheCopyAndRefusedAtOk) {
  // The working copy does not share the caller's lock: New, Edit, rename, the
  // toggles and Delete all work in the dialog, and the commit at OK is what the
  // lock refuses. The caller gets RC_VECTOR_LOCKED and its drawing as it was.
  three_layers();
  remember();
  // Locked after the layers are added and the state is remembered, so the lock is met first by the
  // commit and not by the preparation.
  vk_set_locked(&d, 1);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      robot::set_edit_text(props, kPropsName, u"Extra");
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kNew);
    robot::click_cell(dlg, kList, 1, 0);
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      robot::click(props, kPropsLocked);
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kEdit);
    rename(dlg, 0, u"Ground");
    robot::double_click_cell(dlg, kList, 2, 2);
    // Row 3 is Extra, which became the active layer when it was added. Deleting it passes the mark
    // back to row 0, which is why Ground shows Yes under Active below.
    robot::click_cell(dlg, kList, 3, 0);
    Box box;
    expect_box(&box, ui::kIdYes);
    robot::click(dlg, kDelete);
    EXPECT_EQ(robot::open_dialogs().size(), 1u) << "no error was shown";
    EXPECT_EQ(row(dlg, 0), (V{"Ground", "Yes", "Yes", "No"}));
    EXPECT_EQ(row(dlg, 1), (V{"Roof", "No", "No", "Yes"}));
    EXPECT_EQ(row(dlg, 2), (V{"Cellar", "No", "No", "Yes"}));
    EXPECT_EQ(robot::items(dlg, kList).size(), 3u);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_VECTOR_LOCKED);
  // The remembered state was taken from the unlocked drawing, so the lock comes off before the two
  // are compared.
  vk_set_locked(&d, 0);
  EXPECT_TRUE(equal_to_before());
}

TEST_F(LayersList, ApplyIsNotHandedOnAndOkCommitsTheWorkingCopy) {
  three_layers();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    // With DLGF_APPLY handed on, the properties dialog would add the layer itself
    // and the list's own add would then be refused.
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      robot::set_edit_text(props, kPropsName, u"Extra");
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kNew);
    robot::double_click_cell(dlg, kList, 1, 2);
    robot::click(dlg, ui::kIdOk);
  });
  // The changes reach the drawing through OK just as they do without the flag. Extra must be there
  // once, and active because its box was left ticked.
  EXPECT_EQ(run(DLGF_APPLY), RC_SUCCESS);
  EXPECT_EQ(layer_names(), (V{"Base", "Roof", "Cellar", "Extra"}));
  EXPECT_EQ(active_name(), "Extra");
  EXPECT_EQ(+info_of(u"Roof").visible, 1);
  EXPECT_TRUE(notices.empty()) << "the commit sends no notices";
}

TEST_F(LayersList, HelpButtonAndContextHelp) {
  three_layers();
  int data = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::enabled(dlg, kHelp));
    robot::click(dlg, kHelp);
    robot::help_on(dlg, kNew);
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgEditAllLayers(0, &d, DLGF_HELP, &record_help, &data), RC_USER_ABORT);
  // Stops the test if a call is missing, since the checks below index both entries. The Help
  // button reports control 0, context help the id of the control it was asked for.
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, 101u);
  EXPECT_EQ(help_calls()[0].control_id, 0);
  EXPECT_EQ(help_calls()[0].user_data, &data);
  EXPECT_EQ(help_calls()[1].control_id, static_cast<int32_t>(kNew));
  // Refused before a dialog opens, so no handler is queued for this call.
  EXPECT_EQ(Zor_VecDlgEditAllLayers(0, &d, DLGF_HELP, nullptr, nullptr), RC_INVALID_PARAMETER);
}

TEST_F(LayersList, Picture) {
  three_layers();
  add_layer(u"Furniture", 1, 0);
  add_layer(u"Dimensions", 0, 1);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    // A selected row makes Edit and Delete appear enabled in the picture, and DLGF_HELP below does
    // the same for Help. The two added layers bring in further mixes of Yes and No.
    robot::click_cell(dlg, kList, 2, 0);
    EXPECT_TRUE(robot::screenshot(dlg, "layers_list.png"));
    robot::click(dlg, ui::kIdCancel);
  });
  run(DLGF_HELP);
}

}  // namespace
}  // namespace layers_test
