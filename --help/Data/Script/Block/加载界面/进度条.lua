-- UI module 加载界面/进度条
local name = "加载界面/进度条"
zrRegisterBlock(name, {
    UpdateCxx = function(obj) obj:setText(string.format("加载进度 %d%%", math.floor(zrDemoScript():Vs_GetDouble("TEMP-加载进度")))) end,
})
return name
