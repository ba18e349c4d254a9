# The released versions of CHANGELOG.md, read once for every file made
# from them (the Debian changelog, the AppStream releases):
#   include(Changelog.cmake)
#   rovnemer_changelog_releases(CHANGELOG_FILE PREFIX)
# A release is a heading "## X.Y.Z - YYYY-MM-DD"; what is unreleased is left
# out. Sets PREFIX_VERSIONS, newest first, and for each version V
# PREFIX_V_DATE, its date, and PREFIX_V_LINES, its lines in order, each
# begun with what it is: "heading:" (a "### X" heading), "item:" (a "- X"
# item), "more:" (an item's next line) or "text:" (any other text). The
# characters that would split or join a list's entries (";", "[" and "]")
# stand as control characters in them; rovnemer_changelog_text gives them
# back.

string(ASCII 1 ROVNEMER_SEMICOLON)
string(ASCII 2 ROVNEMER_OPENING_BRACKET)
string(ASCII 3 ROVNEMER_CLOSING_BRACKET)

function(rovnemer_changelog_text line out)
  string(REPLACE "${ROVNEMER_SEMICOLON}" ";" line "${line}")
  string(REPLACE "${ROVNEMER_OPENING_BRACKET}" "[" line "${line}")
  string(REPLACE "${ROVNEMER_CLOSING_BRACKET}" "]" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

function(rovnemer_changelog_releases changelog prefix)
  file(READ "${changelog}" text)
  string(REPLACE ";" "${ROVNEMER_SEMICOLON}" text "${text}")
  string(REPLACE "[" "${ROVNEMER_OPENING_BRACKET}" text "${text}")
  string(REPLACE "]" "${ROVNEMER_CLOSING_BRACKET}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(versions "")
  set(version "")  # of the release being read; empty outside a release
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      set(version "")
      if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - ([0-9-]+)$")
        set(version "${CMAKE_MATCH_1}")
        set(date "${CMAKE_MATCH_2}")
        if(NOT date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
          message(FATAL_ERROR "${changelog}: \"${date}\" is no date of the form YYYY-MM-DD")
        endif()
        list(APPEND versions "${version}")
        set(${prefix}_${version}_DATE "${date}" PARENT_SCOPE)
        set(release_${version} "")
      endif()
    elseif(NOT version)
      # Not in a release: the title, the words before the first one, or
      # what is unreleased.
    elseif(line MATCHES "^### (.*)$")
      list(APPEND release_${version} "heading:${CMAKE_MATCH_1}")
    elseif(line MATCHES "^- (.*)$")
      list(APPEND release_${version} "item:${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +(.*)$")
      list(APPEND release_${version} "more:${CMAKE_MATCH_1}")
    elseif(NOT line STREQUAL "")
      list(APPEND release_${version} "text:${line}")
    endif()
  endforeach()
  foreach(version IN LISTS versions)
    set(${prefix}_${version}_LINES "${release_${version}}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_VERSIONS "${versions}" PARENT_SCOPE)
endfunction()

# The Unix time of noon (UTC) on a day "YYYY-MM-DD", counted as the
# proleptic Gregorian calendar counts days.
function(rovnemer_noon_of_day day out)
  if(NOT day MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "\"${day}\" is no date of the form YYYY-MM-DD")
  endif()
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "${CMAKE_MATCH_2}")
  math(EXPR d "${CMAKE_MATCH_3}")
  # Years begin in March, so that the leap day ends them.
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
    math(EXPR m "${m} + 9")
  else()
    math(EXPR m "${m} - 3")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR year_of_era "${y} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${m} + 2) / 5 + ${d} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR seconds "${days} * 86400 + 12 * 3600")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()
