# The window display's tests: the device-free parts as unit tests, the
# window itself under Xvfb.
flyby_test(window_keys LIBS flyby_window)
flyby_test(window_layout LIBS flyby_window)
flyby_test(window_picture LIBS flyby_window)
flyby_test(window_pixel_formats LIBS flyby_window)
flyby_test(window_scaling LIBS flyby_window)

# Helpers of the end-to-end tests: a reference frame computed without any
# display, and the close request a window manager sends.
add_executable(frame_dump frame_dump.cpp)
target_link_libraries(frame_dump PRIVATE flyby_headless flyby_system)
if(NOT TARGET PkgConfig::X11)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
add_executable(window_close_request window_close_request.cpp)
target_link_libraries(window_close_request PRIVATE PkgConfig::X11)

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
foreach(script saver saver_order saver_xscreensaver)
  flyby_e2e_test(window_${script} window_${script}.sh)
  set_property(TEST window_${script} APPEND PROPERTY ENVIRONMENT
    "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")
endforeach()

# SIGINT's deadline with the X server stopped.
flyby_e2e_test(window_stalled window_stalled.sh)
set_property(TEST window_stalled APPEND PROPERTY ENVIRONMENT
  "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")

# The window on headless Wayland compositors: its picture, keys and modes;
# its shared-memory buffers frame after frame, and the compositor's end;
# KWin at a fractional scale and mutter.
foreach(script wayland wayland_shm compositors)
  flyby_e2e_test(window_${script} window_${script}.sh)
  set_property(TEST window_${script} APPEND PROPERTY ENVIRONMENT
    "WINDOW_TEST_BIN=$<TARGET_FILE_DIR:frame_dump>")
endforeach()

# The X11 way's SysV segments, as with a server of MIT-SHM 1.1, for the
# test of another IPC namespace.
add_executable(window_segment_mark window_segment_mark.cpp)
target_link_libraries(window_segment_mark PRIVATE flyby_window)
