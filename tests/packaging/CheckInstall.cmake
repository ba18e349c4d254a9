# Installs the program into a scratch prefix and makes its Debian package,
# and checks that both hold the program, its desktop entry and its icon:
#   cmake -DBUILD=<build folder> -DSCRATCH=<scratch folder> -P CheckInstall.cmake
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
file(REMOVE_RECURSE "${SCRATCH}")
