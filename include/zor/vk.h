/* The vector kernel (libzorvk): drawings of 3-D vector objects kept in layers,
 * groups that clone objects draw again, the view settings that the dialogs edit,
 * painting into a device context, and saving to a file.
 *
 * Conventions
 * - Every operation uses the stdcall convention on i386 (ZOR_CALL) and, unless it
 *   says otherwise, returns a result code: RC_SUCCESS (1) or a negative RC_ code.
 * - Records are packed and little-endian. Their i386 sizes and offsets are the
 *   documented ones (checked below); on x86_64 pointer members widen to 8 bytes
 *   and the records that hold them grow; nothing else differs. Sizes that records
 *   carry in their `size` fields are sizeof values (vk_object_size for objects).
 * - Strings are UTF-16 (char16_t), colours ZorColour (0x00BBGGRR).
 * - A drawing serves one thread at a time. Different drawings may be used from
 *   different threads.
 *
 * Ownership of variable-length object data (point arrays, point types, section
 * counts, texts, images)
 * - The kernel keeps its own copies. vk_add_object and vk_set_object read the
 *   blocks a record points to and copy them; they never take over or free the
 *   caller's blocks.
 * - vk_get_object fills a record with new blocks (from ik_alloc, images through the
 *   imaging kernel) that belong to the record, so to its caller: release them with
 *   vk_free_object (or ik_free / ik_free_bitmap block by block).
 * - A block that a page hands to a record belongs to the record from then on;
 *   vk_free_object(kind, record) releases every block a record holds and clears
 *   the addresses and counts, so a second call does nothing.
 */
#ifndef ZOR_VK_H
#define ZOR_VK_H

#include <zor/base.h>
#include <zor/ik.h>

ZOR_BEGIN_C

/* ---- Result codes ----------------------------------------------------------------
 * Shared with the dialog library (each is defined once, whichever header comes
 * first). */
#ifndef RC_SUCCESS
#define RC_SUCCESS 1 /* done */
#endif
#ifndef RC_NO_MEMORY
#define RC_NO_MEMORY (-1) /* memory or a window could not be made */
#endif
#ifndef RC_INVALID_PARAMETER
#define RC_INVALID_PARAMETER (-13) /* a missing pointer, a bad value, an index out of range */
#endif
#ifndef RC_USER_ABORT
#define RC_USER_ABORT (-100) /* the user cancelled the dialog */
#endif
#ifndef RC_VECTOR_LOCKED
#define RC_VECTOR_LOCKED (-500) /* the drawing is locked (vk_set_locked) */
#endif
#ifndef RC_LAYER_LOCKED
#define RC_LAYER_LOCKED (-501) /* the object's layer is locked */
#endif
#ifndef RC_LAYER_NOT_FOUND
#define RC_LAYER_NOT_FOUND (-502) /* no layer of that handle or name */
#endif
#ifndef RC_LAYER_EXISTS
#define RC_LAYER_EXISTS (-504) /* the drawing already has a layer of that name */
#endif
#ifndef RC_INVALID_OBJECT_KIND
#define RC_INVALID_OBJECT_KIND (-506) /* an unknown kind, or a kind that does not match */
#endif
#ifndef RC_BAD_OBJECT_DATA
#define RC_BAD_OBJECT_DATA (-507) /* a record's size, counts or blocks do not fit */
#endif
#ifndef RC_OBJECT_NOT_FOUND
#define RC_OBJECT_NOT_FOUND (-508) /* no object of that id (or there, for a hit test) */
#endif
#ifndef RC_DRAWING_EMPTY
#define RC_DRAWING_EMPTY (-509) /* vk_get_bounds of a drawing without geometry */
#endif
#ifndef RC_BAD_FILE
#define RC_BAD_FILE (-510) /* not a drawing file, or a damaged one */
#endif
#ifndef RC_FILE_VERSION
#define RC_FILE_VERSION (-511) /* a drawing file of a newer format version */
#endif
#ifndef RC_FILE_ERROR
#define RC_FILE_ERROR (-512) /* the file cannot be opened, read or written */
#endif
#ifndef RC_GROUP_NOT_FOUND
#define RC_GROUP_NOT_FOUND (-518) /* no group of that handle or name */
#endif
#ifndef RC_GROUP_EXISTS
#define RC_GROUP_EXISTS (-519) /* the drawing already has a group of that name */
#endif

/* ---- Points ------------------------------------------------------------------------ */

#pragma pack(push, 1)

/* A 3-D point. `reserved` is carried along with the point and never interpreted. */
typedef struct Point3 {
  double x, y, z;
  uint32_t reserved;
} Point3;
ZOR_I386_SIZE(Point3, 28);

/* ---- Drawings ---------------------------------------------------------------------
 * The caller's record of one drawing. vk_init_drawing makes it a drawing, and
 * vk_free_drawing releases it. The record holds the address of the drawing's state
 * (so a byte copy of the record is not a second drawing: use vk_copy_drawing) and
 * the id of the window the drawing is attached to, which callers may save and
 * restore directly (attachedWindow, at byte 557 in every build). */
#define VK_DRAWING_MAGIC 0x44564B5Au /* "ZKVD" */
#define VK_DRAWING_WINDOW_OFFSET 557
/* A drawing: the caller's record (see above). */
typedef struct DrawingHandle {
  uint32_t magic;               /* +0    VK_DRAWING_MAGIC while the record is a drawing */
  uint32_t serial;              /* +4    the drawing's number, unique in the process */
  uint8_t reserved0[549];       /* +8    zero */
  ZorWnd attachedWindow;        /* +557  vk_attach_window; 0 when none */
  struct VkDrawingState* state; /* +561  the kernel's state (pointer-sized) */
  uint8_t reserved1[408];       /* +565 (+569 on x86_64) zero */
} DrawingHandle;
ZOR_I386_SIZE(DrawingHandle, 973);
ZOR_I386_OFFSET(DrawingHandle, attachedWindow, 557);

/* ---- View frame ----------------------------------------------------------------------
 * Painting looks through a view frame that stays put while the drawing is
 * transformed, so a preview shows rotation, scaling and translation alike:
 * - its centre is the centre of the bounding box of the stored geometry (every
 *   layer), its reach the largest distance from that centre to a point of the
 *   visible geometry (a sphere, the same however the drawing is turned);
 * - it is found when the drawing is first painted (or hit tested, or stepped
 *   with vk_rotate / vk_scale / vk_translate incremental 1) after it was made,
 *   copied into (VK_COPY_NEW, VK_COPY_COMMIT), loaded or given the sample; after
 *   the viewport setting changed; and after objects, layers or groups were added
 *   or deleted or a layer was shown or hidden;
 * - it is kept across the transformation settings and their steps (and across
 *   vk_set_object), so translating moves the picture, scaling grows or shrinks it
 *   and rotating about the default reference keeps it centred and in view.
 *
 * ---- Camera ------------------------------------------------------------------------
 * The camera looks at the view frame's centre, moved by `target`. `theta` turns the view about the
 * vertical axis and `phi` tilts it about the horizontal one, both in degrees; theta = phi = 0 looks
 * straight down the Z axis onto the XY plane, X to the right and Y up. `distance` is the camera's
 * distance from that point in drawing units; it matters only in perspective, where
 * a point at depth d towards the camera is enlarged by distance / (distance - d).
 * `size` is stored and handed back as the caller set it (vk_get_camera of a fresh
 * drawing answers sizeof(CameraInfo)). */
