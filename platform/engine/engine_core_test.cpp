// Ref counting, pools, Data, text conversion, geometry, colours, random
// numbers, the log sink and message boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCData.h"
#include "engine/CCDirector.h"
#include "engine/CCAction.h"
#include "engine/CCActionInterval.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCNode.h"
#include "engine/CCScheduler.h"
#include "engine/CCGeometry.h"
#include "engine/CCLog.h"
#include "engine/CCMessageBox.h"
#include "engine/CCRandomHelper.h"
#include "engine/CCRef.h"
#include "engine/CCStringUtils.h"
#include "engine/CCTypes.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace engine_core_test {

using namespace cocos2d;

namespace {

// Counts destructions; optionally autoreleases another object while dying.
class Tracked : public Ref {
public:
    explicit Tracked(int* deaths, Ref* autoreleaseOnDeath = nullptr)
        : _deaths(deaths), _autoreleaseOnDeath(autoreleaseOnDeath) {}
    ~Tracked() override {
        ++*_deaths;
        if (_autoreleaseOnDeath != nullptr) _autoreleaseOnDeath->autorelease();
    }

private:
    int* _deaths;
    Ref* _autoreleaseOnDeath;
};

// Holds the next object of a chain (and a second one, if given) and records
// its death in order and how deep destructors nest.
class Linked : public Ref {
public:
    Linked(Ref* next, std::vector<const Linked*>* deaths, Ref* second = nullptr)
        : _next(next), _second(second), _deaths(deaths) {
        if (_next != nullptr) _next->retain();
        if (_second != nullptr) _second->retain();
    }
    ~Linked() override {
        ++nesting;
        deepest = std::max(deepest, nesting);
        _deaths->push_back(this);
        if (_next != nullptr) _next->release();
        if (_second != nullptr) _second->release();
        --nesting;
    }
    static inline int nesting = 0;
    static inline int deepest = 0;

private:
    Ref* _next;
    Ref* _second;
    std::vector<const Linked*>* _deaths;
};

// Gives its part back when destroyed, then reaches it again (as a widget's
// exit events reach its children) and, when asked, takes it back for good.
class Toucher : public Ref {
public:
    Toucher(Ref* part, Ref** keep) : _part(part), _keep(keep) { _part->retain(); }
    ~Toucher() override {
        _part->release();
        _part->retain();
        _part->release();
        if (_keep != nullptr) {
            _part->retain();
            *_keep = _part;
        }
    }

private:
    Ref* _part;
    Ref** _keep;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// --- Ref and pools -------------------------------------------------------------

TEST(Ref, RetainReleaseDeletesAtZero) {
    int deaths = 0;
    auto* obj = new Tracked(&deaths);
    EXPECT_EQ(obj->getReferenceCount(), 1u);
    obj->retain();
    EXPECT_EQ(obj->getReferenceCount(), 2u);
    obj->release();
    EXPECT_EQ(obj->getReferenceCount(), 1u);
    EXPECT_EQ(deaths, 0);
    obj->release();
    EXPECT_EQ(deaths, 1);
}

// A release that reaches zero inside another object's destruction waits for
// it: chains of any length go in a loop, never nesting destructors, and the
// objects go in the order their last owner let them go.
TEST(Ref, DestructionNeverNests) {
    std::vector<const Linked*> deaths;
    Linked::deepest = 0;
    Linked* head = nullptr;
    for (int i = 0; i < 200000; ++i) {
        auto* link = new Linked(head, &deaths);
        if (head != nullptr) head->release();
        head = link;
    }
    head->release();
    EXPECT_EQ(deaths.size(), 200000u);
    EXPECT_EQ(Linked::deepest, 1);

    deaths.clear();
    auto* a = new Linked(nullptr, &deaths);
    auto* b = new Linked(nullptr, &deaths);
    auto* holder = new Linked(a, &deaths, b);
    a->release();
    b->release();
    holder->release();
    EXPECT_EQ(deaths, (std::vector<const Linked*>{holder, a, b}));

    // A part waiting for its destruction is whole: reached again it goes once,
    // after its holder; taken back for good it lives on.
    deaths.clear();
    auto* part = new Linked(nullptr, &deaths);
    auto* toucherOnly = new Toucher(part, nullptr);
    part->release();  // only the toucher holds it now
    toucherOnly->release();
    Ref* kept = nullptr;
    auto* survivor = new Linked(nullptr, &deaths);
    auto* toucher = new Toucher(survivor, &kept);
    survivor->release();
    toucher->release();
    EXPECT_EQ(kept, survivor);
    EXPECT_EQ(survivor->getReferenceCount(), 1u);
    EXPECT_EQ(deaths, std::vector<const Linked*>{part});
    kept->release();
    EXPECT_EQ(deaths, (std::vector<const Linked*>{part, survivor}));

    // Nodes holding each other as user objects: the same loop.
    Node* top = nullptr;
    for (int i = 0; i < 200000; ++i) {
        auto* node = new Node();
        node->setUserObject(top);
        if (top != nullptr) top->release();
        top = node;
    }
    const unsigned before = Ref::getTotalRefCount();
    top->release();
    EXPECT_EQ(before - Ref::getTotalRefCount(), 200000u);
}

TEST(AutoreleasePool, DrainReleasesOncePerAutorelease) {
    int deaths = 0;
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    pool->clear();

    auto* loose = new Tracked(&deaths);
    loose->autorelease();
    auto* kept = new Tracked(&deaths);
    kept->autorelease();
    kept->retain();  // an owner besides the pool
    EXPECT_TRUE(pool->contains(loose));
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(kept));
    EXPECT_EQ(kept->getReferenceCount(), 2u);

