// The running client's world seams: the core block installs the program's
// implementation of each (never a test default), and the effect answers come
// from its effect service.
#include <gtest/gtest.h>

#include <optional>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "app/ZRCoreServices.h"
#include "core/ZRMessageBox.h"
#include "core/ZRText.h"
#include "app/ZREntry.h"
#include "app/ZRLookReloadTarget.h"
#include "app/ZRWorldServices.h"
#include "core/ZRText.h"
#include "core/ZREngine.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "engine/CCFileUtils.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIPackage.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRHero.h"
#include "logic/ZRItem.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRSkill.h"
#include "logic/ZRTitle.h"
#include "messages/CBaseMessage.h"
#include "messages/MessageIdConstants.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgSession.h"
#include "messages/MsgUI.h"
#include "messages/Records.h"
#include "play/ZRProtection.h"
#include "scene/ZRGameEntryHost.h"
#include "world/ZRHeroInfo.h"
#include "play/ZRProtocol.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "settings/ClientSetupTable.h"
#include "world/HumanServicesFake.h"
#include "world/IHumanServices.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRAvatar.h"
#include "world/ZREffect.h"
#include "world/ZRMapInfo.h"
#include "world/ZRMapLayer.h"
#include "world/ZRWorldHost.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/TempDir.h"
#include "tools/map-writer/MapWriter.h"
#include "net/ZRCloudTcp.h"
#include "net/ZRMsgDispatcher.h"
#include "scene/GameSceneTestSupport.h"
#include "engine/CCFileUtils.h"
#include "tools/fui-pack/DemoBuilders.h"
#include "tools/fui-pack/FuiPack.h"
#include "tools/fui-pack/FuiTexts.h"
#include "ui/ZRMarkup.h"
#include "world/ZRDurability.h"
#include "ui/ZRUIRoot.h"

namespace {

// The seams as the world library sees them.
struct Installed {
    IHumanServices* human = nullptr;
    IWorldHost* world = nullptr;
    IOverheadServices* overhead = nullptr;
    IAvatarServices* avatars = nullptr;
    IMapInfoHost* mapInfo = nullptr;
    IMapLayerHost* mapLayer = nullptr;
    static Installed Now() {
        Installed i;
        i.human = &GetHumanServices();
        i.world = GetWorldHost();
        i.overhead = GetOverheadServices();
        i.avatars = ZRAvatar::GetServices();
        i.mapInfo = ZRMapInfo::GetHost();
        i.mapLayer = ZRMapLayer::GetHost();
        return i;
    }
};

// The attack request's skill fields: the learned skill's level and value, and
// an inscription that serves one request only.
TEST(ZRWorldServices, AttackSkillFieldsComeFromTheSkillService) {
    ZRCoreServices block;
    g_pProtection = new ZRProtection();
    ZRATHuman_Player player;
    ZRActorObject* before = g_pLocalPlayer;
    g_pLocalPlayer = &player;
    MagicInfo fire;
    fire.m_config.m_wMagicId = 26;
    fire.m_btLevel = 3;
    fire.m_config.m_nSkillValue = 41;
    g_pProtection->m_skill.SetSkill(0, 26, &fire);
    g_pProtection->m_skill.m_mapInscriptions[26] = {26, 7, 99};
    AttackMagicInfo first;
    FillAttackMagicInfo(first, 26);
    EXPECT_EQ(first.level, 3);
    EXPECT_EQ(first.value, 7);
    EXPECT_EQ(first.magicCode, 99);  // the second value replaces the skill's own
    AttackMagicInfo second;
    FillAttackMagicInfo(second, 26);
    EXPECT_EQ(second.value, 0);
    EXPECT_EQ(second.magicCode, 41);
    AttackMagicInfo unknown;
    FillAttackMagicInfo(unknown, 27);
    EXPECT_EQ(unknown.level, 0);
    EXPECT_EQ(unknown.magicCode, 0);
    g_pProtection->m_skill.ForgetRecord(&fire);
    g_pLocalPlayer = before;
    delete g_pProtection;
    g_pProtection = nullptr;
}

}  // namespace

TEST(ZRWorldServices, TheCoreBlockInstallsTheProgramsImplementationOfEverySeam) {
    const Installed before = Installed::Now();
    EXPECT_EQ(before.world, nullptr);
    EXPECT_EQ(before.overhead, nullptr);
    EXPECT_EQ(before.avatars, nullptr);
    EXPECT_EQ(before.mapInfo, nullptr);
    EXPECT_EQ(before.mapLayer, nullptr);
    {
        ZRCoreServices block;
        const Installed now = Installed::Now();
        EXPECT_NE(dynamic_cast<ZRGameHumanServices*>(now.human), nullptr);
        EXPECT_NE(dynamic_cast<ZRGameWorldHost*>(now.world), nullptr);
        EXPECT_NE(dynamic_cast<ZRGameOverheadServices*>(now.overhead), nullptr);
        EXPECT_NE(dynamic_cast<ZRGameAvatarServices*>(now.avatars), nullptr);
        EXPECT_NE(dynamic_cast<ZRGameMapInfoHost*>(now.mapInfo), nullptr);
        EXPECT_NE(dynamic_cast<ZRGameMapLayerHost*>(now.mapLayer), nullptr);
        // The human services keep the worn looks of the look table: no record, no hidden layers.
        bool hidesHair = true, hidesWeapon = true;
        EXPECT_FALSE(now.human->GetEquipHides(999999, hidesHair, hidesWeapon));
        EXPECT_FALSE(hidesHair || hidesWeapon);
        // Outside a game scene nothing is walked.
        EXPECT_FALSE(now.world->CanWalk(0, 0));
        WorldPoint at;
        EXPECT_FALSE(now.world->GetMapLayerPosition(at));
        EXPECT_EQ(now.world->GetObjectRowNode(3), nullptr);
    }
    // The block's seams leave with it.
    const Installed after = Installed::Now();
    EXPECT_EQ(after.human, before.human);
    EXPECT_EQ(after.world, nullptr);
    EXPECT_EQ(after.overhead, nullptr);
    EXPECT_EQ(after.avatars, nullptr);
    EXPECT_EQ(after.mapInfo, nullptr);
    EXPECT_EQ(after.mapLayer, nullptr);
}

