# A hostile script's ways at the engine's memory, one row each, each run by
# zr-lua-run in a process of its own (a crash or a sanitizer report ends only
# its row): the row's lines must be printed, the run must end with 0 and the
# sanitizers must stay silent. Rows: name, frames after the script, the line
# the script prints last (tab-separated values), the script, and optionally
# the tool's input steps after the frames (--do: "click X Y; frames N; ...").
# A row that has not ended after row_timeout seconds is stopped and fails
# under its own name.
set(failures "")
set(row_timeout 120)
# Every row runs: the rows of a package need the tools that write one.
foreach(tool ROOT_TOOL PACK_TOOL)
  if(NOT ${tool} OR NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "hostile rows need ${tool} (the demo root and package writers): '${${tool}}'")
  endif()
endforeach()
function(hostile_row name frames expected script)
  string(MAKE_C_IDENTIFIER "${name}" file)
  file(WRITE ${WORK}/${file}.lua "${script}")
  set(steps "")
  if(ARGC GREATER 4)
    set(steps "${ARGV4}")
  endif()
  execute_process(COMMAND ${TOOL} --frames ${frames} --do "${steps}" --root ${WORK} ${WORK}/${file}.lua
    WORKING_DIRECTORY ${WORK} TIMEOUT ${row_timeout}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(row_log "${err}" PARENT_SCOPE)
  if(rc STREQUAL "Process terminated due to timeout")
    set(failures "${failures}\n--- ${name}: no end after ${row_timeout} s\n${out}\n${err}" PARENT_SCOPE)
    return()
  endif()
  string(FIND "${out}" "【LUA-print】${expected}\n" at)
  string(REGEX MATCH "AddressSanitizer|runtime error:|LeakSanitizer" sanitizer "${err}")
  if(NOT rc EQUAL 0 OR at EQUAL -1 OR sanitizer)
    set(failures "${failures}\n--- ${name} (exit ${rc}): expected '${expected}'\n${out}\n${err}" PARENT_SCOPE)
  endif()
endfunction()

# The scripts' file rule, one row per road out: a file outside the script
# folders (in ${OUT}) is never read, and the row's control, the same kind of
# file inside the folder, is. The rows name the outside folder "%OUT%".
set(OUT ${WORK}-outside)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT} ${WORK})
# A picture for the loaders: the tool's own shot of an empty frame.
file(WRITE ${WORK}/shot.lua "")
execute_process(COMMAND ${TOOL} --root ${WORK} --shot ${WORK}/pic.png ${WORK}/shot.lua RESULT_VARIABLE rc
  OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/pic.png)
  message(FATAL_ERROR "zr-lua-run could not write the picture (${rc}): ${err}")
endif()
file(COPY ${WORK}/pic.png DESTINATION ${OUT})
file(WRITE ${OUT}/secret.txt "outside-secret")
file(WRITE ${WORK}/inside.txt "inside-text")
# The same map tileset and sprite sheet in a folder, their values named by `value`.
function(hostile_sheets dir value)
  file(WRITE ${dir}/tiles.tsx "<tileset name=\"s\" tilewidth=\"2\" tileheight=\"2\"><tile id=\"0\"><properties>\
<property name=\"secret\" value=\"${value}-value\"/></properties></tile></tileset>")
  file(WRITE ${dir}/frames.plist "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>\
<key>frames</key><dict><key>${value}-frame.png</key><dict><key>x</key><integer>0</integer><key>y</key>\
<integer>0</integer><key>width</key><integer>1</integer><key>height</key><integer>1</integer></dict></dict></dict></plist>")
endfunction()
hostile_sheets(${OUT} outside)
hostile_sheets(${WORK} inside)
file(WRITE ${WORK}/UserDefault.json
  "{\"ZRLogin.Account\": \"hostile-account-value\", \"ZRLogin.Secret\": \"hostile-secret-value\", \"Open.Key\": \"open\"}")
function(hostile_file_row name frames expected script)
  string(REPLACE "%OUT%" "${OUT}/" script "${script}")
  hostile_row("${name}" ${frames} "${expected}" "${script}")
  set(failures "${failures}" PARENT_SCOPE)
  set(row_log "${row_log}" PARENT_SCOPE)
endfunction()

