# The layers list and the groups list dialogs opened and closed with OK on drawings
# of 1,000 and 10,000 rows, through the exports and the robot.
add_executable(list_dialogs ${CMAKE_CURRENT_LIST_DIR}/list_dialogs.cpp)
target_link_libraries(list_dialogs PRIVATE zorvecdlg zorui zorvk zorgfx benchmark::benchmark)
