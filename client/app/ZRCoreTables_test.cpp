// The core block binds the actor configuration into the logic hub's table
// steps and the hub's speed values into the actors' timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZRCoreServices.h"
#include "engine/CCFileUtils.h"
#include "logic/ZREquip.h"
#include "play/ZRProtection.h"
#include "world/IHumanServices.h"
#include "messages/MessageIdConstants.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/TempDir.h"

namespace {

// FileUtils is one object for the whole process, so the fixture saves its search paths, puts the
// temporary folder in front of them and restores the list in the destructor. Otherwise later tests
// would still look in this folder.
struct TablesFixture {
    zrtest::TempDir dir{"zr-core-tables"};
    std::vector<std::string> savedPaths;
    zrtest::MessageBoxRecorder boxes;

    TablesFixture() {
        savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
    }
    ~TablesFixture() {
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Purges after the write, because a lookup made while the file was absent, or an older copy of
    // it, may still be cached.
    void Put(const std::string& name, const std::string& text) {
        dir.write(name, text);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
};

}  // namespace

TEST(ZRCoreTables, ActionAndAvatarStepsLoadTheActorConfiguration) {
    TablesFixture f;
    ZRCoreServices block;
    GameTableProvider* tables = block.m_logic.GetGameTableProvider();
    ASSERT_NE(tables, nullptr);
    // Neither file exists yet, so both installs have to fail; the successes below then come from
    // the files written here.
    EXPECT_FALSE(tables->ReadActionTable().Install());
    EXPECT_FALSE(tables->ReadAvatarTable().Install());
    f.Put("Config/Actions.xml", "<R><HumanAction id='Human'><Run ftime='99'/></HumanAction></R>");
    f.Put("Config/Avatar.xml", "<Avatars><Avatar id='3' desc='Deer'/></Avatars>");
    EXPECT_TRUE(tables->ReadActionTable().Install());
    ASSERT_NE(block.m_actor.GetConfig().FindHumanActions("Human"), nullptr);
    block.m_logic.pendingFile = "AvatarOther.xml";
    EXPECT_EQ(block.m_logic.ReloadClientFile(), "");
    EXPECT_EQ(block.m_actor.GetConfig().GetAvatarConfig(3)->desc, "Deer");
    // Two entries share id 3. The reload returns only the general table error, while the box names
    // the file and the repeated id.
    f.Put("Config/Avatar.xml", "<Avatars><Avatar id='3'/><Avatar id='3'/></Avatars>");
    block.m_logic.pendingFile = "Avatar.xml";
    EXPECT_EQ(block.m_logic.ReloadClientFile(), "Avatar表加载失败！");
    EXPECT_EQ(f.boxes.last().text, "Config/Avatar.xml: 重复的外观配置(3)");
    // The hub's speed mode reaches the actors' frame times.
    block.m_logic.m_nMoveSpeedMode = 2;
    EXPECT_EQ(block.m_actor.ActionFrameTime(MSG_MS2C_ACT_RUN), 33);
    block.m_logic.m_bSpeedUpOn = 1;
    block.m_logic.m_nSpellSpeedUp = 31;
    // With the switch on, 31 turns 620 into 310. With it off the 31 stays set, but 620 comes back
    // unchanged.
    EXPECT_EQ(ScaleBySpeedUp(620), 310);
    block.m_logic.m_bSpeedUpOn = 0;
    EXPECT_EQ(ScaleBySpeedUp(620), 620);
}

// The pushed EquipOther.xml reloads the look table, and the players' look
// questions are answered from it while the block lives.
TEST(ZRCoreTables, PlayerLooksComeFromTheEquipmentLookTable) {
    TablesFixture f;
    // The equipment object lives inside g_pProtection and the block hands out its address, so
    // g_pProtection is created before the block and deleted only after the inner scope has
    // destroyed the block.
    g_pProtection = new ZRProtection();
    {
        ZRCoreServices block;
        ZREquip* equip = block.m_logic.getEquip();
        ASSERT_EQ(equip, &g_pProtection->m_equip);
        block.m_logic.pendingFile = "Client/EquipOther.xml";
        EXPECT_EQ(block.m_logic.ReloadClientFile(), "装备表加载失败！");  // no Equip.xml yet
        f.Put("Config/Equip.xml", "<Settings><Item id='7'><Config type='outside' pkg='x'/></Item></Settings>");
        f.Put("Config/EquipOther.xml", "<Settings><Item id='8'><Config type='inside' hide_hair='true'/></Item></Settings>");
        EXPECT_EQ(block.m_logic.ReloadClientFile(), "");
        // Both start at the opposite of the expected answer, so the call has to write each of
        // them.
        bool hair = false, weapon = true;
        EXPECT_TRUE(GetHumanServices().GetEquipHides(8, hair, weapon));
        EXPECT_TRUE(hair);
        EXPECT_FALSE(weapon);
        LayerImage body;
        EXPECT_TRUE(GetHumanServices().GetLookImage(7, 0, 0, body));  // the element, not yet its image
        // Item 8 has only an inside entry, whereas item 7 has the outside one with a package.
        EXPECT_FALSE(GetHumanServices().GetLookImage(8, 0, 0, body));
    }
    // Without the block the answers are the neutral ones again.
    bool hair = true, weapon = true;
    EXPECT_FALSE(GetHumanServices().GetEquipHides(8, hair, weapon));
    delete g_pProtection;
    g_pProtection = nullptr;
}
