-- UI module 小地图/小地图
local name = "小地图/小地图"
zrRegisterBlock(name, {})
return name
