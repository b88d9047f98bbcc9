// The layer properties dialog through Zor_VecDlgNewLayer and Zor_VecDlgEditLayer,
// driven by the robot over a real drawing: what the dialog shows, what the caller
// gets back, what the drawing holds afterwards and the change notices it heard.
#include "layers_fixture.h"

namespace layers_test {
namespace {

// Template and control ids the robot uses to find the dialog and its controls. The OK and Cancel
// buttons come from ui::kIdOk and ui::kIdCancel, and the one check on the name caption uses its
// bare id.
constexpr uint32_t kTpl = 28050, kName = 28052, kActive = 28053, kVisible = 28054, kLocked = 28055,
                   kHelp = 32200;

using LayerProperties = DrawingTest;

// The layer calls get usable records and flags, so the null drawing is what must cause the
// refusal. No dialog script is registered here, and the last line checks that no window was left
// behind.
TEST_F(LayerProperties, NullDrawingIsRefusedByEveryLayerAndGroupExport) {
  LayerInfo info = layer_info(u"A", 1, 0);
  LayerHandle h{};
  GroupInfo g = group_info(u"G");
  GroupHandle gh{};
  int32_t active = 0;
  EXPECT_EQ(Zor_VecDlgNewLayer(0, nullptr, &info, &h, &active, DLGF_APPLY, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgEditLayer(0, nullptr, &h, &info, &active, 0, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgEditAllLayers(0, nullptr, 0, nullptr, nullptr), RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgNewGroup(0, nullptr, &g, &gh, 0, nullptr, nullptr), RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgEditGroup(0, nullptr, &gh, &g, 0, nullptr, nullptr), RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgEditAllGroups(0, nullptr, 0, nullptr, nullptr), RC_INVALID_PARAMETER);
  EXPECT_TRUE(robot::open_dialogs().empty());
}

// DLGF_HELP promises a callback, so passing null for it is a parameter error. The refusal has to
// come before any output is written: record, active value, drawing and notices must all be as they
// were.
TEST_F(LayerProperties, HelpFlagWithoutCallbackEndsBeforeTheDialogIsSeen) {
  add_layer(u"Base");
  remember();
  LayerInfo info = layer_info(u"Mine", 1, 0);
  // The later memcmp covers the whole struct, including characters after the name's terminator and
  // the reserved field, so even a stray write that leaves the visible values equal is caught.
  const LayerInfo original = info;
  LayerHandle h{};
  vk_find_layer(&d, u"Base", &h);
  // 5 is neither of the two values a check box yields, so any write to the caller's active value
  // would show up.
  int32_t active = 5;
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, &info, &h, &active, DLGF_HELP | DLGF_APPLY, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  EXPECT_EQ(
      Zor_VecDlgEditLayer(0, &d, &h, &info, &active, DLGF_HELP | DLGF_APPLY, nullptr, nullptr),
      RC_INVALID_PARAMETER);
  EXPECT_EQ(std::memcmp(&info, &original, sizeof info), 0);
  EXPECT_EQ(active, 5);
  EXPECT_TRUE(equal_to_before());
  EXPECT_TRUE(notices.empty());
}

// With no records passed, the dialog starts from its own defaults: named Layer, visible and
// locked, not active. The flags are 0, so OK still answers RC_SUCCESS but neither the drawing nor
// the notices may show a trace.
TEST_F(LayerProperties, NewWithoutRecordsShowsTheFreshLayerAndChangesNothingWithoutApply) {
  remember();
  // The script is registered before the export is called, because the export returns only after
  // the script has closed the dialog.
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(u8(robot::caption(dlg)), "Layer");
    EXPECT_EQ(robot::text_utf8(dlg, kName), "Layer");
    EXPECT_EQ(robot::text_utf8(dlg, 28051), "Name");
    EXPECT_EQ(robot::text_utf8(dlg, kActive), "Current Active Layer");
    EXPECT_EQ(robot::text_utf8(dlg, kVisible), "Visible");
    EXPECT_EQ(robot::text_utf8(dlg, kLocked), "Locked");
    EXPECT_EQ(robot::text_utf8(dlg, ui::kIdOk), "OK");
    EXPECT_EQ(robot::text_utf8(dlg, ui::kIdCancel), "Cancel");
    EXPECT_EQ(robot::text_utf8(dlg, kHelp), "&Help");
    EXPECT_FALSE(robot::enabled(dlg, kHelp));
    EXPECT_FALSE(robot::checked(dlg, kActive));
    EXPECT_TRUE(robot::checked(dlg, kVisible));
    EXPECT_TRUE(robot::checked(dlg, kLocked));
    EXPECT_EQ(robot::focus_id(), kName);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, nullptr, nullptr, nullptr, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_TRUE(equal_to_before());
  EXPECT_TRUE(notices.empty());
}

// Follows one layer through the whole apply path: the caller's record fills the dialog, OK writes
// the edits back, a before-notice goes out, the layer is added, an after-notice follows. Base
// exists first so that a change of the active layer can be seen.
TEST_F(LayerProperties, NewWithApplyAddsTheLayerBetweenTwoNotices) {
  add_layer(u"Base");
  // The dialog has no control for the reserved value, so 0x5A5A must come back unchanged while
  // name and visible are rewritten.
  LayerInfo info = layer_info(u"Sketch", 0, 0, 0x5A5A);
  LayerHandle h{};
  int32_t active = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(robot::text_utf8(dlg, kName), "Sketch");
    EXPECT_FALSE(robot::checked(dlg, kVisible));
    robot::set_edit_text(dlg, kName, u"Walls");
    // Clicks toggle: active goes from 0 to 1 and visible from 0 to 1, while locked is not clicked
    // and stays 0.
    robot::click(dlg, kActive);
    robot::click(dlg, kVisible);
    robot::click(dlg, ui::kIdOk);
  });
  ASSERT_EQ(Zor_VecDlgNewLayer(0, &d, &info, &h, &active, DLGF_APPLY, nullptr, nullptr),
            RC_SUCCESS);
  EXPECT_EQ(u8(info.name), "Walls");
  // The unary plus makes a temporary from the field, so the macro does not bind a reference to the
  // member itself, which a packed or bit-field member would not allow.
  EXPECT_EQ(+info.visible, 1);
  EXPECT_EQ(+info.locked, 0);
  EXPECT_EQ(+info.reserved, 0x5A5A);
  EXPECT_EQ(active, 1);
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Base", "Walls"}));
  EXPECT_EQ(active_name(), "Walls");
  LayerHandle found{};
  ASSERT_EQ(vk_find_layer(&d, u"Walls", &found), RC_SUCCESS);
  EXPECT_EQ(std::memcmp(&found, &h, sizeof h), 0) << "the new handle reaches the caller";

  ASSERT_EQ(notices.size(), 2u);
  // The index doubles as the expected phase: 0 is the notice before the add, 1 the one after it.
  for (int phase = 0; phase < 2; ++phase) {
    const ChangeNotice& n = notices[phase].notice;
    EXPECT_EQ(+n.size, sizeof(ChangeNotice));
    EXPECT_EQ(+n.code, CHANGE_LAYER_ADDED);
    EXPECT_EQ(+n.phase, phase);
    EXPECT_EQ(+n.one, 1);
    EXPECT_EQ(+n.detail, 0);
    EXPECT_EQ(+n.layerInfo, &info) << "the caller's record is the one applied";
    const uint8_t zero[16] = {};
    EXPECT_EQ(std::memcmp(n.reserved0, zero, sizeof n.reserved0), 0);
    EXPECT_EQ(std::memcmp(n.reserved1, zero, sizeof n.reserved1), 0);
    EXPECT_EQ(std::memcmp(n.reserved2, zero, sizeof n.reserved2), 0);
    ASSERT_TRUE(notices[phase].has_info);
    // The name is already Walls in phase 0, which shows that the edits reach the record before the
    // first notice is sent.
    EXPECT_EQ(u8(notices[phase].info.name), "Walls");
  }
  // Before the add there is no layer to name, so the handle pointer is null. Afterwards it is the
  // caller's own handle variable, already holding the new layer.
  EXPECT_EQ(+notices[0].notice.layerHandle, nullptr);
  EXPECT_EQ(+notices[1].notice.layerHandle, &h);
  EXPECT_EQ(std::memcmp(&notices[1].handle, &found, sizeof found), 0);
}

// A caller may pass null for everything and still apply. The dialog's defaults then become the
// layer, and both notices must carry pointers to storage that the caller did not supply.
TEST_F(LayerProperties, NewWithApplyAndNoRecordsAppliesItsOwnDescriptor) {
  add_layer(u"Base");
  robot::expect_dialog(kTpl, [](ZorWnd dlg) { robot::click(dlg, ui::kIdOk); });
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, nullptr, nullptr, nullptr, DLGF_APPLY, nullptr, nullptr),
            RC_SUCCESS);
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Base", "Layer"}));
  const LayerInfo added = info_of(u"Layer");
  EXPECT_EQ(+added.visible, 1);
  EXPECT_EQ(+added.locked, 1);
  EXPECT_EQ(active_name(), "Base") << "the active box was unchecked";
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_NE(+notices[0].notice.layerInfo, nullptr);
  EXPECT_NE(+notices[1].notice.layerHandle, nullptr) << "the after-notice names the new layer";
}

