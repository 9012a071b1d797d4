/*
 * Parses Cell elements into two word tables by level, builds an automaton from table 1, and runs
 * folded input through it to refuse or mask text. LoadWords fills the tables and then calls
 * RebuildMatcher, because the matcher is a copy and sees no later change to them. Each query first
 * passes through Normalize, which may drop bytes, so hits are positions in a shorter string that
 * MaskWords maps back by walking the original. Word ids follow the masking order, so sorting hits
 * by id replays the list.
 */
#include "core/ZRFilter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <tinyxml2.h>

#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/UIMessageBoxWnd.h"

const char* const ZRFilter::kRefusedText = "您输入了敏感内容！";

namespace {


// Must not exceed FilterWordTable::kBuckets, since Append uses any shorter length directly as a
// bucket index.
constexpr size_t kLongWordLength = 32;

}  // namespace

// ---- word table ----

void FilterWordTable::Append(const std::string& word) {
    size_t n = word.size();
    if (n == 0) return;
    if (n >= kLongWordLength) {
        longWords.push_back(word);
        return;
    }
    FilterWordBucket& b = buckets[n];
    if (b.count == b.capacity) {
        // Capacity runs 0, 32, 128, 512, so the first 3-byte word allocates 96 bytes. A bucket
        // that an earlier load shrank to 2 words grows to 8.
        uint32_t grown = b.capacity == 0 ? 32u : b.capacity * 4u;
        std::unique_ptr<char[]> block(new char[n * grown]);
        if (b.count != 0) std::memcpy(block.get(), b.block.get(), n * b.count);
        b.block = std::move(block);
        b.capacity = grown;
    }
    // No terminator is stored; the bucket index is the length. Views handed out by Word() dangle
    // once a block is replaced here or in ShrinkBuckets.
    std::memcpy(b.block.get() + n * b.count, word.data(), n);
    ++b.count;
}

