# Formats a DDF file with ddftool, formats the result again and requires both texts to be equal: the writer's
# form reads back to the same definitions.
#   cmake -DDDFTOOL=path -DINPUT=file.ddf -DSCRATCH=folder -P DdftoolRoundTrip.cmake
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${DDFTOOL} format ${INPUT} OUTPUT_FILE ${SCRATCH}/first.ddf RESULT_VARIABLE first_result)
if(NOT first_result EQUAL 0)
  message(FATAL_ERROR "ddftool format ${INPUT} failed: ${first_result}")
endif()
execute_process(COMMAND ${DDFTOOL} format ${SCRATCH}/first.ddf OUTPUT_FILE ${SCRATCH}/second.ddf
                RESULT_VARIABLE second_result)
if(NOT second_result EQUAL 0)
  message(FATAL_ERROR "ddftool format of its own output failed: ${second_result}")
endif()
file(READ ${SCRATCH}/first.ddf first)
file(READ ${SCRATCH}/second.ddf second)
if(first STREQUAL "")
  message(FATAL_ERROR "ddftool format wrote nothing")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the formatted text does not read back to the same definitions")
endif()
