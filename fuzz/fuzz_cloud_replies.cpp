// Resource-server replies fed through the handlers of one connection. The input is
// a sequence of (selector byte, u16 length, body) records; before them a batch of
// jobs of every kind is sent (to no socket), so file replies and chunks reach real
// transfers. Every write lands below a scratch root.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/CCFileUtils.h"
#include "messages/CBaseMessage.h"
#include "net/ZRCloudTcp.h"

namespace {

std::string g_scratch;

ZRCloudTcp& Cloud() {
    static ZRCloudTcp* cloud = [] {
        char tmpl[] = "/tmp/zr-fuzz-cloud-XXXXXX";
        const char* dir = mkdtemp(tmpl);
        auto* c = new ZRCloudTcp(nullptr, 0);
        if (dir == nullptr) std::abort();
        g_scratch = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(g_scratch, ec);
        });
        const std::string root = g_scratch + "/";
        c->m_strResRootUtf8 = root;
        cocos2d::FileUtils::getInstance()->setWritablePath(root);
        return c;
    }();
    return *cloud;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZRCloudTcp& cloud = Cloud();
    static uint32_t now = 1000;
    cloud.QueueJob(ZRCloudTcp::kKindImage, "lib", 3);
    cloud.QueueJob(ZRCloudTcp::kKindMap, "demo.map", -1);
    cloud.QueueJob(ZRCloudTcp::kKindMap, "../up.map", -1);
    cloud.QueueJob(ZRCloudTcp::kKindSound, "a.ogg", -1);
    cloud.QueueJob(ZRCloudTcp::kKindConfig, "Client/Setup.json", -1);
    cloud.SetState(ZRCloudTcp::kStateLoggedIn);
    now += 10;
    cloud.NetworkPass(now);

    size_t pos = 0;
    while (pos + 3 <= size) {
        const uint8_t selector = data[pos];
        const size_t length = size_t(data[pos + 1]) | size_t(data[pos + 2]) << 8;
        pos += 3;
        const size_t n = std::min(length, size - pos);
        CBaseMessage msg(2102001 + selector % 4);
        if (n) msg.WriteBytes(data + pos, int32_t(n));
        msg.SetReadPos(CBaseMessage::kHeaderLength);
        pos += n;
        tagMsgStatus status;
        try {
            switch (selector % 4) {
            case 0: cloud.OnPassword(msg, status); break;
            case 1: cloud.OnListData(msg, status); break;
            case 2: cloud.OnFileData(msg, status); break;
            default: cloud.OnDataStream(msg, status); break;
            }
        } catch (const char*) {
            // stream errors are the dispatcher's to catch
        }
    }
    return 0;
}