// A look table reloaded on role selection's loader thread: the actors fetch
// their looks again on the main thread, between frames, never on the loader
// (the frame clock they read is the main thread's).
TEST(ZRWorldServices, LookReloadOnTheLoaderThreadRunsOnTheMainThread) {
    struct Looker : ZRActorObject {
        Looker() : ZRActorObject(kKindMonster) {}
        std::vector<std::thread::id> loads;
        void LoadLook() override { loads.push_back(std::this_thread::get_id()); }
        void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    } actor;
    ZRCoreServices block;
    IWorldHost* world = GetWorldHost();
    ASSERT_NE(world, nullptr);
    world->GetActors().push_back(&actor);
    ZRMarkMainThread();
    cocos2d::Director::getInstance();
    ZRProgramLookReloadTarget target;
    std::thread loader([&] { target.ReloadActorLooks(); });
    loader.join();
    EXPECT_TRUE(actor.loads.empty()) << "not on the loader thread";
    cocos2d::Director::getInstance()->getScheduler()->update(0.016f);  // the next frame
    EXPECT_EQ(actor.loads, std::vector<std::thread::id>{std::this_thread::get_id()});
    target.ReloadActorLooks();  // on the main thread: at once
    EXPECT_EQ(actor.loads.size(), 2u);
    world->GetActors().remove(&actor);
}

// The status frames, event images (the hero aura), held magic and the
// weapon-break flash come from the block's effect service and the images of
// its resource service.
TEST(ZRWorldServices, EffectFramesComeFromTheEffectService) {
    zrtest::MessageBoxRecorder boxes;
    zrtest::TempDir dir{"zr-world-services"};
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    ZRCoreServices& block = *g_pCoreServices;
    block.m_io.m_cloudRes.m_strResRootUtf8 = dir.path() + "/";
    block.m_settings.GetLaunchParameters().resourceRoot = dir.path() + "/res/";
    const std::string xml = R"(<Effects>
  <Effect id="40"><Config type="status" pkg="fx" start="10" frame="4" ftime="100"/></Effect>
  <Effect id="2001"><Config type="event" pkg="fx" start="60" frame="5" ftime="100"/></Effect>
  <Effect id="2008"><Config type="event" pkg="fx" start="20" frame="2" skip="1" dir="8" ftime="100"/></Effect>
  <Effect id="2009"><Config type="event" pkg="fx" start="40" frame="2" skip="1" ftime="100"/></Effect>
  <Effect id="77"><Config type="fire" pkg="fx" start="30" frame="3" ftime="100"/></Effect>
  <Effect id="78"><Config type="start" pkg="fx" start="44" frame="2" ftime="100" cylinder="2"/></Effect>
</Effects>)";
    ASSERT_TRUE(block.m_effect.ParseEffectsXml(xml.data(), xml.size()));
    // Image i of "fx" is 4 x 4 with the x draw offset i.
    for (int16_t i = 10; i < 70; ++i) {
        ZRImageData d;
        d.name = "fx";
        d.index = i;
        d.width = 4;
        d.height = 4;
        d.x = i;
        d.y = static_cast<int16_t>(-i);
        d.data = restest::Zlib(std::vector<uint8_t>(4 * 4 * 4, 200));
        block.m_io.m_cloudRes.StoreDecodedImage(d);
    }
    IHumanServices& services = GetHumanServices();
    ASSERT_NE(dynamic_cast<ZRGameHumanServices*>(&services), nullptr);
    struct Row {
        const char* what;
        std::function<bool(LayerImage&)> ask;
        bool found;
        int32_t index;  // the image index expected
    };
    const Row rows[] = {
        {"hero aura: event frame 7 of 5 wraps to 2", [&](LayerImage& o) { return services.GetEventImage(2001, 7, o); },
         true, 62},
        {"held magic: fire stage frame 2",
         [&](LayerImage& o) { return services.GetStageFrame(77, 3, 0, 2, 5, false, o); }, true, 32},
        {"weapon-break flash: per direction (2 + 1) x 3 + step 1",
         [&](LayerImage& o) { return services.GetStageFrame(2008, 7, 0, 1, 3, true, o); }, true, 30},
        {"a stage without direction mode: the offset alone",
         [&](LayerImage& o) { return services.GetStageFrame(2009, 7, 0, 1, 3, false, o); }, true, 41},
        {"every direction asked: (2 + 1) x 3 + step 1 without direction mode",
         [&](LayerImage& o) { return services.GetStageFrame(2009, 7, 0, 1, 3, true, o); }, true, 50},
        {"status frame 5 of 4",
         [&](LayerImage& o) { return services.DrawStatusFrame(0, 40, 0, 5, -1, nullptr, 0, 0, o); }, true, 11},
        {"unknown event", [&](LayerImage& o) { return services.GetEventImage(9999, 0, o); }, false, 0},
        {"unknown stage", [&](LayerImage& o) { return services.GetStageFrame(77, 4, 0, 0, 0, false, o); }, false, 0},
        {"unknown status", [&](LayerImage& o) { return services.DrawStatusFrame(0, 9999, 0, 0, -1, nullptr, 0, 0, o); },
         false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LayerImage out;
        ASSERT_EQ(row.ask(out), row.found);
        if (!row.found) continue;
        ASSERT_NE(out.image, nullptr);
        // The x offset names the image; the offsets are the image's own.
        EXPECT_EQ(out.x, row.index);
        EXPECT_EQ(out.x, out.image->m_offsetX);
        EXPECT_EQ(out.y, out.image->m_offsetY);
    }
    // A status frame goes into the node the caller passes.
    cocos2d::Node* effectNode = cocos2d::Node::create();
    effectNode->retain();
    LayerImage status;
    ASSERT_TRUE(services.DrawStatusFrame(0, 40, 0, 1, -1, effectNode, 5, 5, status));
    EXPECT_EQ(effectNode->getChildrenCount(), 1u);
    effectNode->removeAllChildren();
    effectNode->release();
    // A cylinder preview shows the frame of its live segments, the last one
    // selected: two segments grown (frames 0 and 1) show image 44 + 1.
    ZRGameEffectPreviewSource previews(block.m_effect);
    const int32_t play = previews.PlayByStageName(1000, 78, 0, 0, 0, 200, 0, "start");
    ASSERT_GT(play, 0);
    block.m_effect.Update(1040);
    block.m_effect.Update(1080);
    EffectPreviewFrame frame;
    ASSERT_TRUE(previews.FindPlayerFrame(play, 1080, frame));
    EXPECT_FALSE(frame.finished);
    EXPECT_EQ(frame.playId, play);
    ASSERT_NE(frame.image, nullptr);
    EXPECT_EQ(frame.image->m_offsetX, 45);
    DestroyEngineObjects();
}

