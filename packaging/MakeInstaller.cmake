# Builds the Windows installer from the installer description and the
# program:
#   cmake -DWIXL=... -DMSIBUILD=... -DDESCRIPTION=rovnemer.wxs -DPROGRAM=rovnemer.exe
#         -DOUTPUT=rovnemer.msi -P MakeInstaller.cmake
# wixl writes names in its own code page only, so the names the user sees
# are put in afterwards with msibuild, in the Cyrillic code page.
foreach(argument WIXL MSIBUILD DESCRIPTION PROGRAM OUTPUT)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "MakeInstaller.cmake: -D${argument}=... is missing.")
  endif()
endforeach()

set(name "Ровнемер")
set(description "Ровнемер: построчная сверка двух текстовых файлов")

# wixl finds the files it packs from the folder it runs in only.
get_filename_component(program_folder "${PROGRAM}" DIRECTORY)
get_filename_component(program_name "${PROGRAM}" NAME)
execute_process(COMMAND "${WIXL}" --arch x86 -D "Program=${program_name}" -o "${OUTPUT}.new" "${DESCRIPTION}"
                WORKING_DIRECTORY "${program_folder}" RESULT_VARIABLE failed ERROR_VARIABLE messages)
if(failed)
  message(FATAL_ERROR "wixl failed:\n${messages}")
endif()

get_filename_component(folder "${OUTPUT}" DIRECTORY)
set(codepage_table "${folder}/_ForceCodepage.idt")
file(WRITE "${codepage_table}" "\r\n\r\n1251\t_ForceCodepage\r\n")
# The shortcuts' names with a short form that any file system takes. The
# program's folder keeps its Latin name: Wine's shortcuts lose a target
# whose path has letters beyond its code page.
execute_process(
  COMMAND "${MSIBUILD}" "${OUTPUT}.new" -i "${codepage_table}"
          -q "UPDATE `Property` SET `Value` = '${name}' WHERE `Property` = 'ProductName'"
          -q "UPDATE `Shortcut` SET `Name` = 'Rovnemer|${name}', `Description` = '${description}'"
  RESULT_VARIABLE failed ERROR_VARIABLE messages)
file(REMOVE "${codepage_table}")
if(failed)
  message(FATAL_ERROR "msibuild failed:\n${messages}")
endif()
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