// The active value of 1 checks the box even though no record is given. Activation and the
// after-notice both concern the new layer's handle, so they must work although the caller passed
// nowhere to put it.
TEST_F(LayerProperties, NewActiveLayerWithoutAPlaceForItsHandleIsStillMadeActive) {
  add_layer(u"Base");
  int32_t active = 1;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::checked(dlg, kActive));
    robot::set_edit_text(dlg, kName, u"Top");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, nullptr, nullptr, &active, DLGF_APPLY, nullptr, nullptr),
            RC_SUCCESS);
  EXPECT_EQ(active_name(), "Top");
  ASSERT_EQ(notices.size(), 2u);
  ASSERT_TRUE(notices[1].has_handle);
  LayerHandle top{};
  vk_find_layer(&d, u"Top", &top);
  EXPECT_EQ(std::memcmp(&notices[1].handle, &top, sizeof top), 0);
}

// A nonzero answer to the before-notice stops the apply, and the call returns that same answer.
// The caller's record and active value have been written by then, so changed outputs do not mean
// that the layer was added.
TEST_F(LayerProperties, VetoedBeforeNoticeAddsNothingAndSendsNoAfterNotice) {
  add_layer(u"Base");
  remember();
  before_answer = -7;
  LayerInfo info = layer_info(u"Old", 1, 0);
  int32_t active = 0;
  LayerHandle h{};
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kName, u"Edited");
    robot::click(dlg, kActive);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, &info, &h, &active, DLGF_APPLY, nullptr, nullptr), -7);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_TRUE(equal_to_before());
  EXPECT_EQ(u8(info.name), "Edited") << "the record is written before the apply";
  EXPECT_EQ(active, 1);
}

