# The animation control's tests: clips of a real producer as "AVI" resources.
set(KAL_AVI_DATA ${CMAKE_CURRENT_LIST_DIR}/../data/avi)
configure_file(${CMAKE_CURRENT_LIST_DIR}/AnimateResources.rc.in ${CMAKE_CURRENT_BINARY_DIR}/AnimateResources.rc @ONLY)
if(TARGET AnimateControlTest)
  target_sources(AnimateControlTest PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/AnimateResources.rc)
endif()

# The restyling tests share a few helpers of their own.
foreach(program GlobalSubclassTest ProgressBarTest RealDialogsTest RestyleApiTest RestyleUnloadTest
    RestyleNoBackgroundTest RestyleBeforeThemeTest FileDialogSeedTest DialogFrameSkinTest)
  if(TARGET ${program})
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RestyleTestSupport.cpp)
    target_link_libraries(${program} PRIVATE psapi comdlg32 shell32)
  endif()
endforeach()

# The progress bar's lifetime checks see freed memory fault.
if(TARGET ProgressBarTest)
  target_sources(ProgressBarTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support/guarded/GuardedHeap.cpp)
endif()

# The programs whose theme gives dialogs no background check the same.
foreach(program RestyleNoBackgroundTest RestyleBeforeThemeTest)
  if(TARGET ${program})
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PlainRestyleChecks.cpp)
  endif()
endforeach()

# The unload test loads the DLL itself, in its own process and in a host it starts.
if(TARGET RestyleUnloadTest)
  add_executable(UnloadHost ${CMAKE_CURRENT_LIST_DIR}/unloadhost/UnloadHost.cpp)
  target_link_libraries(UnloadHost PRIVATE kal_test_support)
  add_dependencies(RestyleUnloadTest Kalvox64 UnloadHost)
endif()

# Modules that raise message boxes through their own imports: one loaded before the
# message-box redirections are made, one loaded after.
set(KAL_MSGBOX_CALLER ${CMAKE_CURRENT_LIST_DIR}/msgboxcaller/MsgBoxCaller.cpp)
foreach(caller MsgBoxCallerEarly MsgBoxCallerLate)
  add_library(${caller} SHARED ${KAL_MSGBOX_CALLER})
  set_target_properties(${caller} PROPERTIES PREFIX "")
  target_link_libraries(${caller} PRIVATE user32)
  add_dependencies(MessageBoxHooksTest ${caller})
  add_dependencies(RestyleUnicodeTest ${caller})
endforeach()
