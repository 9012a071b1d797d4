# zr-world demo writes a resource root; zr-world shot draws its map with 200
# monsters for 60 frames and writes a 1024 x 768 PNG, and again with 100
# monsters and 100 dressed players. Bad options, a missing map and players
# without a look table are refused with a message.
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mktemp failed")
endif()
execute_process(COMMAND ${ZR_WORLD} demo ${work}/root RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "demo failed: ${err}")
endif()
execute_process(COMMAND ${ZR_WORLD} shot --root ${work}/root --map demo --view 32,24 --monsters 200 --frames 60
    --png ${work}/shot.png
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
execute_process(COMMAND ${ZR_WORLD} shot --root ${work}/root --map demo --view 32,24 --humans 100 --monsters 100
    --frames 60 --png ${work}/humans.png
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc5 OUTPUT_VARIABLE out5 ERROR_VARIABLE err5)
# The second demo map draws its own tiles.
execute_process(COMMAND ${ZR_WORLD} shot --root ${work}/root --map demo2 --view 20,16 --frames 2 --png ${work}/demo2.png
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc7 OUTPUT_VARIABLE out7 ERROR_VARIABLE err7)
file(REMOVE ${work}/root/Config/Equip.xml)
execute_process(COMMAND ${ZR_WORLD} shot --root ${work}/root --map demo --view 32,24 --humans 1 --png ${work}/none.png
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc6 OUTPUT_VARIABLE out6 ERROR_VARIABLE err6)
execute_process(COMMAND ${ZR_WORLD} shot --root ${work}/root --map nothere --view 32,24 --png ${work}/none.png
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc2 OUTPUT_VARIABLE out2 ERROR_VARIABLE err2)
execute_process(COMMAND ${ZR_WORLD} shot --root ${work}/root --map demo --view 32,x --png ${work}/none.png
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc3 OUTPUT_VARIABLE out3 ERROR_VARIABLE err3)
execute_process(COMMAND ${ZR_WORLD} shot --root ${work}/root --map ../demo --view 32,24 --png ${work}/none.png
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc4 OUTPUT_VARIABLE out4 ERROR_VARIABLE err4)
set(size "")
if(EXISTS ${work}/shot.png)
  file(READ ${work}/shot.png header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 16 size)
endif()
set(humans_png FALSE)
if(EXISTS ${work}/humans.png)
  set(humans_png TRUE)
endif()
file(REMOVE_RECURSE ${work})
if(NOT rc EQUAL 0 OR NOT out MATCHES "^frame 60: [1-9][0-9]* quads, 200 actors, [1-9][0-9]* effects\n$")
  message(FATAL_ERROR "shot (${rc}): ${out}${err}")
endif()
# The PNG header's width and height: 1024 x 768.
if(NOT size STREQUAL "0000040000000300")
  message(FATAL_ERROR "shot.png size ${size}")
endif()
if(NOT rc5 EQUAL 0 OR NOT humans_png OR NOT out5 MATCHES "^frame 60: [1-9][0-9]* quads, 200 actors, [1-9][0-9]* effects\n$")
  message(FATAL_ERROR "shot with players (${rc5}): ${out5}${err5}")
endif()
if(NOT rc7 EQUAL 0 OR NOT out7 MATCHES "^frame 2: [1-9][0-9]* quads, 0 actors, [0-9]+ effects\n$")
  message(FATAL_ERROR "shot of demo2 (${rc7}): ${out7}${err7}")
endif()
if(rc6 EQUAL 0 OR NOT err6 MATCHES "no player looks: Config/Equip.xml is missing or unreadable under")
  message(FATAL_ERROR "players without looks (${rc6}): ${out6}${err6}")
endif()
if(rc2 EQUAL 0 OR NOT err2 MATCHES "no map nothere under")
  message(FATAL_ERROR "missing map (${rc2}): ${out2}${err2}")
endif()
if(NOT rc3 EQUAL 2 OR NOT err3 MATCHES "bad option --view 32,x")
  message(FATAL_ERROR "bad view (${rc3}): ${out3}${err3}")
endif()
if(rc4 EQUAL 0 OR NOT err4 MATCHES "map names are plain file names")
  message(FATAL_ERROR "map name with a folder (${rc4}): ${out4}${err4}")
endif()
