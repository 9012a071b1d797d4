/*
 * Exercises ZRSQLite against real SQLite files in a temporary resource folder, from launch and
 * table creation through image and give-up rows to locking and threads. The fixture installs a
 * fake core host whose package name picks the database file, so a test changes that name before it
 * launches. Stored rows are checked through a second, read-only connection, which sees committed
 * data and not an open transaction. A test must launch the database before its writers can
 * succeed.
 */
#include "core/ZRSQLite.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <iterator>
#include <thread>

#include <sqlite3.h>

#include "core/ZRCoreHost.h"
#include "testing/LogCapture.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/ResourceRootScope.h"
#include "testing/TempDir.h"
#include "core/ZRCoreHostFake.h"

namespace {

// Read at the moment the host is asked, so a test can change it after SetUp and the next launch
// uses the new name.
std::string g_packageName;

// The settings' image-package file name.
struct PackageNameHost : ZRCoreHostFake {
    std::string ImagePackageName() override { return g_packageName; }
};

// Member order matters: root is built from dir's path, so dir comes first, and db is destroyed
// before both. The installed host is a member too, so TearDown has to take it out before the
// fixture dies.
struct SQLiteTest : ::testing::Test {
    zrtest::TempDir dir{"sqlite"};
    zrtest::ResourceRootScope root{dir.path() + "/"};
    ZRSQLite db;
    PackageNameHost host;
    ZRCoreHost* previousHost = nullptr;
    void SetUp() override {
        g_packageName = "data_original.res";
        previousHost = ZRCoreHost::Install(&host);
    }
    void TearDown() override {
        // The connections close while the folder and the fake host still exist.
        db.appWillTerminate();
        ZRCoreHost::Install(previousHost);
    }
    // Reads one value with a connection of the test's own.
    std::string Query(const std::string& sql) {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2((dir.path() + "/data_original.res").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        // Rows are joined with "|" and columns with ",", so rows (1,a) and (2,b) give "1,a|2,b". A
        // NULL column reads "NULL". A statement that does not prepare returns its error text,
        // which then shows up in the failed comparison.
        std::string out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (!out.empty()) out += "|";
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    if (c) out += ",";
                    const unsigned char* t = sqlite3_column_text(st, c);
                    out += t ? reinterpret_cast<const char*>(t) : "NULL";
                }
            }
        } else {
            out = std::string("<error> ") + sqlite3_errmsg(raw);
        }
        // Finalizing comes before closing; a statement that did not prepare is null here, and
        // SQLite accepts that.
        sqlite3_finalize(st);
        sqlite3_close_v2(raw);
        return out;
    }
};

TEST_F(SQLiteTest, ClosedConnectionsRefuseEverything) {
    // The non-zero start values prove that a refused ReadImage still zeroes its numbers, while the
    // pixel string keeps its old content.
    int16_t x = 5, y = 5, w = 5, h = 5;
    std::string px = "keep";
    EXPECT_FALSE(db.TableExists("a"));
    EXPECT_FALSE(db.CreateImageTable("a"));
    EXPECT_FALSE(db.ReadImage(0, x, y, w, h, px, "a"));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(px, "keep");
    EXPECT_FALSE(db.CreateGiveUpTable("q"));
    EXPECT_FALSE(db.WriteImage("a", 0, 0, 0, 0, 0, 0, "x", 1));
    EXPECT_FALSE(db.WriteGiveUp("q", "1", 0));
    ASSERT_TRUE(db.appDidFinishLaunch());
    EXPECT_EQ(db.GetPath(), dir.path() + "/data_original.res");
    EXPECT_TRUE(db.IsReadOpen());
    // Launch opens the read connection alone; the write connection waits for the first writer.
    EXPECT_FALSE(db.IsWriteOpen());
    db.appWillTerminate();
    EXPECT_FALSE(db.IsReadOpen());
    EXPECT_FALSE(db.CreateImageTable("a"));
}

