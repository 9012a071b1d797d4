/*
 * Runs ZRHttpSprite against real local servers: the client fetches over loopback, and the test
 * pumps the main thread until the answer has been handled. Successful answers are checked for one
 * child and one callback, failed ones for neither. The last test watches the lifetime, where the
 * pending request holds the remaining reference after the owner has let go. Since answers arrive
 * only while the main thread is pumped, a wait has to come before a check of their effect.
 */
#include "res/ZRHttpSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCTexture2D.h"
#include "engine/HttpClient.h"
#include "testing/LoopbackHttpPeer.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/MainThreadPump.h"
#include "testing/TempDir.h"

namespace {

// A 3x2 PNG written by the engine's own encoder.
std::string MakePng(const zrtest::TempDir& dir) {
    // 3 x 2 pixels of 4 bytes are 24 bytes. The loop sets red to 200 and alpha to 255 in each
    // pixel, and green and blue stay 0.
    std::vector<unsigned char> rgba(3 * 2 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = 255;
    }
    auto* image = new cocos2d::Image();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 3, 2));
    const std::string path = dir.file("pic.png");
    EXPECT_TRUE(image->saveToFile(path));
    image->release();
    return dir.read("pic.png");
}

// Declared first in each test and therefore destroyed last, after the servers and the temporary
// folder. The client is destroyed while the director still exists.
struct Engine {
    ~Engine() {
        cocos2d::network::HttpClient::destroyInstance();
        cocos2d::Director::destroyInstance();
    }
};

int ChildrenNamed(cocos2d::Node* node, const std::string& name) {
    int n = 0;
    for (cocos2d::Node* child : node->getChildren()) n += child->getName() == name;
    return n;
}

TEST(ZRHttpSprite, ImageGivesOneChildAndOneCallback) {
    Engine engine;
    zrtest::TempDir dir;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/qr.png", MakePng(dir), "image/png");
    peer.get("/text", "not an image");
    ASSERT_TRUE(peer.start());

    auto* sprite = new ZRHttpSprite();
    int calls = 0;
    ZRHttpSprite* seen = nullptr;
    ASSERT_TRUE(sprite->InitWithUrl((peer.baseUrl() + "/qr.png").c_str(), [&](ZRHttpSprite* s) {
        ++calls;
        seen = s;
    }));
    // Sending does not handle the answer; that happens in the pump below, so there can be no child
    // yet.
    EXPECT_TRUE(sprite->getChildren().empty());
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return calls == 1; }));
    // Further rounds give a wrong second callback the chance to show up before the count is
    // checked again.
    zrtest::PumpMainThread(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, sprite);
    ASSERT_EQ(sprite->getChildren().size(), 1u);
    EXPECT_EQ(ChildrenNamed(sprite, "originSprite"), 1);
    auto* child = static_cast<cocos2d::Sprite*>(sprite->getChildren()[0]);
    ASSERT_NE(child->getTexture(), nullptr);
    // The size 3 x 2 is that of the picture from MakePng, so the texture was really filled from
    // the downloaded bytes.
    EXPECT_EQ(child->getTexture()->getPixelsWide(), 3);
    EXPECT_EQ(child->getTexture()->getPixelsHigh(), 2);

    // A second call without a callback adds a second child.
    ASSERT_TRUE(sprite->InitWithUrl((peer.baseUrl() + "/qr.png").c_str(), nullptr));
    // With no callback to count, the number of children is the only sign that the answer was
    // handled.
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return sprite->getChildren().size() == 2; }));
    // The second InitWithUrl replaced the stored callback with an empty one, so the first callback
    // does not run again.
    EXPECT_EQ(calls, 1);
    sprite->release();

    // A body that is not an image: the texture stays empty, the engine makes no
    // sprite of it, and the callback still runs.
    auto* text = new ZRHttpSprite();
    int textCalls = 0;
    ASSERT_TRUE(text->InitWithUrl((peer.baseUrl() + "/text").c_str(), [&](ZRHttpSprite*) { ++textCalls; }));
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return textCalls == 1; }));
    EXPECT_EQ(ChildrenNamed(text, "originSprite"), 0);
    text->release();
}

TEST(ZRHttpSprite, FailuresAddNothingAndCallNothing) {
    Engine engine;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/gone.png", "x", "text/plain", 404);
    ASSERT_TRUE(peer.start());
    zrtest::LoopbackTcpPeer refusing;
    ASSERT_TRUE(refusing.startRefusing());

    auto* sprite = new ZRHttpSprite();
    int calls = 0;
    // True means only that the request was sent; a 404 is found out later and changes nothing on
    // the sprite.
    ASSERT_TRUE(sprite->InitWithUrl((peer.baseUrl() + "/gone.png").c_str(), [&](ZRHttpSprite*) { ++calls; }));
    // The request count shows that the server was reached, not that the answer was handled, which
    // is why thirty more rounds follow.
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return peer.requestCount() == 1; }));
    zrtest::PumpMainThread(30);
    ASSERT_TRUE(sprite->InitWithUrl(("http://127.0.0.1:" + std::to_string(refusing.port()) + "/a.png").c_str(),
                                    [&](ZRHttpSprite*) { ++calls; }));
    // A refused connection leaves nothing to wait for, so a fixed number of rounds has to do.
    zrtest::PumpMainThread(60);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(sprite->getChildren().empty());
    // Only http(s) addresses are fetched.
    EXPECT_FALSE(sprite->InitWithUrl("file:///etc/hostname", [&](ZRHttpSprite*) { ++calls; }));
    EXPECT_FALSE(sprite->InitWithUrl(nullptr, nullptr));
    zrtest::PumpMainThread(10);
    EXPECT_EQ(calls, 0);
    sprite->release();
}

TEST(ZRHttpSprite, SpriteReleasedBeforeItsAnswerIsKeptUntilThen) {
    Engine engine;
    zrtest::TempDir dir;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/qr.png", MakePng(dir), "image/png");
    ASSERT_TRUE(peer.start());
    int calls = 0;
    size_t children = 0;
    auto* sprite = new ZRHttpSprite();
    ASSERT_TRUE(sprite->InitWithUrl((peer.baseUrl() + "/qr.png").c_str(), [&](ZRHttpSprite* s) {
        ++calls;
        // The count is taken inside the callback, since the sprite may be gone once the request
        // lets go of it. The child is added before the callback runs, so one is expected.
        children = s->getChildren().size();
    }));
    // The reference count goes from 2 to 1 here: the one from new is given up and the one held by
    // the request stays.
    sprite->release();  // the owner lets go at once
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return calls == 1; }));
    EXPECT_EQ(children, 1u);

    // The client goes away before the answer: the sprite is released with the request.
    auto* second = new ZRHttpSprite();
    ASSERT_TRUE(second->InitWithUrl((peer.baseUrl() + "/qr.png").c_str(), [&](ZRHttpSprite*) { ++calls; }));
    second->release();
    cocos2d::network::HttpClient::destroyInstance();
    zrtest::PumpMainThread(10);
    // The count was 1 before the second request. Whether its answer made it through before the
    // client was destroyed is a matter of timing, so 1 and 2 are both accepted.
    EXPECT_LE(calls, 2);
}

}  // namespace
