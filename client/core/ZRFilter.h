#pragma once
// Sensitive-word filter over "Config/Filter.xml": a yes/no check, the same check
// with a message box for input fields, and masking of every occurrence with '*'.
// Words are kept by length in flat blocks, in file order; the Level 1 words are
// also indexed in an Aho-Corasick automaton so a text is scanned once rather than
// once per word, while the masking order of the word list is kept.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZRService.h"

struct FilterWordBucket {
    uint32_t capacity = 0;  // words
    uint32_t count = 0;
    std::unique_ptr<char[]> block;  // length * capacity bytes
};

struct FilterWordTable {
    static constexpr int kBuckets = 32;
    std::array<FilterWordBucket, kBuckets> buckets{};  // by length in bytes; 0 unused
    std::vector<std::string> longWords;               // 32 bytes or more

    void Append(const std::string& word);
    std::string_view Word(int length, uint32_t index) const {
        return std::string_view(buckets[static_cast<size_t>(length)].block.get() + static_cast<size_t>(length) * index,
                                static_cast<size_t>(length));
    }
    void SortLongWords();
    void ShrinkBuckets();
    size_t WordCount() const;
};

class FilterMatcher;

class ZRFilter : public ZRService {
public:
    ZRFilter();
    ~ZRFilter() override;

    void configFileQuery(int mode, std::vector<std::string>& names) override;
    bool configFileLoad(int mode, std::vector<std::string>& names) override;

    // 0 done, 1 not well-formed XML, 2 no "Data" element, 3 a Level other than 0 or 1.
    int LoadWords(const char* data, size_t length);

    bool IsAllowed(const char* text) const;
    bool CheckInput(const char* text) const;
    std::string MaskText(const char* text) const;

    std::string Normalize(std::string_view text) const;
    bool ContainsWord(std::string_view text) const;
    std::string MaskWords(std::string_view text) const;

    const std::string& GetFileName() const { return m_fileName; }
    const FilterWordTable& GetTable(int level) const { return m_tables[level != 0 ? 1 : 0]; }

    static const char* const kRefusedText;  // "您输入了敏感内容！"

private:
    void RebuildMatcher();

    std::string m_fileName;
    FilterWordTable m_tables[2];
    std::array<uint8_t, 128> m_charMap{};
    std::unique_ptr<FilterMatcher> m_matcher;  // Level 1 only
};
