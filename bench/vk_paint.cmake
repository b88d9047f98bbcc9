# vk_paint of the sample drawing into a 440 x 364 preview: repaints at 10,000 objects,
# first paints against repaints at 10,000 and 100,000.
add_executable(vk_paint ${CMAKE_CURRENT_LIST_DIR}/vk_paint.cpp)
target_link_libraries(vk_paint PRIVATE zorvk zorgfx benchmark::benchmark)
