/* The display library: paints imaging-kernel bitmaps into device contexts.
 * stdcall on i386, 32-bit arguments. */
#ifndef ZOR_DL_H
#define ZOR_DL_H

#include <zor/base.h>
#include <zor/ik.h>

ZOR_BEGIN_C

/* Paints the `source` area of the bitmap (in shown coordinates: the image upright,
 * whatever its orientation) into the `destination` rectangle of the device
 * context, stretched or shrunk to fit, with a ternary raster operation (0xCC0020
 * is a plain copy). Rectangles exclude their right and bottom edges. A source area
 * reaching past the image is cut to the image, and the destination with it, so
 * the scale stays the one the two rectangles give. A source or destination whose
 * right is left of its left (or bottom above top) mirrors the picture.
 * `reserved1` and `reserved2` must be null.
 * Answers IK_OK, IK_INVALID_PARAMETER (null device context or rectangle, empty
 * record) or IK_BAD_RECORD (a record whose fields do not describe its image). */
ZOR_EXPORT int32_t ZOR_CALL dl_paint_bitmap(ZorDC dc, const BitmapHandle* bitmap,
                                            const ZorRect* source, const void* reserved1,
                                            const ZorRect* destination, const void* reserved2,
                                            uint32_t rop);

/* A palette to show the bitmap with on that device context, or null when none is
 * needed (a true-colour image, or no image). Delete it with ik_delete_palette. */
ZOR_EXPORT ZorPalette ZOR_CALL dl_create_palette(ZorDC dc, const BitmapHandle* bitmap);

ZOR_END_C

#endif
