# The restyling tests share a few helpers of their own.
foreach(program GlobalSubclassTest ProgressBarTest RealDialogsTest)
  if(TARGET ${program})
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RestyleTestSupport.cpp)
    target_link_libraries(${program} PRIVATE psapi)
  endif()
endforeach()
