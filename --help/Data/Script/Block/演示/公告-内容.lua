-- UI module 演示/公告-内容
local name = "演示/公告-内容"
local markup = "<演示公告/color=250>\\欢迎<img src='ui://Emoji/88'/>来到演示\\<去看看{color=5}/@demo_notice>"
zrRegisterBlock(name, {
    Update = function(obj)
        if obj:getText() == "" then obj:setText(ZRScript:ProcessScript(markup, true)) end
    end,
})
return name
