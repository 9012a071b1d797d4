#pragma once
// The local cache database: image tables (decoded images downloaded from the
// resource server, one table per image package) and give-up tables (one row per
// quest index, made on request of the quest scripts), in one SQLite file beside
// the resources.
//
// Table names come from package and script names: they are rewritten as before
// ('#', '-', '/', '\', '{', '}' become '_'), then checked against a plain
// identifier pattern and always quoted; every value is bound; every step result
// is checked. Each connection has its own lock, so the image writer thread and the
// scripts on the main thread never use one connection at the same time.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/ZRService.h"

struct sqlite3;

class ZRSQLite : public ZRService {
public:
    // SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_SHAREDCACHE
    static constexpr int kOpenFlags = 0x28006;

    explicit ZRSQLite(ZRService* parent = nullptr) : ZRService(parent) {}
    ~ZRSQLite() override;

    // Opens the read connection. A refused name or a failed open is logged with
    // its reason and shown in a box ("缓存数据库打开失败：<path>"), then the launch
    // fails as before.
    bool appDidFinishLaunch() override;
    void appWillTerminate() override;

    // '#', '-', '/', '\', '{', '}' -> '_', in place.
    static void FixTableName(std::string& name);
    // Letters, digits, '_' and bytes of multi-byte characters; not starting with a digit.
    static bool IsSafeTableName(const std::string& name);
    // A database file name that stays inside the resource folder: not empty, not
    // absolute, no '\\', NUL, "..", "." or empty component.
    static bool IsSafeDatabaseName(const std::string& name);

    bool TableExists(const std::string& name);
    bool CreateImageTable(const std::string& packageName);
    bool WriteImage(const std::string& packageName, int32_t index, int16_t x, int16_t y, int16_t w, int16_t h,
                    int32_t crc, const void* pixels, size_t length);
    bool ReadImage(int32_t index, int16_t& x, int16_t& y, int16_t& w, int16_t& h, std::string& pixels,
                   const std::string& packageName);
    bool CreateGiveUpTable(const std::string& name);
    bool WriteGiveUp(const std::string& name, const std::string& identifier, int32_t index);

    // Opens the write connection on the stored path unless it is open; false when
    // the open fails (the connection stays null and the next writer tries again).
    bool OpenWriteConnection();

    // A writer's batch: holds the write connection for the whole transaction, so
    // the image writer's batch and a script's give-up row never interleave.
    class WriteScope {
    public:
        explicit WriteScope(ZRSQLite& db);
        ~WriteScope();  // rolls back when not committed
        WriteScope(const WriteScope&) = delete;
        WriteScope& operator=(const WriteScope&) = delete;
        bool ok() const { return m_bOk; }
        bool Commit();

    private:
        ZRSQLite& m_db;
        std::unique_lock<std::recursive_mutex> m_lock;
        bool m_bOk = false;
        bool m_bDone = false;
    };

    const std::string& GetPath() const { return m_path; }
    bool IsReadOpen() const { return m_pRead != nullptr; }
    bool IsWriteOpen() const { return m_pWrite != nullptr; }

    // The local date as YYYYMMDD.
    static int32_t LocalDateNumber(int64_t unixSeconds);

private:
    bool TableExistsLocked(const std::string& name);

    std::string m_path;
    sqlite3* m_pRead = nullptr;
    sqlite3* m_pWrite = nullptr;
    std::recursive_mutex m_readMutex;
    std::recursive_mutex m_writeMutex;
};