    pool->clear();
    EXPECT_EQ(deaths, 1);  // only the loose one
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_FALSE(pool->contains(kept));
    EXPECT_EQ(pool->getObjectCount(), 0u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(AutoreleasePool, ObjectsAutoreleasedWhileDrainingWaitForNextDrain) {
    int deaths = 0;
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    pool->clear();
    auto* late = new Tracked(&deaths);
    auto* first = new Tracked(&deaths, late);  // autoreleases `late` in its destructor
    first->autorelease();

    pool->clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(pool->contains(late));
    pool->clear();
    EXPECT_EQ(deaths, 2);
}

TEST(AutoreleasePool, NestedPoolIsCurrentUntilDestroyed) {
    int deaths = 0;
    AutoreleasePool* outer = PoolManager::getInstance()->getCurrentPool();
    outer->clear();
    {
        AutoreleasePool inner("inner");
        EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), &inner);
        (new Tracked(&deaths))->autorelease();
        EXPECT_EQ(outer->getObjectCount(), 0u);
        EXPECT_EQ(inner.getObjectCount(), 1u);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), outer);
}

// --- Data ------------------------------------------------------------------------

TEST(Data, CopyFastSetTakeBufferAndMoves) {
    Data d;
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(Data::Null.isNull());

    const unsigned char bytes[] = {1, 0, 2, 0, 3};
    d.copy(bytes, sizeof bytes);
    ASSERT_FALSE(d.isNull());
    ASSERT_EQ(d.getSize(), 5);
    EXPECT_EQ(0, std::memcmp(d.getBytes(), bytes, 5));
    EXPECT_NE(d.getBytes(), bytes);

    Data copy(d);
    copy.getBytes()[0] = 9;
    EXPECT_EQ(d.getBytes()[0], 1);  // deep copy

    Data moved(std::move(copy));
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(moved.getBytes()[0], 9);

    auto* owned = static_cast<unsigned char*>(std::malloc(3));
    owned[0] = 7;
    d.fastSet(owned, 3);
    EXPECT_EQ(d.getBytes(), owned);
    ssize_t size = 0;
    unsigned char* taken = d.takeBuffer(&size);
    EXPECT_EQ(taken, owned);
    EXPECT_EQ(size, 3);
    EXPECT_TRUE(d.isNull());
    std::free(taken);

    d.copy(bytes, 0);
    EXPECT_TRUE(d.isNull());
    d.copy(nullptr, 4);
    EXPECT_TRUE(d.isNull());
}

