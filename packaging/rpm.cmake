# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# `cpack -G RPM`: an RPM of what `cmake --install` installs, beside the
# .deb (deb.cmake includes this before CPack, and sets the name, summary,
# description and contact both share). Its library dependencies are found
# by rpm's own scan of the programs; the font is named by its files, which
# every distribution's unifont package puts in the same place. It owns none
# of the folders every system has, and the same commit gives the same
# bytes: the build time, the file times and the build host are fixed by
# SOURCE_DATE_EPOCH (cpack_options.cmake sets it from the last commit when
# the build has none). Needs rpmbuild.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
# Distribution's own tag style: the summary starts with a capital.
set(CPACK_RPM_PACKAGE_SUMMARY "Line figure that spins and flies toward you, from the PC-9801")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${flyby_package_description}")
# flyby-record has CLI11 (BSD-3-Clause) compiled in.
set(CPACK_RPM_PACKAGE_LICENSE "MIT AND BSD-3-Clause")
set(CPACK_RPM_PACKAGE_GROUP "Amusements/Graphics")
set(CPACK_RPM_PACKAGE_VENDOR "the flyby developers")
# Installed where it was built for, as a distribution's packages are.
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_REQUIRES
  "(/usr/share/unifont/unifont_jp.hex or /usr/share/unifont/unifont.hex)")
# The folders the system's own packages hold; the package owns only its own
# (share/doc/flyby, the icon theme's sizes, xscreensaver's, which need not
# be installed).
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/libexec
  /usr/share/applications
  /usr/share/icons
  /usr/share/man
  /usr/share/man/man1
  /usr/share/man/man6
  /usr/share/metainfo)
# The packager as the .deb names its maintainer; xscreensaver suggested,
# as by the .deb (CPack takes no Suggests from this rpmbuild, whose tag
# list names it otherwise: the line goes into rpmbuild's header as it is);
# no links to the programs' build ids (the .deb has none, and the package holds only its own files);
# the build host, the build time and every file's time fixed.
set(CPACK_RPM_SPEC_MORE_DEFINE
"%define packager ${CPACK_PACKAGE_CONTACT}
Suggests: xscreensaver
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")
