/*
 * Builds a complete main screen for each test and takes it down again afterwards. SetUp starts the
 * stage, installs the fake host and a fresh ZRProtection in the globals the gameplay code reads,
 * then creates the module on the loaded screen and fills in the template and the bag. TearDown
 * empties the shared tables and puts the globals back, so that one test's items do not reach the
 * next. Potion and BagCopies let a test make items and count where they ended up.
 */
#pragma once
// Test support: a main screen built from the demo package on an offscreen
// stage, with a gameplay container, an empty bag of 46 cells and one stacking
// potion template: the fixture of the main screen's window tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fairygui/GComponent.h"
#include "gui/MainScreenHost.h"
#include "gui/MainScreenHostFake.h"
#include "gui/UIMainModule.h"
#include "logic/ItemRequests.h"
#include "logic/ZRGlobalItems.h"
#include "messages/ItemTemplate.h"
#include "play/ZRProtection.h"
#include "settings/ZRSettings.h"
#include "ui/DialogStageSupport.h"
#include "world/ZRWorldHost.h"

namespace guitest {

class ScreenStageGame : public MainScreenHostFake {
public:
    // Time stands still at the value of frame until a test changes it, which makes time-dependent
    // steps repeatable.
    bool GetFrameTime(uint32_t& t) override {
        t = frame;
        return true;
    }
    bool GetMapPointer(float& x, float& y) override {
        x = 100, y = 60;
        return true;
    }
    // The leading :: picks the global function; without it the name would find this member. The id
    // is passed by address, and that address is valid only during the call.
    bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) override {
        return ::SendGameMessage(id, &objectId, body);
    }
    uint32_t frame = 7000;
};

class MainScreenStage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!s.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        SetMainScreenHost(&game);
        // Remembered so that TearDown can restore whatever was installed before the test.
        previousProtection = g_pProtection;
        protection = std::make_unique<ZRProtection>();
        g_pProtection = protection.get();
        s.engine.m_pSettings = &settings;
        screen = s.LoadGameScreen(&error);
        ASSERT_NE(screen, nullptr) << error;
        module = UIMainModule::create(screen);
        ASSERT_NE(module, nullptr);
        // The fixture keeps its own reference, balanced by the release in TearDown.
        module->retain();
        ItemTemplates().Records().resize(1);
        ItemTemplates().Records()[0].m_nId = 1;
        ItemTemplates().Records()[0].m_strName = "金创药";
        ItemTemplates().Records()[0].m_strShowName = "金创药";
        // Runs after the record is filled in, since the id and names must be in place when the
        // table is rebuilt.
        ItemTemplates().Rebuild();
        protection->m_bag.m_items.resize(46);
        // A static value outlives the module, so each test resets it.
        UIMainModule::s_nPutBackSlot = -1;
    }
    // The test framework calls this even when SetUp skipped or failed part way, hence the null
    // tests on module and screen.
    void TearDown() override {
        ItemTemplates().Clear();
        for (CGameItem& item : g_EquipItems) item = CGameItem();
        for (CGameItem& item : g_EquipItemsSecond) item = CGameItem();
        for (CGameItem& item : g_HeroItems) item = CGameItem();
        if (module != nullptr) module->release();
        if (screen != nullptr) screen->release();
        s.engine.m_pSettings = nullptr;
        g_pProtection = previousProtection;
        SetMainScreenHost(nullptr);
        s.Stop();
    }
    CGameItem Potion(uint64_t id, int32_t count = 1) {
        CGameItem item(1);
        item.m_data.m_nGuid = id;
        item.m_data.m_nCount = count;
        item.m_data.m_vecAttr.push_back({0, 1, 0});  // stacks
        return item;
    }
    // Counts occupied cells, not pieces: one cell holding a stack of 5 gives 1, and the same id in
    // two cells gives 2.
    int BagCopies(uint64_t id) const {
        int n = 0;
        for (const CGameItem& item : protection->m_bag.m_items)
            if (item.IsValid() && item.m_data.m_nGuid == id) ++n;
        return n;
    }

    zrtest::DialogStage s{"main-screen"};
    ScreenStageGame game;
    ZRSettings settings;
    std::unique_ptr<ZRProtection> protection;
    ZRProtection* previousProtection = nullptr;
    fairygui::GComponent* screen = nullptr;
    UIMainModule* module = nullptr;
};

}  // namespace guitest
