/* The imaging kernel: memory blocks with accounting, and bitmap records.
 *
 * Memory. ik_alloc, ik_realloc and ik_free hand out ordinary heap blocks and keep
 * count of the blocks and bytes outstanding, so tests can check that nothing leaks,
 * and can make the n-th allocation from now fail.
 *
 * Bitmaps. A BitmapHandle is a 164-byte record (the same size in every build). A
 * record whose bytes are all zero is a valid empty record. When flags bit 0
 * (IK_BITMAP_HAS_IMAGE) is set the record owns an image: a block of 32-bit pixels,
 * 0x00RRGGBB each, top row first, `stride` pixels per row, which a gfx::Surface
 * can wrap directly, and optionally a colour table of the image's nominal depth.
 * Every image block comes from ik_alloc, so the accounting sees images too.
 *
 * Width and height are the image as it is shown. The orientation field tells how
 * the stored raster maps onto that (1 = stored as shown; 2 to 8 mirror and turn;
 * 5 to 8 swap rows and columns, so the stored raster is height x width). Pixel
 * access and device contexts address the stored raster; painting through the
 * display library shows the image upright.
 *
 * All operations use the stdcall convention on i386 and take 32-bit arguments. */
#ifndef ZOR_IK_H
#define ZOR_IK_H

#include <zor/base.h>

ZOR_BEGIN_C

/* Result codes of the bitmap operations (the shared result-code values). */
#define IK_OK 1
#define IK_NO_MEMORY (-1)
#define IK_INVALID_PARAMETER (-13)
#define IK_BAD_RECORD (-14) /* the record's fields do not describe a valid image */

/* The colour answered for a pixel that does not exist. */
#define IK_INVALID_COLOUR 0xFFFFFFFFu

/* Largest image the kernel makes: 2^26 pixels (256 MB of pixels), either side at
 * most 65535. Decoders refuse anything larger before allocating. */
#define IK_MAX_PIXELS (1u << 26)
#define IK_MAX_SIDE 65535

/* The bitmap record: its size on i386, the signature the kernel writes into it,
 * the flag of a record that holds an image, and its kind. */
#define IK_BITMAP_RECORD_SIZE 164
#define IK_BITMAP_SIGNATURE 0x424B495Au /* "ZIKB" */
#define IK_BITMAP_HAS_IMAGE 0x1u
#define IK_BITMAP_KIND_RASTER 1

#pragma pack(push, 1)
/* A bitmap of the imaging kernel (see above). */
typedef struct BitmapHandle {
  uint32_t signature;      /* +0   IK_BITMAP_SIGNATURE once the kernel wrote the record */
  uint32_t kind;           /* +4   IK_BITMAP_KIND_RASTER */
  uint32_t reserved0;      /* +8 */
  int32_t width;           /* +12  shown width in pixels */
  int32_t height;          /* +16  shown height in pixels */
  int32_t bitsPerPixel;    /* +20  nominal depth: 1, 4, 8, 16, 24 or 32 */
  int32_t stride;          /* +24  pixels per stored row */
  uint32_t imageBytes;     /* +28  bytes of the pixel block */
  uint32_t colourCount;    /* +32  entries of the colour table, 0 for true colour */
  uint32_t flags;          /* +36  bit 0: the record holds an image */
  int32_t xPixelsPerMetre; /* +40 resolution, 0 when unknown */
  int32_t yPixelsPerMetre; /* +44 */
  int32_t orientation;     /* +48  1 to 8, see above */
  uint32_t rowAlignment;   /* +52  alignment the creator asked for (informative) */
  union {                  /* +56  the pixel block (ik_alloc) */
    uint32_t* pixels;
    uint64_t pixelsSlot;
  };
  union { /* +64  the colour table, colourCount ZorColour (ik_alloc) */
    ZorColour* colours;
    uint64_t coloursSlot;
  };
  uint8_t reserved[92]; /* +72  zero */
} BitmapHandle;
#pragma pack(pop)
ZOR_I386_SIZE(BitmapHandle, 164);
ZOR_I386_OFFSET(BitmapHandle, width, 12);
ZOR_I386_OFFSET(BitmapHandle, height, 16);
ZOR_I386_OFFSET(BitmapHandle, flags, 36);
ZOR_I386_OFFSET(BitmapHandle, orientation, 48);
#ifdef __cplusplus
static_assert(sizeof(BitmapHandle) == 164, "BitmapHandle is 164 bytes in every build");
#else
_Static_assert(sizeof(BitmapHandle) == 164, "BitmapHandle is 164 bytes in every build");
#endif

