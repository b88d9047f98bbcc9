# What `cmake --install` puts into the prefix: the shared libraries, the public
# headers, the graphics layer's font configuration, a CMake package
# (find_package(ZorVecDlg), the companions as components) and pkg-config files.
# Included once, after every library is defined.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Each installed library, its component name (the imported target is
# ZorVecDlg::<name>, the pkg-config module zor<name>), the components its public
# headers need, and what it is.
set(zor_install_libs
  "zorgfx|gfx||graphics layer: surfaces, device contexts, text, PNG (C++)"
  "zorui|ui|gfx|window layer: windows, dialogs, controls, modal loop, test robot (C++)"
  "zorik|ik|gfx|imaging kernel: memory blocks, bitmaps, palettes"
  "zorvk|vk|ik gfx|vector kernel: drawings, layers, groups, objects, 3-D painting"
  "zordl|dl|ik gfx|display library: bitmaps painted into device contexts"
  "zorfd|fd|ik|file dialog library: Open a File, PNG, JPEG and BMP loading"
  "zorcd|cd||colour dialog library: the colour picker"
  "zorvecdlg|vecdlg|vk|dialog library: ready-made modal dialogs over vector drawings")

# Headers that only the libraries' own sources use: not part of the interface.
set(zor_internal_headers edge.h rect.h regular_file.h)

set(ZOR_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZorVecDlg)
set(ZOR_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zorvecdlg)

set(zor_installed_targets)
set(ZOR_PACKAGE_COMPONENTS)
foreach(entry IN LISTS zor_install_libs)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 target)
  list(GET fields 1 name)
  if(NOT TARGET ${target})
    continue()
  endif()
  list(APPEND zor_installed_targets ${target})
  if(NOT name STREQUAL "vecdlg")
    list(APPEND ZOR_PACKAGE_COMPONENTS ${name})
  endif()
  # The headers come from the source tree while building and from the prefix once
  # installed; the installed libraries find one another beside themselves.
  get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(includes)
    list(TRANSFORM includes REPLACE "^(${PROJECT_SOURCE_DIR}/.*)$" "$<BUILD_INTERFACE:\\1>")
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}")
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name} INSTALL_RPATH "$ORIGIN")
endforeach()

# The dialog library's interface in the build tree is its core (which the tests
# reach into); installed, it is its header, which includes the vector kernel's.
if(TARGET zorvecdlg)
  set_target_properties(zorvecdlg PROPERTIES
    INTERFACE_LINK_LIBRARIES "$<BUILD_INTERFACE:zorvecdlg_core>;zorvk")
endif()

install(TARGETS ${zor_installed_targets}
        EXPORT ZorVecDlgTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

file(GLOB zor_headers ${PROJECT_SOURCE_DIR}/include/zor/*.h)
foreach(h IN LISTS zor_internal_headers)
  list(REMOVE_ITEM zor_headers ${PROJECT_SOURCE_DIR}/include/zor/${h})
endforeach()
install(FILES ${zor_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zor)
install(FILES ${PROJECT_SOURCE_DIR}/platform/gfx/fonts/fonts.conf DESTINATION ${ZOR_DATA_DIR})
# The installed graphics layer reads that copy, found from its own folder; the
# build tree's has none there and reads the one beside the sources.
if(TARGET zorgfx)
  file(RELATIVE_PATH fontconf_beside ${CMAKE_INSTALL_FULL_LIBDIR}
       ${CMAKE_INSTALL_FULL_DATADIR}/zorvecdlg/fonts.conf)
  target_compile_definitions(zorgfx PRIVATE ZOR_GFX_FONTCONF_BESIDE="${fontconf_beside}")
endif()

# The CMake package: relocatable, so the prefix may move after installation.
install(EXPORT ZorVecDlgTargets NAMESPACE ZorVecDlg:: DESTINATION ${ZOR_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZorVecDlgConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/ZorVecDlgConfig.cmake
                              INSTALL_DESTINATION ${ZOR_PACKAGE_DIR}
                              PATH_VARS ZOR_DATA_DIR)
# The libraries' file names and SONAMEs carry major and minor version: a program
# built against 0.1 runs with 0.1 only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/ZorVecDlgConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/ZorVecDlgConfig.cmake
              ${PROJECT_BINARY_DIR}/package/ZorVecDlgConfigVersion.cmake
        DESTINATION ${ZOR_PACKAGE_DIR})

# pkg-config: one module a library. The prefix is found from the file's own place
# (${pcfiledir}), so these move with the prefix too.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ZOR_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH rel "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  string(REGEX REPLACE "/$" "" rel "${rel}")
  set(ZOR_PC_PREFIX "\${pcfiledir}/${rel}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(ZOR_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(ZOR_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
foreach(entry IN LISTS zor_install_libs)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 ZOR_PC_LIB)
  list(GET fields 1 name)
  list(GET fields 2 requires)
  list(GET fields 3 ZOR_PC_DESCRIPTION)
  if(NOT TARGET ${ZOR_PC_LIB})
    continue()
  endif()
  separate_arguments(requires UNIX_COMMAND "${requires}")
  list(TRANSFORM requires PREPEND "zor")
  string(REPLACE ";" ", " ZOR_PC_REQUIRES "${requires}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/zor.pc.in
                 ${PROJECT_BINARY_DIR}/package/${ZOR_PC_LIB}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/${ZOR_PC_LIB}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
