# The native build: the platform-independent cores (text grammars, chunk walkers)
# compiled with clang under AddressSanitizer and UndefinedBehaviorSanitizer, their
# unit tests, and the libFuzzer targets.
set(KAL_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
add_compile_options(${KAL_SANITIZE} -g -Wall -Wextra)
add_link_options(${KAL_SANITIZE})

add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# The platform-independent sources (cmake/Portable.cmake lists them); the Windows
# build compiles them into the library as well.
include(${CMAKE_SOURCE_DIR}/cmake/Portable.cmake)
list(TRANSFORM KAL_PORTABLE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
add_library(kalvox_portable STATIC ${KAL_PORTABLE_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/Portable.cmake)
set_target_properties(kalvox_portable PROPERTIES LINKER_LANGUAGE CXX)
# Coverage for the fuzz targets that link the archive; the sanitizer runtime answers the
# coverage callbacks in the unit tests.
target_compile_options(kalvox_portable PRIVATE -fsanitize=fuzzer-no-link)
target_include_directories(kalvox_portable PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)

add_subdirectory(tests/native)