typedef struct CameraInfo {
  uint32_t size;       /* +0 */
  double theta;        /* +4 */
  double phi;          /* +12 */
  Point3 target;       /* +20 offset of the looked-at point from the frame's centre */
  double distance;     /* +48 */
  int32_t perspective; /* +56 nonzero: perspective view */
} CameraInfo;
ZOR_I386_SIZE(CameraInfo, 60);
ZOR_I386_OFFSET(CameraInfo, distance, 48);

/* The default camera, restored by vk_set_camera(d, NULL). */
#define VK_DEFAULT_CAMERA_THETA 0.0
#define VK_DEFAULT_CAMERA_PHI 0.0
#define VK_DEFAULT_CAMERA_DISTANCE 1000.0

/* ---- Hit testing ---------------------------------------------------------------- */
/* HitTestOptions.hitFlags: a closed figure is hit inside as well as on its
 * outline; selected objects are not hit. */
#define HITTEST_CLOSED_FIGURES 0x00000001u
#define HITTEST_IGNORE_SELECTED 0x00000002u
/* The hit test options of a drawing. */
typedef struct HitTestOptions {
  uint32_t reserved;   /* +0 stored and handed back unchanged */
  int32_t hitDistance; /* +4 pixels (a fresh drawing has 3) */
  uint32_t hitFlags;   /* +8 HITTEST_ bits */
} HitTestOptions;
ZOR_I386_SIZE(HitTestOptions, 12);

/* ---- Layers ------------------------------------------------------------------------
 * Names: 1 to 40 characters, zero-terminated, unique in the drawing (compared
 * exactly). `size` must be sizeof(LayerInfo). `reserved` is stored and handed back. */
#define VK_NAME_CHARS 40
/* A layer's descriptor. */
typedef struct LayerInfo {
  uint32_t size;                    /* +0  98 */
  char16_t name[VK_NAME_CHARS + 1]; /* +4 */
  int32_t visible;                  /* +86 nonzero: painted */
  int32_t locked;                   /* +90 nonzero: its objects cannot be added, set or removed */
  int32_t reserved;                 /* +94 */
} LayerInfo;
ZOR_I386_SIZE(LayerInfo, 98);
ZOR_I386_OFFSET(LayerInfo, visible, 86);

/* Identifies a layer: size 8 and the layer's id (ids are never reused within a
 * drawing and survive copies, saving and loading). Compare handles whole. */
typedef struct LayerHandle {
  uint32_t size; /* 8 */
  uint32_t id;
} LayerHandle;
ZOR_I386_SIZE(LayerHandle, 8);

/* ---- Groups --------------------------------------------------------------------
 * A group is a named set of objects (those whose header `groupId` names it) that
 * clone objects draw again. */
typedef struct GroupInfo {
  uint32_t size;                    /* +0  90 */
  char16_t name[VK_NAME_CHARS + 1]; /* +4 */
  int32_t reserved;                 /* +86 stored and handed back */
} GroupInfo;
ZOR_I386_SIZE(GroupInfo, 90);

/* Identifies a group: size 8 and the group's id. */
typedef struct GroupHandle {
  uint32_t size; /* 8 */
  uint32_t id;   /* the group's identifier */
} GroupHandle;
ZOR_I386_SIZE(GroupHandle, 8);

/* ---- Change notices ---------------------------------------------------------------
 * Sent with vk_notify_change before (phase 0) and after (phase 1) a change. */
#define CHANGE_RENDER_OPTIONS 10003
#define CHANGE_VIEW_MODE 10009
#define CHANGE_LAYER_ADDED 10028
#define CHANGE_LAYER_CHANGED 10032
/* A change notice, as the drawing's change listener receives it. */
typedef struct ChangeNotice {
  uint32_t size;            /* +0  sizeof(ChangeNotice) (56 on i386) */
  int32_t code;             /* +4  CHANGE_ */
  int32_t phase;            /* +8  0 before, 1 after */
  int32_t one;              /* +12 1 */
  uint8_t reserved0[8];     /* +16 */
  LayerHandle* layerHandle; /* +24 layer notices, else null */
  LayerInfo* layerInfo;     /* +28 layer notices, else null */
  uint8_t reserved1[16];    /* +32 */
  int32_t detail;           /* +48 2 for CHANGE_RENDER_OPTIONS, else 0 */
  uint8_t reserved2[4];     /* +52 */
} ChangeNotice;
ZOR_I386_SIZE(ChangeNotice, 56);
ZOR_I386_OFFSET(ChangeNotice, layerHandle, 24);
ZOR_I386_OFFSET(ChangeNotice, detail, 48);

/* ---- Pens and brushes ------------------------------------------------------------- */

/* Pen style word: line style in bits 0-3, end cap in bits 8-11, join in 12-15. */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_ENDCAP_ROUND 0x000
#define PS_ENDCAP_SQUARE 0x100
#define PS_ENDCAP_FLAT 0x200
#define PS_JOIN_ROUND 0x0000
#define PS_JOIN_BEVEL 0x1000
#define PS_JOIN_MITER 0x2000

/* A pen; its width is in pixels (0 and 1 draw one pixel). With extended 0 the
 * style word is the line style alone (round caps and joins). */
typedef struct PenInfo {
  uint32_t size;        /* +0  64 */
  uint32_t style;       /* +4 */
  uint32_t width;       /* +8 */
  uint32_t widthY;      /* +12 */
  ZorColour color;      /* +16 */
  uint8_t reserved[40]; /* +20 stored and handed back */
  uint32_t extended;    /* +60 */
} PenInfo;
ZOR_I386_SIZE(PenInfo, 64);

/* Brush kinds (BrushInfo.kind). */
#define BRUSH_STANDARD 0
#define BRUSH_PATTERN 1
#define BRUSH_GRADIENT 2
#define BRUSH_HATCH 3
typedef int32_t BrushKind;

/* Standard brush styles and hatches (also the hatch brush's own brush). */
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HATCHED 2
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

/* Hatch brush shapes. */
#define HATCH_SHAPE_RECTANGLE 1
#define HATCH_SHAPE_CIRCLE 2
#define HATCH_SHAPE_TRIANGLE 3
#define HATCH_SHAPE_LINE 4

