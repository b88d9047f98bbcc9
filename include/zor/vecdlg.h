/* The dialog library (libzorvecdlg): ready-made modal dialogs over the vector
 * kernel's drawings, the table of 289 replaceable texts and the dialog font.
 *
 * Every export uses the stdcall convention on i386 (ZOR_CALL) and, apart from
 * Zor_VecDlgSetFont, returns a result code: RC_SUCCESS (1), a negative RC_ code of
 * the vector kernel's header, or a kernel code passed on unchanged. Strings are
 * UTF-16 (char16_t), zero-terminated. The library serves one thread at a time.
 *
 * The library starts itself when it is loaded and stops when it is unloaded, so an
 * application that links it needs no call of its own; DllMain is exported as well
 * so that a host (or a test) can drive start-up and shut-down itself. */
#ifndef ZOR_VECDLG_H
#define ZOR_VECDLG_H

#include <zor/base.h>
#include <zor/vk.h>

ZOR_BEGIN_C

/* ---- Flags of the `flags` argument (bits an export does not list are ignored) -- */

/* Step mode of the rotate, scale and translate dialogs. */
#define DLGF_INCREMENTAL 0x00000001u
/* The layer and group property dialogs refuse a name the drawing already uses
 * (the same bit as DLGF_INCREMENTAL; the exports that honour them differ). */
#define DLGF_UNIQUE_NAME 0x00000001u
/* Enables the Help button; a help callback is then required. */
#define DLGF_HELP 0x00000002u
/* The preview dialogs start with the Preview box checked. */
#define DLGF_SHOW_PREVIEW 0x40000000u
/* On OK, also write the result into the caller's drawing through the kernel. */
#define DLGF_APPLY 0x80000000u

/* Number of replaceable texts: string slots 0 to 288. */
#define DLG_STRING_COUNT 289

/* End codes of the dialogs besides OK (1) and Cancel (2): a dialog that found
 * DLGF_HELP without a help callback ends with RC_INVALID_PARAMETER (-13), one that
 * could not initialise with RC_NO_MEMORY (-1); the exports return both as they are. */

/* The help callback: called for the Help button with (help id, 0, 0, userData) and
 * for context help (F1 or the title bar's "?" followed by a click) with (help id,
 * the control's window, the control's id, userData). Its result is ignored. It must
 * not open the dialog it was called from again. */
typedef int32_t(ZOR_CALL* HelpCallback)(uint32_t helpId, ZorWnd item, int32_t controlId,
                                        void* userData);

/* Help identifiers of the dialogs and pages, as the help callback receives them. */
enum {
  DLG_HELP_GROUPS_LIST = 100,
  DLG_HELP_LAYERS_LIST = 101,
  DLG_HELP_GROUP_PROPERTIES = 102,
  DLG_HELP_LAYER_PROPERTIES = 103,
  DLG_HELP_HIT_TEST = 104,
  DLG_HELP_RENDER_OPTIONS = 105,
  DLG_HELP_ROTATE = 106,
  DLG_HELP_SCALE = 107,
  DLG_HELP_TRANSLATE = 108,
  DLG_HELP_CAMERA = 109,
  DLG_HELP_VIEW_MODE = 110,
  DLG_HELP_GENERAL_PAGE = 111,
  DLG_HELP_PEN_PAGE = 112,
  DLG_HELP_BRUSH_PAGE = 113,
  DLG_HELP_STANDARD_BRUSH = 114,
  DLG_HELP_PATTERN_BRUSH = 115,
  DLG_HELP_GRADIENT_BRUSH = 116,
  DLG_HELP_HATCH_BRUSH = 117,
  DLG_HELP_VERTEX_PAGE = 118,
  DLG_HELP_LINE_PAGE = 119,
  DLG_HELP_RECTANGLE_PAGE = 120,
  DLG_HELP_CIRCLE_PAGE = 121,
  DLG_HELP_ELLIPSE_PAGE = 122,
  DLG_HELP_POLY_LINE_PAGE = 123,
  DLG_HELP_POLYGON_PAGE = 124,
  DLG_HELP_POLY_DRAW_PAGE = 125,
  DLG_HELP_POLY_BEZIER_PAGE = 126,
  DLG_HELP_ARC_PAGE = 127,
  DLG_HELP_ELLIPTICAL_ARC_PAGE = 128,
  DLG_HELP_PIE_CHORD_PAGE = 129,
  DLG_HELP_TEXT_PAGE = 130,
  DLG_HELP_RASTER_PAGE = 131,
  DLG_HELP_CLONE_PAGE = 132,
  DLG_HELP_SPLINE_PAGE = 133,
  DLG_HELP_HPOLY_BEZIER_PAGE = 134
};