// --- StringUtils ----------------------------------------------------------------

TEST(StringUtils, Utf8Utf16RoundTrips) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\xC2\x80", u"\u0080"},
        {"\xDF\xBF", u"\u07FF"},
        {"\xE0\xA0\x80", u"\u0800"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9F\x98\x80", std::u16string{char16_t(0xD83D), char16_t(0xDE00)}},  // U+1F600
        {"\xF4\x8F\xBF\xBF", std::u16string{char16_t(0xDBFF), char16_t(0xDFFF)}},  // U+10FFFF
        {"x\xF0\x90\x80\x80y", std::u16string{u'x', char16_t(0xD800), char16_t(0xDC00), u'y'}},
    };
    for (const Case& c : cases) {
        std::u16string wide = u"junk";
        EXPECT_TRUE(StringUtils::UTF8ToUTF16(c.utf8, wide)) << c.utf8;
        EXPECT_EQ(wide, c.utf16) << c.utf8;
        std::string narrow = "junk";
        EXPECT_TRUE(StringUtils::UTF16ToUTF8(c.utf16, narrow)) << c.utf8;
        EXPECT_EQ(narrow, c.utf8);
    }
}

TEST(StringUtils, InvalidUtf8IsRefusedAndOutputKept) {
    const std::string bad[] = {
        "\x80",              // lone continuation byte
        "a\xBF",             // continuation byte after ASCII
        "\xE4\xB8",          // truncated 3-byte sequence
        "\xF0\x9F\x98",      // truncated 4-byte sequence
        "\xC0\xAF",          // overlong '/'
        "\xE0\x80\xAF",      // overlong 3-byte
        "\xF0\x80\x80\xAF",  // overlong 4-byte
        "\xED\xA0\x80",      // encoded high surrogate
        "\xED\xBF\xBF",      // encoded low surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xFF",
        "\xF8\x88\x80\x80\x80",  // 5-byte form
        "\xE4\x41\xAD",          // bad continuation
    };
    for (const std::string& s : bad) {
        std::u16string out = u"keep";
        EXPECT_FALSE(StringUtils::UTF8ToUTF16(s, out)) << testing::PrintToString(s);
        EXPECT_EQ(out, u"keep");
    }
}

TEST(StringUtils, UnpairedSurrogatesAreRefused) {
    const std::u16string bad[] = {
        {char16_t(0xD83D)},                     // high at the end
        {char16_t(0xDE00)},                     // lone low
        {char16_t(0xD83D), u'a'},               // high followed by a normal unit
        {char16_t(0xD83D), char16_t(0xD83D)},   // two highs
        {u'a', char16_t(0xDC00), char16_t(0xD800)},  // swapped pair
    };
    for (const std::u16string& s : bad) {
        std::string out = "keep";
        EXPECT_FALSE(StringUtils::UTF16ToUTF8(s, out));
        EXPECT_EQ(out, "keep");
    }
}

TEST(StringUtils, FormatHasNoLengthLimit) {
    EXPECT_EQ(StringUtils::format("%s(%d): %s", "file", 12, "x"), "file(12): x");
    const std::string big(5000, 'z');
    const std::string out = StringUtils::format("<%s>", big.c_str());
    EXPECT_EQ(out, "<" + big + ">");
}

// --- Geometry and colours -----------------------------------------------------------

TEST(Geometry, RectEdgesCountAsInside) {
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.getMaxX(), 40.f);
    EXPECT_EQ(r.getMidY(), 40.f);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 20)));
    EXPECT_TRUE(r.containsPoint(Vec2(40, 60)));
    EXPECT_FALSE(r.containsPoint(Vec2(40.01f, 30)));
    EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5)));   // touching corner
    EXPECT_FALSE(r.intersectsRect(Rect(41, 20, 5, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(0, 0, 100, 100)));  // containing
    EXPECT_EQ(r.unionWithRect(Rect(0, 0, 1, 1)), Rect(0, 0, 40, 60));
}