/* ---- Memory ----------------------------------------------------------------- */

/* A block of `bytes` bytes (0 gives a valid 1-byte block), or null on failure. */
ZOR_EXPORT void* ZOR_CALL ik_alloc(uint32_t bytes);
/* Resizes a block, keeping its contents up to the smaller size; null block acts as
 * ik_alloc. On failure answers null and the old block stays valid and unchanged.
 * A size of 0 keeps a valid 1-byte block (never frees). */
ZOR_EXPORT void* ZOR_CALL ik_realloc(void* block, uint32_t bytes);
/* Releases a block of ik_alloc/ik_realloc; null is ignored. A pointer the kernel
 * did not hand out (or already released) is ignored and counted as a bad free. */
ZOR_EXPORT void ZOR_CALL ik_free(void* block);

/* The size a block was allocated (or last resized) with, so that a record's
 * blocks can be checked against its counts; 0 for null or a pointer the kernel did
 * not hand out (or already released). */
ZOR_EXPORT uint32_t ZOR_CALL ik_block_size(const void* block);

/* Accounting and failure injection, for tests. */
ZOR_EXPORT uint32_t ZOR_CALL ik_debug_blocks(void);    /* blocks outstanding */
ZOR_EXPORT uint64_t ZOR_CALL ik_debug_bytes(void);     /* bytes outstanding */
ZOR_EXPORT uint32_t ZOR_CALL ik_debug_bad_frees(void); /* frees of unknown blocks */
/* Makes the n-th allocation from now fail (1 = the next one); 0 cancels. The
 * failure happens once; later allocations succeed again. */
ZOR_EXPORT void ZOR_CALL ik_debug_fail_nth(uint32_t n);
/* Allocations (successful or failed) made since the process started. */
ZOR_EXPORT uint32_t ZOR_CALL ik_debug_alloc_count(void);

/* ---- Bitmaps ---------------------------------------------------------------- */

/* Option of ik_create_bitmap without initial pixels: the pixels are left as
 * allocated instead of black, for a caller that writes every one of them before
 * the image is used or released (a decoder writing rows straight into it). */
#define IK_CREATE_UNCLEARED 0x1u

/* Makes an empty (black) image in `bitmap`:
 *   recordSize   sizeof(BitmapHandle), 164
 *   kind         IK_BITMAP_KIND_RASTER (1)
 *   width/height 1 .. IK_MAX_SIDE, at most IK_MAX_PIXELS pixels
 *   bitsPerPixel 1, 4, 8, 16, 24 or 32 (the nominal depth)
 *   orientation  1 .. 8
 *   colours      null, or the colour table (1 << bitsPerPixel entries) of a depth
 *                of 8 or less; copied
 *   rowAlignment 1, 2, 4 or 8 (recorded; the pixels are always 32-bit)
 *   pixels       null, or initial pixels: stored rows top first, 0x00RRGGBB,
 *                the stored width per row; copied
 *   options      0, or IK_CREATE_UNCLEARED
 * An image the record held before is released once the new one exists. On failure
 * the record is unchanged. */
ZOR_EXPORT int32_t ZOR_CALL ik_create_bitmap(BitmapHandle* bitmap, uint32_t recordSize,
                                             int32_t kind, int32_t width, int32_t height,
                                             int32_t bitsPerPixel, int32_t orientation,
                                             const ZorColour* colours, int32_t rowAlignment,
                                             const uint32_t* pixels, uint32_t options);