// Name colours come from the relation service of the gameplay container.
TEST(ZRWorldServices, RelationColoursComeFromTheRelationService) {
    ZRCoreServices block;
    IHumanServices& services = GetHumanServices();
    EXPECT_EQ(services.GetRelationColor("甲"), 0);  // no container: no colour
    g_pProtection = new ZRProtection();
    // The marks come with the server's list (GB18030 names); the labels ask in UTF-8.
    RelationEntry marked;
    marked.m_strName = Utf8ToGbk("甲");
    marked.m_nType = ZRRelation::kMarked;
    marked.m_byColor = 5;
    g_pProtection->m_relation.OnRelationshipList({marked});
    EXPECT_EQ(services.GetRelationColor("甲"), 5);
    EXPECT_EQ(services.GetRelationColor("乙"), 0);
    // The camp table answers the overhead labels: UTF-8 name, low colour byte.
    const std::string camps = "<C><Camp id=\"3\" name=\"天道盟\" color=\"507\"/></C>";
    ASSERT_TRUE(g_pProtection->m_camp.ParseCamp(camps.data(), camps.size()));
    IOverheadServices* overhead = GetOverheadServices();
    ASSERT_NE(overhead, nullptr);
    std::string campName;
    uint8_t campColour = 0;
    EXPECT_TRUE(overhead->FindCamp(3, campName, campColour));
    EXPECT_EQ(campName, "天道盟");
    EXPECT_EQ(campColour, 251);
    EXPECT_FALSE(overhead->FindCamp(4, campName, campColour));
    delete g_pProtection;
    g_pProtection = nullptr;
}

// The overhead titles: the item template gives its name and the title
// attribute's value, the title table the show record (package lower-cased).
TEST(ZRWorldServices, TitlesComeFromTheItemTemplatesAndTheTitleTable) {
    ZRCoreServices block;
    IHumanServices& services = GetHumanServices();
    TitleRecord record;
    EXPECT_FALSE(services.FindTitle(7, record));  // no container: no table
    g_pProtection = new ZRProtection();
    const std::string xml = "<Titles><Title id=\"7\"><Show pkg_name=\"TitleFx\" start=\"12\" count=\"4\" "
                            "offx=\"-3\" offy=\"9\" scale=\"0.5\"/></Title></Titles>";
    ASSERT_TRUE(g_pProtection->m_title.LoadTitleBytes(xml.data(), xml.size()));
    ASSERT_TRUE(services.FindTitle(7, record));
    EXPECT_EQ(record.package, "titlefx");
    EXPECT_EQ(record.firstFrame, 12);
    EXPECT_EQ(record.frameCount, 4);
    EXPECT_EQ(record.offsetX, -3);
    EXPECT_EQ(record.offsetY, 9);
    EXPECT_FLOAT_EQ(record.scale, 0.5f);
    EXPECT_FALSE(services.FindTitle(8, record));

    ItemTemplateStore& store = ItemTemplates();
    const std::vector<tagItemTemplate> saved = store.Records();
    store.Clear();
    tagItemTemplate plain;
    plain.m_nId = 3;
    plain.m_strName = "勇士";
    tagItemTemplate shown = plain;
    shown.m_nId = 4;
    shown.m_strName = "王者";
    shown.m_vecAttrs.push_back({770, 1, 0});
    shown.m_vecAttrs.push_back({5632, 7, 0});
    store.Records() = {plain, shown};
    store.Rebuild();
    TitleTemplate tpl;
    ASSERT_TRUE(services.GetTitleTemplate(3, tpl));
    EXPECT_EQ(tpl.name, "勇士");
    EXPECT_FALSE(tpl.hasTitleAttr);
    ASSERT_TRUE(services.GetTitleTemplate(4, tpl));
    EXPECT_TRUE(tpl.hasTitleAttr);
    EXPECT_EQ(tpl.titleAttrValue, 7);
    EXPECT_FALSE(services.GetTitleTemplate(0, tpl));
    EXPECT_FALSE(services.GetTitleTemplate(5, tpl));
    store.Records() = saved;
    store.Rebuild();
    delete g_pProtection;
    g_pProtection = nullptr;
}

