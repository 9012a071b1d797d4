# A GLNode whose draw handler draws a green quad through "gl" and prints
# "gl ok" on its first call; the shot is green at its centre, which a second
# run reads back: the shot as a sprite filling the view, and a GLNode above
# everything that reads the centre pixel with gl.readPixels.
file(REMOVE ${WORK}/g.png)
file(WRITE ${WORK}/t.lua [=[
local first = true
local prog, buf
local function shader(kind, src)
  local s = gl._createShader(kind) gl._shaderSource(s, src) gl._compileShader(s) return s
end
local node = cc.GLNode:create()
node:registerScriptDrawHandler(function(transform, flags)
  if first then print('gl ok') first = false end
  if not prog then
    prog = gl._createProgram()
    gl._attachShader(prog, shader(0x8B31, 'attribute vec2 a_pos; void main() { gl_Position = vec4(a_pos, 0.0, 1.0); }'))
    gl._attachShader(prog, shader(0x8B30, 'void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }'))
    gl._bindAttribLocation(prog, 3, 'a_pos')
    gl._linkProgram(prog)
    buf = gl._createBuffer()
    gl._bindBuffer(0x8892, buf)
    gl.bufferData(0x8892, 12, {-0.5, -0.5, 0.5, -0.5, 0.5, 0.5, -0.5, -0.5, 0.5, 0.5, -0.5, 0.5}, 0x88E4)
  end
  gl._useProgram(prog)
  gl._bindBuffer(0x8892, buf)
  gl.enableVertexAttribArray(3)
  gl.vertexAttribPointer(3, 2, 0x1406, false, 0, 0)
  gl.drawArrays(4, 0, 6)
end)
cc.Director:getInstance():getRunningScene():addChild(node)
]=])
execute_process(COMMAND ${TOOL} --frames 2 --shot ${WORK}/g.png ${WORK}/t.lua WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "【LUA-print】gl ok\n" at)
string(REGEX MATCHALL "【LUA-print】gl ok" lines "${out}")
list(LENGTH lines count)
if(NOT rc EQUAL 0 OR at EQUAL -1 OR NOT count EQUAL 1 OR NOT EXISTS ${WORK}/g.png)
  message(FATAL_ERROR "gl node run (${rc}): ${out} ${err}")
endif()
file(WRITE ${WORK}/check.lua [=[
local scene = cc.Director:getInstance():getRunningScene()
local size = cc.Director:getInstance():getWinSize()
local shot = cc.Sprite:create('g.png')
shot:setPosition(size.width / 2, size.height / 2)
scene:addChild(shot)
local probe = cc.GLNode:create()
probe:setGlobalZOrder(1)
local done = false
probe:registerScriptDrawHandler(function()
  if done then return end
  done = true
  local px = gl.readPixels(math.floor(size.width / 2), math.floor(size.height / 2), 1, 1, 0x1908, 0x1401, 4)
  print('centre', px[1], px[2], px[3])
end)
scene:addChild(probe)
]=])
execute_process(COMMAND ${TOOL} --root ${WORK} --frames 1 ${WORK}/check.lua WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "【LUA-print】centre\t0\t255\t0\n" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "g.png is not green at its centre (${rc}): ${out} ${err}")
endif()
