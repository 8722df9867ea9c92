# The explorer bar's window test loads its menu and image strip from its own resources.
set(KAL_TOOLBAR_DATA ${CMAKE_CURRENT_LIST_DIR}/../data/toolbar)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ExplorerResources.rc.in ${CMAKE_CURRENT_BINARY_DIR}/ExplorerResources.rc
               @ONLY)
if(TARGET ExplorerBarWindowTest)
  target_sources(ExplorerBarWindowTest PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/ExplorerResources.rc)
endif()
