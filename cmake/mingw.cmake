# Toolchain for the Windows builds, included by mingw-i686.cmake and
# mingw-x86_64.cmake with ZOR_MINGW_TRIPLET set: the -posix mingw-w64 compilers
# (std::thread and std::mutex), everything linked statically, and the libraries
# scripts/win_deps.sh builds from Debian's sources (it is run here; a built set is
# found in its cache at once). Programs run under Wine (wine/run in the build tree).
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${ZOR_MINGW_TRIPLET}")
set(CMAKE_C_COMPILER ${ZOR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZOR_MINGW_TRIPLET}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# The toolchain file is read again for every check CMake compiles; the libraries
# are looked for once a configure run.
if(NOT DEFINED ENV{ZOR_WIN_DEPS_PREFIX})
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/win_deps.sh ${ZOR_MINGW_TRIPLET}
                  OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "scripts/win_deps.sh ${ZOR_MINGW_TRIPLET} failed")
  endif()
  set(ENV{ZOR_WIN_DEPS_PREFIX} "${prefix}")
endif()
set(ZOR_WIN_DEPS_PREFIX "$ENV{ZOR_WIN_DEPS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH /usr/${ZOR_MINGW_TRIPLET} ${ZOR_WIN_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config sees these libraries only, and answers with what a static link needs.
set(ENV{PKG_CONFIG_LIBDIR} "${ZOR_WIN_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)