// Unlike a veto, a failure in the add itself still produces both notices, and its code becomes the
// return value. A listener therefore cannot take phase 1 as proof that the layer exists.
TEST_F(LayerProperties, FailingAddIsStillFollowedByTheAfterNotice) {
  struct Case {
    const char* what;
    bool inject;
    bool lock;
    int32_t expected;
  } cases[] = {
      {"duplicate name", false, false, RC_LAYER_EXISTS},
      {"injected fault", true, false, -7},
      {"locked drawing", false, true, RC_VECTOR_LOCKED},
  };
  add_layer(u"Base");
  remember();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so without this the second case would count four notices
    // instead of two.
    notices.clear();
    if (c.inject) vk_inject_fault("vk_add_layer", -7);
    if (c.lock) vk_set_locked(&d, 1);
    LayerInfo info = layer_info(u"Base", 1, 0);
    LayerHandle h{};
    robot::expect_dialog(kTpl, [](ZorWnd dlg) { robot::click(dlg, ui::kIdOk); });
    EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, &info, &h, nullptr, DLGF_APPLY, nullptr, nullptr),
              c.expected);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(+notices[1].notice.phase, 1);
    // The handle pointer is passed on even though nothing was added, so its being non-null says
    // nothing about success.
    EXPECT_EQ(+notices[1].notice.layerHandle, &h);
    // Lock and fault are both undone before the comparison, so the state set up for one case does
    // not reach the snapshot check or the next case.
    vk_set_locked(&d, 0);
    vk_clear_faults();
    EXPECT_TRUE(equal_to_before());
  }
}

TEST_F(LayerProperties, UniqueNameRefusesAnExistingNameWithAMessage) {
  add_layer(u"Base");
  LayerInfo info = layer_info(u"Base", 1, 0);
  Box box;
  robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
    // The box is expected before the click that raises it, since the checks after the click run
    // once the box has been answered.
    expect_box(&box, ui::kIdOk);
    robot::click(dlg, ui::kIdOk);
    EXPECT_EQ(robot::active_dialog(), dlg) << "the dialog stays open";
    EXPECT_EQ(robot::text_utf8(dlg, kName), "Base") << "with the typed text";
    // Roof is not in the drawing, so the second OK passes the check and the same dialog session
    // ends in RC_SUCCESS.
    robot::set_edit_text(dlg, kName, u"Roof");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, &info, nullptr, nullptr, DLGF_UNIQUE_NAME | DLGF_APPLY,
                               nullptr, nullptr),
            RC_SUCCESS);
  EXPECT_EQ(box.caption, "Layer");
  EXPECT_EQ(box.text, "Layer already exists!");
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Base", "Roof"}));
}