/* A brush of one of four kinds; the bytes a kind does not use are stored as zero.
 *
 * Standard: a solid, transparent or hatched fill (hatch lines in stdColor, the
 *   gaps transparent).
 * Pattern: the image tiled from the middle of the picture (so it moves with it) (a brush whose
 *   bitmap holds no image fills nothing).
 * Gradient: `steps` bands (2 to 255; other values are taken as the nearest limit)
 *   from startColor to endColor over the shape's bounding box on screen.
 *   `gradient` = style base + direction:
 *   linear 0-15: 0 left to right, 1 right to left, 2 top to bottom, 3 bottom to
 *     top, 4 left-top to right-bottom, 5 left-bottom to right-top, 6 right-top to
 *     left-bottom, 7 right-bottom to left-top, 8 left and right to centre,
 *     9 centre to left and right, 10 top and bottom to centre, 11 centre to top
 *     and bottom, 12 left-top and right-bottom to centre, 13 centre to left-top and
 *     right-bottom, 14 right-top and left-bottom to centre, 15 centre to right-top
 *     and left-bottom;
 *   angular 17-24: the colour follows the angle about a corner over its quarter
 *     turn, 17-20 towards left-top, left-bottom, right-top, right-bottom, 21-24
 *     from those corners;
 *   rectangular 26 to centre, 27 from centre (nested rectangles);
 *   sunburst 29 to centre, 30 from centre (rings about the centre);
 *   radial 32-39: rings about the middle of the left, right, top, bottom edge or
 *     the left-top, left-bottom, right-top, right-bottom corner, start colour
 *     there; any other code is radial 32.
 * Hatch: the shape (HATCH_SHAPE_) repeated every `step` pixels (1 to 255) on a grid
 *   anchored at the middle of the picture, each shape half a step across,
 *   outlined with its own pen (penStyle 0-6, penWidth pixels, penColor) and filled
 *   with its own standard brush (brushStyle, brushColor, brushHatch); lines run
 *   `step` pixels apart at `angle` degrees (counter-clockwise from the X axis). The
 *   gaps are transparent. */
typedef struct BrushInfo {
  uint32_t size;  /* +0 172 */
  BrushKind kind; /* +4 */
  union {         /* +8 */
    struct {
      uint32_t stdStyle;  /* +8  BS_ */
      ZorColour stdColor; /* +12 */
      uint32_t stdHatch;  /* +16 HS_ */
    };
    BitmapHandle bitmap; /* +8  pattern; its flags word at +44 of the brush */
    struct {
      ZorColour startColor; /* +8 */
      ZorColour endColor;   /* +12 */
      uint32_t steps;       /* +16 */
      int32_t gradient;     /* +20 */
    };
    struct {
      uint32_t hatchShape;  /* +8  HATCH_SHAPE_ */
      uint32_t penStyle;    /* +12 */
      uint32_t penWidth;    /* +16 */
      uint32_t penWidthY;   /* +20 */
      ZorColour penColor;   /* +24 */
      uint32_t brushStyle;  /* +28 */
      ZorColour brushColor; /* +32 */
      uint32_t brushHatch;  /* +36 */
      uint32_t step;        /* +40 */
      double angle;         /* +44 */
    };
  };
} BrushInfo;
ZOR_I386_SIZE(BrushInfo, 172);
ZOR_I386_OFFSET(BrushInfo, angle, 44);

/* ---- Objects ---------------------------------------------------------------------- */

/* Object kinds: the kind of an object record, a reference and the object sheet. */
#define OBJECT_VERTEX 1
#define OBJECT_LINE 2
#define OBJECT_RECTANGLE 3
#define OBJECT_POLYLINE 4
#define OBJECT_POLYBEZIER 5
#define OBJECT_POLYGON 6
#define OBJECT_ELLIPSE 7
#define OBJECT_CIRCLE 8
#define OBJECT_ARC 9
#define OBJECT_ELLIPTICAL_ARC 10
#define OBJECT_PIE 11
#define OBJECT_CHORD 12
#define OBJECT_POLYDRAW 13
#define OBJECT_TEXT 14
#define OBJECT_RASTER 15
#define OBJECT_CLONE 17
#define OBJECT_HPOLYBEZIER 18
#define OBJECT_SPLINE 19
typedef int32_t ObjectKind;

/* ObjectHeader.flags bits (see ObjectHeader). */
#define OBJF_SELECTED 0x01u
#define OBJF_CLIP_REGION 0x10u
#define OBJF_ODD_EVEN_RULE 0x20u

/* Identifies an object: its id (never reused within a drawing) and its kind. */
typedef struct ObjectRef {
  uint32_t id;
  ObjectKind kind;
} ObjectRef;
ZOR_I386_SIZE(ObjectRef, 8);

/* The common header of every object record.
 * - id: written by vk_get_object; ignored by vk_add_object and vk_set_object.
 * - layerId: the object's layer. vk_add_object: 0 adds to the active layer (a
 *   drawing without layers first gets one named "Layer 1"), another value names
 *   the layer. vk_set_object: 0 or the object's own layer keeps it where it is,
 *   another layer moves it to the end of that layer.
 * - groupId: 0, or the id of the group the object belongs to.
 * - rasterOp: the binary raster operation 1 to 16 (13 copies the pen).
 * - flags: OBJF_ bits; OBJF_SELECTED objects are painted with small handles at
 *   their corners, an OBJF_CLIP_REGION poly draw is not painted but limits the
 *   objects after it in its layer to its bounding rectangle on screen.
 * - reserved: stored and handed back. */
typedef struct ObjectHeader {
  uint32_t size;     /* +0  vk_object_size(kind) */
  ObjectKind kind;   /* +4 */
  uint32_t id;       /* +8 */
  uint32_t layerId;  /* +12 */
  uint32_t groupId;  /* +16 */
  int32_t rasterOp;  /* +20 */
  uint32_t flags;    /* +24 */
  uint32_t reserved; /* +28 */
} ObjectHeader;
ZOR_I386_SIZE(ObjectHeader, 32);

/* Angles are in degrees, counter-clockwise from the X axis; a sweep runs
 * counter-clockwise for positive values. Round shapes lie in the plane through
 * their centre parallel to XY. Radii are taken as their absolute value. */
typedef struct VertexObject {
  ObjectHeader header;
  Point3 location; /* +32 */
  PenInfo pen;     /* +60 */
} VertexObject;
ZOR_I386_SIZE(VertexObject, 124);

/* A line from start to end. */
typedef struct LineObject {
  ObjectHeader header;
  Point3 start; /* +32 */
  Point3 end;   /* +60 */
  PenInfo pen;  /* +88 */
} LineObject;
ZOR_I386_SIZE(LineObject, 152);

/* The rectangle spanned by two corners, in the plane z = start.z at the start's
 * Y edge and end.z at the end's. */
typedef struct RectangleObject {
  ObjectHeader header;
  Point3 start;    /* +32 */
  Point3 end;      /* +60 */
  PenInfo pen;     /* +88 */
  BrushInfo brush; /* +152 */
} RectangleObject;
ZOR_I386_SIZE(RectangleObject, 324);

/* Point lists: `count` Point3 entries at `points`; a count of 0 or less means no
 * points (the address is then ignored). */