/* ---- Texts and font ------------------------------------------------------------ */

/* The length of text `index` in UTF-16 units, without the terminator (0 for an
 * empty slot). RC_INVALID_PARAMETER for an index of 289 or more or a null length. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgGetStringLen(uint32_t index, int32_t* length);
/* Copies text `index` with its terminator into `buffer`, which must hold at least
 * length + 1 units (Zor_VecDlgGetStringLen). RC_INVALID_PARAMETER as above. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgGetString(uint32_t index, char16_t* buffer);
/* Replaces text `index` for every dialog opened afterwards; "" empties the slot.
 * RC_INVALID_PARAMETER for a bad index or a null text; RC_NO_MEMORY when the copy
 * cannot be allocated (the slot is then empty, the earlier text gone). */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgSetString(uint32_t index, const char16_t* text);
/* Sets the font of the dialogs opened afterwards (null: the library's default font)
 * and returns the font set before through this call (null at first). The library
 * never deletes the caller's font; keep it alive while dialogs may use it. */
ZOR_EXPORT ZorFont ZOR_CALL Zor_VecDlgSetFont(ZorFont font);

/* Kept for callers of an older interface: ignores its eleven arguments, shows
 * nothing and returns RC_SUCCESS. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgObjectAttributes(uintptr_t a1, uintptr_t a2, uintptr_t a3,
                                                       uintptr_t a4, uintptr_t a5, uintptr_t a6,
                                                       uintptr_t a7, uintptr_t a8, uintptr_t a9,
                                                       uintptr_t a10, uintptr_t a11);

/* ---- Start-up and shut-down ------------------------------------------------------ */

/* The `reason` of DllMain. */
#define DLL_REASON_PROCESS_DETACH 0u
#define DLL_REASON_PROCESS_ATTACH 1u
#define DLL_REASON_THREAD_ATTACH 2u
#define DLL_REASON_THREAD_DETACH 3u

/* Process attaches are counted. The first one remembers `module`, makes the
 * default font, copies the 289 default texts into the slots and makes the dialog
 * icon; if a text cannot be copied everything made so far is released, the count
 * stays 0 and the answer is 0 (the library must not be used). Later attaches only
 * count. The last detach releases the font, every slot and the icon. A detach
 * without an attach changes nothing. Thread reasons do nothing. Answers 1 else. */
ZOR_EXPORT int32_t ZOR_CALL DllMain(ZorModule module, uint32_t reason, void* reserved);

/* ---- Dialogs --------------------------------------------------------------------
 * The dialog exports (layers, groups, objects, transform, camera, render, view mode,
 * hit test) are declared below, each with its dialog. */

/* ---- Layers and groups ------------------------------------------------------------
 * (Section of the layer and group dialogs.)
 *
 * The property exports edit one descriptor: the caller's record when given (read
 * to start the dialog, written back on OK only, its `reserved` left as it was),
 * else one of their own. DLGF_UNIQUE_NAME refuses OK while the drawing already has
 * a layer (group) of the typed name, the edited one's own name included; DLGF_APPLY
 * also applies the result to `drawing` and the export answers the kernel's result.
 * Cancel answers RC_USER_ABORT and changes nothing. */

