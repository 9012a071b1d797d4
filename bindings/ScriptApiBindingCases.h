// Script cases for the ZRScript rows of the interface side (callbacks, boxes,
// chat, script dialogs, red points, main screen, widgets, drag, hero and
// lookups) and of the data side (bag, tips, icons, colours, looks, own
// character, recycling, skills, figures, money names): each row is a chunk
// and the text its "return" gives. They run on the bindings fixture: `zs` is
// the script service (also the class table's instance), with no script host,
// main screen, scene or dialog, so the operations take their neutral paths;
// the defaults, overloads and count texts are the rows' own.
#pragma once

namespace scriptapicases {

// A row is a plain pair filled by position, so the chunk must come first and its text second; both
// are `const char*`, and a swapped pair would still compile. The strings are literals with static
// storage: a row owns nothing, can be copied freely and stays valid for the whole run. There is no
// name or label field, so the chunk itself is what tells one row from another. An operation that
// takes several argument counts can have them joined in one row, while calls expected to raise an
// error get rows of their own, since each yields one message.
struct ScriptApiCase {
    // Lua source, written as adjacent literals that the compiler joins without a separator, so a
    // piece that breaks between words needs its trailing space. Chains of `== zs and` check that
    // each operation hands back the service object; one mismatch turns the whole chain false
    // without telling which call failed. Error rows use `select(2, pcall(zs.F, zs, ...))`: the dot
    // only fetches the function, so `zs` must be passed again as self, and `select` drops the
    // status to leave the message. `..` binds tighter than `==` and rejects booleans, hence
    // `tostring(...)` around comparisons and flags in joined results.
    const char* code;
    // Joined results are read left to right: `string-1true-1-1-1true` is the money text's type,
    // VIP level -1, the setter returning `zs`, then job, gender and level at -1, and the death
    // flag. Error texts include their ending, so the space and newline after a count message
    // matter, while the `invalid arguments` form has neither. The count leaves out self:
    // `pcall(zs.MsgBox, zs, 't')` reports 1. Only one expected count is named even if more are
    // accepted, as with `MsgBox`, which takes five but says 2. A wrong type can give the same
    // message, hence `2, was expecting 2` for `SetTitleColor`.
    const char* expected;
};

// `inline` lets several source files include the table and share one definition. Its length comes
// from the initializer and no sentinel row ends it, so loop over the array itself. Rows that write
// and read back do both in one chunk, so they need no earlier row: the custom data row stores 12,
// reads it into `a`, stores 'x', and gives `12x[]`, the brackets making the empty answer for nil
// visible. Where only `type(...)` is compared, the row fixes the kind of result and not its value.
// The `GetRGB` row compares 149 with 149 + 256 = 405, so colour numbers must repeat every 256.
inline const ScriptApiCase kScriptApiCases[] = {
    // ---- component and controller callbacks ----
    {"local o = fairygui.GObject:create() return zs:SetComponentCallback(o, 'F', 2) == zs and "
     "zs:SetComponentCallback(o, 'G', 2, true) == zs and zs:SetComponentCallbackWithGuid(o, 'F', 13, '7') == zs and "
     "zs:RemoveComponentCallback(o, 2) == zs and zs:RemoveComponentCallback(nil, 2) == zs",
     "true"},
    {"local c = fairygui.GController:new() return zs:SetControlerCallback(c, 'F', 0) == zs and "
     "zs:SetControlerCallback(c, 'F', 0, false) == zs",
     "true"},
    {"return select(2, pcall(zs.SetComponentCallback, zs, nil, 'F'))",
     "ZRScript:SetComponentCallback has wrong number of arguments: 2, was expecting 3 \n"},
    {"return select(2, pcall(zs.SetControlerCallback, zs, fairygui.GObject:create(), 'F', 0))",
     "invalid arguments in function 'lua_ZR_ZRScript_SetControlerCallback'"},
    // ---- boxes (no scene: nothing opens), chat and commands ----
    {"return zs:MsgBox('t', 'x') == zs and zs:MsgBox('t', 'x', 'ok', 'no', true) == zs and zs:InputBox('x', 0) == zs and "
     "zs:InputBox('x', 1, 'a', 'b', true) == zs",
     "true"},
    {"return select(2, pcall(zs.MsgBox, zs, 't'))", "ZRScript:MsgBox has wrong number of arguments: 1, was expecting 2 \n"},
    {"return select(2, pcall(zs.MsgBox, zs, 't', 'x', 'a', 'b', true, 1))",
     "ZRScript:MsgBox has wrong number of arguments: 6, was expecting 2 \n"},
    {"return zs:AutoSpeakEvent() == zs and zs:ChatCmdShow() == zs and zs:SetChatInput('a') == zs and "
     "zs:OpenChatInputKeyboard('b') == zs and zs:ProcessLocalCommand('@x') == zs and zs:ReturnBtnEvent() == zs",
     "true"},
    {"return zs:SetChatCmd()", "null"},
    {"return zs:CreateClickEvent(nil, '@go') == zs and zs:SendChatMsg('x') == zs and "
     "zs:SendChatMsg('x', 300, -1, true, 'y') == zs",
     "true"},
    {"return select(2, pcall(zs.SendChatMsg, zs, 'x', {}))", "invalid arguments in function 'lua_ZR_ZRScript_SendChatMsg'"},
    // ---- script dialogs (none open), the server script, buttons and dice ----
    {"return zs:SendScriptDlgMsg('d', 'm') == zs and zs:SendScriptDlgMsgByGuid('7', 'm') == zs and "
     "zs:SetScriptDlgInterval('d', 5) == zs and zs:SetScriptDlgIntervalWithGuid('7', 5) == zs and "
     "zs:ClearScriptDlgInterval('d') == zs and zs:ClearScriptDlgIntervalWithGuid('7') == zs and "
     "zs:SetScriptDlgDrawImageUrl('d', nil, 'u', 1.5, 2) == zs",
     "true"},
    {"return zs:CallSvrScript(7, '中') == zs and zs:InitBtnPos() == zs and zs:UpdateDice(nil) == zs and "
     "zs:ShowDice() == zs",
     "true"},
    {"return select(2, pcall(zs.CallSvrScript, zs, 7))",
     "ZRScript:CallSvrScript has wrong number of arguments: 1, was expecting 2 \n"},
    // ---- red points and the main screen (none) ----
    {"return tostring(zs:SetBtnRedPointVisible('a/b', true) == zs and zs:SendUpdateRedPoint('w') == zs and "
     "zs:RefreshRedPointNow('w') == zs and zs:ClearRedPointWindow() == zs) .. '[' .. zs:GetCurRedPointWindow() .. ']'",
     "true[]"},
    {"return zs:SetMainTooltips('t') == zs and zs:ShowMainTooltips() == zs and zs:HideMainTooltips() == zs and "
     "zs:SetMainTooltipsOffset() == zs and zs:SetMainTooltipsOffset(1) == zs and zs:SetMainTooltipsOffset(1, 2) == zs "
     "and zs:showTooltips('t') == zs",
     "true"},
    {"return select(2, pcall(zs.SetMainTooltipsOffset, zs, 1, 2, 3))",
     "ZRScript:SetMainTooltipsOffset has wrong number of arguments: 3, was expecting 0 \n"},
    {"return zs:SetReliveCD(1, 2) == zs and zs:ScriptOpenActivityFun(3) == zs and "
     "zs:CallServerBtn(1, 'x') == zs and zs:SetChatBoxKickBackMinHeight(5) == zs",
     "true"},
    // The button's text is required.
    {"return select(2, pcall(zs.CallServerBtn, zs, 1))",
     "ZRScript:CallServerBtn has wrong number of arguments: 1, was expecting 2 \n"},
    {"return zs:AddShowMsg(1, 2, 't') == zs and zs:AddShowMsg(1, 2, 't', 300, 1, 2, 3, 4, 5) == zs", "true"},
    {"return select(2, pcall(zs.AddShowMsg, zs, 1, 2))",
     "ZRScript:AddShowMsg has wrong number of arguments: 2, was expecting 3 \n"},
    {"return tostring(zs:GetUIMain()) .. tostring(zs:GetCompUIMain()) .. tostring(zs:OpenExchangeShop(true) == zs)",
     "nilniltrue"},
    {"return '[' .. zs:GetOnTopDlgGuid() .. '|' .. zs:GetOnTopDlgName() .. ']'", "[|]"},
    {"return zs:GetFreeItemBoxName() .. '|' .. zs:GetFreeItemBoxName(24, 'd') .. '|' .. zs:GetFreeItemBoxIdx() .. '|' .. "
     "zs:GetFreeItemBoxIdx(24, '7')",
     "||-1|-1"},
    {"return tostring(zs:MoveItemToScriptDlg(0)) .. tostring(zs:MoveItemToScriptDlg(0, 1, 'b', '7', 'n')) .. "
     "tostring(zs:SetMapRealId2Name(1, 'm') == zs)",
     "falsefalsetrue"},
    // ---- widgets, cursor and drag ----
    {"return '[' .. zs:GetItemOfCombox(nil, 0) .. zs:GetValueOfCombox(nil, 0) .. ']' .. zs:GetListChildrenSize(nil)",
     "[]-1"},
    {"return zs:AutoCloseCombox(nil, nil) == zs and zs:SetInputText(nil, 't') == zs and zs:SetInputText(nil, 't', 300) == zs "
     "and zs:SetInputOnlyNumber(nil) == zs and zs:SetImageColor(nil, 5) == zs and "
     "zs:SetImageColor(fairygui.GObject:create(), 5, 1) == zs",
     "true"},
    {"return select(2, pcall(zs.SetInputText, zs, fairygui.GObject:create(), 't'))",
     "invalid arguments in function 'lua_ZR_ZRScript_SetInputText'"},
    {"return tostring(zs:CustomCursor_Set(1, 2) == zs) .. '[' .. zs:CustomCursor_GetPlayerName() .. "
     "zs:CustomCursor_GetNpcGuid() .. ']'",
     "true[]"},
    {"return type(zs:GetMousePos()) .. tostring(zs:HitTest(nil, 1, 2)) .. tostring(zs:HitTest(fairygui.GObject:create(), -5, -5))",
     "stringfalsefalse"},
    {"return zs:SetDragText(1, 't', 2, 3) == zs and zs:SetDragText(1, 't', 2, 3, 20, '#FF0000') == zs and "
     "zs:SetDragItemBox(1, 2, 3, 4) == zs",
     "true"},
    // ---- hero, auto-play and item windows ----
    {"return tostring(zs:IsHeroSysytem()) .. tostring(zs:CanAutoPlay()) .. tostring(zs:IsStorageShow()) .. "
     "tostring(zs:IsBagShowing())",
     "falsefalsefalsefalse"},
    {"return zs:CallHero() == zs and zs:UpdateHeroAttackState() == zs and zs:ChangeAttackMode() == zs and "
     "zs:TriggerGaiJi() == zs and zs:OpenDealWnd('a') == zs and zs:OpenStorageWnd() == zs and "
     "zs:OpenStorageWnd(false) == zs and zs:OpenBag() == zs and zs:SetBagPos(1, 2) == zs and "
     "zs:SetLingshouDeadTime(-1, 70000) == zs",
     "true"},
    // ---- lookups, lists and positions ----
    {"return tostring(zs:GetObjByFullName('a/b')) .. '[' .. zs:GetScriptPositon('d') .. ']'", "nil[]"},
    {"return zs:GetNodeScreenCoordinates(nil) .. '|' .. zs:GetNodeScreenCoordinates(nil, nil)",
     "{\"x\":0.0,\"y\":0.0}|{\"x\":0.0,\"y\":0.0}"},
    {"return tostring(zs:SetListSize(nil, 3) == zs and zs:SetGlistSize(nil, 3) == zs) .. "
     "tostring(zs:SetLoaderSprite(nil)) .. tostring(zs:SetLoaderSprite(nil, 3))",
     "truefalsefalse"},
    {"return tostring(zs:HidePopup() == zs and zs:SetNeedHide() == zs and zs:SetRankToggleShow() == zs) .. "
     "tostring(zs:GetCanGroupModeTick()) .. type(zs:GetUIVersion()) .. type(zs:GetRoomCode())",
     "truefalsenumberstring"},
    // ---- bag JSON, tips and icons (no host: empty answers) ----
    {"return type(zs:GetMyBagItems()) .. type(zs:GetMyBagItemsNew(1)) .. type(zs:GetMyBagItemsNew(1, 2))",
     "stringstringstring"},
    {"return select(2, pcall(zs.GetMyBagItemsNew, zs))",
     "ZRScript:GetMyBagItemsNew has wrong number of arguments: 0, was expecting 1 \n"},
    {"return zs:ShowItemInfo('n') == zs and zs:ShowItemInfo(nil, 3) == zs and zs:ShowItemInfo(nil, 3, 'x') == zs and "
     "zs:ShowItemInfo('n', 't') == zs and zs:ShowItemInfo('n', 't', true) == zs and zs:ShowItemInfoById('7', 0) == zs "
     "and zs:ShowTitleInfo(1, 't', false) == zs and zs:ShowPopItem('t', 1) == zs",
     "true"},
    {"return select(2, pcall(zs.ShowItemInfo, zs))", "ZRScript:ShowItemInfo has wrong number of arguments: 0, was expecting 1 \n"},
    {"return select(2, pcall(zs.ShowItemInfo, zs, {}, 1))",
     "ZRScript:ShowItemInfo has wrong number of arguments: 2, was expecting 1 \n"},
    {"return type(zs:GetItemLevelColor(1)) .. zs:GetItemIconID(-1) .. zs:GetEquipWhereByIndex(9)", "string-19"},
    {"return zs:SetShowItem(nil, 5) == zs and zs:SetShowItem(nil, 'a', 'b') == zs and zs:SetShowItem(nil, 'a', 'b', true) "
     "== zs and zs:SetShowTitle(nil, 1) == zs and zs:SetShowTitle(nil, 1, 2) == zs and zs:SetShowSkill(nil, 1, 2) == zs",
     "true"},
    {"return select(2, pcall(zs.SetShowItem, zs, nil))", "ZRScript:SetShowItem has wrong number of arguments: 1, was expecting 3 \n"},
    // No settings service: the flag is not kept.
    {"zs:SetIsBetterItemTip(true) local on = zs:GetIsBetterItemTip() zs:SetIsBetterItemTip(false) "
     "return tostring(on) .. tostring(zs:GetIsBetterItemTip()) .. tostring(zs:UpdateIcon(nil, 1))",
     "falsefalsefalse"},
    {"local o = fairygui.GObject:create() zs:SetItemCustomData(o, 12) local a = zs:GetItemCustomData(o) "
     "zs:SetItemCustomData(o, 'x') return a .. zs:GetItemCustomData(o) .. '[' .. zs:GetItemCustomData(nil) .. ']'",
     "12x[]"},
    {"return select(2, pcall(zs.SetItemCustomData, zs, nil, {}))",
     "ZRScript:SetItemCustomData has wrong number of arguments: 2, was expecting 2 \n"},
    // ---- text and colours ----
    {"return zs:SetTextColor(nil, '#FFFFFF') == zs and zs:SetObjColor(nil, 300) == zs and zs:SetTextFieldColor(nil, 1) == "
     "zs and zs:SetTitleColor(nil, 5) == zs and zs:SetTitleColor(nil, '#FF0000') == zs and "
     "zs:SetItemTitleColor(nil, 65535) == zs and zs:ListRemoveChildren(nil) == zs",
     "true"},
    {"return select(2, pcall(zs.SetTitleColor, zs, nil, {}))",
     "ZRScript:SetTitleColor has wrong number of arguments: 2, was expecting 2 \n"},
    {"local s = zs:GetWindowSize() return tostring(zs:HitTestMouse(nil)) .. type(s.width) .. type(s.height) .. "
     "zs:GetWinSize():sub(1, 1)",
     "falsenumbernumber{"},
    {"return type(zs:GetMyUserName()) .. type(zs:GetMyGuid()) .. type(zs:GetOwnedMoneyString()) .. "
     "type(zs:GetOwnedMoneyString(3))",
     "stringstringstringstring"},
    // ---- looks and the own character (no player: neutral answers) ----
    {"return zs:DrawMyEquip(nil, 'a', 1) == zs and zs:DrawOneEquip(nil, 'a', 1) == zs and "
     "zs:AddEquip('d', nil, 'i', 1, true) == zs and zs:SetFashionDrawNode('d', nil) == zs and "
     "zs:ChangeFashion('d', 'n', 1) == zs",
     "true"},
    // The flag is required.
    {"return select(2, pcall(zs.AddEquip, zs, 'd', nil, 'i', 1))",
     "ZRScript:AddEquip has wrong number of arguments: 4, was expecting 5 \n"},
    // Without a player: level values -1 and the player counts as dead.
    {"return type(zs:GetAllKindMoney()) .. zs:GetMyVipLevel() .. tostring(zs:SetMyVipLevel(3) == zs) .. zs:GetMyJob() .. "
     "zs:GetMyGender() .. zs:GetMyLevel() .. tostring(zs:IsMySelfDeath())",
     "string-1true-1-1-1true"},
    {"return type(zs:GetMyTitleName()) .. type(zs:GetCharInfo(1)) .. type(zs:GetServerName()) .. "
     "tostring(zs:IsEnergyFull())",
     "stringstringstringfalse"},
    {"return zs:SetShowFashion(true) == zs and zs:MoveTo('m', 1, 2) == zs and zs:ClickSelectTarget() == zs and "
     "zs:SetGuaJiState(false) == zs and zs:SetGuaJiNeedContinue() == zs",
     "true"},
    // ---- equipment and item queries, recycling and slots ----
    {"return type(zs:GetMyEquipDataByIdx(0)) .. type(zs:GetMyEquipDataByIdxNew(0, 1)) .. "
     "type(zs:GetMyEquipDataByIdxNew(0, 1, 2)) .. type(zs:GetAttrByEquipName('a')) .. type(zs:GetAttrByEquipName('a', 1))",
     "stringstringstringstringstring"},
    {"return select(2, pcall(zs.GetAttrByEquipName, zs, {}))",
     "ZRScript:GetAttrByEquipName has wrong number of arguments: 1, was expecting 2 \n"},
    {"return zs:GetIdxByEquipName('a') .. tostring(zs:TakeOnEquip('a', 1) == zs) .. type(zs:GetMyBagItemByIndex(0)) .. "
     "zs:GetItemCountByName('a') .. type(zs:GetShowNameByName('a')) .. zs:GetItemOverlayByName('a') .. "
     "type(zs:GetItemCateType())",
     "-1truestring0string0string"},
    {"return tostring(zs:SetRecycleState('w')) .. tostring(zs:GetRecycleState()) .. tostring(zs:ClearBagRecycle()) .. "
     "tostring(zs:CloseBagRecycle()) .. zs:GetRecycleItems() .. tostring(zs:SetItemSelected('a')) .. "
     "tostring(zs:SetCancelItemSelected('a'))",
     "falsefalsefalsefalse{}falsefalse"},
    {"return zs:SetAutoRecycleType({'a', 'b'}) == zs and zs:CloseAutoRecycle() == zs and zs:SortBag() == zs and "
     "zs:HeroUseBagItem() == zs and zs:CreateItemComp(nil, 1, 2) == zs and zs:UpdateItemComp(1, 2) == zs",
     "true"},
    {"return tostring(zs:SetBagItemUnLock('a')) .. tostring(zs:PlayerBagIsFull()) .. tostring(zs:PlayerBagIsFull(false)) "
     ".. tostring(zs:IsBagFullMy(true)) .. tostring(zs:HeroBagIsFull()) .. tostring(zs:HasValidItemAtIdx(0)) .. "
     "tostring(zs:HasValidItemAtIdx(0, 2))",
     "falsefalsefalsefalsefalsefalsefalse"},
    {"return select(2, pcall(zs.IsBagFullMy, zs))", "ZRScript:IsBagFullMy has wrong number of arguments: 0, was expecting 1 \n"},
    // ---- skills and quests ----
    {"return tostring(zs:IsSkillSingle(1)) .. tostring(zs:IsSkillGroup(1)) .. #zs:GetMySkillAll() .. "
     "'[' .. zs:GetSkillName(1) .. zs:GetSkillName(1, 2) .. ']' .. type(zs:GetSkillInfo(0, 0)) .. "
     "tostring(zs:HasSkillHero(1)) .. tostring(zs:HasSkillPlayer(1)) .. type(zs:GetTaskAimCount(1, 2))",
     "falsefalse0[]stringfalsefalsestring"},
    // ---- figures drawn in UI nodes: counts of the dialog forms plus the name ----
    {"return zs:DrawUIPlayer('d', nil, 1, 2, 3, 4, 5, 6) == zs and zs:DrawUIPlayer('d', nil, 1, 2, 3, 4, 5, 6, 7, 'a', 9) "
     "== zs and zs:DrawUIEffect('d', nil, 1, 2, 3, 4, 5) == zs and zs:DrawUIEffect('d', nil, 1, 2, 3, 4, 5, 6, 7, 1.5, 'n') "
     "== zs and zs:DrawUIMonOrNpc('d', nil, 1, 2, 3, 4) == zs and zs:DrawUIMonOrNpc('d', nil, 1, 2, 3, 4, 2, 'n', 5) == zs",
     "true"},
    {"return select(2, pcall(zs.DrawUIEffect, zs, 'd', nil, 1, 2, 3, 4))",
     "ZRScript:DrawUIEffect has wrong number of arguments: 6, was expecting 7 \n"},
    {"return select(2, pcall(zs.DrawUIPlayer, zs, 'd', nil, 1, 2, 3, 4, 5))",
     "ZRScript:DrawUIPlayer has wrong number of arguments: 7, was expecting 8 \n"},
    {"return select(2, pcall(zs.DrawUIMonOrNpc, zs, 'd', nil, 1, 2, 3, 4, 'x'))",
     "invalid arguments in function 'lua_ZR_ZRScript_DrawUIMonOrNpc'"},
    {"return zs:DeleteOneMonOrNpc('d', nil) == zs and zs:DeleteAllMonOrNpc('d') == zs and "
     "zs:SetFrameDrawNode('d', nil, 1, 2) == zs and zs:SetGraphFrame('d', 1, 0.5) == zs and zs:DrawMySelf('d', nil) == zs "
     "and zs:DrawMySelf('d', nil, 1, 2) == zs and zs:DrawVipassana(nil, 0, true) == zs and "
     "zs:DrawNumberOne('d', 'p', nil) == zs and zs:DrawNumberOne('d', 'p', nil, 1, 2) == zs",
     "true"},
    {"return select(2, pcall(zs.DrawMySelf, zs, 'd', nil, 1, 2, 3))",
     "ZRScript:DrawMySelf has wrong number of arguments: 5, was expecting 2 \n"},
    {"return zs:AnimationEndSend(nil, 'd', 'm')", "false"},
    // ---- item texts, colours, money names and text helpers ----
    {"return type(zs:GetMapPointSize()) .. type(zs:GetItemExtendAttrs(1, 2)) .. type(zs:GetItemHoleAttrs('1', 0))",
     "numberstringstring"},
    {"local a = zs:GetRGB(149) local b = zs:GetRGB(149 + 256) return tostring(a.r == b.r and a.g == b.g and a.b == b.b) .. "
     "type(a.r)",
     "truenumber"},
    {"return zs:GetMoneyName(11) .. '|' .. type(zs:GetGamegoldName()) .. type(zs:GetGoldName()) .. "
     "type(zs:GetDiamondName()) .. type(zs:GetGirdName())",
     "错误货币类型|stringstringstringstring"},
    {"return zs:SetRedPointBanAttr({1, 2}) == zs and zs:AddSkillToType({8, 9}, 1) == zs and zs:AddAvaterEffect(1, 2, 3) == zs",
     "true"},
    {"return select(2, pcall(zs.AddSkillToType, zs, 5, 1))", "invalid arguments in function 'lua_ZR_ZRScript_AddSkillToType'"},
    {"return zs:FilterStr('abc') .. '|' .. zs:Gbk_2_Utf8('abc')", "abc|abc"},
};

}  // namespace scriptapicases
