/*
 * Checks that mutants are repeatable, varied and within their length limits, and that lists and
 * dictionaries are read or refused with the right message. The mutant tests draw hundreds or
 * thousands of numbers from fixed seeds, so a pass or failure repeats exactly. Because of that, a
 * change to the order of random draws can upset the checks on variety even when each edit still
 * works. The file tests write small lists into a temporary directory and compare both the contents
 * read and the full error texts.
 */
#include "FuzzMutants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/TempDir.h"

namespace fs = std::filesystem;
using fuzzmutants::Bytes;

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Binary mode keeps the line ends as given, and the stream closes on return, so the file is
// complete before a reader opens it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace

// Element i is mutant number i, which lets a test compare a single At call with its place in the
// list.
std::vector<Bytes> Mutants(const fuzzmutants::MutantSource& source, size_t count) {
    std::vector<Bytes> out;
    for (size_t i = 0; i < count; ++i) out.push_back(source.At(i));
    return out;
}

// The smoke's verdict rests on this: the seed and the number alone decide a mutant.
TEST(FuzzMutants, TheSeedAndTheNumberAloneDecideAMutant) {
    // One input with a written number, one long run of a single byte and one empty input, so that
    // edits also meet data they can do nothing with.
    const std::vector<Bytes> inputs = {B("hello 1234 world"), B(std::string(300, '\x01')), B("")};
    const std::vector<std::string> words = {"PK\x03\x04"};
    const fuzzmutants::MutantSource source(inputs, words, 1);
    const auto first = Mutants(source, 500);
    // A second source built from equal arguments must agree, which shows that nothing depends on
    // the object itself or on earlier calls.
    EXPECT_EQ(first, Mutants(fuzzmutants::MutantSource(inputs, words, 1), 500));
    EXPECT_NE(first, Mutants(fuzzmutants::MutantSource(inputs, words, 2), 500));
    EXPECT_EQ(source.At(377), first[377]);  // in any order
    // Mutants, not copies: most differ from every input.
    const size_t changed = size_t(std::count_if(first.begin(), first.end(), [&](const Bytes& m) {
        return std::find(inputs.begin(), inputs.end(), m) == inputs.end();
    }));
    // The bound is 400 of 500 and not all, because an edit may have no effect, such as a byte
    // replaced by the same value.
    EXPECT_GT(changed, 400u);
    // Every kind of edit shows: written numbers change, dictionary words appear,
    // inputs get longer and shorter.
    const auto contains = [](const Bytes& m, const std::string& part) {
        return std::search(m.begin(), m.end(), part.begin(), part.end()) != m.end();
    };
    // Both words still stand but the digits between them have changed, as in "hello 255 world".
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const Bytes& m) {
        return contains(m, "hello ") && !contains(m, "123") && contains(m, " world");
    }));
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const Bytes& m) { return contains(m, words[0]); }));
    // The longest input has 300 bytes, so a longer mutant must have grown. The 16 below is the
    // length of "hello 1234 world".
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const Bytes& m) { return m.size() > 300; }));
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const Bytes& m) { return m.size() < 16; }));
}

TEST(FuzzMutants, LengthsStayWithinTheLongestInputOr4096) {
    struct Case {
        std::vector<Bytes> inputs;
        size_t limit;
    };
    // No input and an empty one both fall back to 4096, 4000 bytes stay under that floor, and 6000
    // raise the limit for mutants of the short "99" too.
    const Case cases[] = {
        {{}, 4096},
        {{B("")}, 4096},
        {{Bytes(4000, 'a')}, 4096},
        {{Bytes(6000, 'b'), B("99")}, 6000},
    };
    for (const Case& c : cases) {
        // A word of 200 bytes makes inputs grow quickly towards the limit.
        const fuzzmutants::MutantSource source(c.inputs, {std::string(200, 'w')}, 7);
        EXPECT_EQ(source.MaxLength(), c.limit);
        for (uint64_t i = 0; i < 2000; ++i) {
            // Never empty: the fuzzer would skip it and the count would not hold.
            const size_t size = source.At(i).size();
            ASSERT_GE(size, 1u) << c.inputs.size() << " inputs";
            ASSERT_LE(size, c.limit) << c.inputs.size() << " inputs";
        }
    }
}

