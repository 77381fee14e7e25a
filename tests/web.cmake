# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The browser display's tests: its device-free parts compiled to WebAssembly
# and run under node, and the page itself in Debian's chromium and firefox-esr,
# headless, compared with the frames of a native build.
flyby_test(web_keys LIBS flyby_web)
flyby_test(web_display LIBS flyby_web)
flyby_test(animation_frames LIBS flyby_web)

set(FLYBY_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "A native build of flyby: its frame_dump gives the page's reference frames")
add_test(NAME web_page COMMAND ${FLYBY_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/page_test.js)
set_tests_properties(web_page PROPERTIES
  ENVIRONMENT "FLYBY_PAGE_DIR=${CMAKE_BINARY_DIR}/web;FLYBY_FRAME_DUMP=${FLYBY_NATIVE_BUILD}/tests/frame_dump"
  TIMEOUT 300
  SKIP_RETURN_CODE 77
  LABELS e2e)
# The same checks in Debian's firefox-esr, through WebDriver BiDi.
add_test(NAME web_page_firefox COMMAND ${FLYBY_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/page_test.js)
set_tests_properties(web_page_firefox PROPERTIES
  ENVIRONMENT "FLYBY_BROWSER=firefox;FLYBY_PAGE_DIR=${CMAKE_BINARY_DIR}/web;FLYBY_FRAME_DUMP=${FLYBY_NATIVE_BUILD}/tests/frame_dump"
  TIMEOUT 300
  SKIP_RETURN_CODE 77
  LABELS e2e)

# The page's licences: every part named with its licence, every text it
# points to beside it.
add_test(NAME web_page_licences COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/page_licences.sh ${CMAKE_BINARY_DIR}/web)