TEST(Geometry, AffineConcatAppliesLeftFirstAndInverts) {
    const AffineTransform translate = AffineTransformMake(1, 0, 0, 1, 10, 5);
    const AffineTransform scale = AffineTransformMake(2, 0, 0, 3, 0, 0);
    // translate first, then scale: (1,1) -> (11,6) -> (22,18)
    EXPECT_EQ(translate.concat(scale).apply(Vec2(1, 1)), Vec2(22, 18));
    // scale first, then translate: (1,1) -> (2,3) -> (12,8)
    EXPECT_EQ(AffineTransformConcat(scale, translate).apply(Vec2(1, 1)), Vec2(12, 8));

    const AffineTransform rotated = AffineTransformRotate(AffineTransformScale(translate, 2, 2), 0.5f);
    const Vec2 p(3, -7);
    const Vec2 back = rotated.invert().apply(rotated.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    // Rotating (1,0) by 90 degrees counter-clockwise gives (0,1).
    const Vec2 r = AffineTransformRotate(AffineTransform::IDENTITY, float(M_PI / 2)).apply(Vec2(1, 0));
    EXPECT_NEAR(r.x, 0.f, 1e-6);
    EXPECT_NEAR(r.y, 1.f, 1e-6);

    EXPECT_EQ(AffineTransformMake(2, 0, 0, 3, 1, 1).apply(Rect(0, 0, 1, 1)), Rect(1, 1, 2, 3));
    const AffineTransform singular = AffineTransformMake(0, 0, 0, 0, 1, 2);
    EXPECT_EQ(singular.invert(), singular);
    Vec2 zero;
    zero.normalize();
    EXPECT_TRUE(zero.isZero());
    EXPECT_FLOAT_EQ(Vec2(3, 4).getNormalized().length(), 1.f);
    EXPECT_FLOAT_EQ(Vec2(0, 0).distance(Vec2(3, 4)), 5.f);
}

TEST(Colors, ConversionsRoundAndClamp) {
    EXPECT_EQ(Color4B(Color4F(1.f, 0.5f, 0.f, 2.f)), Color4B(255, 128, 0, 255));
    EXPECT_EQ(Color4B(Color4F(-1.f, NAN, 0.002f, 0.998f)), Color4B(0, 0, 1, 254));
    EXPECT_EQ(Color3B(Color4B(1, 2, 3, 4)), Color3B(1, 2, 3));
    EXPECT_EQ(Color4B(Color3B::ORANGE), Color4B::ORANGE);
    EXPECT_EQ(Color4B(Color4F::GRAY), Color4B::GRAY);
    EXPECT_EQ(Color4B(Color4F(Color4B(12, 34, 56, 78))), Color4B(12, 34, 56, 78));
    EXPECT_EQ(Color4F(Color3B::RED, 0.5f), Color4F(1.f, 0.f, 0.f, 0.5f));
}

// --- RandomHelper ----------------------------------------------------------------

TEST(RandomHelper, SharedEngineAndRangesFromSeveralThreads) {
    EXPECT_EQ(&RandomHelper::getEngine(), &RandomHelper::getEngine());
    std::vector<std::thread> threads;
    std::atomic<int> outOfRange{0};
    std::vector<std::set<int>> seen(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const int v = RandomHelper::random_int(-3, 3);
                if (v < -3 || v > 3) ++outOfRange;
                seen[t].insert(v);
                const double d = RandomHelper::random_real(2.0, 1.0);  // swapped bounds
                if (d < 1.0 || d >= 2.0) ++outOfRange;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(outOfRange.load(), 0);
    for (const auto& s : seen) EXPECT_EQ(s.size(), 7u);  // every value drawn
}

// --- log sink and message boxes ----------------------------------------------------

TEST(Log, HookFileAndLongLines) {
    zrtest::TempDir dir("zr-log");
    const std::string file = dir.file("explicit.log");
    setLogFilePath(file);
    {
        zrtest::LogCapture capture;
        log("%s(%d): ZR>>TEST>> %s", "src/a", 7, "hello");
        const std::string longText(3000, 'q');
        log("%s", longText.c_str());
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "src/a(7): ZR>>TEST>> hello");
        EXPECT_EQ(lines[1], longText);
        EXPECT_EQ(readAll(file), "src/a(7): ZR>>TEST>> hello\n" + longText + "\n");
    }
    setLogFilePath("");
}

// Quiet: the hook still sees every line, the file none (stderr likewise).
TEST(Log, QuietLinesReachOnlyTheHook) {
    zrtest::TempDir dir("zr-log");
    const std::string file = dir.file("quiet.log");
    setLogFilePath(file);
    {
        zrtest::LogCapture capture;
        setLogQuiet(true);
        log("kept to the hook");
        setLogQuiet(false);
        log("written");
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"kept to the hook", "written"}));
    }
    EXPECT_EQ(readAll(file), "written\n");
    setLogFilePath("");
}

