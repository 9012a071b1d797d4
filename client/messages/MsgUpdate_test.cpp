// Wire bytes of the resource-server bodies, written out by hand.
#include "messages/MsgUpdate.h"

#include <gtest/gtest.h>

#include "messages/MessageRegistry.h"

namespace MsgUpdate_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Serialises only the body into a fresh stream and copies the bytes out, so the result stays valid
// after the stream is gone.
Bytes BodyBytes(const CMsgBody& body)
{
    CBTArray s;
    body.Write(s);
    return Bytes(s.GetData(), s.GetData() + s.GetLength());
}

// Trailing bytes go unnoticed here, because only the parsed body is returned. A test that needs
// the read position must keep its own stream.
template <class T>
T ReadFrom(const Bytes& bytes)
{
    CBTArray s;
    s.Assign(bytes.data(), int32_t(bytes.size()));
    T t;
    t.Read(s);
    return t;
}

}  // namespace

TEST(MsgUpdate, ExampleBodies)
{
    CMSG_CLIENT_US_LIST list;
    list.m_nListCrc = 0x11223344;
    list.m_nSerial = 7;
    // The first four zeros belong to nothing set above; the CRC starts at offset 4, lowest byte
    // first.
    EXPECT_EQ(BodyBytes(list), (Bytes{0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 7, 0, 0, 0}));

    CMSG_MS_UPDATE_DATA_STREAM chunk;
    chunk.m_nTransferId = 5;
    chunk.m_nLast = 1;
    chunk.m_vecData = {'a', 'b', 'c'};
    // Byte 8 is the last flag, bytes 9 to 12 hold the count 3 in little-endian, and the payload
    // starts at byte 13.
    const Bytes chunkBytes{5, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0x61, 0x62, 0x63};
    EXPECT_EQ(BodyBytes(chunk), chunkBytes);
    // Parsing the handwritten bytes instead of the writer's output keeps a mistake shared by
    // writer and reader from cancelling out.
    const auto back = ReadFrom<CMSG_MS_UPDATE_DATA_STREAM>(chunkBytes);
    EXPECT_EQ(back.m_nTransferId, 5u);
    EXPECT_EQ(back.m_nLast, 1);
    EXPECT_EQ(back.m_vecData, (Bytes{'a', 'b', 'c'}));
}

TEST(MsgUpdate, FileRequestEntry)
{
    CMSG_CLIENT_US_FILE_DATA req;
    FileRequestEntry e;
    e.kind = 1;
    e.name = "ab";
    e.jobId = 9;
    // 300 is 0x012C, so it fills two bytes and shows the byte order, which a small value would
    // not.
    e.index = 300;
    req.m_vecEntries.push_back(e);
    EXPECT_EQ(BodyBytes(req), (Bytes{1, 0, 0, 0,  // count
                                     1,           // kind
                                     2, 0, 0, 0, 'a', 'b',
                                     0, 0, 0, 0,         // reserved
                                     9, 0, 0, 0,         // job id
                                     0x2C, 0x01, 0, 0,   // index
                                     0, 0, 0, 0}));      // reserved 2
}

TEST(MsgUpdate, FileReplyEntriesWithCodesZeroAndTwo)
{
    // A code 0 entry takes 20 bytes (4 + 4 + 4 + 8); code 2 adds four 16-bit values for 28. With
    // the count, the body is 52 bytes.
    const Bytes wire{2, 0, 0, 0,
                     // code 0: code, crc, job id, value
                     0, 0, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                     // code 2: ... then width, height, x, y
                     2, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     16, 0, 8, 0, 0xFE, 0xFF, 3, 0};
    const auto r = ReadFrom<CMSG_MS_UPDATE_FILE_DATA>(wire);
    ASSERT_EQ(r.m_vecEntries.size(), 2u);
    EXPECT_EQ(r.m_vecEntries[0].code, 0);
    EXPECT_EQ(r.m_vecEntries[0].crc, 0xDEADBEEFu);
    EXPECT_EQ(r.m_vecEntries[0].jobId, 3u);
    EXPECT_EQ(r.m_vecEntries[0].value, 1);
    // Code 0 carries no size, so the width keeps its default. A reader that took one anyway would
    // get 2 here, from the code of the next entry.
    EXPECT_EQ(r.m_vecEntries[0].width, 0);
    EXPECT_EQ(r.m_vecEntries[1].code, 2);
    EXPECT_EQ(r.m_vecEntries[1].crc, 0x12345678u);
    EXPECT_EQ(r.m_vecEntries[1].jobId, 4u);
    EXPECT_EQ(r.m_vecEntries[1].width, 16);
    EXPECT_EQ(r.m_vecEntries[1].height, 8);
    // The bytes FE FF are 0xFFFE, which is -2 as a signed 16-bit value; an unsigned field would
    // give 65534.
    EXPECT_EQ(r.m_vecEntries[1].x, -2);
    EXPECT_EQ(r.m_vecEntries[1].y, 3);
    // Writing must apply the same rule per code: the four extra values follow code 2 and are left
    // out for code 0.
    EXPECT_EQ(BodyBytes(r), wire);
}

