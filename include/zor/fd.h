/* The file dialog library: an "Open a File" dialog on the window layer that loads
 * the chosen image file (PNG, JPEG, BMP) into imaging-kernel bitmaps, the image
 * decoders behind it, and the same dialog for the vector kernel's drawing files
 * (Open Drawing, Save Drawing) that hands the chosen path back. stdcall on i386,
 * 32-bit arguments. */
#ifndef ZOR_FD_H
#define ZOR_FD_H

#include <zor/base.h>
#include <zor/ik.h>

ZOR_BEGIN_C

/* Answers. */
#define FD_LOADED 100         /* a file was chosen and loaded */
#define FD_CANCELLED 101      /* the user cancelled */
#define FD_ERR_READ 102       /* the file cannot be opened or read */
#define FD_ERR_FORMAT 103     /* not an image we read, or a truncated or corrupt one */
#define FD_ERR_TOO_LARGE 104  /* the image's dimensions exceed IK_MAX_SIDE / IK_MAX_PIXELS */
#define FD_CHOSEN 105         /* a drawing file was chosen; its path stands in the record */
#define FD_ERR_NO_MEMORY (-1) /* memory, or the dialog's window, could not be had */
#define FD_ERR_INVALID_PARAMETER (-13) /* a record missing or of the wrong size */

/* File formats (LoadedImageEntry.format). */
#define FD_FORMAT_PNG 1
#define FD_FORMAT_JPEG 2
#define FD_FORMAT_BMP 3

/* LoadedImagesRecord.options bits (0x00200360 is the usual set). The dialog
 * behaves this way whether or not they are given: it opens only existing files in
 * existing folders, never changes the working folder, and loads one image. */
#define FD_OPT_FILE_MUST_EXIST 0x00000020u /* a typed name must name an existing file */
#define FD_OPT_PATH_MUST_EXIST 0x00000040u /* a typed folder must exist */
#define FD_OPT_HIDE_READ_ONLY 0x00000100u  /* (accepted; the dialog has no read-only box) */
#define FD_OPT_NO_CHANGE_DIR 0x00000200u   /* the process's working folder is not changed */
#define FD_OPT_SINGLE_IMAGE 0x00200000u    /* load one image (the first) of the file */

#define FD_PATH_CAPACITY 260 /* UTF-16 units of a path field, terminator included */

#pragma pack(push, 1)

/* What the dialog opens with, and what it leaves for the next call. fd_choose_drawing
 * takes the same record (see there for what it reads differently). */
typedef struct OpenImageRecord {
  uint32_t size;                    /* +0  sizeof(OpenImageRecord), 76 on i386 */
  ZorWnd owner;                     /* +4  owner window (0: none) */
  uint32_t reserved8;               /* +8  ignored */
  const char16_t* filter;           /* +12 type list: pairs "Name\0*.a;*.b\0", ended by an
                                           empty name; null or "" gives the image types */
  uint32_t reserved16[2];           /* +16 zero */
  uint32_t filterIndex;             /* +24 in: 1-based type to show first, 0 = first;
                                           out: the type shown when the file was chosen */
  char16_t* fileName;               /* +28 in: the name to offer (a full path opens its
                                           folder); out: the chosen file's full path */
  uint32_t fileNameCapacity;        /* +32 UTF-16 units of fileName, with the zero */
  char16_t* fileTitle;              /* +36 out: the chosen name without folder, when */
  uint32_t fileTitleCapacity;       /* +40 ... this capacity is above 0 */
  const char16_t* initialFolder;    /* +44 null: the folder of fileName, else the last one */
  const char16_t* title;            /* +48 dialog caption (null: "Open a File") */
  uint32_t flags;                   /* +52 zero */
  uint16_t nameOffset;              /* +56 out: offset of the name in fileName */
  uint16_t extensionOffset;         /* +58 out: offset of the extension (0: none) */
  const char16_t* defaultExtension; /* +60 fd_choose_drawing only: the extension a
                                           typed name without one gets (null: "zvk") */
  uint8_t reserved64[12];           /* +64 ignored */
} OpenImageRecord;
ZOR_I386_SIZE(OpenImageRecord, 76);
ZOR_I386_OFFSET(OpenImageRecord, filter, 12);
ZOR_I386_OFFSET(OpenImageRecord, filterIndex, 24);
ZOR_I386_OFFSET(OpenImageRecord, fileName, 28);
ZOR_I386_OFFSET(OpenImageRecord, fileNameCapacity, 32);
ZOR_I386_OFFSET(OpenImageRecord, fileTitle, 36);
ZOR_I386_OFFSET(OpenImageRecord, fileTitleCapacity, 40);
ZOR_I386_OFFSET(OpenImageRecord, title, 48);
ZOR_I386_OFFSET(OpenImageRecord, nameOffset, 56);
ZOR_I386_OFFSET(OpenImageRecord, defaultExtension, 60);

