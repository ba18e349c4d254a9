# Checks what the released Windows program loads when it starts: its import
# table names only the system's known DLLs, which the loader takes from the
# system whatever lies in the program's folder (the others are loaded when
# first called, once the program has made the system's folder the only
# place to look for them), and it imports SetDefaultDllDirectories, with
# which it does so:
#   cmake -DEXE=path/to/program.exe -P CheckProgramImports.cmake

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFile.cmake)

# The DLLs that the program may import at its start: known DLLs of every
# Windows it runs on.
set(known kernel32.dll user32.dll gdi32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll comdlg32.dll advapi32.dll)

find_program_headers()
read_field(${coff} 2 2 section_count)
read_field(${coff} 16 2 optional_size)
math(EXPR sections "${optional} + ${optional_size}")

# Where the byte at a relative virtual address lies in the file.
function(file_offset rva out)
  math(EXPR last "${section_count} - 1")
  foreach(i RANGE 0 ${last})
    math(EXPR entry "${sections} + ${i} * 40")
    read_field(${entry} 12 4 address)
    read_field(${entry} 16 4 raw_size)
    read_field(${entry} 20 4 raw_offset)
    math(EXPR end "${address} + ${raw_size}")
    if(rva GREATER_EQUAL address AND rva LESS end)
      math(EXPR offset "${rva} - ${address} + ${raw_offset}")
      set(${out} ${offset} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${EXE}: the address ${rva} lies in no section")
endfunction()

# The zero-terminated text at a relative virtual address, in lower case.
function(read_name rva out)
  file_offset(${rva} offset)
  file(READ "${EXE}" hex OFFSET ${offset} LIMIT 256 HEX)
  set(name "")
  set(at 0)
  while(TRUE)
    string(SUBSTRING "${hex}" ${at} 2 byte)
    if(byte STREQUAL "00" OR byte STREQUAL "")
      break()
    endif()
    math(EXPR code "0x${byte}")
    string(ASCII ${code} character)
    string(APPEND name "${character}")
    math(EXPR at "${at} + 2")
  endwhile()
  string(TOLOWER "${name}" name)
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The import directory, the second of the optional header's data directories.
read_field(${optional} 104 4 imports_rva)
if(imports_rva EQUAL 0)
  message(FATAL_ERROR "${EXE} has no import table")
endif()
file_offset(${imports_rva} descriptor)

set(problems "")
set(imported "")
set(sets_directories FALSE)
while(TRUE)
  read_field(${descriptor} 12 4 name_rva)
  if(name_rva EQUAL 0)
    break()
  endif()
  read_name(${name_rva} dll)
  list(APPEND imported ${dll})
  if(NOT dll IN_LIST known)
    string(APPEND problems "\n  ${dll} is imported at the start, and is no known DLL of the system")
  endif()
  if(dll STREQUAL "kernel32.dll")
    # Its names, from the lookup table that the descriptor begins with.
    read_number(${descriptor} 4 lookup_rva)
    file_offset(${lookup_rva} lookup)
    while(TRUE)
      read_number(${lookup} 4 entry)
      if(entry EQUAL 0)
        break()
      endif()
      if(entry LESS 2147483648)  # by name, not by number: a hint of two bytes, then the name
        math(EXPR named "${entry} + 2")
        read_name(${named} function)
        if(function STREQUAL "setdefaultdlldirectories")
          set(sets_directories TRUE)
        endif()
      endif()
      math(EXPR lookup "${lookup} + 4")
    endwhile()
  endif()
  math(EXPR descriptor "${descriptor} + 20")
endwhile()

if(NOT sets_directories)
  string(APPEND problems "\n  SetDefaultDllDirectories is not imported: the search for DLLs is the system's default")
endif()
if(problems)
  message(FATAL_ERROR "${EXE}:${problems}")
endif()
string(REPLACE ";" ", " imported "${imported}")
message(STATUS "${EXE} imports at its start ${imported}, all known DLLs, and sets the search for DLLs itself")
