# The AVI structure walk: unit tests and its fuzz target.
kal_native_test(AviStructureTest ${CMAKE_CURRENT_SOURCE_DIR}/AviStructureTest.cpp)
kal_fuzzer(avi_fuzzer ${CMAKE_SOURCE_DIR}/tests/fuzz/AviFuzzer.cpp)
