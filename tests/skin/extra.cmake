# Programs that check freed memory replace the allocator.
if(TARGET SkinFrameLifetimeTest)
  target_sources(SkinFrameLifetimeTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support/guarded/GuardedHeap.cpp)
endif()
