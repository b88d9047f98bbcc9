# The memory painting takes: the sample drawing at 1,000,000 objects painted on
# threads, the peak of the heap and of the resident set above the drawing.
add_executable(vk_paint_memory ${CMAKE_CURRENT_LIST_DIR}/vk_paint_memory.cpp)
target_link_libraries(vk_paint_memory PRIVATE zorvk zorgfx benchmark::benchmark)
