// The program's composition installs every host once at engine start, before
// any service runs, and takes each away again when the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/ZRCoreServices.h"
#include "app/ZREntry.h"
#include "app/ZREngineStart.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRBase.h"
#include "core/ZRCoreHost.h"
#include "core/ZRMissingHost.h"
#include "core/ZRSceneHost.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLView.h"
#include "engine/DisplayMetricsFake.h"
#include "engine/CCUserDefault.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "logic/ItemHost.h"
#include "logic/SocialHost.h"
#include "logic/ZRBox.h"
#include "logic/ZRChatLua.h"
#include "logic/ZRGuild.h"
#include "play/ActionHost.h"
#include "play/HotkeyActions.h"
#include "play/ZRAutoHuntHost.h"
#include "play/ZRProtection.h"
#include "play/ZRSettingsF12.h"
#include "scene/ZRGameEntryHost.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"
#include "settings/ZRSettingsHost.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/TempDir.h"
#include "ui/UiHost.h"
#include "world/IHumanServices.h"
#include "world/ZRActor.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRAvatar.h"
#include "world/ZRMapInfo.h"
#include "world/ZRMapLayer.h"
#include "world/ZRWorldHost.h"

namespace hostinstall {

// Pairs a label for failure messages with a getter that is run at each check, so the same table
// can describe the state before, during and after an engine run.
struct HostSlot {
    const char* name;
    std::function<const void*()> installed;
};

// Every seam a library below the composition asks the program through.
std::vector<HostSlot> ProgramHosts() {
    // A getter must return null when nothing is installed, since null is what both checks below
    // look for. GetItemHost and its like return a usable object even then, which is why the
    // Installed forms appear here. A new host is covered by the start test only once it has a row
    // in this table.
    return {
        {"ZRCoreHost", [] { return static_cast<const void*>(ZRCoreHost::Installed()); }},
        {"ZRSettingsHost", [] { return static_cast<const void*>(ZRSettingsHost::Installed()); }},
        {"ZRSceneHost", [] { return static_cast<const void*>(ZRSceneHost::Installed()); }},
        {"ZRGameEntryHost", [] { return static_cast<const void*>(ZRGameEntryHost::Installed()); }},
        {"ZRScriptHost", [] { return static_cast<const void*>(ZRScript::GetHost()); }},
        {"ZRScriptBlocks", [] { return static_cast<const void*>(ZRScript::GetBlocks()); }},
        {"RechargeSource", [] { return static_cast<const void*>(GetRechargeSource()); }},
        {"IMessageBoxPresenter", [] { return static_cast<const void*>(UIMessageBoxWnd::GetPresenter()); }},
        {"UiHost", [] { return static_cast<const void*>(GetUiHost()); }},
        {"MainScreenHost", [] { return static_cast<const void*>(InstalledMainScreenHost()); }},
        {"HotkeyHost", [] { return static_cast<const void*>(GetHotkeyHost()); }},
        {"F12Host", [] { return static_cast<const void*>(GetF12Host()); }},
        {"IChatLineSender", [] { return static_cast<const void*>(UIMainModule::GetChatLineSender()); }},
        {"ItemHost", [] { return static_cast<const void*>(InstalledItemHost()); }},
        {"SocialHost", [] { return static_cast<const void*>(InstalledSocialHost()); }},
        {"ChatLuaHost", [] { return static_cast<const void*>(InstalledChatLuaHost()); }},
        {"GuildHost", [] { return static_cast<const void*>(InstalledGuildHost()); }},
        {"BoxHost", [] { return static_cast<const void*>(GetBoxHost()); }},
        {"ActionHost", [] { return static_cast<const void*>(InstalledActionHost()); }},
        {"AutoPlayHost", [] { return static_cast<const void*>(InstalledAutoPlayHost()); }},
        {"IHumanServices", [] { return static_cast<const void*>(InstalledHumanServices()); }},
        {"IWorldHost", [] { return static_cast<const void*>(GetWorldHost()); }},
        {"IOverheadServices", [] { return static_cast<const void*>(GetOverheadServices()); }},
        {"IAvatarServices", [] { return static_cast<const void*>(ZRAvatar::GetServices()); }},
        {"IMapInfoHost", [] { return static_cast<const void*>(ZRMapInfo::GetHost()); }},
        {"IMapLayerHost", [] { return static_cast<const void*>(ZRMapLayer::GetHost()); }},
        {"IActorTimingSource", [] { return static_cast<const void*>(ZRActor::GetTimingSource()); }},
    };
}

// Returns labels instead of a count, so a failed comparison prints which hosts are missing.
std::vector<std::string> NotInstalled() {
    std::vector<std::string> out;
    for (const HostSlot& slot : ProgramHosts())
        if (slot.installed() == nullptr) out.push_back(slot.name);
    return out;
}

// The counterpart of NotInstalled. The start test compares two of its results rather than
// expecting an empty list, so a host that was already there before the start does not fail the
// check.
std::vector<std::string> StillInstalled() {
    std::vector<std::string> out;
    for (const HostSlot& slot : ProgramHosts())
        if (slot.installed() != nullptr) out.push_back(slot.name);
    return out;
}

const char kStartConfig[] = R"({"appId":"zr-test","gameName":"测试","Servers":[{"host":"127.0.0.1","port_v":0}]})";

TEST(ProgramStart, EngineStartInstallsEveryHostBeforeAnyServiceAsks) {
    // The installed hosts and the missing-host notes are shared by the whole process, and earlier
    // tests may have left entries in both. They are recorded before anything starts, to be
    // compared at the end.
    const std::vector<std::string> installedBefore = StillInstalled();
    const std::vector<std::string> notedBefore = ZRMissingHostsNoted();
    // Declared outside the inner block so that it also hears lines logged during the teardown and
    // by the destructors at the block's end.
    zrtest::LogCapture log;
    {
        // The fixture directories are declared first and therefore destroyed last, after the
        // recorder and the fake display that follow them.
        zrtest::FixtureRoot root;
        zrtest::TempDir store;
        root.addSetup("Config.json", kStartConfig);
        // The store singleton is dropped before its path changes, so the next use opens the
        // temporary file and not one loaded earlier.
        cocos2d::UserDefault::destroyInstance();
        cocos2d::UserDefault::setFilePath(store.path() + "/store.json");
        // Kept because the engine start may change the search paths, which belong to a
        // process-wide singleton that other tests use too.
        const std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        zrtest::MessageBoxRecorder boxes;
        // The globals are filled by hand, with the engine last, since the launch parameters are
        // reached through it. Nothing is deleted by name in this test; the teardown is left to
        // DestroyEngineObjects.
        g_pProtection = new ZRProtection();
        g_pCoreServices = new ZRCoreServices();
        g_pEngine = new ZRClientEngine();
        // The parameters must be in place before appDidFinishLaunch, which is the call under test.
        // Both root fields point at the fixture so that no real installation is read.
        LaunchParameters& lp = g_pEngine->getSettings()->GetLaunchParameters();
        lp.resourceRoot = root.root();
        lp.resourceRootChecked = root.root();
        lp.resolutionIndex = 1;
        // A fixed screen size keeps the result independent of the machine that runs the test.
        DisplayMetricsFake display(1920, 1080);
        ASSERT_TRUE(g_pEngine->appDidFinishLaunch());
        // A start can return true and still have shown an error, so the message boxes are counted
        // as well.
        EXPECT_EQ(boxes.count(), 0u);
        // Checked while the engine is still up; after the teardown the same hosts are expected to
        // be gone again.
        EXPECT_EQ(NotInstalled(), std::vector<std::string>{});
        g_pEngine->appWillTerminate();
        // Termination may or may not leave a director behind, so its existence is asked first.
        if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
        DestroyEngineObjects();
        // The same order as at the start: first drop the instance tied to the temporary file, then
        // reset the path. Otherwise later tests would go on using a store in a directory that is
        // about to disappear.
        cocos2d::UserDefault::destroyInstance();
        cocos2d::UserDefault::setFilePath("");
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        // Cached lookups may still point into the fixture directory, so they go together with the
        // search paths.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    // No service asked before its host was there, and the end takes every host away.
    EXPECT_EQ(ZRMissingHostsNoted(), notedBefore);
    // The same prefix that the next test expects in front of each missing-host line.
    EXPECT_FALSE(log.contains("ZR>>HOST>>"));
    EXPECT_EQ(StillInstalled(), installedBefore);
}

// Each service asked while its host is away hears the absent host, and the
// missing host is noted (and logged the first time) under the service's name.
struct AskCase {
    // Has the form service/host, and is compared as a whole with the entries of
    // ZRMissingHostsNoted. The test splits it at the slash to build the expected log line.
    const char* noted;
    std::function<void()> askWithoutHost;
};

// Takes the host away for one question and puts it back.
template <class Host>
AskCase Ask(const char* noted, Host* (*installed)(), void (*install)(Host*), void (*ask)()) {
    // Captures by value because the lambda outlives this call. The saved host goes back even after
    // a failed EXPECT, which records the failure without leaving the function. A null saved host
    // is simply put back as null.
    return {noted, [=] {
                Host* saved = installed();
                install(nullptr);
                ask();
                install(saved);
            }};
}

TEST(ProgramStart, EachServiceAskedWithoutItsHostNamesItOnce) {
    // The template argument is written out because a lambda converts to a function pointer only
    // when Host need not be deduced from it. The expected values are the absent hosts' defaults,
    // and these are not uniformly false or zero: the amulet counts as present and the resolution
    // index is -1.
    const std::vector<AskCase> cases = {
        Ask<ItemHost>("ZRItem/ItemHost", InstalledItemHost, SetItemHost,
                      [] { EXPECT_FALSE(GetItemHost().HasLocalPlayer()); }),
        Ask<MainScreenHost>("UIMainModule/MainScreenHost", InstalledMainScreenHost, SetMainScreenHost,
                            [] { EXPECT_EQ(GetMainScreenHost().GetMapName(), ""); }),
        Ask<ActionHost>("ZRProtocol/ActionHost", InstalledActionHost, SetActionHost,
                        [] { EXPECT_FALSE(GetActionHost().HasGameScene()); }),
        Ask<AutoPlayHost>("ZRProtection/AutoPlayHost", InstalledAutoPlayHost, SetAutoPlayHost,
                          [] { EXPECT_TRUE(GetAutoPlayHost().IsAmuletCounted()); }),
        Ask<SocialHost>("ZRRelation/SocialHost", InstalledSocialHost, SetSocialHost,
                        [] { EXPECT_FALSE(GetSocialHost().IsPlayerInSafeZone()); }),
        Ask<GuildHost>("ZRGuild/GuildHost", InstalledGuildHost, SetGuildHost,
                       [] { GetGuildHost().MarkActorsForRefresh(false); }),
        Ask<ChatLuaHost>("ZRChatLua/ChatLuaHost", InstalledChatLuaHost, SetChatLuaHost,
                         [] { ZRChatLua().SendSay("hi"); }),
        Ask<IHumanServices>("ZRATHuman/IHumanServices", InstalledHumanServices, SetHumanServices,
                            [] { EXPECT_FALSE(GetHumanServices().IsHeroEnabled()); }),
        Ask<ZRCoreHost>("ZREngine/ZRCoreHost", ZRCoreHost::Installed, [](ZRCoreHost* h) { ZRCoreHost::Install(h); },
                        [] { EXPECT_EQ(ZRCoreHost::Current().ResolutionIndex(), -1); }),
        Ask<ZRSettingsHost>("ZRSettings/ZRSettingsHost", ZRSettingsHost::Installed,
                            [](ZRSettingsHost* h) { ZRSettingsHost::Install(h); },
                            [] { ZRSettingsHost::Current().ConfigureToolkit("font.ttf"); }),
        Ask<ZRSceneHost>("ZRSceneObject/ZRSceneHost", ZRSceneHost::Installed,
                         [](ZRSceneHost* h) { ZRSceneHost::Install(h); },
                         [] { EXPECT_EQ(ZRSceneHost::Current().UIVersion(), 0); }),
    };
    for (const AskCase& c : cases) {
        // For "ZRItem/ItemHost" the service is "ZRItem" and the expected line is "ZR>>HOST>>
        // ZRItem has no ItemHost".
        const std::string service = std::string(c.noted).substr(0, std::string(c.noted).find('/'));
        const std::string line = "ZR>>HOST>> " + service + " has no " + (std::strchr(c.noted, '/') + 1);
        const std::vector<std::string> before = ZRMissingHostsNoted();
        // The log line is written only the first time in a process. If an earlier test has already
        // caused it, zero new lines are expected here instead of one.
        const bool seenBefore = std::find(before.begin(), before.end(), c.noted) != before.end();
        // A fresh capture for each case keeps the count from including lines of the case before.
        zrtest::LogCapture log;
        // Asked twice on purpose: a count of one then shows that the second question stays silent.
        c.askWithoutHost();
        c.askWithoutHost();
        const std::vector<std::string> after = ZRMissingHostsNoted();
        EXPECT_NE(std::find(after.begin(), after.end(), c.noted), after.end()) << c.noted;
        EXPECT_EQ(log.count(line), seenBefore ? 0u : 1u) << c.noted;
    }
}

}  // namespace hostinstall
