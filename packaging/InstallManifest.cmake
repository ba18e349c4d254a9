# What an install put where, kept per place, so that the uninstall
# (Uninstall.cmake) removes exactly that. CMake's own install_manifest.txt
# cannot serve: every install writes it anew, cpack's into its staging
# folder included, and it lists no folder. Run by the install script:
#   rovnemer_install_begins(MANIFESTS_FOLDER FOLDER...)  before the files
#   rovnemer_install_ends()                              after the last one
# FOLDER... are the folders below the prefix that the install puts files
# into. The manifest of a place is MANIFESTS_FOLDER/<MD5 of its path>.txt:
#   place=<where the files went: DESTDIR and the prefix>
#   folder=<a folder the install made>
#   file=<a file it put there>

# The place an install in progress puts its files into, absolute.
function(rovnemer_install_place out)
  get_filename_component(place "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  set(${out} "${place}" PARENT_SCOPE)
endfunction()

function(rovnemer_manifest_of manifests place out)
  string(MD5 key "${place}")
  set(${out} "${manifests}/${key}.txt" PARENT_SCOPE)
endfunction()

# Notes which of FOLDER... (and of the folders above them, up to the place)
# do not exist yet. Folders an earlier install into the same place made are
# kept: they are still this program's.
macro(rovnemer_install_begins manifests)
  rovnemer_install_place(ROVNEMER_INSTALL_PLACE)
  rovnemer_manifest_of("${manifests}" "${ROVNEMER_INSTALL_PLACE}" ROVNEMER_INSTALL_MANIFEST)
  set(ROVNEMER_INSTALL_FOLDERS_BELOW ${ARGN})
  set(ROVNEMER_INSTALL_MADE_FOLDERS "")
  if(EXISTS "${ROVNEMER_INSTALL_MANIFEST}")
    file(STRINGS "${ROVNEMER_INSTALL_MANIFEST}" ROVNEMER_INSTALL_MADE_FOLDERS REGEX "^folder=" ENCODING UTF-8)
    list(TRANSFORM ROVNEMER_INSTALL_MADE_FOLDERS REPLACE "^folder=" "")
  endif()
  foreach(below IN LISTS ROVNEMER_INSTALL_FOLDERS_BELOW)
    set(folder "${ROVNEMER_INSTALL_PLACE}/${below}")
    while(NOT folder STREQUAL ROVNEMER_INSTALL_PLACE AND NOT IS_DIRECTORY "${folder}")
      list(APPEND ROVNEMER_INSTALL_MADE_FOLDERS "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  if(NOT IS_DIRECTORY "${ROVNEMER_INSTALL_PLACE}")
    list(APPEND ROVNEMER_INSTALL_MADE_FOLDERS "${ROVNEMER_INSTALL_PLACE}")
  endif()
  list(REMOVE_DUPLICATES ROVNEMER_INSTALL_MADE_FOLDERS)
endmacro()

# Writes the place's manifest. A file outside the folders named at the
# beginning fails the install: the list has to name every folder, or the
# uninstall would leave the ones it misses.
macro(rovnemer_install_ends)
  set(ROVNEMER_INSTALL_RECORD "place=${ROVNEMER_INSTALL_PLACE}\n")
  foreach(folder IN LISTS ROVNEMER_INSTALL_MADE_FOLDERS)
    string(APPEND ROVNEMER_INSTALL_RECORD "folder=${folder}\n")
  endforeach()
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    # The list may name the files with DESTDIR or without it.
    string(FIND "${file}" "$ENV{DESTDIR}" at)
    if(NOT at EQUAL 0)
      set(file "$ENV{DESTDIR}${file}")
    endif()
    get_filename_component(file "${file}" ABSOLUTE)
    get_filename_component(folder "${file}" DIRECTORY)
    file(RELATIVE_PATH below "${ROVNEMER_INSTALL_PLACE}" "${folder}")
    list(FIND ROVNEMER_INSTALL_FOLDERS_BELOW "${below}" listed)  # install scripts know no IN_LIST
    if(listed EQUAL -1)
      message(FATAL_ERROR "${file} is installed into a folder that the install's list does not name")
    endif()
    string(APPEND ROVNEMER_INSTALL_RECORD "file=${file}\n")
  endforeach()
  file(WRITE "${ROVNEMER_INSTALL_MANIFEST}" "${ROVNEMER_INSTALL_RECORD}")
endmacro()
