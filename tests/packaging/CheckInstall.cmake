# Installs the program into a scratch prefix and makes its Debian package,
# and checks that both hold the program, its icon and a desktop entry that
# desktop-file-validate takes and that hands the selected files to the
# program:
#   cmake -DBUILD=<build folder> -DSCRATCH=<scratch folder> -P CheckInstall.cmake
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
function(check_desktop_entry entry)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${entry}" RESULT_VARIABLE failed OUTPUT_VARIABLE problems
                  ERROR_VARIABLE problems)
  if(failed OR problems)
    message(FATAL_ERROR "desktop-file-validate ${entry}:\n${problems}")
  endif()
  file(READ "${entry}" content)
  if(NOT content MATCHES "\nExec=rovnemer %F\n" OR NOT content MATCHES "\nMimeType=([^\n]*;)?text/plain;")
    message(FATAL_ERROR "${entry} does not hand text files to the program:\n${content}")
  endif()
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${SCRATCH}/prefix"
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(expected bin/rovnemer share/applications/rovnemer.desktop share/icons/hicolor/32x32/apps/rovnemer.png)
foreach(file IN LISTS expected)
  if(NOT EXISTS "${SCRATCH}/prefix/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

check_desktop_entry("${SCRATCH}/prefix/share/applications/rovnemer.desktop")

execute_process(COMMAND cpack -G DEB -B "${SCRATCH}/package" WORKING_DIRECTORY "${BUILD}"
                RESULT_VARIABLE failed OUTPUT_QUIET)
file(GLOB packages "${SCRATCH}/package/rovnemer_*.deb")
if(failed OR NOT packages)
  message(FATAL_ERROR "cpack -G DEB made no package")
endif()
execute_process(COMMAND dpkg-deb --contents ${packages} OUTPUT_VARIABLE contents RESULT_VARIABLE failed)
foreach(file IN LISTS expected)
  if(failed OR NOT contents MATCHES "usr/${file}")
    message(FATAL_ERROR "not in the package: usr/${file}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --extract ${packages} "${SCRATCH}/unpacked" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dpkg-deb cannot unpack ${packages}")
endif()
check_desktop_entry("${SCRATCH}/unpacked/usr/share/applications/rovnemer.desktop")
file(REMOVE_RECURSE "${SCRATCH}")
