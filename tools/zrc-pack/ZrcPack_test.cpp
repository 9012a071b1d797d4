/*
 * Checks the command by calling RunZrcPack in-process on files in a temporary folder. The results
 * are read back through the client's own readers, ZRFile::LoadZrc for packed files and
 * ZRFilesIndex for the index, so a change to either format must keep the tool and the client in
 * step.
 */
#include "ZrcPack.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/ZRFile.h"
#include "res/ZRFilesIndex.h"
#include "engine/CCFileUtils.h"
#include "testing/TempDir.h"

namespace {

TEST(ZrcPackTool, PackUnpackRoundTripAndClientReadsIt) {
    zrtest::TempDir dir;
    const std::string content = "<Filter><Word>x</Word></Filter>\n" + std::string(333, 'q');
    dir.write("Filter.xml", content);
    std::ostringstream err;
    ASSERT_EQ(RunZrcPack({"pack", dir.file("Filter.xml"), dir.file("Filter.zrc")}, err), 0) << err.str();
    // Rules out a pack that merely copies its input, which the round trip alone would not notice.
    EXPECT_NE(dir.read("Filter.zrc"), content);
    ASSERT_EQ(RunZrcPack({"unpack", dir.file("Filter.zrc"), dir.file("back.xml")}, err), 0) << err.str();
    EXPECT_EQ(dir.read("back.xml"), content);

    // The client's loader reads the tool's output as the packed sibling.
    auto* fu = cocos2d::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so the search paths are saved here and put back
    // before the last check.
    const std::vector<std::string> old = fu->getOriginalSearchPaths();
    fu->setSearchPaths({dir.path() + "/"});
    fu->purgeCachedEntries();
    std::vector<uint8_t> loaded = ZRFile::LoadZrc("Other.xml", false);
    // The empty result before Other.zrc exists shows that the later content can come only from the
    // packed file.
    EXPECT_TRUE(loaded.empty());
    dir.write("Other.zrc", dir.read("Filter.zrc"));
    fu->purgeCachedEntries();
    loaded = ZRFile::LoadZrc("Other.xml", false);
    fu->setSearchPaths(old);
    EXPECT_EQ(std::string(loaded.begin(), loaded.end()), content);
}

TEST(ZrcPackTool, Failures) {
    zrtest::TempDir dir;
    dir.write("plain.txt", "not packed at all, just text");
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Code 2 is wrong use, found before a file is opened. Code 1 covers a missing input, an input
    // that is not packed and an output in a folder that does not exist.
    const std::vector<Case> cases = {
        {{}, 2},
        {{"pack", "a"}, 2},
        {{"squash", "a", "b"}, 2},
        {{"pack", dir.file("missing"), dir.file("out")}, 1},
        {{"unpack", dir.file("plain.txt"), dir.file("out")}, 1},
        {{"pack", dir.file("plain.txt"), dir.file("no/such/folder/out")}, 1},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(RunZrcPack(c.args, err), c.code);
        EXPECT_FALSE(err.str().empty());
    }
    // The cases that name this output fail before the write, so it must not have been created.
    EXPECT_FALSE(dir.exists("out"));
}

}  // namespace

TEST(ZrcPackTool, IndexIsReadByTheResourceService) {
    zrtest::TempDir dir;
    // The lines cover both fields with a CRLF end, a bare name, a blank line to skip and a value
    // without extra, hence three entries below.
    dir.write("list.txt", "Script/Manager.lua|7|1\r\nScript/ui/a.lua\n\nConfig/x.txt|3\n");
    std::ostringstream err;
    ASSERT_EQ(RunZrcPack({"index", dir.file("list.txt"), dir.file("files.zrc")}, err), 0) << err.str();
    const std::string bytes = dir.read("files.zrc");
    ZRFilesIndex index;
    ASSERT_TRUE(index.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), GetFileCipherTable()));
    EXPECT_EQ(index.GetVersion(), 2);
    EXPECT_EQ(index.GetPacking(), 3);
    EXPECT_NE(index.GetEnciphered(), 0);
    EXPECT_EQ(index.entriesV2.size(), 3u);
    EXPECT_EQ(index.entriesV2["Script/Manager.lua"].value, 7u);
    EXPECT_EQ(index.entriesV2["Script/Manager.lua"].extra, 1);
    EXPECT_TRUE(index.IsPackedScriptListed("Script/ui/a.luac"));
    EXPECT_EQ(RunZrcPack({"index", dir.file("missing.txt"), dir.file("o.zrc")}, err), 1);
}
