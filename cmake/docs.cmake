# The reference documentation (Doxygen): the target `docs`, built on request only.
# It reads the headers that are installed and docs/guide.md; a Doxygen warning
# fails it, and so does an export, record, flag or code of the C headers without
# documentation (docs/coverage.cmake).
find_package(Doxygen QUIET)
if(DOXYGEN_EXECUTABLE)
  set(ZOR_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
  string(REPLACE ";" " " ZOR_DOCS_INPUT "${zor_headers};${PROJECT_SOURCE_DIR}/docs/guide.md")
  # The C interface: every installed header that is C.
  set(c_headers)
  foreach(h IN LISTS zor_headers)
    file(STRINGS ${h} cxx REGEX "^(namespace|#pragma once)")
    if(NOT cxx)
      list(APPEND c_headers ${h})
    endif()
  endforeach()
  string(REPLACE ";" " " ZOR_DOCS_C_INPUT "${c_headers}")
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${ZOR_DOCS_OUTPUT}/Doxyfile @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.coverage.in
                 ${ZOR_DOCS_OUTPUT}/Doxyfile.coverage @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZOR_DOCS_OUTPUT}/coverage
    COMMAND ${DOXYGEN_EXECUTABLE} ${ZOR_DOCS_OUTPUT}/Doxyfile
    COMMAND ${DOXYGEN_EXECUTABLE} ${ZOR_DOCS_OUTPUT}/Doxyfile.coverage
    COMMAND ${CMAKE_COMMAND} -DLOG=${ZOR_DOCS_OUTPUT}/coverage/warnings.log
            -P ${PROJECT_SOURCE_DIR}/docs/coverage.cmake
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Reference documentation into ${ZOR_DOCS_OUTPUT}/html"
    VERBATIM)
endif()
