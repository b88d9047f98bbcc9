# Helpers shared by every folder's CMakeLists.txt.

# Adds each listed folder that has a CMakeLists.txt of its own.
function(zor_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# zor_add_test(NAME SOURCES... LIBS lib...)
# One GoogleTest executable; its cases are listed when ctest runs, so they run in
# parallel and each is reported on its own.
function(zor_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ZOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ZOR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
  include(GoogleTest)
  # Temporary files go to a folder of this build tree, so two build trees (two
  # checkouts, two presets) running their suites at once never share a file.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tmp)
  # Under Wine the listing waits for the prefix when it is made first.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(discovery_timeout DISCOVERY_TIMEOUT 300)
  else()
    set(discovery_timeout)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES ${discovery_timeout}
                       PROPERTIES ENVIRONMENT "ZOR_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                                  ENVIRONMENT_MODIFICATION "TEST_TMPDIR=set:${CMAKE_BINARY_DIR}/tmp/")
endfunction()

# Gives every shared library defined in `dir` and below the project's version in
# its file name and SONAME (libzorui.so.0.1), so a program built against one
# version never loads another.
function(zor_version_shared_libraries dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      set_target_properties(${t} PROPERTIES VERSION ${PROJECT_VERSION}
                                            SOVERSION ${PROJECT_VERSION})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zor_version_shared_libraries(${sub})
  endforeach()
endfunction()

# Drops from the list `var` the sources of the other system: a piece that differs
# between them has a file for each, <name>_posix.cpp and <name>_win32.cpp.
function(zor_platform_sources var)
  if(WIN32)
    list(FILTER ${var} EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER ${var} EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()
