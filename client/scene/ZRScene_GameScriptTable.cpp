// The script handlers of the game scene by id: dialogs and yield boxes,
// custom script messages, centre messages, script RPC and the mail window.
#include "scene/ZRScene_Game.h"

namespace {

// Maps script message ids to member functions of the game scene. ScriptHandlerFor walks the
// constant table and returns the function bound to an id, or null when the id is not here; it
// calls nothing itself. The caller invokes the returned pointer on a scene object with the message
// and its status. The table holds no state, so a lookup depends on the id alone.
struct ScriptBinding {
    // This id is the key that ScriptHandlerFor compares for equality; it has no default binding
    // and no range match.
    int32_t id;
    // A pointer to member: it needs a scene object to be called on, and a function must have the
    // common message and status signature to be listed.
    ZRScene_Game::MsgHandler handler;
};

// The rows are grouped by topic and not sorted, so nothing may rely on their order, such as a
// binary search. Some handlers serve several ids: 1705035 and 1705037 both lead to
// onMsgScriptDlgItemOk, and 1703340, 1703343 and 1703344 share onMsgServerBoxButton. Such a
// handler is not told by the table which id was matched. An id should appear once, because a later
// row with the same id would not be reached.
const ScriptBinding kScriptBindings[] = {
    // script dialogs
    {1705001, &ZRScene_Game::onMsgScriptDlgOpen},
    {1705002, &ZRScene_Game::onMsgScriptDlgClose},
    {1705003, &ZRScene_Game::onMsgScriptDlgYield},
    {1705004, &ZRScene_Game::onMsgScriptDlgSetCtrlSelIndex},
    {1705005, &ZRScene_Game::onMsgScriptDlgSetVisible},
    {1705006, &ZRScene_Game::onMsgScriptDlgSetPosition},
    {1705007, &ZRScene_Game::onMsgScriptDlgSetProgress},
    {1705008, &ZRScene_Game::onMsgScriptDlgCreateText},
    {1705009, &ZRScene_Game::onMsgScriptDlgSetText},
    {1705010, &ZRScene_Game::onMsgScriptDlgSetTextColor},
    {1705011, &ZRScene_Game::onMsgScriptDlgSetTextRGB},
    {1705012, &ZRScene_Game::onMsgScriptDlgSetTextOutlineColor},
    {1705013, &ZRScene_Game::onMsgScriptDlgSetTextOutlineRGB},
    {1705014, &ZRScene_Game::onMsgScriptDlgSetTextFontSize},
    {1705015, &ZRScene_Game::onMsgScriptDlgCreateBtn},
    {1705016, &ZRScene_Game::onMsgScriptDlgCloseBtn},
    {1705017, &ZRScene_Game::onMsgScriptDlgSetBtnTitle},
    {1705018, &ZRScene_Game::onMsgScriptDlgSetBtnIcon},
    {1705019, &ZRScene_Game::onMsgScriptDlgSetBtnTitleColor},
    {1705020, &ZRScene_Game::onMsgScriptDlgSetBtnTitleRGB},
    {1705021, &ZRScene_Game::onMsgScriptDlgSetBtnTitleFontSize},
    {1705022, &ZRScene_Game::onMsgScriptDlgSetBtnSelected},
    {1705023, &ZRScene_Game::onMsgScriptDlgSetBtnEnabled},
    {1705024, &ZRScene_Game::onMsgScriptDlgSetListData},
    {1705025, &ZRScene_Game::onMsgScriptDlgSetListSelIndex},
    {1705026, &ZRScene_Game::onMsgScriptDlgSetLoader},
    {1705027, &ZRScene_Game::onMsgScriptDlgSetDrawInfo},
    {1705028, &ZRScene_Game::onMsgScriptDlgSetShowItem},
    {1705029, &ZRScene_Game::onMsgScriptDlgClearShowItem},
    {1705030, &ZRScene_Game::onMsgScriptDlgShowItemBoxBg},
    {1705031, &ZRScene_Game::onMsgScriptDlgSetItemBoxItem},
    {1705032, &ZRScene_Game::onMsgScriptDlgClearItemBoxItem},
    {1705033, &ZRScene_Game::onMsgScriptDlgReturnItemBoxItem},
    {1705034, &ZRScene_Game::onMsgScriptDlgSendMsg},
    {1705035, &ZRScene_Game::onMsgScriptDlgItemOk},
    {1705036, &ZRScene_Game::onMsgScriptDlgItemFail},
    {1705037, &ZRScene_Game::onMsgScriptDlgItemOk},
    {1705038, &ZRScene_Game::onMsgScriptDlgItemFail},
    // yield boxes
    {1705039, &ZRScene_Game::onMsgScriptDlgYieldMsgBox},
    {1705040, &ZRScene_Game::onMsgScriptDlgYieldInputBox},
    // custom script messages and client values
    {1703273, &ZRScene_Game::onMsgScriptCustomMsg},
    {1703274, &ZRScene_Game::onMsgScriptStringData},
    {1703275, &ZRScene_Game::onMsgScriptClientValue},
    // centre messages, script RPC, mail
    {1705044, &ZRScene_Game::onMsgScriptCenterMsg},
    {1705045, &ZRScene_Game::onMsgScriptCenterMsgStop},
    {1705042, &ZRScene_Game::onMsgScriptRpc},
    {1706001, &ZRScene_Game::onMsgMailOpen},
    // vibration and sounds
    {1711002, &ZRScene_Game::onMsgSceneVibration},
    {1703342, &ZRScene_Game::onMsgPlaySound},
    {1711005, &ZRScene_Game::onMsgPlayMusic},
    {1711006, &ZRScene_Game::onMsgMainButtonInfo},
    {1711001, &ZRScene_Game::onMsgScreenEffect},
    {1705046, &ZRScene_Game::onMsgScriptMapEffect},
    // windows and pages
    {1711004, &ZRScene_Game::onMsgOpenUrl},
    {1703341, &ZRScene_Game::onMsgOpenDlg},
    {1703340, &ZRScene_Game::onMsgServerBoxButton},
    {1703343, &ZRScene_Game::onMsgServerBoxButton},
    {1703344, &ZRScene_Game::onMsgServerBoxButton},
    {1703336, &ZRScene_Game::onMsgOpenMallDlg},
    {1703335, &ZRScene_Game::onMsgEspStartFrameRect},
    // series skill, sounds and addresses
    {1703050, &ZRScene_Game::OnSeriesSkillReady},
    {1703049, &ZRScene_Game::OnFireSeriesSkill},
    {1703234, &ZRScene_Game::OnServerPlaySound},
    {1703242, &ZRScene_Game::OnShellExecute},
    {1703219, &ZRScene_Game::OnHeroSpell},
    {1703230, &ZRScene_Game::OnStruckEffectEx},
    {1703048, &ZRScene_Game::OnFireworks},
    // effects, progress bars, script-to-client commands, windows by code
    {1703278, &ZRScene_Game::onMsgShowEffect},
    {1703279, &ZRScene_Game::onMsgPlayEffect},
    {1703282, &ZRScene_Game::onMsgPlayWindowEffect},
    {1703284, &ZRScene_Game::onMsgProgressBar},
    {1703290, &ZRScene_Game::onMsgScriptToClientMsg},
    {1703328, &ZRScene_Game::onMsgClientDlgShow},
    // automatic play options
    {1712001, &ZRScene_Game::onMsgOpNormal},
    {1712002, &ZRScene_Game::onMsgStartAutoPlay},
    {1712003, &ZRScene_Game::onMsgStopAutoPlay},
    {1712004, &ZRScene_Game::onMsgOpenAutoPlay},
};

}  // namespace

// A null result means that the id is not bound in this table, not that it is unknown to the scene:
// 1706001 is found here, while 1706002 is not. The caller has to test the result before calling
// through it.
ZRScene_Game::MsgHandler ZRScene_Game::ScriptHandlerFor(int32_t id) {
    // A linear search that stops at the first match. The loop takes its length from the array, so
    // a new row needs no count to be changed.
    for (const ScriptBinding& binding : kScriptBindings)
        if (binding.id == id) return binding.handler;
    return nullptr;
}