// Longest first, so a shorter long word can't mask part of a longer one before its turn. The sort
// is stable to keep file order among equal lengths.
void FilterWordTable::SortLongWords() {
    std::stable_sort(longWords.begin(), longWords.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void FilterWordTable::ShrinkBuckets() {
    for (size_t n = 1; n < buckets.size(); ++n) {
        FilterWordBucket& b = buckets[n];
        if (b.capacity == b.count) continue;
        std::unique_ptr<char[]> block;
        if (b.count != 0) {
            block.reset(new char[n * b.count]);
            std::memcpy(block.get(), b.block.get(), n * b.count);
        }
        b.block = std::move(block);
        b.capacity = b.count;
    }
}

// Duplicates count separately, as Append does not look for an existing copy.
size_t FilterWordTable::WordCount() const {
    size_t total = longWords.size();
    for (const auto& b : buckets) total += b.count;
    return total;
}

// ---- matcher ----

// Aho-Corasick over the Level 1 words. Word ids are their positions in the
// masking order: long words in list order, then lengths 31 down to 1, each bucket
// in stored order.
class FilterMatcher {
public:
    struct Word {
        std::string text;
        bool isLong;
        bool hasStar;  // may match bytes that masking turned into '*'
    };

    explicit FilterMatcher(const FilterWordTable& table) {
        for (const std::string& w : table.longWords) Add(w, true);
        for (int k = FilterWordTable::kBuckets - 1; k >= 1; --k) {
            for (uint32_t i = 0; i < table.buckets[static_cast<size_t>(k)].count; ++i) {
                Add(std::string(table.Word(k, i)), false);
            }
        }
        // Links need the complete trie, so they come after the last Add. With no words at all,
        // this call still creates the root that Scan reads.
        BuildLinks();
    }

    const std::vector<Word>& words() const { return m_words; }
    const std::vector<uint32_t>& starWords() const { return m_starWords; }

    // Calls visit(wordId, endIndexExclusive) for every occurrence; stops early when
    // visit returns false.
    template <typename Visit>
    void Scan(std::string_view text, Visit&& visit) const {
        int32_t state = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            uint8_t c = static_cast<uint8_t>(text[i]);
            state = Step(state, c);
            // Reports the words ending at this byte, longest first. With "abc" and "bc" loaded,
            // reading "abc" stops in the state for "abc", reports it, then follows dict to "bc";
            // both get end index 3. The root ends the walk and holds no word, because Append
            // refuses empty ones.
            for (int32_t s = m_nodes[static_cast<size_t>(state)].out ? state : m_nodes[static_cast<size_t>(state)].dict;
                 s > 0; s = m_nodes[static_cast<size_t>(s)].dict) {
                for (uint32_t id : m_outputs[static_cast<size_t>(s)]) {
                    if (!visit(id, i + 1)) return;
                }
            }
        }
    }

private:
    struct Node {
        std::vector<std::pair<uint8_t, int32_t>> next;  // sorted by byte
        // State for the longest proper suffix of this one that is also a trie path.
        int32_t fail = 0;
        int32_t dict = 0;  // nearest proper suffix state with words, 0 for none
        bool out = false;
    };

    // Returns -1 when there is no edge. The binary search relies on Add inserting edges in byte
    // order.
    int32_t Child(int32_t state, uint8_t c) const {
        const auto& next = m_nodes[static_cast<size_t>(state)].next;
        auto it = std::lower_bound(next.begin(), next.end(), c,
                                   [](const std::pair<uint8_t, int32_t>& p, uint8_t v) { return p.first < v; });
        return (it != next.end() && it->first == c) ? it->second : -1;
    }

    // Falls back through ever shorter suffixes until one can take the byte. The loop ends because
    // each fail link leads to a shallower state and the root answers 0 itself.
    int32_t Step(int32_t state, uint8_t c) const {
        for (;;) {
            int32_t child = Child(state, c);
            if (child >= 0) return child;
            if (state == 0) return 0;
            state = m_nodes[static_cast<size_t>(state)].fail;
        }
    }

    void Add(const std::string& w, bool isLong) {
        uint32_t id = static_cast<uint32_t>(m_words.size());
        bool star = w.find('*') != std::string::npos;
        m_words.push_back(Word{w, isLong, star});
        if (star) m_starWords.push_back(id);
        if (m_nodes.empty()) {
            m_nodes.emplace_back();
            m_outputs.emplace_back();
        }
        int32_t state = 0;
        for (unsigned char c : w) {
            int32_t child = Child(state, c);
            if (child < 0) {
                // This is the index the new node will get. The edge is inserted before
                // emplace_back, which may reallocate m_nodes and invalidate the reference next.
                child = static_cast<int32_t>(m_nodes.size());
                auto& next = m_nodes[static_cast<size_t>(state)].next;
                auto it = std::lower_bound(next.begin(), next.end(), c,
                                           [](const std::pair<uint8_t, int32_t>& p, uint8_t v) { return p.first < v; });
                next.insert(it, {c, child});
                m_nodes.emplace_back();
                m_outputs.emplace_back();
            }
            state = child;
        }
        m_nodes[static_cast<size_t>(state)].out = true;
        // A word listed twice ends in the same state under two ids, hence a list per state.
        m_outputs[static_cast<size_t>(state)].push_back(id);
    }

    void BuildLinks() {
        if (m_nodes.empty()) {
            m_nodes.emplace_back();
            m_outputs.emplace_back();
        }
        std::vector<int32_t> queue;
        for (const auto& [c, child] : m_nodes[0].next) queue.push_back(child);
        // Breadth-first order: a node's links are computed from shallower nodes, whose fail and
        // dict are then final. Children of the root keep the default 0 for both.
        for (size_t head = 0; head < queue.size(); ++head) {
            int32_t s = queue[head];
            for (const auto& [c, child] : m_nodes[static_cast<size_t>(s)].next) {
                int32_t f = m_nodes[static_cast<size_t>(s)].fail;
                int32_t target;
                for (;;) {
                    // Looks for the parent's longest suffix that can be extended by c. For "ab"
                    // and "bc", node "ab" starts from the fail of "a", the root, finds its child
                    // "b" and links there.
                    target = Child(f, c);
                    if (target >= 0 || f == 0) break;
                    f = m_nodes[static_cast<size_t>(f)].fail;
                }
                if (target < 0 || target == child) target = 0;
                Node& n = m_nodes[static_cast<size_t>(child)];
                n.fail = target;
                const Node& fn = m_nodes[static_cast<size_t>(target)];
                // Skips suffix states without words, so Scan visits only states that have
                // something to report.
                n.dict = fn.out ? target : fn.dict;
                queue.push_back(child);
            }
        }
    }

    std::vector<Node> m_nodes;
    // Parallel to m_nodes: both grow together and share the state index.
    std::vector<std::vector<uint32_t>> m_outputs;
    std::vector<Word> m_words;
    // Ascending, since Add hands out ids in order; MaskWords merges this list with its sorted hits
    // on that basis.
    std::vector<uint32_t> m_starWords;
};

// ---- service ----

ZRFilter::ZRFilter() : m_fileName("Config/Filter.xml") {
    // Identity mapping until a load succeeds, so case and punctuation count until then. Byte 0
    // maps to 0 and is dropped from the start.
    for (size_t c = 0; c < m_charMap.size(); ++c) m_charMap[c] = static_cast<uint8_t>(c);
    // Gives queries a matcher to dereference before any load.
    RebuildMatcher();
}

// Defined here because deleting through the unique_ptr needs FilterMatcher to be a complete type.
ZRFilter::~ZRFilter() = default;

void ZRFilter::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_fileName);
    ZRService::configFileQuery(mode, names);
}

