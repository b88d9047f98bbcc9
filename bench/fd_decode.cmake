# Decoding a photo-sized image in each format, and painting it into a preview,
# as the file dialog and the preview control do.
add_executable(fd_decode ${CMAKE_CURRENT_LIST_DIR}/fd_decode.cpp
                         ${PROJECT_SOURCE_DIR}/tests/toolkit/filedlg/images.cpp)
target_include_directories(fd_decode PRIVATE ${PROJECT_SOURCE_DIR}/tests/toolkit/filedlg)
target_link_libraries(fd_decode PRIVATE zorfd zordl zorik zorgfx PkgConfig::PNG PkgConfig::JPEG
                                        benchmark::benchmark)