/* One loaded image. The entry and every block it points to come from malloc (the
 * platform's global allocator): release the bitmaps' images with ik_free_bitmap,
 * then every block with free(), or call fd_release_images. */
typedef struct LoadedImageEntry {
  uint32_t size;                   /* +0   sizeof(LoadedImageEntry), 572 on i386 */
  char16_t path[FD_PATH_CAPACITY]; /* +4   the file */
  uint32_t format;                 /* +524 FD_FORMAT_ */
  uint32_t fileBitsPerPixel;       /* +528 depth as stored in the file */
  BitmapHandle* image;             /* +532 the image, or none */
  BitmapHandle* alpha;             /* +536 its alpha channel as a grey image, or none */
  char16_t* description;           /* +540 e.g. "PNG, 24 x 16, 8-bit RGB", or none */
  int32_t width;                   /* +544 */
  int32_t height;                  /* +548 */
  uint32_t fileBytes;              /* +552 */
  uint32_t reserved556[3];         /* +556 zero */
  char16_t* comment;               /* +568 the file's own comment text, or none */
} LoadedImageEntry;
ZOR_I386_SIZE(LoadedImageEntry, 572);
ZOR_I386_OFFSET(LoadedImageEntry, image, 532);
ZOR_I386_OFFSET(LoadedImageEntry, alpha, 536);
ZOR_I386_OFFSET(LoadedImageEntry, description, 540);
ZOR_I386_OFFSET(LoadedImageEntry, comment, 568);

/* What the dialog hands back. Clear it before each call. */
typedef struct LoadedImagesRecord {
  uint32_t size;             /* +0  sizeof(LoadedImagesRecord), 40 on i386 */
  LoadedImageEntry* entries; /* +4  out: array (malloc) */
  uint32_t count;            /* +8  out: entries in it */
  uint32_t showPreview;      /* +12 in/out: 1 = the dialog previews the selected
                                     image; the user's choice is left here */
  uint32_t reserved16[3];    /* +16 zero */
  uint32_t options;          /* +28 FD_OPT_ bits */
  uint32_t reserved32[2];    /* +32 zero */
} LoadedImagesRecord;
ZOR_I386_SIZE(LoadedImagesRecord, 40);
ZOR_I386_OFFSET(LoadedImagesRecord, entries, 4);
ZOR_I386_OFFSET(LoadedImagesRecord, count, 8);
ZOR_I386_OFFSET(LoadedImagesRecord, showPreview, 12);
ZOR_I386_OFFSET(LoadedImagesRecord, options, 28);

#pragma pack(pop)

/* The dialog's template id and control ids, for tests that drive it. */
#define FD_OPEN_TEMPLATE_ID 0x0FD1u
#define FD_ID_OPEN 1       /* "Open" (default button) */
#define FD_ID_CANCEL 2     /* "Cancel" */
#define FD_ID_FOLDER 1092  /* the folder shown */
#define FD_ID_UP 1093      /* "Up": the parent folder */
#define FD_ID_LIST 1120    /* subfolders as "[name]" ("[..]" first), then the files */
#define FD_ID_TYPE 1136    /* "Files of type" */
#define FD_ID_NAME 1152    /* "File name" */
#define FD_ID_PREVIEW 1160 /* "Preview" check box */
#define FD_ID_PICTURE 1161 /* the preview picture */
#define FD_ID_INFO 1162    /* what the previewed file is */

