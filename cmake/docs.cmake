# The reference documentation (Doxygen): the target `docs`, built on request
# only. It reads the headers that are installed and docs/guide.md.
find_package(Doxygen QUIET)
if(DOXYGEN_EXECUTABLE)
  set(ZOR_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
  string(REPLACE ";" " " ZOR_DOCS_INPUT "${zor_headers};${PROJECT_SOURCE_DIR}/docs/guide.md")
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${ZOR_DOCS_OUTPUT}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZOR_DOCS_OUTPUT}
    COMMAND ${DOXYGEN_EXECUTABLE} ${ZOR_DOCS_OUTPUT}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Reference documentation into ${ZOR_DOCS_OUTPUT}/html"
    VERBATIM)
endif()
