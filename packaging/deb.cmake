# `cpack -G DEB`: a Debian package of what `cmake --install` installs, its
# dependencies computed from the programs by dpkg-shlibdeps, plus the font
# the window writes the error report with.
set(CPACK_PACKAGE_NAME flyby)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "line figure that spins and flies toward you, from the PC-9801")
# The extended description, below the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "flyby is a faithful port of a PC-9801 animation: a line figure spins and
flies toward you, flight after flight, until a key is pressed, every frame
as the old machine drew it. It runs in a window or in a terminal, and
flyby-record records it headless as an animated GIF, PNG frames or video.")
set(FLYBY_PACKAGE_CONTACT "flyby developers" CACHE STRING "The Debian package's Maintainer field")
set(CPACK_PACKAGE_CONTACT "${FLYBY_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS unifont)
include(CPack)
