# The on-screen backend's tests: each runs on an X server of its own (Xvfb, started
# by the test program), so they exist only where the SDL backend is built.
if(NOT SDL2_FOUND OR NOT TARGET zorui)
  return()
endif()

add_executable(ui_sdl_test ${CMAKE_CURRENT_LIST_DIR}/sdl_backend_test.cpp)
target_link_libraries(ui_sdl_test PRIVATE zorui PkgConfig::SDL2 GTest::gtest GTest::gmock GTest::gtest_main)
target_compile_definitions(ui_sdl_test PRIVATE ZOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               ZOR_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}")
include(GoogleTest)
# SDL and the X libraries keep a few allocations for the life of the process.
# They wait on a real X server and its input, so they run alone: a loaded machine
# (the rest of the suite in parallel) must not make them miss a window or a click.
gtest_discover_tests(ui_sdl_test DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES TEST_PREFIX "ui_sdl."
  PROPERTIES
    TIMEOUT 120
    RUN_SERIAL TRUE
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/sdl_lsan.supp:print_suppressions=0"
    ENVIRONMENT_MODIFICATION "TEST_TMPDIR=set:${CMAKE_BINARY_DIR}/tmp/")
