# Modules of the import redirection tests: plain modules that import the functions the
# tests redirect, a module without imports, and a build of the library that a test can
# load, redirect through and unload.
set(KAL_HOOK_HELPERS ${CMAKE_CURRENT_LIST_DIR}/hookhelper)

add_library(HookHelper SHARED ${KAL_HOOK_HELPERS}/HookHelper.cpp)
set_target_properties(HookHelper PROPERTIES PREFIX "")
target_link_libraries(HookHelper PRIVATE user32 kernel32)

add_library(HookHelperUser SHARED ${KAL_HOOK_HELPERS}/HookHelperUser.cpp)
set_target_properties(HookHelperUser PROPERTIES PREFIX "")
target_link_libraries(HookHelperUser PRIVATE HookHelper)

add_library(HookNoImports SHARED ${KAL_HOOK_HELPERS}/HookNoImports.cpp)
set_target_properties(HookNoImports PROPERTIES PREFIX "")
target_link_options(HookNoImports PRIVATE -nostdlib -nostartfiles -Wl,--entry=HookNoImportsEntry)

add_library(HookTestLibrary SHARED ${CMAKE_SOURCE_DIR}/core/DllMain.cpp ${KAL_HOOK_HELPERS}/HookTestLibrary.cpp)
set_target_properties(HookTestLibrary PROPERTIES PREFIX "")
target_link_libraries(HookTestLibrary PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,kalvox_core>)

add_dependencies(ImportHookTest HookHelper)
add_dependencies(ImportHookApiTest HookHelper HookHelperUser HookNoImports HookTestLibrary)

# The image tests.
include(${CMAKE_CURRENT_LIST_DIR}/images.cmake)
