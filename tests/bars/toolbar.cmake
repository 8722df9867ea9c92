# The toolbar tests load layouts, strips and strings from the program's own resources,
# standing for a host's module.
set(KAL_TOOLBAR_DATA ${CMAKE_CURRENT_LIST_DIR}/../data/toolbar)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ToolbarResources.rc.in ${CMAKE_CURRENT_BINARY_DIR}/ToolbarResources.rc
               @ONLY)
foreach(program ToolbarWindow32Test ToolbarApiTest)
  if(TARGET ${program})
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/ToolbarResources.rc)
  endif()
endforeach()
