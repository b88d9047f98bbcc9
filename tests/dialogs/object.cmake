# Tests of the object property sheet: every object_*.cpp of this folder in one
# program, over the real vector kernel and the robot.
file(GLOB object_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/object_*.cpp)
if(object_sources)
  zor_add_test(dialogs_object SOURCES ${object_sources} LIBS zorvecdlg zor_test_support)
  target_include_directories(dialogs_object PRIVATE ${PROJECT_SOURCE_DIR}/dialogs
                                                    ${CMAKE_CURRENT_SOURCE_DIR})
endif()
