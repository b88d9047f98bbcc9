# Tests of the pages that show an image (the raster page, the pattern brush
# sub-page) and of loading an image file: one program over the object sheet's
# exports, the real vector kernel, the file dialog library and the robot, with real
# PNG, JPEG and BMP files written by the test. Pictures of the pages are written
# into the test's working directory.
file(GLOB raster_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/raster_*.cpp)
if(raster_sources AND TARGET zor_fd_testimg)
  zor_add_test(dialogs_raster SOURCES ${raster_sources}
               LIBS zorvecdlg_core zor_test_support zor_fd_testimg)
  target_include_directories(dialogs_raster PRIVATE ${PROJECT_SOURCE_DIR}/dialogs
                                                    ${CMAKE_CURRENT_SOURCE_DIR}
                                                    ${PROJECT_SOURCE_DIR}/tests/toolkit/filedlg)
endif()
