# 32-bit Windows (the documented ABI), with mingw-w64.
set(ZOR_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
