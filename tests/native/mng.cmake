# The MNG container walk: unit tests and its fuzz target.
kal_native_test(MngChunksTest ${CMAKE_SOURCE_DIR}/tests/native/MngChunksTest.cpp)
kal_fuzzer(mng_fuzzer ${CMAKE_SOURCE_DIR}/tests/fuzz/mng_fuzzer/MngFuzzer.cpp)
