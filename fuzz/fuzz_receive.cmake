ktv_add_fuzzer(fuzz_receive fuzz_receive.cpp ktv_ui ktv_logic)
target_include_directories(fuzz_receive PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
