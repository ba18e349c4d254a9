# The package's copyright file in Debian's machine-readable format: the
# program's own files under LICENSE, and the code of other projects that is
# compiled into it, each in stanzas of its own, as that project's Debian
# package gives them:
#   include(DebianCopyright.cmake)
#   rovnemer_debian_copyright(LICENSE_FILE OUTPUT_FILE BUNDLED...)
# BUNDLED is, for each bundled project, its copyright file, the pattern of
# its files that are compiled in ("include/nlohmann/*") and a comment that
# tells what it is. The licence text is LICENSE's: every stanza must be
# under the same licence (Expat), or this fails.

# The licence's text as a field's continuation lines, and its notice (the
# holders after "Copyright (c)").
function(rovnemer_license_text license_file text_out notice_out)
  file(READ "${license_file}" text)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  # The notice is the line that names the holders; the permission text is
  # what follows it.
  set(notice "")
  set(text "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
      set(notice "${CMAKE_MATCH_1}")
    elseif(notice)
      if(line STREQUAL "")
        string(APPEND text " .\n")  # an empty line of a field's text
      else()
        string(APPEND text " ${line}\n")
      endif()
    endif()
  endforeach()
  if(NOT notice)
    message(FATAL_ERROR "${license_file}: no \"Copyright (c) ...\" line")
  endif()
  # Neither the blank line after the notice nor the one at the end.
  string(REGEX REPLACE "^ \\.\n" "" text "${text}")
  string(REGEX REPLACE "( \\.\n)+$" "" text "${text}")
  string(REPLACE "\\;" ";" text "${text}")
  set(${text_out} "${text}" PARENT_SCOPE)
  set(${notice_out} "${notice}" PARENT_SCOPE)
endfunction()

# The stanzas of a bundled project's copyright file that cover its files
# under `pattern`'s folder, with `*` (the project's every file) narrowed to
# `pattern`.
function(rovnemer_bundled_stanzas copyright_file pattern comment out)
  if(NOT EXISTS "${copyright_file}")
    message(FATAL_ERROR "${copyright_file} is missing: its package is not installed")
  endif()
  file(READ "${copyright_file}" text)
  string(REPLACE ";" "\\;" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" ";" paragraphs "${text}")
  string(REGEX REPLACE "/\\*$" "/" folder "${pattern}")
  set(stanzas "")
  foreach(paragraph IN LISTS paragraphs)
    if(NOT paragraph MATCHES "^Files: ([^\n]*)\n(Copyright: .*)\nLicense: ([^\n]*)")
      continue()
    endif()
    set(files "${CMAKE_MATCH_1}")
    set(copyright "${CMAKE_MATCH_2}")
    set(license "${CMAKE_MATCH_3}")
    if(files STREQUAL "*")
      set(files "${pattern}")
    else()
      string(FIND "${files}" "${folder}" at)
      if(NOT at EQUAL 0)
        continue()
      endif()
    endif()
    if(NOT license STREQUAL "Expat")
      message(FATAL_ERROR "${copyright_file}: ${files} is under ${license}, whose text the copyright file lacks")
    endif()
    string(APPEND stanzas "\nFiles: ${files}\n${copyright}\nLicense: Expat\n")
    if(files STREQUAL "${pattern}")
      string(APPEND stanzas "Comment: ${comment}\n")
    endif()
  endforeach()
  if(NOT stanzas)
    message(FATAL_ERROR "${copyright_file}: no stanza for ${pattern}")
  endif()
  string(REPLACE "\\;" ";" stanzas "${stanzas}")
  set(${out} "${stanzas}" PARENT_SCOPE)
endfunction()

function(rovnemer_debian_copyright license_file output_file)
  rovnemer_license_text("${license_file}" text notice)
  set(bundled "")
  set(rest ${ARGN})
  while(rest)
    list(POP_FRONT rest copyright_file pattern comment)
    rovnemer_bundled_stanzas("${copyright_file}" "${pattern}" "${comment}" stanzas)
    string(APPEND bundled "${stanzas}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${copyright_file}")
  endwhile()
  file(WRITE "${output_file}"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: rovnemer\n"
    "\n"
    "Files: *\n"
    "Copyright: ${notice}\n"
    "License: Expat\n"
    "${bundled}"
    "\n"
    "License: Expat\n"
    "${text}")
endfunction()
