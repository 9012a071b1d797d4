// The edition choice on the demo package: status marks, the remembered
// server, zone and server lists, consent and Enter.
#include "scene/ZRScene_SelectEdition.h"

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "fairygui/GButton.h"
#include "fairygui/GList.h"
#include "fairygui/UIEventType.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Login.h"
#include "settings/ZRServer.h"

using scenetest::World;

namespace {

GameServer Server(int32_t id, const char* name, const char* ip, int32_t port, int32_t status) {
    GameServer g;
    g.id = id, g.name = name, g.address = ip, g.port = port, g.status = status;
    return g;
}

// Two zones of two servers each, with the statuses 2, 0, 3 and 1, so the lists hold green, grey
// and red entries. With false the zone list stays as World set it up, which the empty-list case
// relies on.
struct EditionWorld : World {
    explicit EditionWorld(bool withZones = true) {
        if (withZones) {
            settings.m_server.m_edition.warZones = {
                WarZone{1, "一区", {Server(11, "雷霆", "10.0.0.1", 7000, 2), Server(12, "风云", "10.0.0.2", 7100, 0)}},
                WarZone{2, "二区", {Server(21, "龙腾", "127.0.0.1", 7200, 3), Server(22, "远方", "evil.example", 7300, 1)}},
            };
        }
    }
    // The remembered server and the consent flag go into the settings before create() and run(),
    // so the scene finds them when it opens. An id of -1 with an empty name matches none of the
    // servers above and starts the scene with nothing chosen.
    ZRScene_SelectEdition* enter(int32_t lastId, const std::string& lastName, bool accepted) {
        settings.m_loginSelection.selectionNumber = lastId;
        settings.m_loginSelection.serverText = lastName;
        settings.m_loginSelection.agreementAccepted = accepted ? 1 : 0;
        ZRScene_SelectEdition* scene = ZRScene_SelectEdition::create();
        EXPECT_NE(scene, nullptr);
        run(scene);
        return scene;
    }
    // Null when the login panel or the check box is absent or of another type, so callers assert
    // the result before they use it.
    fairygui::GButton* check(ZRScene_SelectEdition* scene) {
        auto* login = dynamic_cast<fairygui::GComponent*>(scene->findUIByString("Main.Lar_login"));
        return login ? dynamic_cast<fairygui::GButton*>(login->getChild("chkAgreementAccept")) : nullptr;
    }
};

// The first visible child in the order grey, green, red, or an empty text when none of the three
// is visible.
const char* Mark(fairygui::GButton* button) {
    for (const char* m : {"grey", "green", "red"})
        if (button->getChild(m)->isVisible()) return m;
    return "";
}

}  // namespace

TEST(SelectEdition, StatusMarks) {
    EditionWorld w;
    ZRScene_SelectEdition* scene = w.enter(-1, "", true);
    fairygui::GButton* button = scene->GetChosenServerButton();
    ASSERT_NE(button, nullptr);
    // The values sit on both sides of each border: 1 is still grey, 2 alone is green, 3 and the
    // larger 7 are both red. One button serves all the cases, so a mark left over from the case
    // before would show too: status 2 passes only if the grey mark of status 1 was hidden again.
    const std::pair<int32_t, const char*> cases[] = {{0, "grey"}, {1, "grey"}, {2, "green"}, {3, "red"}, {7, "red"}};
    for (const auto& c : cases) {
        GameServer g = Server(5, "五", "10.0.0.5", 1, c.first);
        ZRScene_SelectEdition::showServerEntry(button, &g);
        EXPECT_STREQ(Mark(button), c.second) << c.first;
        EXPECT_STREQ(ServerStatusMark(c.first), c.second);
        // The button's tag carries the server id, which the zone list case reads back to tell
        // servers apart.
        EXPECT_EQ(button->getTag(), 5);
        EXPECT_EQ(button->getText(), "五");
    }
}

