/*
 * Turns numeric ids into constant texts: message ids by binary search in the sorted table, money
 * types and monster kinds by direct array index. A miss gives an empty string, not null, so
 * LogUnusedMessage can pass the result straight to %s.
 */
#include "messages/MessageIds.h"

#include <algorithm>

#include "core/ZRLog.h"

namespace {

const zrmsgids::MessageIdEntry* FindEntry(int32_t id) {
    const auto* begin = zrmsgids::kMessageIds;
    const auto* end = begin + zrmsgids::kMessageIdCount;
    // Finds the first entry whose id is not below the wanted one; that may be a larger id or the
    // end, so both are checked.
    const auto* it = std::lower_bound(begin, end, id,
                                      [](const zrmsgids::MessageIdEntry& e, int32_t v) { return e.id < v; });
    return (it != end && it->id == id) ? it : nullptr;
}

// The position is the money type value, so reordering entries changes the names returned.
const char* const kMoneyTypes[] = {
    "无", "元宝", "金币", "金刚石", "灵符", "绑定金币", "绑定元宝", "绑定金刚石", "绑定灵符", "新游戏点", "荣誉值",
    "(MONEY_TYPE_COUNT)",
};

const char* const kMonsterKinds[] = {"none", "elite", "boss", "legend", "epic", "(EMT_MAX)"};

}  // namespace

const char* GetMessageName(int32_t id) {
    const auto* e = FindEntry(id);
    return e ? e->name : "";
}

const char* GetMessageDescription(int32_t id) {
    const auto* e = FindEntry(id);
    return e ? e->description : "";
}

const char* GetMoneyTypeName(uint32_t type) {
    return type < sizeof(kMoneyTypes) / sizeof(kMoneyTypes[0]) ? kMoneyTypes[type] : "";
}

const char* GetMonsterKindName(uint32_t kind) {
    return kind < sizeof(kMonsterKinds) / sizeof(kMonsterKinds[0]) ? kMonsterKinds[kind] : "";
}

void LogUnusedMessage(const char* source, int line, int32_t id) {
    cocos2d::log("%s(%d): ZR>>MSG>> 未使用协议(%s)", source, line, GetMessageName(id));
}
