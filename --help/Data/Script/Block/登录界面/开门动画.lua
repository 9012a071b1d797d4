-- UI module 登录界面/开门动画
local name = "登录界面/开门动画"
zrRegisterBlock(name, {})
return name
