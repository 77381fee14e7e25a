# The window's costs are measured from outside, under Xvfb, by
# window_perf.sh; this is the empty-window floor it compares start-up with.
pkg_check_modules(SDL2_BENCH REQUIRED IMPORTED_TARGET sdl2)
add_executable(window_empty window_empty.cpp)
target_link_libraries(window_empty PRIVATE PkgConfig::SDL2_BENCH)