typedef struct PolylineObject {
  ObjectHeader header;
  Point3* points; /* +32 */
  int32_t count;  /* +36 */
  PenInfo pen;    /* +40 */
} PolylineObject;
ZOR_I386_SIZE(PolylineObject, 104);

/* Cubic Bezier segments: points 1 + 3n; trailing points that make no whole
 * segment are drawn as straight lines. */
typedef struct PolyBezierObject {
  ObjectHeader header;
  Point3* points;    /* +32 */
  int32_t count;     /* +36 */
  PenInfo pen;       /* +40 */
  uint32_t reserved; /* +104 stored and handed back */
} PolyBezierObject;
ZOR_I386_SIZE(PolyBezierObject, 108);

/* PolygonObject.fillMode. */
#define FILL_ALTERNATE 1
#define FILL_WINDING 2
/* A closed polygon through its points. */
typedef struct PolygonObject {
  ObjectHeader header;
  Point3* points;   /* +32 */
  int32_t count;    /* +36 */
  PenInfo pen;      /* +40 */
  BrushInfo brush;  /* +104 */
  int32_t fillMode; /* +276 FILL_ALTERNATE, anything else winding */
} PolygonObject;
ZOR_I386_SIZE(PolygonObject, 280);

/* An ellipse about its centre. */
typedef struct EllipseObject {
  ObjectHeader header;
  Point3 centre;   /* +32 */
  PenInfo pen;     /* +60 */
  BrushInfo brush; /* +124 */
  double radiusX;  /* +296 */
  double radiusY;  /* +304 */
} EllipseObject;
ZOR_I386_SIZE(EllipseObject, 312);

/* A circle about its centre. */
typedef struct CircleObject {
  ObjectHeader header;
  Point3 centre;   /* +32 */
  PenInfo pen;     /* +60 */
  BrushInfo brush; /* +124 */
  double radius;   /* +296 */
} CircleObject;
ZOR_I386_SIZE(CircleObject, 304);

/* An arc of a circle. */
typedef struct ArcObject {
  ObjectHeader header;
  Point3 centre;     /* +32 */
  PenInfo pen;       /* +60 */
  double radius;     /* +124 */
  double startAngle; /* +132 */
  double sweepAngle; /* +140 */
} ArcObject;
ZOR_I386_SIZE(ArcObject, 148);

/* An arc of an ellipse. */
typedef struct EllipticalArcObject {
  ObjectHeader header;
  Point3 centre;     /* +32 */
  PenInfo pen;       /* +60 */
  double radiusX;    /* +124 */
  double radiusY;    /* +132 */
  double startAngle; /* +140 */
  double sweepAngle; /* +148 */
} EllipticalArcObject;
ZOR_I386_SIZE(EllipticalArcObject, 156);

/* Pie and chord share one record. */
typedef struct PieObject {
  ObjectHeader header;
  Point3 centre;     /* +32 */
  PenInfo pen;       /* +60 */
  BrushInfo brush;   /* +124 */
  double radius;     /* +296 */
  double startAngle; /* +304 */
  double sweepAngle; /* +312 */
} PieObject;
typedef PieObject ChordObject; /* the chord's record, the pie's layout */
ZOR_I386_SIZE(PieObject, 320);

/* Poly draw point types: a command in the bits above bit 0, bit 0 closes the
 * figure after the point. A Bezier-to uses three points; unknown commands draw
 * lines. */
#define PT_CLOSEFIGURE 0x01
#define PT_LINETO 0x02
#define PT_BEZIERTO 0x04
#define PT_MOVETO 0x06
/* Figures of lines and Beziers with a point type per point. */
typedef struct PolyDrawObject {
  ObjectHeader header;
  Point3* points;  /* +32 */
  int32_t count;   /* +36 entries in both arrays */
  uint8_t* types;  /* +40 */
  PenInfo pen;     /* +44 */
  BrushInfo brush; /* +108 */
} PolyDrawObject;
ZOR_I386_SIZE(PolyDrawObject, 280);

/* Text flags. Horizontal: 0 left, 1 right, 2 (or 3) centre; vertical: 0 top,
 * 4 bottom, 8 (or 12) centre, about the anchor. */
#define TEXT_ALIGN_RIGHT 0x01
#define TEXT_ALIGN_CENTER 0x02
#define TEXT_VALIGN_BOTTOM 0x04
#define TEXT_VALIGN_CENTER 0x08
#define TEXT_HIT_WHOLE_RECT 0x10
#define TEXT_FORCE_CURVES 0x20
/* The font of a text object. */
typedef struct TextFont {
  uint32_t size;   /* +0 96 */
  ZorLogFont font; /* +4 */
} TextFont;
/* The text is painted in the pen's colour, upright, the character height (in
 * drawing units, scaled like the drawing) giving the font's pixel height and a
 * nonzero character width its average width; lines break at CR LF or LF. A solid
 * standard brush fills the text's box behind it. */
typedef struct TextObject {
  ObjectHeader header;
  Point3 anchor;      /* +32 */
  char16_t* text;     /* +60 zero-terminated, or null for none */
  uint32_t textFlags; /* +64 */
  double charHeight;  /* +68 */
  double charWidth;   /* +76 */
  PenInfo pen;        /* +84 */
  BrushInfo brush;    /* +148 */
  TextFont font;      /* +320 */
} TextObject;
ZOR_I386_SIZE(TextObject, 416);

/* An image filling the box spanned by two corners, its top row along the corner
 * with the larger Y, its left column along the smaller X. */
typedef struct RasterImage {
  uint32_t size;       /* +0 168 */
  BitmapHandle bitmap; /* +4 */
} RasterImage;
/* A raster object: an image between two corners. */
typedef struct RasterObject {
  ObjectHeader header;
  Point3 point1;     /* +32 */
  Point3 point2;     /* +60 */
  RasterImage image; /* +88 */
} RasterObject;
ZOR_I386_SIZE(RasterObject, 256);

/* A clone draws the objects of a group again: each point p of the group becomes
 * point + R(S(p - c)) + c, where S scales by `scale`, R rotates by `rotation`
 * (degrees about X, then Y, then Z) and c is the centre of the group's bounding
 * box; with CLONE_POINT_IS_ORIGIN it becomes point + R(S(p)). CLONE_USE_PEN and
 * CLONE_USE_BRUSH draw the group with the clone's pen and brush. Clones inside a
 * cloned group are drawn too, up to 8 levels and never a group inside itself.
 * The group's members are ordinary objects of their layers, stored in drawing
 * coordinates and painted where they are (when their layer is visible); a clone
 * is a placement relative to them, so whatever moves the members moves every
 * clone's picture of them as well (see the steps of vk_rotate / vk_scale /
 * vk_translate).
 * One pass over the drawing (a paint, a hit test, a bounds query, finding the
 * view frame) expands at most VK_SHAPE_LIMIT objects through clones, the clones
 * inside cloned groups and the groups' bounding boxes counted; beyond that clones
 * draw nothing more, so a crafted drawing of clones of clones cannot make a pass
 * run for ever. Objects of the layers themselves are never limited. */
