# Every way the README installs the Linux program, from the state that
# `scripts/start` leaves, a build that made the program's target alone: the
# install into a prefix and its uninstall, the Debian package and that it is
# the same bytes when made again, what lintian says of the package, what
# desktops make of its entry and software centres of its metainfo; and that
# a build without the tests needs nothing of theirs:
#   cmake -DSOURCE=<source folder> -DSCRATCH=<scratch folder> -P CheckRelease.cmake
foreach(argument SOURCE SCRATCH)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "CheckRelease.cmake: -D${argument}=... is missing.")
  endif()
endforeach()
foreach(tool desktop-file-validate lintian update-desktop-database xdg-mime dpkg-deb appstreamcli)
  string(MAKE_C_IDENTIFIER "${tool}" variable)
  find_program(${variable} ${tool} REQUIRED)
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed:\n${output}")
  endif()
endfunction()

# What the installs hold, below the prefix.
set(entry share/applications/ровнемер.desktop)
set(metainfo share/metainfo/ru.rovnemer.rovnemer.metainfo.xml)
set(expected bin/rovnemer ${entry} ${metainfo} share/icons/hicolor/scalable/apps/rovnemer.svg
    share/man/man1/rovnemer.1.gz share/man/ru/man1/rovnemer.1.gz
    share/doc/rovnemer/copyright share/doc/rovnemer/changelog.gz)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/rovnemer.png)
endforeach()

function(check_desktop_entry path)
  execute_process(COMMAND ${desktop_file_validate} "${path}" RESULT_VARIABLE failed OUTPUT_VARIABLE problems
                  ERROR_VARIABLE problems)
  if(failed OR problems)
    message(FATAL_ERROR "desktop-file-validate ${path}:\n${problems}")
  endif()
  file(READ "${path}" content)
  if(NOT content MATCHES "\nExec=rovnemer %F\n" OR NOT content MATCHES "\nMimeType=([^\n]*;)?text/plain;")
    message(FATAL_ERROR "${path} does not hand text files to the program:\n${content}")
  endif()
endfunction()

