/*
 * Tests folding, masking, long words, load codes, config loading and the refusal box, mostly on
 * small word lists built in memory. Filter turns cells into XML through Xml and loads them, so the
 * cases go through the real parser. A randomised test compares MaskText with ReferenceMask, which
 * shares only Normalize and the word tables with the code under test. The last two tests change
 * process-wide state, namely search paths, the presenter and the engine pointer, and restore or
 * clear it at their end.
 */
#include "core/ZRFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/MessageBoxPresenterFake.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "engine/CCFileUtils.h"
#include "testing/TempDir.h"

namespace {

// Words go in unescaped, so they must not contain '&', '<' or a double quote.
std::string Xml(const std::vector<std::pair<int, std::string>>& cells) {
    std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Data>\n";
    for (const auto& [level, word] : cells) {
        x += "  <Cell Level=\"" + std::to_string(level) + "\" String=\"" + word + "\"/>\n";
    }
    return x + "</Data>\n";
}

// The expected code is a parameter because a load that stops with 3 still leaves a usable filter.
// EXPECT is needed here, as ASSERT can't be used in a function that returns a value.
std::unique_ptr<ZRFilter> Filter(const std::vector<std::pair<int, std::string>>& cells, int expected = 0) {
    auto f = std::make_unique<ZRFilter>();
    std::string x = Xml(cells);
    EXPECT_EQ(f->LoadWords(x.data(), x.size()), expected);
    return f;
}

TEST(ZRFilter, FoldingStrippingAndMasking) {
    auto f = Filter({{1, "abc"}, {0, "zzz"}, {1, "敏感"}, {1, "Upper"}, {1, "a.b"}});
    struct Case {
        const char* text;
        bool allowed;
        const char* masked;
    };
    // Masked text keeps the dropped bytes: "A.b-C" folds to "abc", and only the three kept bytes
    // become stars. The two Chinese characters take six stars, one for each UTF-8 byte.
    for (const Case& c : {Case{"A.b-C", false, "*.*-*"},
                          {"xabcx", false, "x***x"},
                          {"hello", true, "hello"},
                          {"zzz", true, "zzz"},          // Level 0 words are not consulted
                          {"Upper upper", true, "Upper upper"},  // a word with capitals never matches
                          {"a.b", true, "a.b"},  // the word "a.b" holds a dropped character: never matches
                          {"ab", true, "ab"},
                          {"这是敏感词", false, "这是******词"},
                          {"", true, ""}}) {
        EXPECT_EQ(f->IsAllowed(c.text), c.allowed) << c.text;
        EXPECT_EQ(f->MaskText(c.text), c.masked) << c.text;
    }
}

TEST(ZRFilter, OverlapsAndOrder) {
    // Longer words go first; bytes already masked no longer match.
    auto f = Filter({{1, "ab"}, {1, "abc"}});
    // "abc" masks bytes 0 to 2. Then "ab" has hits at 0 and 3, the first overlapping masked bytes
    // and the second free, so all five go.
    EXPECT_EQ(f->MaskText("abcab"), "*****");
    auto g = Filter({{1, "ab"}, {1, "bc"}});
    EXPECT_EQ(g->MaskText("abc"), "**c");  // same length: stored order, "bc" then overlaps a masked byte
    auto h = Filter({{1, "aa"}});
    EXPECT_EQ(h->MaskText("aaaaa"), "****a");
    // The spaces are dropped before matching, leaving "aaa": the hit at 0 is masked and the one at
    // 1 overlaps it. The spaces return when the original is walked.
    EXPECT_EQ(h->MaskText("a a a"), "* * a");
}

TEST(ZRFilter, LongWords) {
    const std::string w32(32, 'q');
    // Uses other letters than w32, so neither long word can match inside the other.
    const std::string w40 = std::string(20, 'r') + std::string(20, 's');
    auto f = Filter({{1, w32}, {1, w40}});
    EXPECT_TRUE(f->IsAllowed(w32.c_str()));  // exactly 32 normalized bytes: not looked for
    EXPECT_EQ(f->MaskText(w32.c_str()), w32);
    EXPECT_FALSE(f->IsAllowed((w32 + "x").c_str()));
    // With 33 normalized bytes the long word is looked for and found at position 1, so the leading
    // "x" survives.
    EXPECT_EQ(f->MaskText(("x" + w32).c_str()), "x" + std::string(32, '*'));
    // Punctuation does not count towards the 32.
    EXPECT_TRUE(f->IsAllowed((w32 + "!!").c_str()));
    // Only the first occurrence of a long word is masked.
    std::string twice = w32 + "-" + w32;
    EXPECT_EQ(f->MaskText(twice.c_str()), std::string(32, '*') + "-" + w32);
    // ASSERT rather than EXPECT, because the next line indexes the vector.
    ASSERT_EQ(f->GetTable(1).longWords.size(), 2u);
    EXPECT_EQ(f->GetTable(1).longWords[0], w40);  // longest first
}

TEST(ZRFilter, LoadResults) {
    ZRFilter f;
    const char* notXml = "<Data><Cell";
    EXPECT_EQ(f.LoadWords(notXml, strlen(notXml)), 1);
    const char* noData = "<Other/>";
    EXPECT_EQ(f.LoadWords(noData, strlen(noData)), 2);
    // Both failures return before any word is appended.
    EXPECT_EQ(f.GetTable(1).WordCount(), 0u);
    // Every element after the first Cell counts, whatever its name; empty or
    // missing strings are skipped; a non-integer Level reads as 0.
    const char* mixed =
        "<Data><Other Level=\"1\" String=\"pre\"/><Cell Level=\"1\" String=\"one\"/><Item Level=\"1\" String=\"two\"/>"
        "<Cell Level=\"1\" String=\"\"/><Cell Level=\"1\"/><Cell Level=\"x\" String=\"zero\"/></Data>";
    EXPECT_EQ(f.LoadWords(mixed, strlen(mixed)), 0);
    EXPECT_EQ(f.GetTable(1).WordCount(), 2u);
    EXPECT_EQ(f.GetTable(0).WordCount(), 1u);
    EXPECT_FALSE(f.IsAllowed("two"));
    EXPECT_TRUE(f.IsAllowed("pre"));
    // Buckets are shrunk to their count.
    EXPECT_EQ(f.GetTable(1).buckets[3].capacity, 2u);
}

TEST(ZRFilter, BadLevelStopsBeforeFolding) {
    // One value above the range and one below it, since LoadWords tests both ends with a single
    // comparison.
    for (int bad : {2, -1}) {
        auto f = Filter({{1, "ab"}, {1, std::string(33, 'z')}, {1, std::string(34, 'y')}, {bad, "cd"}, {1, "ef"}}, 3);
        // "ab" and the two long words precede the bad level; "cd" and "ef" are not stored.
        EXPECT_EQ(f->GetTable(1).WordCount(), 3u);
        // Not folded, punctuation counted.
        EXPECT_TRUE(f->IsAllowed("AB"));
        EXPECT_TRUE(f->IsAllowed("a.b"));
        EXPECT_FALSE(f->IsAllowed("xaby"));
        EXPECT_TRUE(f->IsAllowed("ef"));
        // A sorted list would put the 34-byte word first.
        EXPECT_EQ(f->GetTable(1).longWords[0].size(), 33u);  // file order kept
        // Without folding the text's own stars stay in the normalized string, and they neither
        // block the hit on "ab" nor change in the output.
        EXPECT_EQ(f->MaskText("*ab*"), "****");
    }
}

TEST(ZRFilter, StartsEmptyAndLoadsAdd) {
    ZRFilter f;
    EXPECT_TRUE(f.IsAllowed("anything"));
    EXPECT_EQ(f.MaskText("anything"), "anything");
    std::string a = Xml({{1, "foo"}}), b = Xml({{1, "bar"}});
    f.LoadWords(a.data(), a.size());
    // Both words have 3 bytes and share a bucket: the first load shrinks it to capacity 1, this
    // one grows it to 4 and shrinks it to 2.
    f.LoadWords(b.data(), b.size());
    EXPECT_EQ(f.MaskText("foo bar"), "*** ***");
}

// The masking rules written out directly, one word at a time, to check the
// automaton against.
std::string ReferenceMask(const ZRFilter& f, const std::string& text) {
    std::string m = f.Normalize(text);
    const size_t n = m.size();
    const FilterWordTable& t = f.GetTable(1);
    bool found = false;
    // The same length limit as in MaskWords, counted on normalized bytes.
    if (n > 32) {
        for (const std::string& w : t.longWords) {
            if (w.size() > n) continue;
            size_t p = m.find(w);
            if (p != std::string::npos) {
                found = true;
                for (size_t i = 0; i < w.size(); ++i) m[p + i] = '*';
            }
        }
    }
    for (int k = 31; k >= 1; --k) {
        for (uint32_t i = 0; i < t.buckets[static_cast<size_t>(k)].count; ++i) {
            std::string_view w = t.Word(k, i);
            if (static_cast<size_t>(k) > n) continue;
            for (size_t p = 0; p + static_cast<size_t>(k) <= n; ++p) {
                // Compares with m as masked so far, so overlaps and words holding '*' need no
                // special handling here.
                if (std::string_view(m).substr(p, static_cast<size_t>(k)) == w) {
                    found = true;
                    for (size_t q = 0; q < static_cast<size_t>(k); ++q) m[p + q] = '*';
                }
            }
        }
    }
    if (!found) return text;
    std::string out;
    size_t j = 0;
    for (char ch : text) {
        // The character map is private, but Normalize works byte by byte, so an empty result for
        // one byte shows that it is dropped.
        std::string one = f.Normalize(std::string(1, ch));
        if (one.empty()) {
            out.push_back(ch);
        } else {
            out.push_back(m[j] == '*' ? '*' : ch);
            ++j;
        }
    }
    return out;
}

TEST(ZRFilter, AutomatonAgreesWithWordByWordMasking) {
    // The fixed seed repeats the same lists and texts on every run, so a failure can be
    // reproduced.
    std::mt19937 rng(12345);
    // 'a' and 'b' appear twice to make hits frequent; the last three characters are ones folding
    // drops.
    const std::string alphabet = "abcab*. ";
    auto randomText = [&](size_t len, const std::string& letters) {
        std::string s;
        for (size_t i = 0; i < len; ++i) s.push_back(letters[rng() % letters.size()]);
        return s;
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<std::pair<int, std::string>> cells;
        // Lengths 1 to 4 over three letters give many overlapping words and some duplicates.
        for (int i = 0; i < 12; ++i) cells.emplace_back(1, randomText(1 + rng() % 4, "abc"));
        cells.emplace_back(1, randomText(32 + rng() % 3, "ab"));
        cells.emplace_back(1, "a*");  // can match bytes masked earlier
        cells.emplace_back(1, "**b");
        auto f = Filter(cells);
        for (int i = 0; i < 30; ++i) {
            std::string text = randomText(rng() % 60, alphabet);
            // Checks up to 1200 texts, 40 lists with 30 each, and stops at the first mismatch.
            ASSERT_EQ(f->MaskText(text.c_str()), ReferenceMask(*f, text)) << text;
        }
    }
}

TEST(ZRFilter, ConfigFileLoadAndQuery) {
    zrtest::TempDir dir{"filter"};
    auto* fu = cocos2d::FileUtils::getInstance();
    auto oldPaths = fu->getOriginalSearchPaths();
    // Only the temporary directory is searched, so a real Config/Filter.xml can't satisfy the load
    // that should fail.
    fu->setSearchPaths({dir.path() + "/"});
    fu->purgeCachedEntries();
    ZRFilter f;
    std::vector<std::string> names;
    f.configFileQuery(0, names);
    EXPECT_EQ(names, std::vector<std::string>{"Config/Filter.xml"});
    EXPECT_FALSE(f.configFileLoad(0, names));  // no file
    dir.write("Config/Filter.xml", Xml({{1, "bad"}}));
    // Forget earlier path lookups, so that the file just written is looked up afresh.
    fu->purgeCachedEntries();
    EXPECT_TRUE(f.configFileLoad(0, names));
    // The upper-case text shows that the load also switched folding on.
    EXPECT_FALSE(f.IsAllowed("BAD"));
    fu->setSearchPaths(oldPaths);
}

// Counts the held-key clears the refusal box asks of the screen.
struct KeyClearCounter : MessageBoxPresenterFake {
    int clears = 0;
    void ClearPressedKeys() override { ++clears; }
};

TEST(ZRFilter, CheckInputShowsTheRefusalBox) {
    auto f = Filter({{1, "bad"}});
    KeyClearCounter presenter;
    IMessageBoxPresenter* previousPresenter = UIMessageBoxWnd::GetPresenter();
    UIMessageBoxWnd::SetPresenter(&presenter);
    EXPECT_TRUE(f->CheckInput("good"));
    // Without a current scene no box is made, and an open one still goes.
    UIMessageBoxWnd::createByType("open", UIMessageBoxWnd::kTypeOkCancel);
    // Discards whatever opening the first box counted, so the next check sees only what CheckInput
    // causes.
    presenter.clears = 0;
    EXPECT_FALSE(f->CheckInput("bad"));
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(presenter.clears, 0);
    // Over a scene the refusal replaces the open box and clears the held keys.
    ZREngine engine;
    g_pEngine = &engine;
    // A non-null marker, not a real scene; CheckInput only compares the pointer with null.
    engine.m_pCurrentScene = reinterpret_cast<ZRSceneObject*>(0x1000);
    UIMessageBoxWnd::createByType("open", UIMessageBoxWnd::kTypeOkCancel);
    presenter.clears = 0;
    EXPECT_FALSE(f->CheckInput("so bad"));
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "您输入了敏感内容！");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), UIMessageBoxWnd::kTypeOk);
    EXPECT_EQ(presenter.clears, 1);
    UIMessageBoxWnd::CloseCurrent();
    engine.m_pCurrentScene = nullptr;
    // The engine is a local object, so the global pointer must not outlive this test.
    g_pEngine = nullptr;
    // The counter is local too, and has to be replaced before it goes out of scope.
    UIMessageBoxWnd::SetPresenter(previousPresenter);
}

}  // namespace
