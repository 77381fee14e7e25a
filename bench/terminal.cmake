# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The terminal display's bytes and painting time (terminal_paint_bench), and
# its CPU time while animating under tmux (terminal_cpu.sh, run by hand:
# FLYBY_BIN=<dir of flyby> bash bench/terminal_cpu.sh).
flyby_bench(terminal_paint LIBS flyby_terminal)
# The three pictures' bytes and painting time over a flight, beside a bare
# clear of the framebuffer; flyby's CPU share at 50 frames a second in xterm
# (sixel) and kitty under Xvfb: terminal_pixels_cpu.sh, run by hand.
flyby_bench(terminal_pixels LIBS flyby_terminal)
