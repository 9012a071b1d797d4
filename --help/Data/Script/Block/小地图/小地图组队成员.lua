-- UI module 小地图/小地图组队成员
local name = "小地图/小地图组队成员"
zrRegisterBlock(name, {})
return name
