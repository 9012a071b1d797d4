#include "messages/MessageRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <climits>
#include <random>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "messages/MessageIds.h"
#include "messages/MsgActor.h"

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

// The id index answers exactly the registered ids: every neighbour of a
// registered id that is not registered itself, and ids far outside the
// tables, find nothing. A registry still being filled answers by its list.
TEST(MessageRegistry, FindAnswersOnlyRegisteredIds) {
    const MessageRegistry& r = MessageRegistry::Instance();
    std::set<int32_t> ids;
    for (const MsgInfo& info : r.All()) ids.insert(info.id);
    size_t absent = 0;
    for (const int32_t id : ids) {
        for (const int32_t other : {id - 1, id + 1, id + 1000, id - 100000, id + 100000, -id}) {
            if (ids.count(other)) continue;
            ++absent;
            EXPECT_EQ(r.Find(other), nullptr) << other;
        }
    }
    EXPECT_GT(absent, ids.size());
    for (const int32_t id : {0, -1, INT32_MIN, INT32_MAX}) EXPECT_EQ(r.Find(id), nullptr) << id;

    MessageRegistry filling;
    EXPECT_EQ(filling.Find(1702010), nullptr);
    filling.Add<CMSG_MS_MOVE>(1702010, "first");
    filling.Add<CMSG_MS_ATTACK>(1702010, "second");
    filling.Add<CMSG_MS_ATTACK>(1702001, "attack");
    ASSERT_NE(filling.Find(1702010), nullptr);
    EXPECT_STREQ(filling.Find(1702010)->className, "first");
    EXPECT_STREQ(filling.Find(1702001)->className, "attack");
    EXPECT_EQ(filling.Find(1702002), nullptr);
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

namespace {

void Fill(CBaseMessage& msg, const B& body) {
    msg.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
}

}  // namespace

// A registry read may reuse a body freed earlier on the thread: reading over
// it must end exactly as a read into a new body, whatever the freed one held
// (full sample values, a failed read, values equal to the defaults).
TEST(MessageRegistry, ReadsOverAFreedBodyEndAsReadsIntoANewOne) {
    int reused = 0;
    for (const MsgInfo& info : MessageRegistry::Instance().All()) {
        if (!info.fillSample) continue;
        std::unique_ptr<CMsgBody> sample = info.create();
        info.fillSample(*sample, 7);
        const B full = Write(*sample);
        info.fillSample(*sample, 1234);
        const B other = Write(*sample);
        const B defaults = Write(*info.create());
        const B cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2));
        for (const B* bytes : {&full, &defaults, &cut, &other, &full, &cut, &defaults}) {
            std::unique_ptr<CMsgBody> fresh;
            const bool ok = ReadInto(info, *bytes, fresh);
            CBaseMessage msg(info.id);
            Fill(msg, *bytes);
            std::unique_ptr<CMsgBody> body;
            try {
                body = ReadMessageBody(msg);
            } catch (const char*) {
                EXPECT_FALSE(ok) << info.className;
                continue;
            }
            ASSERT_TRUE(ok) << info.className;
            ASSERT_NE(body, nullptr);
            const CMsgBody& read = *body;
            const CMsgBody& made = *fresh;
            EXPECT_EQ(typeid(read), typeid(made)) << info.className;
            EXPECT_EQ(Write(*body), Write(*fresh)) << info.className;
        }
        if (info.reusedType) ++reused;
    }
    EXPECT_GT(reused, 100);  // most field-list classes qualify
}

TEST(MessageRegistry, AFreedMoveIsReadOverWithItsStorage) {
    CMSG_MS_MOVE big;
    big.m_nX = 77;
    big.m_feature.m_nValue2 = 40;
    std::strcpy(big.m_feature.m_szText, "a-rather-long-player-name");
    for (int i = 0; i < 50; ++i) big.m_feature.m_vecValues.push_back(static_cast<uint16_t>(i * 999));
    big.m_feature.m_vecEntries.resize(3);
    big.m_feature.m_vecEntries[1].m_strText = "an effect text longer than a small string";
    CMSG_MS_MOVE small;
    small.m_feature.m_vecValues = {5};
    std::strcpy(small.m_feature.m_szText, "ab");

    CBaseMessage first(1702010);
    big.Write(first);
    CBaseMessage second(1702010);
    small.Write(second);
    std::unique_ptr<CMsgBody> body = ReadMessageBody(first);
    ASSERT_NE(body, nullptr);
    const CMsgBody* kept = body.get();
    const uint16_t* values = static_cast<CMSG_MS_MOVE&>(*body).m_feature.m_vecValues.data();
    body.reset();
    std::unique_ptr<CMsgBody> again = ReadMessageBody(second);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again.get(), kept);  // the freed body, not a new one
    const auto& m = static_cast<const CMSG_MS_MOVE&>(*again);
    EXPECT_EQ(m.m_feature.m_vecValues.data(), values);  // and its list storage
    EXPECT_EQ(m.m_nX, 0);
    EXPECT_EQ(m.m_feature.m_nValue2, 0);
    EXPECT_EQ(m.m_feature.m_vecValues, std::vector<uint16_t>{5});
    EXPECT_TRUE(m.m_feature.m_vecEntries.empty());
    // No byte of the longer name stays behind the shorter one.
    char name[ActorFeature::kNameSize] = {'a', 'b'};
    EXPECT_EQ(std::memcmp(m.m_feature.m_szText, name, sizeof name), 0);
    // A body of the class made elsewhere is kept the same way when freed
    // (the read one is still held), and read over like any other.
    auto made = std::make_unique<CMSG_MS_MOVE>();
    made->m_nY = 12;
    const CMsgBody* madeAt = made.get();
    made.reset();
    std::unique_ptr<CMsgBody> third = ReadMessageBody(second);
    EXPECT_EQ(third.get(), madeAt);
    EXPECT_EQ(Write(*third), Write(small));
}