TEST(Log, DefaultFileFollowsWritableFolder) {
    zrtest::TempDir dir("zr-log");
    setLogFilePath("");
    setDefaultLogDirectory(dir.path());
    EXPECT_EQ(getLogFilePath(), dir.path() + "/Qel2.log");
    log("line one");
    EXPECT_EQ(readAll(dir.file("Qel2.log")), "line one\n");
    setDefaultLogDirectory("");
    EXPECT_EQ(getLogFilePath(), "");
}

TEST(Log, LinesFromThreadsStayWhole) {
    zrtest::TempDir dir("zr-log");
    setLogFilePath(dir.file("threads.log"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) log("thread %d line %03d %s", t, i, std::string(100, 'a' + t).c_str());
        });
    for (auto& th : threads) th.join();
    setLogFilePath("");
    std::istringstream in(readAll(dir.file("threads.log")));
    std::string line;
    int count = 0;
    std::vector<int> next(4, 0);
    while (std::getline(in, line)) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < 4);
        EXPECT_EQ(i, next[t]++);  // each thread's lines in order
        EXPECT_EQ(line.substr(line.size() - 100), std::string(100, 'a' + t));
        ++count;
    }
    EXPECT_EQ(count, 400);
}

TEST(MessageBox, RecorderCapturesAndLineIsLogged) {
    zrtest::LogCapture capture;
    std::vector<std::pair<std::string, std::string>> boxes;
    const MessageBoxRecorder previous = getMessageBoxRecorder();
    setMessageBoxRecorder([&](const std::string& msg, const std::string& title) { boxes.emplace_back(msg, title); });
    MessageBox("创建目录失败", "错误");
    MessageBox(nullptr, nullptr);
    setMessageBoxRecorder(previous);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, "创建目录失败");
    EXPECT_EQ(boxes[0].second, "错误");
    EXPECT_EQ(boxes[1].first, "");
    const auto lines = capture.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "MessageBox: 错误: 创建目录失败");
}

TEST(MessageBox, WithoutDisplayOnlyLogs) {
    // Would block forever if a box were shown.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = old != nullptr ? old : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const MessageBoxRecorder previous = getMessageBoxRecorder();
    setMessageBoxRecorder(nullptr);
    zrtest::LogCapture capture;
    MessageBox("text", "title");
    setMessageBoxRecorder(previous);
    if (old != nullptr)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "MessageBox: title: text");
}

TEST(Director, ResetEventReachesItsListenersOnce) {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    int kept = 0, removed = 0, other = 0;
    director->addCustomEventListener(cocos2d::Director::EVENT_RESET, [&kept]() { ++kept; });
    const int id = director->addCustomEventListener(cocos2d::Director::EVENT_RESET, [&removed]() { ++removed; });
    director->addCustomEventListener("something else", [&other]() { ++other; });
    director->removeCustomEventListener(id);
    // Going away purges the director: scenes dropped, scheduler cleared, reset sent.
    cocos2d::Director::destroyInstance();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(other, 0);
}

