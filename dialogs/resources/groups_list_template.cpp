// Template 28056: the list of every group with New, Edit and Delete.
#include <zor/ui_controls.h>

#include "resources/layer_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Lays out the groups dialog: a report list on the left and a column of buttons on the right. The
// list allows one selected row, keeps it marked while a button has the focus, and lets labels be
// edited in place. Its columns and rows have to come from code, as the template holds none. Item
// order, not the order of the ids, sets the Tab order, so Cancel comes before OK.
const DialogTemplate kGroupsListTemplate{
    .id = kGroupsListTemplateId,
    .caption = u"Groups",
    .style = style_bits(kWsPopup, kWsCaption, kWsSysMenu, kDsModalFrame, kDsCenter, kDsContextHelp),
    .ex_style = kExContextHelp,
    .cx = 320,
    .cy = 135,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdGroupsList, kClassListView, u"List2", 7, 8, 242, 120,
         style_bits(kLvsReport, kLvsSingleSel, kLvsShowSelAlways, kLvsEditLabels, kLvsNoSortHeader,
                    kWsBorder, kWsGroup, kWsTabStop)},
        {kIdGroupsNew, kClassButton, u"&New", 263, 7, 50, 14,
         style_bits(kBsPush, kWsGroup, kWsTabStop)},
        {kIdGroupsEdit, kClassButton, u"&Edit", 263, 24, 50, 14, style_bits(kBsPush, kWsTabStop)},
        {kIdGroupsDelete, kClassButton, u"&Delete", 263, 41, 50, 14,
         style_bits(kBsPush, kWsTabStop)},
        {kIdGroupsHelp, kClassButton, u"&Help", 263, 80, 50, 14,
         style_bits(kBsPush, kWsTabStop, kWsDisabled)},
        {kIdCancel, kClassButton, u"Cancel", 263, 97, 50, 14, style_bits(kBsPush, kWsTabStop)},
        {kIdOk, kClassButton, u"OK", 263, 116, 50, 14,
         style_bits(kBsDefPush, kWsGroup, kWsTabStop)},
    }};
// Makes the template available under kGroupsListTemplateId, the id by which the dialog is run.
static const TemplateRegistrar registrar(kGroupsListTemplate);

}  // namespace vecdlg
