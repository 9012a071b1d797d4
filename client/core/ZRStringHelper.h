#pragma once
// Cutting, testing and comparing byte strings, small number lists and folders.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCGeometry.h"

// Appends every non-empty piece between delimiters; returns the vector's size.
// 0 without touching the vector when the text or the delimiter set is empty.
size_t SplitByAnyOf(std::vector<std::string>& out, const std::string& text, const std::string& delims);
// Appends each non-empty piece that, trimmed, is an integer text (read with atoi).
size_t SplitIntsByAnyOf(std::vector<int32_t>& out, const std::string& text, const std::string& delims);
// Empties the vector and cuts the text into pieces of the width (last one shorter);
// a text shorter than the width, or width 0, gives no pieces.
size_t SplitFixedWidth(std::vector<std::string>& out, const std::string& text, size_t width);
// Returns the rest of the text after its first token.
std::string SplitFirstToken(const std::string& text, std::string& token, const std::string& separators);
size_t ParseIntListCsv(const std::string& text, std::vector<int32_t>& out);
cocos2d::Vec2 ParseVec2(const std::string& text);
// "1, 3, 5..9": single integers and lo..hi ranges (lo < hi).
bool IntInListText(int32_t value, const std::string& list);

bool IsIntegerString(const std::string& text);
bool IsNumberString(const std::string& text);
bool InRange(int64_t value, int64_t low, int64_t high);
bool StringEquals(const char* a, const char* b, int count, bool ignoreCase);
bool ContainsText(const char* needle, const char* haystack);
// Byte-wise search of part in text: an empty part is found in any non-empty
// text; nothing is found in an empty text.
bool StringContains(const std::string& text, const std::string& part);

std::string Trim(const std::string& text);
// printf "%f" of the value (six decimals, as 1.500000), however long; the
// workbook cell reader's text of a decimal cell.
std::string DoubleToFixedText(double value);
// An empty search text returns the text unchanged.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to, bool ignoreCase);
std::string ToLowerCopy(const std::string& text);
// Lowers A-Z in place; a null or empty input gives a constant empty text.
const char* StringToLowerInPlace(char* text);
// Copies text[first..last] into dest (size bytes, always terminated), moved inward
// so that no double-byte character is cut; never reads past the text or writes
// past dest.
char* SubstrDbcs(char* dest, size_t destSize, const std::string& text, int first, int last);
int64_t HexToInt(const std::string& text);
uint32_t ParseHexColor(const std::string& text);

// Erases what follows the last occurrence of ch (keeps ch); false when absent.
bool TruncateAtLastChar(std::string& text, char ch);
// The path up to and including its last '/'; without '/' unchanged (and logged).
std::string GetDirectoryOfPath(const std::string& path);
// Text before the last '\\', or before the last '/' when there is no '\\'; else "".
std::string ParentDirectory(const std::string& path);
// Folder of the running program, without a trailing separator.
std::string ProgramDirectory();
bool MakeDirs(const std::string& path);

// Job names: 0 "战士", 1 "法师", 2 "道士", 99 "无职业"; any other job the empty text.
std::string GetJobName(int32_t job);
// The job name of jobs 0 to 2 followed by "男" (gender 0) or "女" (any other
// gender); empty for any other job.
std::string GetJobGenderLabel(int32_t job, int32_t gender);
