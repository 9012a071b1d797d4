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

// Attribute types: 470 rows, codes -1..11264 (sparse). EIAT_NONE is -1.
constexpr int32_t kItemAttrNameCount = 470;
constexpr int32_t kAttrNone = -1;
// The EIAT_ name of a code; "" for a code without a row.
const char* GetEiatName(int32_t code);
// The name the item record's users ask for: the same table.
inline const char* GetItemAttrTypeName(int32_t code) { return GetEiatName(code); }
// The display text of a code; "" for a code without a row.
const char* GetEiatText(int32_t code);

// Name -> code conversions of the configuration readers.
// The code of an exact, case-sensitive enumeration name; kUnknownItemCode for any
// other text. The codes 11008..11062 answer to both spellings, EIAT_VUV_* (the
// one GetEiatName gives) and EIAT_YAV_*.
int32_t AttrCodeFromEnumName(std::string_view name);
// An exact name, else NAME_n: n >= 1 after the last '_', NAME (at most 127 bytes)
// a name whose code is a multiple of 256; the code is NAME's code + n. Else
// kUnknownItemCode.
constexpr size_t kMaxAttrBaseNameBytes = 127;
int32_t AttrCodeFromName(std::string_view name);
// The reader of attribute columns: "" -> -1; a leading '+', '-' or digit -> the
// leading decimal number (saturated at 32 bits); a name or NAME_n; a known name
// with digits glued to its end -> its code + the digits; anything else -1.
int32_t AttrCodeFromText(std::string_view text);
// False for the codes that stay in an attribute list with a zero value.
bool AttrNeedsValue(int32_t code);

// The same conversions under the names the item windows use.
inline int32_t GetEiatCode(std::string_view name) { return AttrCodeFromEnumName(name); }
inline int32_t GetEiatCodeWithSuffix(std::string_view name) { return AttrCodeFromName(name); }
inline int32_t ParseItemAttrType(std::string_view text) { return AttrCodeFromText(text); }

// atoi's reading of a decimal text (leading white space, an optional sign, the
// digits up to the first other character; 0 when there are none), saturated at
// the 32-bit bounds instead of overflowing.
int32_t ParseLeadingInt32(std::string_view text);

// Skill id → name (UTF-8 bytes and their count); "未知技能" for an id without a row.
std::string_view GetSkillNameById(int32_t id);
