# Tests of the fixed-coordinate shape pages: every shapes_fixed_*.cpp of this folder
# in one program, through the object sheet's exports, over the real vector kernel
# and the robot. Pictures of the pages are written into the test's working
# directory.
file(GLOB shapes_fixed_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shapes_fixed_*.cpp)
if(shapes_fixed_sources)
  zor_add_test(dialogs_shapes_fixed SOURCES ${shapes_fixed_sources} LIBS zorvecdlg_core zor_test_support)
  target_include_directories(dialogs_shapes_fixed PRIVATE ${PROJECT_SOURCE_DIR}/dialogs
                                                          ${CMAKE_CURRENT_SOURCE_DIR})
endif()
