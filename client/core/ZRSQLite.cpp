/*
 * Stores images and give-up records in one SQLite file through two connections, each guarded by
 * its own recursive mutex. Launch checks the file name, records the path and opens the read
 * connection, which also creates tables; the write connection is opened on demand from that path.
 * Table names are cleaned and then checked before they are put into SQL, while values are bound as
 * parameters. Writers need an open write connection, and a WriteScope supplies one together with a
 * transaction.
 */
#include "core/ZRSQLite.h"

#include <climits>
#include <ctime>

#include <sqlite3.h>

#include "core/ZRLog.h"
#include "core/ZRMessageBox.h"

namespace {

// One prepared statement, finalized on every path.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        m_rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr);
        if (m_rc != SQLITE_OK && m_stmt != nullptr) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement() {
        if (m_stmt != nullptr) sqlite3_finalize(m_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

// Adds the quotes without escaping any inside, so a name must pass IsSafeTableName first, which
// admits no quote character.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

void LowerAscii(std::string& s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Nulls the caller's handle, so closing twice does no harm. SQLite can hand back a handle even
// when opening fails, and that one needs closing too.
void Close(sqlite3*& db) {
    if (db != nullptr) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
}

}  // namespace

ZRSQLite::~ZRSQLite() {
    Close(m_pRead);
    Close(m_pWrite);
}

// Different names can end up the same: "a-b" and "a/b" both become "a_b" and so share a table.
void ZRSQLite::FixTableName(std::string& name) {
    for (char& c : name) {
        switch (c) {
            case '#':
            case '-':
            case '/':
            case '\\':
            case '{':
            case '}':
                c = '_';
                break;
            default:
                break;
        }
    }
}

// Bytes from 0x80 up are accepted, so names in Chinese pass; an empty name or a leading digit does
// not.
bool ZRSQLite::IsSafeTableName(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] >= '0' && name[0] <= '9') return false;
    for (char ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        bool ok = c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    // Names SQLite keeps for itself.
    std::string lower = name;
    LowerAscii(lower);
    return lower.rfind("sqlite_", 0) != 0;
}

bool ZRSQLite::IsSafeDatabaseName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name.front() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second round starts at 2, equal to the
    // size, and finds an empty part, which is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ZRSQLite::appDidFinishLaunch() {
    {
        std::lock_guard<std::recursive_mutex> lock(m_readMutex);
        // A repeated launch drops the earlier handle here instead of leaking it.
        Close(m_pRead);
        const std::string name = GetImagePackageName();
        std::string path = GetImagePackagePath();
        std::string reason;
        if (!IsSafeDatabaseName(name)) {
            // A name from the configuration never leads out of its folder: the
            // path is not stored, so no writer opens it either.
            reason = "file name refused (it must stay inside the resource folder)";
            // With an empty path OpenWriteConnection returns false.
            m_path.clear();
        } else {
            m_path = path;
            const int rc = sqlite3_open_v2(m_path.c_str(), &m_pRead, kOpenFlags, nullptr);
            if (rc != SQLITE_OK) {
                // The message belongs to the handle, so it is copied before Close. Without a
                // handle only the result code can be described.
                reason = m_pRead != nullptr ? sqlite3_errmsg(m_pRead) : sqlite3_errstr(rc);
                if (m_pRead != nullptr && sqlite3_system_errno(m_pRead) != 0)
                    reason += " (errno " + std::to_string(sqlite3_system_errno(m_pRead)) + ")";
                Close(m_pRead);
            }
        }
        if (!reason.empty()) {
            ZRLOG("SQLITE", "缓存数据库打开失败：%s: %s", path.c_str(), reason.c_str());
            ZRMessageBox("缓存数据库打开失败：" + path, "错误");
            return false;
        }
    }
    return ZRService::appDidFinishLaunch();
}

// The two mutexes are taken one after the other, never nested, so this adds no lock order between
// readers and writers.
void ZRSQLite::appWillTerminate() {
    ZRService::appWillTerminate();
    {
        std::lock_guard<std::recursive_mutex> lock(m_readMutex);
        Close(m_pRead);
    }
    std::lock_guard<std::recursive_mutex> lock(m_writeMutex);
    Close(m_pWrite);
}

// Returns true at once when already open, so it can be called before each batch. A failed attempt
// leaves the handle null and the next call tries again.
bool ZRSQLite::OpenWriteConnection() {
    std::lock_guard<std::recursive_mutex> lock(m_writeMutex);
    if (m_pWrite != nullptr) return true;
    if (m_path.empty()) return false;
    if (sqlite3_open_v2(m_path.c_str(), &m_pWrite, kOpenFlags, nullptr) != SQLITE_OK) {
        Close(m_pWrite);
        return false;
    }
    return true;
}

bool ZRSQLite::TableExists(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_readMutex);
    return TableExistsLocked(name);
}

