# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The window's costs are measured from outside, under Xvfb, by
# window_perf.sh and saver_perf.sh; this is the empty-window floor they
# compare start-up with, the watcher that times it from the X server's
# events, and the counter of the frames a window is drawn.
pkg_check_modules(SDL2_BENCH REQUIRED IMPORTED_TARGET sdl2)
add_executable(window_empty window_empty.cpp)
target_link_libraries(window_empty PRIVATE PkgConfig::SDL2_BENCH)

pkg_check_modules(XDAMAGE_BENCH IMPORTED_TARGET x11 xdamage)
if(XDAMAGE_BENCH_FOUND)
  add_executable(first_picture first_picture.cpp)
  target_link_libraries(first_picture PRIVATE PkgConfig::XDAMAGE_BENCH)
  add_executable(frame_count frame_count.cpp)
  target_link_libraries(frame_count PRIVATE PkgConfig::XDAMAGE_BENCH)
endif()
