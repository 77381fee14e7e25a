# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
flyby_bench(recorder LIBS flyby_recording)
