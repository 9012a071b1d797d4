/*
 * Drives nodes, actions, components and object ids by hand and compares the counters and logs they
 * leave behind. A test makes a node with new, calls onEnter and onExit itself, and advances time
 * through the shared director. Objects made with new start with a reference the test owns and must
 * release. The director and the script engine manager are singletons shared between tests, so each
 * test has to undo what it registers there.
 */
#include "engine/CCAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCComponent.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCScriptSupport.h"

namespace {

using namespace cocos2d;

// The step is passed in, so time moves by a fixed 0.016 per call, whatever the clock says.
void frame() { Director::getInstance()->mainLoop(0.016f); }

TEST(ActionManagerTest, ActionsWaitForARunningNodeAndEndWithIt) {
    auto* node = new Node();
    int calls = 0;
    node->runAction(CallFuncN::create([&calls, node](Node* target) {
        EXPECT_EQ(target, node);
        ++calls;
    }));
    // The node has not entered yet, so this frame must leave the action waiting: calls stays 0
    // while the action still counts as running.
    frame();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    node->onEnter();
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    // A node destroyed with a pending action takes the action with it.
    node->runAction(CallFuncN::create([&calls](Node*) { ++calls; }));
    node->onExit();
    node->release();
    // Steps once more after the release; a surviving action would raise calls to 2.
    frame();
    EXPECT_EQ(calls, 1);

    // A cloned call keeps its function.
    auto* other = new Node();
    other->onEnter();
    auto* original = CallFuncN::create([&calls](Node*) { calls += 10; });
    // Only the clone is run, so calls goes from 1 to 11. A clone without its function would leave
    // 1.
    other->runAction(original->clone());
    frame();
    EXPECT_EQ(calls, 11);
    other->onExit();
    other->release();
}

// Writes "name:event" to a log it borrows, so the log must outlive the component. The name is read
// at each event, so it has to be set before the component is added.
class RecordingComponent : public Component {
public:
    explicit RecordingComponent(std::vector<std::string>* log) : _log(log) {}
    void onEnter() override { _log->push_back(getName() + ":enter"); }
    void onExit() override { _log->push_back(getName() + ":exit"); }
    void update(float) override { _log->push_back(getName() + ":update"); }
    void onAdd() override { _log->push_back(getName() + ":add"); }
    void onRemove() override { _log->push_back(getName() + ":remove"); }

private:
    std::vector<std::string>* _log;
};

TEST(ComponentTest, NodeForwardsItsLifeToComponents) {
    std::vector<std::string> log;
    auto* node = new Node();
    auto* c = new RecordingComponent(&log);
    c->setName("c");
    EXPECT_TRUE(node->addComponent(c));
    EXPECT_FALSE(node->addComponent(c));  // the name is taken
    EXPECT_FALSE(node->addComponent(nullptr));
    EXPECT_EQ(node->getComponent("c"), c);
    EXPECT_EQ(c->getOwner(), node);
    EXPECT_TRUE(node->isUpdateScheduled());
    node->onEnter();
    frame();
    node->onExit();
    EXPECT_TRUE(node->removeComponent("c"));
    EXPECT_FALSE(node->removeComponent("c"));
    // The exact match also shows that the refused second add and the failed second remove
    // triggered no callback.
    EXPECT_EQ(log, (std::vector<std::string>{"c:add", "c:enter", "c:update", "c:exit", "c:remove"}));
    EXPECT_EQ(c->getOwner(), nullptr);
    // The node has given back the reference it took, leaving the test's own.
    EXPECT_EQ(c->getReferenceCount(), 1u);
    c->release();
    node->release();
}

// Drops a sibling component (its last owner is the node) from inside one phase.
class DroppingComponent : public RecordingComponent {
public:
    DroppingComponent(std::vector<std::string>* log, std::string phase, std::string victim)
        : RecordingComponent(log), _phase(std::move(phase)), _victim(std::move(victim)) {}
    void onEnter() override {
        // Logs first, so this component's entry precedes the sibling's removal.
        RecordingComponent::onEnter();
        drop("enter");
    }
    void onExit() override {
        RecordingComponent::onExit();
        drop("exit");
    }
    void update(float dt) override {
        RecordingComponent::update(dt);
        drop("update");
    }

private:
    void drop(const std::string& phase) {
        // Acts in the one chosen phase; the owner is null once this component has left its node.
        if (phase == _phase && getOwner() != nullptr) getOwner()->removeComponent(_victim);
    }
    std::string _phase, _victim;
};

TEST(ComponentTest, AComponentDroppedByAnEarlierOneInTheSamePhaseIsStillValid) {
    for (const char* phase : {"enter", "exit", "update"}) {
        std::vector<std::string> log;
        auto* node = new Node();
        auto* a = new DroppingComponent(&log, phase, "b");
        a->setName("a");
        auto* b = new RecordingComponent(&log);
        b->setName("b");
        // a precedes b both in order of adding and by name.
        node->addComponent(a);
        node->addComponent(b);
        a->release();
        b->release();  // the node holds the only reference to b
        node->onEnter();
        frame();
        node->onExit();
        // b left the node during the phase; whatever it was told, it was alive when told.
        EXPECT_EQ(node->getComponent("b"), nullptr) << phase;
        // Looks for one entry instead of comparing the whole log, since whether b still hears of
        // the phase is left open.
        EXPECT_NE(std::find(log.begin(), log.end(), "b:remove"), log.end()) << phase;
        node->release();
    }
}

TEST(RefIdTest, EveryObjectGetsItsOwnIdAndNoScriptSlot) {
    auto* a = new Node();
    auto* b = new Node();
    EXPECT_NE(a->_ID, b->_ID);
    EXPECT_GT(b->_ID, a->_ID);
    EXPECT_EQ(a->_luaID, 0);
    a->release();
    b->release();
}

// Keeps the addresses it is told to forget; they are for comparing, not for dereferencing.
class CountingEngine : public ScriptEngineProtocol {
public:
    void forgetObject(Ref* object) override { forgotten.push_back(object); }
    void releaseHandler(int) override {}
    int duplicateHandler(int) override { return 0; }
    int runString(const char*) override { return 0; }
    int runScriptFile(const char*) override { return 0; }
    int callGlobalFunction(const char*) override { return 0; }
    int dispatchScriptEvent(ScriptEvent&) override { return 0; }
    bool onAssert(const char*) override { return false; }
    bool onParseConfig(int, const std::string&) override { return false; }
    bool isCalledFromScript() const override { return false; }
    std::vector<Ref*> forgotten;
};

TEST(RefIdTest, ObjectsKnownToScriptsAreForgottenWhenDestroyed) {
    CountingEngine engine;
    ScriptEngineManager::getInstance()->setScriptEngine(&engine);
    auto* known = new Node();
    // A fresh node has 0 here; a nonzero value marks it as known to scripts.
    known->_luaID = static_cast<int>(known->_ID);
    auto* unknown = new Node();
    // Converted while the node is alive; afterwards the pointer is only compared.
    Ref* knownAddress = known;
    known->release();
    unknown->release();
    // The engine lives on this stack frame, so it is unregistered before the ASSERT below, which
    // can leave the test early.
    ScriptEngineManager::getInstance()->removeScriptEngine(&engine);
    EXPECT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
    // Exactly one entry means the unknown node was not reported, and stopping here on failure
    // protects the index below.
    ASSERT_EQ(engine.forgotten.size(), 1u);
    EXPECT_EQ(engine.forgotten[0], knownAddress);
}

}  // namespace
