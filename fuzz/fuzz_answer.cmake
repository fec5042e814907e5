ktv_add_fuzzer(fuzz_answer fuzz_answer.cpp ktv_link)