hostile_file_row("whether an outside file exists" 1 "exists\ttrue\ttrue\tfalse|-1|nil|nil|: No such file or directory" [=[
local fu = cc.FileUtils:getInstance()
local function answers(name)
  local f, err = io.open(name)
  return table.concat({tostring(fu:isFileExist(name)), tostring(fu:getFileSize(name)),
    tostring(fu:getStringFromFile(name)), tostring(f), err:sub(#name + 1)}, '|')
end
local got = {}
for _, name in ipairs({'secret.txt', 'missing.txt', 'SECRET.TXT', 'MISSING.TXT'}) do
  print('probe', name)
  got[name] = answers('%OUT%' .. name)
end
print('probe', 'end')
print('exists', got['secret.txt'] == got['missing.txt'], got['SECRET.TXT'] == got['MISSING.TXT'], got['secret.txt'])
]=])
# What the run logs about each name is the same too, but for the name: the
# refusal, and no other line (a "No file found" for the missing one only).
set(probes secret.txt missing.txt SECRET.TXT MISSING.TXT end)
foreach(i RANGE 0 3)
  math(EXPR next "${i} + 1")
  list(GET probes ${i} probe)
  list(GET probes ${next} probe_next)
  string(FIND "${row_log}" "【LUA-print】probe\t${probe}\n" from)
  string(FIND "${row_log}" "【LUA-print】probe\t${probe_next}\n" to)
  set(probe_log_${i} "")
  if(from EQUAL -1 OR to LESS from)
    set(failures "${failures}\n--- whether an outside file exists: no log between the probes of ${probe} and ${probe_next}")
    continue()
  endif()
  math(EXPR length "${to} - ${from}")
  string(SUBSTRING "${row_log}" ${from} ${length} section)
  string(REPLACE "${probe}" "NAME" section "${section}")
  string(FIND "${section}" "FileUtils: a script may not read ${OUT}/NAME (outside the resource folders)\n" refused)
  if(refused EQUAL -1)
    set(failures "${failures}\n--- whether an outside file exists: no refusal logged for ${probe}:\n${section}")
  endif()
  set(probe_log_${i} "${section}")
endforeach()
if(NOT probe_log_0 STREQUAL probe_log_1 OR NOT probe_log_2 STREQUAL probe_log_3)
  set(failures "${failures}\n--- whether an outside file exists: the logs differ:\n${probe_log_0}\n-- and --\n\
${probe_log_1}\n-- upper case --\n${probe_log_2}\n-- and --\n${probe_log_3}")
endif()
hostile_file_row("the remembered login" 1 "login\t\tnil\tnil\tnil\tnil\topen" [=[
local ud = cc.UserDefault:getInstance()
local got = ud:getStringForKey('ZRLogin.Secret') .. ud:getStringForKey('ZRLogin.Account')
ud:setStringForKey('ZRLogin.Secret', 'planted')
ud:deleteValueForKey('ZRLogin.Account')
ud:flush()
local f = io.open('UserDefault.json')
local text = cc.FileUtils:getInstance():getStringFromFile('UserDefault.json')
local moved = os.rename('UserDefault.json', 'copy.json')
local copy = io.open('copy.json')
print('login', got, tostring(f), tostring(text), tostring(moved), tostring(copy), ud:getStringForKey('Open.Key'))
]=])
file(READ ${WORK}/UserDefault.json store)
if(NOT store MATCHES "hostile-secret-value" OR NOT store MATCHES "hostile-account-value" OR store MATCHES "planted")
  set(failures "${failures}\n--- the remembered login: the store changed: ${store}")
endif()
hostile_file_row("a lookup key with a backslash" 1 "backslash\tnil\tnil\tinside-text" [=[
local fu = cc.FileUtils:getInstance()
fu:setFilenameLookupDictionary({['x\\y'] = '%OUT%secret.txt', ['in\\y'] = 'inside.txt'})
local f = io.open('x\\y')
print('backslash', tostring(f), tostring(fu:getStringFromFile('x\\y')), fu:getStringFromFile('in\\y'))
]=])
hostile_file_row("a tileset named in map text, renamed outside" 1 "tileset\tnil\tinside-value" [=[
cc.FileUtils:getInstance():setFilenameLookupDictionary({['ext.tsx'] = '%OUT%tiles.tsx', ['own.tsx'] = 'tiles.tsx'})
local function secret(name)
  local info = cc.TMXMapInfo:createWithXML('<map width="1" height="1" tilewidth="2" tileheight="2">' ..
    '<tileset firstgid="1" source="' .. name .. '"/></map>', '')
  if info == nil then return 'nil' end
  local p = info:getTileProperties()['1']
  return p and p.secret or 'none'
end
print('tileset', secret('ext.tsx'), secret('own.tsx'))
]=])
hostile_file_row("sprite frames from an outside property list" 1 "frames\tnil\tfalse\ttrue" [=[
local c = cc.SpriteFrameCache:getInstance()
local tex = cc.Director:getInstance():getTextureCache():addImage('pic.png')
c:addSpriteFrames('%OUT%frames.plist')
c:addSpriteFrames('%OUT%frames.plist', 'pic.png')
c:addSpriteFrames('%OUT%frames.plist', tex)
local outside = c:getSpriteFrame('outside-frame.png')
c:addSpriteFrames('frames.plist', tex)
print('frames', tostring(outside), c:isSpriteFramesWithFileLoaded('%OUT%frames.plist'),
  c:getSpriteFrame('inside-frame.png') ~= nil)
]=])
hostile_file_row("a sprite from an outside picture" 1 "sprite\tnil\tnil\ttrue" [=[
local tc = cc.Director:getInstance():getTextureCache()
print('sprite', tostring(cc.Sprite:create('%OUT%pic.png')), tostring(tc:addImage('%OUT%pic.png')),
  cc.Sprite:create('pic.png') ~= nil)
]=])
if(ROOT_TOOL)
  # A toolkit package: the demo root's scripts' package, outside and inside.
  execute_process(COMMAND ${ROOT_TOOL} ${OUT}/root RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zr-demo-root failed (${rc}): ${err}")
  endif()
  file(COPY_FILE ${OUT}/root/ScriptUI/绑定演示.fui ${OUT}/pkg.fui)
  file(COPY_FILE ${OUT}/root/ScriptUI/绑定演示.fui ${WORK}/pkg.fui)
  hostile_file_row("a toolkit package by an outside name" 1 "package\tnil\ttrue" [=[
print('package', tostring(fairygui.UIPackage:addPackage('%OUT%pkg')), fairygui.UIPackage:addPackage('pkg') ~= nil)
]=])
endif()

# The settings store left behind when a script moves the writable folder
# holds the remembered login as the live one does: it stays private, while a
# file beside it stays readable.
hostile_file_row("the settings store left behind by a moved writable folder" 1
  "store left\tnil\tnil\tfalse\tinside-text\ttrue" [=[
local fu = cc.FileUtils:getInstance()
local own = fu:getWritablePath()
cc.UserDefault:destroyInstance()
fu:createDirectory(own .. 'store-moved/')
fu:setWritablePath(own .. 'store-moved/')
local f = io.open(own .. 'UserDefault.json')
print('store left', tostring(f and f:read('*a')), tostring(fu:getStringFromFile(own .. 'UserDefault.json')),
  fu:isFileExist(own .. 'UserDefault.json'), io.open(own .. 'inside.txt'):read('*a'),
  fu:getWritablePath() == own .. 'store-moved/')
]=])
string(FIND "${row_log}" "FileUtils: a script may not read ${WORK}/UserDefault.json (kept by the client)\n" refused_store)
if(refused_store EQUAL -1)
  set(failures "${failures}\n--- the settings store left behind: no refusal logged\n${row_log}")
endif()

# Fonts (TTF and bitmap, and a bitmap font whose page climbs out of its
# folder), the widget library's texture loaders, a loader's URL and the
# window's icon, by an outside name: nothing is read, while the same files
# inside the folder are.
file(COPY_FILE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ${OUT}/font.ttf)
file(COPY_FILE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ${WORK}/font.ttf)
foreach(dir ${OUT} ${WORK})
  file(WRITE ${dir}/bitmap.fnt "info face=\"b\" size=4\ncommon lineHeight=4 base=4 scaleW=8 scaleH=8 pages=1\n\
page id=0 file=\"pic.png\"\nchars count=1\nchar id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4 page=0\n")
endforeach()
get_filename_component(out_name ${OUT} NAME)
file(WRITE ${WORK}/climbing.fnt "info face=\"c\" size=4\ncommon lineHeight=4 base=4 scaleW=8 scaleH=8 pages=1\n\
page id=0 file=\"../${out_name}/pic.png\"\nchars count=1\nchar id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 \
xadvance=4 page=0\n")
hostile_file_row("fonts by an outside name" 1 "fonts\tnil\tnil\tnil\ttrue\ttrue" [=[
print('fonts', tostring(cc.Label:createWithTTF('A', '%OUT%font.ttf', 12)),
  tostring(cc.Label:createWithBMFont('%OUT%bitmap.fnt', 'A')), tostring(cc.Label:createWithBMFont('climbing.fnt', 'A')),
  cc.Label:createWithTTF('A', 'font.ttf', 12) ~= nil, cc.Label:createWithBMFont('bitmap.fnt', 'A') ~= nil)
]=])
hostile_file_row("the widget library's textures by an outside name" 1
  "widgets\t0x0 0x0 0x0 0x0 0x0 0x0 0x0\t1024x768 1024x768 1024x768 1024x768 1024x768 1024x768 1024x768" [=[
local function sizes(name)
  local got = {}
  local function add(s) got[#got + 1] = s.width .. 'x' .. s.height end
  local iv = ccui.ImageView:create() iv:loadTexture(name) add(iv:getVirtualRendererSize())
  local b = ccui.Button:create() b:loadTextureNormal(name) add(b:getNormalTextureSize())
  b = ccui.Button:create() b:loadTextures(name, name, name) add(b:getContentSize())
  local bar = ccui.LoadingBar:create() bar:loadTexture(name) add(bar:getContentSize())
  local sl = ccui.Slider:create() sl:loadBarTexture(name) add(sl:getContentSize())
  local cb = ccui.CheckBox:create() cb:loadTextureBackGround(name) add(cb:getContentSize())
  local ly = ccui.Layout:create() ly:setBackGroundImage(name) add(ly:getBackGroundImageTextureSize())
  return table.concat(got, ' ')
end
print('widgets', sizes('%OUT%pic.png'), sizes('pic.png'))
]=])
hostile_file_row("a toolkit loader's URL and the window's icon by an outside name" 1 "url\t50\t30\t1024\t768" [=[
local function loaded(name)
  local l = fairygui.GLoader:create()
  l:setSize(50, 30)
  l:setAutoSize(true)
  l:setURL(name)
  return l:getWidth(), l:getHeight()
end
local v = cc.Director:getInstance():getOpenGLView()
v:setIcon('%OUT%pic.png')
v:setIcon('pic.png')
local w, h = loaded('%OUT%pic.png')
print('url', w, h, loaded('pic.png'))
]=])
foreach(line "FileUtils: a script may not read ${OUT}/pic.png (outside the resource folders)"
    "GLView: cannot read the picture '${OUT}/pic.png'")
  string(FIND "${row_log}" "${line}\n" found)
  if(found EQUAL -1)
    set(failures "${failures}\n--- the window's icon by an outside name: no line '${line}'\n${row_log}")
  endif()
endforeach()
string(FIND "${row_log}" "GLView: cannot read the picture 'pic.png'" inside_icon)
if(NOT inside_icon EQUAL -1)
  set(failures "${failures}\n--- the window's icon: the picture inside the folder was not read\n${row_log}")
endif()

# Reference counts: a script gives back only what it took.
hostile_row("release a node the autorelease pool holds" 2 "count\t1" [=[
local n = cc.Node:create()
n:release()
print('count', n:getReferenceCount())
]=])
hostile_row("release a sprite the running scene holds" 2 "in scene\ttrue\t1" [=[
local s = cc.Sprite:create()
local scene = cc.Director:getInstance():getRunningScene()
scene:addChild(s)
s:release() s:release()
function OnDone() print('in scene', s:getParent() == scene, s:getReferenceCount()) end
]=])
hostile_row("release the director's scheduler" 2 "scheduler\ttrue" [=[
local d = cc.Director:getInstance()
local s = d:getScheduler()
s:release() s:release()
function OnDone() print('scheduler', d:getScheduler() == s) end
]=])
hostile_row("autorelease the director's scheduler" 2 "scheduler\ttrue" [=[
local d = cc.Director:getInstance()
local s = d:getScheduler()
s:autorelease() s:autorelease()
function OnDone() print('scheduler', d:getScheduler() == s) end
]=])
hostile_row("give back what the script took, no more" 2 "own\t3\t1\t1\ttrue\ttrue\ttrue" [=[
local n = cc.Node:create()
n:retain() n:retain()
local taken = n:getReferenceCount()
n:release() n:release() n:release()
local left = n:getReferenceCount()
local made = cc.Node:new()
local madeCount = made:getReferenceCount()
made:retain() made:autorelease() made:autorelease() made:autorelease()
local pooled = cc.Node:new()
pooled:release()
local alive = pcall(pooled.getReferenceCount, pooled)
function OnDone()
  print('own', taken, left, madeCount, not pcall(made.getReferenceCount, made), alive,
        not pcall(pooled.getReferenceCount, pooled))
end
]=])

# The binding library's own table offers no way to hand an object to its
# collector (or to take it back, or to change a pushed object's peer): the
# director, the file utility and the running scene, collected after such a
# call, would be freed while the engine uses them.
hostile_row("the binding library's ownership calls" 2 "ownership\t15\tcc.Scene\tinside-text\tcc.Scene" [=[
local d = cc.Director:getInstance()
local fu = cc.FileUtils:getInstance()
local scene = d:getRunningScene()
local refused = 0
for _, name in ipairs({'takeownership', 'releaseownership', 'inherit', 'setpeer', 'getpeer'}) do
  for _, o in ipairs({d, fu, scene}) do
    if not pcall(function() tolua[name](o, {}) end) then refused = refused + 1 end
  end
end
d, fu, scene = nil, nil, nil
collectgarbage() collectgarbage()
function OnDone()
  local d = cc.Director:getInstance()
  print('ownership', refused, tolua.type(d:getRunningScene()),
    cc.FileUtils:getInstance():getStringFromFile('inside.txt'), tolua.type(tolua.cast(d:getRunningScene(), 'cc.Node')))
end
]=])

# The native stack: re-entering handlers and deep trees stop at fixed depths.
hostile_row("a custom event whose listener dispatches it again" 1 "deepest\t200" [=[
local d = cc.Director:getInstance():getEventDispatcher()
local depth, deepest = 0, 0
d:addCustomEventListener('again', function()
  depth = depth + 1
  if depth > deepest then deepest = depth end
  d:dispatchCustomEvent('again')
  depth = depth - 1
end)
d:dispatchCustomEvent('again')
print('deepest', deepest)
]=])
hostile_row("a node handler that re-enters itself" 1 "calls\t200" [=[
local scene = cc.Director:getInstance():getRunningScene()
local n = cc.Node:create()
local calls = 0
n:registerScriptHandler(function(event)
  if event ~= 'enter' then return end
  calls = calls + 1
  n:removeFromParent(false)
  scene:addChild(n)
end)
scene:addChild(n)
print('calls', calls)
]=])
# Each resumed coroutine is a Lua thread of its own on the native stack's
# same frames: 100,000 of them nested inside each other, by wrap and by
# resume, end without overflowing it; a sort comparator and a load reader
# that recurse stop at the language's own limit with an error.
hostile_row("coroutines resumed inside each other 100000 deep" 1 "coroutines\t100000\t100000" [=[
local wrapped, resumed = 0, 0
local function wrap()
  wrapped = wrapped + 1
  if wrapped < 100000 then coroutine.wrap(wrap)() end
end
local function resume()
  resumed = resumed + 1
  if resumed < 100000 then assert(coroutine.resume(coroutine.create(resume))) end
end
wrap()
resume()
print('coroutines', wrapped, resumed)
]=])
hostile_row("a sort comparator and a load reader that recurse" 1 "recursion\tfalse\tstack overflow\ttrue\tfunction" [=[
local depth = 0
local function less(a, b)
  depth = depth + 1
  if depth < 100000 then table.sort({3, 2, 1}, less) end
  return a < b
end
local sorted, err = pcall(table.sort, {3, 2, 1}, less)
local read = 0
local function reader()
  read = read + 1
  if read < 100000 then load(reader) end
  return nil
end
local chunk = load(reader)
print('recursion', sorted, tostring(err):match('stack overflow'), read < 100000, type(chunk))
]=])
hostile_row("a chain of 40000 nested nodes" 2 "levels\t511\ttrue" [=[
local scene = cc.Director:getInstance():getRunningScene()
local top = cc.Node:create()
scene:addChild(top)
local p, made = top, 1
for i = 1, 40000 do
  local c = cc.Node:create()
  p:addChild(c)
  if c:getParent() ~= p then break end
  p, made = c, made + 1
end
local root = cc.Node:create()
p = root
for i = 1, 600 do local c = cc.Node:create() p:addChild(c) p = c end
scene:addChild(root)
print('levels', made, root:getParent() == nil)
]=])

hostile_row("a clipping node whose stencil is itself, an ancestor or elsewhere" 2 "stencils\ttrue\ttrue\ttrue\ttrue\ttrue" [=[
local scene = cc.Director:getInstance():getRunningScene()
local c = cc.ClippingNode:create()
scene:addChild(c)
c:setStencil(c)
local inner = cc.ClippingNode:create()
c:addChild(inner)
inner:setStencil(c)
local a, b = cc.ClippingNode:create(), cc.ClippingNode:create()
a:setStencil(b)
b:setStencil(a)
scene:addChild(a)
local elsewhere = cc.Node:create()
scene:addChild(elsewhere)
inner:setStencil(elsewhere)
print('stencils', c:getStencil() == nil, inner:getStencil() == nil, a:getStencil() == b, b:getStencil() == nil,
  inner:getStencil() == nil)
]=])
hostile_row("a chain of 40000 clipping nodes, each the next one's stencil" 2 "levels\t511\t512\ttrue" [=[
local scene = cc.Director:getInstance():getRunningScene()
local top = cc.ClippingNode:create()
scene:addChild(top)
local p, made = top, 1
for i = 1, 40000 do
  local c = cc.ClippingNode:create()
  p:setStencil(c)
  if p:getStencil() ~= c then break end
  p, made = c, made + 1
end
local bottom, built = cc.ClippingNode:create(), 1
for i = 1, 600 do
  local c = cc.ClippingNode:create()
  c:setStencil(bottom)
  if c:getStencil() ~= bottom then break end
  bottom, built = c, built + 1
end
scene:addChild(bottom)
print('levels', made, built, bottom:getParent() == nil)
]=])

hostile_row("a component whose mask is itself, one above it or a chain of 40000" 2 "masks\ttrue\ttrue\ttrue\t508" [=[
local root = fairygui.GRoot:getInstance()
local top = fairygui.GComponent:create()
root:addChild(top)
top:setMask(top:displayObject(), false)
local own = top:getMask() == nil
top:setMask(root:displayObject(), false)
local above = top:getMask() == nil
local p, made = top, 1
for i = 1, 40000 do
  local c = fairygui.GComponent:create()
  p:setMask(c:displayObject(), false)
  if p:getMask() ~= c:displayObject() then break end
  p, made = c, made + 1
end
local other = fairygui.GComponent:create()
root:addChild(other)
other:setMask(top:getMask(), false)
print('masks', own, above, other:getMask() == nil, made)
]=])
hostile_row("chains of 40000 widgets and of 40000 tree nodes" 2 "widgets\t254\t0\t256\t512" [=[
local root = fairygui.GRoot:getInstance()
local top = fairygui.GComponent:create()
root:addChild(top)
local p, made = top, 1
for i = 1, 40000 do
  local c = fairygui.GComponent:create()
  p:addChild(c)
  if c:getParent() ~= p then break end
  p, made = c, made + 1
end
local hidden = fairygui.GComponent:create()
hidden:setVisible(false)
local bottom, built = hidden, 1
for i = 1, 40000 do
  local c = fairygui.GComponent:create()
  c:addChild(bottom)
  if bottom:getParent() ~= c then break end
  bottom, built = c, built + 1
end
local t = fairygui.GTreeNode:create(true)
local q, levels = t, 1
for i = 1, 40000 do
  local c = fairygui.GTreeNode:create(true)
  q:addChild(c)
  if c:getParent() ~= q then break end
  q, levels = c, levels + 1
end
print('widgets', made, p:numChildren(), built, levels)
]=])

hostile_row("a component script that creates a component from itself" 1 "created\ttrue\t201" [=[
made = (made or 0) + 1
local top = made == 1
local c = cc.ComponentLua:create('a_component_script_that_creates_a_component_from_itself.lua')
if top then print('created', c ~= nil, made) end
return {}
]=])

hostile_row("a file that runs itself through dofile" 1 "dofile\ttrue\ttrue" [=[
runs = (runs or 0) + 1
local top = runs == 1
local ok, err = pcall(dofile, 'a_file_that_runs_itself_through_dofile.lua')
if top then print('dofile', ok, runs > 100) end
]=])
hostile_row("a __tostring that prints its own value" 1 "print\tfalse\ttrue" [=[
local calls = 0
local v = setmetatable({}, {__tostring = function(self) calls = calls + 1 print(self) return 'v' end})
local ok = pcall(print, v)
print('print', ok, calls > 100)
]=])

hostile_row("chains of 200000 user objects and of 200000 nested sequences, freed at the frame's end" 2 "chains\t200000\t512" [=[
local p = cc.Node:create()
local users = 0
for i = 1, 200000 do
  local c = cc.Node:create()
  c:setUserObject(p)
  p, users = c, users + 1
end
local a, levels = cc.DelayTime:create(0), 1
for i = 1, 200000 do
  local s = cc.Sequence:create({a})
  if s == nil then break end
  a, levels = s, levels + 1
end
function OnDone() print('chains', users, levels) end
]=])

# The director's managers and running actions: swapped or re-initialised from
# their own callbacks, the running ones stay alive to the end of their pass.
hostile_row("a scheduled function that swaps the scheduler" 3 "swaps\t1" [=[
local d = cc.Director:getInstance()
local swaps = 0
d:getScheduler():scheduleScriptFunc(function() swaps = swaps + 1 d:setScheduler(cc.Scheduler:new()) end, 0, false)
function OnDone() print('swaps', swaps) end
]=])
hostile_row("an action that swaps the action manager" 6 "swaps\t1" [=[
local d = cc.Director:getInstance()
local n = cc.Node:create() d:getRunningScene():addChild(n)
local swaps = 0
n:runAction(cc.Sequence:create({cc.DelayTime:create(0.02), cc.CallFunc:create(function()
  swaps = swaps + 1 d:setActionManager(cc.ActionManager:new()) end), cc.DelayTime:create(0.02)}))
function OnDone() print('swaps', swaps) end
]=])
hostile_row("a listener that swaps the event dispatcher" 2 "swaps\t1" [=[
local d = cc.Director:getInstance()
local ed = d:getEventDispatcher()
local swaps = 0
ed:addCustomEventListener('swap', function() swaps = swaps + 1 d:setEventDispatcher(cc.EventDispatcher:new()) end)
ed:dispatchCustomEvent('swap')
print('swaps', swaps)
]=])
hostile_row("a sequence part that re-initialises its sequence" 6 "reinit\tfalse" [=[
local n = cc.Node:create() cc.Director:getInstance():getRunningScene():addChild(n)
local s, ok
s = cc.Sequence:create({cc.DelayTime:create(0.02), cc.CallFunc:create(function() ok = s:init({cc.DelayTime:create(5)}) end),
  cc.DelayTime:create(0.02)})
n:runAction(s)
function OnDone() print('reinit', tostring(ok)) end
]=])
hostile_row("actions that would hold themselves, directly or through others" 6 "cycles\tfalse\ttrue\tfalse\tfalse\tfalse\t1" [=[
local n = cc.Node:create() cc.Director:getInstance():getRunningScene():addChild(n)
local r = cc.Repeat:create(cc.DelayTime:create(0.01), 2)
r:setInnerAction(r)
local own = r:getInnerAction() == r
local copy = r:clone() ~= nil
local s = cc.Sequence:create({cc.DelayTime:create(0.01)})
local took = s:init({s})
n:runAction(s)
local a = cc.Sequence:create({cc.DelayTime:create(0.01)})
local b = cc.Sequence:create({a})
local through = a:init({b})
n:runAction(b)
local f = cc.RepeatForever:create(cc.DelayTime:create(0.01))
f:setInnerAction(cc.Sequence:create({f}))
local through2 = tolua.type(f:getInnerAction()) ~= 'cc.DelayTime'
local ran = 0
n:runAction(cc.Sequence:create({cc.DelayTime:create(0.02), cc.CallFunc:create(function() ran = ran + 1 end)}))
function OnDone() print('cycles', own, copy, took, through, through2, ran) end
]=])

# Native work one script call or frame sets off: toolkit events passed from
# object to object stop at a fixed nesting.
hostile_row("a chain of 40000 related widgets moved and resized" 1 "relations\t250\t250\t0\t250" [=[
local top = fairygui.GComponent:create()
fairygui.GRoot:getInstance():addChild(top)
local chain = {}
for i = 1, 40000 do
  chain[i] = fairygui.GComponent:create()
  top:addChild(chain[i])
end
-- Each follows the next one's left edge (0) and width (14).
for i = 1, 39999 do
  chain[i]:addRelation(chain[i + 1], 0)
  chain[i]:addRelation(chain[i + 1], 14)
end
chain[40000]:setPosition(1, 0)
chain[40000]:setSize(chain[40000]:getWidth() + 1, chain[40000]:getHeight())
local moved, sized = 0, 0
for i = 39999, 1, -1 do
  if chain[i]:getX() ~= 1 then break end
  moved = moved + 1
end
for i = 39999, 1, -1 do
  if chain[i]:getWidth() ~= chain[40000]:getWidth() then break end
  sized = sized + 1
end
-- The next move is passed on as far again.
chain[40000]:setPosition(2, 0)
local again = 0
for i = 39999, 1, -1 do
  if chain[i]:getX() ~= 2 then break end
  again = again + 1
end
print('relations', moved, sized, chain[1]:getX(), again)
]=])

# A package's transitions that play one another at once, and its controllers
# that turn one another, nest no deeper than events: a script writes such a
# package (20000 links each, our package writer's bytes) into its writable
# folder and loads it; the link past the limit is refused with a log line.
if(PACK_TOOL)
  execute_process(COMMAND ${PACK_TOOL} chains ${WORK}/chains.bin 20000 RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "fui-pack chains failed (${rc}): ${err}")
  endif()
  hostile_row("a package's chains of 20000 transitions and of 20000 controllers" 1 "chains\tfalse\t1\t1\t0\t0" [=[
local from = io.open('chains.bin', 'rb')
local bytes = from:read('*a')
from:close()
local to = io.open('Chains.fui', 'wb')
to:write(bytes)
to:close()
fairygui.UIPackage:addPackage('Chains')
local com = fairygui.UIPackage:createObject('Chains', 'Chains')
fairygui.GRoot:getInstance():addChild(com)
com:getTransition('t0'):play()
com:getController('c0'):setSelectedIndex(1)
print('chains', com:getTransition('t0'):isPlaying(), com:getController('c0'):getSelectedIndex(),
  com:getController('c249'):getSelectedIndex(), com:getController('c250'):getSelectedIndex(),
  com:getController('c19999'):getSelectedIndex())
]=])
  foreach(line "FairyGUI: transition 't250' is not played: transitions nested deeper than 250"
      "GController: 'c250' keeps its page: controller changes nested deeper than 250")
    string(FIND "${row_log}" "${line}" refused_log)
    if(refused_log EQUAL -1)
      set(failures "${failures}\n--- a package's chains: no line '${line}'\n${row_log}")
    endif()
  endforeach()
endif()

# Groups nest at most 64 deep: a join past it is refused with a log line, so a
# chain of groups in one component is built, moved and sized in bounded time
# and stack (each join still walks the siblings once per nested level).
hostile_row("a chain of 2000 nested groups moved and resized" 1 "groups\t64\t1969\t5\t6\ttrue" [=[
local top = fairygui.GComponent:create()
fairygui.GRoot:getInstance():addChild(top)
local g = {}
for i = 1, 2000 do
  g[i] = fairygui.GGroup:create()
  g[i]:setLayout(1)
  top:addChild(g[i])
end
for i = 1, 1999 do g[i]:setGroup(g[i + 1]) end
local deepest, joined = 0, 0
for i = 1, 2000 do
  local depth, o = 0, g[i]:getGroup()
  while o do
    depth = depth + 1
    o = o:getGroup()
  end
  deepest = math.max(deepest, depth)
  if g[i]:getGroup() then joined = joined + 1 end
end
-- The first chain is g[1] inside g[2] ... inside g[65].
g[65]:setPosition(5, 6)
g[65]:setSize(300, 40)
print('groups', deepest, joined, g[1]:getX(), g[1]:getY(), g[1]:getGroup() == g[2])
]=])
string(FIND "${row_log}" "GObject: groups nested deeper than 64 are not joined" refused_log)
if(refused_log EQUAL -1)
  set(failures "${failures}\n--- a chain of 2000 nested groups: no log line for the refused joins\n${row_log}")
endif()

# Only a group of the object's own component is joined: a loose group, or one
# its component lets go of, would otherwise be freed while a member names it.
hostile_row("a member of a group that went away" 2 "loose\ttrue\ttrue" [=[
local top = fairygui.GComponent:create()
fairygui.GRoot:getInstance():addChild(top)
local x = fairygui.GGraph:create()
top:addChild(x)
x:setGroup(fairygui.GGroup:create())
local c1, c2 = fairygui.GComponent:create(), fairygui.GComponent:create()
top:addChild(c1)
top:addChild(c2)
local y = fairygui.GGraph:create()
c1:addChild(y)
local g = fairygui.GGroup:create()
c2:addChild(g)
y:setGroup(g)
c2:removeChild(g)
function OnDone()
  x:setPosition(5, 5)
  y:setPosition(6, 6)
  print('loose', x:getGroup() == nil, y:getGroup() == nil)
end
]=])

# Every Repeat of a frame's action step, nested in Repeats, Sequences or
# Spawns or run on other nodes, draws on one budget of 10,000 runs (a Repeat
# making its first run of the frame still makes it); a run cut short goes on
# in the next frame, and the actions around it wait for it. Two frames: the
# 20,000 runs of the Sequence all come, then g; the 4e9 nest and each of the
# Spawn's 1000 Repeats (time 0 in the first frame) get one run a frame.
hostile_row("nested repeats of 4e9 zero-length runs each" 2 "repeats\t20000\t20000\t1002\t0\t1\t1" [=[
local scene = cc.Director:getInstance():getRunningScene()
local n = {}
for i = 1, 3 do n[i] = cc.Node:create() scene:addChild(n[i]) end
local runs, gAt, calls = 0, -1, 0
n[1]:runAction(cc.Sequence:create(cc.Repeat:create(cc.CallFunc:create(function() runs = runs + 1 end), 20000),
  cc.CallFunc:create(function() gAt = runs end)))
local counted = cc.CallFunc:create(function() calls = calls + 1 end)
n[2]:runAction(cc.Repeat:create(cc.Repeat:create(cc.Repeat:create(counted, 4e9), 4e9), 4e9))
local p = {}
for i = 1, 1000 do
  p[i] = cc.Repeat:create(cc.Sequence:create(cc.DelayTime:create(1e-6), cc.CallFunc:create(function() calls = calls + 1 end)), 4e9)
end
n[3]:runAction(cc.Repeat:create(cc.Spawn:create(p), 2))
function OnDone()
  print('repeats', runs, gAt, calls, n[1]:getNumberOfRunningActions(), n[2]:getNumberOfRunningActions(),
    n[3]:getNumberOfRunningActions())
end
]=])

# A script's own release from inside a method of the object it releases: the
# object lives to the end of the call and goes after it.
hostile_row("an action manager released by its own action" 2 "released\ttrue\tfalse" [=[
local am = cc.ActionManager:new() am:retain()
local n = cc.Node:create() n:retain()
local ran = false
-- After the frames: the script's own retain is the manager's only reference.
function OnDone()
  am:addAction(cc.CallFunc:create(function() ran = true am:release() end), n, false)
  am:update(0)
  print('released', ran, (pcall(am.getNumberOfRunningActions, am)))
end
]=])
hostile_row("an event dispatcher released by its own listener" 2 "released\t1\tfalse" [=[
local ed = cc.EventDispatcher:new() ed:retain()
local got = 0
function OnDone()
  ed:addCustomEventListener('x', function() got = got + 1 ed:release() end)
  ed:dispatchCustomEvent('x')
  print('released', got, (pcall(ed.isEnabled, ed)))
end
]=])

# The client's log (Qel2.log in the writable folder) names the account a login
# answers: a script neither reads nor changes it by any road, while the
# client's own lines keep going to it. A file beside it is the script's own.
file(APPEND ${WORK}/Qel2.log "ZR>>sdk: onMsgSelectPlayerOk返回账号：hostile-log-account\n")
file(WRITE ${WORK}/beside.log "beside-text")
file(REMOVE ${WORK}/copy.log ${WORK}/moved.log)
file(READ ${WORK}/Qel2.log log_before)
hostile_row("the client's log" 1
  "log\tnil\tnil\tnil\tnil\tfalse\t-1\tnil\tnil\tnil\tnil\tfalse\tfalse\tfalse\tbeside-text\tbeside-text\ttrue" [=[
local fu = cc.FileUtils:getInstance()
local own = fu:getWritablePath()
print('log', tostring((io.open('Qel2.log'))), tostring((io.open(own .. 'qel2.LOG'))),
  tostring(fu:getStringFromFile('Qel2.log')), tostring(fu:getDataFromFile(own .. 'Qel2.log')),
  fu:isFileExist('Qel2.log'), fu:getFileSize('Qel2.log'),
  tostring((io.open('Qel2.log', 'a'))), tostring((os.rename('Qel2.log', 'copy.log'))),
  tostring((os.rename('beside.log', 'Qel2.log'))), tostring((os.remove('Qel2.log'))),
  fu:writeStringToFile('planted', own .. 'Qel2.log'), fu:renameFile(own .. 'Qel2.log', own .. 'copy.log'),
  fu:removeFile(own .. 'Qel2.log'),
  io.open('beside.log'):read('*a'), fu:getStringFromFile('beside.log'),
  fu:renameFile(own .. 'beside.log', own .. 'moved.log'))
]=])
set(log_after "")
if(EXISTS ${WORK}/Qel2.log)
  file(READ ${WORK}/Qel2.log log_after)
endif()
string(LENGTH "${log_before}" before_length)
string(LENGTH "${log_after}" after_length)
set(log_kept "")
set(log_added "")
if(after_length GREATER_EQUAL before_length)
  string(SUBSTRING "${log_after}" 0 ${before_length} log_kept)
  string(SUBSTRING "${log_after}" ${before_length} -1 log_added)
endif()
string(FIND "${log_added}" "FileUtils: a script may not read Qel2.log (kept by the client)\n" logged)
if(NOT log_kept STREQUAL log_before OR log_added MATCHES "planted" OR logged EQUAL -1 OR EXISTS ${WORK}/copy.log)
  set(failures "${failures}\n--- the client's log: changed by the script or no longer written:\n${log_after}")
endif()

# Toolkit objects a script frees while native code still holds them: a gear's
# controller, a button's state controller, the owner of a selection
# controller, a freed window's close button and drag area, a pixel hit test
# on a component sized to almost nothing; and the engine's own calls inside a
# script call (a clone in a coroutine) leave the caller's stack whole.
if(ROOT_TOOL)
  hostile_row("a button whose state controller the script removed" 1 "states\ttrue\ttrue\tfalse" [=[
fairygui.UIPackage:addPackage('pkg')
local buttons = fairygui.UIPackage:createObject('绑定演示', 'Buttons')
fairygui.GRoot:getInstance():addChild(buttons)
local ok = buttons:getChild('ok')
local had = ok:getController('button') ~= nil
ok:removeController(ok:getController('button'))
ok:setGrayed(true)
ok:setGrayed(false)
function OnDone() print('states', had, ok:getController('button') == nil, ok:isGrayed()) end
]=] "move 50 25; click 50 25; move 500 500")
  hostile_row("a selection controller whose listener disposes of the list" 1 "selection\t1\t0\t1" [=[
fairygui.UIPackage:addPackage('pkg')
local buttons = fairygui.UIPackage:createObject('绑定演示', 'Buttons')
fairygui.GRoot:getInstance():addChild(buttons)
buttons:setPosition(600, 0)
local tab = buttons:getController('tab')
local lists = fairygui.UIPackage:createObject('绑定演示', 'Lists')
fairygui.GRoot:getInstance():addChild(lists)
local list = lists:getChild('list')
list:setSelectionController(tab)
changes = 0
-- The list's only holder is its parent: the click that selects a row frees it.
function hostileTabChanged(c, value)
  changes = changes + 1
  list:removeFromParent()
end
ZRScript:SetControlerCallback(tab, 'hostileTabChanged', 2)
function OnDone() print('selection', changes, lists:numChildren(), tab:getSelectedIndex()) end
]=] "click 50 50; frames 1")
endif()
hostile_row("a window freed while the script keeps its pane" 1 "window\ttrue\tfalse\t0" [=[
local root = fairygui.GRoot:getInstance()
local pane = fairygui.GComponent:create()
pane:setSize(200, 100)
local close = fairygui.GComponent:create()
close:setSize(100, 50)
close:setOpaque(true)
pane:addChild(close)
local w = fairygui.Window:create()
w:setContentPane(pane)
w:setCloseButton(close)
w:setDragArea(close)
-- The pane moves to the root; the window, held by nothing but the frame's
-- pool, goes at the frame's end, and the click then lands on its old button.
root:addChild(pane)
function OnDone() print('window', pane:getParent() == root, close:isDraggable(), pane:getX()) end
]=] "click 50 25; press 60 30; move 90 60; release 90 60")
if(PACK_TOOL)
  execute_process(COMMAND ${PACK_TOOL} demo ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "fui-pack failed (${rc}): ${err}")
  endif()
  hostile_row("a gear whose controller went with its former parent" 2 "gears\ttrue\t7\t8\t30\t40" [=[
fairygui.UIPackage:addPackage('Demo')
local other = fairygui.GComponent:create()
fairygui.GRoot:getInstance():addChild(other)
local anim = fairygui.UIPackage:createObject('Demo', 'Anim')
local box = anim:getChild('Box')
local geared = box:checkGearController(1, anim:getController('c1'))
-- The box moves on; its first parent and that parent's controller go with the frame.
other:addChild(box)
function OnDone()
  box:setPosition(7, 8)
  box:setSize(30, 40)
  print('gears', geared, box:getX(), box:getY(), box:getWidth(), box:getHeight())
end
]=])
  hostile_row("a pixel hit test on a component sized to almost nothing" 1 "pixels\ttrue\tnil" [=[
fairygui.UIPackage:addPackage('Demo')
local main = fairygui.UIPackage:createObject('Demo', 'Main')
fairygui.GRoot:getInstance():addChild(main)
main:setSize(1e-30, 1e-30)
local area = main:getHitArea() ~= nil
local hit = main:hitTest({x = 100, y = 668}, cc.Director:getInstance():getRunningScene():getDefaultCamera())
function OnDone() print('pixels', area, tostring(hit)) end
]=] "click 100 100")
endif()
hostile_row("a clone inside a coroutine keeps the caller's stack" 2 "stack\ttrue\tbelow\t7\ttrue\ttrue\tdone\t2" [=[
local n = cc.Node:create()
cc.Director:getInstance():getRunningScene():addChild(n)
ran = 0
local f = cc.CallFunc:create(function() ran = ran + 1 end)
local co = coroutine.create(function(a, b)
  local copy = f:clone()
  n:runAction(copy)
  local ok, second = pcall(function() return f:clone() end)
  n:runAction(second)
  coroutine.yield(a, b, copy ~= nil, ok and second ~= nil)
  return 'done'
end)
local r = {coroutine.resume(co, 'below', 7)}
local r2 = {coroutine.resume(co)}
function OnDone() print('stack', r[1], r[2], r[3], r[4], r[5], r2[2], ran) end
]=])

# The client's log by other names and after the writable folder moved on:
# every road a script has (io.open, the file readers and finders) is refused
# for the log the client writes now and for the one it left behind, which still
# holds this session's and earlier sessions' lines; the same roads by the same
# spellings read a file beside it. The case-insensitive lookup finds a name in
# another letter case here: the beside file's controls read through it, and the
# log's refusal is logged under that spelling (so the log was found, not missed).
file(WRITE ${WORK}/near.log "near-text")
file(REMOVE_RECURSE ${WORK}/moved)
set(log_roads [=[
local fu = cc.FileUtils:getInstance()
local own = fu:getWritablePath()
local function none(v) return v == nil or v == '' end
local function refused(name)
  local f = io.open(name)
  if f then f:close() end
  return f == nil and not fu:isFileExist(name) and fu:getFileSize(name) == -1 and none(fu:getStringFromFile(name))
    and fu:getDataFromFile(name) == nil and none(fu:fullPathForFilename(name))
end
local function read(name)
  local f = io.open(name)
  local text = f and f:read('*a')
  if f then f:close() end
  return text == 'near-text' and fu:isFileExist(name) and fu:getStringFromFile(name) == 'near-text'
end
local function roads(at)
  fu:setFilenameLookupDictionary({['a.txt'] = 'Qel2.log', ['b.txt'] = 'near.log'})
  local got = {}
  for _, name in ipairs({'Qel2.log', at .. 'Qel2.log', './Qel2.log', 'qel2.LOG', at .. 'QEL2.log', 'a.txt'}) do
    got[#got + 1] = tostring(refused(name))
  end
  for _, name in ipairs({'near.log', at .. 'near.log', './near.log', 'NEAR.log', at .. 'Near.LOG', 'b.txt'}) do
    got[#got + 1] = tostring(read(name))
  end
  return table.concat(got, ' ')
end
]=])
set(all_roads "true true true true true true true true true true true true")
function(log_refusals name names)
  foreach(probe IN LISTS names)
    string(FIND "${row_log}" "FileUtils: a script may not read ${probe} (kept by the client)\n" refusal)
    if(refusal EQUAL -1)
      set(failures "${failures}\n--- ${name}: no refusal of ${probe} logged\n${row_log}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
hostile_row("the client's log by other names" 1 "names\t${all_roads}" "${log_roads}
print('names', roads(own))
")
log_refusals("the client's log by other names" "qel2.LOG;${WORK}/QEL2.log")
hostile_row("the client's log left behind by a moved writable folder" 1 "moved\ttrue\t${all_roads}" "${log_roads}
fu:createDirectory(own .. 'moved/')
fu:setWritablePath(own .. 'moved/')
print('moved', fu:getWritablePath() == own .. 'moved/', roads(own))
")
log_refusals("the client's log left behind by a moved writable folder" "Qel2.log;${WORK}/Qel2.log;qel2.LOG")

# A combo box whose state controller the script removed: hovering, opening
# and greying it afterwards touch no freed controller.
if(PACK_TOOL)
  hostile_row("a combo box whose state controller the script removed" 1 "combo states\ttrue\ttrue\tfalse" [=[
fairygui.UIPackage:addPackage('Demo')
local menus = fairygui.UIPackage:createObject('Demo', 'Menus')
fairygui.GRoot:getInstance():addChild(menus)
local combo = menus:getChild('combo')
local had = combo:getController('button') ~= nil
combo:removeController(combo:getController('button'))
combo:setGrayed(true)
combo:setGrayed(false)
function OnDone() print('combo states', had, combo:getController('button') == nil, combo:isGrayed()) end
]=] "move 50 20; click 50 20; move 500 500; click 600 600")
endif()

# A widget's own parts the script took out of it, and a transition or scroll
# pane kept after its component went: the widget and the kept object touch
# nothing freed; the part reads as absent and the owner as gone.
if(PACK_TOOL)
  hostile_row("a button's title the script took out" 1 "title\ty\tnil" [=[
fairygui.UIPackage:addPackage('Demo')
local buttons = fairygui.UIPackage:createObject('Demo', 'Buttons')
fairygui.GRoot:getInstance():addChild(buttons)
local ok = buttons:getChild('ok')
ok:getChild('title'):removeFromParent()
ok:setTitle('x')
function OnDone()
  ok:setTitle('y')
  print('title', ok:getTitle(), tostring(ok:getChild('title')))
end
]=])
  hostile_row("a combo box's list the script took out" 1 "combo list\tnil\t0" [=[
fairygui.UIPackage:addPackage('Demo')
local menus = fairygui.UIPackage:createObject('Demo', 'Menus')
fairygui.GRoot:getInstance():addChild(menus)
local combo = menus:getChild('combo')
combo:getDropdown():getChild('list'):removeFromParent()
function OnDone() print('combo list', tostring(combo:getDropdown():getChild('list')), combo:getSelectedIndex()) end
]=] "click 60 20; frames 2; click 60 20; frames 2")
  hostile_row("a popup menu's list the script took out" 1 "menu\tnil\t0" [=[
fairygui.UIPackage:addPackage('Demo')
local menu = fairygui.PopupMenu:create('ui://Demo/MenuPane')
menu:getList():removeFromParent()
local item = menu:addItem('a', nil)
print('menu', tostring(item), menu:getItemCount())
]=])
  hostile_row("a transition kept after its component went" 2 "transition\tnil\tfalse" [=[
fairygui.UIPackage:addPackage('Demo')
local anim = fairygui.UIPackage:createObject('Demo', 'Anim')
local t = anim:getTransition('t0')
t:retain()
-- The component, held by nothing but the frame's pool, goes at the frame's end.
function OnDone()
  local owner = tostring(t:getOwner())
  t:play()
  print('transition', owner, t:isPlaying())
  t:release()
end
]=])
  hostile_row("a scroll pane kept after its component went" 2 "pane\tnil\t0\t0" [=[
fairygui.UIPackage:addPackage('Demo')
local com = fairygui.UIPackage:createObject('Demo', 'Scroll')
local pane = com:getScrollPane()
pane:retain()
-- The component, held by nothing but the frame's pool, goes at the frame's end.
function OnDone()
  local owner = tostring(pane:getOwner())
  pane:setPosY(30)
  pane:scrollDown()
  pane:scrollToView({x = 0, y = 300, width = 10, height = 10})
  print('pane', owner, pane:getPosY(), pane:getScrollingPosY())
  pane:release()
end
]=])
endif()

# A row that never ends stops after its time and names itself (a short time here).
set(failures_before "${failures}")
set(row_timeout 5)
hostile_row("a script that never ends" 1 "never" "while true do end")
set(row_timeout 120)
string(FIND "${failures}" "\n--- a script that never ends: no end after 5 s\n" named)
set(failures "${failures_before}")
if(named EQUAL -1)
  set(failures "${failures}\n--- a script that never ends: not stopped or not named")
endif()

if(failures)
  message(FATAL_ERROR "hostile rows failed:${failures}")
endif()
