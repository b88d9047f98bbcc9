cmake_minimum_required(VERSION 3.25)
# What zorvecdlg.dll shows the Windows loader, read from its headers with objdump:
# it exports exactly the C functions vecdlg.h and vk.h declare (the dialogs and the
# vector kernel inside it, whose drawings the dialogs' callers hold), by their
# plain names, and imports system DLLs only (its other companions and the language
# runtime are inside too).
#   cmake -DDLL=zorvecdlg.dll -DOBJDUMP=... -DHEADER=include/zor/vecdlg.h,include/zor/vk.h
#         -P check_exports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()

# The exports: the lines "[ n] name" of the name table.
string(REPLACE ";" "," text "${headers}")
string(REPLACE "\n" ";" lines "${text}")
set(exported)
set(in_table OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "Ordinal/Name Pointer. Table")
    set(in_table ON)
  elseif(in_table AND line MATCHES "^[ \t]*.[ 0-9]+. ([A-Za-z_0-9@]+)[ \t]*$")
    list(APPEND exported "${CMAKE_MATCH_1}")
  elseif(in_table)
    set(in_table OFF)
  endif()
endforeach()
list(SORT exported)

# HEADER: one header, or several separated by commas.
string(REPLACE "," ";" header_files "${HEADER}")
set(decls)
foreach(h IN LISTS header_files)
  file(READ ${h} header)
  string(REGEX MATCHALL "ZOR_EXPORT[^;{]*ZOR_CALL[ \t\n]+[A-Za-z_0-9]+[ \t\n]*\\(" found "${header}")
  list(APPEND decls ${found})
endforeach()
set(declared)
foreach(d IN LISTS decls)
  string(REGEX MATCH "ZOR_CALL[ \t\n]+([A-Za-z_0-9]+)" _ "${d}")
  list(APPEND declared "${CMAKE_MATCH_1}")
endforeach()
list(REMOVE_DUPLICATES declared)
list(SORT declared)
list(LENGTH declared count)
if(NOT exported STREQUAL declared)
  message(FATAL_ERROR "exports differ from the ${count} of the headers:\n  exported: ${exported}\n  declared: ${declared}")
endif()
message(STATUS "${count} exports, by their plain names: ${exported}")

# The imports: system DLLs only.
set(system_dlls kernel32 user32 gdi32 msvcrt advapi32 shell32 comdlg32 comctl32 ole32
                oleaut32 winmm imm32 ws2_32 bcrypt ntdll)
set(imports)
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: ([^ \t]+)")
    list(APPEND imports "DLL Name: ${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT imports)
  message(FATAL_ERROR "no imports found in ${DLL}")
endif()
foreach(i IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: " "" name "${i}")
  string(TOLOWER "${name}" lower)
  string(REGEX REPLACE "\\.dll$" "" lower "${lower}")
  if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^(api-ms-win-crt-|ucrtbase)")
    message(FATAL_ERROR "${DLL} imports ${name}, which is not a system library")
  endif()
  message(STATUS "imports ${name}")
endforeach()