/* The drawing dialog (fd_choose_drawing): the same controls without the Preview
 * check box; FD_ID_PICTURE shows the selected drawing as the vector kernel paints
 * it, FD_ID_INFO tells what the file is ("Drawing", "Not a drawing file"...). In
 * Save mode the default button reads "Save". */
#define FD_DRAWING_TEMPLATE_ID 0x0FD2u
#define FD_ID_SAVE 1

/* Drawing files: what vk_save_drawing writes, by this extension. */
#define FD_DRAWING_EXTENSION "zvk"
#define FD_MODE_OPEN 0 /* fd_choose_drawing: a drawing file to open */
#define FD_MODE_SAVE 1 /* fd_choose_drawing: a name to save a drawing as */

/* Runs the "Open a File" dialog: the folder's subfolders and image files, a name
 * field, a type filter, Open and Cancel. On Open it loads the file into
 * `loaded` (one entry) and answers FD_LOADED; FD_CANCELLED when the user cancels;
 * an FD_ERR_ code when the file cannot be loaded (nothing is then left in
 * `loaded`). The chosen path, filter index and preview choice stand in the
 * records afterwards, so passing the same records again reopens where the user
 * left. */
ZOR_EXPORT int32_t ZOR_CALL fd_open_image(ZorWnd owner, OpenImageRecord* open,
                                          LoadedImagesRecord* loaded);

/* Runs the drawing dialog: the folder's subfolders and drawing files (*.zvk), a
 * name field, a type filter (the record's `filter`; null or "" gives "Drawings"
 * and "All files"), Open or Save and Cancel. It loads and writes nothing: on the
 * person's choice it answers FD_CHOSEN with the file's full path (UTF-16) in
 * `fileName`, and nameOffset, extensionOffset, fileTitle and filterIndex as
 * fd_open_image leaves them; FD_CANCELLED leaves the record as it was.
 *   FD_MODE_OPEN: an existing file ("plan" finds "plan.zvk"); caption "Open
 *     Drawing" unless `title` gives one.
 *   FD_MODE_SAVE: a name in an existing folder; a name without an extension gets
 *     `defaultExtension`; a file that exists is chosen only after the person
 *     answered Yes to "... already exists. Do you want to replace it?"; caption
 *     "Save Drawing".
 * `fileName` is required (with a capacity above 0). A path longer than its
 * capacity is told to the person and not chosen. FD_ERR_INVALID_PARAMETER for a
 * missing or wrongly sized record or another mode; FD_ERR_NO_MEMORY when the
 * dialog cannot be made. The next call starts in the folder of the last choice
 * when neither `initialFolder` nor a full path in `fileName` gives one. */
ZOR_EXPORT int32_t ZOR_CALL fd_choose_drawing(ZorWnd owner, OpenImageRecord* record, uint32_t mode);

/* Releases everything fd_open_image handed back in `loaded` and clears it. */
ZOR_EXPORT void ZOR_CALL fd_release_images(LoadedImagesRecord* loaded);

/* Decodes an image file (UTF-8 path) or an image in memory into `bitmap` (size
 * sizeof(BitmapHandle)); the format is found from the content. An image the record
 * held is released once the new one exists. Answers FD_LOADED or an FD_ERR_ code,
 * and never leaves anything allocated on failure. `alpha`, when not null, receives
 * the alpha channel as a grey image when the file has one (else it is left empty). */
ZOR_EXPORT int32_t ZOR_CALL fd_load_image(const char* path, BitmapHandle* bitmap,
                                          uint32_t recordSize, BitmapHandle* alpha);
ZOR_EXPORT int32_t ZOR_CALL fd_decode_image(const void* data, uint32_t bytes, BitmapHandle* bitmap,
                                            uint32_t recordSize, BitmapHandle* alpha);

ZOR_END_C

#endif