/* Makes `dst` an independent copy of `src` (record and image). An image `dst` held
 * before is released once the copy exists (unless it is src's own image). On
 * failure `dst` is unchanged. Copying a record without an image copies the record. */
ZOR_EXPORT int32_t ZOR_CALL ik_copy_bitmap(BitmapHandle* dst, const BitmapHandle* src,
                                           uint32_t recordSize);
/* Releases the image of a record (no-op for an empty record); the record keeps its
 * size fields, loses flags bit 0 and its block addresses. */
ZOR_EXPORT int32_t ZOR_CALL ik_free_bitmap(BitmapHandle* bitmap);

/* A device context drawing into the stored raster of an image, or null for a
 * record without one. Release it with ik_release_bitmap_dc. If the image is freed
 * first, the pixels stay alive until the last context over them is released. */
ZOR_EXPORT ZorDC ZOR_CALL ik_get_bitmap_dc(BitmapHandle* bitmap);
ZOR_EXPORT int32_t ZOR_CALL ik_release_bitmap_dc(ZorDC dc);

/* One pixel of the stored raster as 0x00BBGGRR, IK_INVALID_COLOUR outside or
 * without an image. ik_set_pixel answers the colour stored, or IK_INVALID_COLOUR. */
ZOR_EXPORT ZorColour ZOR_CALL ik_get_pixel(const BitmapHandle* bitmap, int32_t row, int32_t column);
ZOR_EXPORT ZorColour ZOR_CALL ik_set_pixel(BitmapHandle* bitmap, int32_t row, int32_t column,
                                           ZorColour colour);

/* A palette made from the image's colour table, or null for a true-colour image or
 * a record without an image. The caller deletes it with ik_delete_palette. */
ZOR_EXPORT ZorPalette ZOR_CALL ik_create_palette(const BitmapHandle* bitmap);
ZOR_EXPORT void ZOR_CALL ik_delete_palette(ZorPalette palette);
/* Entries of a palette: copies up to `capacity` colours, answers the entry count. */
ZOR_EXPORT uint32_t ZOR_CALL ik_palette_entries(ZorPalette palette, ZorColour* out,
                                                uint32_t capacity);

/* IK_OK when the record holds an image whose fields and blocks agree; IK_BAD_RECORD
 * for a record claiming an image it does not have, IK_INVALID_PARAMETER for an
 * empty record or null. */
ZOR_EXPORT int32_t ZOR_CALL ik_check_bitmap(const BitmapHandle* bitmap);

/* The stored raster's size (width and height swapped for orientations 5 to 8). */
ZOR_EXPORT int32_t ZOR_CALL ik_stored_width(const BitmapHandle* bitmap);
ZOR_EXPORT int32_t ZOR_CALL ik_stored_height(const BitmapHandle* bitmap);

/* The orientation map: the position (*sx, *sy) in the stored raster of the shown
 * pixel (x, y) of an image shown `width` x `height` with `orientation` (any value
 * outside 2 to 8 counts as 1, stored as shown). Inline, as painting asks it for
 * every pixel. */
static inline void ik_stored_position(int32_t orientation, int32_t width, int32_t height, int32_t x,
                                      int32_t y, int32_t* sx, int32_t* sy) {
  switch (orientation) {
    case 2:
      *sx = width - 1 - x;
      *sy = y;
      break;
    case 3:
      *sx = width - 1 - x;
      *sy = height - 1 - y;
      break;
    case 4:
      *sx = x;
      *sy = height - 1 - y;
      break;
    case 5:
      *sx = y;
      *sy = x;
      break;
    case 6:
      *sx = y;
      *sy = width - 1 - x;
      break;
    case 7:
      *sx = height - 1 - y;
      *sy = width - 1 - x;
      break;
    case 8:
      *sx = height - 1 - y;
      *sy = x;
      break;
    default:
      *sx = x;
      *sy = y;
      break;
  }
}

ZOR_END_C

#endif
