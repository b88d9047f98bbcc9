# Running the Windows build's programs under Wine: every test program (and the
# test listing at ctest time) runs through wine/run in the build tree, which uses
# the build tree's own Wine prefix, made on first use (scripts/test.sh makes it
# anew every run) and kept for a look afterwards.
set(ZOR_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${ZOR_WINE_DIR}/run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOR_WINE_DIR}/run)