// The player's questions follow their owners: the hero system switch of the
// hero service, the level bar table, the server's actor display switch, the
// viewed player's record and the character service's redraw flags.
TEST(ZRWorldServices, PlayerQuestionsFollowTheirSources) {
    ZRCoreServices block;
    IHumanServices& services = GetHumanServices();
    ASSERT_NE(dynamic_cast<ZRGameHumanServices*>(&services), nullptr);
    IOverheadServices* overhead = GetOverheadServices();
    ASSERT_NE(overhead, nullptr);
    // Without the gameplay container nothing is on and nothing is named.
    EXPECT_FALSE(services.IsHeroEnabled());
    EXPECT_EQ(services.GetInfoWindowPlayerName(), "");
    services.MarkAttrDirty(false);  // no container: nothing to mark, no fault

    g_pProtection = new ZRProtection();
    ZRSkill::FillLevelBarTable();
    const uint8_t savedDisplay = g_byActorDisplay;
    const ViewedPlayerState savedViewed = g_ViewedPlayer;
    ZRPlayer& player = g_pProtection->m_player;
    auto flags = [&] { return std::to_string(player.m_bAttrDirty) + std::to_string(player.m_bHeroAttrDirty); };
    struct Row {
        const char* what;
        std::function<void()> set;
        std::function<std::string()> ask;
        std::string expected;
    };
    const Row rows[] = {
        {"hero system off", [&] { g_pProtection->m_hero.m_bHeroEnabled = false; },
         [&] { return std::to_string(services.IsHeroEnabled()); }, "0"},
        {"hero system on", [&] { g_pProtection->m_hero.m_bHeroEnabled = true; },
         [&] { return std::to_string(services.IsHeroEnabled()); }, "1"},
        {"internal-power maximum of 1", [] {}, [&] { return std::to_string(services.GetInternalPowerMax(1)); }, "11"},
        {"internal-power maximum of 40", [] {}, [&] { return std::to_string(services.GetInternalPowerMax(40)); },
         "1610"},
        {"internal-power maximum of 255", [] {}, [&] { return std::to_string(services.GetInternalPowerMax(255)); },
         "65035"},
        {"internal-power maximum of 0", [] {}, [&] { return std::to_string(services.GetInternalPowerMax(0)); }, "0"},
        {"below the table", [] {}, [&] { return std::to_string(services.GetInternalPowerMax(-1)); }, "0"},
        {"above the table", [] {}, [&] { return std::to_string(services.GetInternalPowerMax(256)); }, "0"},
        {"actor display off: no health numbers for all", [] { g_byActorDisplay = 0; },
         [&] { return std::to_string(services.IsGlobalHealthNumberOn()) + std::to_string(overhead->IsShowAllHealth()); },
         "00"},
        {"actor display on: health numbers for all", [] { g_byActorDisplay = 3; },
         [&] { return std::to_string(services.IsGlobalHealthNumberOn()) + std::to_string(overhead->IsShowAllHealth()); },
         "11"},
        {"viewed player's name, from GB18030", [] { g_ViewedPlayer.m_strName = Utf8ToGbk("张三"); },
         [&] { return services.GetInfoWindowPlayerName(); }, "张三"},
        {"no viewed player", [] { g_ViewedPlayer.m_strName.clear(); }, [&] { return services.GetInfoWindowPlayerName(); },
         ""},
        {"player's panels marked", [&] { player.m_bAttrDirty = player.m_bHeroAttrDirty = 0; },
         [&] {
             services.MarkAttrDirty(false);
             return flags();
         },
         "10"},
        {"hero's panels marked", [&] { player.m_bAttrDirty = player.m_bHeroAttrDirty = 0; },
         [&] {
             services.MarkAttrDirty(true);
             return flags();
         },
         "01"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.set();
        EXPECT_EQ(row.ask(), row.expected);
    }
    g_byActorDisplay = savedDisplay;
    g_ViewedPlayer = savedViewed;
    delete g_pProtection;
    g_pProtection = nullptr;
}

// The script progress bar over an actor: the main screen's "进度条-0" on the
// UI root at the given point, its value the percent and its "text" the
// converted markup; one bar per actor, gone when hidden.
TEST(ZRWorldServices, ProgressBarsShowOnTheUiRoot) {
    zrtest::TempDir dir{"zr-world-progress"};
    fuipack::Package pkg;
    pkg.id = "zrmain02";
    pkg.name = "游戏主界面-电脑端";
    fuipack::Component bar;
    bar.width = 120;
    bar.height = 16;
    fuipack::Child text = fuipack::sizedChild(7, "", "t0", "text", 0, 0, 120, 16);
    fuipack::TextSetup setup;
    setup.autoSize = 0;
    text.extra = fuipack::textBlock(pkg.strings, setup);
    text.late = fuipack::textLate(pkg.strings, "");
    bar.children = {fuipack::filledGraph("g0", "bar", 0, 0, 120, 16, {0, 200, 0, 255}), text};
    bar.extension.u8(0).u8(0);  // percent title, not reversed
    pkg.items.push_back(fuipack::componentItem(pkg.strings, "cmp1", "进度条-0", 14, bar));
    const std::vector<uint8_t> bytes = fuipack::writePackage(pkg);
    dir.write("UI/main.fui", std::string(bytes.begin(), bytes.end()));
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/UI/main"), nullptr);
    auto* root = new ZRUIRoot();
    root->setTypeName("GRoot");
    ASSERT_TRUE(root->attachToScene(nullptr, 1000));
    {
        ZRCoreServices block;
        IHumanServices& services = GetHumanServices();
        ZRATHuman_Player first;
        ZRATHuman_Player second;
        auto barsOnRoot = [&] {
            std::vector<fairygui::GProgressBar*> bars;
            for (int i = 0; i < root->numChildren(); ++i)
                if (auto* b = dynamic_cast<fairygui::GProgressBar*>(root->getChildAt(i))) bars.push_back(b);
            return bars;
        };
        services.ShowProgressBar(&first, true, 40, "采集中40%", 300, 200);
        std::vector<fairygui::GProgressBar*> shown = barsOnRoot();
        ASSERT_EQ(shown.size(), 1u);
        fairygui::GProgressBar* firstBar = shown[0];
        EXPECT_FLOAT_EQ(firstBar->getX(), 300.0f);
        EXPECT_FLOAT_EQ(firstBar->getY(), 200.0f);
        EXPECT_DOUBLE_EQ(firstBar->getValue(), 40.0);
        EXPECT_EQ(firstBar->getChild("text")->getText(), BuildRichTextFromMarkup("采集中40%", false));
        // The next frame moves the same bar on.
        services.ShowProgressBar(&first, true, 75, "采集中75%", 310, 190);
        shown = barsOnRoot();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], firstBar);
        EXPECT_FLOAT_EQ(firstBar->getX(), 310.0f);
        EXPECT_DOUBLE_EQ(firstBar->getValue(), 75.0);
        EXPECT_EQ(firstBar->getChild("text")->getText(), BuildRichTextFromMarkup("采集中75%", false));
        // Another actor has a bar of its own.
        services.ShowProgressBar(&second, true, 10, "10%", 50, 60);
        EXPECT_EQ(barsOnRoot().size(), 2u);
        // Hidden: the bar leaves the root; hiding again or a null actor does nothing.
        services.ShowProgressBar(&first, false, 0, {}, 0, 0);
        services.ShowProgressBar(&first, false, 0, {}, 0, 0);
        services.ShowProgressBar(nullptr, true, 5, "5%", 0, 0);
        shown = barsOnRoot();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0], firstBar);
        EXPECT_DOUBLE_EQ(shown[0]->getValue(), 10.0);
    }
    // The services leave with the block and take their bars with them.
    EXPECT_EQ(root->numChildren(), 0);
    root->release();
    fairygui::UIPackage::removeAllPackages();
}

