# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The headless recorder: formats decoded back and compared with the frames
# of the same run, timing, the trace, and the program on real files; the
# GIF image data encoder on its own.
flyby_test(recorder LIBS flyby_recording)
flyby_test(gif_encoder LIBS flyby_recorder)
flyby_e2e_test(record_cli record_cli.sh)
flyby_e2e_test(record_faults record_faults.sh)
flyby_e2e_test(record_names record_names.sh)
