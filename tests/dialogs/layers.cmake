# Tests of the layer and group dialogs: one program for the layer dialogs and one
# for the group dialogs, over the real vector kernel and the robot. Pictures of the
# dialogs are written into the test's working directory.
foreach(area layers groups)
  file(GLOB area_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}_*.cpp)
  if(area_sources)
    zor_add_test(dialogs_${area} SOURCES ${area_sources} LIBS zorvecdlg_core zor_test_support)
    target_include_directories(dialogs_${area} PRIVATE ${PROJECT_SOURCE_DIR}/dialogs
                                                       ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endforeach()
