# zr-item-tables writes the demo's item workbook; zr-items reads it back through
# the client's item service and reads attribute texts as the workbook's
# attribute columns do; it replays the item messages of the demo peer's
# scenario (written by zr-demo-root) into the item service.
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
execute_process(COMMAND ${DEMO_ROOT} --scenarios ${root}/scenarios.txt RESULT_VARIABLE rc4 ERROR_VARIABLE err4)
execute_process(COMMAND ${ZR_ITEMS} replay ${root}/tables ${root}/scenarios.txt WORKING_DIRECTORY ${root}
  RESULT_VARIABLE rc5 OUTPUT_VARIABLE replay ERROR_VARIABLE err5)
execute_process(COMMAND ${ZR_ITEMS} replay ${root}/tables ${root}/scenarios.txt nosuch WORKING_DIRECTORY ${root}
  RESULT_VARIABLE rc6 ERROR_VARIABLE err6)
file(WRITE ${root}/bad.txt "scenario demo\nphase enter\n0 1703020 items=1:2\nend\n")
execute_process(COMMAND ${ZR_ITEMS} replay ${root}/tables ${root}/bad.txt WORKING_DIRECTORY ${root}
  RESULT_VARIABLE rc7 ERROR_VARIABLE err7)
# The look table: an Item with a shared outside look and a hair-hiding dress look
# per sex, read back through the equipment service.
file(WRITE ${root}/looks/Config/Equip.xml "<?xml version='1.0'?><Settings>
<Item id='10002'><Config type='outside' pkg='Hum' start='600' frame='8'/></Item>
<Item id='10003'><Config type='outside' pkg='hum' start='10' sex='0'/><Config type='outside' pkg='hum2' start='20' sex='1' hide_hair='true'/></Item>
</Settings>")
execute_process(COMMAND ${ZR_ITEMS} look ${root}/looks 10002 RESULT_VARIABLE rc8 OUTPUT_VARIABLE look8 ERROR_VARIABLE err8)
execute_process(COMMAND ${ZR_ITEMS} look ${root}/looks 10003 RESULT_VARIABLE rc9 OUTPUT_VARIABLE look9 ERROR_VARIABLE err9)
execute_process(COMMAND ${ZR_ITEMS} look ${root}/looks 7 RESULT_VARIABLE rc10 ERROR_VARIABLE err10)
# The tooltip of the demo root's wooden sword for a level-1 warrior.
execute_process(COMMAND ${DEMO_ROOT} ${root}/demo RESULT_VARIABLE rc11 ERROR_VARIABLE err11)
execute_process(COMMAND ${ZR_ITEMS} tip ${root}/demo 100 WORKING_DIRECTORY ${root}
  RESULT_VARIABLE rc12 OUTPUT_VARIABLE tip12 ERROR_VARIABLE err12)
execute_process(COMMAND ${ZR_ITEMS} tip ${root}/demo 999 WORKING_DIRECTORY ${root}
  RESULT_VARIABLE rc13 ERROR_VARIABLE err13)
file(REMOVE_RECURSE ${root})
if(NOT rc8 EQUAL 0 OR NOT look8 STREQUAL "10002 outside col0 pkg=hum start=600 frame=8; hide_hair=0\n")
  message(FATAL_ERROR "look 10002 (${rc8}): ${look8}${err8}")
endif()
if(NOT rc9 EQUAL 0 OR NOT look9 STREQUAL "10003 outside col0 pkg=hum start=10 frame=1; hide_hair=1\n10003 outside col1 pkg=hum2 start=20 frame=1; hide_hair=1\n")
  message(FATAL_ERROR "look 10003 (${rc9}): ${look9}${err9}")
endif()
if(rc10 EQUAL 0 OR NOT err10 MATCHES "no look 7")
  message(FATAL_ERROR "look of a missing id (${rc10}): ${err10}")
endif()
if(NOT rc11 EQUAL 0)
  message(FATAL_ERROR "zr-demo-root (${rc11}): ${err11}")
endif()
if(NOT rc12 EQUAL 0 OR NOT tip12 MATCHES "^name: ``<font color='#ffffff' size='14'>木剑</font>``\n"
   OR NOT tip12 MATCHES "\ntype: <font color='#ffffff' size='12'>类型：[^<]*</font><br/><font color='#ffffff' size='12'>重量：5</font>"
   OR NOT tip12 MATCHES "持久：5/5</font>\nextra: \nleft: "
   # The left column: the divider, class 0's title and the attack range with its tab, each line in its margins.
   OR NOT tip12 MATCHES "\nleft: <img src='Image/Tips/Divider.png'  width='1'/><br/>``<font color='255'>基础属性</font>``<br/>``<font color='#[0-9a-f]+'>攻击</font><font color='#ffffff'>\t2-5</font>``\nright: \ntop: \ndescription: ")
  message(FATAL_ERROR "tip 100 (${rc12}): ${tip12}${err12}")
endif()
if(rc13 EQUAL 0 OR NOT err13 MATCHES "no item 999")
  message(FATAL_ERROR "tip of a missing id (${rc13}): ${err13}")
endif()
if(NOT rc0 EQUAL 0)
  message(FATAL_ERROR "zr-item-tables --demo (${rc0}): ${err0}")
endif()
if(NOT rc1 EQUAL 0 OR NOT listing MATCHES "^读取\\[13\\]个道具信息\n100 木剑 EIT_WEAPON\\(10\\) icon 1001 weight 5 attrs 2\n")
  message(FATAL_ERROR "templates (${rc1}): ${listing}${err1}")
endif()
string(REGEX MATCHALL "\n[0-9]+ " lines "${listing}")
list(LENGTH lines count)
if(NOT count EQUAL 13 OR NOT listing MATCHES "\n107 金币 EIT_NORMAL\\(0\\) icon 1008 weight 0 attrs 1\n"
   OR NOT listing MATCHES "\n111 子鼠 EIT_ZODIAC\\(39\\) icon 1012 weight 1 attrs 2\n")
  message(FATAL_ERROR "templates listing: ${listing}")
endif()
if(rc2 EQUAL 0 OR NOT err2 MATCHES "not a resource root")
  message(FATAL_ERROR "templates of a missing root (${rc2}): ${err2}")
endif()
if(NOT rc3 EQUAL 0 OR NOT codes STREQUAL "4611 7692 -1 -1\n")
  message(FATAL_ERROR "attr (${rc3}): ${codes}${err3}")
endif()
if(NOT rc4 EQUAL 0)
  message(FATAL_ERROR "zr-demo-root --scenarios (${rc4}): ${err4}")
endif()
# The bag list, then the storage and hero bag beside it, the two ground items
# and the potion's count change from 5 to 8.
if(NOT rc5 EQUAL 0
   OR NOT replay MATCHES "after peer 1703020\nbag 0: 金创药\\(小量\\) x5 id=1001 slot=0\nbag 1: 魔法药\\(小量\\) x3 id=1002 slot=1\nbag 6: 木剑 x1 id=1003 slot=6\n"
   OR NOT replay MATCHES "\nstorage 1: 金币 x500 id=2002 slot=1\n"
   OR NOT replay MATCHES "\nhero 1: 金创药\\(小量\\) x2 id=3002 slot=1\n"
   OR NOT replay MATCHES "\nground: 金币 x250 at 34,24 id=5001\n"
   OR NOT replay MATCHES "after peer 1703236 1001\nbag 0: 金创药\\(小量\\) x8 id=1001 slot=0\n")
  message(FATAL_ERROR "replay (${rc5}): ${replay}${err5}")
endif()
if(rc6 EQUAL 0 OR NOT err6 MATCHES "no scenario named 'nosuch'")
  message(FATAL_ERROR "replay of a missing scenario (${rc6}): ${err6}")
endif()
if(rc7 EQUAL 0 OR NOT err7 MATCHES "line 3")
  message(FATAL_ERROR "replay of a bad scenario file (${rc7}): ${err7}")
endif()
