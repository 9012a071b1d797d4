// 1703250 bodies into the action service's server configuration, with the
// item and bag services and the settings present. A throw (an oversized text)
// ends the message as the dispatcher would; the bag never grows beyond the
// 255 cells its one-byte indices can name, and the stream's mode comes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "messages/CBaseMessage.h"
#include "play/ActionHost.h"
#include "play/ActionHostFake.h"
#include "play/ZRProtocol.h"
#include "settings/ZRSettings.h"

namespace {
struct World {
    ZRSettings settings;
    ZRItem items;
    ZRBag bag;
    ActionHostFake host;
    ZRProtocol protocol;
    World() {
        protocol.SetServices(nullptr, &settings);
        SetActionHost(&host);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World();
    CBaseMessage message(1703250);
    if (size > 0) message.WriteBytes(data, int32_t(size > 1 << 20 ? 1 << 20 : size));
    message.SetReadPos(CBaseMessage::kHeaderLength);
    try {
        world->protocol.OnServerConfig1(message);
    } catch (...) {
        // The byte stream's error on an oversized text: the message ends there.
    }
    if (message.IsVarint()) std::abort();
    if (world->bag.m_items.size() > 255 || world->bag.m_itemComps.GetCount() > 255) std::abort();
    return 0;
}
