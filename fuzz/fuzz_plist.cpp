// Reads arbitrary bytes as a property list; whatever is accepted must stay
// inside the nesting bound and survive being written and read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"

namespace {

int PlistFuzzDepth(const cocos2d::Value& v) {
    int deepest = 0;
    if (v.getType() == cocos2d::Value::Type::MAP) {
        for (const auto& kv : v.asValueMap()) deepest = std::max(deepest, PlistFuzzDepth(kv.second));
        return deepest + 1;
    }
    if (v.getType() == cocos2d::Value::Type::VECTOR) {
        for (const auto& e : v.asValueVector()) deepest = std::max(deepest, PlistFuzzDepth(e));
        return deepest + 1;
    }
    return 0;
}

const std::string& PlistFuzzFile() {
    static const std::string path = [] {
        cocos2d::setLogHook([](const std::string&) {});
        return "/tmp/zr-fuzz-plist-" + std::to_string(::getpid()) + ".plist";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const cocos2d::ValueMap m =
        files->getValueMapFromData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (m.empty()) return 0;
    const cocos2d::Value root(m);
    if (PlistFuzzDepth(root) > 64) std::abort();
    // What was read is written back and read again to the same shape.
    const std::string& path = PlistFuzzFile();
    if (!files->writeValueMapToFile(m, path)) std::abort();
    const cocos2d::ValueMap again = files->getValueMapFromFile(path);
    ::unlink(path.c_str());
    if (again.size() != m.size() || PlistFuzzDepth(cocos2d::Value(again)) != PlistFuzzDepth(root)) std::abort();
    return 0;
}
