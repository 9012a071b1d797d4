-- UI module 演示/公告
local name = "演示/公告"
zrRegisterBlock(name, {})
return name