TEST_F(LayerProperties, UniqueNameRefusesOnAnySearchAnswerButNotFound) {
  // The edited layer's own name is found, and so is refused; a failing search
  // refuses too.
  const LayerHandle h = add_layer(u"Base");
  LayerHandle handle = h;
  // Round 0 leaves the name as Base, which the search finds. Round 1 types a name that is not in
  // the drawing, but the search fails with RC_VECTOR_LOCKED, and the same message appears.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Box box;
    robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
      if (round == 1) {
        robot::set_edit_text(dlg, kName, u"Fresh");
        // Injected from inside the script, so the fault is set only once the dialog is up and
        // meets the search made on OK.
        vk_inject_fault("vk_find_layer", RC_VECTOR_LOCKED);
      }
      expect_box(&box, ui::kIdOk);
      robot::click(dlg, ui::kIdOk);
      // The refused OK leaves the dialog open, so the script has to cancel it for the call to
      // return.
      robot::click(dlg, ui::kIdCancel);
    });
    EXPECT_EQ(
        Zor_VecDlgEditLayer(0, &d, &handle, nullptr, nullptr, DLGF_UNIQUE_NAME, nullptr, nullptr),
        RC_USER_ABORT);
    EXPECT_EQ(box.text, "Layer already exists!");
  }
}

TEST_F(LayerProperties, EmptyNameBeepsAndKeepsTheDialogOpen) {
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kName, u"");
    // Focus is moved away and the beep count reset first. Otherwise the checks below could pass on
    // the opening focus or on an earlier beep.
    robot::focus(dlg, kVisible);
    robot::reset_beeps();
    robot::click(dlg, ui::kIdOk);
    EXPECT_EQ(robot::default_beeps(), 1);
    EXPECT_EQ(robot::focus_id(), kName);
    EXPECT_EQ(robot::active_dialog(), dlg);
    EXPECT_TRUE(robot::open_dialogs().size() == 1) << "no message box";
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, nullptr, nullptr, nullptr, 0, nullptr, nullptr),
            RC_USER_ABORT);
}

TEST_F(LayerProperties, NameFieldTakesFortyCharacters) {
  const std::u16string forty(40, u'x');
  LayerInfo info = layer_info(u"", 1, 0);
  robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
    // 42 characters go in and the field keeps the first 40, dropping yz.
    robot::set_edit_text(dlg, kName, forty + u"yz");
    EXPECT_EQ(robot::text(dlg, kName), forty);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, &info, nullptr, nullptr, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(std::u16string(info.name), forty);
}

// The fill covers the whole array, index 40 included, so a reader looking for a terminator would
// run past the record. The dialog must stop after 40 characters, and on OK it writes the
// terminator at index 40.
TEST_F(LayerProperties, CallerNameWithoutTerminatorIsReadAsFortyCharacters) {
  LayerInfo info = layer_info(u"", 1, 0);
  for (char16_t& c : info.name) c = u'q';  // no terminator anywhere
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(robot::text(dlg, kName), std::u16string(40, u'q'));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, &info, nullptr, nullptr, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(+info.name[40], 0);
}

TEST_F(LayerProperties, CancelLeavesRecordsAndDrawingAlone) {
  const LayerHandle base = add_layer(u"Base");
  remember();
  LayerInfo info = layer_info(u"Keep", 1, 1, 77);
  const LayerInfo original = info;
  int32_t active = 0;
  LayerHandle h = base;
  // Pass 0 cancels the new-layer dialog and pass 1 the edit dialog, on the same variables. The
  // checks after the loop therefore cover both, and DLGF_APPLY is set to show that cancelling
  // outranks it.
  for (int edit = 0; edit < 2; ++edit) {
    robot::expect_dialog(kTpl, [](ZorWnd dlg) {
      robot::set_edit_text(dlg, kName, u"Changed");
      robot::click(dlg, kActive);
      robot::escape();
    });
    const int32_t rc =
        edit ? Zor_VecDlgEditLayer(0, &d, &h, &info, &active, DLGF_APPLY, nullptr, nullptr)
             : Zor_VecDlgNewLayer(0, &d, &info, &h, &active, DLGF_APPLY, nullptr, nullptr);
    EXPECT_EQ(rc, RC_USER_ABORT);
  }
  EXPECT_EQ(std::memcmp(&info, &original, sizeof info), 0);
  EXPECT_EQ(active, 0);
  EXPECT_TRUE(equal_to_before());
  EXPECT_TRUE(notices.empty());
}

