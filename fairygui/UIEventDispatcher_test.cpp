/*
 * Exercises the listener list through real dispatches: what happens to it when callbacks add,
 * replace, remove or throw while it is being walked, and how events climb from a child to its
 * ancestors. Two tests are tables of cases, each with a setup that installs listeners, an expected
 * call log and the number of slots left, which shows whether entries were erased or only marked.
 * The rest cover nesting, lifetime, bubbling and touch capture. Objects are reference counted, so
 * each test gives back the references it still owns.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fairygui/GComponent.h"
#include "engine/CCTouch.h"
#include "fairygui/InputProcessor.h"
#include "fairygui/UIEventDispatcher.h"

using namespace fairygui;

namespace {

// A plain dispatcher (like a controller) whose lifetime the test owns.
class Dispatcher : public UIEventDispatcher {};

// The caller owns the one reference that new gives and must release it, even after a parent has
// taken the object as a child.
template <typename T>
T* makeOwned() {
    T* obj = new T();
    obj->init();
    return obj;
}

}  // namespace

TEST(UIEventDispatcher, InputEventAndContextDefaults) {
    InputEvent ev;
    EXPECT_EQ(ev.getTouchId(), -1);
    EXPECT_EQ(ev.getButton(), -1);
    EXPECT_EQ(ev.getKeyCode(), 76);
    EXPECT_EQ(ev.getMouseWheelDelta(), 0);
    EXPECT_FALSE(ev.isDoubleClick());
    EXPECT_FALSE(ev.isCtrlDown() || ev.isAltDown() || ev.isShiftDown());
    EXPECT_EQ(ev.getTarget(), nullptr);
    EXPECT_EQ(ev.getProcessor(), nullptr);

    EventContext ctx;
    EXPECT_EQ(ctx.getSender(), nullptr);
    EXPECT_EQ(ctx.getInput(), nullptr);
    EXPECT_EQ(ctx.getData(), nullptr);
    EXPECT_TRUE(ctx.getDataValue().isNull());
    EXPECT_FALSE(ctx.isDefaultPrevented());
}

// Each case installs listeners that log their name into `calls`, then runs
// two dispatches of type 1; the expected call order covers both.
TEST(UIEventDispatcher, ListenerEditsDuringDispatch) {
    // The slot count includes entries that are marked but not yet erased, so entriesAfter catches
    // a removal that silences a listener yet leaves its slot behind.
    struct Case {
        const char* name;
        std::function<void(Dispatcher&, std::vector<std::string>&)> setup;
        std::vector<std::string> expected;
        size_t entriesAfter;
    };
    // Made-up addresses will do as tags: they are compared as numbers and nothing is read through
    // them.
    const EventTag tagA(reinterpret_cast<const void*>(0x10));
    const EventTag tagB(reinterpret_cast<const void*>(0x20));
    const std::vector<Case> cases = {
        {"same tag replaces in place",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) { calls.push_back("a1"); }, tagA);
             d.addEventListener(1, [&](EventContext*) { calls.push_back("b"); }, tagB);
             // The search finds a1 by type, tag and kind and swaps only the callback, so a2
             // inherits slot 0 and still runs ahead of b.
             d.addEventListener(1, [&](EventContext*) { calls.push_back("a2"); }, tagA);
         },
         {"a2", "b", "a2", "b"},
         2},
        {"tag none appends, same callable twice",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             auto cb = [&](EventContext*) { calls.push_back("x"); };
             d.addEventListener(1, cb);
             // Without a tag the search for an entry to replace is skipped, so the same callable
             // fills two slots and runs twice per dispatch.
             d.addEventListener(1, cb);
         },
         {"x", "x", "x", "x"},
         2},
        {"self removal: not called again, erased at the end",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) {
                 calls.push_back("once");
                 // The running entry is only marked and its key emptied, so slot 1 keeps its index
                 // and "stay" runs in the same dispatch. The slot is erased when that dispatch
                 // ends, and the second one logs "stay" alone.
                 d.removeEventListener(1, tagA);
             }, tagA);
             d.addEventListener(1, [&](EventContext*) { calls.push_back("stay"); });
         },
         {"once", "stay", "stay"},
         1},
        {"a later listener removed by an earlier one is not called",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) {
                 calls.push_back("first");
                 // The walk compares each key when it gets there, so emptying slot 1 from slot 0
                 // is enough to silence it. In the second dispatch this call finds nothing to
                 // remove.
                 d.removeEventListener(1, tagB);
             }, tagA);
             d.addEventListener(1, [&](EventContext*) { calls.push_back("second"); }, tagB);
         },
         {"first", "first"},
         1},
        {"added during a dispatch runs from the next one",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) {
                 calls.push_back("adder");
                 // The number of slots is read before the first callback, here 1, so the slot
                 // appended at index 1 waits. The second dispatch starts with 2 slots; the adder
                 // replaces the tagB callback in slot 1, which then runs. The tag is what keeps
                 // the count at 2 instead of growing by one per dispatch.
                 d.addEventListener(1, [&](EventContext*) { calls.push_back("new"); }, tagB);
             }, tagA);
         },
         {"adder", "adder", "new"},
         2},
        {"remove all during a dispatch",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) {
                 calls.push_back("wipe");
                 // Both slots are emptied at once and erased when the dispatch ends. The second
                 // dispatch finds an empty list and returns straight away, so "wipe" is logged
                 // once.
                 d.removeEventListeners();
             });
             d.addEventListener(1, [&](EventContext*) { calls.push_back("never"); });
         },
         {"wipe"},
         0},
        {"tag none removes every tag of the type only",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) { calls.push_back("a"); }, tagA);
             d.addEventListener(1, [&](EventContext*) { calls.push_back("b"); }, tagB);
             d.addEventListener(2, [&](EventContext*) { calls.push_back("other"); }, tagA);
             // Runs outside any dispatch, so the two type 1 slots are erased on the spot; the type
             // 2 entry stays although it shares tagA.
             d.removeEventListener(1);
         },
         {},
         1},
        {"script listeners go by their mark, of every type, the others stay",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) { calls.push_back("own"); });
             d.addScriptEventListener(1, [&](EventContext*) { calls.push_back("script"); });
             d.addEventListener(1, [&](EventContext*) { calls.push_back("a"); }, tagA);
             d.addScriptEventListener(2, [&](EventContext*) { calls.push_back("script2"); });
             // Matches on the script flag alone, so it takes types 1 and 2 together and leaves
             // both the untagged and the tagged toolkit listener.
             d.removeScriptEventListeners();
         },
         {"own", "a", "own", "a"},
         2},
        {"a script listener is untagged: tag none takes it, a tag does not replace it",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addScriptEventListener(1, [&](EventContext*) { calls.push_back("s1"); });
             d.addScriptEventListener(1, [&](EventContext*) { calls.push_back("s2"); });
             // Replacement needs the same tag and the same kind, and the two script entries differ
             // in both, so this one is appended as a third.
             d.addEventListener(1, [&](EventContext*) { calls.push_back("a"); }, tagA);
             d.addScriptEventListener(2, [&](EventContext*) { calls.push_back("other"); });
             // The general removal ignores the script flag: the type 2 script entry goes and three
             // slots remain.
             d.removeEventListener(2);
         },
         {"s1", "s2", "a", "s1", "s2", "a"},
         3},
        {"a tagged script listener replaces its own tag and still goes by its mark",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addScriptEventListener(1, [&](EventContext*) { calls.push_back("s1"); }, tagA);
             // Takes over the slot of s1, and other2 does the same to "other" below, so four slots
             // exist when the first dispatch starts: s2, b, other2 and last.
             d.addScriptEventListener(1, [&](EventContext*) { calls.push_back("s2"); }, tagA);
             d.addEventListener(1, [&](EventContext*) { calls.push_back("b"); }, tagB);
             d.addScriptEventListener(2, [&](EventContext*) { calls.push_back("other"); }, tagA);
             d.addScriptEventListener(2, [&](EventContext*) { calls.push_back("other2"); }, tagA);
             d.addEventListener(1, [&](EventContext*) {
                 calls.push_back("last");
                 // In the first dispatch the type 2 entry is still there, so s2, which has already
                 // run, and other2 are both marked and then erased. In the second the check finds
                 // nothing, as marked or erased entries do not count as listeners, and only b and
                 // last are left.
                 if (d.hasEventListener(2, tagA)) d.removeScriptEventListeners();
             });
         },
         {"s2", "b", "last", "b", "last"},
         2},
        {"a script listener of a type goes by its tag, the others of the type stay",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) { calls.push_back("own"); });
             d.addScriptEventListener(1, [&](EventContext*) { calls.push_back("sa"); }, tagA);
             d.addScriptEventListener(1, [&](EventContext*) { calls.push_back("sb"); }, tagB);
             d.addEventListener(1, [&](EventContext*) { calls.push_back("a"); }, tagA);
             d.addScriptEventListener(2, [&](EventContext*) { calls.push_back("other"); }, tagA);
             // Type, tag and script flag must all match, so only "sa" goes: "sb" differs in tag,
             // "a" is not a script listener and "other" has another type.
             d.removeScriptEventListener(1, tagA);
         },
         {"own", "sb", "a", "own", "sb", "a"},
         4},
        {"without a tag every script listener of the type goes, only of the type",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) { calls.push_back("own"); });
             d.addScriptEventListener(1, [&](EventContext*) { calls.push_back("s"); });
             d.addScriptEventListener(1, [&](EventContext*) { calls.push_back("sa"); }, tagA);
             d.addScriptEventListener(2, [&](EventContext*) { calls.push_back("other"); });
             // With no tag given both "s" and "sa" match; "other" survives by its type, which
             // leaves two slots.
             d.removeScriptEventListener(1);
         },
         {"own", "own"},
         2},
        {"script listeners removed during a dispatch are not called",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) {
                 calls.push_back("own");
                 // The script listener sits in the next slot and is emptied before the walk
                 // reaches it, so it is not called even once.
                 d.removeScriptEventListeners();
             });
             d.addScriptEventListener(1, [&](EventContext*) { calls.push_back("never"); });
         },
         {"own", "own"},
         1},
        {"a listener replacing itself by tag keeps running safely",
         [&](Dispatcher& d, std::vector<std::string>& calls) {
             d.addEventListener(1, [&](EventContext*) {
                 std::string word = "old";
                 // The replacement goes into the slot the walk has just passed, so it is not
                 // called in this dispatch: the first logs "old", the second "new", and the list
                 // never grows beyond one slot.
                 d.addEventListener(1, [&](EventContext*) { calls.push_back("new"); }, tagA);
                 calls.push_back(word);
             }, tagA);
         },
         {"old", "new"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher* d = new Dispatcher();
        std::vector<std::string> calls;
        // The callbacks hold d and calls by reference and outlive setup; both refer to objects of
        // this loop pass, which last until the dispatcher is released.
        c.setup(*d, calls);
        d->dispatchEvent(1);
        // The first dispatch makes the edits and the second shows what they left, which is why
        // most expected logs hold two rounds.
        d->dispatchEvent(1);
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(d->getListenerEntryCount(), c.entriesAfter);
        d->release();
    }
}

TEST(UIEventDispatcher, NestedDispatchErasesOnlyAtDepthZero) {
    Dispatcher* d = new Dispatcher();
    int inner = 0;
    size_t entriesInside = 0;
    d->addEventListener(2, [&](EventContext*) { ++inner; });
    d->addEventListener(1, [&](EventContext*) {
        // The outer dispatch is running, so the type 2 entry is only marked and the pending erase
        // is noted.
        d->removeEventListener(2);
        d->dispatchEvent(2);  // nested: the emptied entry is met but the outer dispatch still runs
        // The nested dispatch brought the depth from 2 back to 1, not 0, so erasing had to wait
        // and both slots are still counted. An erase here would shift the slots under the outer
        // walk.
        entriesInside = d->getListenerEntryCount();
    });
    d->dispatchEvent(1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(entriesInside, 2u);
    // The outer walk passed slot 0 before it was emptied and so never met it empty; the noted
    // pending erase is what removes it at depth 0.
    EXPECT_EQ(d->getListenerEntryCount(), 1u);
    d->release();
}

// An exception out of a listener ends the dispatch as a return would: the
// nesting count, the dispatch depth and the held reference all come back, so
// later dispatches run and removals erase at once.
TEST(UIEventDispatcher, ListenerExceptionEndsTheDispatch) {
    Dispatcher* d = new Dispatcher();
    int ran = 0;
    d->addEventListener(1, [&](EventContext*) {
        ++ran;
        throw std::runtime_error("listener");
    });
    // Goes past the nesting limit on purpose: if a throw kept its nesting count, the later
    // dispatches would only log a line, no exception would come out and ran would fall short of
    // times.
    const int times = UIEventDispatcher::kMaxNestedDispatches + 10;
    for (int i = 0; i < times; ++i) EXPECT_THROW(d->dispatchEvent(1), std::runtime_error);
    EXPECT_EQ(ran, times);
    d->removeEventListener(1);
    // Zero slots proves the depth is back at 0, since with a dispatch still counted the removal
    // would only have marked the entry.
    EXPECT_EQ(d->getListenerEntryCount(), 0u);
    // Each dispatch holds a reference while it runs; one lost per throw would show here as a count
    // above 1.
    EXPECT_EQ(d->getReferenceCount(), 1u);
    d->release();
}

TEST(UIEventDispatcher, DispatchResultDataAndEmptyList) {
    Dispatcher* d = new Dispatcher();
    // An empty list returns false before a context is even built.
    EXPECT_FALSE(d->dispatchEvent(UIEventType::DragStart));
    int payload = 7;
    void* seenData = nullptr;
    std::string seenValue;
    cocos2d::Ref* seenSender = nullptr;
    int seenType = -1;
    d->addEventListener(UIEventType::DragStart, [&](EventContext* ctx) {
        seenData = ctx->getData();
        seenValue = ctx->getDataValue().asString();
        seenSender = ctx->getSender();
        seenType = ctx->getType();
        ctx->preventDefault();
    });
    // The result is the context's prevented flag, which is set by the preventDefault call in the
    // listener.
    EXPECT_TRUE(d->dispatchEvent(UIEventType::DragStart, &payload, cocos2d::Value("v")));
    EXPECT_EQ(seenData, &payload);
    EXPECT_EQ(seenValue, "v");
    EXPECT_EQ(seenSender, d);
    EXPECT_EQ(seenType, UIEventType::DragStart);
    // The list is not empty this time, but no key matches Click, and the fresh context does not
    // inherit the flag from the dispatch before.
    EXPECT_FALSE(d->dispatchEvent(UIEventType::Click));
    d->release();
}

TEST(UIEventDispatcher, ListenerMayReleaseItsDispatcher) {
    Dispatcher* d = new Dispatcher();
    bool after = false;
    // Drops the test's own reference. The count goes from 2 to 1, as the running dispatch holds
    // the other, and the object is destroyed when that dispatch lets go. Hence no release at the
    // end of this test.
    d->addEventListener(1, [d](EventContext*) { d->release(); });
    d->addEventListener(1, [&](EventContext*) { after = true; });
    d->dispatchEvent(1);  // the reference held across the listeners keeps it alive
    EXPECT_TRUE(after);
}

TEST(UIEventDispatcher, BubbleStopsAndSkips) {
    GComponent* root = makeOwned<GComponent>();
    GComponent* mid = makeOwned<GComponent>();
    GObject* leaf = makeOwned<GObject>();
    root->addChild(mid);
    mid->addChild(leaf);

    std::vector<std::string> calls;
    // Starts as a non-null value so that the null expected below can only come from the listener
    // having run.
    void* rootData = reinterpret_cast<void*>(1);
    std::string rootValue;
    root->addEventListener(UIEventType::Click, [&](EventContext* ctx) {
        calls.push_back("root");
        rootData = ctx->getData();
        rootValue = ctx->getDataValue().asString();
        EXPECT_EQ(ctx->getSender(), root);
    });
    // mid has no listeners: skipped, and the leaf's stop flag does not reach it
    int payload = 0;
    // The payload pointer is passed to show that bubbling drops it, while the value "link" does
    // arrive at the root.
    leaf->bubbleEvent(UIEventType::Click, &payload, cocos2d::Value("link"));
    EXPECT_EQ(calls, (std::vector<std::string>{"root"}));
    EXPECT_EQ(rootData, nullptr);
    EXPECT_EQ(rootValue, "link");

    calls.clear();
    leaf->addEventListener(UIEventType::Click, [&](EventContext* ctx) {
        calls.push_back("leaf");
        // The flag is read right after the leaf's own listeners have run, and the climb ends
        // before the parent is visited.
        ctx->stopPropagation();
    });
    leaf->bubbleEvent(UIEventType::Click);
    EXPECT_EQ(calls, (std::vector<std::string>{"leaf"}));

    // A stop at an object with entries of another type: the flag is reset there.
    calls.clear();
    leaf->removeEventListeners();
    mid->addEventListener(UIEventType::RollOver, [&](EventContext*) { calls.push_back("mid"); });
    // The list of mid is not empty, so it is walked with Click and calls nothing, as its entry
    // listens to RollOver. The climb then goes on to the root.
    leaf->bubbleEvent(UIEventType::Click);
    EXPECT_EQ(calls, (std::vector<std::string>{"root"}));

    root->release();
    mid->release();
    leaf->release();
}

TEST(UIEventDispatcher, BubbleEndsWhenTheParentIsDestroyed) {
    GComponent* root = makeOwned<GComponent>();
    GComponent* mid = makeOwned<GComponent>();
    GObject* leaf = makeOwned<GObject>();
    root->addChild(mid);
    // Leaves root with the only reference, so that the removeChild call in the leaf's listener
    // really destroys mid.
    mid->release();  // root holds it now
    mid->addChild(leaf);
    bool rootCalled = false;
    root->addEventListener(UIEventType::Click, [&](EventContext*) { rootCalled = true; });
    // The bubble looked up the leaf's parent before calling this listener and holds it weakly.
    // When mid dies the weak pointer turns null, so the climb ends instead of touching a destroyed
    // object.
    leaf->addEventListener(UIEventType::Click, [&](EventContext*) { root->removeChild(mid); });
    leaf->bubbleEvent(UIEventType::Click);  // mid is gone: the bubble ends there
    EXPECT_FALSE(rootCalled);
    EXPECT_EQ(leaf->getParent(), nullptr);
    root->release();
    leaf->release();
}

TEST(UIEventDispatcher, TouchCaptureOnlyWithInputAndOnlyOnTouchBegin) {
    // Touches are watched only while the processor has a record of them: touch 5 is down.
    GComponent* owner = makeOwned<GComponent>();
    InputProcessor processor(owner);
    cocos2d::Touch touch;
    touch.setTouchInfo(5, cocos2d::Vec2(1, 1), cocos2d::Vec2(1, 1));
    ASSERT_TRUE(processor.onTouchBegan(&touch));
    GObject* obj = makeOwned<GObject>();
    obj->addEventListener(UIEventType::TouchBegin, [](EventContext* ctx) { ctx->captureTouch(); });
    obj->addEventListener(UIEventType::Click, [](EventContext* ctx) { ctx->captureTouch(); });
    obj->addEventListener(UIEventType::TouchEnd, [](EventContext* ctx) { ctx->uncaptureTouch(); });

    // Outside input processing: ignored.
    obj->dispatchEvent(UIEventType::TouchBegin);
    // With no active processor the context has no input event, and a capture request without one
    // is dropped.
    EXPECT_TRUE(processor.getTouchMonitors(-1).empty());

    {
        // While this scope lasts, contexts take their input event from this processor, which is
        // what lets the listeners reach it.
        InputProcessor::ActiveScope scope(&processor);
        // The touch id 5 stored here is the one under which a capture is registered.
        processor.setInput(obj, cocos2d::Vec2(3.7f, 4.2f), 5);
        obj->dispatchEvent(UIEventType::Click);
        // The Click listener did ask for a capture, but asking counts only during TouchBegin.
        EXPECT_TRUE(processor.getTouchMonitors(5).empty());
        EXPECT_EQ(obj->dispatchEvent(UIEventType::TouchBegin), false);
        EXPECT_EQ(processor.getTouchMonitors(5), std::vector<GObject*>{obj});
        // The coordinate comes back as a whole number with the fraction cut off: 3.7 reads as 3,
        // not 4.
        EXPECT_EQ(processor.getRecentInput()->getX(), 3);
        // Unlike capturing, letting go is not tied to one event type, so it works from TouchEnd.
        obj->dispatchEvent(UIEventType::TouchEnd);
        EXPECT_TRUE(processor.getTouchMonitors(5).empty());
    }
    EXPECT_EQ(InputProcessor::getActiveProcessor(), nullptr);
    obj->release();
    processor.onTouchCancelled(&touch);
    owner->release();
}

// Entries without a callback count as removed: a dispatch that meets one
// (at its turn, not before or after) erases it at the end, as it erases
// removed ones; the same with listeners that name a subject.
TEST(UIEventDispatcher, EntriesWithoutCallbackGoWhenADispatchMeetsThem) {
    // The setup installs listeners only through the function it is given, so one table serves for
    // lists with and without subjects.
    struct Case {
        const char* name;
        std::function<void(const std::function<void(int, EventCallback, const EventTag&)>&, Dispatcher&,
                           std::vector<std::string>&)>
            setup;
        std::vector<std::string> expected;
        size_t entriesAfterFirst;   // after a dispatch of type 1
        size_t entriesAfterSecond;  // after one of a type nobody listens to
    };
    const EventTag tagA(reinterpret_cast<const void*>(0x10));
    // With a subject the tag's address also goes to a prefetch, which does not fault on an invalid
    // address.
    const EventTag tagB(reinterpret_cast<const void*>(0x20));
    // An empty std::function gives its slot the empty key, whatever the event type. Storing one
    // does not note a pending erase, so such a slot goes only after a walk has met it or when some
    // removal has asked for an erase.
    const EventCallback none;
    const std::vector<Case> cases = {
        {"met, of another type",
         [&](auto& add, Dispatcher&, std::vector<std::string>& calls) {
             // The slot's type is 2, yet the dispatch of type 1 meets it at index 0, because the
             // empty key hides the type. It is erased at the end of that dispatch.
             add(2, none, tagB);
             add(1, [&](EventContext*) { calls.push_back("a"); }, tagA);
         },
         {"a"},
         1,
         1},
        {"emptied after its turn: stays until the next dispatch",
         [&](auto& add, Dispatcher&, std::vector<std::string>& calls) {
             add(1, [&](EventContext*) { calls.push_back("b"); }, tagB);
             add(1, [&](EventContext*) {
                 calls.push_back("empties b");
                 // Slot 0 has already been passed, so this walk never sees it empty and both slots
                 // remain. The dispatch of type 3 then meets it and brings the count down to 1.
                 add(1, none, tagB);
             }, tagA);
         },
         {"b", "empties b"},
         2,
         1},
        {"emptied before its turn: met",
         [&](auto& add, Dispatcher&, std::vector<std::string>& calls) {
             add(1, [&](EventContext*) {
                 calls.push_back("empties b");
                 // The same edit with the order reversed: b is now in slot 1, still ahead of the
                 // walk, so it is met empty and erased by the first dispatch.
                 add(1, none, tagB);
             }, tagA);
             add(1, [&](EventContext*) { calls.push_back("b"); }, tagB);
         },
         {"empties b"},
         1,
         1},
        {"given a callback before its turn: runs and stays",
         [&](auto& add, Dispatcher&, std::vector<std::string>& calls) {
             add(1, [&](EventContext*) {
                 calls.push_back("revives b");
                 // Slot 1 starts out empty and gets its key back before its turn, so the walk
                 // finds an ordinary type 1 listener and has nothing to erase.
                 add(1, [&](EventContext*) { calls.push_back("b"); }, tagB);
             }, tagA);
             add(1, none, tagB);
         },
         {"revives b", "b"},
         2,
         2},
        {"added during the dispatch: not met by it",
         [&](auto& add, Dispatcher&, std::vector<std::string>& calls) {
             add(1, [&](EventContext*) {
                 calls.push_back("adds");
                 // Appended at index 1 while the walk stops at the starting count of 1, so the
                 // first dispatch leaves 2 slots and the second erases the empty one.
                 add(1, none, tagB);
             }, tagA);
         },
         {"adds"},
         2,
         1},
    };
    // Shared by all cases and released after the last dispatcher, since a dispatch calls into the
    // subjects of listeners it has not reached yet.
    GObject* subject = makeOwned<GObject>();
    // The two passes take different loops in the dispatcher, one that scans the keys and one that
    // also issues memory hints, and both must give the same calls and counts.
    for (const bool withSubject : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withSubject ? " (subjects)" : ""));
            Dispatcher* d = new Dispatcher();
            std::vector<std::string> calls;
            // A named object rather than a temporary, because the callbacks keep a reference to it
            // and call it again during the dispatches.
            const std::function<void(int, EventCallback, const EventTag&)> add =
                [d, subject, withSubject](int type, EventCallback cb, const EventTag& tag) {
                    d->addEventListener(type, cb, tag, withSubject ? subject : nullptr);
                };
            c.setup(add, *d, calls);
            d->dispatchEvent(1);
            EXPECT_EQ(calls, c.expected);
            EXPECT_EQ(d->getListenerEntryCount(), c.entriesAfterFirst);
            // No listener has type 3, so nothing runs, but the walk still reads every slot and
            // erases the empty ones it meets.
            d->dispatchEvent(3);
            EXPECT_EQ(d->getListenerEntryCount(), c.entriesAfterSecond);
            d->release();
        }
    }
    subject->release();
}
