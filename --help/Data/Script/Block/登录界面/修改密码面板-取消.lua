-- UI module 登录界面/修改密码面板-取消
local name = "登录界面/修改密码面板-取消"
zrRegisterBlock(name, {})
return name
