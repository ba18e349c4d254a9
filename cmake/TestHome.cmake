# Every test of a ctest run gets a home folder of the run's own, made empty
# when ctest starts, in ctest's temporary folder: HOME and the XDG folders
# that the desktop's libraries write into point there, never at the user's.
# scripts/check-leftovers fails on anything the tests leave in it: the
# program and its tests write nothing behind the user's back.
#   include(TestHome.cmake)   in the top folder, once testing is enabled
# The folder is ROVNEMER_TEST_HOME (Testing/Temporary/home of the build).
set(ROVNEMER_TEST_HOME ${CMAKE_BINARY_DIR}/Testing/Temporary/home)
set(script ${CMAKE_BINARY_DIR}/TestHome.cmake)
file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [=[
# Read by ctest before it runs any test (the top folder's TEST_INCLUDE_FILES):
# the tests' home, empty, in the environment every test inherits.
set(home "@ROVNEMER_TEST_HOME@")
file(REMOVE_RECURSE "${home}")
file(MAKE_DIRECTORY "${home}")
set(ENV{HOME} "${home}")
set(ENV{XDG_CONFIG_HOME} "${home}/.config")
set(ENV{XDG_CACHE_HOME} "${home}/.cache")
set(ENV{XDG_DATA_HOME} "${home}/.local/share")
set(ENV{XDG_STATE_HOME} "${home}/.local/state")
]=])
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
