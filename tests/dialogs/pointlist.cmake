# Tests of the point-list and poly draw pages: one program over the object sheet's
# exports, the real vector kernel and the robot. Pictures of the pages are written
# into the test's working directory.
file(GLOB pointlist_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pointlist_*.cpp)
if(pointlist_sources)
  zor_add_test(dialogs_pointlist SOURCES ${pointlist_sources} LIBS zorvecdlg_core zor_test_support)
  target_include_directories(dialogs_pointlist PRIVATE ${PROJECT_SOURCE_DIR}/dialogs
                                                       ${CMAKE_CURRENT_SOURCE_DIR})
endif()