#define VK_SHAPE_LIMIT 1000000u
#define CLONE_USE_PEN 0x1
#define CLONE_USE_BRUSH 0x2
#define CLONE_POINT_IS_ORIGIN 0x4
/* A clone: a group drawn again at a placement. */
typedef struct CloneObject {
  ObjectHeader header;
  Point3 point;      /* +32 */
  GroupHandle group; /* +60 */
  uint32_t options;  /* +68 */
  PenInfo pen;       /* +72 */
  BrushInfo brush;   /* +136 */
  Point3 scale;      /* +308 */
  Point3 rotation;   /* +336 */
} CloneObject;
ZOR_I386_SIZE(CloneObject, 364);

/* Sections of cubic-or-other-degree Bezier curves: `sectionCount` sections whose
 * degrees are at `sectionCounts`; the point array holds 1 + the sum of the degrees
 * points (none when sectionCount is 0). A section of degree 1 is a line. */
typedef struct HPolyBezierObject {
  ObjectHeader header;
  Point3* points;         /* +32 */
  int32_t sectionCount;   /* +36 */
  PenInfo pen;            /* +40 */
  int32_t* sectionCounts; /* +104 */
} HPolyBezierObject;
ZOR_I386_SIZE(HPolyBezierObject, 108);

/* A spline through its points (SPLINE_FIT_POINTS, a Catmull-Rom curve) or with its
 * points as the control polygon of a uniform cubic B-spline (bit
 * SPLINE_CONTROL_POINTS set). */
#define SPLINE_FIT_POINTS 0
#define SPLINE_CONTROL_POINTS 32
/* A spline (see above). */
typedef struct SplineObject {
  ObjectHeader header;
  Point3* points;     /* +32 */
  int32_t count;      /* +36 */
  PenInfo pen;        /* +40 */
  uint32_t pointType; /* +104 */
} SplineObject;
ZOR_I386_SIZE(SplineObject, 108);

/* A record of any kind; sizeof(ObjectRecord) holds the largest (416 on i386). */
typedef union ObjectRecord {
  ObjectHeader header;
  VertexObject vertex;
  LineObject line;
  RectangleObject rectangle;
  PolylineObject polyline;
  PolyBezierObject polyBezier;
  PolygonObject polygon;
  EllipseObject ellipse;
  CircleObject circle;
  ArcObject arc;
  EllipticalArcObject ellipticalArc;
  PieObject pie;
  ChordObject chord;
  PolyDrawObject polyDraw;
  TextObject text;
  RasterObject raster;
  CloneObject clone;
  HPolyBezierObject hpolyBezier;
  SplineObject spline;
} ObjectRecord;
ZOR_I386_SIZE(ObjectRecord, 416);

#pragma pack(pop)

/* ---- Settings values ------------------------------------------------------------ */

/* Polygon modes (vk_set_polygon_mode). */
#define VK_POLYGON_POINTS 0
#define VK_POLYGON_LINES 1
#define VK_POLYGON_FILLED 2
#define VK_POLYGON_FILLED_RASTERS 3

/* Both views put the looked-at point (the view frame's centre moved by the
 * camera's target) in the middle of the viewport. Fit scales the view frame's
 * sphere to the viewport: its diameter (in perspective, its nearest points'
 * enlargement included) spans 90% of the viewport's smaller side, so the untouched
 * drawing, turned any way about that centre, stays inside with a margin of at
 * least 5%. Snap keeps the drawing's own scale, one drawing unit to one pixel.
 * In both the origin pair then moves the picture by that many pixels (x right,
 * y up). */
#define VK_VIEW_FIT 0
#define VK_VIEW_SNAP 1

/* Attach modes: a 3-D view (lights used when they are on) or a flat one (lights
 * never used). A fresh drawing has VK_ATTACH_3D. */
#define VK_ATTACH_2D 0
#define VK_ATTACH_3D 1

/* vk_add_object placements in the layer. */
#define VK_PLACE_TOP 0    /* after every object of the layer: painted last */
#define VK_PLACE_BOTTOM 1 /* before every object of the layer: painted first */

/* vk_copy_drawing modes. */
#define VK_COPY_NEW 0    /* dst becomes an independent deep copy of src */
#define VK_COPY_COMMIT 2 /* src (a working copy) replaces the content of dst */

/* ---- Drawings ---------------------------------------------------------------------- */

/* Makes `d` an empty drawing: no layers, groups or objects; rotation (0,0,0), scale
 * (1,1,1), translation (0,0,0), the default camera, lights off, ambient colour
 * 0x404040, polygon mode filled, view mode fit, hit distance 3, viewport empty
 * (painting then fills the device context's clip area), origin (0,0), attach mode
 * 3-D, no window, white background. The record's former content is not read: free a
 * drawing before initialising its record again. */
ZOR_EXPORT int32_t ZOR_CALL vk_init_drawing(DrawingHandle* d);
/* VK_COPY_NEW: dst (an initialised drawing) becomes a deep copy of src sharing
 * nothing with it: content, settings, view state and attached window; not the
 * lock and not the change listener (the copy is unlocked and has none).
 * VK_COPY_COMMIT: src's content, settings, view state and attached window replace
 * dst's; dst keeps its own lock, listener and serial. RC_VECTOR_LOCKED when dst is
 * locked. On failure dst is unchanged (and still has to be freed). */
ZOR_EXPORT int32_t ZOR_CALL vk_copy_drawing(DrawingHandle* dst, const DrawingHandle* src,
                                            int32_t mode);
/* Releases the drawing; the record is zeroed. */
ZOR_EXPORT int32_t ZOR_CALL vk_free_drawing(DrawingHandle* d);
/* 1 when both drawings hold the same content, settings, view state and attached
 * window (ids, names, records, blocks, images, active layer); 0 when not;
 * RC_INVALID_PARAMETER for a record that is not a drawing. The lock and the
 * listener are not compared. */
ZOR_EXPORT int32_t ZOR_CALL vk_drawings_equal(const DrawingHandle* a, const DrawingHandle* b);

/* Lock: while locked, every operation that would change the drawing answers
 * RC_VECTOR_LOCKED and changes nothing. Reading, painting, copying from it,
 * notifying and freeing still work. */
ZOR_EXPORT int32_t ZOR_CALL vk_set_locked(DrawingHandle* d, int32_t locked);
ZOR_EXPORT int32_t ZOR_CALL vk_get_locked(const DrawingHandle* d); /* 1, 0 or an RC_ code */

/* Change notices. The application registers one listener per drawing (null
 * removes it); vk_notify_change answers the listener's answer, RC_SUCCESS without
 * one, RC_INVALID_PARAMETER for a missing notice or one whose size is neither
 * sizeof(ChangeNotice) nor the documented 56. A before-notice answered with anything else vetoes
 * the change. */
typedef int32_t(ZOR_CALL* VkChangeListener)(DrawingHandle* d, const ChangeNotice* notice,
                                            void* userData);
