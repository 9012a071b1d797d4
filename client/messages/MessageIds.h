#pragma once
// Names of message ids, money types and monster kinds, for logs, debug lines
// and the script side of actor actions. Every lookup returns a constant text
// that lives as long as the program ("" when unknown).
#include <cstddef>
#include <cstdint>

namespace zrmsgids {
struct MessageIdEntry {
    int32_t id;
    const char* name;
    const char* description;
};
extern const MessageIdEntry kMessageIds[];  // sorted by id
extern const size_t kMessageIdCount;
}  // namespace zrmsgids

const char* GetMessageName(int32_t id);
const char* GetMessageDescription(int32_t id);
const char* GetMoneyTypeName(uint32_t type);
const char* GetMonsterKindName(uint32_t kind);

// Logs a message that a service received but does not use, by its name:
// "<source>(<line>): ZR>>MSG>> 未使用协议(<name>)".
void LogUnusedMessage(const char* source, int line, int32_t id);
