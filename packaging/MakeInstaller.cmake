# Builds the Windows installer from the installer description, the program
# and its icon:
#   cmake -DWIXL=... -DMSIBUILD=... -DDESCRIPTION=rovnemer.wxs -DPROGRAM=rovnemer.exe
#         -DICON=rovnemer.ico -DLICENSE_FILE=LICENSE.txt -DNOTICES_FILE=NOTICES.txt
#         -DVERSION=1.0.0 -DUPGRADE_CODE=... -DOUTPUT=rovnemer.msi
#         -P MakeInstaller.cmake
# wixl writes texts in its own code page only, so the names and the message
# the user sees are put in afterwards with msibuild, in the Cyrillic code
# page; so is what wixl cannot say at all.
foreach(argument WIXL MSIBUILD DESCRIPTION PROGRAM ICON LICENSE_FILE NOTICES_FILE VERSION UPGRADE_CODE OUTPUT)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "MakeInstaller.cmake: -D${argument}=... is missing.")
  endif()
endforeach()

set(name "Ровнемер")
set(description "Ровнемер: построчная сверка двух текстовых файлов")
set(publisher "the Ровнемер developers")
set(newer_installed "Уже установлена более новая версия программы «Ровнемер». Удалите её, чтобы установить эту.")

get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")

# wixl finds the files it packs from the folder it runs in only, by
# relative paths.
get_filename_component(program_folder "${PROGRAM}" DIRECTORY)
get_filename_component(program_name "${PROGRAM}" NAME)
file(RELATIVE_PATH icon_path "${program_folder}" "${ICON}")
file(RELATIVE_PATH license_path "${program_folder}" "${LICENSE_FILE}")
file(RELATIVE_PATH notices_path "${program_folder}" "${NOTICES_FILE}")
execute_process(COMMAND "${WIXL}" --arch x86 -D "Program=${program_name}" -D "Icon=${icon_path}"
                        -D "License=${license_path}" -D "Notices=${notices_path}" -o "${OUTPUT}.new" "${DESCRIPTION}"
                WORKING_DIRECTORY "${program_folder}" RESULT_VARIABLE failed ERROR_VARIABLE messages)
if(failed)
  message(FATAL_ERROR "wixl failed:\n${messages}")
endif()

set(codepage_table "${folder}/_ForceCodepage.idt")
file(WRITE "${codepage_table}" "\r\n\r\n1251\t_ForceCodepage\r\n")
# The shortcuts' names with a short form that any file system takes. The
# program's folder keeps its Latin name: Wine's shortcuts lose a target
# whose path has letters beyond its code page. An installation of the same
# version is found as an older one is, and replaced, so that each version
# has one uninstall entry: the upgrade's row for older versions takes its
# largest version as included (0x200 beside wixl's 1, which keeps the
# features' states). Its attributes are part of its key, so the row is made
# anew.
execute_process(
  COMMAND "${MSIBUILD}" "${OUTPUT}.new" -i "${codepage_table}"
          -q "UPDATE `Property` SET `Value` = '${name}' WHERE `Property` = 'ProductName'"
          -q "UPDATE `Property` SET `Value` = '${publisher}' WHERE `Property` = 'Manufacturer'"
          -q "UPDATE `Shortcut` SET `Name` = 'Rovnemer|${name}', `Description` = '${description}'"
          -q "UPDATE `LaunchCondition` SET `Description` = '${newer_installed}' WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'"
          -q "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
          -q "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{${UPGRADE_CODE}}', '${VERSION}', 513, 'WIX_UPGRADE_DETECTED')"
  RESULT_VARIABLE failed ERROR_VARIABLE messages)
file(REMOVE "${codepage_table}")
if(failed)
  message(FATAL_ERROR "msibuild failed:\n${messages}")
endif()
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
