# Checks what the released Windows program's PE header promises the system:
# large-address aware (4 GiB of address space on 64-bit Windows instead of
# 2), data execution prevention (NX compatible), address space layout
# randomisation (dynamic base, with the relocations that let the system move
# the image), guarded stack frames, and no symbols left in it:
#   cmake -DEXE=path/to/program.exe -P CheckProgramHeader.cmake

include(${CMAKE_CURRENT_LIST_DIR}/ProgramFile.cmake)
find_program_headers()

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