TEST_F(SQLiteTest, LaunchFailsOnADirectory) {
    // A directory standing where the file should be makes the open fail even for a user with full
    // rights.
    dir.mkdir("data_original.res");
    zrtest::MessageBoxRecorder boxes;
    zrtest::LogCapture log;
    EXPECT_FALSE(db.appDidFinishLaunch());
    EXPECT_FALSE(db.IsReadOpen());
    const std::string path = dir.path() + "/data_original.res";
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "缓存数据库打开失败：" + path);
    EXPECT_EQ(boxes.last().title, "错误");
    // The closing ": " shows that the reason follows the path in the log line.
    EXPECT_TRUE(log.contains("ZR>>SQLITE>> 缓存数据库打开失败：" + path + ": ")) << ::testing::PrintToString(log.lines());
}

TEST_F(SQLiteTest, NamesThatLeaveTheResourceFolderAreRefused) {
    // The folder's own name, so that an escape would land beside it in a known place.
    const std::string base = std::filesystem::path(dir.path()).filename().string();
    const std::string outside = std::filesystem::path(dir.path()).parent_path().string() + "/" + base + "-escape";
    // The absolute entry is the outside path with its leading slash taken off and put back. The
    // last entry needs its explicit length 3: without it the string would end at the NUL and
    // become the acceptable name "a".
    const std::vector<std::string> refused = {"", "../" + base + "-escape", "/" + outside.substr(1), "a\\b",
                                              "sub/../../" + base + "-escape", "./x", "sub/", "a//b",
                                              std::string("a\0b", 3)};
    for (const std::string& name : refused) {
        g_packageName = name;
        zrtest::MessageBoxRecorder boxes;
        zrtest::LogCapture log;
        EXPECT_FALSE(db.appDidFinishLaunch()) << name;
        EXPECT_FALSE(db.IsReadOpen());
        // A refused name leaves no stored path, which is why the write connection has nothing to
        // open on the next line.
        EXPECT_TRUE(db.GetPath().empty());
        EXPECT_FALSE(db.OpenWriteConnection());  // no writer opens it either
        ASSERT_EQ(boxes.count(), 1u) << name;
        // Boxes carry C texts: a NUL ends the shown path.
        EXPECT_EQ(boxes.last().text, std::string(("缓存数据库打开失败：" + dir.path() + "/" + name).c_str()));
        EXPECT_EQ(log.count("file name refused"), 1u) << name;
        EXPECT_FALSE(std::filesystem::exists(outside)) << name;
    }
    // The folder is still empty, so no refused name left a file inside it either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);

    // A name inside a subfolder of the root is fine.
    dir.mkdir("cache");
    // The subfolder is made beforehand because SQLite creates a missing file but not a missing
    // directory.
    g_packageName = "cache/images.res";
    zrtest::MessageBoxRecorder boxes;
    EXPECT_TRUE(db.appDidFinishLaunch());
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/cache/images.res"));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SQLiteTest, ImageRoundTrip) {
    ASSERT_TRUE(db.appDidFinishLaunch());
    ASSERT_TRUE(db.CreateImageTable("Data/Objects-1"));
    // TableExists takes the name as it stands, whereas CreateImageTable rewrites it first:
    // "Data/Objects-1" is stored as "Data_Objects_1", and the raw spelling finds nothing.
    EXPECT_TRUE(db.TableExists("Data_Objects_1"));
    EXPECT_FALSE(db.TableExists("Data/Objects-1"));
    EXPECT_TRUE(db.CreateImageTable("Data/Objects-1"));  // found: no second CREATE

    // The second image starts with a NUL byte, built with an explicit length, so a round trip that
    // treated pixels as C text would lose everything.
    const std::string first(64, '\x01'), second = std::string("\x00\xff\x10", 3) + "pixels";
    {
        ZRSQLite::WriteScope batch(db);
        ASSERT_TRUE(batch.ok());
        EXPECT_TRUE(db.WriteImage("Data/Objects-1", 0, -3, -400, 4, 4, -12345, first.data(), first.size()));
        EXPECT_TRUE(db.WriteImage("Data/Objects-1", 0, -7, 32767, 2, 3, 99, second.data(), second.size()));
        EXPECT_TRUE(db.WriteImage("Data/Objects-1", 5, 1, 2, 3, 4, 0, first.data(), first.size()));
        EXPECT_TRUE(batch.Commit());
    }
    // The row id is the image index plus one: index 0 becomes 1 and index 5 becomes 6. The second
    // write to index 0 replaced the first, hence two rows and not three.
    EXPECT_EQ(Query("SELECT id, x, y, w, h, crc FROM Data_Objects_1 ORDER BY id"), "1,-7,32767,2,3,99|6,1,2,3,4,0");

    int16_t x, y, w, h;
    std::string px;
    ASSERT_TRUE(db.ReadImage(0, x, y, w, h, px, "Data/Objects-1"));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, 32767);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(px, second);
    // Never written: true, zeros, pixels unchanged.
    px = "";
    // Index 1 would be row 2, which does not exist. A missing row counts as a successful read, so
    // a caller has to look at the size or the pixels to know there is no image.
    EXPECT_TRUE(db.ReadImage(1, x, y, w, h, px, "Data/Objects-1"));
    EXPECT_EQ(x + y + w + h, 0);
    EXPECT_EQ(px, "");
    // Missing table.
    EXPECT_FALSE(db.ReadImage(0, x, y, w, h, px, "NoSuchPackage"));
}

