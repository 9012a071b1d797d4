// The script dialog's named controls and the main module's opening of dialogs.
#include "gui/UIScriptDlgWnd.h"

#include <gtest/gtest.h>

#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GTextField.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"

namespace {

struct Dlg {
    UIScriptDlgWnd* wnd = UIScriptDlgWnd::create();
    Dlg() {
        wnd->retain();
        fairygui::GComponent* pane = fairygui::GComponent::create();
        pane->setSize(400, 300);
        wnd->setContentPane(pane);
    }
    ~Dlg() {
        wnd->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    fairygui::GComponent* Pane() const { return wnd->getContentPane(); }
};

}  // namespace

TEST(UIScriptDlgWnd, CreateOperationsLeaveAnExistingControlUnchanged) {
    Dlg d;
    d.wnd->CreateText("t", 10, 20, 100, 30, 5, false, false);
    d.wnd->CreateText("t", 50, 60, 10, 10, 0, true, true);
    ASSERT_EQ(d.wnd->m_mapTexts.size(), 1u);
    fairygui::GTextField* text = d.wnd->m_mapTexts.at("t");
    EXPECT_EQ(text->getX(), 10);
    EXPECT_EQ(text->getWidth(), 100);
    EXPECT_EQ(text->getTextFormat()->align, 1);          // 5 / 3
    EXPECT_EQ(text->getTextFormat()->verticalAlign, 2);  // 5 mod 3
    EXPECT_EQ(text->getTextFormat()->color, cocos2d::Color3B::WHITE);

    d.wnd->CreateButton("b", "甲", 1, 2);
    d.wnd->CreateButton("b", "乙", 3, 4);
    ASSERT_EQ(d.wnd->m_mapButtons.size(), 1u);
    EXPECT_EQ(d.wnd->m_mapButtons.at("b")->getTitle(), "甲");
    EXPECT_EQ(d.wnd->m_mapButtons.at("b")->getX(), 1);

    // "CompRepair" is an OK box; a button of that name is not made over it.
    d.wnd->CreateOkBox("CompRepair", "修理", 5, 6, "extra");
    d.wnd->CreateButton("CompRepair", "x", 0, 0);
    EXPECT_EQ(d.wnd->m_mapOkBoxes.size(), 1u);
    EXPECT_EQ(d.wnd->m_mapButtons.count("CompRepair"), 0u);
    EXPECT_EQ(d.wnd->m_mapOkBoxExtra.at("CompRepair"), "extra");
}

TEST(UIScriptDlgWnd, OperationsOnNamedControls) {
    Dlg d;
    d.wnd->CreateText("t", 0, 0, 100, 30, 0, false, false);
    fairygui::GTextField* text = d.wnd->m_mapTexts.at("t");
    d.wnd->SetText("t", "你好");
    EXPECT_EQ(text->getText(), "你好");
    d.wnd->SetTextRGB("t", 1, 2, 3);
    EXPECT_EQ(text->getTextFormat()->color, cocos2d::Color3B(1, 2, 3));
    d.wnd->SetTextOutLineRGB("t", 2, 9, 9, 9);
    EXPECT_TRUE(text->getTextFormat()->effects & fairygui::TextFormat::OUTLINE);
    // Size 0 switches the outline off and keeps the colour.
    d.wnd->SetTextOutLineRGB("t", 0, 7, 8, 9);
    EXPECT_FALSE(text->getTextFormat()->effects & fairygui::TextFormat::OUTLINE);
    EXPECT_EQ(text->getTextFormat()->outlineColor, cocos2d::Color3B(7, 8, 9));
    d.wnd->SetTextFontSize("t", 20);
    EXPECT_EQ(text->getTextFormat()->fontSize, 20.f);
    d.wnd->SetPosition("t", 30, 40);
    EXPECT_EQ(text->getY(), 40);
    d.wnd->SetVisible("t", false);
    EXPECT_FALSE(text->isVisible());

    d.wnd->CreateButton("b", "甲", 0, 0);
    d.wnd->SetBtnTitle("b", "乙");
    EXPECT_EQ(d.wnd->m_mapButtons.at("b")->getTitle(), "乙");
    d.wnd->SetBtnEnabled("b", false);
    EXPECT_FALSE(d.wnd->m_mapButtons.at("b")->isTouchable());
    // Unknown names do nothing.
    d.wnd->SetText("none", "x");
    d.wnd->SetBtnTitle("none", "x");
    d.wnd->SetVisible("none", false);
    // RemoveButton needs the pane's button child of the child name.
    d.wnd->RemoveButton("nochild", "b");
    EXPECT_EQ(d.wnd->m_mapButtons.size(), 1u);
    d.wnd->RemoveButton("b", "b");
    EXPECT_TRUE(d.wnd->m_mapButtons.empty());
    EXPECT_EQ(d.Pane()->getChild("b"), nullptr);
}

TEST(UIScriptDlgWnd, OpenReusesTheWindowOfKeyAndLayoutWithFreshControls) {
    fairygui::GComponent* screen = fairygui::GComponent::create();
    screen->retain();
    zrtest::AddRequiredMainChildren(screen);
    UIMainModule* module = UIMainModule::create(screen);
    ASSERT_NE(module, nullptr);
    module->retain();
    ScriptDlgParam param;
    param.nDlgId = 9;
    param.strKind = "Merchant";
    param.strName = "Normal";
    param.strMarkup = "<a>";
    UIScriptDlgWnd* first = module->OpenScriptDlg(param);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(module->FindScriptDlg(9), first);
    EXPECT_EQ(first->m_strKind, "Merchant");
    EXPECT_EQ(first->m_strMarkup, "<a>");
    first->CreateButton("b", "t", 0, 0);
    param.strMarkup = "again";
    param.nX = 77;
    EXPECT_EQ(module->OpenScriptDlg(param), first);
    EXPECT_TRUE(first->m_mapButtons.empty());
    EXPECT_EQ(first->m_nX, 77);
    param.strName = "Other";
    UIScriptDlgWnd* second = module->OpenScriptDlg(param);
    EXPECT_NE(second, first);
    EXPECT_EQ(module->ScriptDlgs().at(9).size(), 2u);
    module->CloseAllScriptDlg();
    module->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}
