// The layer exports with DLGF_APPLY when making the layer active fails after the
// add or the change went through: the export answers the failure and the drawing
// is as it was before the call.
#include "layers_fixture.h"

namespace layers_test {
namespace {

constexpr uint32_t kTpl = 28050, kName = 28052, kActive = 28053;

using LayerApplyFailure = DrawingTest;

TEST_F(LayerApplyFailure, NewLayerThatCannotBeMadeActiveIsTakenAwayAgain) {
  add_layer(u"Base");
  remember();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kName, u"Walls");
    robot::click(dlg, ui::kIdOk);
  });
  ASSERT_EQ(vk_inject_fault("vk_set_active_layer", RC_VECTOR_LOCKED), RC_SUCCESS);
  int32_t active = 1;
  EXPECT_EQ(Zor_VecDlgNewLayer(0, &d, nullptr, nullptr, &active, DLGF_APPLY, nullptr, nullptr),
            RC_VECTOR_LOCKED);
  EXPECT_TRUE(equal_to_before()) << "the added layer stayed in the drawing";
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Base"}));
}

TEST_F(LayerApplyFailure, EditedLayerThatCannotBeMadeActiveGetsItsOldDescriptorBack) {
  add_layer(u"Base");
  LayerHandle h = add_layer(u"Sketch", 0, 1);
  remember();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kName, u"Walls");
    if (!robot::checked(dlg, kActive)) robot::click(dlg, kActive);
    robot::click(dlg, ui::kIdOk);
  });
  ASSERT_EQ(vk_inject_fault("vk_set_active_layer", RC_VECTOR_LOCKED), RC_SUCCESS);
  EXPECT_EQ(Zor_VecDlgEditLayer(0, &d, &h, nullptr, nullptr, DLGF_APPLY, nullptr, nullptr),
            RC_VECTOR_LOCKED);
  EXPECT_TRUE(equal_to_before()) << "the edited layer kept the new name";
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Base", "Sketch"}));
}

}  // namespace
}  // namespace layers_test
