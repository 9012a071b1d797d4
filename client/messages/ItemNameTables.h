#pragma once
// The fixed name tables of items: item-type names (EIT_) and their display
// texts, attribute-type names (EIAT_) and skill names. Plain lookups over
// constant tables, callable from any thread. Returned texts are constants of
// the program.
#include <cstdint>
#include <string_view>

// Result of the name-to-code lookups for a name that has no row.
constexpr int32_t kUnknownItemCode = -9999999;

// Item types: 44 rows, codes 0..43.
constexpr int32_t kItemTypeCount = 44;
// Exact, case-sensitive name → code; kUnknownItemCode when no row matches.
int32_t GetEitCode(const char* name);
// The EIT_ name of a code; "" outside 0..43.
const char* GetEitName(int32_t code);
// The display text of a code; "" outside 0..43.
const char* GetEitText(int32_t code);

// Attribute types: 470 rows, codes -1..11264 (sparse).
constexpr int32_t kItemAttrNameCount = 470;
// The EIAT_ name of a code; "" for a code without a row.
const char* GetEiatName(int32_t code);
// The name the item record's users ask for: the same table.
inline const char* GetItemAttrTypeName(int32_t code) { return GetEiatName(code); }
// Exact inverse of GetEiatName over its rows; kUnknownItemCode for any other name.
int32_t GetEiatCode(std::string_view name);

// Skill id → name (UTF-8 bytes and their count); "未知技能" for an id without a row.
std::string_view GetSkillNameById(int32_t id);
