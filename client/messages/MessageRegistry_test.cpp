#include "messages/MessageRegistry.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "messages/MessageIds.h"

namespace {

using B = std::vector<uint8_t>;

B Write(const CMsgBody& body) {
    CBaseMessage msg(1);
    body.Write(msg);
    EXPECT_FALSE(msg.IsVarint());
    return B(msg.GetData() + CBaseMessage::kHeaderLength, msg.GetData() + msg.GetLength());
}

// Reads bytes into a fresh body of the id; false when the stream threw.
bool ReadInto(const MsgInfo& info, const B& body, std::unique_ptr<CMsgBody>& out) {
    CBaseMessage msg(info.id);
    msg.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    out = info.create();
    try {
        out->Read(msg);
    } catch (const char*) {
        EXPECT_FALSE(msg.IsVarint()) << info.className;
        return false;
    }
    EXPECT_FALSE(msg.IsVarint()) << info.className;
    return true;
}

TEST(MessageRegistry, EveryIdIsNamedAndRegisteredOnce) {
    const MessageRegistry& r = MessageRegistry::Instance();
    EXPECT_TRUE(r.Duplicates().empty()) << "id registered twice: " << r.Duplicates().front();
    EXPECT_GT(r.All().size(), 200u);
    for (const MsgInfo& info : r.All()) {
        EXPECT_STRNE(GetMessageName(info.id), "") << info.id << " " << info.className;
        const int32_t route = info.id / 100000;
        // Requests go on routes 4, 5 and 16 and in the resource server's request
        // group; everything else comes from a server.
        const bool request = route == 4 || route == 5 || route == 16 || info.id / 1000 == 2101;
        if (info.id != 600001 && info.id != 500001) {
            EXPECT_EQ(info.fromServer, !request) << info.id << " " << info.className;
        }
        EXPECT_EQ(r.Find(info.id), &info);
    }
    EXPECT_EQ(r.Find(1), nullptr);
    EXPECT_EQ(r.Create(1), nullptr);
}

// Default bodies, then bodies filled with sample values, survive write -> read -> write.
TEST(MessageRegistry, EveryClassRoundTrips) {
    for (const MsgInfo& info : MessageRegistry::Instance().All()) {
        SCOPED_TRACE(std::string(info.className) + " " + std::to_string(info.id));
        auto body = info.create();
        const B first = Write(*body);
        std::unique_ptr<CMsgBody> back;
        ASSERT_TRUE(ReadInto(info, first, back));
        EXPECT_EQ(Write(*back), first);
        if (!info.fillSample) continue;
        for (uint32_t seed : {1u, 77u}) {
            auto filled = info.create();
            info.fillSample(*filled, seed);
            const B bytes = Write(*filled);
            ASSERT_TRUE(ReadInto(info, bytes, back));
            EXPECT_EQ(Write(*back), bytes);
        }
    }
}

// Arbitrary bytes read without crashing; what was read writes back stably.
TEST(MessageRegistry, ArbitraryBytesReadSafelyAndStably) {
    std::mt19937 rng(12345);
    for (const MsgInfo& info : MessageRegistry::Instance().All()) {
        SCOPED_TRACE(std::string(info.className) + " " + std::to_string(info.id));
        for (int round = 0; round < 30; ++round) {
            B bytes(rng() % 160);
            for (auto& b : bytes) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 4);
            std::unique_ptr<CMsgBody> once;
            if (!ReadInto(info, bytes, once)) continue;
            const B w1 = Write(*once);
            std::unique_ptr<CMsgBody> twice;
            ASSERT_TRUE(ReadInto(info, w1, twice));
            EXPECT_EQ(Write(*twice), w1);
        }
    }
}

TEST(MessageRegistry, ReadMessageBodyUsesTheHeaderId) {
    CBaseMessage msg(1702030);
    msg.WriteUInt8(0x01);
    msg.WriteUInt8(0x14);
    auto body = ReadMessageBody(msg);
    ASSERT_NE(body, nullptr);
    CBaseMessage unknown(1);
    EXPECT_EQ(ReadMessageBody(unknown), nullptr);
}

TEST(MessageRegistry, HostileCountsFinishInBoundedMemory) {
    // Every i32-counted list announcing 2^31-1 elements with no data behind it.
    for (const MsgInfo& info : MessageRegistry::Instance().All()) {
        B bytes = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F};
        std::unique_ptr<CMsgBody> out;
        ReadInto(info, bytes, out);  // must return quickly, not allocate gigabytes
    }
    SUCCEED();
}

}  // namespace