TEST_F(SQLiteTest, GiveUpRows) {
    ASSERT_TRUE(db.appDidFinishLaunch());
    ASSERT_TRUE(db.CreateGiveUpTable("Quest-Giveup"));
    // Spellings that differ in letter case reach one table, here and in the two writes below.
    EXPECT_TRUE(db.TableExists("quest_giveup"));
    {
        ZRSQLite::WriteScope w(db);
        ASSERT_TRUE(w.ok());
        EXPECT_TRUE(db.WriteGiveUp("QUEST-GIVEUP", "1234567890123", 4));
        EXPECT_TRUE(w.Commit());
    }
    {
        ZRSQLite::WriteScope w(db);
        EXPECT_TRUE(db.WriteGiveUp("quest-giveup", "42", 4));
        EXPECT_TRUE(w.Commit());
    }
    int32_t today = ZRSQLite::LocalDateNumber(static_cast<int64_t>(std::time(nullptr)));
    // Index 4 is stored as id 5, and the second write replaced the first identifier. The typeof
    // column proves that an identifier made of digits stays text.
    EXPECT_EQ(Query("SELECT id, guid, date, typeof(guid) FROM quest_giveup"),
              "5,42," + std::to_string(today) + ",text");
    // Not committed: rolled back.
    {
        ZRSQLite::WriteScope w(db);
        EXPECT_TRUE(db.WriteGiveUp("quest-giveup", "7", 9));
    }
    // The count stays at the one row for index 4; the row for index 9 went with the rollback.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM quest_giveup"), "1");
}

TEST(SQLiteDate, LocalDate) {
    // Months count from 0, so tm_mon 2 is March and the result is 2024 * 10000 + 3 * 100 + 5 =
    // 20240305. Noon, with daylight saving left to mktime, keeps an hour's shift within the same
    // day.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    EXPECT_EQ(ZRSQLite::LocalDateNumber(static_cast<int64_t>(std::mktime(&t))), 20240305);
}