TEST(FuzzMutants, DictionaryLines) {
    struct Case {
        std::string text;
        bool ok;
        std::vector<std::string> words;
        std::string error;
    };
    // The first text packs the accepted forms together: a comment, a name, hex escapes, a blank
    // line, escaped backslash and quote, a \r\n line end, an indent and a last line without a line
    // end.
    const Case cases[] = {
        {"# zip\nlocal_header=\"PK\\x03\\x04\"\n\n\"a\\\\b\\\"c\"\r\n  kw=\"<x>\"", true,
         {std::string("PK\x03\x04"), "a\\b\"c", "<x>"}, ""},
        {"", true, {}, ""},
        {"\"ok\"\nnot quoted\n", false, {"ok"}, "dictionary line 2 is not a quoted word"},
        {"\"bad \\q escape\"", false, {}, "dictionary line 1 is not a quoted word"},
        {"\"half \\x4\"", false, {}, "dictionary line 1 is not a quoted word"},
        {"\"word\" trailing", false, {}, "dictionary line 1 is not a quoted word"},
        {"\"", false, {}, "dictionary line 1 is not a quoted word"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_EQ(fuzzmutants::ParseDictionary(c.text, words, error), c.ok) << c.text;
        // Compared after failures too: "ok" stands before the bad second line and must still be in
        // the result.
        EXPECT_EQ(words, c.words) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The fuzzer's list file (commas) and a list with a path per line read alike;
// each failure names the file it could not use.
TEST(FuzzMutants, InputListsAndDictionaryFiles) {
    zrtest::TempDir dir{"mutants"};
    const fs::path root = dir.path();
    WriteText(root / "a", "first input 42");
    WriteText(root / "b", "");
    // No separator follows the last path, so this also covers the end of the list. The other list
    // has a blank line, which must not become an input.
    WriteText(root / "commas", (root / "a").string() + "," + (root / "b").string() + "," + (root / "a").string());
    WriteText(root / "lines", (root / "a").string() + "\n" + (root / "b").string() + "\n\n" + (root / "a").string() + "\n");
    WriteText(root / "dict", "w=\"WORD\"\n");
    WriteText(root / "badlist", (root / "missing").string() + "\n");
    WriteText(root / "baddict", "unquoted\n");
    // The empty file b must appear as an empty input in its place, and a, named twice, must appear
    // twice.
    const std::vector<Bytes> expected = {B("first input 42"), B(""), B("first input 42")};
    for (const char* list : {"commas", "lines"}) {
        std::vector<Bytes> inputs;
        std::string error;
        ASSERT_TRUE(fuzzmutants::ReadInputList((root / list).string(), inputs, error)) << error;
        EXPECT_EQ(inputs, expected) << list;
    }
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(fuzzmutants::ReadDictionary((root / "dict").string(), words, error)) << error;
    EXPECT_EQ(words, std::vector<std::string>{"WORD"});

    std::vector<Bytes> inputs;
    EXPECT_FALSE(fuzzmutants::ReadInputList((root / "nolist").string(), inputs, error));
    EXPECT_EQ(error, "cannot read " + (root / "nolist").string());
    // The list itself can be read here, so the message must name the missing input and not the
    // list.
    EXPECT_FALSE(fuzzmutants::ReadInputList((root / "badlist").string(), inputs, error));
    EXPECT_EQ(error, "cannot read " + (root / "missing").string());
    EXPECT_FALSE(fuzzmutants::ReadDictionary((root / "baddict").string(), words, error));
    EXPECT_EQ(error, (root / "baddict").string() + ": dictionary line 1 is not a quoted word");
    // An input beyond the limit is refused before it is read.
    fs::resize_file(root / "b", fuzzmutants::kMaxLength + 1);
    // File a is read first without trouble; b, now one byte over 1 << 20 = 1048576, makes the
    // whole call fail.
    EXPECT_FALSE(fuzzmutants::ReadInputList((root / "commas").string(), inputs, error));
    EXPECT_EQ(error, (root / "b").string() + " is longer than 1048576 bytes");
}
