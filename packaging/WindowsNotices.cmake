# The notices of what is linked into the Windows program, beside its own
# licence, as Windows text files (CRLF) for the installer to put beside it:
#   cmake -DMAP=rovnemer.map -DLICENSE=LICENSE -DNOTICES_FILE=NOTICES.txt
#         -DLICENSE_FILE=LICENSE.txt -P WindowsNotices.cmake
# What is linked is read from the linker's map: every archive member and
# object from outside the build. Each belongs to a part below, whose
# licence texts are taken from the copyright files of the Debian packages
# it came from; a member of no known part fails the build, so that no
# notice is ever missing. The JSON library, header-only, is in the program
# whatever the map says.
cmake_policy(VERSION 3.25)
foreach(argument MAP LICENSE NOTICES_FILE LICENSE_FILE)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "WindowsNotices.cmake: -D${argument}=... is missing.")
  endif()
endforeach()
set(doc /usr/share/doc)

# The text of licence `name` in a copyright file of Debian's format: its
# paragraph's continuation lines, or the paragraph a Files stanza gives it
# in, without the field's indent.
function(license_text copyright name out)
  file(READ "${copyright}" text)
  string(REPLACE ";" "\\;" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" ";" paragraphs "${text}")
  foreach(paragraph IN LISTS paragraphs)
    string(FIND "${paragraph}" "License: ${name}\n" at)
    if(at EQUAL -1)
      continue()
    endif()
    string(SUBSTRING "${paragraph}" ${at} -1 paragraph)
    string(REGEX MATCH "^License: [^\n]*\n(([ \t][^\n]*(\n|$))+)" found "${paragraph}")
    if(found)
      # The field's indent, and its dots for empty lines, off every line
      # (after a line end each: a "^" would match again after every change).
      string(REGEX REPLACE "\n[ \t]" "\n" body "\n${CMAKE_MATCH_1}")
      string(REGEX REPLACE "\n\\.\n" "\n\n" body "${body}")
      string(REGEX REPLACE "\n\\.\n" "\n\n" body "${body}")  # a dot right after another
      string(SUBSTRING "${body}" 1 -1 body)
      string(REPLACE "\\;" ";" body "${body}")
      string(REGEX REPLACE "\n$" "" body "${body}")
      set(${out} "${body}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${copyright}: no text of the licence ${name}")
endfunction()

# The GCC runtime library exception, as the compiler's copyright file quotes it.
function(runtime_exception out)
  file(READ "${doc}/gcc-mingw-w64-base/copyright" text)
  if(NOT text MATCHES "GCC RUNTIME LIBRARY EXCEPTION\n.*requirements of the license of GCC\\.\n")
    message(FATAL_ERROR "${doc}/gcc-mingw-w64-base/copyright: no GCC runtime library exception")
  endif()
  set(${out} "${CMAKE_MATCH_0}" PARENT_SCOPE)
endfunction()

# The part a linked piece belongs to: `archive` is the archive's or the
# object's file name, `member` the member's name without ".o" (or "").
function(part_of archive member out)
  string(REGEX REPLACE "^lib32_lib[a-z0-9]+_a-" "" stem "${member}")
  set(gdtoa "arithchk|dmisc|dtoa|g__fmt|g_dfmt|g_ffmt|g_xfmt|gdtoa|gethex|gmisc|hd_init|hexnan|misc|qnan|smisc|strtodg|strtodnrp|strtof|strtopx|sum|ulp")
  if(archive MATCHES "^(libstdc\\+\\+\\.a|libsupc\\+\\+\\.a|libgcc\\.a|libgcc_eh\\.a|libssp\\.a|libssp_nonshared\\.a|crtbegin\\.o|crtend\\.o)$")
    set(part gcc)
  elseif(archive MATCHES "^lib(win)?pthread\\.a$")
    set(part winpthreads)
  elseif(archive STREQUAL "libmingwex.a" AND stem MATCHES "^(${gdtoa})$")
    set(part gdtoa)
  elseif(archive STREQUAL "libmingwex.a" AND stem MATCHES "^(mingw_w?pformat|mingw_.*printf|basename|dirname)$")
    set(part formatting)
  elseif(archive MATCHES "^(lib[a-z0-9_]+\\.a|crt2\\.o|crt1\\.o|dllcrt2\\.o)$")
    # The C runtime's libraries (libmingw32, libmingwex, libmsvcrt, ...) and
    # the import libraries of the system's DLLs, all MinGW-w64's.
    set(part mingw)
  else()
    message(FATAL_ERROR "${archive}(${member}) is linked into the program, and no notice is known for it")
  endif()
  set(${out} ${part} PARENT_SCOPE)
endfunction()

# The parts the map names.
file(STRINGS "${MAP}" lines)
set(parts json)
set(members_section FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^Archive member included")
    set(members_section TRUE)
  elseif(line MATCHES "^(Discarded input sections|Allocating common symbols|Memory Configuration)")
    set(members_section FALSE)
  elseif(members_section AND line MATCHES "^(/[^(]*/)?([^/(]+)\\(([^)]+)\\.o\\)")
    part_of("${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}" part)
    list(APPEND parts ${part})
  elseif(line MATCHES "^LOAD (/[^ ]*/)([^/ ]+\\.o)$")
    # An object of its own from outside the build: the C runtime's start.
    part_of("${CMAKE_MATCH_2}" "" part)
    list(APPEND parts ${part})
  endif()
endforeach()
list(REMOVE_DUPLICATES parts)

# The parts in the order the notices tell them, each a title, what it is,
# its holders and its licences.
set(notices "")
macro(notice title what holders)
  string(APPEND notices "\n\n======================================================================\n"
         "${title}\n======================================================================\n\n"
         "${what}\n\n${holders}\n")
  foreach(text IN ITEMS ${ARGN})
    string(APPEND notices "\n${${text}}\n")
  endforeach()
endmacro()

license_text(${doc}/nlohmann-json3-dev/copyright Expat json_expat)
notice("JSON for Modern C++ (nlohmann/json)"
  "The program reads its window's description with this library, whose\nheaders are compiled into it."
  "Copyright (c) 2013-2022 Niels Lohmann\nCopyright (c) 2009 Florian Loitsch\nCopyright (c) 2008-2009 Bjoern Hoehrmann <bjoern@hoehrmann.de>"
  json_expat)
if("gcc" IN_LIST parts)
  runtime_exception(exception)
  file(READ /usr/share/common-licenses/GPL-3 gpl)
  notice("The GCC runtime libraries (libstdc++, libgcc, libssp)"
    "The C++ standard library, the language's runtime support and the stack\nprotector's check, from GCC, are linked into the program. They are under\nthe GNU General Public License, version 3 or later, with the GCC Runtime\nLibrary Exception, version 3.1, which lets a program compiled with GCC be\nconveyed under terms of its own choice; both follow."
    "Copyright (C) Free Software Foundation, Inc."
    exception gpl)
endif()
if("mingw" IN_LIST parts)
  license_text(${doc}/mingw-w64-common/copyright ZPL-2.1 zpl)
  notice("The MinGW-w64 runtime"
    "The C runtime's start and support code and the import libraries of the\nsystem's DLLs, from MinGW-w64, are linked into the program."
    "Copyright (c) 2009-2016 the mingw-w64 project"
    zpl)
endif()
if("gdtoa" IN_LIST parts)
  license_text(${doc}/mingw-w64-common/copyright Lucent lucent)
  license_text(${doc}/mingw-w64-common/copyright David-Gay gay)
  notice("gdtoa, in the MinGW-w64 runtime"
    "The conversions between numbers and their decimal text in MinGW-w64's\nruntime come from David M. Gay's gdtoa."
    "Copyright (C) 1997-2001 Lucent Technologies\nCopyright (C) 2004, 2005 David M. Gay"
    lucent gay)
endif()
if("formatting" IN_LIST parts)
  license_text(${doc}/mingw-w64-common/copyright Keith-Marshall marshall)
  notice("The formatted output of the MinGW-w64 runtime"
    "MinGW-w64's printf family, written by Keith Marshall."
    "Keith Marshall"
    marshall)
endif()
if("winpthreads" IN_LIST parts)
  license_text(${doc}/mingw-w64-common/copyright expat winpthreads_expat)
  license_text(${doc}/mingw-w64-common/copyright BSD-3-clause-Lockless lockless)
  notice("winpthreads"
    "MinGW-w64's POSIX threads for Windows, on which the program's threads\nrun. Its clock and sleep functions are in the public domain."
    "Copyright (c) 2011-2016 the mingw-w64 project\nCopyright (c) 2010 Lockless Inc."
    winpthreads_expat lockless)
endif()

# A Windows text file: lines ending in CR LF, the last one too.
function(write_windows_text file text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(APPEND text "\n")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${file}.new" "${text}")
  file(RENAME "${file}.new" "${file}")
endfunction()

file(READ "${LICENSE}" license)
write_windows_text("${LICENSE_FILE}" "${license}")
write_windows_text("${NOTICES_FILE}" "rovnemer.exe: the notices of the code of other projects in it

Rovnemer's own code is under the licence in LICENSE.txt beside this file.
The program also holds, linked in statically, the code of the projects
below, each under the licence that follows its name.${notices}")