namespace {

// A core block and engine with a loaded open 40x40 map; everything goes at
// the end of the test.
struct OpenMapWorld {
    explicit OpenMapWorld(const char* name)
        : dir{name}, savedPaths(cocos2d::FileUtils::getInstance()->getOriginalSearchPaths()),
          block(*(g_pCoreServices = new ZRCoreServices())) {
        g_pEngine = new ZREngine();
        block.m_actor.GetConfig().ParseActions(gametest::kActions, sizeof(gametest::kActions) - 1);
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
        mapwriter::MapLayout layout;
        layout.width = 40;
        layout.height = 40;
        const std::vector<uint8_t> bytes = mapwriter::WriteMap(layout);
        dir.write("Maps/open.map", std::string(bytes.begin(), bytes.end()));
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        block.m_map.SetCloud(&cloud);
        block.m_map.SetMap("open", "");
    }
    ~OpenMapWorld() {
        block.m_map.SetCloud(nullptr);
        DestroyEngineObjects();
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    zrtest::TempDir dir;
    const std::vector<std::string> savedPaths;
    ZRCoreServices& block;
    ZRCloudTcp cloud{nullptr, 0};
};

}  // namespace

// Movement and path search ask the running game scene's cell rules: the local
// player is no obstacle to itself, another living actor is, and the server's
// walk-through switches let a run pass a monster. Without a game scene
// nothing is walked.
TEST(ZRWorldServices, WalkTestsAreTheGameScenes) {
    OpenMapWorld w("zr-world-walk");
    ZRCoreServices& block = w.block;
    ASSERT_TRUE(block.m_map.IsLoaded());
    IWorldHost* world = GetWorldHost();
    ASSERT_NE(world, nullptr);

    auto* scene = new ZRScene_Game();
    g_pEngine->m_pCurrentScene.store(scene);
    scene->ProcessActorMsg(*gametest::Logon(1, 10, 10));
    scene->ProcessActorMsg(*gametest::Move(MSG_MS2C_ACT_TURN, 7, 12, 12, 80));
    ASSERT_NE(g_pLocalPlayer, nullptr);
    ASSERT_NE(scene->FindActorById(7), nullptr);
    EXPECT_TRUE(world->CanWalk(10, 10));  // the player's own cell
    EXPECT_TRUE(world->CanWalk(11, 11));
    EXPECT_FALSE(world->CanWalk(12, 12));
    EXPECT_FALSE(world->CanRun(10, 10, 12, 12));
    g_abWalkThrough[2] = 1;  // through monsters
    EXPECT_TRUE(world->CanRun(10, 10, 12, 12));
    EXPECT_FALSE(world->CanWalk(12, 12));
    g_abWalkThrough[2] = 0;

    g_pEngine->m_pCurrentScene.store(nullptr);
    EXPECT_FALSE(world->CanWalk(11, 11));
    scene->ClearActors();
    scene->release();
    g_pLocalPlayer = nullptr;
}

// A script raised from inside the map layer's actor pass (the name-colour
// event of the player whose information window is open) clears every actor.
// The pass goes on over the actors still there, so it draws none of the
// cleared ones, and they go back to their pools only once the pass is over,
// not while the player's own label code still runs.
TEST(ZRWorldServices, ActorsClearedByAScriptDuringTheMapPass) {
    struct ClearingHook : HumanServicesFake {
        ZRScene_Game* scene = nullptr;
        ZRActor* pools = nullptr;
        std::vector<std::string> raised;
        int32_t liveWhileRaised = -1;
        std::string GetInfoWindowPlayerName() override { return "路人甲"; }
        bool TriggerCustom(const std::string& block, const std::string& event) override {
            raised.push_back(block + ":" + event);
            scene->ClearActors();
            liveWhileRaised = pools->GetLiveCount(ZRActor::kKindHuman);
            return true;
        }
    };
    OpenMapWorld w("zr-world-pass");
    ZRCoreServices& block = w.block;
    ASSERT_TRUE(block.m_map.IsLoaded());

    auto* scene = new ZRScene_Game();
    g_pEngine->m_pCurrentScene.store(scene);
    scene->ProcessActorMsg(*gametest::Logon(1, 10, 10));
    const std::pair<uint64_t, const char*> others[] = {{7, "路人甲"}, {8, "路人乙"}, {9, "路人丙"}};
    for (const auto& [id, name] : others) {
        scene->ProcessActorMsg(*gametest::Move(MSG_MS2C_ACT_TURN, id, 12, int(id) + 2));
        ZRActorObject* actor = scene->FindActorById(id);
        ASSERT_NE(actor, nullptr);
        actor->m_strName = name;
    }
    ASSERT_NE(g_pLocalPlayer, nullptr);
    ASSERT_EQ(block.m_actor.GetLiveCount(ZRActor::kKindHuman), 4);
    ClearingHook hook;
    hook.scene = scene;
    hook.pools = &block.m_actor;
    IHumanServices* program = &GetHumanServices();
    SetHumanServices(&hook);
    g_pMouseActor = scene->FindActorById(7);  // under the pointer: its name label shows
    ZRMapLayer* layer = ZRMapLayer::create();
    ASSERT_NE(layer, nullptr);
    layer->retain();
    layer->onEnterTransitionDidFinish();  // the view extents
    layer->UpdateView(scene->GetFrameTimeMs());

    EXPECT_EQ(hook.raised, std::vector<std::string>{"其他角色/名字:OnUpdateTextColor"});
    EXPECT_EQ(hook.liveWhileRaised, 4) << "not recycled while the pass runs";
    EXPECT_EQ(block.m_actor.GetLiveCount(ZRActor::kKindHuman), 0) << "all back in their pool after it";
    EXPECT_TRUE(scene->m_Actors.empty());
    EXPECT_EQ(g_pLocalPlayer, nullptr);
    EXPECT_EQ(g_pMouseActor, nullptr);

    SetHumanServices(program);
    layer->onExit();
    layer->release();
    g_pEngine->m_pCurrentScene.store(nullptr);
    scene->release();
}

// The repair warning's line goes on screen through the game's markup
// conversion, as every on-screen line does.
TEST(ZRWorldServices, DurabilityWarningsGoOnScreenAsRichText) {
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    auto* scene = new ZRScene_Game();
    g_pEngine->m_pCurrentScene.store(scene);
    const std::string name = "<裁决之杖/FCOLOR=249>";
    ShowRepairWarning("英雄", name);
    const std::string raw = "英雄[" + name + "]持久已到底限，请及时修理！";
    ShowMsgEntry* entry = scene->AcquireShowMsgSlot(4, 5);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, BuildRichTextFromMarkup(raw, false));
    EXPECT_NE(entry->text, raw);
    g_pEngine->m_pCurrentScene.store(nullptr);
    scene->release();
    DestroyEngineObjects();
}

