# vk_load_drawing of files holding 1,000 and 10,000 layers and as many groups.
add_executable(vk_load ${CMAKE_CURRENT_LIST_DIR}/vk_load.cpp)
target_link_libraries(vk_load PRIVATE zorvk benchmark::benchmark)
