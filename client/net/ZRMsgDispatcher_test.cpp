/*
 * Checks ZRMsgDispatcher without a socket: messages are fed straight to OnReceive, and
 * ProcessMessages is called by hand, one call standing for one frame. TestDispatcher records what
 * reaches its handlers and hooks, and the tests compare that record with the queue count and the
 * held state. Apart from the keep-alive test, receiving and draining share the test's own thread.
 * The pause flag is static, so the test that sets it also has to clear it.
 */
#include "net/ZRMsgDispatcher.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "net/NetTestSupport.h"
#include "testing/LogCapture.h"

using namespace zrnettest;

namespace {

struct Seen {
    int32_t id;
    uint64_t objectId;
    int32_t frameTime;
    int32_t arrival;
    std::string via;  // "id", "group" or "none"
};

// Keeps a dispatch from appearing twice in seen: handlers made by Handle record their own
// messages, and OnMessageDispatched adds those of other ids. dispatchedCalls counts the hook's
// calls for both kinds.
class TestDispatcher : public ZRMsgDispatcher {
public:
    std::vector<Seen> seen;
    std::vector<int32_t> keepAlives;
    std::vector<std::thread::id> keepAliveThreads;
    int dispatchedCalls = 0;

    void OnMessageDispatched(CBaseMessage& m, int32_t frameTime, int32_t arrival) override
    {
        ++dispatchedCalls;
        if (m_idHandled.count(m.GetId()) == 0)
            seen.push_back({m.GetId(), m.GetObjectId(), frameTime, arrival, "none"});
    }
    void OnKeepAlive(CBaseMessage& m) override
    {
        // The object id serves as a tag that tells the replies apart.
        keepAlives.push_back(int32_t(m.GetObjectId()));
        keepAliveThreads.push_back(std::this_thread::get_id());
    }
    // The first `hold` calls hold their message, later ones consume it. The count lives in the
    // stored lambda, hence mutable, and runs on across messages of that id.
    void Handle(int32_t id, int hold = 0)
    {
        m_idHandled.insert(id);
        RegisterHandler(id, [this, hold](CBaseMessage& m, tagMsgStatus& st) mutable {
            seen.push_back({m.GetId(), m.GetObjectId(), st.frameTime, st.arrivalTime, "id"});
            if (hold > 0) {
                --hold;
                st.status = 2;
            } else {
                // A held message left unread here would still count as pending and come again next
                // frame.
                m.SetReadPos(m.GetLength());  // read to the end
            }
        });
    }
    bool Feed(const Bytes& message) { return OnReceive(message.data(), uint32_t(message.size())); }

private:
    std::set<int32_t> m_idHandled;
};

std::vector<int32_t> Ids(const std::vector<Seen>& s)
{
    std::vector<int32_t> r;
    for (auto& x : s)
        r.push_back(x.id);
    return r;
}

}  // namespace

TEST(ZRMsgDispatcher, DrainsAtMost129PerCallInArrivalOrder)
{
    TestDispatcher d;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(d.Feed(Message(1703000 + i, uint64_t(i))));
    // Of the 200 queued messages the first call takes 129 and the second the remaining 71.
    d.ProcessMessages(10);
    ASSERT_EQ(d.seen.size(), 129u);
    d.ProcessMessages(20);
    ASSERT_EQ(d.seen.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(d.seen[size_t(i)].id, 1703000 + i);
        EXPECT_EQ(d.seen[size_t(i)].frameTime, i < 129 ? 10 : 20);
    }
    EXPECT_EQ(d.dispatchedCalls, 200);
}

TEST(ZRMsgDispatcher, BatchesSplitInOrderWithTheBatchArrivalTime)
{
    TestDispatcher d;
    d.Handle(1702001);
    ASSERT_TRUE(d.Feed(Batch({Message(1702001, 1), Message(1702002, 2), Message(1702001, 3)})));
    ASSERT_TRUE(d.Feed(Batch({})));  // count 0: nothing
    EXPECT_EQ(d.GetQueuedCount(), 3u);
    d.ProcessMessages(5);
    ASSERT_EQ(d.seen.size(), 3u);
    EXPECT_EQ(d.seen[0].objectId, 1u);
    EXPECT_EQ(d.seen[1].objectId, 2u);
    EXPECT_EQ(d.seen[2].objectId, 3u);
    // OnReceive reads the clock once per batch, so these are equal even if time passes during the
    // split.
    EXPECT_EQ(d.seen[0].arrival, d.seen[1].arrival);
    EXPECT_EQ(d.seen[1].arrival, d.seen[2].arrival);
    EXPECT_EQ(d.seen[1].via, "none");
}

