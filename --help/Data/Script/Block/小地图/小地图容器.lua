-- UI module 小地图/小地图容器
local name = "小地图/小地图容器"
zrRegisterBlock(name, {})
return name
