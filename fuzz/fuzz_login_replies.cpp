// The login gateway's eleven replies with arbitrary bodies, dispatched to a
// login scene without UI, engine or connection: every body is read up to its
// end or its first fault, and nothing escapes the dispatcher.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/ZRScene_Login.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int32_t kIds[] = {201001, 201002, 201003, 201004, 201005, 201006,
                                   201007, 201008, 201009, 201010, 201011};
    const int32_t id = kIds[data[0] % 11];
    std::vector<uint8_t> message(12, 0);
    for (int i = 0; i < 4; ++i) message[i] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i));
    message.insert(message.end(), data + 1, data + size);
    auto* scene = new ZRScene_Login();
    scene->RegisterReplyHandlers();
    // Some replies read only in local mode, others act on a pending registration.
    scene->m_bRegisterPending = (data[0] & 0x80) != 0;
    scene->Enqueue(message.data(), static_cast<int32_t>(message.size()), 0);
    scene->ProcessMessages(0);
    scene->release();
    return 0;
}