/* A new layer: starts from `layer`, else from "Layer", visible and locked; `active`
 * (optional) starts the active box and receives 1 or 0. With DLGF_APPLY: a
 * CHANGE_LAYER_ADDED before-notice (any answer but RC_SUCCESS is returned and
 * nothing is added), vk_add_layer into `newLayerHandle` (may be null), the layer
 * made active when the box was checked, and the after-notice, sent whatever the
 * add gave. When the layer cannot be made active it is deleted again before the
 * failure is returned, so a failure leaves the drawing as it was. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgNewLayer(ZorWnd parentWindow, DrawingHandle* drawing,
                                               LayerInfo* layer, LayerHandle* newLayerHandle,
                                               int32_t* active, uint32_t flags,
                                               HelpCallback helpCallback, void* userData);
/* An existing layer: starts from `layer`, else from the layer `layerHandle` names
 * (its kernel error is returned without a dialog). Without `active` and with
 * DLGF_APPLY the box starts checked when the layer is the active one. With
 * DLGF_APPLY: a CHANGE_LAYER_CHANGED before-notice, a check that the layer still
 * exists, vk_set_layer_info, vk_set_active_layer when the box is checked
 * (unchecking never deactivates a layer; when that fails the layer gets its old
 * descriptor back before the failure is returned, so a failure leaves the drawing
 * as it was), then the after-notice. `layerHandle` is
 * required when `layer` is null or DLGF_APPLY is set (else RC_INVALID_PARAMETER). */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditLayer(ZorWnd parentWindow, DrawingHandle* drawing,
                                                LayerHandle* layerHandle, LayerInfo* layer,
                                                int32_t* active, uint32_t flags,
                                                HelpCallback helpCallback, void* userData);
/* Every layer of `drawing` in a list (name, active, visible, locked) with New,
 * Edit, Delete, rename in place and double-click toggles, all made on a working
 * copy; OK copies the working copy back (its result is returned), Cancel leaves
 * the drawing as it was. DLGF_UNIQUE_NAME is handed on to New and Edit. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditAllLayers(ZorWnd parentWindow, DrawingHandle* drawing,
                                                    uint32_t flags, HelpCallback helpCallback,
                                                    void* userData);

/* A new group: starts from `group`, else from "Group". With DLGF_APPLY the result
 * of vk_add_group into `newGroupHandle` (may be null) is returned. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgNewGroup(ZorWnd parentWindow, DrawingHandle* drawing,
                                               GroupInfo* group, GroupHandle* newGroupHandle,
                                               uint32_t flags, HelpCallback helpCallback,
                                               void* userData);
/* An existing group: starts from `group`, else from the group `groupHandle` names.
 * With DLGF_APPLY: a check that the group still exists (its failure is returned,
 * `group` already holding the edited name), then vk_set_group_info. `groupHandle`
 * is required when `group` is null or DLGF_APPLY is set. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditGroup(ZorWnd parentWindow, DrawingHandle* drawing,
                                                GroupHandle* groupHandle, GroupInfo* group,
                                                uint32_t flags, HelpCallback helpCallback,
                                                void* userData);
/* Every group of `drawing` by name with New, Edit, Delete (which also deletes the
 * group's clones) and rename in place, on a working copy committed by OK. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditAllGroups(ZorWnd parentWindow, DrawingHandle* drawing,
                                                    uint32_t flags, HelpCallback helpCallback,
                                                    void* userData);

/* ---- End of the layers and groups section ---------------------------------------- */

