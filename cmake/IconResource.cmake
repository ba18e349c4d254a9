# The Windows program's icon, made at build time from the XPM drawing that the
# Linux program uses too.
#
#   rovnemer_icon_resource(XPM_FILE RC_FILE RESOURCE_NAME)
#
# adds a build step that turns XPM_FILE (32x32, at most 16 colours, all of the
# form "c #RRGGBB") into the resource script RC_FILE, to be listed among the
# sources of a target in the same directory. The script holds a 4-bit RT_ICON
# image (id 1) and an RT_GROUP_ICON named RESOURCE_NAME that points at it,
# written as raw resource data: CMake cannot write binary files, but windres
# compiles a block of numbers into exactly the bytes of an icon.
#
# The step runs this same file with `cmake -P`, so the XPM is read by CMake
# alone, and editing it (or this file) makes the resource again.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  # CMAKE_CURRENT_FUNCTION_LIST_FILE is this file wherever the function is
  # called from, so it works in any directory once included anywhere.
  function(rovnemer_icon_resource XPM_FILE RC_FILE RESOURCE_NAME)
    # Resource names are looked up in capitals; an unquoted name in the
    # script must also be a plain word.
    if(NOT RESOURCE_NAME MATCHES "^[A-Z_][A-Z0-9_]*$")
      message(FATAL_ERROR "Icon resource name '${RESOURCE_NAME}': use capital letters, digits and '_'.")
    endif()
    cmake_path(ABSOLUTE_PATH XPM_FILE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    cmake_path(ABSOLUTE_PATH RC_FILE BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    cmake_path(GET XPM_FILE FILENAME xpm_name)
    add_custom_command(
      OUTPUT "${RC_FILE}"
      COMMAND "${CMAKE_COMMAND}"
              "-DXPM_FILE=${XPM_FILE}" "-DRC_FILE=${RC_FILE}" "-DRESOURCE_NAME=${RESOURCE_NAME}"
              -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
      DEPENDS "${XPM_FILE}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
      COMMENT "Making the icon resource ${RESOURCE_NAME} from ${xpm_name}"
      VERBATIM)
  endfunction()
  return()
endif()

# ---- Script mode: XPM_FILE, RC_FILE and RESOURCE_NAME come with -D. ----

foreach(argument XPM_FILE RC_FILE RESOURCE_NAME)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "IconResource.cmake: -D${argument}=... is missing.")
  endif()
endforeach()

function(fail_on_xpm what)
  message(FATAL_ERROR "${XPM_FILE}: ${what}")
endfunction()

set(icon_size 32)
set(palette_size 16)

# The XPM's strings, in order, as string_0, string_1, ... Lines are cut out
# by position rather than read as a CMake list, so that any character the
# drawing uses (';' or '[' included) stays as it is.
file(READ "${XPM_FILE}" xpm)
string(REPLACE "\r" "" xpm "${xpm}")
set(string_count 0)
while(NOT xpm STREQUAL "")
  string(FIND "${xpm}" "\n" line_end)
  if(line_end EQUAL -1)
    set(line "${xpm}")
    set(xpm "")
  else()
    string(SUBSTRING "${xpm}" 0 ${line_end} line)
    math(EXPR next_line "${line_end} + 1")
    string(SUBSTRING "${xpm}" ${next_line} -1 xpm)
  endif()
  if(line MATCHES "^[ \t]*\"(.*)\"[ \t]*,?[ \t]*$")
    set(text "${CMAKE_MATCH_1}")
    if(text MATCHES "[\"\\\\]")
      fail_on_xpm("one string a line, with no \\\" or \\\\ in it: \"${text}\"")
    endif()
    set(string_${string_count} "${text}")
    math(EXPR string_count "${string_count} + 1")
  endif()
endwhile()
if(string_count EQUAL 0)
  fail_on_xpm("no XPM strings found.")
endif()

# "width height colours characters-per-pixel"
if(NOT string_0 MATCHES "^[ \t]*([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)[ \t]*$")
  fail_on_xpm("the first string must be \"width height colours characters-per-pixel\", not \"${string_0}\".")
endif()
set(width ${CMAKE_MATCH_1})
set(height ${CMAKE_MATCH_2})
set(colour_count ${CMAKE_MATCH_3})
set(chars_per_pixel ${CMAKE_MATCH_4})
if(NOT width EQUAL icon_size OR NOT height EQUAL icon_size)
  fail_on_xpm("the icon must be ${icon_size} by ${icon_size} pixels, this one is ${width} by ${height}.")
endif()
if(colour_count LESS 1 OR colour_count GREATER palette_size)
  fail_on_xpm("the icon must have 1 to ${palette_size} colours, this one has ${colour_count}.")
endif()
if(NOT chars_per_pixel EQUAL 1)
  fail_on_xpm("one character per pixel is supported, this one uses ${chars_per_pixel}.")
endif()
math(EXPR expected_strings "1 + ${colour_count} + ${height}")
if(NOT string_count EQUAL expected_strings)
  fail_on_xpm("expected ${expected_strings} strings (header, ${colour_count} colours, ${height} rows), found ${string_count}.")
endif()

# The colour table: each key's place in `keys` is its palette index.
set(hex "[0-9A-Fa-f]")
set(keys "")
set(palette "")
foreach(index RANGE 1 ${colour_count})
  set(entry "${string_${index}}")
  string(SUBSTRING "${entry}" 0 1 key)
  if(entry MATCHES "^.[ \t]+c[ \t]+[Nn][Oo][Nn][Ee][ \t]*$")
    fail_on_xpm("colour '${key}' is transparent (None); the icon must be fully opaque.")
  endif()
  if(NOT entry MATCHES "^.[ \t]+c[ \t]+#(${hex}${hex}${hex}${hex}${hex}${hex})[ \t]*$")
    fail_on_xpm("colour entry \"${entry}\" is not of the form \"X c #RRGGBB\".")
  endif()
  string(TOUPPER "${CMAKE_MATCH_1}" rgb)
  string(FIND "${keys}" "${key}" earlier)
  if(NOT earlier EQUAL -1)
    fail_on_xpm("colour key '${key}' is defined twice.")
  endif()
  string(APPEND keys "${key}")
  # An RGBQUAD is the bytes blue, green, red, 0: one little-endian 0x00RRGGBB.
  string(APPEND palette "  0x00${rgb}L, // '${key}'\n")
endforeach()
math(EXPR unused_entries "${palette_size} - ${colour_count}")
string(REPEAT "  0L,\n" ${unused_entries} unused_palette)
string(APPEND palette "${unused_palette}")

# The colour bitmap, bottom row first (a positive height in the header means
# bottom-up), two pixels a byte with the left one in the high nibble, so a
# byte's hex digits are its two pixels' palette indices. A row of 32 pixels
# is 16 bytes: already a multiple of 4, so it needs no padding.
set(hex_digits "0123456789ABCDEF")
set(colour_bitmap "")
math(EXPR last_row "${height} - 1")
math(EXPR last_word "${width} / 4 - 1")
foreach(row RANGE ${last_row} 0 -1)
  math(EXPR string_index "1 + ${colour_count} + ${row}")
  set(pixels "${string_${string_index}}")
  string(LENGTH "${pixels}" row_length)
  if(NOT row_length EQUAL width)
    fail_on_xpm("row ${row} is ${row_length} characters long, not ${width}.")
  endif()
  string(APPEND colour_bitmap " ")
  foreach(word RANGE 0 ${last_word})
    set(two_bytes "")
    foreach(offset 0 1 2 3)
      math(EXPR column "${word} * 4 + ${offset}")
      string(SUBSTRING "${pixels}" ${column} 1 key)
      string(FIND "${keys}" "${key}" palette_index)
      if(palette_index EQUAL -1)
        fail_on_xpm("row ${row}, column ${column}: '${key}' is not in the colour table.")
      endif()
      string(SUBSTRING "${hex_digits}" ${palette_index} 1 digit)
      string(APPEND two_bytes "${digit}")
    endforeach()
    # A word is stored low byte first: the second byte is its high one.
    string(SUBSTRING "${two_bytes}" 0 2 first_byte)
    string(SUBSTRING "${two_bytes}" 2 2 second_byte)
    string(APPEND colour_bitmap " 0x${second_byte}${first_byte},")
  endforeach()
  string(APPEND colour_bitmap " // row ${row}\n")
endforeach()

# The AND mask: one bit a pixel, a row of 32 bits each, all clear, as nothing
# in the icon is transparent. The last number closes the data: no comma.
string(REPEAT "  0L,\n" ${last_row} and_mask)
string(APPEND and_mask "  0L\n")

math(EXPR colour_bitmap_bytes "${width} * ${height} / 2")
math(EXPR and_mask_bytes "${width} / 8 * ${height}")
math(EXPR image_bytes "40 + ${palette_size} * 4 + ${colour_bitmap_bytes} + ${and_mask_bytes}")
math(EXPR header_height "${height} * 2")
math(EXPR header_image_bytes "${colour_bitmap_bytes} + ${and_mask_bytes}")
math(EXPR size_word "${height} * 256 + ${width}" OUTPUT_FORMAT HEXADECIMAL)
cmake_path(GET XPM_FILE FILENAME xpm_name)

file(WRITE "${RC_FILE}" "\
// The icon ${RESOURCE_NAME}, made from ${xpm_name} by IconResource.cmake at
// build time: edit the XPM, not this file.
// Raw data: plain numbers are 16-bit words, numbers ending in L are 32-bit,
// both stored little-endian.

// The image: RT_ICON (3), id 1, ${width}x${height}, 4 bits a pixel.
1 3
BEGIN
  // BITMAPINFOHEADER: size, width, height of the colour bitmap and the
  // mask together, planes, bits a pixel, no compression, bytes of both
  // bitmaps, no resolution, all ${palette_size} palette entries used and important.
  40L, ${width}L, ${header_height}L, 1, 4, 0L, ${header_image_bytes}L, 0L, 0L, 0L, 0L,
  // Palette.
${palette}\
  // Colour bitmap.
${colour_bitmap}\
  // AND mask.
${and_mask}\
END

// The directory: RT_GROUP_ICON (14), one entry for image 1.
${RESOURCE_NAME} 14
BEGIN
  0, 1, 1, // reserved, type icon, one image
  // width and height (a byte each), 16 colours and a zero byte, planes,
  // bits a pixel, bytes of the image, its id
  ${size_word}, ${palette_size}, 1, 4, ${image_bytes}L, 1
END
")
