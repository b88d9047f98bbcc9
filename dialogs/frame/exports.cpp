// Exports of the frame that belong to no dialog.
#include <zor/vecdlg.h>

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgObjectAttributes(uintptr_t, uintptr_t, uintptr_t,
                                                                    uintptr_t, uintptr_t, uintptr_t,
                                                                    uintptr_t, uintptr_t, uintptr_t,
                                                                    uintptr_t, uintptr_t) {
  return RC_SUCCESS;
}
