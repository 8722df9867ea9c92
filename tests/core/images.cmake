# The image tests: "PNG" and "MNG" resources compiled into their programs, and the
# reference pixels of the PngSuite images, decoded on the Linux side by ImageMagick.
set(KAL_IMAGE_DATA ${CMAKE_CURRENT_LIST_DIR}/../data/images)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ImageResources.rc.in ${CMAKE_CURRENT_BINARY_DIR}/ImageResources.rc
               @ONLY)
foreach(test PngTest MngTest SkinTest BmpHandleTest)
  if(TARGET ${test})
    target_sources(${test} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/ImageResources.rc)
  endif()
endforeach()

set(KAL_PNGSUITE_DIR /usr/share/doc/libsixel-examples/examples/images/pngsuite)
set(KAL_PNGSUITE_REFERENCE ${CMAKE_CURRENT_BINARY_DIR}/pngsuite-reference)
if(EXISTS ${KAL_PNGSUITE_DIR} AND NOT EXISTS ${KAL_PNGSUITE_REFERENCE}/manifest.txt)
  execute_process(COMMAND ${KAL_IMAGE_DATA}/make-pngsuite-reference.sh ${KAL_PNGSUITE_DIR} ${KAL_PNGSUITE_REFERENCE}
                  RESULT_VARIABLE reference_result)
  if(NOT reference_result EQUAL 0)
    message(WARNING "PngSuite reference pixels could not be made")
  endif()
endif()
if(TARGET PngTest)
  target_compile_definitions(PngTest PRIVATE KAL_PNGSUITE_DIR="${KAL_PNGSUITE_DIR}"
                                             KAL_PNGSUITE_REFERENCE="${KAL_PNGSUITE_REFERENCE}")
endif()
