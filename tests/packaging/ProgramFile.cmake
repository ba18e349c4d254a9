# Reading a Windows program's file, for the checks of what its headers say:
# numbers where they lie, and where the headers begin. The program is EXE.

if(NOT EXISTS "${EXE}")
  message(FATAL_ERROR "no executable at ${EXE}")
endif()

# Reads `size` bytes at `offset` as a little-endian number.
function(read_number offset size out)
  file(READ "${EXE}" hex OFFSET ${offset} LIMIT ${size} HEX)
  set(value 0)
  math(EXPR last "${size} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR at "${i} * 2")
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The same for the field at `offset` of what begins at `base`.
function(read_field base offset size out)
  math(EXPR at "${base} + ${offset}")
  read_number(${at} ${size} value)
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# Sets `coff` and `optional` to where the COFF file header and the optional
# header begin; fails for a file that is no 32-bit Windows program.
macro(find_program_headers)
  file(READ "${EXE}" magic LIMIT 2 HEX)
  if(NOT magic STREQUAL "4d5a")  # "MZ"
    message(FATAL_ERROR "${EXE} is no Windows executable")
  endif()
  read_number(60 4 header)  # e_lfanew: where the PE header starts
  file(READ "${EXE}" signature OFFSET ${header} LIMIT 4 HEX)
  if(NOT signature STREQUAL "50450000")  # "PE\0\0"
    message(FATAL_ERROR "${EXE} has no PE header")
  endif()
  # The COFF file header follows the 4-byte signature.
  math(EXPR coff "${header} + 4")
  math(EXPR optional "${coff} + 20")
  read_number(${optional} 2 optional_magic)
  if(NOT optional_magic EQUAL 0x10b)
    message(FATAL_ERROR "${EXE} is no 32-bit program (optional header ${optional_magic})")
  endif()
endmacro()
