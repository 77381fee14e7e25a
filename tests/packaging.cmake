# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# Installing and packaging: the manual pages, the desktop entry and the
# software-centre listing checked by their own checkers, an install into a
# temporary DESTDIR, the Debian package built twice, examined and run, the
# README's GIF recorded again, flyby's --help and --version against the
# texts that still animate, and the stream each program writes the run-time
# error report to.
set(silent bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/silent.sh)
list(TRANSFORM manual_pages PREPEND ${PROJECT_BINARY_DIR}/man/ OUTPUT_VARIABLE manual_page_files)
add_test(NAME manual_pages_lint COMMAND ${silent} mandoc -Tlint ${manual_page_files})
add_test(NAME desktop_entry_valid
  COMMAND ${silent} desktop-file-validate ${PROJECT_SOURCE_DIR}/packaging/flyby.desktop)
set_tests_properties(manual_pages_lint desktop_entry_valid PROPERTIES SKIP_RETURN_CODE 77)
if(FLYBY_WINDOW)
  add_test(NAME metainfo_valid
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/installed.sh appstreamcli validate --no-net ${PROJECT_BINARY_DIR}/packaging/${FLYBY_APPSTREAM_ID}.metainfo.xml)
  set_tests_properties(metainfo_valid PROPERTIES SKIP_RETURN_CODE 77)
endif()

# The source release: reproducible, and exactly the tracked files.
add_test(NAME source_release
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/source_release.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(source_release PROPERTIES SKIP_RETURN_CODE 77)

# The example debian/ folder builds with the one list of build dependencies.
add_test(NAME build_depends
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/build_depends.sh ${PROJECT_SOURCE_DIR})

set(packaging_environment
  "FLYBY_BUILD_DIR=${PROJECT_BINARY_DIR}"
  "FLYBY_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
  "FLYBY_VERSION=${PROJECT_VERSION}")
# The installed file list is the whole build's: every display and the
# recorder, which makes the icon.
if(FLYBY_WINDOW AND FLYBY_TERMINAL AND FLYBY_RECORDER)
  flyby_e2e_test(install_tree install_tree.sh)
  flyby_e2e_test(debian_package debian_package.sh)
  flyby_e2e_test(install_folders install_folders.sh)
  flyby_e2e_test(rpm_package rpm_package.sh)
  foreach(test install_tree install_folders debian_package rpm_package)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${packaging_environment})
    # Both install from the build tree, which keeps one install manifest.
    set_property(TEST ${test} PROPERTY RESOURCE_LOCK flyby_build_install)
  endforeach()
  # Two builds of the programs from copies of the source, four jobs each.
  flyby_e2e_test(debian_reproducible debian_reproducible.sh)
  set_property(TEST debian_reproducible APPEND PROPERTY ENVIRONMENT ${packaging_environment})
  set_tests_properties(debian_reproducible PROPERTIES TIMEOUT 900 PROCESSORS 8)
endif()

if(FLYBY_RECORDER)
  flyby_e2e_test(readme_gif readme_gif.sh)
  set_property(TEST readme_gif APPEND PROPERTY ENVIRONMENT ${packaging_environment})
endif()

if(FLYBY_WINDOW AND FLYBY_TERMINAL AND FLYBY_RECORDER)
  flyby_e2e_test(report_streams report_streams.sh)
  set_property(TEST report_streams APPEND PROPERTY ENVIRONMENT "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")
endif()

if(FLYBY_WINDOW AND FLYBY_RECORDER)
  flyby_e2e_test(program_arguments program_arguments.sh)
  set_property(TEST program_arguments APPEND PROPERTY ENVIRONMENT ${packaging_environment}
    "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")
endif()
