/*
 * Writes the seed corpora into a temporary folder and reads them back, mostly with the readers the
 * client itself uses, so a seed that a reader would turn away at its header fails here. The first
 * test walks the corpora folder by folder: it checks the number of files, splits each input the
 * way its layout demands and hands the parts to a parser or steps through the records by their
 * lengths. Where no reader is run, only sizes, leading bytes or a piece of the text are checked.
 * The other two tests create the objects of the UI package seed and count the logged complaints,
 * and load the tooltip seeds. Expected counts and values mirror the seed writers, so a change
 * there usually needs one here.
 */
#include "FuzzSeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "core/XLWorkbook.h"
#include "engine/CCFontFNT.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/HtmlParser.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIPackage.h"
#include "testing/LogCapture.h"
#include "world/ZRMapMarkers.h"
#include "logic/ZRCamp.h"
#include "logic/ZREquip.h"
#include "logic/ZRTitle.h"
#include "logic/ZRStatus.h"
#include "logic/ZRSkill.h"
#include "logic/ZRTask.h"
#include "logic/ZRItem.h"
#include "logic/ZRPlayer.h"
#include "messages/ItemTemplate.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgItem.h"
#include "testing/MessageBoxRecorder.h"
#include "fairygui/UBBParser.h"
#include "installer/PayloadArchive.h"
#include "net/FrameFormat.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Stream-buffer iterators take the raw bytes without skipping white space. A missing file gives an
// empty vector, not an error, so callers check the size or let the reader refuse it.
std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The order of directory entries is unspecified, so callers must not rely on which file comes
// first. A missing folder throws, which fails the test.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    return files;
}

