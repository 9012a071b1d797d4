/*
 * Runs both ends of a resource connection: a loopback server that answers password, list and file
 * requests, and a client run that downloads named jobs into a root folder. On the server, Start
 * indexes the image libraries and gives the peer a callback; messages then pass through Serve, and
 * file entries through Answer, which sends a reply header and then the content in chunks. On the
 * client, RunCloudFetch parses the jobs before it changes shared state, installs its own root,
 * host and sound registry, then pumps the scheduler and the messages by hand until the work
 * settles. Success is judged by what ended up on disk, in the registry or in the database.
 */
#include "CloudTool.h"

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "core/ZRCompress.h"
#include "core/ZRCoreHost.h"
#include "core/ZRFile.h"
#include "core/ZRImageData.h"
#include "core/ZRSQLite.h"
#include "core/ZRService.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCScheduler.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgUpdate.h"
#include "net/CloudServerPeer.h"
#include "net/ZRCloudTcp.h"
#include "res/archive/RDManager.h"
#include "core/ZRCoreHostFake.h"

namespace cloudtool {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

// False only when the file cannot be opened; an empty file gives true with an empty buffer, so it
// is served as found.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Folds ASCII letters only. The bytes of multi-byte UTF-8 characters lie outside A to Z and pass
// through unchanged.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

struct ResServer::Impl {
    std::string dir;
    std::string password;
    std::map<std::string, std::u16string> libraries;  // lower-case base name -> archive key
    // Its handler holds a raw pointer to this Impl, so the peer must stop before the other members
    // go.
    std::unique_ptr<zrnettest::CloudServerPeer> peer;

    // Dispatches one received message by id; an id outside these three gets no reply.
    void Serve(zrnettest::CloudServerPeer::Session& s, const zrnettest::CloudServerPeer::Received& r)
    {
        if (r.id == MSG_UPDATE_C_PASSWORD) {
            CMSG_MS_UPDATE_PASSWORD reply;
            reply.m_nCode = zrnettest::ReadBody<CMSG_CLIENT_US_PASSWORD>(r).m_strPassword == password ? 1 : 0;
            s.Send(MSG_UPDATE_U_PASSWORD, reply);
        } else if (r.id == MSG_UPDATE_C_LIST) {
            s.Send(MSG_UPDATE_U_LIST_DATA, CMSG_MS_UPDATE_LIST_DATA());
        } else if (r.id == MSG_UPDATE_C_FILE) {
            for (const FileRequestEntry& e : zrnettest::ReadBody<CMSG_CLIENT_US_FILE_DATA>(r).m_vecEntries)
                Answer(s, e);
        }
    }

    // Kind 1 names a library and an entry index; other kinds name a file below dir, which is read
    // only if IsSafeRelativeName accepts the name. A miss on either path leaves found false.
    void Answer(zrnettest::CloudServerPeer::Session& s, const FileRequestEntry& e)
    {
        std::vector<uint8_t> bytes;
        bool found = false;
        // The request carries the name in GBK, while the library map and the paths here use UTF-8.
        const std::string name = GbkToUtf8(e.name);
        if (e.kind == 1) {
            auto it = libraries.find(Lower(name));
            found = it != libraries.end() && RDReadImage(it->second, e.index, bytes);
        } else if (ZRCloudTcp::IsSafeRelativeName(name)) {
            found = ReadWhole(dir + "/" + name, bytes);
        }
        // The header goes out before the data: code 2 with the CRC of the whole content, or code 0
        // with CRC 0. The job id returns as the transfer id of the chunks, which ties them to this
        // header.
        CMSG_MS_UPDATE_FILE_DATA reply;
        FileReplyEntry entry;
        entry.jobId = e.jobId;
        entry.code = found ? 2 : 0;
        entry.crc = found ? Crc32(bytes.data(), bytes.size()) : 0;
        reply.m_vecEntries.push_back(entry);
        s.Send(MSG_UPDATE_U_FILE_DATA, reply);
        if (!found) return;
        size_t pos = 0;
        // The body runs at least once, so an empty file still sends one empty chunk marked last. A
        // file of 150000 bytes goes out as 65536, 65536 and 18928 bytes, with only the third
        // marked last.
        do {
            const size_t n = std::min(kChunkBytes, bytes.size() - pos);
            CMSG_MS_UPDATE_DATA_STREAM chunk;
            chunk.m_nTransferId = e.jobId;
            chunk.m_vecData.assign(bytes.begin() + long(pos), bytes.begin() + long(pos + n));
            pos += n;
            chunk.m_nLast = pos >= bytes.size();
            s.Send(MSG_UPDATE_U_DATA_STREAM, chunk);
        } while (pos < bytes.size());
    }
};

ResServer::ResServer(const std::string& dir, const std::string& password) : m_impl(std::make_unique<Impl>())
{
    m_impl->dir = dir;
    m_impl->password = password;
}

ResServer::~ResServer()
{
    // The handler reads from the archives, so the peer goes first and the archives are closed
    // after it.
    m_impl->peer.reset();
    RDCloseAll();
}

bool ResServer::Start(std::string& error)
{
    std::vector<std::u16string> keys;
    std::u16string rdError;
    cocos2d::FileUtils* fu = cocos2d::FileUtils::getInstance();
    // Without a data folder the key list stays empty, and the server offers plain files only.
    if (fu->isDirectoryExist(m_impl->dir + "/data")) {
        if (!RDInit(Utf8ToWide(m_impl->dir), {}, keys, u"", rdError)) {
            error = WideToUtf8(rdError);
            return false;
        }
    }
    // Reduces each key to its lower-case base name: data/Demo.wzl would be stored under demo. If
    // two keys share a base name, the later one replaces the earlier.
    for (const std::u16string& key : keys) {
        std::string base = WideToUtf8(key);
        const size_t slash = base.find_last_of('/');
        if (slash != std::string::npos) base.erase(0, slash + 1);
        const size_t dot = base.find_last_of('.');
        if (dot != std::string::npos) base.erase(dot);
        m_impl->libraries[Lower(base)] = key;
    }
    Impl* impl = m_impl.get();
    // Up to 1024 connections over a day; each one is served until the client closes it.
    m_impl->peer = std::make_unique<zrnettest::CloudServerPeer>(
        [impl](zrnettest::CloudServerPeer::Session& s, const zrnettest::CloudServerPeer::Received& r) {
            impl->Serve(s, r);
        },
        1024, 24 * 3600 * 1000);
    if (!m_impl->peer->start()) {
        error = "cannot listen on 127.0.0.1";
        return false;
    }
    return true;
}

// Gives 0 until Start has created the peer.
uint16_t ResServer::Port() const { return m_impl->peer ? m_impl->peer->port() : 0; }

namespace {

// Collects the sounds registered during a run. The mutex is needed because registration comes from
// the sound worker while the main loop asks Has; both sides fold the key, so ASCII case does not
// matter.
class SoundSink : public ISoundFileRegistry {
public:
    void SetSoundFile(const std::string& key, const std::string& path) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        files[Lower(key)] = path;
    }
    bool Has(const std::string& key)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return files.count(Lower(key)) != 0;
    }
    std::mutex mutex;
    std::map<std::string, std::string> files;
};

