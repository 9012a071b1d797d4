-- UI module 小地图/小地图展示
local name = "小地图/小地图展示"
zrRegisterBlock(name, {})
return name