// No record is passed, so the starting values, the active box included, are fetched from the
// drawing through the handle. The layer is renamed in place: Attic takes Roof's position in the
// list.
TEST_F(LayerProperties, EditWithApplyFetchesTheLayerAndSetsIt) {
  add_layer(u"Base");
  LayerHandle h = add_layer(u"Roof", 1, 0);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(robot::text_utf8(dlg, kName), "Roof");
    EXPECT_FALSE(robot::checked(dlg, kActive)) << "Base is the active layer";
    EXPECT_TRUE(robot::checked(dlg, kVisible));
    EXPECT_FALSE(robot::checked(dlg, kLocked));
    robot::set_edit_text(dlg, kName, u"Attic");
    robot::click(dlg, kActive);
    robot::click(dlg, kLocked);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgEditLayer(0, &d, &h, nullptr, nullptr, DLGF_APPLY, nullptr, nullptr),
            RC_SUCCESS);
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Base", "Attic"}));
  EXPECT_EQ(+info_of(u"Attic").locked, 1);
  EXPECT_EQ(active_name(), "Attic");
  ASSERT_EQ(notices.size(), 2u);
  for (int phase = 0; phase < 2; ++phase) {
    EXPECT_EQ(+notices[phase].notice.code, CHANGE_LAYER_CHANGED);
    EXPECT_EQ(+notices[phase].notice.phase, phase);
    // The layer exists before the change, so both phases carry the caller's handle, whereas an add
    // has none to give in phase 0.
    EXPECT_EQ(+notices[phase].notice.layerHandle, &h);
    EXPECT_EQ(u8(notices[phase].info.name), "Attic");
  }
}

// The active box can only make a layer active. Clearing it for the current one leaves that layer
// active, even with Roof there to take over.
TEST_F(LayerProperties, EditUncheckingActiveNeverDeactivates) {
  LayerHandle h = add_layer(u"Base");
  add_layer(u"Roof");
  LayerInfo info = info_of(u"Base");
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::checked(dlg, kActive)) << "Base is active";
    robot::click(dlg, kActive);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgEditLayer(0, &d, &h, &info, nullptr, DLGF_APPLY, nullptr, nullptr),
            RC_SUCCESS);
  EXPECT_EQ(active_name(), "Base");
}

// With neither a record nor DLGF_APPLY the typed name has nowhere to go and is dropped. The box
// starts from the caller's 0 rather than from the drawing, and the click turns it into 1.
TEST_F(LayerProperties, EditWithoutRecordAndApplyOnlyReportsTheActiveBox) {
  LayerHandle h = add_layer(u"Base");
  remember();
  int32_t active = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_FALSE(robot::checked(dlg, kActive)) << "without DLGF_APPLY nothing is asked";
    robot::set_edit_text(dlg, kName, u"Gone");
    robot::click(dlg, kActive);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgEditLayer(0, &d, &h, nullptr, &active, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(active, 1);
  EXPECT_TRUE(equal_to_before());
}

// Without a record the starting values must be fetched through the handle, so a handle that
// matches no layer fails before any dialog. A null handle is instead a parameter error, even
// without DLGF_APPLY.
TEST_F(LayerProperties, EditOfAnUnknownLayerWithoutRecordShowsNoDialog) {
  add_layer(u"Base");
  LayerHandle nowhere{8, 999};
  EXPECT_EQ(Zor_VecDlgEditLayer(0, &d, &nowhere, nullptr, nullptr, DLGF_APPLY, nullptr, nullptr),
            RC_LAYER_NOT_FOUND);
  EXPECT_EQ(Zor_VecDlgEditLayer(0, &d, nullptr, nullptr, nullptr, 0, nullptr, nullptr),
            RC_INVALID_PARAMETER);
}

// A supplied record makes the fetch unnecessary, so the dialog opens even for a handle that
// matches no layer. The mismatch surfaces only at the apply, after the record has taken the new
// name.
TEST_F(LayerProperties, EditWithApplyOfALayerThatIsGoneFailsTheExistenceCheck) {
  add_layer(u"Base");
  LayerHandle nowhere{8, 999};
  LayerInfo info = layer_info(u"Ghost", 1, 0);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kName, u"Spirit");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgEditLayer(0, &d, &nowhere, &info, nullptr, DLGF_APPLY, nullptr, nullptr),
            RC_LAYER_NOT_FOUND);
  EXPECT_EQ(u8(info.name), "Spirit");
  ASSERT_EQ(notices.size(), 2u) << "the after-notice follows whatever the apply gave";
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Base"}));
}

