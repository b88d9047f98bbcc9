# One step-mode tick of the transform dialog (apply, repaint the preview) on the
# sample drawing at 100,000 objects, through the export and the robot.
add_executable(transform_step ${CMAKE_CURRENT_LIST_DIR}/transform_step.cpp)
target_link_libraries(transform_step PRIVATE zorvecdlg zorui zorvk zorgfx benchmark::benchmark)
