/* The colour dialog library: a modal colour picker on the window layer.
 * stdcall on i386, 32-bit arguments. */
#ifndef ZOR_CD_H
#define ZOR_CD_H

#include <zor/base.h>

ZOR_BEGIN_C

/* Answers of cd_pick_colour. */
#define CD_CHOSEN 100              /* the user pressed OK; the colour stands in the record */
#define CD_CANCELLED 101           /* the user cancelled; the record is unchanged */
#define CD_NO_WINDOW (-1)          /* the dialog could not be made */
#define CD_INVALID_PARAMETER (-13) /* no record, or a size other than sizeof(ColourRecord) */

/* ColourRecord.options */
#define CD_SHOW_CHANNELS 0x80u /* show the red, green, blue and hex fields */

#pragma pack(push, 1)
/* The colour dialog's record: the colour in and out, and its options. */
typedef struct ColourRecord {
  uint32_t size;         /* +0  sizeof(ColourRecord), 32 */
  ZorColour colour;      /* +4  in: the current colour; out: the chosen one */
  uint32_t options;      /* +8  CD_ bits; 0x80 as the dialog library passes it */
  uint8_t reserved12[8]; /* +12 zero */
  uint32_t extra;        /* +20 0x1FFFE as passed; kept unchanged */
  uint8_t reserved24[8]; /* +24 zero */
} ColourRecord;
#pragma pack(pop)
ZOR_I386_SIZE(ColourRecord, 32);
ZOR_I386_OFFSET(ColourRecord, colour, 4);
ZOR_I386_OFFSET(ColourRecord, options, 8);
ZOR_I386_OFFSET(ColourRecord, extra, 20);

/* The dialog's template id and control ids, for tests that drive it. OK is 1 and
 * Cancel 2; basic colour k (0 to 47, row by row, 8 a row) is CD_ID_BASIC_FIRST + k. */
#define CD_TEMPLATE_ID 0x0CD1u
#define CD_ID_SWATCH 3003
#define CD_ID_RED 3012
#define CD_ID_GREEN 3014
#define CD_ID_BLUE 3016
#define CD_ID_HEX 3018
#define CD_ID_BASIC_FIRST 3100

/* Shows the colour picker owned by `owner` (0 for none): the basic colours, red,
 * green, blue and hex fields, a swatch of the current choice, OK and Cancel.
 * Answers CD_CHOSEN with the chosen colour in record->colour, CD_CANCELLED, or an
 * error code above. */
ZOR_EXPORT int32_t ZOR_CALL cd_pick_colour(ZorWnd owner, ColourRecord* record);

ZOR_END_C

#endif