// Every seed passes its reader's header and checks: frames decode into messages,
// archives into entries, workbooks into sheets with cells.
TEST(FuzzSeeds, EverySeedIsAcceptedByItsReader) {
    zrtest::TempDir dir{"seeds"};
    std::string error;
    ASSERT_TRUE(WriteFuzzSeeds(dir.path(), error)) << error;
    const fs::path root = dir.path();

    const auto frames = FilesIn(root / "fuzz_frame");
    ASSERT_GE(frames.size(), 8u);
    for (const fs::path& f : frames) {
        SCOPED_TRACE(f.string());
        std::vector<uint8_t> bytes = ReadAll(f);
        ASSERT_GT(bytes.size(), 1u);
        std::vector<uint8_t> buffer(bytes.begin() + 1, bytes.end()), decompression;  // after the piece-size byte
        uint32_t fill = static_cast<uint32_t>(buffer.size());
        int messages = 0;
        // The comparison adds 1 for a message of at least 12 bytes and 0 for a shorter one, so the
        // check below needs one message of that size per seed.
        const auto status = zrnet::DecodeFrames(buffer.data(), fill, decompression, [&](const uint8_t*, uint32_t n) {
            messages += n >= 12;
            return true;
        });
        EXPECT_EQ(status, zrnet::FrameDecodeStatus::Ok);
        // DecodeFrames updates the fill count to the bytes it has not consumed, so a cut frame at
        // the end would leave it above zero.
        EXPECT_EQ(fill, 0u);  // nothing left over: whole frames only
        EXPECT_GE(messages, 1);
    }

    const auto zips = FilesIn(root / "fuzz_zip");
    ASSERT_GE(zips.size(), 3u);
    for (const fs::path& z : zips) {
        SCOPED_TRACE(z.string());
        zrl::ZipEntryMap map;
        ASSERT_TRUE(zrl::LoadZipFromMemory(ReadAll(z), map));
        EXPECT_FALSE(map.empty());
    }

    // The item tables load as the client loads them.
    const auto itemTables = FilesIn(root / "fuzz_item_table");
    ASSERT_GE(itemTables.size(), 2u);
    for (const fs::path& b : itemTables) {
        SCOPED_TRACE(b.string());
        const std::vector<uint8_t> bytes = ReadAll(b);
        ItemTemplateStore store;
        ASSERT_TRUE(ZRItem::ReadItemTemplates(bytes.data(), bytes.size(), store));
        EXPECT_GE(store.Records().size(), 2u);
    }
    // Only the number of files is checked here; no reader is run on them.
    EXPECT_GE(FilesIn(root / "fuzz_attr_code").size(), 10u);

    const auto books = FilesIn(root / "fuzz_workbook");
    ASSERT_GE(books.size(), 2u);
    for (const fs::path& b : books) {
        SCOPED_TRACE(b.string());
        const std::vector<uint8_t> bytes = ReadAll(b);
        XLWorkbook book;
        ASSERT_TRUE(book.OpenMemory(bytes.data(), bytes.size())) << book.error();
        ASSERT_EQ(book.sheets().size(), 2u);
        EXPECT_EQ(book.sheets()[0].name(), "Items");
    }

    const auto fonts = FilesIn(root / "fuzz_fnt");
    // An exact count, unlike the minimums above: another font seed needs a new number here.
    ASSERT_EQ(fonts.size(), 3u);
    for (const fs::path& f : fonts) {
        const std::vector<uint8_t> bytes = ReadAll(f);
        cocos2d::BMFontConfiguration config;
        std::string error;
        EXPECT_TRUE(cocos2d::BMFontConfiguration::parse(std::string(bytes.begin(), bytes.end()), config, error))
            << f.string() << ": " << error;
        EXPECT_FALSE(config.chars.empty());
    }

    // Actor-message seeds: records of kind, id byte, length and a body that
    // fills its length exactly.
    const auto actors = FilesIn(root / "fuzz_actor_messages");
    ASSERT_EQ(actors.size(), 2u);
    for (const fs::path& f : actors) {
        const std::vector<uint8_t> bytes = ReadAll(f);
        ASSERT_GE(bytes.size(), 4u);
        // Starts behind the one byte that precedes the records. Each step adds the 3 header bytes
        // and the body, so a record at 1 with length 5 puts the next one at 9.
        size_t pos = 1, records = 0;
        while (pos + 3 <= bytes.size()) {
            const size_t length = bytes[pos + 2];
            pos += 3 + length;
            ++records;
        }
        // Catches both kinds of damage: one or two stray bytes at the end leave the position short
        // of the size, and a length that is too large carries it past.
        EXPECT_EQ(pos, bytes.size()) << f.string();
        EXPECT_GE(records, 4u);
    }
    // Human-message seeds: two switch bytes, then records whose lengths the
    // target reads (the last one may be cut short by the end of the input).
    const auto humans = FilesIn(root / "fuzz_human_messages");
    ASSERT_GE(humans.size(), 1u);
    for (const fs::path& f : humans) {
        const std::vector<uint8_t> bytes = ReadAll(f);
        // Five bytes are the two switches and one record header, so the loop below runs at least
        // once.
        ASSERT_GE(bytes.size(), 5u) << f.string();
        size_t pos = 2, records = 0;
        // Ends as well when a length points past the end. The position is not compared with the
        // size afterwards, because a cut last record is allowed.
        while (pos + 3 <= bytes.size()) {
            pos += 3 + bytes[pos + 2];
            ++records;
        }
        EXPECT_GE(records, 1u) << f.string();
    }
    // Binding-call sequences: the mark, then a property file (with its id) or a pixel
    // transfer of 21 bytes.
    const auto sequences = FilesIn(root / "fuzz_bindings_calls");
    ASSERT_EQ(sequences.size(), 14u);
    for (const fs::path& f : sequences) {
        const std::vector<uint8_t> bytes = ReadAll(f);
        ASSERT_GE(bytes.size(), 5u) << f.string();
        EXPECT_EQ(bytes[0], 0xFE) << f.string();
        // The second byte tells the two forms apart: 1 is a pixel transfer, whose 21 bytes count
        // the whole file, and other values must carry the property file's text.
        if (bytes[1] == 1) EXPECT_EQ(bytes.size(), 21u) << f.string();
        else EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("material base"), std::string::npos) << f.string();
    }
    // Game-handler seeds: whole records of i32 id, u16 length and body.
    const auto games = FilesIn(root / "fuzz_game_handlers");
    // The total covers all the writers that put files in this folder, SocialHandlerSeeds among
    // them, so a new one changes it.
    ASSERT_EQ(games.size(), 5u);  // enter-world, switch-map, player-settings, script-messages, social
    for (const fs::path& f : games) {
        const std::vector<uint8_t> bytes = ReadAll(f);
        size_t pos = 0, records = 0;
        while (pos + 6 <= bytes.size()) {
            // The length is little-endian at offsets 4 and 5: bytes 02 01 mean 2 + 256 = 258, and
            // the step is 264 with the 6 header bytes.
            pos += 6 + (size_t(bytes[pos + 4]) | size_t(bytes[pos + 5]) << 8);
            ++records;
        }
        EXPECT_EQ(pos, bytes.size()) << f.string();
        EXPECT_GE(records, 4u) << f.string();
    }
    // Rich texts: switches, width, then markup that gives elements.
    const auto texts = FilesIn(root / "fuzz_richtext");
    ASSERT_EQ(texts.size(), RichTextSeeds().size());
    for (const fs::path& t : texts) {
        const std::vector<uint8_t> bytes = ReadAll(t);
        ASSERT_GT(bytes.size(), 2u) << t.string();
        std::string markup(bytes.begin() + 2, bytes.end());
        // Bit 0 of the switches marks UBB text, which has to be turned into HTML markup before the
        // HTML parser sees it.
        if (bytes[0] & 1) markup = fairygui::UBBParser::getInstance()->parse(markup);
        std::vector<fairygui::HtmlElement*> elements;
        fairygui::HtmlParser::defaultParser().parse(markup, fairygui::TextFormat(), elements, {true, {}});
        // Does not leave the test on failure, so the loop below still frees the elements, which
        // the parser hands over as raw pointers.
        EXPECT_GE(elements.size(), 1u) << t.string();
        for (fairygui::HtmlElement* e : elements) delete e;
    }
    EXPECT_FALSE(ReadAll(root / "fuzz_richtext.dict").empty());
    // The camp table seed merges into two camps, the later id 1 winning.
    {
        const std::vector<uint8_t> bytes = ReadAll(root / "fuzz_camp_xml" / "camp-0");
        ZRCamp camps;
        ASSERT_TRUE(camps.ParseCamp(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        EXPECT_EQ(camps.m_mapCamps.size(), 2u);
        // Must stop the test on null, since the next two lines dereference the result.
        ASSERT_NE(camps.FindCamp(1), nullptr);
        EXPECT_EQ(camps.FindCamp(1)->name, "x");
        EXPECT_EQ(camps.FindCamp(1)->color, 0);
    }
    // Payment replies: one per callback, each a selector, the success flag and a JSON object.
    {
        const auto pays = FilesIn(root / "fuzz_pay_replies");
        ASSERT_EQ(pays.size(), 5u);
        for (const fs::path& p : pays) {
            const std::vector<uint8_t> bytes = ReadAll(p);
            // Guards the reads of bytes 0 to 2 below.
            ASSERT_GT(bytes.size(), 2u) << p.string();
            EXPECT_LT(bytes[0], 4) << p.string();
            EXPECT_EQ(bytes[1], 1) << p.string();
            EXPECT_EQ(bytes[2], '{') << p.string();
        }
    }
    // Quests: the table reads two quests; the message records (kind, length,
    // body) list both, finish quest 1 and remove quest 2.
    {
        const std::vector<uint8_t> table = ReadAll(root / "fuzz_quest_table" / "quests-0");
        ZRTask task;
        ASSERT_TRUE(task.LoadQuestFromBytes(reinterpret_cast<const char*>(table.data()), table.size()));
        EXPECT_EQ(task.m_mapQuests.size(), 2u);
        const std::vector<uint8_t> records = ReadAll(root / "fuzz_quest_messages" / "messages-0");
        // Indexed by the record's kind modulo 3, so the order of the ids is part of the seed's
        // layout.
        const int32_t ids[3] = {1703264, 1703265, 1703266};
        std::vector<uint8_t> kinds;
        for (size_t pos = 0; pos + 3 <= records.size();) {
            const size_t length = size_t(records[pos + 1]) | (size_t(records[pos + 2]) << 8);
            // Checked before the body is copied, so a wrong length ends the test instead of
            // reading past the vector.
            ASSERT_LE(pos + 3 + length, records.size());
            CBaseMessage message(ids[records[pos] % 3]);
            message.WriteBytes(records.data() + pos + 3, static_cast<int32_t>(length));
            // Puts the read position at the start of the body, where the handler begins to read.
            message.SetReadPos(CBaseMessage::kHeaderLength);
            kinds.push_back(records[pos]);
            // All the records go to the one task object in file order, because the later ones
            // change the list that the first one sets up.
            task.netMessage(message);
            pos += 3 + length;
        }
        // Kinds 0, 2, 1 stand for the ids 1703264, 1703266 and 1703265. After them only quest 1 is
        // left, with state 0.
        EXPECT_EQ(kinds, (std::vector<uint8_t>{0, 2, 1}));
        ASSERT_EQ(task.m_vecRecords.size(), 1u);
        EXPECT_EQ(task.m_vecRecords[0].m_nQuest, 1);
        EXPECT_EQ(task.m_vecRecords[0].m_nState, 0);
    }
    // Look files: the part before the NUL is a look file with records.
    const auto equipFiles = FilesIn(root / "fuzz_equip_config");
    // The expected number comes from the seed function itself, so a seed added there needs no
    // change here.
    ASSERT_EQ(equipFiles.size(), EquipSeedTexts().size());
    for (const fs::path& e : equipFiles) {
        const std::vector<uint8_t> bytes = ReadAll(e);
        const std::string text(bytes.begin(), bytes.end());
        // Without a NUL, find gives npos and substr keeps the whole text.
        const std::string first = text.substr(0, text.find('\0'));
        // Made before the load and anew for each file, so the count below belongs to this load
        // alone.
        zrtest::MessageBoxRecorder boxes;
        ZREquip equip;
        EXPECT_TRUE(equip.LoadEquipXmlText(first.data(), first.size())) << e.string();
        EXPECT_EQ(equip.GetEquipConfigCount(), 3u) << e.string();
        // Three problems (a duplicate kind, a bad id, a duplicate id): the first in
        // a box, the other two logged.
        EXPECT_EQ(boxes.count(), 1u) << e.string();
    }
    EXPECT_FALSE(ReadAll(root / "fuzz_equip_config.dict").empty());
    // Game tables: four parts split at NUL bytes, each read by its table's loader.
    {
        const std::vector<uint8_t> bytes = ReadAll(root / "fuzz_game_tables" / "tables-0");
        const std::string text(bytes.begin(), bytes.end());
        std::vector<std::string> parts;
        // The loop has no condition of its own and ends when no further NUL is found, so three
        // NULs give four parts and an empty part is kept. For a, NUL, b it takes a from 0, moves
        // the start to 2 and takes b as the rest.
        for (size_t start = 0;;) {
            const size_t end = text.find('\0', start);
            parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        ASSERT_EQ(parts.size(), 4u);
        ZRSkill skills;
        ASSERT_TRUE(skills.LoadSkillNamesFromBytes(parts[0].data(), parts[0].size()));
        EXPECT_EQ(skills.GetSkillName("烈火剑法", 2), "烈火");
        ZRStatus status;
        ASSERT_TRUE(status.LoadStatusBytes(parts[1].data(), parts[1].size()));
        ASSERT_NE(status.FindStatus(7), nullptr);
        EXPECT_FALSE(status.FindStatus(7)->m_bUiShow);
        ZRTitle titles;
        ASSERT_TRUE(titles.LoadTitleBytes(parts[2].data(), parts[2].size()));
        // The third and fourth parts go into the same object, and title 5 is looked up only once
        // both are loaded.
        ASSERT_TRUE(titles.LoadTitleBytes(parts[3].data(), parts[3].size()));
        ASSERT_NE(titles.FindTitle(5), nullptr);
        EXPECT_EQ(titles.FindTitle(5)->m_strLargeIconPkg, "big");
    }
    // Marker files: each part before and after the NUL is a marker file the reader takes.
    const auto markerFiles = FilesIn(root / "fuzz_markers");
    ASSERT_EQ(markerFiles.size(), MarkerSeedTexts().size());
    for (const fs::path& m : markerFiles) {
        const std::vector<uint8_t> bytes = ReadAll(m);
        const std::string text(bytes.begin(), bytes.end());
        const size_t nul = text.find('\0');
        ZRMapMarkers markers;
        const std::string first = text.substr(0, nul);
        // The second part starts one past the NUL: with 10 bytes and the NUL at 4, it begins at 5
        // and is 5 bytes long. The two counts are added, and a sum of 1 is enough.
        const int32_t read = markers.LoadXml(first.data(), first.size()) +
                             (nul == std::string::npos ? 0 : markers.LoadXml(text.data() + nul + 1, text.size() - nul - 1));
        EXPECT_GE(read, 1) << m.string();
    }
    EXPECT_FALSE(ReadAll(root / "fuzz_markers.dict").empty());
    // Dialog markup: a switches byte, then markup with elements; merchant data:
    // files the client's own reader takes back whole.
    const auto dialogFiles = FilesIn(root / "fuzz_dialog_markup");
    ASSERT_EQ(dialogFiles.size(), DialogMarkupSeedTexts().size());
    for (const fs::path& m : dialogFiles) {
        const std::vector<uint8_t> bytes = ReadAll(m);
        ASSERT_GT(bytes.size(), 1u) << m.string();
        // Only bit 0 is in use, so the switches byte is 0 or 1.
        EXPECT_LT(bytes[0], 2u) << m.string();
        EXPECT_NE(std::string(bytes.begin() + 1, bytes.end()).find('<'), std::string::npos) << m.string();
    }
    const auto merchantFiles = FilesIn(root / "fuzz_merchant_data");
    ASSERT_EQ(merchantFiles.size(), MerchantDataSeedTexts().size());
    // A multiset, because the files arrive in no fixed order while equal counts must still be kept
    // apart.
    std::multiset<int32_t> merchantCounts;
    for (const fs::path& m : merchantFiles) {
        const std::vector<uint8_t> bytes = ReadAll(m);
        ZRPlayer player;
        merchantCounts.insert(
            player.ReadMerchantBackendData(m.filename().string(), reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    EXPECT_EQ(merchantCounts, (std::multiset<int32_t>{0, 1, 3}));
    // Markup lines: a switches byte, then markup with groups in it.
    const auto markupFiles = FilesIn(root / "fuzz_game_markup");
    ASSERT_EQ(markupFiles.size(), MarkupSeedTexts().size());
    for (const fs::path& m : markupFiles) {
        const std::vector<uint8_t> bytes = ReadAll(m);
        ASSERT_GT(bytes.size(), 1u) << m.string();
        // Allows the low three bits of the switches byte and no others.
        EXPECT_LT(bytes[0], 8u) << m.string();
        EXPECT_NE(std::string(bytes.begin() + 1, bytes.end()).find('<'), std::string::npos) << m.string();
    }
    EXPECT_NE(ReadAll(root / "fuzz_game_markup.dict").size(), 0u);

    for (const char* dict : {"fuzz_zip.dict", "fuzz_workbook.dict"}) {
        const std::vector<uint8_t> text = ReadAll(root / dict);
        // Looks for the escaped spelling, with quotes, backslashes and hex digits, because the
        // dictionary is a text file and does not hold the raw signature bytes.
        EXPECT_NE(std::string(text.begin(), text.end()).find("\"PK\\x03\\x04\""), std::string::npos) << dict;
    }

    // Item messages: a switch byte, then (kind, u16 length, body) records whose
    // bodies the message classes read back whole; every kind appears.
    const auto itemMessages = FilesIn(root / "fuzz_item_messages");
    ASSERT_EQ(itemMessages.size(), 1u);
    const std::vector<uint8_t> records = ReadAll(itemMessages[0]);
    // Skips the switch byte; the records follow directly.
    size_t pos = 1;
    std::vector<int> kinds;
    while (pos + 3 <= records.size()) {
        const uint8_t kind = records[pos];
        const size_t length = records[pos + 1] | (records[pos + 2] << 8);
        pos += 3;
        ASSERT_LE(pos + length, records.size());
        // The id is the same for all the records, since the body class is picked from the kind
        // byte in the switch below and not from the message.
        CBaseMessage m(1703000);
        m.WriteBytes(records.data() + pos, static_cast<int32_t>(length));
        m.SetReadPos(CBaseMessage::kHeaderLength);
        std::unique_ptr<CMsgBody> body;
        // Drops the top bit and takes the rest modulo 7, so 0x83 gives 3 and 0x09 gives 2. Kinds 1
        // to 3 share one body class.
        switch ((kind & 0x7F) % 7) {
            case 0: body = std::make_unique<CMSG_MS_ADDITEM>(); break;
            case 1: case 2: case 3: body = std::make_unique<CMSG_MS_ITEMS>(); break;
            case 4: body = std::make_unique<CMSG_MS_COUNTERITEMCHANGE>(); break;
            case 5: body = std::make_unique<CMSG_MS_ITEMSHOW>(); break;
            default: body = std::make_unique<CMSG_MS_DELITEMLIST>(); break;
        }
        EXPECT_NO_THROW(body->Read(m)) << int(kind);
        // The read position must end exactly at the message's length: a smaller one means bytes
        // the class did not read.
        EXPECT_EQ(m.GetReadPos(), m.GetLength()) << int(kind);
        kinds.push_back((kind & 0x7F) % 7);
        pos += length;
    }
    EXPECT_EQ(pos, records.size());
    // Needs all seven kinds at least once. A new kind means changing the modulus, the switch and
    // this bound together.
    for (int k = 0; k < 7; ++k) EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << k;
}

}  // namespace

// The package seed reaches the missing-variant paths the fuzz target drives:
// with its branch and scale level, every child of the component names a
// variant that is not there, and each says so once.
TEST(FuzzSeeds, PackageSeedNamesMissingVariants) {
    zrtest::TempDir dir{"fui-seed"};
    std::string error;
    ASSERT_TRUE(WriteFuzzSeeds(dir.path(), error)) << error;
    const std::vector<uint8_t> bytes = ReadAll(fs::path(dir.path()) / "fuzz_fui" / "variants-0");
    // The file must match a freshly built seed byte for byte, so the builder has to give the same
    // output on each call.
    ASSERT_EQ(bytes, FuiVariantSeed());
    // Branch and scale level are static state shared by the whole process. They are set before the
    // package is loaded and put back at the end, so later tests start from the defaults.
    fairygui::UIPackage::setBranch("en");
    fairygui::ContentScale::level = 1;
    {
        cocos2d::AutoreleasePool pool;
        // A heap copy, because the true passed to the buffer hands it ownership of the array; the
        // vector's own memory could not be given away.
        char* data = new char[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), data);
        fairygui::ByteBuffer buffer(data, static_cast<int>(bytes.size()), true);
        auto* pkg = new fairygui::UIPackage();
        ASSERT_TRUE(pkg->loadPackage(&buffer, "no-such-folder/seed"));
        // Begins after the package is loaded, so only messages from creating the objects are
        // counted.
        zrtest::LogCapture log;
        auto* holder = dynamic_cast<fairygui::GComponent*>(pkg->createObject(pkg->getItem("c0")));
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->numChildren(), 4);
        // Four children and four messages, two about branches and two about high-resolution
        // variants. A count of exactly 1 also fails when a complaint is repeated.
        EXPECT_EQ(log.count("FairyGUI: branch of item ui://seed0001b0 names no item"), 1u);
        EXPECT_EQ(log.count("FairyGUI: branch of item ui://seed0001m0 names no item"), 1u);
        EXPECT_EQ(log.count("FairyGUI: high-resolution variant of item ui://seed0001h0 names no item"), 1u);
        EXPECT_EQ(log.count("FairyGUI: high-resolution variant of item ui://seed0001m1 names no item"), 1u);
        // Releases the autoreleased objects while the package they were made from still exists;
        // the test's own reference to the package goes after that.
        pool.clear();
        pkg->release();
    }
    fairygui::UIPackage::setBranch("");
    fairygui::ContentScale::level = 0;
}

// The tooltip seeds reach past their readers' first checks.
#include "logic/ZRItemTipTables.h"
#include "logic/ZRSuits.h"

TEST(FuzzSeeds, ItemTipSeedsAreAccepted) {
    zrtest::TempDir dir("zr-tip-seeds");
    ASSERT_TRUE(WriteItemTipSeeds(dir.path()));
    const fs::path root = dir.path();
    // Copies the bytes into a string by range, so a NUL inside would not shorten it. A missing
    // file gives an empty string.
    auto text = [&](const char* target, const char* name) {
        const std::vector<uint8_t> bytes = ReadAll(root / target / name);
        return std::string(bytes.begin(), bytes.end());
    };
    ItemTipTables tips;
    const std::string hover = text("fuzz_hover_tips", "tips-0");
    ASSERT_TRUE(tips.ParseHoverTips(hover.data(), hover.size(), "seed", {}));
    EXPECT_FALSE(tips.Attrs().empty());
    SuitTables suits;
    const std::string suit = text("fuzz_suits", "suits-0");
    ASSERT_TRUE(suits.Parse(suit.data(), suit.size()));
    // The seed holds two suits, with ids 1 and -1, and only one may be counted.
    EXPECT_EQ(suits.SuitCount(), 1u);
    const std::vector<uint8_t> book = ReadAll(root / "fuzz_attrib_group" / "group-0");
    XLWorkbook workbook;
    ASSERT_TRUE(workbook.OpenMemory(book.data(), book.size())) << workbook.error();
    // A second, empty table object, so the group found below can only come from the workbook.
    ItemTipTables groups;
    ASSERT_TRUE(groups.ReadAttribGroup(workbook));
    // Group 1 comes from the workbook rows that WriteItemTipSeeds fills in; null would mean the
    // reader took none of them for it.
    EXPECT_NE(groups.FindGroup(1), nullptr);
    // The markup is not parsed here, only checked to be present.
    EXPECT_FALSE(text("fuzz_tip_markup", "markup-0").empty());
}
