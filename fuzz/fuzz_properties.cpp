// Reads arbitrary bytes as properties text; an accepted tree is walked with
// every getter (null names and null outputs included) and must stay within
// the nesting bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/CCLog.h"
#include "engine/CCProperties.h"

namespace {

// Parses the input into a tree, then visits it depth first, reading each namespace's properties
// before its children. The getters called without a name read the property that getNextProperty
// last moved to, so they belong inside that loop.
void PropertiesFuzzWalk(cocos2d::Properties* ns, int depth) {
    // The root counts as 0, so depth 32 still passes and 33 aborts.
    if (depth > 32) std::abort();
    (void)ns->getNamespace();
    (void)ns->getId();
    while (const char* name = ns->getNextProperty()) {
        (void)ns->getType();
        (void)ns->getString();
        (void)ns->getInt(name);
        (void)ns->getLong();
        (void)ns->getFloat(name);
        (void)ns->getBool();
        cocos2d::Vec4 v4;
        (void)ns->getVec4(name, &v4);
        (void)ns->getColor(name, &v4);
        (void)ns->getVec2(nullptr, nullptr);
        cocos2d::Mat4 m;
        (void)ns->getMat4(name, &m);
        cocos2d::Quaternion q;
        (void)ns->getQuaternionFromAxisAngle(name, &q);
        (void)ns->getVariable(name);
    }
    while (cocos2d::Properties* child = ns->getNextNamespace()) PropertiesFuzzWalk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser installs the empty log hook once, on the first input.
    static const bool quiet = [] {
        cocos2d::setLogHook([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size > (1u << 20)) return 0;
    std::unique_ptr<cocos2d::Properties> root(
        cocos2d::Properties::createFromText(reinterpret_cast<const char*>(data), size));
    // Refused text gives a null root, which is a normal outcome.
    if (root) PropertiesFuzzWalk(root.get(), 0);
    return 0;
}
