# Checks what the released Windows program's PE header promises the system:
# large-address aware (4 GiB of address space on 64-bit Windows instead of
# 2), data execution prevention (NX compatible), address space layout
# randomisation (dynamic base, with the relocations that let the system move
# the image), guarded stack frames, and no symbols left in it:
#   cmake -DEXE=path/to/program.exe -P CheckProgramHeader.cmake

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

# The COFF file header follows the 4-byte signature.
math(EXPR coff "${header} + 4")
math(EXPR optional "${coff} + 20")
read_number(${optional} 2 optional_magic)
if(NOT optional_magic EQUAL 0x10b)
  message(FATAL_ERROR "${EXE} is no 32-bit program (optional header ${optional_magic})")
endif()

set(problems "")
math(EXPR at "${coff} + 18")
read_number(${at} 2 characteristics)
math(EXPR aware "${characteristics} & 0x20")  # IMAGE_FILE_LARGE_ADDRESS_AWARE
if(aware EQUAL 0)
  string(APPEND problems "\n  not large-address aware (characteristics ${characteristics})")
endif()
math(EXPR at "${coff} + 12")
read_number(${at} 4 symbols)  # of the COFF symbol table, which the linker's -s leaves out
if(symbols)
  string(APPEND problems "\n  not stripped: ${symbols} symbols")
endif()

math(EXPR at "${optional} + 70")
read_number(${at} 2 dll_characteristics)
math(EXPR nx "${dll_characteristics} & 0x100")  # IMAGE_DLLCHARACTERISTICS_NX_COMPAT
math(EXPR dynamic_base "${dll_characteristics} & 0x40")  # IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE
if(nx EQUAL 0)
  string(APPEND problems "\n  not marked for data execution prevention (${dll_characteristics})")
endif()
if(dynamic_base EQUAL 0)
  string(APPEND problems "\n  not marked for address space layout randomisation (${dll_characteristics})")
endif()
# The base relocation table, the sixth of the data directories that end the
# optional header: without it the image cannot be moved, whatever the flag says.
math(EXPR at "${optional} + 96 + 5 * 8 + 4")
read_number(${at} 4 relocations)
if(relocations EQUAL 0)
  string(APPEND problems "\n  no base relocations, so the system cannot move it")
endif()

# The stack protector's check, which a guarded frame calls when its guard
# was overwritten, is linked in only where code calls it: its message is in
# the program then. No symbol tells it, the program being stripped.
file(STRINGS "${EXE}" smashing REGEX "stack smashing detected" LIMIT_COUNT 1)
if(NOT smashing)
  string(APPEND problems "\n  no stack protector: nothing calls its check")
endif()

if(problems)
  message(FATAL_ERROR "${EXE}:${problems}")
endif()
message(STATUS "${EXE}: large-address aware, NX compatible, dynamic base with ${relocations} bytes of relocations, "
               "stack protector, stripped")
