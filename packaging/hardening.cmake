# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The native programs are built the way Debian builds its own (the flags
# dpkg-buildflags gives with hardening on): position-independent, every
# symbol bound at start so the relocations can be made read-only
# (-z relro -z now), the C library's checked string and memory calls
# (_FORTIFY_SOURCE=2, which needs an optimised build) and stack
# protection. The source and build folders' names are mapped away, so a
# package built elsewhere holds the same bytes. The sanitizer build keeps
# its own checks in place of the fortified calls.
if(NOT EMSCRIPTEN)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  if(NOT FLYBY_SANITIZE)
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  # The build folder last: it may lie inside the source folder, and the
  # compiler takes the last mapping that matches.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