TEST(SelectEdition, RememberedServerByIdAndNameElseById) {
    // Three lookups: 12 with its own name matches on both; 21 with an old name falls back to the
    // id and shows the name from the list; 99 matches no id, and the name alone, though server 12
    // bears it, is not enough.
    struct Case {
        int32_t id;
        const char* name;
        int32_t chosen;  // -1: none
        const char* shown;
    } cases[] = {{12, "风云", 12, "风云"}, {21, "旧名", 21, "龙腾"}, {99, "风云", -1, ""}};
    for (const Case& c : cases) {
        EditionWorld w;
        ZRScene_SelectEdition* scene = w.enter(c.id, c.name, true);
        if (c.chosen < 0) {
            EXPECT_EQ(scene->GetChosenServer(), nullptr);
            // Consent is already given here, so Enter gets as far as the server question and opens
            // a plain OK box.
            scene->onEnterClick();
            ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
            EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "请选择您希望进入的服务器");
            EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 10);
            continue;
        }
        ASSERT_NE(scene->GetChosenServer(), nullptr) << c.id;
        EXPECT_EQ(scene->GetChosenServer()->id, c.chosen);
        EXPECT_EQ(scene->GetChosenServerButton()->getText(), c.shown);
    }
}

TEST(SelectEdition, ZoneListFillsOnceAndZoneClicksListTheirServers) {
    {
        // The inner scope destroys this world before the empty one below is built.
        EditionWorld w;
        ZRScene_SelectEdition* scene = w.enter(-1, "", true);
        ASSERT_NE(scene->GetZoneList(), nullptr);
        EXPECT_EQ(scene->GetZoneList()->numChildren(), 2);
        EXPECT_EQ(scene->GetZoneList()->getChildAt(1)->getText(), "二区");
        EXPECT_EQ(scene->GetZoneList()->getSelectedIndex(), 0);
        EXPECT_EQ(scene->GetZoneIndex(), 0);
        EXPECT_EQ(scene->GetServerList()->numChildren(), 2);
        scene->GetZoneList()->getChildAt(1)->dispatchEvent(fairygui::UIEventType::Click);
        EXPECT_EQ(scene->GetServerList()->numChildren(), 2);
        // Both zones hold two servers, so the count cannot show that the list changed; the tag 21
        // instead of 11 does.
        EXPECT_EQ(scene->GetServerList()->getChildAt(0)->getTag(), 21);
        EXPECT_STREQ(Mark(dynamic_cast<fairygui::GButton*>(scene->GetServerList()->getChildAt(0))), "red");
        // Listing another zone leaves the zone index where the first fill put it.
        EXPECT_EQ(scene->GetZoneIndex(), 0);
        // A server click chooses it and goes back to the login panel.
        scene->GetServerList()->getChildAt(0)->dispatchEvent(fairygui::UIEventType::Click);
        ASSERT_NE(scene->GetChosenServer(), nullptr);
        EXPECT_EQ(scene->GetChosenServer()->id, 21);
        EXPECT_FALSE(scene->findUIByString("Main.Lab_ServerList")->isVisible());
        EXPECT_TRUE(scene->findUIByString("Main.Lar_login")->isVisible());
    }
    EditionWorld empty(false);
    ZRScene_SelectEdition* scene = empty.enter(-1, "", true);
    EXPECT_EQ(scene->GetZoneList()->numChildren(), 0);
    EXPECT_EQ(scene->GetServerList()->numChildren(), 0);
    // With no zones nothing is selected, and the index keeps its initial -1.
    EXPECT_EQ(scene->GetZoneIndex(), -1);
}

