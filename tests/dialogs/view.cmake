# Tests of the preview control and the transform and camera dialogs: one program
# over the real vector kernel and the robot. Golden pictures live in golden/view/;
# pictures of the dialogs are written into the test's working directory.
file(GLOB view_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/view_*.cpp)
if(view_sources AND TARGET zor_test_support)
  zor_add_test(dialogs_view SOURCES ${view_sources} LIBS zorvecdlg_core zor_test_support)
  target_include_directories(dialogs_view PRIVATE ${PROJECT_SOURCE_DIR}/dialogs
                                                  ${CMAKE_CURRENT_SOURCE_DIR})
endif()
