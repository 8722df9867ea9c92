# The group box tests load their icon from the program's own resources, which stand for
# the library's module in a white-box test.
set(KAL_DECORATION_DATA ${CMAKE_CURRENT_LIST_DIR}/../data/decorations)
configure_file(${CMAKE_CURRENT_LIST_DIR}/GroupXPResources.rc.in ${CMAKE_CURRENT_BINARY_DIR}/GroupXPResources.rc
               @ONLY)
if(TARGET GroupXPTest)
  target_sources(GroupXPTest PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/GroupXPResources.rc)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/toolbar.cmake)
# The chevron tests' host names tooltip strings of the program by id.
if(TARGET CommandBarLayoutTest)
  target_sources(CommandBarLayoutTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CommandBarLayoutResources.rc)
endif()
