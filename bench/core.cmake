flyby_bench(frame LIBS flyby_system)
