# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The terminal display: its device-free parts, and end-to-end runs under tmux.
flyby_test(terminal_keys LIBS flyby_terminal)
flyby_test(terminal_picture LIBS flyby_terminal)
flyby_test(terminal_pixels LIBS flyby_terminal PkgConfig::TERMINAL_PNG)

# The picture the first frame of a run should show, for the tmux tests,
# worked out apart from the display's code.
add_executable(terminal_expect terminal_expect.cpp)
target_link_libraries(terminal_expect PRIVATE flyby_headless flyby_system)

foreach(script picture keys report faults)
  flyby_e2e_test(terminal_${script}_e2e terminal_${script}.sh)
  set_property(TEST terminal_${script}_e2e APPEND PROPERTY
    ENVIRONMENT "FLYBY_TERMINAL_EXPECT=$<TARGET_FILE:terminal_expect>")
endforeach()

# The pixel pictures in xterm (as a VT340) and kitty under Xvfb, compared
# with the frame the headless run draws: one test a part, side by side
# (kitty_busy keeps a core busy for half a minute).
if(TARGET frame_dump)
  foreach(part xterm kitty kitty_scale2 xterm_later kitty_later xterm_resize xterm_early kitty_busy)
    flyby_e2e_test(terminal_pixels_${part}_e2e terminal_pixels.sh)
    set_property(TEST terminal_pixels_${part}_e2e APPEND PROPERTY ENVIRONMENT
      "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>" "TERMINAL_PIXELS_PART=${part}")
  endforeach()
endif()

# A fake terminal on a pty: one that stops reading, one that answers the
# probe with absurd sizes, one that answers late or slowly.
foreach(script stalled answers probe_time)
  flyby_e2e_test(terminal_${script}_e2e terminal_${script}.sh)
endforeach()

# The sixel picture in foot, a Wayland terminal, under a headless sway.
if(TARGET frame_dump)
  flyby_e2e_test(terminal_foot_e2e terminal_foot.sh)
  set_property(TEST terminal_foot_e2e APPEND PROPERTY ENVIRONMENT
    "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")
endif()
