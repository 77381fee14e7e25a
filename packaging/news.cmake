# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# NEWS.md read once, at configure time, into what the package and the
# software centres are told of each version:
#   flyby_news_changelog  the entries as a Debian changelog (changelog.gz)
#   flyby_news_releases   the entries as AppStream <release> elements
# NEWS.md's entries are `## VERSION (YYYY-MM-DD)` headings, each followed by
# items `- text`, continued on lines indented by two spaces; the newest
# comes first and must be the project's version.

# flyby_weekday_and_month(YEAR MONTH DAY OUT_WEEKDAY OUT_MONTH): the English
# three-letter names a changelog's date is written with (Sakamoto's rule
# for the day of the week).
function(flyby_weekday_and_month year month day out_weekday out_month)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  set(${out_weekday} ${weekday_name} PARENT_SCOPE)
  set(${out_month} ${month_name} PARENT_SCOPE)
endfunction()

# flyby_xml_text(TEXT OUT): TEXT escaped for XML, `code` spans as <code>.
function(flyby_xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REGEX REPLACE "`([^`]*)`" "<code>\\1</code>" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# flyby_read_news(FILE VERSION MAINTAINER): sets flyby_news_changelog and
# flyby_news_releases in the caller; a malformed file, or a newest entry
# that is not VERSION, stops the configuration.
function(flyby_read_news file version maintainer)
  # A line is a list element here: a semicolon would split it, a bracket
  # would join lines.
  file(READ ${file} whole)
  if(whole MATCHES "[][;]")
    message(FATAL_ERROR "${file}: write it without semicolons and square brackets")
  endif()
  file(STRINGS ${file} lines ENCODING UTF-8)
  set(changelog "")
  set(releases "")
  set(entry_version "")
  set(newest "")
  set(item "")
  set(number 0)
  # Appended after the last line: closes the last entry.
  list(APPEND lines "## end")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(LENGTH "${line}" length)
    if(length GREATER 72)
      message(FATAL_ERROR "${file}:${number}: longer than 72 characters")
    endif()
    if(line MATCHES "^## ")
      # The previous entry's last item and its end.
      if(NOT entry_version STREQUAL "")
        if(item STREQUAL "")
          message(FATAL_ERROR "${file}: version ${entry_version} has no items")
        endif()
        flyby_xml_text("${item}" xml)
        string(APPEND releases "        <li>${xml}</li>\n      </ul></description>\n    </release>\n")
        string(APPEND changelog "\n -- ${maintainer}  ${entry_date}\n")
        set(item "")
      endif()
      if(line STREQUAL "## end")
        break()
      endif()
      if(NOT line MATCHES "^## ([0-9][0-9A-Za-z.+~]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
        message(FATAL_ERROR "${file}:${number}: a heading is `## VERSION (YYYY-MM-DD)`: ${line}")
      endif()
      set(entry_version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      set(month ${CMAKE_MATCH_3})
      set(day ${CMAKE_MATCH_4})
      set(iso_date "${year}-${month}-${day}")
      # The changelog's date writes the day without a leading zero.
      string(REGEX REPLACE "^0" "" day "${day}")
      string(REGEX REPLACE "^0" "" month "${month}")
      flyby_weekday_and_month(${year} ${month} ${day} weekday month_name)
      set(entry_date "${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000")
      if(newest STREQUAL "")
        set(newest ${entry_version})
      else()
        string(APPEND changelog "\n")
      endif()
      string(APPEND changelog "flyby (${entry_version}) unstable; urgency=medium\n\n")
      string(APPEND releases "    <release version=\"${entry_version}\" date=\"${iso_date}\">\n      <description><ul>\n")
    elseif(entry_version STREQUAL "")
      # The file's own introduction, above the first entry.
    elseif(line MATCHES "^- (.*)$")
      if(NOT item STREQUAL "")
        flyby_xml_text("${item}" xml)
        string(APPEND releases "        <li>${xml}</li>\n")
      endif()
      set(item "${CMAKE_MATCH_1}")
      string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  ([^ ].*)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
      string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "${file}:${number}: an entry holds only items `- ...`: ${line}")
    endif()
  endforeach()
  if(NOT newest STREQUAL version)
    message(FATAL_ERROR "${file}: the newest entry is version '${newest}', the project's is ${version}: add its entry")
  endif()
  set(flyby_news_changelog "${changelog}" PARENT_SCOPE)
  set(flyby_news_releases "${releases}" PARENT_SCOPE)
endfunction()