// The caller must hold the read mutex. The name is compared as a bound value, so this query needs
// no name check.
bool ZRSQLite::TableExistsLocked(const std::string& name) {
    if (m_pRead == nullptr) return false;
    Statement st(m_pRead, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' and name = ?;");
    if (!st.prepared()) return false;
    if (sqlite3_bind_text(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        return false;
    int64_t count = 0;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) count = sqlite3_column_int64(st.get(), 0);
    // Ending on anything but SQLITE_DONE means the count was cut short by an error, and that is
    // reported as "not there".
    if (rc != SQLITE_DONE) return false;
    return count != 0;
}

bool ZRSQLite::CreateImageTable(const std::string& packageName) {
    std::lock_guard<std::recursive_mutex> lock(m_readMutex);
    if (m_pRead == nullptr) return false;
    std::string name = packageName;
    FixTableName(name);
    if (!IsSafeTableName(name)) return false;
    if (TableExistsLocked(name)) return true;
    // IF NOT EXISTS still matters after the lookup: the lookup compares case-sensitively, whereas
    // SQLite treats table names that differ only in ASCII case as the same table.
    Statement st(m_pRead, "CREATE TABLE IF NOT EXISTS " + Quoted(name) +
                              " (id integer PRIMARY KEY, x SMALLINT,y SMALLINT, w SMALLINT,h SMALLINT, crc INT, img BLOB);");
    return st.prepared() && sqlite3_step(st.get()) == SQLITE_DONE;
}

bool ZRSQLite::WriteImage(const std::string& packageName, int32_t index, int16_t x, int16_t y, int16_t w, int16_t h,
                          int32_t crc, const void* pixels, size_t length) {
    std::lock_guard<std::recursive_mutex> lock(m_writeMutex);
    // Does not open the connection itself; OpenWriteConnection or a WriteScope has to come first.
    if (m_pWrite == nullptr) return false;
    std::string name = packageName;
    FixTableName(name);
    if (!IsSafeTableName(name)) return false;
    // The blob binding below takes its length as an int, so a larger size would be mangled by the
    // cast.
    if (length > static_cast<size_t>(INT_MAX)) return false;
    Statement st(m_pWrite, "REPLACE INTO " + Quoted(name) + "(id, x, y, w, h, crc, img) Values(?, ?, ?, ?, ?, ?, ?);");
    if (!st.prepared()) return false;
    sqlite3_stmt* s = st.get();
    // Ids are the index plus one, so index 0 is row 1. Widening before the addition keeps the
    // largest int32 index from overflowing. SQLITE_STATIC makes no copy of the pixels, which is
    // enough because the statement is finished before this method returns.
    bool bound = sqlite3_bind_int64(s, 1, static_cast<int64_t>(index) + 1) == SQLITE_OK &&
                 sqlite3_bind_int(s, 2, x) == SQLITE_OK && sqlite3_bind_int(s, 3, y) == SQLITE_OK &&
                 sqlite3_bind_int(s, 4, w) == SQLITE_OK && sqlite3_bind_int(s, 5, h) == SQLITE_OK &&
                 sqlite3_bind_int(s, 6, crc) == SQLITE_OK &&
                 sqlite3_bind_blob(s, 7, pixels, static_cast<int>(length), SQLITE_STATIC) == SQLITE_OK;
    return bound && sqlite3_step(s) == SQLITE_DONE;
}

// True means the query ran to its end, not that a row was found. For a missing row the position
// and size are 0 and pixels keeps its former content; a row with an empty image clears it.
bool ZRSQLite::ReadImage(int32_t index, int16_t& x, int16_t& y, int16_t& w, int16_t& h, std::string& pixels,
                         const std::string& packageName) {
    x = y = w = h = 0;
    std::lock_guard<std::recursive_mutex> lock(m_readMutex);
    if (m_pRead == nullptr) return false;
    std::string name = packageName;
    FixTableName(name);
    if (!IsSafeTableName(name)) return false;
    Statement st(m_pRead, "SELECT id, x, y, w, h, crc, img FROM " + Quoted(name) + " WHERE id=?;");
    if (!st.prepared()) return false;
    sqlite3_stmt* s = st.get();
    if (sqlite3_bind_int64(s, 1, static_cast<int64_t>(index) + 1) != SQLITE_OK) return false;
    int rc;
    // The id is the primary key, so at most one row arrives; the loop goes on to reach
    // SQLITE_DONE, which the return value tests.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        x = static_cast<int16_t>(sqlite3_column_int(s, 1));
        y = static_cast<int16_t>(sqlite3_column_int(s, 2));
        w = static_cast<int16_t>(sqlite3_column_int(s, 3));
        h = static_cast<int16_t>(sqlite3_column_int(s, 4));
        (void)sqlite3_column_int(s, 5);  // crc: stored, not used here
        // The blob pointer is valid only until the next step, so the bytes are copied inside the
        // loop.
        const void* blob = sqlite3_column_blob(s, 6);
        int bytes = sqlite3_column_bytes(s, 6);
        if (blob != nullptr && bytes > 0)
            pixels.assign(static_cast<const char*>(blob), static_cast<size_t>(bytes));
        else
            pixels.clear();
    }
    return rc == SQLITE_DONE;
}

bool ZRSQLite::CreateGiveUpTable(const std::string& tableName) {
    std::lock_guard<std::recursive_mutex> lock(m_readMutex);
    if (m_pRead == nullptr) return false;
    if (TableExistsLocked(tableName)) return true;
    // Lower-casing and cleaning match WriteGiveUp, so both arrive at the same table for one name.
    std::string name = tableName;
    LowerAscii(name);
    FixTableName(name);
    if (!IsSafeTableName(name)) return false;
    Statement st(m_pRead,
                 "CREATE TABLE IF NOT EXISTS " + Quoted(name) + " (id integer PRIMARY KEY, guid CHAR, date DATE);");
    return st.prepared() && sqlite3_step(st.get()) == SQLITE_DONE;
}

int32_t ZRSQLite::LocalDateNumber(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // Packs year, month and day as decimal digits, so later days compare greater. tm_year counts
    // from 1900 and tm_mon from 0: the fields 100, 0 and 5 give 20000000 + 100 + 5 = 20000105.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The identifier is stored lower-cased and with the table-name replacements applied, so a
// comparison with it needs the same treatment. A second write for the same index replaces the
// first.
bool ZRSQLite::WriteGiveUp(const std::string& tableName, const std::string& identifier, int32_t index) {
    std::lock_guard<std::recursive_mutex> lock(m_writeMutex);
    if (m_pWrite == nullptr) return false;
    std::string name = tableName;
    std::string guid = identifier;
    LowerAscii(name);
    LowerAscii(guid);
    FixTableName(name);
    FixTableName(guid);
    if (!IsSafeTableName(name)) return false;
    int32_t date = LocalDateNumber(static_cast<int64_t>(std::time(nullptr)));
    Statement st(m_pWrite, "REPLACE INTO " + Quoted(name) + "(id, guid, date) Values(?, ?, ?);");
    if (!st.prepared()) return false;
    sqlite3_stmt* s = st.get();
    bool bound = sqlite3_bind_int64(s, 1, static_cast<int64_t>(index) + 1) == SQLITE_OK &&
                 sqlite3_bind_text(s, 2, guid.data(), static_cast<int>(guid.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
                 sqlite3_bind_int(s, 3, date) == SQLITE_OK;
    return bound && sqlite3_step(s) == SQLITE_DONE;
}

// ---- writer batches ----

ZRSQLite::WriteScope::WriteScope(ZRSQLite& db) : m_db(db), m_lock(db.m_writeMutex) {
    // The write mutex is already held through m_lock; being recursive, it can be locked again by
    // the open call here and by the write methods on the same thread.
    if (!m_db.OpenWriteConnection()) return;
    // SQLite refuses BEGIN inside a transaction, so a nested scope does not become ok and cannot
    // commit or roll back the outer one.
    m_bOk = Exec(m_db.m_pWrite, "BEGIN;");
}

bool ZRSQLite::WriteScope::Commit() {
    if (!m_bOk || m_bDone) return false;
    // Set before COMMIT, so the destructor does not roll back again and a second Commit returns
    // false.
    m_bDone = true;
    if (Exec(m_db.m_pWrite, "COMMIT;")) return true;
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN on this
    // connection fail.
    Exec(m_db.m_pWrite, "ROLLBACK;");
    return false;
}

ZRSQLite::WriteScope::~WriteScope() {
    // Leaving without Commit undoes the batch. The null test covers a connection closed on this
    // same thread during the scope, which the recursive mutex permits.
    if (m_bOk && !m_bDone && m_db.m_pWrite != nullptr) Exec(m_db.m_pWrite, "ROLLBACK;");
}
