# The MNG container walk: unit tests and its fuzz target.
kal_native_test(MngChunksTest ${CMAKE_CURRENT_SOURCE_DIR}/MngChunksTest.cpp)
kal_fuzzer(mng_fuzzer ${CMAKE_SOURCE_DIR}/tests/fuzz/MngFuzzer.cpp)
