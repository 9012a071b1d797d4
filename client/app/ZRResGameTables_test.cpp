#include "app/ZRResGameTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZREngine.h"
#include "engine/CCFileUtils.h"
#include "play/ZRProtection.h"
#include "res/ResTestSupport.h"
#include "testing/LogCapture.h"

namespace {

// The hub's step 8 and its reload read the effect image list through the
// resource service; the actor tables still report themselves unbound.
TEST(ResGameTables, PackageNumberStepAndReloadReadTheEffectImageList) {
    restest::Fixture f;
    f.dir.write("res/Config/EffectImageList.txt", "Skin.wzl\r\nbare\n");
    auto* files = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->addSearchPath(f.dir.path() + "/res/", true);
    g_pProtection = new ZRProtection();
    {
        ZRLogic logic;
        ZRResGameTables tables(f.res);
        logic.SetGameTableProvider(&tables);
        zrtest::LogCapture log;
        const std::string result = logic.LoadGameTables();
        logic.InstallLoadedTables();
        EXPECT_EQ(result.find("包序号表加载失败"), std::string::npos) << result;
        EXPECT_EQ(f.res.GetSkinLibraryName(0), "Skin");
        EXPECT_EQ(f.res.GetSkinLibraryName(1), "bare");
        EXPECT_EQ(f.res.GetSkinLibraryName(2), "");
        EXPECT_EQ(log.count("table step not bound: actions"), 1u);
        EXPECT_EQ(log.count("table step not bound: avatar"), 1u);
        EXPECT_EQ(log.count("table step not bound: package numbers"), 0u);

        // The server pushes a new list: the reload replaces it.
        f.dir.write("res/Config/EffectImageList.txt", "Other.wil\n");
        logic.pendingFile = "Client/EffectImageList.txt";
        EXPECT_EQ(logic.ReloadClientFile(), "");
        EXPECT_EQ(f.res.GetSkinLibraryName(0), "Other");

        // Gone: the step fails with its text and the list stays.
        f.dir.write("res/Config/EffectImageList.txt", "");
        EXPECT_EQ(logic.ReloadClientFile(), "包序号表加载失败！\n");
        EXPECT_EQ(f.res.GetSkinLibraryName(0), "Other");
    }
    delete g_pProtection;
    g_pProtection = nullptr;
    files->setSearchPaths(saved);
}

}  // namespace
