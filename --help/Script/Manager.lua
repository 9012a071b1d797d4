-- The demo's script manager. The client calls the zrTrigger* functions for
-- the objects of a UI module; each module registered itself here with a table
-- of handlers (Init, Click, Submit, Update, UpdateCxx, Custom).
g_DemoBlocks = g_DemoBlocks or {}
RpcHandlers = RpcHandlers or {}
g_DemoSetup = g_DemoSetup or "{}"

local script = nil
-- The script service the modules read values through.
function zrDemoScript()
    if script == nil then script = ZRScript:new(nil) end
    return script
end

function zrRegisterBlock(name, handlers)
    g_DemoBlocks[name] = handlers
    zrDemoScript():SetBlockInfo(name, handlers.Init ~= nil, handlers.Click ~= nil, handlers.UpdateCxx ~= nil,
                                handlers.Update ~= nil, false, handlers.Submit ~= nil)
end

local function run(name, which, ...)
    local handlers = g_DemoBlocks[name]
    if handlers ~= nil and handlers[which] ~= nil then handlers[which](...) end
end

function zrTriggerInit(name, obj) run(name, "Init", obj) end
function zrTriggerClick(name, obj) run(name, "Click", obj) end
function zrTriggerSubmit(name, obj) run(name, "Submit", obj) end
function zrTriggerUpdate(name, obj) run(name, "Update", obj) end
function zrTriggerUpdateCxx(name, obj) run(name, "UpdateCxx", obj) end
function zrTriggerCustom(name, obj, event, param, log) run(name, "Custom", obj, event, param, log) end

-- The display settings as JSON text, handed over at start-up.
function zrRefreshSetup(text) g_DemoSetup = text end

-- The game scene calls these once it has entered and once the local player exists.
-- On entering, the demo shows its notice window.
function Cb_EnterGameScene()
    print("Cb_EnterGameScene")
    zrDemoShowNotice()
end
function Cb_PlayerCreated() print("Cb_PlayerCreated") end
-- A bag change: the free cells, the item's name and its id.
if EventToLua ~= nil then
    EventToLua:getInstance():addEvent("BAG_UPDATE", function(t)
        print(string.format("BAG_UPDATE leftNum=%s itemName=%s strGuid=%s", tostring(t.leftNum),
                            tostring(t.itemName), tostring(t.strGuid)))
    end)
end

-- The demo's notice window: the packages it needs are loaded first (the
-- emoticon pictures its text shows, then its own), then it is described
-- and shown. False when something it needs is not there.
function zrDemoShowNotice()
    if fairygui == nil or fairygui.UIPackage == nil or ZRScript == nil or ZRScript.ShowWindow == nil then
        return false
    end
    if fairygui.UIPackage.addPackage("GameUI/Emoji") == nil then return false end
    if fairygui.UIPackage.addPackage("GameUI/演示公告") == nil then return false end
    zrDemoScript():SetWindowInfo("演示/公告", "公告", "演示公告", "公告")
    ZRScript:ShowWindow("公告", 1)
    return true
end
-- A window about to be made may be described again by its module.
function zrUpdateWindowInfo(name) run(name, "WindowInfo") end
-- The notice box's answers.
function zrDemoNoticeOk() print("公告：确定") end
function zrDemoNoticeCancel() print("公告：取消") end

-- The server's script RPC "DemoHello": prints its arguments.
RpcHandlers.DemoHello = function(...)
    local parts = {}
    for i, v in ipairs({...}) do parts[i] = tostring(v) end
    print("DemoHello " .. table.concat(parts, " "))
end