bool ZRFilter::configFileLoad(int mode, std::vector<std::string>& names) {
    NotifySceneFileLoad(m_fileName, 0.0f);
    cocos2d::Data data = ZRFile::LoadZrcData(m_fileName, true);
    if (data.isNull() || data.getSize() <= 0) return false;
    LoadWords(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    NotifySceneFileLoad(m_fileName, 1.0f);
    return ZRService::configFileLoad(mode, names);
}

int ZRFilter::LoadWords(const char* data, size_t length) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (data == nullptr || doc.Parse(data, length) != tinyxml2::XML_SUCCESS) return 1;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Data");
    if (root == nullptr) return 2;
    int result = 0;
    // The first element must be a Cell, but the unnamed NextSiblingElement then accepts elements
    // of any name.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Cell"); e != nullptr; e = e->NextSiblingElement()) {
        int level = e->IntAttribute("Level", 0);
        // The unsigned cast turns -1 into a huge value, so one comparison rejects both sides of
        // 0..1. It runs before the string test, so even a Cell without a word can stop the load.
        if (static_cast<unsigned>(level) > 1u) {
            result = 3;
            break;
        }
        const char* word = e->Attribute("String");
        if (word == nullptr || *word == '\0') continue;
        m_tables[level].Append(word);
    }
    if (result == 0) {
        static const char kLower[] = "qwertyuioplkjhgfdsazxcvbnm";
        static const char kUpper[] = "QWERTYUIOPLKJHGFDSAZXCVBNM";
        // The two strings pair up by position, which is the only order that matters.
        for (size_t i = 0; i < 26; ++i) m_charMap[static_cast<uint8_t>(kUpper[i])] = static_cast<uint8_t>(kLower[i]);
        m_charMap[' '] = 0;
        for (int c = 33; c < 127; ++c) {
            // These four ranges are the ASCII punctuation. Digits, letters, control bytes and 127
            // keep their mapping, so a tab still separates the letters of a word.
            if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126))
                m_charMap[static_cast<size_t>(c)] = 0;
        }
        for (FilterWordTable& t : m_tables) {
            t.SortLongWords();
            t.ShrinkBuckets();
        }
    }
    // Words were added either way (a bad Level keeps the ones before it).
    RebuildMatcher();
    return result;
}

void ZRFilter::RebuildMatcher() { m_matcher = std::make_unique<FilterMatcher>(m_tables[1]); }

std::string ZRFilter::Normalize(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        uint8_t b = static_cast<uint8_t>(ch);
        // Bytes of multi-byte UTF-8 characters pass unchanged, which keeps those characters whole
        // and lets m_charMap have just 128 entries.
        if (b >= 0x80) {
            out.push_back(ch);
        } else {
            uint8_t m = m_charMap[b];
            if (m != 0) out.push_back(static_cast<char>(m));
        }
    }
    return out;
}

bool ZRFilter::ContainsWord(std::string_view text) const {
    std::string m = Normalize(text);
    const size_t n = m.size();
    const auto& words = m_matcher->words();
    bool found = false;
    m_matcher->Scan(m, [&](uint32_t id, size_t) {
        // Long words are only looked for in texts longer than 32 normalized bytes.
        if (words[id].isLong && n <= kLongWordLength) return true;
        found = true;
        return false;
    });
    return found;
}

