# The portable core of the profile reader: unit tests, the fuzz target and the native
# parse-rate benchmark. The benchmark is optimised and built without the sanitizers.
kal_native_test(ProfileSyntaxTest ${CMAKE_CURRENT_SOURCE_DIR}/ProfileSyntaxTest.cpp)
kal_fuzzer(profile_fuzzer ${CMAKE_SOURCE_DIR}/tests/fuzz/ProfileFuzzer.cpp)

add_executable(ProfileSyntaxBench ${CMAKE_SOURCE_DIR}/bench/native/ProfileSyntaxBench.cpp
  ${CMAKE_SOURCE_DIR}/core/ProfileSyntax.cpp)
target_include_directories(ProfileSyntaxBench PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(ProfileSyntaxBench PRIVATE -fno-sanitize=all -O2 -DNDEBUG)
target_link_options(ProfileSyntaxBench PRIVATE -fno-sanitize=all)
