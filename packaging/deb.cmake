# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# `cpack -G DEB`: a Debian package of what `cmake --install` installs, its
# dependencies computed from the programs by dpkg-shlibdeps, plus the font
# the window writes the error report with. The same commit packaged twice
# gives the same bytes: every time stamp in it is SOURCE_DATE_EPOCH, which
# cpack_options.cmake sets from the last commit when the build has none.
set(CPACK_PACKAGE_NAME flyby)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "line figure that spins and flies toward you, from the PC-9801")
# The extended description, below the summary line.
set(flyby_package_description "flyby is a faithful port of a PC-9801 animation: a line figure spins and
flies toward you, flight after flight, until a key is pressed, every frame
as the old machine drew it. It runs in a window or in a terminal,
flyby-record records it headless as an animated GIF, PNG frames or video,
and flyby-saver shows it as an xscreensaver hack.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${flyby_package_description}")
set(CPACK_PACKAGE_CONTACT "${FLYBY_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not games: Debian keeps those in /usr/games, and flyby is more than one:
# a terminal animation, a recorder and a screensaver hack, which is misc,
# where terminal animations are; x11 would say it needs a display.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS unifont)
# flyby-saver is of use only to xscreensaver.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
# What cpack makes under the builder's umask, the folders it stages and the
# archive's members, gets the modes Debian's packages have.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_staged.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_packed.cmake)
# `cpack -G RPM` makes an RPM of the same files.
include(${CMAKE_CURRENT_LIST_DIR}/rpm.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake.in ${PROJECT_BINARY_DIR}/cpack_options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_options.cmake)
# A source release is tools/release's (the `release` target): the tracked
# files of a commit, reproducible. CPack's source packages would hold
# whatever lies in the source folder, builds too, so they are not offered:
# with its configuration written under another name there is no
# package_source target.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/CPackSourceConfig.unused.cmake)
include(CPack)
add_custom_target(release
  COMMAND ${PROJECT_SOURCE_DIR}/tools/release --out ${PROJECT_BINARY_DIR}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Making the source release of the last commit"
  VERBATIM)
