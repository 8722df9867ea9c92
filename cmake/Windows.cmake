# The Windows build: the library archive, Kalvox64.dll, the test programs run
# under Wine, the demo host and the benchmarks, all in one output folder.
enable_language(RC)

set(KAL_BIN ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KAL_BIN})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${KAL_BIN})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# winedbg prints file and line only for DWARF 4.
set(CMAKE_C_FLAGS_DEBUG "-g -gdwarf-4")
set(CMAKE_CXX_FLAGS_DEBUG "-g -gdwarf-4")
add_compile_definitions($<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>)

set(KAL_WIN_DEFINES UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0600 STRICT)
set(KAL_SYSTEM_LIBS gdiplus ole32 oleaut32 uuid comctl32 uxtheme dwmapi msimg32 imagehlp
    winmm vfw32 advapi32 shlwapi gdi32 user32 kernel32)

# Every library source, compiled once; the DLL links the archive whole and the
# white-box tests link it directly.
file(GLOB KAL_LIBRARY_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/core/*.cpp ${CMAKE_SOURCE_DIR}/skin/*.cpp ${CMAKE_SOURCE_DIR}/bars/*.cpp
  ${CMAKE_SOURCE_DIR}/panels/*.cpp ${CMAKE_SOURCE_DIR}/restyle/*.cpp)
list(REMOVE_ITEM KAL_LIBRARY_SOURCES ${CMAKE_SOURCE_DIR}/core/DllMain.cpp)

add_library(kalvox_core STATIC ${KAL_LIBRARY_SOURCES})
target_include_directories(kalvox_core PUBLIC ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR})
target_compile_definitions(kalvox_core PUBLIC KALVOX_BUILD ${KAL_WIN_DEFINES})
target_compile_options(kalvox_core PRIVATE -Wall -Wextra)
target_link_libraries(kalvox_core PUBLIC ${KAL_SYSTEM_LIBS})

add_library(Kalvox64 SHARED ${CMAKE_SOURCE_DIR}/core/DllMain.cpp ${CMAKE_SOURCE_DIR}/resources/Kalvox64.rc)
set_target_properties(Kalvox64 PROPERTIES PREFIX "" OUTPUT_NAME Kalvox64)
target_compile_options(Kalvox64 PRIVATE -Wall -Wextra)
target_link_libraries(Kalvox64 PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,kalvox_core>)

# A host's view of the library: public headers and the import library only.
add_library(kalvox_host INTERFACE)
target_include_directories(kalvox_host INTERFACE ${CMAKE_SOURCE_DIR}/include)
target_compile_definitions(kalvox_host INTERFACE ${KAL_WIN_DEFINES})
target_link_libraries(kalvox_host INTERFACE Kalvox64 ${KAL_SYSTEM_LIBS})

add_subdirectory(tests)
add_subdirectory(demo)
add_subdirectory(bench)