TEST_F(SQLiteTest, HostileTableNamesAreRefused) {
    ASSERT_TRUE(db.appDidFinishLaunch());
    ASSERT_TRUE(db.CreateGiveUpTable("victim"));
    // "sqlite_master" fits the identifier pattern yet must be refused as well, since SQLite
    // reserves that prefix for itself.
    for (const char* bad : {"x; DROP TABLE victim; --", "a b", "a.b", "q'uote", "d\"q", "", "9lives", "sqlite_master",
                            "x(id) VALUES(1,2,3);--"}) {
        EXPECT_FALSE(db.CreateImageTable(bad)) << bad;
        EXPECT_FALSE(db.CreateGiveUpTable(bad)) << bad;
        // The open scope provides a write connection, so the refusals below come from the name and
        // not from a closed database.
        ZRSQLite::WriteScope w(db);
        EXPECT_FALSE(db.WriteImage(bad, 0, 0, 0, 0, 0, 0, "p", 1)) << bad;
        EXPECT_FALSE(db.WriteGiveUp(bad, "1", 0)) << bad;
        int16_t x, y, wd, h;
        std::string px;
        EXPECT_FALSE(db.ReadImage(0, x, y, wd, h, px, bad)) << bad;
        w.Commit();
    }
    // The name in the existence check is a bound value, never SQL.
    EXPECT_FALSE(db.TableExists("x' OR '1'='1"));
    EXPECT_TRUE(db.TableExists("victim"));
    // Identifiers are quoted: a keyword is a valid table name.
    EXPECT_TRUE(db.CreateImageTable("select"));
    // The list proves two things at once: no refused name created a table, and "victim" was not
    // dropped.
    EXPECT_EQ(Query("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"), "select|victim");
    // Multi-byte names stay usable.
    EXPECT_TRUE(db.CreateImageTable("图片包"));
}

TEST_F(SQLiteTest, FailedStepIsNotSuccess) {
    ASSERT_TRUE(db.appDidFinishLaunch());
    ASSERT_TRUE(db.CreateImageTable("pkg"));
    // Opened before the lock is taken, so the failures below come from writing and not from
    // opening.
    ASSERT_TRUE(db.OpenWriteConnection());
    // Another process holds the file locked: the write fails and says so.
    sqlite3* other = nullptr;
    // Without the shared-cache flag this connection competes through file locks, as a separate
    // program would.
    ASSERT_EQ(sqlite3_open_v2((dir.path() + "/data_original.res").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(db.WriteImage("pkg", 0, 0, 0, 1, 1, 0, "abcd", 4));
    {
        ZRSQLite::WriteScope w(db);
        EXPECT_FALSE(db.WriteGiveUp("pkg2", "1", 0));  // table missing: does not prepare
        EXPECT_FALSE(db.WriteImage("pkg", 1, 0, 0, 1, 1, 0, "abcd", 4));
    }
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    // The same connection works again once the lock is gone, so a failed write leaves nothing
    // stuck.
    EXPECT_TRUE(db.WriteImage("pkg", 0, 0, 0, 1, 1, 0, "abcd", 4));
}

TEST_F(SQLiteTest, WriterThreadAndMainThreadShareTheWriteConnection) {
    ASSERT_TRUE(db.appDidFinishLaunch());
    ASSERT_TRUE(db.CreateImageTable("pkg"));
    ASSERT_TRUE(db.CreateGiveUpTable("giveup"));
    constexpr int kBatches = 20, kPerBatch = 10;
    // Each counter is changed by one thread, and the writer's is read after join, so plain
    // integers are enough.
    int imageFailures = 0, giveUpFailures = 0;
    std::thread writer([&] {
        const std::string pixels(256, '\x7f');
        for (int b = 0; b < kBatches; ++b) {
            ZRSQLite::WriteScope batch(db);
            if (!batch.ok()) {
                ++imageFailures;
                continue;
            }
            for (int i = 0; i < kPerBatch; ++i) {
                // Indexes do not repeat across batches: batch 3 writes 30 to 39, and 20 batches of
                // 10 leave the 200 rows counted at the end.
                if (!db.WriteImage("pkg", b * kPerBatch + i, 0, 0, 8, 8, i, pixels.data(), pixels.size()))
                    ++imageFailures;
            }
            if (!batch.Commit()) ++imageFailures;
        }
    });
    for (int i = 0; i < 50; ++i) {
        ZRSQLite::WriteScope w(db);
        if (!w.ok() || !db.WriteGiveUp("giveup", std::to_string(i), i) || !w.Commit()) ++giveUpFailures;
    }
    writer.join();
    EXPECT_EQ(imageFailures, 0);
    EXPECT_EQ(giveUpFailures, 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM pkg"), std::to_string(kBatches * kPerBatch));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM giveup"), "50");
}

}  // namespace
