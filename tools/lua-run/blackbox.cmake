# Runs zr-lua-run on a script that puts a component on the root and prints
# what it reads back; the printed line must be exact. A second script raises
# a Lua error: the tool must exit 1.
file(WRITE ${WORK}/t.lua "local c=fairygui.GComponent:create() c:setSize(200,100) fairygui.GRoot:getInstance():addChild(c) print(c:getWidth(), c:numChildren(), fairygui.GObject:getDraggingObject())\n")
execute_process(COMMAND ${TOOL} --frames 2 ${WORK}/t.lua RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zr-lua-run failed (${rc}): ${err}")
endif()
string(FIND "${out}" "【LUA-print】200\t0\tnil\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "missing line in: ${out}")
endif()
file(WRITE ${WORK}/bad.lua "function OnDone() print('done ' .. tostring(frames)) end\nerror('broken')\n")
execute_process(COMMAND ${TOOL} ${WORK}/bad.lua RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "a script error must exit 1, got ${rc}: ${out}")
endif()
file(WRITE ${WORK}/done.lua "n = 0\nfunction OnDone() print('done', n, fairygui.GRoot:getInstance():numChildren()) end\n")
execute_process(COMMAND ${TOOL} --frames 3 --do "frames 2; click 10 10" ${WORK}/done.lua RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "【LUA-print】done\t0\t" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "OnDone not called (${rc}): ${out} ${err}")
endif()
# Script scheduler entries and the screen capture: a tick every 0.25 s over
# 61 frames of 1/60 s is four ticks; the capture lands in the runner's
# writable folder (its working folder).
file(REMOVE ${WORK}/t.png)
file(WRITE ${WORK}/tick.lua "local s = cc.Node:create():getScheduler()\ns:scheduleScriptFunc(function() print('tick') end, 0.25, false)\ncc.utils:captureScreen(function(ok) print('shot', ok) end, 't.png')\n")
execute_process(COMMAND ${TOOL} --frames 61 ${WORK}/tick.lua WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "【LUA-print】tick\n" ticks "${out}")
list(LENGTH ticks count)
string(FIND "${out}" "【LUA-print】shot\ttrue\n" at)
if(NOT rc EQUAL 0 OR NOT count EQUAL 4 OR at EQUAL -1 OR NOT EXISTS ${WORK}/t.png)
  message(FATAL_ERROR "ticks ${count}, capture (${rc}): ${out} ${err}")
endif()
# The widget module: three 40-high layouts stacked from the top of a 160-high
# vertical box with top margins of 5.
file(WRITE ${WORK}/vbox.lua "local vb = ccui.VBox:create({width = 100, height = 160}) local ks = {}\nfor i = 1, 3 do\n  local k = ccui.Layout:create()\n  local lc = ccui.LayoutComponent:bindLayoutComponent(k)\n  lc:setSize({width = 50, height = 40}) lc:setAnchorPosition({x = 0, y = 0})\n  local p = ccui.LinearLayoutParameter:create() p:setMargin({left = 0, top = 5, right = 0, bottom = 0})\n  k:setLayoutParameter(p) vb:addChild(k) ks[i] = k\nend\nvb:forceDoLayout()\nprint(ks[1]:getPositionY(), ks[2]:getPositionY(), ks[3]:getPositionY())\n")
execute_process(COMMAND ${TOOL} --frames 1 ${WORK}/vbox.lua RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "【LUA-print】115\t70\t25\n" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "vertical box line missing (${rc}): ${out} ${err}")
endif()
# The widget module's controls: a button named "ok" centred in the view,
# found by name as a button, and clicked by the window system's mouse.
file(WRITE ${WORK}/button.lua "local layout = ccui.Layout:create() layout:setContentSize({width = 1024, height = 768})\ncc.Director:getInstance():getRunningScene():addChild(layout)\nlocal b = ccui.Button:create() b:setName('ok') b:setTitleText('OK')\nb:ignoreContentAdaptWithSize(false) b:setContentSize({width = 100, height = 40}) b:setPosition(512, 384)\nlayout:addChild(b)\nb:addClickEventListener(function() print('click') end)\nprint(tolua.type(ccui.Helper:seekWidgetByName(layout, 'ok')))\n")
execute_process(COMMAND ${TOOL} --do "click 512 384" --frames 5 ${WORK}/button.lua RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "【LUA-print】ccui.Button\n【LUA-print】click\n" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "button lines missing (${rc}): ${out} ${err}")
endif()
