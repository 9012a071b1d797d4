// The server's item-slot messages of script dialogs: the dialog id picks the
// window (0: the first registered one), the slot name the box or show item.
#include <gtest/gtest.h>

#include <string>

#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgScriptDlg.h"
#include "scene/GameSceneTestSupport.h"
#include "ui/UIItemComp.h"

using namespace gametest;

namespace {

UIScriptDlgWnd* SlotsTestDialog(UIMainModule* module, uint64_t id) {
    UIScriptDlgWnd* wnd = UIScriptDlgWnd::create();
    wnd->m_nDlgId = id;
    wnd->m_strName = "Normal";
    module->RegisterScriptDlg(wnd, "Normal");
    fairygui::GButton* box = fairygui::GButton::create();
    box->name = "Btn_AKItemBox1";
    wnd->MakeItemSlot(box, true, true, 1, false, std::string(), std::string(), {});
    fairygui::GButton* show = fairygui::GButton::create();
    show->name = "Btn_AKShowItem2";
    wnd->MakeItemSlot(show, false, true, 2, false, std::string(), std::string(), {});
    return wnd;
}

}  // namespace

TEST(GameSceneScriptSlots, ItemMessagesReachTheAddressedDialog) {
    GameWorld w;
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "金创药";
    table.Rebuild();
    fairygui::GComponent* screen = fairygui::GComponent::create();
    screen->retain();
    zrtest::AddRequiredMainChildren(screen);
    UIMainModule* module = UIMainModule::create(screen);
    ASSERT_NE(module, nullptr);
    module->retain();
    w.scene->m_pUIMainModule = module;
    UIScriptDlgWnd* first = SlotsTestDialog(module, 5);
    UIScriptDlgWnd* second = SlotsTestDialog(module, 9);
    tagMsgStatus status;

    CMSG_MS_SCRIPTDLG_SETITEMBOXITEM put;
    put.m_nDlgId = 0;  // the first registered window only
    put.m_strCtrlName = Utf8ToGbk("Btn_AKItemBox1");
    put.m_item = CGameItem(1);
    put.m_item.m_data.m_nGuid = 77;
    auto message = Message(1705031, 0, &put);
    w.scene->onMsgScriptDlgSetItemBoxItem(*message, status);
    ASSERT_NE(first->GetItemBoxItem("Btn_AKItemBox1"), nullptr);
    EXPECT_EQ(first->GetItemBoxItem("Btn_AKItemBox1")->m_data.m_nGuid, 77u);
    EXPECT_EQ(second->GetItemBoxItem("Btn_AKItemBox1"), nullptr);
    ASSERT_NE(first->m_mapItemBoxes.at("Btn_AKItemBox1")->GetItem(), nullptr);

    CMSG_MS_SCRIPTDLG_CLEARITEMBOXITEM clear;
    clear.m_nDlgId = 9;
    clear.m_strCtrlName = Utf8ToGbk("Btn_AKItemBox1");
    message = Message(1705032, 0, &clear);
    w.scene->onMsgScriptDlgClearItemBoxItem(*message, status);
    EXPECT_TRUE(first->m_mapItemBoxes.at("Btn_AKItemBox1")->GetItem()->IsValid());
    clear.m_nDlgId = 5;
    message = Message(1705032, 0, &clear);
    w.scene->onMsgScriptDlgClearItemBoxItem(*message, status);
    EXPECT_FALSE(first->m_mapItemBoxes.at("Btn_AKItemBox1")->GetItem()->IsValid());

    CMSG_MS_SCRIPTDLG_SETSHOWITEM show;
    show.m_nDlgId = 9;
    show.m_strCtrlName = Utf8ToGbk("Btn_AKShowItem2");
    show.m_byFlag = 1;
    show.m_item = CGameItem(1);
    message = Message(1705028, 0, &show);
    w.scene->onMsgScriptDlgSetShowItem(*message, status);
    EXPECT_TRUE(second->m_mapSavedShowItems.at("Btn_AKShowItem2").IsValid());
    EXPECT_TRUE(second->m_mapShowItems.at("Btn_AKShowItem2")->m_bShowBackground);
    EXPECT_EQ(first->m_mapSavedShowItems.count("Btn_AKShowItem2"), 0u);

    w.scene->m_pUIMainModule = nullptr;
    module->CloseAllScriptDlg();
    module->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    table.Records().clear();
    table.Rebuild();
}
