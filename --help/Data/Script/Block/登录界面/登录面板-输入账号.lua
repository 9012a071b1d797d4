-- UI module 登录界面/登录面板-输入账号
local name = "登录界面/登录面板-输入账号"
zrRegisterBlock(name, {})
return name