TEST(ZRMsgDispatcher, KeepAliveIsAnsweredOnArrivalLooseOrInABatch)
{
    TestDispatcher d;
    std::thread receiver([&] {
        d.Feed(Message(600001, 11));
        d.Feed(Batch({Message(1702001, 1), Message(600001, 12), Message(1702002, 2)}));
    });
    // Joining first lets this thread read the recorded vectors without a lock.
    receiver.join();
    EXPECT_EQ(d.keepAlives, (std::vector<int32_t>{11, 12}));
    ASSERT_EQ(d.keepAliveThreads.size(), 2u);
    // Shows that the hook ran on the receiving thread and was not put off until ProcessMessages.
    EXPECT_NE(d.keepAliveThreads[0], std::this_thread::get_id());
    EXPECT_EQ(d.GetQueuedCount(), 2u);  // never queued
    d.ProcessMessages(0);
    EXPECT_EQ(Ids(d.seen), (std::vector<int32_t>{1702001, 1702002}));
}

TEST(ZRMsgDispatcher, HeldMessageStopsTheDrainAndComesFirstNextTime)
{
    TestDispatcher d;
    d.Handle(1702010, /*hold*/ 1);
    d.Handle(1702011);
    d.Feed(Message(1702011, 1, {1, 2}));
    d.Feed(Message(1702010, 2, {3, 4}));
    d.Feed(Message(1702011, 3, {5, 6}));
    // The first message is consumed and 1702010 is held, which ends the drain, so the third stays
    // queued.
    d.ProcessMessages(100);
    ASSERT_EQ(Ids(d.seen), (std::vector<int32_t>{1702011, 1702010}));
    EXPECT_TRUE(d.HasHeldMessage());
    EXPECT_EQ(d.dispatchedCalls, 1);  // not for the held one
    const int32_t heldArrival = d.seen[1].arrival;

    d.ProcessMessages(200);
    // The held message returns with the new frame time but its old arrival time, then the drain
    // goes on to the third message.
    ASSERT_EQ(Ids(d.seen), (std::vector<int32_t>{1702011, 1702010, 1702010, 1702011}));
    EXPECT_EQ(d.seen[2].objectId, 2u);
    EXPECT_EQ(d.seen[2].frameTime, 200);
    EXPECT_EQ(d.seen[2].arrival, heldArrival);
    EXPECT_FALSE(d.HasHeldMessage());
    EXPECT_EQ(d.dispatchedCalls, 3);
}

TEST(ZRMsgDispatcher, HeldMessageIsOfferedAgainAtItsBody)
{
    TestDispatcher d;
    int calls = 0;
    std::vector<int32_t> firstFields;
    d.RegisterHandler(1705001, [&](CBaseMessage& m, tagMsgStatus& st) {
        firstFields.push_back(m.ReadInt32());  // reads part of the body
        if (++calls == 1)
            st.status = 2;
    });
    // The body is two little-endian integers, 7 and 8. The hold rewinds to the body, so 7 is read
    // twice; the second call leaves 4 of the 8 bytes unread, and the third reads the 8.
    d.Feed(Message(1705001, 9, {7, 0, 0, 0, 8, 0, 0, 0}));
    d.ProcessMessages(1);
    d.ProcessMessages(2);  // not held again, but read short of the end: still pending
    d.ProcessMessages(3);  // goes on from where the last dispatch stopped
    d.ProcessMessages(4);  // read to the end: nothing pending
    EXPECT_EQ(firstFields, (std::vector<int32_t>{7, 7, 8}));
}

TEST(ZRMsgDispatcher, GroupHandlersTakeTheirThousandAndCannotHold)
{
    TestDispatcher d;
    std::vector<int32_t> group;
    d.RegisterGroupHandler(1701000, [&](CBaseMessage& m, tagMsgStatus& st) {
        group.push_back(m.GetId());
        // Asks for a hold, which DispatchMessage ignores for a group handler.
        st.status = 2;
    });
    d.Handle(1701005);  // the group wins over the exact id
    for (int32_t id : {1701001, 1701999, 1702001, 1701005})
        d.Feed(Message(id));
    d.ProcessMessages(0);
    EXPECT_EQ(group, (std::vector<int32_t>{1701001, 1701999, 1701005}));
    EXPECT_EQ(Ids(d.seen), (std::vector<int32_t>{1702001}));
    // The one call is for 1702001, which has no handler; group-handled messages skip the hook.
    EXPECT_EQ(d.dispatchedCalls, 1);
    EXPECT_FALSE(d.HasHeldMessage());
}

