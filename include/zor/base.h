/* Types shared by every public header of the toolkit and the dialog library.
 *
 * Records that cross a library boundary are packed and little-endian. Window
 * handles are 32-bit ids (an index and a generation) in both builds; graphics
 * objects (device contexts, fonts, palettes, icons) are opaque pointers. */
#ifndef ZOR_BASE_H
#define ZOR_BASE_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

/* Linkage of the C interface: C linkage for C++ callers, nothing for C. */
#ifdef __cplusplus
#define ZOR_EXTERN_C extern "C"
#define ZOR_BEGIN_C extern "C" {
#define ZOR_END_C }
#else
#define ZOR_EXTERN_C
#define ZOR_BEGIN_C
#define ZOR_END_C
#endif

/* The calling convention of exports and callbacks: stdcall where the target has
 * more than one convention (i386), nothing where it has one (x86_64). */
#if defined(__i386__)
#define ZOR_CALL __attribute__((stdcall))
#else
#define ZOR_CALL
#endif

/* Marks a function that the shared library exports. */
#define ZOR_EXPORT __attribute__((visibility("default")))

/* Compile-time layout checks of the documented i386 records. */
#if defined(__i386__)
#define ZOR_I386_SIZE(type, n) _Static_assert(sizeof(type) == (n), #type " size")
#define ZOR_I386_OFFSET(type, field, n) \
  _Static_assert(__builtin_offsetof(type, field) == (n), #type "." #field " offset")
#else
#define ZOR_I386_SIZE(type, n) _Static_assert(1, "")
#define ZOR_I386_OFFSET(type, field, n) _Static_assert(1, "")
#endif
#ifdef __cplusplus
#undef ZOR_I386_SIZE
#undef ZOR_I386_OFFSET
#if defined(__i386__)
#define ZOR_I386_SIZE(type, n) static_assert(sizeof(type) == (n), #type " size")
#define ZOR_I386_OFFSET(type, field, n) \
  static_assert(__builtin_offsetof(type, field) == (n), #type "." #field " offset")
#else
#define ZOR_I386_SIZE(type, n) static_assert(true, "")
#define ZOR_I386_OFFSET(type, field, n) static_assert(true, "")
#endif
#endif

ZOR_BEGIN_C

/* A window: 32-bit id, 0 is "no window". A destroyed window's id is refused. */
typedef uint32_t ZorWnd;

/* A colour, 0x00BBGGRR. */
typedef uint32_t ZorColour;
#define ZOR_RGB(r, g, b)                                                  \
  ((ZorColour)(((uint32_t)(uint8_t)(r)) | ((uint32_t)(uint8_t)(g) << 8) | \
               ((uint32_t)(uint8_t)(b) << 16)))
#define ZOR_RED(c) ((uint8_t)((c)&0xFF))
#define ZOR_GREEN(c) ((uint8_t)(((c) >> 8) & 0xFF))
#define ZOR_BLUE(c) ((uint8_t)(((c) >> 16) & 0xFF))

/* Graphics objects, owned by the graphics layer. */
typedef struct ZorDCObj* ZorDC;           /* device context */
typedef struct ZorFontObj* ZorFont;       /* logical font */
typedef struct ZorPaletteObj* ZorPalette; /* palette (no effect on true colour) */
typedef struct ZorIconObj* ZorIcon;       /* icon */
typedef void* ZorModule;                  /* a loaded library's module handle */

#pragma pack(push, 1)
/* A rectangle: it covers [left, right) x [top, bottom). */
typedef struct ZorRect {
  int32_t left, top, right, bottom;
} ZorRect;
/* A point. */
typedef struct ZorPoint {
  int32_t x, y;
} ZorPoint;
/* A width (cx) and a height (cy). */
typedef struct ZorSize {
  int32_t cx, cy;
} ZorSize;

/* A logical font description, the classic 92-byte layout: a negative height is a
 * character height in pixels, a positive one a cell height; weight 400 is normal,
 * 700 bold; the face name is UTF-16 and null-terminated. */
typedef struct ZorLogFont {
  int32_t height;
  int32_t width;
  int32_t escapement;
  int32_t orientation;
  int32_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily;
  char16_t faceName[32];
} ZorLogFont;
ZOR_I386_SIZE(ZorLogFont, 92);
#pragma pack(pop)

ZOR_END_C

#endif
