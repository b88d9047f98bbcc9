// Template 28039: the list of every layer with New, Edit and Delete.
#include <zor/ui_controls.h>

#include "resources/layer_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Lays out the layers dialog: a single-selection report list beside six buttons in two blocks. The
// buttons are spaced 17 units apart within a block, at y 7, 24 and 41 and then at 66, 83 and 100.
// The last ends at 114, level with the list, which leaves a margin of 7 below. Enter presses OK,
// the default button, although it is the last item. Help starts disabled.
const DialogTemplate kLayersListTemplate{
    .id = kLayersListTemplateId,
    .caption = u"Layers",
    .style = style_bits(kWsPopup, kWsCaption, kWsSysMenu, kDsModalFrame, kDsCenter, kDsContextHelp),
    .ex_style = kExContextHelp,
    .cx = 308,
    .cy = 121,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdLayersList, kClassListView, u"List2", 7, 7, 224, 107,
         style_bits(kLvsReport, kLvsSingleSel, kLvsShowSelAlways, kLvsEditLabels, kLvsNoSortHeader,
                    kWsBorder, kWsGroup, kWsTabStop)},
        {kIdLayersNew, kClassButton, u"&New", 251, 7, 50, 14,
         style_bits(kBsPush, kWsGroup, kWsTabStop)},
        {kIdLayersEdit, kClassButton, u"&Edit", 251, 24, 50, 14, style_bits(kBsPush, kWsTabStop)},
        {kIdLayersDelete, kClassButton, u"&Delete", 251, 41, 50, 14,
         style_bits(kBsPush, kWsTabStop)},
        {kIdLayersHelp, kClassButton, u"&Help", 251, 66, 50, 14,
         style_bits(kBsPush, kWsTabStop, kWsDisabled)},
        {kIdCancel, kClassButton, u"Cancel", 251, 83, 50, 14, style_bits(kBsPush, kWsTabStop)},
        {kIdOk, kClassButton, u"OK", 251, 100, 50, 14,
         style_bits(kBsDefPush, kWsGroup, kWsTabStop)},
    }};
// The template has external linkage through its extern declaration in the header, while this
// registrar stays private to the source.
static const TemplateRegistrar registrar(kLayersListTemplate);

}  // namespace vecdlg
