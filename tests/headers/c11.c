/* Every C header of the interface, compiled as C11. */
#include <zor/base.h>
#include <zor/cd.h>
#include <zor/dl.h>
#include <zor/fd.h>
#include <zor/ik.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

int public_headers_c11(void);
int public_headers_c11(void) {
  return (int)sizeof(DrawingHandle) + (int)sizeof(ObjectRecord);
}