TEST(SelectEdition, ConsentThenEnterCopiesTheServerAndOpensLogin) {
    EditionWorld w;
    // The server is remembered but consent is missing, so Enter has to ask for consent before
    // anything else.
    ZRScene_SelectEdition* scene = w.enter(21, "龙腾", false);
    fairygui::GButton* check = w.check(scene);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isSelected());
    scene->onEnterClick();
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "请先接受我们的用户隐私协议和用户注册协议");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 12);
    UIMessageBoxWnd::GetCurrent()->onClickCancel();  // Refuse quits
    // The test engine counts the exit instead of quitting, so the case can press Enter again and
    // answer a second box.
    EXPECT_EQ(w.engine->exits, 1);
    scene->onEnterClick();
    UIMessageBoxWnd::GetCurrent()->onClickOK();  // Agree
    // Agreeing has to reach both the check box on screen and the stored flag.
    EXPECT_TRUE(check->isSelected());
    EXPECT_EQ(w.settings.m_loginSelection.agreementAccepted, 1);

    // A server whose address is not a dotted IPv4 text never reaches the launch parameters.
    scene->onServerClick(nullptr);
    // A known host is put in place first, so that an overwrite by the refused server would show.
    w.settings.GetLaunchParameters().gatewayHost = "1.2.3.4";
    auto* list = scene->GetZoneList();
    list->getChildAt(1)->dispatchEvent(fairygui::UIEventType::Click);
    scene->GetServerList()->getChildAt(1)->dispatchEvent(fairygui::UIEventType::Click);
    // Server 22 can be chosen like the others; it is refused at Enter, with the same text as when
    // nothing is chosen.
    ASSERT_EQ(scene->GetChosenServer()->id, 22);
    scene->onEnterClick();
    EXPECT_EQ(w.settings.GetLaunchParameters().gatewayHost, "1.2.3.4");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "请选择您希望进入的服务器");
    // Two director steps would carry out a pending scene change, so the same running scene
    // afterwards shows that none was asked for.
    w.clock.stepDirector(2);
    EXPECT_EQ(w.director()->getRunningScene(), scene);

    scene->GetServerList()->getChildAt(0)->dispatchEvent(fairygui::UIEventType::Click);
    scene->onEnterClick();
    EXPECT_EQ(w.settings.GetLaunchParameters().gatewayHost, "127.0.0.1");
    EXPECT_EQ(w.settings.GetLaunchParameters().gatewayPort, 7200);
    EXPECT_EQ(w.settings.m_loginSelection.selectionNumber, 21);
    EXPECT_EQ(w.settings.m_loginSelection.serverText, "龙腾");
    EXPECT_EQ(w.settings.m_server.m_selectedServer.id, 21);
    w.clock.stepDirector(2);
    EXPECT_NE(dynamic_cast<ZRScene_Login*>(w.director()->getRunningScene()), nullptr);
}

TEST(SelectEdition, ClearingTheCheckAsksAtOnceAndTheSwitchKeepsItsInterval) {
    EditionWorld w;
    int32_t code = 3, flag = 1;
    uint32_t stamp = 0;
    ZRSceneIO io;
    // The io block holds pointers to these locals, so Clear() at the end takes them away before
    // the locals go out of scope. They are set before the scene opens, and with code 3 and flag 1
    // the handoff button is visible.
    io.platformCode = &code;
    io.platformFlag = &flag;
    io.platformTime = &stamp;
    ZRSceneIO::Set(io);
    ZRScene_SelectEdition* scene = w.enter(11, "雷霆", true);
    fairygui::GButton* check = w.check(scene);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isSelected());
    check->dispatchEvent(fairygui::UIEventType::Click);  // the check box clears itself
    EXPECT_FALSE(check->isSelected());
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    // The question comes from clearing the box itself, without a press on Enter.
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 12);
    UIMessageBoxWnd::GetCurrent()->onClickCancel();
    EXPECT_EQ(w.engine->exits, 1);

    auto* login = dynamic_cast<fairygui::GComponent*>(scene->findUIByString("Main.Lar_login"));
    fairygui::GObject* handoff = login->getChild("Btn_handoff");
    EXPECT_TRUE(handoff->isVisible());
    stamp = GetElapsedMs();
    const uint32_t start = stamp;
    handoff->dispatchEvent(fairygui::UIEventType::Click);  // within 3000 ms of the stamp: kept
    EXPECT_EQ(stamp, start);
    // One past the interval of 3000. If the clock reads less than 3001 the unsigned subtraction
    // wraps, and the difference to the current time in the same width is still 3001.
    stamp = GetElapsedMs() - 3001;  // the last switch lies further back
    const uint32_t old = stamp;
    handoff->dispatchEvent(fairygui::UIEventType::Click);
    const uint32_t stored = stamp;
    // The accepted press stores a new time, which puts the press that follows inside the interval
    // again.
    EXPECT_NE(stored, old);
    handoff->dispatchEvent(fairygui::UIEventType::Click);  // a second press right after: stored once
    EXPECT_EQ(stamp, stored);
    ZRSceneIO::Clear();
}
