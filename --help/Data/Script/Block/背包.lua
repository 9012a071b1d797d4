-- UI module 背包: prints the custom script messages it receives
local name = "背包"
zrRegisterBlock(name, {
    Custom = function(obj, event, param, log)
        print("zrTriggerCustom " .. name .. " " .. tostring(event) .. " " .. tostring(param) .. " " .. tostring(log))
    end,
})
return name