// One parsed command-line job; index stays -1 for everything but images.
struct Job {
    std::string text;  // as given
    std::string kind;
    std::string name;
    int32_t index = -1;
};

// The tool's cache database name, in place of the settings' image-package name.
struct ToolHost : ZRCoreHostFake {
    std::string ImagePackageName() override { return "cloud_cache.db"; }
};

}  // namespace

// Returns 2 for bad arguments, before anything is created or installed, and 1 when at least one
// job failed.
int RunCloudFetch(const std::vector<std::string>& args, const std::string& password, std::ostream& out,
                  std::ostream& err)
{
    if (args.size() < 4) {
        err << "usage: cloud-fetch HOST PORT ROOT config:NAME|map:NAME|sound:NAME|image:LIB:INDEX ...\n";
        return 2;
    }
    const std::string host = args[0];
    const int port = std::atoi(args[1].c_str());
    std::string root = args[2];
    if (root.empty() || root.back() != '/') root += '/';
    // Text that is not a number becomes 0 in atoi and is refused by the same range check.
    if (port <= 0 || port > 65535) {
        err << "bad port: " << args[1] << "\n";
        return 2;
    }
    std::vector<Job> jobs;
    for (size_t i = 3; i < args.size(); ++i) {
        Job j;
        j.text = args[i];
        const size_t colon = j.text.find(':');
        if (colon == std::string::npos) {
            err << "bad job: " << j.text << "\n";
            return 2;
        }
        j.kind = j.text.substr(0, colon);
        j.name = j.text.substr(colon + 1);
        if (j.kind == "image") {
            // Splits at the last colon: image:demo:3 has left demo:3 here, which gives library
            // demo and index 3. The library name is folded once so that the request, the key and
            // the later database read agree.
            const size_t c2 = j.name.find_last_of(':');
            if (c2 == std::string::npos) {
                err << "bad job: " << j.text << "\n";
                return 2;
            }
            j.index = std::atoi(j.name.c_str() + c2 + 1);
            j.name = Lower(j.name.substr(0, c2));
        } else if (j.kind != "config" && j.kind != "map" && j.kind != "sound") {
            err << "bad job: " << j.text << "\n";
            return 2;
        }
        jobs.push_back(j);
    }

    cocos2d::FileUtils* fu = cocos2d::FileUtils::getInstance();
    // The empty entry creates the root itself before its subfolders.
    for (const char* sub : {"", "Maps", "Sounds", "Data/Config"}) fu->createDirectory(root + sub);
    fu->setWritablePath(root);
    const std::string previousRoot = fu->getDefaultResourceRootPath();
    fu->setDefaultResourceRootPath(root);
    ToolHost toolHost;
    ZRCoreHost* const previousHost = ZRCoreHost::Install(&toolHost);

    // The database and the sound registry are declared outside the block below, so they outlive
    // the connection that uses them.
    ZRSQLite db;
    db.appDidFinishLaunch();
    SoundSink sounds;
    ZRCloudTcp::SetSoundRegistry(&sounds);
    int mapsDone = 0;
    std::vector<std::string> mapNames;
    {
        ZRCloudTcp cloud(nullptr, 0);
        cloud.m_strResRootUtf8 = root;
        cloud.SetDatabase(&db);
        cloud.m_mapCallback = [&](const ZRCloudTcp::Request& r) {
            ++mapsDone;
            mapNames.push_back(r.name);
        };
        cloud.appDidFinishLaunch();
        for (const Job& j : jobs) {
            if (j.kind == "config") cloud.RequestFile(j.name);
            if (j.kind == "map") cloud.QueueJob(ZRCloudTcp::kKindMap, j.name, -1);
            if (j.kind == "sound") cloud.QueueJob(ZRCloudTcp::kKindSound, j.name, -1);
            if (j.kind == "image") cloud.RequestImage(ZRImageKey(j.name, j.index), j.name, j.index);
        }
        cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
        scheduler->update(0);
        // A failed connect does not return early: the loop below still applies its limits, and
        // every job gets its result line.
        if (!cloud.Connect(host, port, password)) {
            err << "connect failed\n";
        }
        // Done when nothing is in flight, every image left the requested keys or
        // failed, and every WAV is converted.
        auto settled = [&] {
            // A connection still being made counts as unsettled, even with nothing in flight.
            if (!cloud.IsIdle() || cloud.GetState() == ZRCloudTcp::kStateConnecting) return false;
            if (!cloud.GetQueuedSoundConversions().empty()) return false;
            for (const Job& j : jobs) {
                const std::string key = ZRImageKey(j.name, j.index);
                // A failed key may still be listed as requested; without the second test it would
                // hold the loop until the deadline.
                if (j.kind == "image" && cloud.IsImageRequested(key) && !cloud.m_failedImageKeys.count(key))
                    return false;
                // Waits for a WAV only once its file is on disk, so a sound that never arrived
                // does not block the end.
                if (j.kind == "sound" && fu->getFileExtension(j.name) == ".wav" &&
                    fu->isFileExist(root + "Sounds/" + j.name) &&
                    !sounds.Has(ZRCloudTcp::SoundKeyOfName(j.name)))
                    return false;
            }
            return cloud.GetState() == ZRCloudTcp::kStateLoggedIn || cloud.GetState() == ZRCloudTcp::kStateGivenUp;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A login that is not confirmed within 5 s (refused password, no server) ends the run.
        auto lastLoggedIn = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline) {
            scheduler->update(0);
            cloud.ProcessMessages(0);
            if (settled()) break;
            // The five seconds count from the last moment logged in: a connection lost at second
            // 12 has until second 17 to come back.
            if (cloud.GetState() == ZRCloudTcp::kStateLoggedIn)
                lastLoggedIn = std::chrono::steady_clock::now();
            else if (std::chrono::steady_clock::now() - lastLoggedIn > std::chrono::seconds(5))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the sound worker's registration
        scheduler->update(0);
        cloud.ProcessMessages(0);
        // Copied before shutdown, so the checks below do not depend on what shutdown does to the
        // set.
        const std::unordered_set<std::string> failed = cloud.m_failedImageKeys;
        cloud.appWillTerminate();  // the last pass writes every ready image

        int bad = 0;
        for (const Job& j : jobs) {
            bool ok = false;
            if (j.kind == "config") {
                // Only the base name counts on disk: Client/Setup.json is looked for as
                // Data/Config/Setup.zrc.
                const size_t slash = j.name.find_last_of('/');
                const std::string base = slash == std::string::npos ? j.name : j.name.substr(slash + 1);
                ok = !failed.count(j.name + "|-1") && fu->isFileExist(ReplaceExtension(root + "Data/Config/" + base, "zrc"));
            } else if (j.kind == "map") {
                // A file from an earlier run may already be there, so existence alone does not
                // prove this download; the failed set is asked too.
                ok = !failed.count(j.name + "|-1") && fu->isFileExist(root + "Maps/" + j.name);
            } else if (j.kind == "sound") {
                // The registry starts empty, so a hit means the sound was registered during this
                // run.
                ok = sounds.Has(ZRCloudTcp::SoundKeyOfName(j.name));
            } else {
                int16_t x, y, w, h;
                std::string pixels;
                // The image must be readable from the database, which is why this follows the
                // final write; a row without pixels counts as failed.
                ok = db.ReadImage(j.index, x, y, w, h, pixels, j.name) && !pixels.empty();
            }
            out << (ok ? "ok " : "failed ") << j.text << "\n";
            bad += !ok;
        }
        // The registry and the host are locals of this function, so both must be uninstalled
        // before it returns.
        ZRCloudTcp::SetSoundRegistry(nullptr);
        db.appWillTerminate();
        fu->setDefaultResourceRootPath(previousRoot);
        ZRCoreHost::Install(previousHost);
        return bad == 0 ? 0 : 1;
    }
}

}  // namespace cloudtool
