# The window layer: send() of a typed control operation, and building, painting and
# destroying a dialog of 120 controls, on the headless backend.
add_executable(ui_dialog ${CMAKE_CURRENT_LIST_DIR}/ui_dialog.cpp)
target_link_libraries(ui_dialog PRIVATE zorui benchmark::benchmark)