// A chat bubble keeps the words of the line: the markup goes through the rich
// text, only its text runs are kept, and their spaces are spaces again.
TEST(ZRWorldServices, ChatBubblesKeepTheTextRunsOfTheRichText) {
    ZRGameOverheadServices services;
    const struct {
        std::string markup;
        std::vector<std::string> runs;
    } rows[] = {
        {"你好", {"你好"}},
        {"看<裁决之杖|249>!", {"看", "裁决之杖", "!"}},
        {"a  b", {"a  b"}},
        {"", {}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> runs;
        services.GetChatTextRuns(row.markup, runs);
        EXPECT_EQ(runs, row.runs) << row.markup;
    }
}

// The map layer's questions are answered by the values their owners keep:
// the action service's debug switch, request times and lock, the setting of
// the follow-cursor item panel, and the wait after the last special move.
TEST(ZRWorldServices, MapLayerAnswersComeFromTheirOwners) {
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    IMapLayerHost* host = ZRMapLayer::GetHost();
    ASSERT_NE(host, nullptr);
    ZRProtocol* protocol = g_pEngine->getProtocol();
    ZRSettings* settings = g_pEngine->getSettings();
    ASSERT_NE(protocol, nullptr);
    ASSERT_NE(settings, nullptr);
    struct Row {
        const char* what;
        std::function<void(bool)> set;
        std::function<bool()> answer;
    };
    const Row rows[] = {
        {"debug map", [&](bool on) { protocol->m_debug.map = on ? 1 : 0; },
         [&] { return host->GetMapOption(MapOption::MapDebug); }},
        {"follow tip", [&](bool on) { settings->m_clientSetup.SuspensionShowItemPosition = on; },
         [&] { return host->GetMapOption(MapOption::FollowTip); }},
        {"action lock", [&](bool on) { protocol->m_bActionPending = on ? 1 : 0; },
         [&] { return host->IsActionLocked(); }},
    };
    for (const Row& row : rows) {
        row.set(false);
        EXPECT_FALSE(row.answer()) << row.what;
        row.set(true);
        EXPECT_TRUE(row.answer()) << row.what;
        row.set(false);
    }
    protocol->LastAttackTime() = 1234;
    protocol->LastSpellTime() = 777;
    EXPECT_EQ(host->GetLastAttackRequestTime(), 1234u);
    EXPECT_EQ(host->GetLastSpellRequestTime(), 777u);
    g_nActionEndTime = 1000;
    g_nActionCooldown = 300;
    EXPECT_FALSE(host->IsActionIntervalPassed(1300));
    EXPECT_TRUE(host->IsActionIntervalPassed(1301));
    g_nActionEndTime = 0;
    g_nActionCooldown = 0;
    // No world-map window without the main screen.
    EXPECT_FALSE(host->HasWorldMapWindow());
    EXPECT_EQ(host->GetMapShowState(), 0);
    DestroyEngineObjects();
}

// The server's speed-up, as the time-sync handler hands it to the logic hub,
// is what the hero rules answer the interval code with.
TEST(ZRWorldServices, TheServersSpeedUpReachesTheHeroRules) {
    ZRCoreServices block;
    ZRProtection protection;
    IHeroRules* rules = GetHeroRules();
    ASSERT_NE(rules, nullptr);
    ZRGameEntryHost* entry = ZRGameEntryHost::Installed();
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(rules->IsSpeedUpOn());
    ZRGameEntryHost::ServerSpeed speed;
    speed.valid = true;
    speed.a = 20;
    speed.b = 30;
    entry->SetServerSpeed(speed);
    EXPECT_TRUE(rules->IsSpeedUpOn());
    EXPECT_EQ(rules->GetAttackSpeedUpLevel(), 20);
    EXPECT_EQ(rules->GetSpellSpeedUpLevel(), 30);
    EXPECT_EQ(rules->GetJointChargeTime(), 5000u);
    speed.valid = false;
    entry->SetServerSpeed(speed);
    EXPECT_FALSE(rules->IsSpeedUpOn());
}

// The first server configuration's speed byte is the same speed-up switch the
// time-sync configuration writes: the hero rules shorten intervals by it.
TEST(ZRWorldServices, TheFirstServerConfigurationSwitchesTheSpeedUp) {
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    g_pProtection = new ZRProtection();
    IHeroRules* rules = GetHeroRules();
    ZRProtocol* protocol = g_pEngine->getProtocol();
    ASSERT_NE(rules, nullptr);
    ASSERT_NE(protocol, nullptr);
    EXPECT_FALSE(rules->IsSpeedUpOn());
    for (const uint8_t flag : {uint8_t{1}, uint8_t{0}}) {
        CMSG_MS_SERVERCONFIG1 config;
        config.m_byFlag2 = flag;
        CBaseMessage message(1703250);
        message.SetMode(CBTArray::kModeVarint);
        config.Write(message);
        message.SetMode(CBTArray::kModeFixed);
        message.SetReadPos(CBaseMessage::kHeaderLength);
        protocol->OnServerConfig1(message);
        EXPECT_EQ(rules->IsSpeedUpOn(), flag != 0);
    }
    DestroyEngineObjects();
}

// ClientSetup.ini's SuspensionShowItemPosition is the map layer's follow-tip option.
TEST(ZRWorldServices, TheFollowTipOptionIsTheClientSetupSwitch) {
    zrtest::TempDir dir{"zr-world-setup"};
    const std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    IMapLayerHost* host = ZRMapLayer::GetHost();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->GetMapOption(MapOption::FollowTip));
    dir.write("Config/ClientSetup.ini", "[Setup]\nSuspensionShowItemPosition=1\n");
    cocos2d::FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    std::optional<int32_t> pickupTime;
    ASSERT_TRUE(LoadClientSetupIniInto(g_pEngine->getSettings()->m_clientSetup, pickupTime));
    EXPECT_TRUE(host->GetMapOption(MapOption::FollowTip));
    DestroyEngineObjects();
    cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
}

