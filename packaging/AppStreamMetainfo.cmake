# The AppStream metainfo from its template, with the releases of
# CHANGELOG.md and the screenshot's size read from the image:
#   include(AppStreamMetainfo.cmake)
#   rovnemer_appstream_metainfo(TEMPLATE CHANGELOG_FILE SCREENSHOT_FILE OUTPUT_FILE)
# The template's @ROVNEMER_...@ names not made here (the ids, the
# screenshot's address) come from the caller's variables.
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)

function(rovnemer_xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "`" "" text "${text}")  # the changelog's code marks
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A release's lines as the paragraphs and lists of its description: a
# heading becomes a paragraph of its own, the items of a list one list.
function(rovnemer_appstream_description lines out)
  set(xml "")
  set(open "")  # "p", "li" or nothing: what the last line is part of
  foreach(line IN LISTS lines)
    rovnemer_changelog_text("${line}" line)
    string(REGEX MATCH "^[a-z]+" kind "${line}")
    string(REGEX REPLACE "^[a-z]+:" "" text "${line}")
    rovnemer_xml_text("${text}" text)
    if(kind STREQUAL "more" OR (kind STREQUAL "text" AND open STREQUAL "p"))
      string(APPEND xml " ${text}")
      continue()
    endif()
    if(open STREQUAL "li" AND kind STREQUAL "item")
      string(APPEND xml "</li>\n          <li>${text}")
      continue()
    endif()
    if(open STREQUAL "li")
      string(APPEND xml "</li>\n        </ul>\n")
    elseif(open STREQUAL "p")
      string(APPEND xml "</p>\n")
    endif()
    if(kind STREQUAL "item")
      string(APPEND xml "        <ul>\n          <li>${text}")
      set(open "li")
    elseif(kind STREQUAL "heading")
      string(APPEND xml "        <p>${text}:</p>\n")
      set(open "")
    else()
      string(APPEND xml "        <p>${text}")
      set(open "p")
    endif()
  endforeach()
  if(open STREQUAL "li")
    string(APPEND xml "</li>\n        </ul>\n")
  elseif(open STREQUAL "p")
    string(APPEND xml "</p>\n")
  endif()
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()

# A PNG's width and height, from its header.
function(rovnemer_png_size file width height)
  file(READ "${file}" header LIMIT 24 HEX)
  if(NOT header MATCHES "^89504e470d0a1a0a........49484452(........)(........)$")
    message(FATAL_ERROR "${file} is no PNG image")
  endif()
  math(EXPR w "0x${CMAKE_MATCH_1}")
  math(EXPR h "0x${CMAKE_MATCH_2}")
  set(${width} ${w} PARENT_SCOPE)
  set(${height} ${h} PARENT_SCOPE)
endfunction()

function(rovnemer_appstream_metainfo template changelog screenshot output)
  rovnemer_changelog_releases("${changelog}" release)
  set(ROVNEMER_APPSTREAM_RELEASES "")
  foreach(version IN LISTS release_VERSIONS)
    rovnemer_appstream_description("${release_${version}_LINES}" description)
    string(APPEND ROVNEMER_APPSTREAM_RELEASES
           "    <release version=\"${version}\" date=\"${release_${version}_DATE}\">\n"
           "      <description>\n${description}      </description>\n"
           "    </release>\n")
  endforeach()
  string(REGEX REPLACE "\n$" "" ROVNEMER_APPSTREAM_RELEASES "${ROVNEMER_APPSTREAM_RELEASES}")
  rovnemer_png_size("${screenshot}" ROVNEMER_SCREENSHOT_WIDTH ROVNEMER_SCREENSHOT_HEIGHT)
  configure_file("${template}" "${output}" @ONLY)
endfunction()
