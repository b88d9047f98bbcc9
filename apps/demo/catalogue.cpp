// The dialogs the demo opens, one entry per way of opening an export, and the
// pieces every entry shares: result names, the sample drawing, the help callback.
#include "demo.h"

#include <zor/ui_controls.h>

#include <cstdio>

namespace demo {
namespace {

// Template ids of the library's dialogs (their documented resource ids).
constexpr uint32_t kTransformTemplate = 28000;
// These ids end up in DialogEntry::template_id, which the gallery hands to robot::expect_dialog to
// recognise the window that opens. An id that doesn't match the dialog shown is reported there as
// "showed no dialog". Entries may share one: the rotate, scale, translate and camera entries all
// use 28000.
constexpr uint32_t kRenderTemplate = 28015;
constexpr uint32_t kViewModeTemplate = 28026;
constexpr uint32_t kHitTestTemplate = 28032;
constexpr uint32_t kLayersListTemplate = 28039;
constexpr uint32_t kLayerPropertiesTemplate = 28050;
constexpr uint32_t kGroupsListTemplate = 28056;
constexpr uint32_t kGroupPropertiesTemplate = 28061;

// Like the other run_ functions, this has the signature of DialogEntry::run. The flags to pass on
// are in f, which open_dialog has already merged. Reading c.flags instead would drop
// DLGF_INCREMENTAL, the one thing that sets "rotate_steps" apart from "rotate".
int32_t run_rotate(const Call& c, uint32_t f) {
  return Zor_VecDlgRotate(c.owner, c.drawing, nullptr, nullptr, f, c.help, c.user_data);
}
int32_t run_scale(const Call& c, uint32_t f) {
  return Zor_VecDlgScale(c.owner, c.drawing, nullptr, nullptr, f, c.help, c.user_data);
}
int32_t run_translate(const Call& c, uint32_t f) {
  return Zor_VecDlgTranslate(c.owner, c.drawing, nullptr, f, c.help, c.user_data);
}
int32_t run_camera(const Call& c, uint32_t f) {
  return Zor_VecDlgCamera(c.owner, c.drawing, nullptr, f, c.help, c.user_data);
}
int32_t run_render(const Call& c, uint32_t f) {
  return Zor_VecDlgRender(c.owner, c.drawing, nullptr, nullptr, nullptr, f, c.help, c.user_data);
}
int32_t run_view_mode(const Call& c, uint32_t f) {
  return Zor_VecDlgViewMode(c.owner, c.drawing, nullptr, f, c.help, c.user_data);
}
int32_t run_hit_test(const Call& c, uint32_t f) {
  return Zor_VecDlgHitTest(c.owner, c.drawing, nullptr, f, c.help, c.user_data);
}
int32_t run_layers(const Call& c, uint32_t f) {
  return Zor_VecDlgEditAllLayers(c.owner, c.drawing, f, c.help, c.user_data);
}
int32_t run_new_layer(const Call& c, uint32_t f) {
  return Zor_VecDlgNewLayer(c.owner, c.drawing, nullptr, nullptr, nullptr, f, c.help, c.user_data);
}
// Edits the active layer (the first one when none is active).
int32_t run_edit_layer(const Call& c, uint32_t f) {
  // The handle carries its own size in the first field. The id starts at 0, which the test below
  // takes to mean that no layer is active, even when the call itself succeeds.
  LayerHandle h{sizeof(LayerHandle), 0};
  if (vk_get_active_layer(c.drawing, &h) != RC_SUCCESS || h.id == 0) {
    const int32_t rc = vk_layer_at(c.drawing, 0, &h);
    // Without a layer to edit no dialog opens, and the caller gets the kernel's code in place of a
    // dialog result.
    if (rc != RC_SUCCESS) return rc;
  }
  return Zor_VecDlgEditLayer(c.owner, c.drawing, &h, nullptr, nullptr, f, c.help, c.user_data);
}
int32_t run_groups(const Call& c, uint32_t f) {
  return Zor_VecDlgEditAllGroups(c.owner, c.drawing, f, c.help, c.user_data);
}
int32_t run_new_group(const Call& c, uint32_t f) {
  return Zor_VecDlgNewGroup(c.owner, c.drawing, nullptr, nullptr, f, c.help, c.user_data);
}
// The object sheet has no preview: it is opened with DLGF_APPLY and DLGF_HELP.
constexpr uint32_t kSheetFlags = ~uint32_t{DLGF_SHOW_PREVIEW};
// A new object of the kind the person chose, added on top of the active layer.
int32_t run_new_object(const Call& c, uint32_t f) {
  // This reference is local and dropped on return, so the caller learns the result code but not
  // which object was added.
  ObjectRef added{};
  // The mask clears the preview bit whatever the caller asked for: kViewerFlags arrives as apply,
  // preview and help, and leaves as apply and help.
  return Zor_VecDlgNewObject(c.owner, c.drawing, VK_PLACE_TOP, c.kind, nullptr, &added,
                             f & kSheetFlags, c.help, c.user_data);
}
// The selected object.
int32_t run_edit_object(const Call& c, uint32_t f) {
  // The kind is read from the object itself, not from Call::kind, which is for new objects, so the
  // sheet always matches the object being edited.
  return Zor_VecDlgEditObject(c.owner, c.drawing, &c.object, c.object.kind, nullptr,
                              f & kSheetFlags, c.help, c.user_data);
}
// Edits the first group.
int32_t run_edit_group(const Call& c, uint32_t f) {
  GroupHandle h{sizeof(GroupHandle), 0};
  // Index 0 is used directly; unlike run_edit_layer, no active one is looked up first.
  const int32_t rc = vk_group_at(c.drawing, 0, &h);
  if (rc != RC_SUCCESS) return rc;
  return Zor_VecDlgEditGroup(c.owner, c.drawing, &h, nullptr, f, c.help, c.user_data);
}

}  // namespace

// The table is built on the first call and never changes, so references and pointers into it stay
// valid for the rest of the run. Order matters: a button's id is kIdFirstDialog plus the entry's
// index, so "camera" at index 6 has 116, and inserting a row shifts the ids after it.
const std::vector<DialogEntry>& dialogs() {
  // Keys must be unique, since find_dialog stops at the first match and the gallery names its
  // pictures after them. A row that leaves out the last field gets Needs::kNothing.
  static const std::vector<DialogEntry> entries = {
      {"rotate", "Rotate...", "Rotate", "Zor_VecDlgRotate", kTransformTemplate, 0, run_rotate},
      {"rotate_steps", "Rotate steps...", "Rotate (step mode)", "Zor_VecDlgRotate",
       kTransformTemplate, DLGF_INCREMENTAL, run_rotate},
      {"scale", "Scale...", "Scale", "Zor_VecDlgScale", kTransformTemplate, 0, run_scale},
      {"scale_steps", "Scale steps...", "Scale (step mode)", "Zor_VecDlgScale", kTransformTemplate,
       DLGF_INCREMENTAL, run_scale},
      {"translate", "Translate...", "Translate", "Zor_VecDlgTranslate", kTransformTemplate, 0,
       run_translate},
      {"translate_steps", "Translate steps...", "Translate (step mode)", "Zor_VecDlgTranslate",
       kTransformTemplate, DLGF_INCREMENTAL, run_translate},
      {"camera", "Camera...", "Camera", "Zor_VecDlgCamera", kTransformTemplate, 0, run_camera},
      {"render", "Render...", "Render options", "Zor_VecDlgRender", kRenderTemplate, 0, run_render},
      {"view_mode", "View mode...", "View mode", "Zor_VecDlgViewMode", kViewModeTemplate, 0,
       run_view_mode},
      {"hit_test", "Hit test...", "Hit test options", "Zor_VecDlgHitTest", kHitTestTemplate, 0,
       run_hit_test},
      {"layers", "Layers...", "All layers", "Zor_VecDlgEditAllLayers", kLayersListTemplate, 0,
       run_layers},
      {"new_layer", "New layer...", "New layer", "Zor_VecDlgNewLayer", kLayerPropertiesTemplate, 0,
       run_new_layer},
      {"edit_layer", "Edit layer...", "Edit the active layer", "Zor_VecDlgEditLayer",
       kLayerPropertiesTemplate, 0, run_edit_layer},
      {"groups", "Groups...", "All groups", "Zor_VecDlgEditAllGroups", kGroupsListTemplate, 0,
       run_groups},
      {"new_group", "New group...", "New group", "Zor_VecDlgNewGroup", kGroupPropertiesTemplate, 0,
       run_new_group},
      {"edit_group", "Edit group...", "Edit the first group", "Zor_VecDlgEditGroup",
       kGroupPropertiesTemplate, 0, run_edit_group},
      {"new_object", "New object...", "New object", "Zor_VecDlgNewObject",
       ui::kPropertySheetTemplateId, 0, run_new_object, Needs::kKind},
      {"edit_object", "Edit object...", "Edit the selected object", "Zor_VecDlgEditObject",
       ui::kPropertySheetTemplateId, 0, run_edit_object, Needs::kSelection},
  };
  return entries;
}

const DialogEntry* find_dialog(std::string_view key) {
  // Comparing through string_view compares characters, not pointers, so a key typed on a command
  // line matches too.
  for (const DialogEntry& e : dialogs())
    if (key == e.key) return &e;
  return nullptr;
}

int32_t open_dialog(const DialogEntry& entry, const Call& call) {
  // Flags can only be added here. An entry that must lose one, as the object sheet loses the
  // preview, has to mask it in its own run function.
  return entry.run(call, call.flags | entry.flags);
}

const std::vector<ObjectKindName>& object_kinds() {
  // Name slots don't follow the row order (elliptical_arc has 258 between 207 and 229), so each is
  // written out. The gallery's page table looks rows up by these keys, so a key renamed here must
  // be renamed there as well.
  static const std::vector<ObjectKindName> kinds = {
      {OBJECT_VERTEX, 178, "vertex"},
      {OBJECT_LINE, 180, "line"},
      {OBJECT_RECTANGLE, 183, "rectangle"},
      {OBJECT_POLYLINE, 186, "polyline"},
      {OBJECT_POLYBEZIER, 190, "polybezier"},
      {OBJECT_POLYGON, 194, "polygon"},
      {OBJECT_ELLIPSE, 201, "ellipse"},
      {OBJECT_CIRCLE, 204, "circle"},
      {OBJECT_ARC, 207, "arc"},
      {OBJECT_ELLIPTICAL_ARC, 258, "elliptical_arc"},
      {OBJECT_PIE, 229, "pie"},
      {OBJECT_CHORD, 230, "chord"},
      {OBJECT_POLYDRAW, 236, "polydraw"},
      {OBJECT_TEXT, 213, "text"},
      {OBJECT_RASTER, 245, "raster"},
      {OBJECT_CLONE, 249, "clone"},
      {OBJECT_HPOLYBEZIER, 271, "hpolybezier"},
      {OBJECT_SPLINE, 264, "spline"},
  };
  return kinds;
}

const ObjectKindName* find_object_kind(std::string_view key) {
  for (const ObjectKindName& k : object_kinds())
    if (key == k.key) return &k;
  return nullptr;
}

const ObjectKindName* find_object_kind(ObjectKind kind) {
  for (const ObjectKindName& k : object_kinds())
    if (kind == k.kind) return &k;
  return nullptr;
}

// The name is fetched on every call rather than kept, so text set later by a translation shows up.
std::u16string object_kind_name(ObjectKind kind) {
  const ObjectKindName* k = find_object_kind(kind);
  int32_t len = 0;
  // The null test comes first because the next operand reads k->name_slot. An unlisted kind, or a
  // slot whose length can't be read, gives "kind N" with its number.
  if (!k || Zor_VecDlgGetStringLen(k->name_slot, &len) != RC_SUCCESS || len < 0)
    return u"kind " + ui::to_u16(std::to_string(kind));
  // One extra unit leaves room for the terminating null, and the resize below removes it:
  // "Rectangle" has length 9, a buffer of 10 and a final size of 9.
  std::u16string s(static_cast<size_t>(len) + 1, u'\0');
  Zor_VecDlgGetString(k->name_slot, s.data());
  s.resize(static_cast<size_t>(len));
  return s;
}

// The reference is overwritten while searching, so after a false result it may hold an object of
// another kind. Use it only when the answer is true.
bool first_object_of_kind(const DrawingHandle* d, ObjectKind kind, ObjectRef* ref) {
  const int32_t n = vk_object_count(d, nullptr);
  for (int32_t i = 0; i < n; ++i)
    if (vk_object_at(d, nullptr, i, ref) == RC_SUCCESS && ref->kind == kind) return true;
  return false;
}

std::string result_name(int32_t code) {
  struct Name {
    int32_t code;
    const char* name;
  };
  static const Name names[] = {
      {RC_SUCCESS, "RC_SUCCESS"},
      {RC_NO_MEMORY, "RC_NO_MEMORY"},
      {RC_INVALID_PARAMETER, "RC_INVALID_PARAMETER"},
      {RC_USER_ABORT, "RC_USER_ABORT"},
      {RC_VECTOR_LOCKED, "RC_VECTOR_LOCKED"},
      {RC_LAYER_LOCKED, "RC_LAYER_LOCKED"},
      {RC_LAYER_NOT_FOUND, "RC_LAYER_NOT_FOUND"},
      {RC_LAYER_EXISTS, "RC_LAYER_EXISTS"},
      {RC_INVALID_OBJECT_KIND, "RC_INVALID_OBJECT_KIND"},
      {RC_BAD_OBJECT_DATA, "RC_BAD_OBJECT_DATA"},
      {RC_OBJECT_NOT_FOUND, "RC_OBJECT_NOT_FOUND"},
      {RC_DRAWING_EMPTY, "RC_DRAWING_EMPTY"},
      {RC_BAD_FILE, "RC_BAD_FILE"},
      {RC_FILE_VERSION, "RC_FILE_VERSION"},
      {RC_FILE_ERROR, "RC_FILE_ERROR"},
      {RC_GROUP_NOT_FOUND, "RC_GROUP_NOT_FOUND"},
      {RC_GROUP_EXISTS, "RC_GROUP_EXISTS"},
  };
  // The gallery also passes INT32_MIN, its mark for no answer yet; with no row of that value it
  // reads "code -2147483648".
  for (const Name& n : names)
    if (n.code == code) return n.name;
  return "code " + std::to_string(code);
}

bool make_sample(DrawingHandle* d) {
  // The && keeps the order: the sample is drawn only into a drawing that was initialised. The
  // caller owns the result and releases it with vk_free_drawing, as render_gallery does.
  return vk_init_drawing(d) == RC_SUCCESS && vk_make_sample_drawing(d, 0) == RC_SUCCESS;
}

std::u16string help_text(uint32_t help_id, ZorWnd item, int32_t control_id) {
  // The longest text needs 94 bytes: 71 fixed characters and a line break or two, 10 digits for
  // the identifier, 11 for a negative control id, and the null.
  char line[200];
  // An item of 0 means the Help button was pressed; otherwise it is the control that help was
  // asked on.
  if (item == 0)
    std::snprintf(line, sizeof line,
                  "Help was asked for with the Help button.\n\nHelp identifier: %u\nControl id: "
                  "%d",
                  help_id, control_id);
  else
    std::snprintf(line, sizeof line,
                  "Help was asked for on a control.\n\nHelp identifier: %u\nControl id: %d",
                  help_id, control_id);
  return ui::to_u16(line);
}

int32_t ZOR_CALL show_help(uint32_t help_id, ZorWnd item, int32_t control_id, void*) {
  ZorWnd owner = ui::current_modal();
  // Only when no modal dialog is running does the control's top-level window become the owner.
  // With neither, the box opens without one.
  if (!owner && item) owner = ui::get_top_level(item);
  ui::message_box(owner, help_text(help_id, item, control_id), kHelpCaption,
                  ui::kMbOk | ui::kMbIconInformation);
  return 0;
}

}  // namespace demo
