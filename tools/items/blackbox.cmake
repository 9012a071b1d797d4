# zr-item-tables writes the demo's item workbook; zr-items reads it back through
# the client's item service and reads attribute texts as the workbook's
# attribute columns do.
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mktemp failed")
endif()
execute_process(COMMAND ${ITEM_TABLES} --demo ${root}/tables RESULT_VARIABLE rc0 ERROR_VARIABLE err0)
execute_process(COMMAND ${ZR_ITEMS} templates ${root}/tables WORKING_DIRECTORY ${root}
  RESULT_VARIABLE rc1 OUTPUT_VARIABLE listing ERROR_VARIABLE err1)
execute_process(COMMAND ${ZR_ITEMS} templates ${root}/missing WORKING_DIRECTORY ${root}
  RESULT_VARIABLE rc2 ERROR_VARIABLE err2)
execute_process(COMMAND ${ZR_ITEMS} attr EIAT_ZODIAC_3 EIAT_SKILL_POWER12 EIAT_DURA_2 FOO7
  RESULT_VARIABLE rc3 OUTPUT_VARIABLE codes ERROR_VARIABLE err3)
file(REMOVE_RECURSE ${root})
if(NOT rc0 EQUAL 0)
  message(FATAL_ERROR "zr-item-tables --demo (${rc0}): ${err0}")
endif()
if(NOT rc1 EQUAL 0 OR NOT listing MATCHES "^读取\\[12\\]个道具信息\n100 木剑 EIT_WEAPON\\(10\\) icon 1001 weight 5 attrs 2\n")
  message(FATAL_ERROR "templates (${rc1}): ${listing}${err1}")
endif()
string(REGEX MATCHALL "\n[0-9]+ " lines "${listing}")
list(LENGTH lines count)
if(NOT count EQUAL 12 OR NOT listing MATCHES "\n107 金币 EIT_NORMAL\\(0\\) icon 1008 weight 0 attrs 1\n"
   OR NOT listing MATCHES "\n111 子鼠 EIT_ZODIAC\\(39\\) icon 1012 weight 1 attrs 2\n")
  message(FATAL_ERROR "templates listing: ${listing}")
endif()
if(rc2 EQUAL 0 OR NOT err2 MATCHES "not a resource root")
  message(FATAL_ERROR "templates of a missing root (${rc2}): ${err2}")
endif()
if(NOT rc3 EQUAL 0 OR NOT codes STREQUAL "4611 7692 -1 -1\n")
  message(FATAL_ERROR "attr (${rc3}): ${codes}${err3}")
endif()