/* ---- Objects -----------------------------------------------------------------------
 * (Section of the object property sheet.)
 *
 * A tabbed sheet, titled "<kind name> Properties", that creates or edits one object:
 * the General page (selection, clip region, raster operation), the kind's shape
 * page, and the Pen and Brush pages where the kind has them. `kind` (OBJECT_*)
 * chooses the pages and the record's layout; any other value, 16 included, answers
 * RC_INVALID_OBJECT_KIND before anything is shown. A clone needs a drawing with a
 * group (else RC_GROUP_NOT_FOUND).
 *
 * `record` (optional, in/out) is edited in place; without it the sheet uses a
 * record of its own for the call (a new object's defaults, or the object fetched
 * from the drawing) and releases it before returning. A caller's record is checked
 * first, by the layout of `kind`: RC_BAD_OBJECT_DATA, with nothing shown, when a
 * count passes VK_MAX_POINTS, a positive count has no array (poly draw: both
 * arrays), section degrees are negative or add up past VK_MAX_POINTS, an array or
 * a text is not an ik_alloc block large enough for its count (ik_block_size) or a
 * text has no terminator inside its block, or an image claims pixels it does not
 * have. Blocks of a caller's record come from ik_alloc, as OK may free and
 * replace them; a non-extended pen is converted to the extended form. The pages
 * edit a copy of the record (its blocks duplicated), which OK puts into it.
 *
 * OK writes the pages' values into the record (the General page rebuilds the
 * header's flags: OBJF_SELECTED, and for poly draw OBJF_CLIP_REGION and
 * OBJF_ODD_EVEN_RULE, survive; a block a page replaced is freed, the others stay
 * the record's own) and, with DLGF_APPLY, adds or sets the object, answering the
 * kernel's result. Cancel (or the close box) answers RC_USER_ABORT; the drawing is
 * unchanged, and so is `record`, also after an OK that a page refused, except for
 * colours chosen with the pages' colour buttons, which are stored at once. */

/* A new object of `kind`; `placement` (VK_PLACE_*) and `addResult` (may be null)
 * are handed to vk_add_object. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgNewObject(ZorWnd parentWindow, DrawingHandle* drawing,
                                                uint32_t placement, ObjectKind kind,
                                                ObjectRecord* record, ObjectRef* addResult,
                                                uint32_t flags, HelpCallback helpCallback,
                                                void* userData);
/* The object `objectRef` names (required: RC_INVALID_PARAMETER without it). Without
 * `record`, the object is fetched (a kernel error is returned at once), and `kind`
 * must be the object's kind (the pie and the chord, which share a layout, aside),
 * else RC_INVALID_OBJECT_KIND. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditObject(ZorWnd parentWindow, DrawingHandle* drawing,
                                                 const ObjectRef* objectRef, ObjectKind kind,
                                                 ObjectRecord* record, uint32_t flags,
                                                 HelpCallback helpCallback, void* userData);

/* ---- End of the object property sheet section ------------------------------------ */

/* ---- Render options, view mode and hit test options ---------------------------------
 * (Section of the display option dialogs.)
 *
 * Render options and view mode work on a working copy of `drawing` shown in a live
 * preview (DLGF_SHOW_PREVIEW starts with the Preview box checked); their optional
 * pointers start the dialog (else the drawing's settings are used) and receive the
 * final settings on OK only. With DLGF_APPLY, OK sends a before-notice (any answer
 * but RC_SUCCESS is returned and nothing is committed, the pointers still being
 * written), copies the working copy into `drawing` (keeping the drawing's attached
 * window, viewport and origin) and sends the after-notice. Cancel answers
 * RC_USER_ABORT and changes nothing. */

