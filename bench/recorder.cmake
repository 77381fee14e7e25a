flyby_bench(recorder LIBS flyby_recording)