std::string ZRFilter::MaskWords(std::string_view text) const {
    std::string m = Normalize(text);
    const size_t n = m.size();
    const auto& words = m_matcher->words();
    const auto& starWords = m_matcher->starWords();

    // Occurrences in the unmasked text, in masking order (word, then position).
    std::vector<std::pair<uint32_t, uint32_t>> hits;
    // Scan delivers hits by end position. Words with '*' are left out, because whether they match
    // depends on what has been masked by their turn.
    m_matcher->Scan(m, [&](uint32_t id, size_t end) {
        const FilterMatcher::Word& w = words[id];
        if (!w.hasStar && !(w.isLong && n <= kLongWordLength))
            hits.emplace_back(id, static_cast<uint32_t>(end - w.text.size()));
        return true;
    });
    std::sort(hits.begin(), hits.end());

    // Kept apart from m because the text may hold '*' of its own while folding is off; such a byte
    // is not a masked one.
    std::vector<bool> masked(n, false);
    bool found = false;
    auto maskRange = [&](size_t p, size_t k) {
        for (size_t i = p; i < p + k; ++i) {
            m[i] = '*';
            masked[i] = true;
        }
        found = true;
    };
    // A word without '*' can't match a masked byte, so an original hit still stands exactly when
    // none of its bytes has been masked.
    auto unmasked = [&](size_t p, size_t k) {
        for (size_t i = p; i < p + k; ++i)
            if (masked[i]) return false;
        return true;
    };
    // Words holding '*' can match bytes masked earlier, so they are compared with
    // the current text at their turn.
    auto applyStarWord = [&](uint32_t id) {
        const FilterMatcher::Word& w = words[id];
        const size_t k = w.text.size();
        if (k > n) return;
        if (w.isLong) {
            if (n <= kLongWordLength) return;
            size_t p = m.find(w.text);
            if (p != std::string::npos) maskRange(p, k);
            return;
        }
        // Advances one byte at a time over the current text. With "abc" and "a*", "aabc" first
        // becomes "a***", and then "a*" matches at 0 and gives "****".
        for (size_t p = 0; p + k <= n; ++p) {
            if (std::memcmp(m.data() + p, w.text.data(), k) == 0) maskRange(p, k);
        }
    };

    size_t nextStar = 0;
    uint32_t longDone = UINT32_MAX;  // the long word whose first occurrence was masked
    for (const auto& [id, start] : hits) {
        while (nextStar < starWords.size() && starWords[nextStar] < id) applyStarWord(starWords[nextStar++]);
        const FilterMatcher::Word& w = words[id];
        if (w.isLong && longDone == id) continue;
        // For "aa" in "aaaaa" the hits start at 0, 1, 2 and 3; 1 and 3 overlap masked bytes,
        // leaving "****a".
        if (!unmasked(start, w.text.size())) continue;
        maskRange(start, w.text.size());
        if (w.isLong) longDone = id;
    }
    while (nextStar < starWords.size()) applyStarWord(starWords[nextStar++]);

    if (!found) return std::string(text);
    std::string out;
    out.reserve(text.size());
    // Index into m, advanced only for bytes Normalize kept. The output therefore has the input's
    // byte length, and a masked 3-byte character becomes three stars.
    size_t j = 0;
    for (char ch : text) {
        uint8_t b = static_cast<uint8_t>(ch);
        if (b < 0x80 && m_charMap[b] == 0) {
            out.push_back(ch);
        } else {
            out.push_back(m[j] == '*' ? '*' : ch);
            ++j;
        }
    }
    return out;
}

// Null counts as empty text, which is allowed since no stored word is empty.
bool ZRFilter::IsAllowed(const char* text) const { return !ContainsWord(text != nullptr ? text : ""); }

bool ZRFilter::CheckInput(const char* text) const {
    if (IsAllowed(text)) return true;
    // The refusal replaces any open box. The new box shows only over a running
    // scene; opening it drops the keys held while typing.
    UIMessageBoxWnd::CloseCurrent();
    if (g_pEngine == nullptr || g_pEngine->m_pCurrentScene.load() == nullptr) return false;
    UIMessageBoxWnd::createByType(kRefusedText, UIMessageBoxWnd::kTypeOk);
    return false;
}

std::string ZRFilter::MaskText(const char* text) const { return MaskWords(text != nullptr ? text : ""); }