// A callback that swaps the very manager running it: the old one lives to the
// frame's end, so the rest of its pass reads live memory.
TEST(Director, AManagerSwappedFromItsOwnCallbackLivesToTheFramesEnd) {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    auto* scheduler = new cocos2d::Scheduler();
    auto* actions = new cocos2d::ActionManager();
    auto* dispatcher = new cocos2d::EventDispatcher();
    int swaps = 0;

    int target = 0;
    director->getScheduler()->schedule([&](float) {
        ++swaps;
        director->setScheduler(scheduler);
    }, &target, 0.0f, false, "swap");
    cocos2d::Node* node = cocos2d::Node::create();
    node->retain();
    director->getActionManager()->addAction(cocos2d::CallFunc::create([&] {
        ++swaps;
        director->setActionManager(actions);
    }), node, false);
    director->mainLoop(0.016f);
    EXPECT_EQ(director->getScheduler(), scheduler);
    EXPECT_EQ(director->getActionManager(), actions);

    director->getEventDispatcher()->addCustomEventListener("swap", [&](cocos2d::EventCustom*) {
        ++swaps;
        director->setEventDispatcher(dispatcher);
    });
    director->getEventDispatcher()->dispatchCustomEvent("swap");
    EXPECT_EQ(director->getEventDispatcher(), dispatcher);
    director->mainLoop(0.016f);
    EXPECT_EQ(swaps, 3);

    node->release();
    scheduler->release();
    actions->release();
    dispatcher->release();
    cocos2d::Director::destroyInstance();
}

// A worker posts while the main thread makes and ends directors: a post goes
// to a live director or is refused, never to one being freed, and every call
// that was queued goes with its director.
TEST(Director, PostsFromAnotherThreadWhileDirectorsComeAndGo) {
    auto token = std::make_shared<int>(0);
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0}, refused{0};
    std::thread poster([&] {
        while (!stop.load()) {
            if (cocos2d::Director::postToMainThread([token] { ++*token; })) ++accepted;
            else ++refused;
        }
    });
    for (int i = 0; i < 300; ++i) {
        cocos2d::Director::getInstance();
        std::this_thread::yield();
        cocos2d::Director::destroyInstance();
    }
    stop = true;
    poster.join();
    EXPECT_GT(accepted.load() + refused.load(), 0);
    EXPECT_EQ(token.use_count(), 1);  // nothing queued outlived its director
    EXPECT_EQ(*token, 0);             // and nothing ran off the main thread's frames
}

// Runs a call when the last holder lets go: the director's end lets go of what
// it holds at known points, so a worker can post exactly there.
struct OnLastRelease {
    std::function<void()> call;
    ~OnLastRelease() { call(); }
};
class HeldUntilFreed : public cocos2d::Ref {
public:
    std::shared_ptr<OnLastRelease> end;
};

// A worker posts while the destroying thread is inside the director's end (the
// thread waits for it there): once its posts are closed (the autorelease pool
// emptied before the scheduler goes) and once its scheduler is freed (a custom
// listener let go after it). Each post is refused and reaches nothing freed, and
// a call queued before the end goes with the director without running.
TEST(Director, APostFromInsideItsEndIsRefused) {
    for (const bool afterScheduler : {false, true}) {
        SCOPED_TRACE(afterScheduler ? "scheduler freed" : "posts closed");
        auto token = std::make_shared<int>(0);
        cocos2d::Director* director = cocos2d::Director::getInstance();
        ASSERT_TRUE(cocos2d::Director::postToMainThread([token] { ++*token; }));
        int reached = 0;
        bool accepted = true;
        auto end = std::make_shared<OnLastRelease>();
        end->call = [&] {
            ++reached;
            std::thread worker([&] { accepted = cocos2d::Director::postToMainThread([token] { ++*token; }); });
            worker.join();
        };
        if (afterScheduler) {
            director->addCustomEventListener("director-end-test", [end] {});
        } else {
            auto* held = new HeldUntilFreed();
            held->end = end;
            held->autorelease();
        }
        end.reset();
        ASSERT_EQ(reached, 0);
        cocos2d::Director::destroyInstance();
        EXPECT_EQ(reached, 1);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(token.use_count(), 1);  // nothing queued outlived its director
        EXPECT_EQ(*token, 0);
    }
}

}  // namespace engine_core_test
