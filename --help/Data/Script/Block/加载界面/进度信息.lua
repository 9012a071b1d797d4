-- UI module 加载界面/进度信息
local name = "加载界面/进度信息"
zrRegisterBlock(name, {
    UpdateCxx = function(obj) obj:setText(zrDemoScript():Vs_GetString("TEMP-加载进度信息")) end,
})
return name
