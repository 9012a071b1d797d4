-- UI module 主界面/聊天框
local name = "主界面/聊天框"
local greeted = false
zrRegisterBlock(name, {
    Update = function(obj)
        if greeted then return end
        greeted = true
        zrDemoScript():LuaPrintError("演示聊天框：欢迎进入游戏场景")
    end,
})
return name
