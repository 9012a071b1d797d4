// Game-gateway replies fed to a role-selection scene that has no UI and no
// connection. The input is a sequence of (selector byte, u16 length, body)
// records: the selector picks the reply id (and, with its top bit, the varint
// integer mode); the body follows. A reply may throw the stream's length error,
// which the dispatcher would catch; nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>

#include "messages/CBaseMessage.h"
#include "scene/ZRScene_SelectPlayer.h"

namespace {

// Every registered reply but the two that leave the scene (601008 and 601009
// change scenes through the director), plus the unregistered kick.
const int32_t kIds[] = {601001, 601002, 601003, 601004, 601005, 601006, 601007, 601010, 601011,
                        601012, 601013, 601014, 601015, 601016, 601017, 601018, 601019};

ZRScene_SelectPlayer& Scene() {
    static ZRScene_SelectPlayer* scene = [] {
        auto* s = new ZRScene_SelectPlayer();
        s->RegisterReplyHandlers();
        return s;
    }();
    return *scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZRScene_SelectPlayer& scene = Scene();
    size_t pos = 0;
    while (pos + 3 <= size) {
        const uint8_t selector = data[pos];
        const size_t length = size_t(data[pos + 1]) | size_t(data[pos + 2]) << 8;
        pos += 3;
        const size_t n = length < size - pos ? length : size - pos;
        CBaseMessage msg(kIds[(selector & 0x7F) % (sizeof(kIds) / sizeof(kIds[0]))]);
        if (n) msg.WriteBytes(data + pos, int32_t(n));
        msg.SetReadPos(CBaseMessage::kHeaderLength);
        if (selector & 0x80) msg.SetMode(CBTArray::kModeVarint);
        pos += n;
        try {
            scene.DispatchMessage(msg, 0, 0);
        } catch (const char*) {
            // The stream's own errors ("GetString Error nStringSize to big!").
        }
        if (scene.GetRoleCount() > 2 || scene.GetSelected() > 1) __builtin_trap();
    }
    return 0;
}
