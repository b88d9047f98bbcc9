# The list controls' tests (controls_*.cpp, made into ui_controls_test by this
# folder's CMakeLists.txt) compare pictures with the shared golden fixtures.
if(TARGET ui_controls_test AND TARGET zor_test_support)
  target_link_libraries(ui_controls_test PRIVATE zor_test_support)
endif()
