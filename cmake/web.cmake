# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The build under emscripten (emcmake): the browser page and the device-free
# tests, compiled to WebAssembly. Debian's emscripten works offline: nothing
# here asks it for a port (its SDL port would be downloaded).

# C++ exceptions carry the run-time errors; emscripten leaves catching off
# unless both the compiler and the linker are told.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Debian's emscripten runs its JavaScript optimiser with node, which finds
# Debian's acorn only when told where node modules live.
set(FLYBY_NODE_MODULES /usr/share/nodejs CACHE PATH "Where node finds the modules emscripten's tools need")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${FLYBY_NODE_MODULES})

find_program(FLYBY_NODE NAMES node nodejs REQUIRED)

# flyby_run_under_node(target): the target is a program that node runs
# (CTest and gtest_discover_tests run it so). The installed node's own fetch
# cannot load a .wasm file from disk, and emcmake's default runner flag
# (--experimental-wasm-threads) is one it refuses.
function(flyby_run_under_node target)
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR "${FLYBY_NODE};--no-experimental-fetch")
  # The exit status is main's, the files are the machine's, and the heap
  # grows as a native one would.
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
endfunction()
