# vk_paint of the sample drawing at 10,000 objects into a 440 x 364 preview.
add_executable(vk_paint ${CMAKE_CURRENT_LIST_DIR}/vk_paint.cpp)
target_link_libraries(vk_paint PRIVATE zorvk zorgfx benchmark::benchmark)