TEST(ZRMsgDispatcher, PauseFlagStopsPoppingButNotTheHeldMessage)
{
    TestDispatcher d;
    d.Handle(1702010, 1);
    // The one-byte body matters: with no body the hold would not last.
    d.Feed(Message(1702010, 0, {1}));
    d.ProcessMessages(0);
    ASSERT_TRUE(d.HasHeldMessage());
    d.Feed(Message(1702011));

    bool paused = true;
    ZRMsgDispatcher::SetGamePauseFlag(&paused);
    // The held message is dispatched before the flag is looked at, while the queued 1702011 has to
    // wait.
    d.ProcessMessages(1);
    EXPECT_EQ(Ids(d.seen), (std::vector<int32_t>{1702010, 1702010}));
    EXPECT_EQ(d.GetQueuedCount(), 1u);
    paused = false;
    d.ProcessMessages(2);
    // The flag points at a local of this test and is shared with the dispatchers of later tests,
    // so it is withdrawn before returning.
    ZRMsgDispatcher::SetGamePauseFlag(nullptr);
    EXPECT_EQ(Ids(d.seen), (std::vector<int32_t>{1702010, 1702010, 1702011}));
}

TEST(ZRMsgDispatcher, AThrowingHandlerEndsTheDrainForThisFrame)
{
    TestDispatcher d;
    d.RegisterHandler(1702001, [](CBaseMessage&, tagMsgStatus&) { throw "GetString Error nStringSize to big!"; });
    d.Handle(1702002);
    d.Feed(Message(1702001));
    d.Feed(Message(1702002));
    // The throwing message was already popped and is lost; 1702002 stays queued for the next
    // frame.
    d.ProcessMessages(0);
    EXPECT_TRUE(d.seen.empty());
    d.ProcessMessages(1);
    EXPECT_EQ(Ids(d.seen), (std::vector<int32_t>{1702002}));
}

TEST(ZRMsgDispatcher, AHeldMessageThatThrowsIsDropped)
{
    TestDispatcher d;
    int calls = 0;
    d.RegisterHandler(1702001, [&](CBaseMessage&, tagMsgStatus& st) {
        if (++calls == 1)
            st.status = 2;
        else
            throw std::runtime_error("bad body");
    });
    d.Handle(1702002);
    d.Feed(Message(1702001, 0, {1}));
    d.Feed(Message(1702002));
    d.ProcessMessages(0);  // held
    d.ProcessMessages(1);  // throws: dropped
    d.ProcessMessages(2);
    // Held once, thrown once, and not offered a third time. The throw also ended its frame, so
    // 1702002 arrives in the third call.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Ids(d.seen), (std::vector<int32_t>{1702002}));
}

TEST(ZRMsgDispatcher, AMessageWithoutBodyCannotStayHeld)
{
    TestDispatcher d;
    d.Handle(1702010, 1);
    d.Feed(Message(1702010));
    d.ProcessMessages(0);
    EXPECT_FALSE(d.HasHeldMessage());  // its read position is already at the end
}

TEST(ZRMsgDispatcher, ShortMessagesAreDroppedSilently)
{
    TestDispatcher d;
    EXPECT_TRUE(d.Feed({1, 2, 3}));
    EXPECT_TRUE(d.OnReceive(nullptr, 20));
    // Enqueue has no minimum length. The entry is 4 + 2 = 6 bytes, under the 8 PopMessage needs,
    // so it is skipped and 1702002 follows in the same drain.
    EXPECT_TRUE(d.Enqueue(reinterpret_cast<const uint8_t*>("ab"), 2, 0));  // queued, dropped on pop
    d.Feed(Message(1702002));
    d.ProcessMessages(0);
    EXPECT_EQ(Ids(d.seen), (std::vector<int32_t>{1702002}));
}

