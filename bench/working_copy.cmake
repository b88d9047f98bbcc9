# The first paint of a fresh working copy against a repaint, and every working-copy
# dialog's round trip (open with the preview, OK at once, commit) against the two
# drawing copies it is made of, on the sample drawing at 100,000 objects.
add_executable(working_copy ${CMAKE_CURRENT_LIST_DIR}/working_copy.cpp)
target_link_libraries(working_copy PRIVATE zorvecdlg zorui zorvk zorgfx benchmark::benchmark)
