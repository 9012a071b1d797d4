# Writes the demo root, then runs zr-lua-run on it with a script that builds a
# list, a combo box and a progress bar from the scripts' package, fills the
# list with 20 pooled rows and tweens the bar to 75: the counts print at once,
# the bar's value after the last frame (OnDone).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${ROOT_TOOL} ${WORK}/root RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zr-demo-root failed (${rc}): ${err}")
endif()
file(WRITE ${WORK}/t.lua [=[
fairygui.UIPackage:addPackage("ScriptUI/绑定演示")
local list = fairygui.UIPackage:createObject("绑定演示", "Lists"):getChild("list")
local combo = fairygui.UIPackage:createObject("绑定演示", "Menus"):getChild("combo")
bar = fairygui.UIPackage:createObject("绑定演示", "Bars"):getChild("progress")
local root = fairygui.GRoot:getInstance()
root:addChild(list)
root:addChild(combo)
root:addChild(bar)
list:removeChildrenToPool()
for i = 1, 20 do list:addItemFromPool():setText("row " .. i) end
bar:tweenValue(75, 0.2)
print(list:getNumItems(), #combo:getItems())
function OnDone() print(bar:getValue()) end
]=])
execute_process(COMMAND ${TOOL} --root ${WORK}/root --frames 30 ${WORK}/t.lua
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zr-lua-run failed (${rc}): ${out} ${err}")
endif()
foreach(line "【LUA-print】20\t3\n" "【LUA-print】75\n")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing line ${line} in: ${out}")
  endif()
endforeach()