TEST(ZRMsgDispatcher, OnConnectedForgetsTheQueueAndTheHeldMessage)
{
    TestDispatcher d;
    d.Handle(1702010, 1);
    d.Feed(Message(1702010, 0, {1}));
    d.ProcessMessages(0);
    d.Feed(Message(1702011));
    ASSERT_TRUE(d.HasHeldMessage());
    d.OnConnected();
    EXPECT_FALSE(d.HasHeldMessage());
    EXPECT_EQ(d.GetQueuedCount(), 0u);
    d.ProcessMessages(1);
    // The one record is the first offer before the reconnect; neither the held message nor 1702011
    // arrives afterwards.
    EXPECT_EQ(d.seen.size(), 1u);
}

TEST(ZRMsgDispatcher, BatchEntriesCannotRunPastTheBatch)
{
    struct Case {
        const char* what;
        Bytes batch;
        // Entries accepted ahead of the bad one; OnReceive does not take them back.
        size_t queuedBefore;
    };
    Bytes overrun = Batch({Message(1702001, 1), Message(1702002, 2)});
    overrun.resize(overrun.size() - 1);  // the last entry runs past the end
    Bytes negative = Batch({Message(1702001, 1)});
    // Bytes 12 to 15 follow the 12-byte batch header and are the first entry's length, now -1.
    negative[12] = 0xFF, negative[13] = 0xFF, negative[14] = 0xFF, negative[15] = 0xFF;
    Bytes hugeCount = Batch({Message(1702001, 1)});
    // Bytes 4 to 7 are the entry count, now 0x7FFFFFFF. After the single real entry nothing
    // remains, and the loop must stop there.
    hugeCount[4] = 0xFF, hugeCount[5] = 0xFF, hugeCount[6] = 0xFF, hugeCount[7] = 0x7F;
    const Case cases[] = {
        {"entry longer than the rest", overrun, 1},
        {"negative entry length", negative, 0},
        {"count beyond the entries", hugeCount, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDispatcher d;
        EXPECT_FALSE(d.Feed(c.batch));
        EXPECT_EQ(d.GetQueuedCount(), c.queuedBefore);
    }
}

TEST(ZRMsgDispatcher, TheReceiveQueueIsBounded)
{
    TestDispatcher d;
    // With its 12 header bytes the message is 0x20000 = 131072 bytes, the size the log line below
    // names.
    const Bytes big = Message(1702001, 0, Bytes(0x20000 - 12, 1));
    size_t accepted = 0;
    zrtest::LogCapture log;
    // The limit of 10000 ends the loop should the queue's own bound fail to.
    while (d.Feed(big) && accepted < 10000)
        ++accepted;
    // The number of whole entries that fit: 67108864 / 131140, rounded down to 511.
    EXPECT_EQ(accepted, ZRMsgDispatcher::kMaxQueuedBytes / (big.size() + 4 + ZRMsgDispatcher::kQueueEntryCharge));
    // The message the full queue refused is named in the log.
    EXPECT_TRUE(log.contains("接收队列已满，丢弃消息：1702001(131072字节)"));
    d.ProcessMessages(0);  // 129 popped make room again
    EXPECT_TRUE(d.Feed(big));
}

TEST(ZRMsgDispatcher, DroppingAnIdTakesOnlyItsMessagesAndGivesBackTheirRoom)
{
    TestDispatcher d;
    ASSERT_TRUE(d.Feed(Batch({Message(1703320, 1), Message(1702002, 2), Message(1703320, 3)})));
    ASSERT_TRUE(d.Feed(Message(1702003, 4)));
    // Both lie in one batch with 1702002 between them, so the scan has to erase around an entry it
    // keeps.
    EXPECT_EQ(d.DropQueued(1703320), 2u);
    EXPECT_EQ(d.DropQueued(1703320), 0u);
    d.ProcessMessages(0);
    EXPECT_EQ(Ids(d.seen), (std::vector<int32_t>{1702002, 1702003}));

    // A full queue takes new messages again once the dropped ones went.
    TestDispatcher full;
    const Bytes big = Message(1703320, 0, Bytes(0x20000 - 12, 1));
    size_t fed = 0;
    while (full.Feed(big))
        ++fed;
    // With nothing fed, the next comparison would hold as 0 == 0 and prove nothing.
    ASSERT_GT(fed, 0u);
    EXPECT_EQ(full.DropQueued(1703320), fed);
    EXPECT_EQ(full.GetQueuedCount(), 0u);
    // Passes only if DropQueued also took the bytes off the total; the empty queue alone would not
    // show that.
    EXPECT_TRUE(full.Feed(big));
}
