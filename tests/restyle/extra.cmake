# Modules that raise message boxes through their own imports: one loaded before the
# message-box redirections are made, one loaded after.
set(KAL_MSGBOX_CALLER ${CMAKE_CURRENT_LIST_DIR}/msgboxcaller/MsgBoxCaller.cpp)
foreach(caller MsgBoxCallerEarly MsgBoxCallerLate)
  add_library(${caller} SHARED ${KAL_MSGBOX_CALLER})
  set_target_properties(${caller} PROPERTIES PREFIX "")
  target_link_libraries(${caller} PRIVATE user32)
  add_dependencies(MessageBoxHooksTest ${caller})
endforeach()