ZOR_EXPORT int32_t ZOR_CALL vk_set_change_listener(DrawingHandle* d, VkChangeListener listener,
                                                   void* userData);
ZOR_EXPORT int32_t ZOR_CALL vk_notify_change(DrawingHandle* d, const ChangeNotice* notice);

/* ---- View state -------------------------------------------------------------------
 * Viewport: the rectangle of the device context that vk_paint paints (right and
 * bottom excluded). Origin pair: moves the picture by (x right, y up) pixels. */
ZOR_EXPORT int32_t ZOR_CALL vk_get_viewport(const DrawingHandle* d, int32_t* left, int32_t* top,
                                            int32_t* right, int32_t* bottom);
ZOR_EXPORT int32_t ZOR_CALL vk_set_viewport(DrawingHandle* d, int32_t left, int32_t top,
                                            int32_t right, int32_t bottom);
ZOR_EXPORT int32_t ZOR_CALL vk_get_origin(const DrawingHandle* d, int32_t* x, int32_t* y);
ZOR_EXPORT int32_t ZOR_CALL vk_set_origin(DrawingHandle* d, int32_t x, int32_t y);

/* The attach mode (VK_ATTACH_), or an RC_ code for a bad drawing. */
ZOR_EXPORT int32_t ZOR_CALL vk_get_attach_mode(const DrawingHandle* d);
/* attach nonzero: the drawing is shown in `window` (nonzero) with `mode`
 * (VK_ATTACH_2D or VK_ATTACH_3D); the window id goes to d->attachedWindow.
 * attach 0: detaches (window 0) and keeps the mode. */
ZOR_EXPORT int32_t ZOR_CALL vk_attach_window(ZorWnd window, DrawingHandle* d, int32_t mode,
                                             int32_t attach);

/* The drawing's palette: always null (drawings are true colour), kernel-owned. */
ZOR_EXPORT ZorPalette ZOR_CALL vk_get_palette(const DrawingHandle* d);
/* Background colour that vk_paint fills the viewport with when asked to erase. */
ZOR_EXPORT int32_t ZOR_CALL vk_set_background_colour(DrawingHandle* d, ZorColour colour);
ZOR_EXPORT ZorColour ZOR_CALL vk_get_background_colour(const DrawingHandle* d);

/* Paints the drawing into the viewport of `dc` (clipped to it); erase nonzero first
 * fills the viewport with the background colour. Layers are painted in index order
 * (visible ones only), objects in their layer's order. */
ZOR_EXPORT int32_t ZOR_CALL vk_paint(ZorDC dc, const DrawingHandle* d, int32_t erase);

/* The object painted last (the topmost) under the point (x, y) of the viewport's
 * device context, as vk_paint shows the drawing: within the hit-test distance of
 * its outline, or inside a closed figure with HITTEST_CLOSED_FIGURES, inside an
 * image, at a text's anchor or, with TEXT_HIT_WHOLE_RECT, inside its box. Selected
 * objects are passed over with HITTEST_IGNORE_SELECTED; a clone is hit through
 * the objects it draws. RC_OBJECT_NOT_FOUND when nothing is there,
 * RC_INVALID_PARAMETER without a viewport. */
ZOR_EXPORT int32_t ZOR_CALL vk_hit_test(const DrawingHandle* d, int32_t x, int32_t y,
                                        ObjectRef* hit);

/* The bounding box of the drawing's geometry: layer null for every layer (hidden
 * ones included), else that layer; flags 0 for the stored coordinates,
 * VK_BOUNDS_TRANSFORMED for the coordinates after rotation, scale and translation.
 * RC_DRAWING_EMPTY (with both corners set to 0) when there is no geometry. */
#define VK_BOUNDS_TRANSFORMED 0x1u
ZOR_EXPORT int32_t ZOR_CALL vk_get_bounds(const DrawingHandle* d, const LayerHandle* layer,
                                          Point3* low, Point3* high, uint32_t flags);

/* ---- Transformation settings ---------------------------------------------------------
 * The drawing is shown through scale (about its reference), then rotation (degrees
 * about X, then Y, then Z, about its reference), then translation. A reference
 * given with vk_rotate or vk_scale is kept with the setting; none means the view
 * frame's centre when painting and stepping (the centre of the drawing's bounding
 * box when the frame was found, so step after step turns about one point and the
 * drawing stays in view), and the centre of the stored bounding box for
 * VK_BOUNDS_TRANSFORMED.
 * incremental 0: `amount` becomes the setting (vk_get_ reads it back).
 * incremental 1: one step is applied to the geometry of every object (selection
 *   VK_SCOPE_SELECTED: of the selected ones only): points move; radii and
 *   character sizes follow the scale factors (round shapes stay parallel to XY,
 *   their radii scaled by the X and Y factors; rectangles and rasters, being two
 *   corners, keep their sides along the axes). Every painted picture takes the
 *   step once. A clone's picture already follows its group's members, so when
 *   they take the step too (every member of the group is stepped) the clone is
 *   re-placed only as far as the step changes its placement relative to the
 *   group: a translation leaves the clone as it is, a scale step scales its point
 *   (the offset from the group) by the factors and leaves its scale, a turn about
 *   the axis a clone is turned about leaves its rotation; otherwise its point,
 *   scale and rotation are set so that its picture becomes the stepped one (as
 *   near as a scale and a rotation can: a non-uniform scale across a turned clone
 *   would shear it). A stepped clone whose group's members stay (VK_SCOPE_SELECTED
 *   with some or all of them unselected) takes the whole step: its point moves
 *   with the step, its scale takes the factors and its rotation the turn. An
 *   unstepped clone keeps its record and so shows its group as the group now is.
 *   The settings do not change. Settings apply once to the whole picture when
 *   painting: members and clones alike.
 * `scope` is VK_SCOPE_ALL (0) or, for steps, VK_SCOPE_SELECTED. Values must be
 * finite. */
#define VK_SCOPE_ALL 0
#define VK_SCOPE_SELECTED 1
ZOR_EXPORT int32_t ZOR_CALL vk_get_rotation(const DrawingHandle* d, Point3* amount);
ZOR_EXPORT int32_t ZOR_CALL vk_get_scale(const DrawingHandle* d, Point3* amount);
ZOR_EXPORT int32_t ZOR_CALL vk_get_translation(const DrawingHandle* d, Point3* amount);
ZOR_EXPORT int32_t ZOR_CALL vk_rotate(DrawingHandle* d, const Point3* amount, int32_t scope,
                                      const Point3* reference, int32_t incremental);
ZOR_EXPORT int32_t ZOR_CALL vk_scale(DrawingHandle* d, const Point3* amount, int32_t scope,
                                     const Point3* reference, int32_t incremental);
ZOR_EXPORT int32_t ZOR_CALL vk_translate(DrawingHandle* d, const Point3* amount, int32_t scope,
                                         int32_t incremental);

/* Points: init zeroes all 28 bytes; copy copies them; equal answers nonzero when x,
 * y and z are equal (reserved not compared), 0 otherwise or for a null point. */
