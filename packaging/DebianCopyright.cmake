# The licence in Debian's machine-readable copyright format, made from
# LICENSE, so that the two always hold the same text:
#   include(DebianCopyright.cmake)
#   rovnemer_debian_copyright(LICENSE_FILE OUTPUT_FILE)
function(rovnemer_debian_copyright license_file output_file)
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
  file(WRITE "${output_file}"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: rovnemer\n"
    "\n"
    "Files: *\n"
    "Copyright: ${notice}\n"
    "License: Expat\n"
    "${text}")
endfunction()
