# Fails when the C interface has an export, a record, a flag or a code without
# documentation: reads the log of Doxygen's coverage run (Doxyfile.coverage) and
# lists every warning in it. Fields of a record are covered by the record's own
# description and layout, so an undocumented field alone is not reported.
#   cmake -DLOG=<coverage warnings log> -P coverage.cmake
if(NOT EXISTS "${LOG}")
  message(FATAL_ERROR "no coverage log at ${LOG}")
endif()
file(STRINGS "${LOG}" lines)
set(missing)
foreach(line IN LISTS lines)
  if(line MATCHES "\\(variable\\) of (struct|union) [A-Za-z0-9_]+ is not documented")
    continue()
  endif()
  if(line MATCHES "[^ \t]")
    list(APPEND missing "${line}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n" text)
  message(FATAL_ERROR "undocumented in the C interface:\n${text}")
endif()