ZOR_EXPORT int32_t ZOR_CALL vk_point_init(Point3* p);
ZOR_EXPORT int32_t ZOR_CALL vk_point_copy(Point3* dst, const Point3* src);
ZOR_EXPORT int32_t ZOR_CALL vk_point_equal(const Point3* a, const Point3* b);

/* Camera: the whole record; none restores the default camera. theta, phi and
 * distance must be finite and the distance not negative. */
ZOR_EXPORT int32_t ZOR_CALL vk_get_camera(const DrawingHandle* d, CameraInfo* camera);
ZOR_EXPORT int32_t ZOR_CALL vk_set_camera(DrawingHandle* d, const CameraInfo* camera);

/* Render settings. The getters answer the value (lights 0 or 1), or for a bad
 * drawing 0 (lights, colour) or RC_INVALID_PARAMETER (modes). Any mode value is
 * stored and read back as given; painting takes a polygon mode other than 0-3 as
 * filled (2) and a view mode other than 0-1 as fit (0). Colours are stored as
 * given; painting uses their low 24 bits. The ambient
 * colour is the light that reaches every face: with lights on a filled face shows
 * fill x (ambient + (1 - ambient) x |cos a|) per channel, a being the angle between
 * the face and a light from the viewer's upper left. */
ZOR_EXPORT int32_t ZOR_CALL vk_get_use_lights(const DrawingHandle* d);
ZOR_EXPORT int32_t ZOR_CALL vk_set_use_lights(DrawingHandle* d, int32_t useLights);
ZOR_EXPORT ZorColour ZOR_CALL vk_get_ambient_colour(const DrawingHandle* d);
ZOR_EXPORT int32_t ZOR_CALL vk_set_ambient_colour(DrawingHandle* d, ZorColour colour);
ZOR_EXPORT int32_t ZOR_CALL vk_get_polygon_mode(const DrawingHandle* d);
ZOR_EXPORT int32_t ZOR_CALL vk_set_polygon_mode(DrawingHandle* d, int32_t mode);
ZOR_EXPORT int32_t ZOR_CALL vk_get_view_mode(const DrawingHandle* d);
ZOR_EXPORT int32_t ZOR_CALL vk_set_view_mode(DrawingHandle* d, int32_t mode);

/* Hit-test options: the whole record, stored as given. */
ZOR_EXPORT int32_t ZOR_CALL vk_get_hit_test_options(const DrawingHandle* d,
                                                    HitTestOptions* options);
ZOR_EXPORT int32_t ZOR_CALL vk_set_hit_test_options(DrawingHandle* d,
                                                    const HitTestOptions* options);

/* ---- Layers ------------------------------------------------------------------------
 * Layers are kept in index order; a new layer comes last. While there are layers,
 * one of them is active: the first layer added becomes active, and deleting the
 * active layer makes the first remaining one active. */
ZOR_EXPORT int32_t ZOR_CALL vk_layer_count(const DrawingHandle* d); /* count, or an RC_ code */
/* RC_INVALID_PARAMETER for an index out of range. */
ZOR_EXPORT int32_t ZOR_CALL vk_layer_at(const DrawingHandle* d, int32_t index, LayerHandle* handle);
/* RC_LAYER_NOT_FOUND when no layer bears the name. */
ZOR_EXPORT int32_t ZOR_CALL vk_find_layer(const DrawingHandle* d, const char16_t* name,
                                          LayerHandle* handle);
ZOR_EXPORT int32_t ZOR_CALL vk_get_layer_info(const DrawingHandle* d, const LayerHandle* handle,
                                              LayerInfo* info);
/* Renames and sets the flags; RC_LAYER_EXISTS when another layer has the name. */
ZOR_EXPORT int32_t ZOR_CALL vk_set_layer_info(DrawingHandle* d, const LayerHandle* handle,
                                              const LayerInfo* info);
/* A fetched descriptor holds nothing of the kernel's: this only checks the pointer. */
ZOR_EXPORT int32_t ZOR_CALL vk_free_layer_info(LayerInfo* info);
/* Adds a layer last; handle (may be null) receives its handle. flags:
 * VK_ADD_LAYER_ACTIVE also makes it the active layer. RC_LAYER_EXISTS for a taken
 * name. */
#define VK_ADD_LAYER_ACTIVE 0x1u
ZOR_EXPORT int32_t ZOR_CALL vk_add_layer(DrawingHandle* d, const LayerInfo* info,
                                         LayerHandle* handle, uint32_t flags);
/* Deletes the layer with all its objects. */
ZOR_EXPORT int32_t ZOR_CALL vk_delete_layer(DrawingHandle* d, const LayerHandle* handle);
/* RC_LAYER_NOT_FOUND when the drawing has no layers. */
ZOR_EXPORT int32_t ZOR_CALL vk_get_active_layer(const DrawingHandle* d, LayerHandle* handle);
ZOR_EXPORT int32_t ZOR_CALL vk_set_active_layer(DrawingHandle* d, const LayerHandle* handle);

/* ---- Groups ------------------------------------------------------------------------
 * As layers, with RC_GROUP_NOT_FOUND and RC_GROUP_EXISTS. vk_add_group's flags
 * must be 0. Deleting a group deletes every clone that refers to it (in every
 * layer) and its members leave the group (groupId 0). */
ZOR_EXPORT int32_t ZOR_CALL vk_group_count(const DrawingHandle* d);
ZOR_EXPORT int32_t ZOR_CALL vk_group_at(const DrawingHandle* d, int32_t index, GroupHandle* handle);
ZOR_EXPORT int32_t ZOR_CALL vk_find_group(const DrawingHandle* d, const char16_t* name,
                                          GroupHandle* handle);
ZOR_EXPORT int32_t ZOR_CALL vk_get_group_info(const DrawingHandle* d, const GroupHandle* handle,
                                              GroupInfo* info);
ZOR_EXPORT int32_t ZOR_CALL vk_set_group_info(DrawingHandle* d, const GroupHandle* handle,
                                              const GroupInfo* info);
ZOR_EXPORT int32_t ZOR_CALL vk_free_group_info(GroupInfo* info);
ZOR_EXPORT int32_t ZOR_CALL vk_add_group(DrawingHandle* d, const GroupInfo* info,
                                         GroupHandle* handle, uint32_t flags);
ZOR_EXPORT int32_t ZOR_CALL vk_delete_group(DrawingHandle* d, const GroupHandle* handle);

/* ---- Objects -----------------------------------------------------------------------
 * A record is accepted when its size is vk_object_size(kind), its kind is `kind`,
 * its raster operation is 1 to 16, its layer and group exist, a clone's group
 * exists, and its counts fit its blocks: a positive count needs its array (poly
 * draw: both arrays), section degrees are not negative and add up to at most 2^24
 * points, texts are at most 2^20 units, a raster's image part has size
 * sizeof(RasterImage) and an image that claims pixels has them (ik_check_bitmap).
 * Anything else is RC_BAD_OBJECT_DATA (RC_INVALID_OBJECT_KIND for the kind,
 * RC_LAYER_NOT_FOUND / RC_GROUP_NOT_FOUND for references). */

