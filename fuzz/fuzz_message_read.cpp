// Every registered message body read from arbitrary bytes. The first two bytes
// pick the id among all registered ids; what was read must write back and read
// again to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "messages/MessageRegistry.h"

namespace {

std::vector<uint8_t> BodyBytes(const CMsgBody& body) {
    CBaseMessage msg(1);
    body.Write(msg);
    return std::vector<uint8_t>(msg.GetData() + CBaseMessage::kHeaderLength, msg.GetData() + msg.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& all = MessageRegistry::Instance().All();
    if (size < 2 || all.empty()) return 0;
    const MsgInfo& info = all[(static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8)) % all.size()];

    CBaseMessage msg;
    std::vector<uint8_t> frame(12 + size - 2);
    const uint32_t id = static_cast<uint32_t>(info.id);
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(id >> (8 * i));
    std::copy(data + 2, data + size, frame.begin() + 12);
    msg.Attach(frame.data(), static_cast<int32_t>(frame.size()));

    auto body = info.create();
    try {
        body->Read(msg);
    } catch (const char*) {
        if (msg.IsVarint()) __builtin_trap();  // a body must leave fixed mode behind
        return 0;
    }
    if (msg.IsVarint()) __builtin_trap();
    const std::vector<uint8_t> once = BodyBytes(*body);
    auto again = info.create();
    CBaseMessage copy(info.id);
    copy.WriteBytes(once.data(), static_cast<int32_t>(once.size()));
    try {
        again->Read(copy);
    } catch (const char*) {
        __builtin_trap();  // our own bytes must read back
    }
    if (BodyBytes(*again) != once) __builtin_trap();
    return 0;
}