/* Use of lights (0 off, 1 on), ambient colour (picked with the colour dialog) and
 * polygon mode (0 points, 1 lines, 2 filled, 3 filled and always draw rasters).
 * Notices: CHANGE_RENDER_OPTIONS with detail 2. A drawing whose attach mode is 0
 * has the light controls disabled. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgRender(ZorWnd parentWindow, DrawingHandle* drawing,
                                             int32_t* useLights, ZorColour* ambientColour,
                                             int32_t* polygonMode, uint32_t flags,
                                             HelpCallback helpCallback, void* userData);
/* View mode: 0 Fit, 1 Snap. Notices: CHANGE_VIEW_MODE. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgViewMode(ZorWnd parentWindow, DrawingHandle* drawing,
                                               int32_t* viewMode, uint32_t flags,
                                               HelpCallback helpCallback, void* userData);
/* Hit distance and the HITTEST_ bits of a HitTestOptions record: starts from
 * `hitTestOptions`, else from the drawing's options. OK writes the record back
 * (`reserved` as it came, hitFlags holding only the two known bits) and, with
 * DLGF_APPLY, answers vk_set_hit_test_options. A distance field holding no number
 * beeps and keeps the dialog open. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgHitTest(ZorWnd parentWindow, DrawingHandle* drawing,
                                              HitTestOptions* hitTestOptions, uint32_t flags,
                                              HelpCallback helpCallback, void* userData);

/* ---- End of the display option dialogs section ----------------------------------- */

/* ---- Transform and camera -----------------------------------------------------------
 * (Section of the transform and camera dialogs.)
 *
 * One resizable dialog with a live preview of a working copy of `drawing`: per axis
 * a plus and a minus step button (held down: one step every 100 ms) and an amount
 * field (applied with Enter or when the field is left; out-of-range values are
 * clamped with a beep), Reset, the Preview box (checked at the start with
 * DLGF_SHOW_PREVIEW) and Help (DLGF_HELP, which needs `helpCallback`). Cancel
 * answers RC_USER_ABORT and leaves the drawing and `amount` (`camera`) as they were.
 *
 * Set mode (the default): the amount is the drawing's setting (rotation in degrees,
 * scale factors, translation in drawing units), starting from `amount` when given,
 * else from the drawing; OK hands the final setting back in `amount` and, with
 * DLGF_APPLY, sets it in the drawing (a refusal of the kernel is returned).
 * Step mode (DLGF_INCREMENTAL): each tick applies one increment to the working
 * copy's geometry (rotate +-10 degrees, scale by 1.1 or 0.9, translate +-1% of the
 * drawing's extent); the fields and Reset are hidden; OK with DLGF_APPLY copies the
 * working copy into the drawing, keeping the drawing's attached window, viewport
 * and origin pair, and answers the copy's result.
 * Limits: rotate 0 .. 360, scale 0.1 .. 100 (the "All" box, checked at the start,
 * makes the axes equal), translate -0.5 .. +0.5 times the drawing's extent on each
 * axis. `reference` (optional) is the centre of rotation or scaling. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgRotate(ZorWnd parentWindow, DrawingHandle* drawing,
                                             Point3* amount, const Point3* reference,
                                             uint32_t flags, HelpCallback helpCallback,
                                             void* userData);
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgScale(ZorWnd parentWindow, DrawingHandle* drawing,
                                            Point3* amount, const Point3* reference, uint32_t flags,
                                            HelpCallback helpCallback, void* userData);
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgTranslate(ZorWnd parentWindow, DrawingHandle* drawing,
                                                Point3* amount, uint32_t flags,
                                                HelpCallback helpCallback, void* userData);
/* The camera: theta and phi (0 .. 360 degrees, steps of 10), distance (0 ..
 * 1000000, steps of 1) and the "Perspective" box, on `camera` when given, else on
 * the drawing's camera; Reset puts the kernel's default angles and distance back,
 * keeping perspective. OK hands the camera back in `camera` and, with DLGF_APPLY,
 * sets it in the drawing (nothing else of the drawing changes). DLGF_INCREMENTAL
 * is ignored. */
ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgCamera(ZorWnd parentWindow, DrawingHandle* drawing,
                                             CameraInfo* camera, uint32_t flags,
                                             HelpCallback helpCallback, void* userData);

/* ---- End of the transform and camera section ------------------------------------ */

ZOR_END_C

#endif
