# The explorer bar's definition file: the fuzz target of the loader's walk over a parsed file.
kal_fuzzer(explorer_scheme_fuzzer ${CMAKE_SOURCE_DIR}/tests/fuzz/ExplorerSchemeFuzzer.cpp)
