# The animation control's tests: clips of a real producer as "AVI" resources.
set(KAL_AVI_DATA ${CMAKE_CURRENT_LIST_DIR}/../data/avi)
configure_file(${CMAKE_CURRENT_LIST_DIR}/AnimateResources.rc.in ${CMAKE_CURRENT_BINARY_DIR}/AnimateResources.rc @ONLY)
if(TARGET AnimateControlTest)
  target_sources(AnimateControlTest PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/AnimateResources.rc)
endif()