# AppStream's checks, offline and with every hint: of the metainfo alone,
# and of the installed tree, where its launchable must be the desktop
# entry. Clean means not a single remark.
function(check_metainfo tree)
  foreach(check "validate;${tree}/usr/${metainfo}" "validate-tree;${tree}")
    list(GET check 0 how)
    list(GET check 1 what)
    execute_process(COMMAND ${appstreamcli} ${how} --no-net --pedantic --explain "${what}"
                    RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(failed OR NOT said STREQUAL "✔ Validation was successful.\n")
      message(FATAL_ERROR "appstreamcli ${how} ${what}:\n${said}")
    endif()
  endforeach()
endfunction()

# The default opener of text files that xdg-mime names where the desktop
# entries in `applications` are the system's, with no one's choice made.
function(default_opener applications out)
  get_filename_component(xdg "${applications}" DIRECTORY)
  run(${update_desktop_database} "${applications}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=KDE_FULL_SESSION --unset=GNOME_DESKTOP_SESSION_ID
            --unset=MATE_DESKTOP_SESSION_ID --unset=DESKTOP_SESSION --unset=XDG_MENU_PREFIX
            XDG_CURRENT_DESKTOP=X-Generic XDG_DATA_DIRS=${xdg} XDG_DATA_HOME=${SCRATCH}/user-data
            XDG_CONFIG_HOME=${SCRATCH}/user-config XDG_CONFIG_DIRS=${SCRATCH}/system-config
            ${xdg_mime} query default text/plain
    OUTPUT_VARIABLE opener OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${opener}" PARENT_SCOPE)
endfunction()

# "Open with" offers the program for text files; wherever a text editor is
# installed beside it, whatever its name, the editor opens them.
function(check_default_opener packaged_entry)
  set(applications ${SCRATCH}/xdg/applications)
  file(REMOVE_RECURSE ${SCRATCH}/xdg)
  file(COPY "${packaged_entry}" DESTINATION ${applications})
  default_opener(${applications} alone)
  file(READ ${applications}/mimeinfo.cache cache)
  if(NOT cache MATCHES "\ntext/plain=[^\n]*ровнемер\\.desktop;" OR NOT alone STREQUAL "ровнемер.desktop")
    message(FATAL_ERROR "not offered for text files (xdg-mime names \"${alone}\"):\n${cache}")
  endif()
  foreach(editor org.gnome.TextEditor gedit mousepad vim zed)
    file(WRITE ${applications}/${editor}.desktop
         "[Desktop Entry]\nType=Application\nName=Editor\nExec=${editor} %F\nMimeType=text/plain;\n")
    default_opener(${applications} opener)
    if(NOT opener STREQUAL "${editor}.desktop")
      message(FATAL_ERROR "with ${editor}.desktop installed, xdg-mime names \"${opener}\" to open text files")
    endif()
    file(REMOVE ${applications}/${editor}.desktop)
  endforeach()
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")

# The build that `scripts/start` makes: the Linux preset's, the program alone.
run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${SCRATCH}/build" -G Ninja -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build "${SCRATCH}/build" --target rovnemer)

# Into a prefix that holds another program's file in a folder the install
# shares.
set(other "${SCRATCH}/prefix/share/applications/другая.desktop")
file(WRITE "${other}" "[Desktop Entry]\n")
run(${CMAKE_COMMAND} --install "${SCRATCH}/build" --prefix "${SCRATCH}/prefix")
foreach(file IN LISTS expected)
  if(NOT EXISTS "${SCRATCH}/prefix/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
check_desktop_entry("${SCRATCH}/prefix/${entry}")

run(cpack -G DEB -B "${SCRATCH}/package" WORKING_DIRECTORY "${SCRATCH}/build")
file(GLOB packages "${SCRATCH}/package/rovnemer_*.deb")
if(NOT packages)
  message(FATAL_ERROR "cpack -G DEB made no package")
endif()

# The README's way to remove the prefix's install, after the package was
# made: it leaves the other program's file, and of the package's staged
# files it touches none.
file(GLOB_RECURSE staged "${SCRATCH}/package/_CPack_Packages/*")
if(NOT staged)
  message(FATAL_ERROR "no staged files of the package to check")
endif()
run(${CMAKE_COMMAND} -P "${SCRATCH}/build/uninstall.cmake" "${SCRATCH}/prefix")
file(GLOB_RECURSE left LIST_DIRECTORIES true "${SCRATCH}/prefix/*")
if(NOT left STREQUAL "${SCRATCH}/prefix/share;${SCRATCH}/prefix/share/applications;${other}")
  message(FATAL_ERROR "the prefix holds after the uninstall: ${left}")
endif()
foreach(file IN LISTS staged)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the uninstall removed the package's ${file}")
  endif()
endforeach()

execute_process(COMMAND ${dpkg_deb} --contents ${packages} OUTPUT_VARIABLE contents)
foreach(file IN LISTS expected)
  if(NOT contents MATCHES " \\./usr/${file}\n")
    message(FATAL_ERROR "not in the package: usr/${file}")
  endif()
endforeach()

# What Qt's own texts need to be Russian comes with it, where apt installs
# what a package recommends.
execute_process(COMMAND ${dpkg_deb} --field ${packages} Recommends OUTPUT_VARIABLE recommends)
if(NOT recommends MATCHES "(^|, )qt6-translations-l10n(,|\n)")
  message(FATAL_ERROR "the package does not recommend Qt's translations: ${recommends}")
endif()

# Made again, the package is the same bytes.
run(cpack -G DEB -B "${SCRATCH}/package-again" WORKING_DIRECTORY "${SCRATCH}/build")
file(GLOB again "${SCRATCH}/package-again/rovnemer_*.deb")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${packages} ${again} RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "two packages of the same build differ: ${packages} and ${again}")
endif()

# No error and no warning; of the informational tags, none about hardening.
# lintian leaves a cache file of its own in the temporary folder: it is
# given the scratch folder's, which goes at the end.
file(MAKE_DIRECTORY "${SCRATCH}/tmp")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${SCRATCH}/tmp" ${lintian} --info --display-info ${packages}
                OUTPUT_VARIABLE said ERROR_VARIABLE said)
message(STATUS "lintian:\n${said}")
if(said MATCHES "(^|\n)[EW]: " OR said MATCHES "(^|\n)I: [^\n]* hardening-")
  message(FATAL_ERROR "lintian finds fault with ${packages}")
endif()

run(${dpkg_deb} --extract ${packages} "${SCRATCH}/unpacked")
check_desktop_entry("${SCRATCH}/unpacked/usr/${entry}")
check_default_opener("${SCRATCH}/unpacked/usr/${entry}")
check_metainfo("${SCRATCH}/unpacked")

# A build without the tests configures no test and no benchmark, which need
# libraries of their own.
run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${SCRATCH}/without-tests" -G Ninja -DROVNEMER_TESTS=OFF)
foreach(folder tests bench)
  if(EXISTS "${SCRATCH}/without-tests/${folder}")
    message(FATAL_ERROR "a build without the tests configures ${folder}/")
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
