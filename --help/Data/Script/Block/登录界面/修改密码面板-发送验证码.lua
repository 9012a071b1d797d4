-- UI module 登录界面/修改密码面板-发送验证码
local name = "登录界面/修改密码面板-发送验证码"
zrRegisterBlock(name, {})
return name
