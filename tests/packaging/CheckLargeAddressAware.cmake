# Checks that a Windows executable is large-address aware: the flag in its
# PE header's file characteristics lets a 32-bit program use 4 GiB of
# address space on 64-bit Windows instead of 2.
#   cmake -DEXE=path/to/program.exe -P CheckLargeAddressAware.cmake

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

file(READ "${EXE}" magic LIMIT 2 HEX)
if(NOT magic STREQUAL "4d5a")  # "MZ"
  message(FATAL_ERROR "${EXE} is no Windows executable")
endif()
read_number(60 4 header)  # e_lfanew: where the PE header starts
file(READ "${EXE}" signature OFFSET ${header} LIMIT 4 HEX)
if(NOT signature STREQUAL "50450000")  # "PE\0\0"
  message(FATAL_ERROR "${EXE} has no PE header")
endif()
# The COFF file header follows the 4-byte signature; its characteristics
# are its last two bytes, at offset 18.
math(EXPR characteristics_at "${header} + 4 + 18")
read_number(${characteristics_at} 2 characteristics)
math(EXPR aware "${characteristics} & 0x20")  # IMAGE_FILE_LARGE_ADDRESS_AWARE
if(aware EQUAL 0)
  message(FATAL_ERROR "${EXE} is not large-address aware (characteristics ${characteristics})")
endif()
message(STATUS "${EXE} is large-address aware")