// The lock does not stop the dialog from being filled from the drawing, only the change on OK.
// Both notices are still sent around the refused change.
TEST_F(LayerProperties, EditWithApplyOnALockedDrawingAnswersLocked) {
  LayerHandle h = add_layer(u"Base");
  vk_set_locked(&d, 1);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kName, u"Other");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgEditLayer(0, &d, &h, nullptr, nullptr, DLGF_APPLY, nullptr, nullptr),
            RC_VECTOR_LOCKED);
  vk_set_locked(&d, 0);
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Base"}));
  EXPECT_EQ(notices.size(), 2u);
}

// The callback tells its two sources apart by the control: the Help button reports item 0 and
// control 0, context help the control it was asked on. The help id, 103, is the same for both.
TEST_F(LayerProperties, HelpButtonAndContextHelpCallTheCallback) {
  int data = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::enabled(dlg, kHelp));
    robot::click(dlg, kHelp);
    robot::help_on(dlg, kVisible);
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, nullptr, nullptr, nullptr, DLGF_HELP, &record_help, &data),
            RC_USER_ABORT);
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, 103u);
  EXPECT_EQ(help_calls()[0].item, 0u);
  EXPECT_EQ(help_calls()[0].control_id, 0);
  EXPECT_EQ(help_calls()[0].user_data, &data);
  EXPECT_EQ(help_calls()[1].help_id, 103u);
  EXPECT_EQ(help_calls()[1].control_id, static_cast<int32_t>(kVisible));
  EXPECT_NE(help_calls()[1].item, 0u);
}

// DLGF_HELP governs the Help button only. A callback passed without the flag leaves the button
// disabled but still answers context help.
TEST_F(LayerProperties, ContextHelpWorksWithoutTheHelpFlag) {
  int data = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_FALSE(robot::enabled(dlg, kHelp));
    robot::help_on(dlg, kName);
    robot::click(dlg, ui::kIdCancel);
  });
  Zor_VecDlgNewLayer(0, &d, nullptr, nullptr, nullptr, 0, &record_help, &data);
  ASSERT_EQ(help_calls().size(), 1u);
  EXPECT_EQ(help_calls()[0].control_id, static_cast<int32_t>(kName));
}

TEST_F(LayerProperties, ReplacedTextsAreShown) {
  // Text 51 is the dialog caption and text 0 the OK button. Replacements stay in force after the
  // dialog closes, so the test puts both back at the end.
  ASSERT_EQ(Zor_VecDlgSetString(51, u"Ebene"), RC_SUCCESS);
  ASSERT_EQ(Zor_VecDlgSetString(0, u"Gut"), RC_SUCCESS);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(u8(robot::caption(dlg)), "Ebene");
    EXPECT_EQ(robot::text_utf8(dlg, ui::kIdOk), "Gut");
    EXPECT_EQ(robot::text_utf8(dlg, kName), "Layer") << "the fresh name is fixed text";
    robot::click(dlg, ui::kIdCancel);
  });
  Zor_VecDlgNewLayer(0, &d, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
  Zor_VecDlgSetString(51, u"Layer");
  Zor_VecDlgSetString(0, u"OK");
}

// The help flag and callback are passed so that the picture has the Help button enabled, with
// active and visible checked and locked clear.
TEST_F(LayerProperties, Picture) {
  LayerInfo info = layer_info(u"Ground floor", 1, 0);
  int32_t active = 1;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::screenshot(dlg, "layer_properties.png"));
    robot::click(dlg, ui::kIdCancel);
  });
  Zor_VecDlgNewLayer(0, &d, &info, nullptr, &active, DLGF_HELP, &record_help, nullptr);
}

}  // namespace
}  // namespace layers_test
