# The restyling tests share a few helpers of their own.
foreach(program GlobalSubclassTest ProgressBarTest RealDialogsTest RestyleApiTest RestyleUnloadTest
    RestyleNoBackgroundTest FileDialogSeedTest)
  if(TARGET ${program})
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RestyleTestSupport.cpp)
    target_link_libraries(${program} PRIVATE psapi comdlg32 shell32)
  endif()
endforeach()

# The unload test loads the DLL itself.
if(TARGET RestyleUnloadTest)
  add_dependencies(RestyleUnloadTest Kalvox64)
endif()
