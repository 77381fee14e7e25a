# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# Run by cpack after it has made the package. Its ar archive gives each
# member the mode its file had on disk, made under the builder's umask:
# each is written rw-r--r--, as dpkg-deb writes them, so the package does
# not depend on who built it. An ar member's header is 60 bytes of text, the
# mode at 40 (8 bytes), the size at 48 (10 bytes); members start at even
# offsets after the 8-byte magic.
set(wanted_mode "100644  ")
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  set(offset 8)
  while(offset LESS size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 length)
    string(STRIP "${length}" length)
    if(NOT length MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member at ${offset}")
    endif()
    if(NOT mode STREQUAL wanted_mode)
      math(EXPR at "${offset} + 40")
      execute_process(
        COMMAND sh -c "printf '%s' \"$1\" | dd of=\"$2\" bs=1 seek=\"$3\" conv=notrunc status=none"
                sh "${wanted_mode}" "${package}" ${at}
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    math(EXPR offset "${offset} + 60 + ${length} + ${length} % 2")
  endwhile()
endforeach()
