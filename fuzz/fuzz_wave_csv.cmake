ktv_add_fuzzer(fuzz_wave_csv fuzz_wave_csv.cpp ktv_wave)
