-- UI module 小地图/小地图节点
local name = "小地图/小地图节点"
zrRegisterBlock(name, {})
return name