TEST(MsgUpdate, HostileAndShortInput)
{
    // Counts of zero or below give no entries.
    EXPECT_TRUE(ReadFrom<CMSG_MS_UPDATE_FILE_DATA>({0xFF, 0xFF, 0xFF, 0xFF}).m_vecEntries.empty());
    // A count the body cannot hold is refused, nothing is sized by it.
    CBTArray s;
    Bytes huge{0xFF, 0xFF, 0xFF, 0x7F};
    // This makes 43 bytes: 39 remain after the count, while two entries of the smallest size need
    // 40.
    huge.resize(4 + 2 * 20 - 1, 0);  // one byte short of two entries
    // The count becomes 2, which puts the case exactly at the limit instead of far beyond it.
    huge[0] = 2;
    huge[1] = huge[2] = huge[3] = 0;
    s.Assign(huge.data(), int32_t(huge.size()));
    CMSG_MS_UPDATE_FILE_DATA f;
    f.Read(s);
    EXPECT_TRUE(f.m_vecEntries.empty());
    // A refused list also uses up the rest of the stream, so no later read can take the leftover
    // bytes for fields.
    EXPECT_EQ(s.GetReadPos(), s.GetLength());
    // A chunk shorter than its count is empty, the last flag still read.
    const auto c = ReadFrom<CMSG_MS_UPDATE_DATA_STREAM>({1, 0, 0, 0, 0, 0, 0, 0, 1, 9, 0, 0, 0, 'x'});
    EXPECT_TRUE(c.m_vecData.empty());
    EXPECT_EQ(c.m_nLast, 1);
    // Code 1 carries nothing more; code 2 with an empty host.
    auto p = ReadFrom<CMSG_MS_UPDATE_PASSWORD>({1, 0, 0, 0, 9, 9});
    // The two trailing 9s would show up in the host or port if code 1 were read like code 2.
    EXPECT_EQ(p.m_nCode, 1);
    EXPECT_TRUE(p.m_strHost.empty());
    // After the code come host length 0, the port as 0x3039 (12345) in two bytes, then password
    // length 2 and its text.
    p = ReadFrom<CMSG_MS_UPDATE_PASSWORD>({2, 0, 0, 0, 0, 0, 0, 0, 0x39, 0x30, 2, 0, 0, 0, 'p', 'w'});
    EXPECT_EQ(p.m_strHost, "");
    EXPECT_EQ(p.m_nPort, 12345);
    EXPECT_EQ(p.m_strPassword, "pw");
}

TEST(MsgUpdate, Registered)
{
    const MessageRegistry& r = MessageRegistry::Instance();
    const std::pair<int32_t, const char*> ids[] = {
        {2101001, "CMSG_CLIENT_US_PASSWORD"},  {2101002, "CMSG_CLIENT_US_LIST"},
        {2101003, "CMSG_CLIENT_US_FILE_DATA"}, {2102001, "CMSG_MS_UPDATE_PASSWORD"},
        {2102002, "CMSG_MS_UPDATE_LIST_DATA"}, {2102003, "CMSG_MS_UPDATE_FILE_DATA"},
        {2102004, "CMSG_MS_UPDATE_DATA_STREAM"}};
    for (const auto& [id, name] : ids) {
        const MsgInfo* info = r.Find(id);
        // Stops the test at a missing id, since the next checks dereference the pointer; the id is
        // printed to tell which one failed.
        ASSERT_NE(info, nullptr) << id;
        EXPECT_STREQ(info->className, name);
        // The id range gives the direction: 2101003 must be marked as coming from the client,
        // 2102001 as coming from the server.
        EXPECT_EQ(info->fromServer, id >= 2102000);
    }
}

}  // namespace MsgUpdate_test
