# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The window display's tests: the device-free parts as unit tests, the
# window itself under Xvfb.
flyby_test(window_keys LIBS flyby_window)
flyby_test(window_input_end LIBS flyby_window)
flyby_test(window_layout LIBS flyby_window)
flyby_test(window_picture LIBS flyby_window)
flyby_test(window_pixel_formats LIBS flyby_window)
flyby_test(window_scaling LIBS flyby_window)
flyby_test(window_without_egl LIBS flyby_window)
target_compile_definitions(window_without_egl_test PRIVATE
  FLYBY_STAND_IN_PATH="$<TARGET_FILE:flyby_vulkan_stand_in>")

# Helpers of the end-to-end tests: a reference frame computed without any
# display, and the close request a window manager sends.
add_executable(frame_dump frame_dump.cpp)
target_link_libraries(frame_dump PRIVATE flyby_headless flyby_system)
if(NOT TARGET PkgConfig::X11)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
add_executable(window_close_request window_close_request.cpp)
target_link_libraries(window_close_request PRIVATE PkgConfig::X11)
# The X server's own screen saver set, as xset would, for xss-lock.
add_executable(x_screen_saver x_screen_saver.cpp)
target_link_libraries(x_screen_saver PRIVATE PkgConfig::X11)

foreach(script picture frames keys lifecycle report faults foreign namespace segments unread)
  flyby_e2e_test(window_${script} window_${script}.sh)
  set_property(TEST window_${script} APPEND PROPERTY ENVIRONMENT
    "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")
endforeach()

# flyby-saver: its options as unit tests, the program itself under Xvfb in a
# window that a helper makes (as xscreensaver would) and under a real
# xscreensaver daemon.
flyby_test(saver_options LIBS flyby_saver_options)
add_executable(saver_window saver_window.cpp)
target_link_libraries(saver_window PRIVATE PkgConfig::X11)
foreach(script saver saver_order saver_xscreensaver saver_outputs saver_outputs_x11)
  flyby_e2e_test(window_${script} window_${script}.sh)
  set_property(TEST window_${script} APPEND PROPERTY ENVIRONMENT
    "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")
endforeach()
# --outputs started by the README's xss-lock lines.
flyby_e2e_test(window_saver_xss_lock window_saver_outputs_x11.sh)
set_property(TEST window_saver_xss_lock APPEND PROPERTY ENVIRONMENT
  "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>" "SAVER_RECIPE=xss-lock")

# SIGINT's deadline with the X server stopped.
flyby_e2e_test(window_stalled window_stalled.sh)
set_property(TEST window_stalled APPEND PROPERTY ENVIRONMENT
  "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")

# A pointer on a headless Wayland compositor, which has no input devices.
if(NOT TARGET PkgConfig::WAYLAND_CLIENT)
  pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
endif()
add_executable(wayland_pointer wayland_pointer.cpp)
target_link_libraries(wayland_pointer PRIVATE flyby_test_support PkgConfig::WAYLAND_CLIENT)
# Keys on KWin, which has no virtual keyboard but a fake input of its own.
add_executable(kwin_fake_key kwin_fake_key.cpp)
target_link_libraries(kwin_fake_key PRIVATE flyby_test_support PkgConfig::WAYLAND_CLIENT)

# The window on headless Wayland compositors: its picture, keys and modes;
# its shared-memory buffers frame after frame, and the compositor's end;
# KWin at a fractional scale and mutter; flyby-saver --outputs on KWin.
foreach(script wayland wayland_shm compositors saver_outputs_kwin)
  flyby_e2e_test(window_${script} window_${script}.sh)
  set_property(TEST window_${script} APPEND PROPERTY ENVIRONMENT
    "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")
endforeach()

# The X11 way's SysV segments, as with a server of MIT-SHM 1.1, for the
# test of another IPC namespace.
add_executable(window_segment_mark window_segment_mark.cpp)
target_link_libraries(window_segment_mark PRIVATE flyby_window)

# The X11 way's requests written past XCB: their numbers across the
# protocol's 16-bit wrap.
add_executable(window_request_numbers window_request_numbers.cpp)
target_link_libraries(window_request_numbers PRIVATE flyby_window)
flyby_e2e_test(window_request_numbers window_request_numbers.sh)
set_property(TEST window_request_numbers APPEND PROPERTY ENVIRONMENT
  "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")
