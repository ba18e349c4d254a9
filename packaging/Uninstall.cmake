# Removes what `cmake --install` put into a prefix, as the manifest that
# the install kept for that prefix lists it (InstallManifest.cmake): its
# files, and the folders it made once they are empty. Nothing else, above
# all nothing of an installed package. The build folder holds it as
# uninstall.cmake:
#   cmake -P build/linux/uninstall.cmake PREFIX
# (with DESTDIR before the prefix where the install had one).
# ROVNEMER_MANIFESTS, the folder of the build's manifests, is set by the
# build's uninstall.cmake, which includes this.
include(${CMAKE_CURRENT_LIST_DIR}/InstallManifest.cmake)

# The first argument after the script's name.
set(place "")
foreach(i RANGE ${CMAKE_ARGC})
  if(CMAKE_ARGV${i} STREQUAL "-P")
    math(EXPR at "${i} + 2")
    if(at LESS CMAKE_ARGC)
      set(place "${CMAKE_ARGV${at}}")
    endif()
    break()
  endif()
endforeach()
file(GLOB manifests "${ROVNEMER_MANIFESTS}/*.txt")
set(known "")  # the places, one a line
foreach(manifest IN LISTS manifests)
  file(STRINGS "${manifest}" line LIMIT_COUNT 1 REGEX "^place=" ENCODING UTF-8)
  string(REPLACE "place=" "\n  " line "${line}")
  string(APPEND known "${line}")
endforeach()
if(known STREQUAL "")
  set(known " nothing")
endif()
if(place STREQUAL "")
  message(FATAL_ERROR "Usage: cmake -P uninstall.cmake PREFIX\nThis build installed into:${known}")
endif()
get_filename_component(place "${place}" ABSOLUTE)
rovnemer_manifest_of("${ROVNEMER_MANIFESTS}" "${place}" manifest)
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "This build installed nothing into ${place}. It installed into:${known}")
endif()

file(STRINGS "${manifest}" files REGEX "^file=" ENCODING UTF-8)
list(TRANSFORM files REPLACE "^file=" "")
file(STRINGS "${manifest}" folders REGEX "^folder=" ENCODING UTF-8)
list(TRANSFORM folders REPLACE "^folder=" "")
set(removed 0)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
# The deepest first, so that a folder's own folders are gone before it.
list(SORT folders COMPARE STRING ORDER DESCENDING)
foreach(folder IN LISTS folders)
  file(GLOB left LIST_DIRECTORIES true "${folder}/*")  # hidden entries too
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
file(REMOVE "${manifest}")
message(STATUS "Removed ${removed} files from ${place}")