// The world map's teleport needs the move attribute: on a worn item, or among
// the set bonuses the worn items make active.
TEST(ZRWorldServices, TeleportItemIsAWornItemOrAnActiveSetBonus) {
    ZRCoreServices block;
    g_pProtection = new ZRProtection();
    IMapInfoHost* host = Installed::Now().mapInfo;
    ASSERT_NE(host, nullptr);
    constexpr int32_t kMove = 1026;
    ItemTemplateStore& store = ItemTemplates();
    const std::vector<tagItemTemplate> saved = store.Records();
    tagItemTemplate ring;
    ring.m_nId = 21;
    ring.m_strName = "金戒指";
    tagItemTemplate bracelet;
    bracelet.m_nId = 22;
    bracelet.m_strName = "铁手镯";
    tagItemTemplate flyRing = ring;
    flyRing.m_nId = 23;
    flyRing.m_strName = "传送戒指";
    flyRing.m_vecAttrs.push_back({kMove, 1, 0});
    store.Records() = {ring, bracelet, flyRing};
    store.Rebuild();
    ItemSuit suit;
    suit.m_pieces = {"金戒指", "铁手镯"};
    suit.m_tiers = {{2, {tagItemAttr{kMove, 1, 0}}}};
    g_pProtection->m_item.SetSuits({suit});

    EXPECT_FALSE(host->WearsItemAttribute(kMove));
    g_EquipItems[7] = CGameItem(21);
    EXPECT_FALSE(host->WearsItemAttribute(kMove));  // one piece: no bonus yet
    g_EquipItems[5] = CGameItem(22);
    g_EquipItems[5].m_data.m_nGuid = 2;
    EXPECT_TRUE(host->WearsItemAttribute(kMove));  // the pair's bonus
    g_EquipItems[5] = CGameItem();
    g_EquipItems[7] = CGameItem(23);
    EXPECT_TRUE(host->WearsItemAttribute(kMove));  // the item's own attribute
    g_EquipItems[7] = CGameItem();
    store.Records() = saved;
    store.Rebuild();
    delete g_pProtection;
    g_pProtection = nullptr;
}

