-- UI module 演示/公告-确定
local name = "演示/公告-确定"
zrRegisterBlock(name, {
    Click = function(obj)
        ZRScript:MsgBox("公告", "关闭公告？", "zrDemoNoticeOk", "zrDemoNoticeCancel")
    end,
})
return name
