# Filling and stroking many primitives with zorgfx, against the same aliased
# drawing done by cairo in the same run (cairo is a dependency of this benchmark only).
pkg_check_modules(CAIRO IMPORTED_TARGET cairo)
if(CAIRO_FOUND)
  add_executable(gfx_primitives ${CMAKE_CURRENT_LIST_DIR}/gfx_primitives.cpp)
  target_link_libraries(gfx_primitives PRIVATE zorgfx benchmark::benchmark PkgConfig::CAIRO)
else()
  message(STATUS "cairo not found: bench/gfx_primitives is not built")
endif()
