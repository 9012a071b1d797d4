// An image the local libraries lack: requested by its package, served raw by a
// loopback resource server, decoded by the connection's workers and made into a
// texture by the package on a later look-up.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgUpdate.h"
#include "net/CloudServerPeer.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "res/archive/RDFile.h"
#include "testing/MainThreadPump.h"

TEST(ZRResDownload, DownloadedImageBecomesATexture)
{
    restest::Fixture f;
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    scheduler->update(0);
    zrnettest::CloudServerPeer peer([](zrnettest::CloudServerPeer::Session& s,
                                       const zrnettest::CloudServerPeer::Received& r) {
        if (r.id == MSG_UPDATE_C_PASSWORD) {
            CMSG_MS_UPDATE_PASSWORD reply;
            reply.m_nCode = 1;
            s.Send(MSG_UPDATE_U_PASSWORD, reply);
        } else if (r.id == MSG_UPDATE_C_FILE) {
            // Each requested entry is answered by two messages, a file reply and then a data
            // stream. Both carry the job id from the request, which is what ties the bytes to the
            // entry.
            for (const FileRequestEntry& e : zrnettest::ReadBody<CMSG_CLIENT_US_FILE_DATA>(r).m_vecEntries) {
                // A 5 x 3 palette entry, rows padded to 8 bytes.
                std::vector<uint8_t> raw(8 * 3, 200);
                RDEntryTrailer t;
                t.kind = 1;
                t.format = 3;
                t.stride = 8;
                t.width = 5;
                t.height = 3;
                t.x = 1;
                t.y = 2;
                // The trailer sits straight after the pixels: 3 rows of 8 bytes end at offset 24,
                // so the buffer grows by kSize and the trailer is written there.
                raw.resize(raw.size() + RDEntryTrailer::kSize);
                t.WriteTo(raw.data() + 8 * 3);
                CMSG_MS_UPDATE_FILE_DATA reply;
                FileReplyEntry entry;
                entry.code = 2;
                entry.jobId = e.jobId;
                reply.m_vecEntries.push_back(entry);
                s.Send(MSG_UPDATE_U_FILE_DATA, reply);
                CMSG_MS_UPDATE_DATA_STREAM chunk;
                chunk.m_nTransferId = e.jobId;
                // The whole payload fits in one chunk, so the first chunk is also the last.
                chunk.m_nLast = 1;
                chunk.m_vecData = raw;
                s.Send(MSG_UPDATE_U_DATA_STREAM, chunk);
            }
        }
    });
    ASSERT_TRUE(peer.start());
    f.cloud().appDidFinishLaunch();
    ASSERT_TRUE(f.cloud().Connect("127.0.0.1", peer.port(), "pw"));

    ZRImagePkg* pkg = f.res.GetImagePkg("mon9", 0);
    EXPECT_EQ(pkg->GetImage(7), nullptr);  // requested
    ZRImage* image = nullptr;
    // Bounded only against a hang: load never decides the verdict.
    const auto end = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    // The texture is only made during a look-up, so the loop has to call GetImage again after each
    // round of messages. The short sleep gives the worker threads time to decode.
    while (image == nullptr && std::chrono::steady_clock::now() < end) {
        scheduler->update(0);
        f.cloud().ProcessMessages(0);
        image = pkg->GetImage(7);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(image, nullptr);
    // The width is the 5 visible pixels, not the 8-byte padded row.
    EXPECT_EQ(image->m_width, 5);
    EXPECT_EQ(image->m_height, 3);
    EXPECT_EQ(image->m_offsetX, 1);
    // The vertical offset changes sign on the way: the trailer's y of 2 becomes -2, while x stays
    // 1.
    EXPECT_EQ(image->m_offsetY, -2);
    ASSERT_NE(image->m_texture, nullptr);
    // GetImage(7) ran many times while the image was pending, yet only the first call may send a
    // request.
    EXPECT_EQ(peer.MessagesOf(MSG_UPDATE_C_FILE).size(), 1u);
    f.cloud().appWillTerminate();
}