/* The limits above: points of one object (a point count, or 1 + the sum of the
 * section degrees), and UTF-16 units of a text, its terminator included. */
#define VK_MAX_POINTS (1u << 24)
#define VK_MAX_TEXT_UNITS (1u << 20)

/* sizeof the kind's record, or 0 for an unknown kind. */
ZOR_EXPORT uint32_t ZOR_CALL vk_object_size(ObjectKind kind);
/* The record's pen / brush for its header kind, or null when the kind has none. */
ZOR_EXPORT PenInfo* ZOR_CALL vk_object_pen(ObjectRecord* record);
ZOR_EXPORT BrushInfo* ZOR_CALL vk_object_brush(ObjectRecord* record);

/* Zeroes the whole ObjectRecord and sets rasterOp 13 (copy pen); size and kind 0. */
ZOR_EXPORT int32_t ZOR_CALL vk_init_object(ObjectRecord* record);
/* Fills `record` with the object `ref` names (its kind must be `kind`), blocks
 * included, which then belong to the record. The record's former blocks are not
 * released. RC_OBJECT_NOT_FOUND for an unknown id. */
ZOR_EXPORT int32_t ZOR_CALL vk_get_object(const DrawingHandle* d, const ObjectRef* ref,
                                          ObjectKind kind, ObjectRecord* record);
/* Replaces the object `ref` names with the record (same kind), copying its blocks. */
ZOR_EXPORT int32_t ZOR_CALL vk_set_object(DrawingHandle* d, const ObjectRef* ref, ObjectKind kind,
                                          const ObjectRecord* record);
/* Adds a copy of the record to its layer (header layerId, 0 the active layer) at
 * `placement` (VK_PLACE_TOP or VK_PLACE_BOTTOM); addResult (may be null) receives
 * the new object's reference. */
ZOR_EXPORT int32_t ZOR_CALL vk_add_object(DrawingHandle* d, uint32_t placement, ObjectKind kind,
                                          const ObjectRecord* record, ObjectRef* addResult);
/* Deletes the object. */
ZOR_EXPORT int32_t ZOR_CALL vk_delete_object(DrawingHandle* d, const ObjectRef* ref);
/* Releases the record's blocks (kind must be the record's kind) and clears them. */
ZOR_EXPORT int32_t ZOR_CALL vk_free_object(ObjectKind kind, ObjectRecord* record);

/* Objects in painting order: count of a layer (null: all layers in index order)
 * and the reference at an index of that order. */
ZOR_EXPORT int32_t ZOR_CALL vk_object_count(const DrawingHandle* d, const LayerHandle* layer);
ZOR_EXPORT int32_t ZOR_CALL vk_object_at(const DrawingHandle* d, const LayerHandle* layer,
                                         int32_t index, ObjectRef* ref);

/* ---- Files ---------------------------------------------------------------------------
 * A drawing file: the bytes "ZVKD", the format version (VK_FILE_VERSION), the
 * payload's length, the payload (settings, layers with their objects, groups, every
 * record in its i386 layout without addresses, blocks and images inline), and a
 * CRC-32 of the payload; all little-endian. Paths are UTF-8.
 *
 * Saving makes a new file of a name of its own in the target's folder (created
 * afresh, never through a link a name may hold), writes it, gives it the old file's
 * permissions when there is one (otherwise those the process makes files with),
 * flushes it to disk and renames it over the target, then flushes the folder. A
 * link at the target is replaced, never followed. A failure up to the rename
 * answers RC_FILE_ERROR and leaves the old file as it was and no new one behind; a
 * failure to flush the folder afterwards answers RC_FILE_ERROR too, with the new
 * file in place (it may not survive a crash). A drawing whose file would be larger
 * than VK_MAX_FILE_BYTES is not saved (RC_FILE_ERROR): it could not be loaded.
 *
 * Loading reads regular files only, of at most VK_MAX_FILE_BYTES: a folder, a FIFO,
 * a device, a socket or a larger file answers RC_FILE_ERROR at once, nothing read
 * (a FIFO without a writer does not make the call wait). The header's length must
 * be the file's before the payload is read. The drawing is replaced only when the
 * whole file is sound: RC_BAD_FILE for a file that is not a drawing or is damaged,
 * RC_FILE_VERSION for a newer version, RC_FILE_ERROR when it cannot be read. */
#define VK_FILE_VERSION 1
#define VK_MAX_FILE_BYTES (512u * 1024u * 1024u)
ZOR_EXPORT int32_t ZOR_CALL vk_save_drawing(const DrawingHandle* d, const char* path);
ZOR_EXPORT int32_t ZOR_CALL vk_load_drawing(DrawingHandle* d, const char* path);

/* ---- Sample drawing -----------------------------------------------------------------
 * Replaces the drawing's content with the built-in sample: objects of all 18 kinds
 * over five layers (one hidden) and two groups, pens of several styles and brushes
 * of all four kinds, seen from a turned camera. objects > the sample's own count
 * adds generated objects of every kind until the drawing holds that many (for
 * benchmarks); 0 gives the sample alone. The drawing keeps its viewport, origin
 * pair, attach mode, window, lock and listener. Answers RC_SUCCESS. */
ZOR_EXPORT int32_t ZOR_CALL vk_make_sample_drawing(DrawingHandle* d, int32_t objects);

/* Bytes the drawing's content occupies in the kernel (records, points, blocks,
 * images, the object index), for benchmarks; 0 for a bad drawing. */
ZOR_EXPORT uint64_t ZOR_CALL vk_storage_bytes(const DrawingHandle* d);

/* ---- Fault injection (tests) -----------------------------------------------------------
 * The next call of the named operation (e.g. "vk_add_layer") answers `code` and
 * does nothing else; code 0 cancels. Any operation that answers a result code or a
 * count can be named; RC_INVALID_PARAMETER for another name. Process-wide. */
ZOR_EXPORT int32_t ZOR_CALL vk_inject_fault(const char* operation, int32_t code);
ZOR_EXPORT void ZOR_CALL vk_clear_faults(void);

/* The steps of a save, in their order, each of which can be made to fail. */
#define VK_SAVE_STEP_CREATE 1 /* making the new file beside the old one */
#define VK_SAVE_STEP_WRITE 2
#define VK_SAVE_STEP_MODE 3  /* giving it the old file's permissions (when there is one) */
#define VK_SAVE_STEP_FLUSH 4 /* flushing it to disk and closing it */
#define VK_SAVE_STEP_RENAME 5
#define VK_SAVE_STEP_FOLDER 6 /* flushing the folder after the rename */
/* The next vk_save_drawing that reaches `step` fails there as if the system had
 * refused it (an input/output error); 0 cancels. Answers RC_INVALID_PARAMETER for
 * another step. Process-wide. */
ZOR_EXPORT int32_t ZOR_CALL vk_inject_save_fault(int32_t step);

ZOR_END_C

#endif