// The avatar's worn look and icon and the struck sound's weapon look are the
// item's own: its appearance (361) and icon (356) attributes override the
// template's columns; a missing template answers nothing.
TEST(ZRWorldServices, WornLooksAndIconsTakeTheItemsOwnOverrides) {
    ZRCoreServices block;
    const Installed now = Installed::Now();
    ASSERT_NE(now.avatars, nullptr);
    ASSERT_NE(now.overhead, nullptr);
    ItemTemplateStore& store = ItemTemplates();
    const std::vector<tagItemTemplate> saved = store.Records();
    tagItemTemplate sword;
    sword.m_nId = 31;
    sword.m_strName = "裁决之杖";
    sword.m_nEquipLook = 20010;
    sword.m_nIcon = 410;
    sword.m_wShape = 7;
    store.Records() = {sword};
    store.Rebuild();
    struct Row {
        const char* what;
        std::vector<tagItemAttr> attrs;
        int32_t look;
        int32_t icon;
    } rows[] = {
        {"template columns", {}, 20010, 410},
        {"own appearance and icon", {{361, 20030, 0}, {356, 977, 0}}, 20030, 977},
        {"zero overrides keep the template's", {{361, 0, 0}, {356, 0, 0}}, 20010, 410},
    };
    const CGameItem savedWeapon = g_EquipItems[1];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameItem item(31);
        item.m_data.m_vecAttr = row.attrs;
        int32_t look = 0, icon = 0;
        ASSERT_TRUE(now.avatars->GetItemLook(item, look));
        ASSERT_TRUE(now.avatars->GetItemIcon(item, icon));
        EXPECT_EQ(look, row.look);
        EXPECT_EQ(icon, row.icon);
        g_EquipItems[1] = item;
        EXPECT_EQ(now.overhead->GetWornWeaponLook(), row.look);
    }
    g_EquipItems[1] = CGameItem();
    EXPECT_EQ(now.overhead->GetWornWeaponLook(), 0);
    int32_t look = -5, icon = -5;
    EXPECT_FALSE(now.avatars->GetItemLook(CGameItem(), look));
    EXPECT_FALSE(now.avatars->GetItemIcon(CGameItem(), icon));
    g_EquipItems[1] = savedWeapon;
    store.Records() = saved;
    store.Rebuild();
}

// The map layer's and the overhead display's Setup.json switches, through the
// settings' own load and the program's hosts: "death_drop" lets the map drop
// items while dead (the switch the bag's own drop reads), "show_myself" shows
// the own character (in its row and on top), "show_hidden" draws humans hidden
// by their draw mode, "damage_log" adds each floating damage number to the chat.
TEST(ZRWorldServices, MapAndOverheadSwitchesComeFromSetupJson) {
    zrtest::TempDir dir{"zr-world-map-switches"};
    const std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    IMapLayerHost* host = ZRMapLayer::GetHost();
    ASSERT_NE(host, nullptr);
    IOverheadServices* overhead = GetOverheadServices();
    ASSERT_NE(overhead, nullptr);
    cocos2d::FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    const auto mapOption = [host](MapOption option) { return [host, option] { return host->GetMapOption(option); }; };
    const struct {
        std::function<bool()> read;
        const char* group;
        const char* key;
        bool byDefault;
    } rows[] = {
        {mapOption(MapOption::DropWhenDead), "player", "death_drop", false},
        {mapOption(MapOption::PlayerOnTop), "scene", "show_myself", true},
        {mapOption(MapOption::ShowHidden), "scene", "show_hidden", false},
        {[overhead] { return overhead->IsDamageLogOn(); }, "scene", "damage_log", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        dir.write("Config/Setup.json", "{}");
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        ASSERT_TRUE(g_pEngine->getSettings()->LoadSetupJson());
        EXPECT_EQ(row.read(), row.byDefault);
        for (const bool on : {!row.byDefault, row.byDefault}) {
            dir.write("Config/Setup.json", std::string("{\"") + row.group + "\":{\"" + row.key + "\":" +
                                               (on ? "true" : "false") + "}}");
            cocos2d::FileUtils::getInstance()->purgeCachedEntries();
            ASSERT_TRUE(g_pEngine->getSettings()->LoadSetupJson());
            EXPECT_EQ(row.read(), on);
        }
    }
    DestroyEngineObjects();
    cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
}

// ClientSetup.ini's ShowSimpleIce is the switch the player actor asks before
// it simplifies the ice effect: on by default, off when the file says so.
TEST(ZRWorldServices, TheSimplifiedIceSwitchIsTheClientSetupFlag) {
    zrtest::TempDir dir{"zr-world-ice"};
    const std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    IHumanServices& services = GetHumanServices();
    EXPECT_TRUE(services.IsSimpleIceAllowed());
    dir.write("Config/ClientSetup.ini", "[Setup]\n[Settings]\nShowSimpleIce=0\n");
    cocos2d::FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    std::optional<int32_t> pickupTime;
    ASSERT_TRUE(LoadClientSetupIniInto(g_pEngine->getSettings()->m_clientSetup, pickupTime));
    EXPECT_FALSE(services.IsSimpleIceAllowed());
    DestroyEngineObjects();
    cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
}

// The heavy hit's bump reaches the event service: the type-3 event on the
// actor's cell shows one frame further; other cells and types stay.
TEST(ZRWorldServices, HeavyHitBumpsTheTypeThreeEventOnTheCell) {
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    auto* scene = new ZRScene_Game();
    auto show = [&](uint64_t id, int32_t kind, int16_t x, int16_t y, int32_t frame) {
        CMSG_MS_SHOWEVENT body;
        body.m_nEventId = id;
        body.m_nKind = kind;
        body.m_nX = x;
        body.m_nY = y;
        body.m_nValue1 = frame;
        CBaseMessage message(1703178);
        body.Write(message);
        message.SetReadPos(CBaseMessage::kHeaderLength);
        tagMsgStatus status;
        scene->OnShowEvent(message, status);
    };
    show(1, 3, 10, 10, 4);
    show(2, 5, 10, 10, 4);
    show(3, 3, 11, 10, 4);
    ZREvent& events = g_pCoreServices->m_event;
    ASSERT_EQ(events.m_vecLive.size(), 3u);
    IHumanServices& services = GetHumanServices();
    services.BumpMapEvent(3, 10, 10);
    services.BumpMapEvent(3, 12, 12);  // no event there: nothing happens
    EXPECT_EQ(events.FindEvent(10, 10, 3)->frameValue, 5);
    EXPECT_EQ(events.FindEvent(10, 10, 5)->frameValue, 4);
    EXPECT_EQ(events.FindEvent(11, 10, 3)->frameValue, 4);
    events.ReleaseAll();
    scene->release();
    DestroyEngineObjects();
}
