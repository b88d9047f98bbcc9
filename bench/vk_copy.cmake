# vk_copy_drawing of the sample drawing at 10,000 and 100,000 objects, against a
# memcpy of the same number of bytes into a ready buffer in the same run.
add_executable(vk_copy ${CMAKE_CURRENT_LIST_DIR}/vk_copy.cpp)
target_link_libraries(vk_copy PRIVATE zorvk benchmark::benchmark)
