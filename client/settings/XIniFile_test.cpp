/*
 * Exercises the INI document through small texts: each test loads a string, then checks lookups,
 * the modified flag or the printed result. Print, Load and Value wrap the stream and lookup calls
 * the tests share. Loading lines marks a document as modified, so most tests clear the flag at the
 * end and leave the destructor nothing to write. The release test works with real files in a
 * temporary directory, and its later blocks depend on the file written by the first.
 */
#include "settings/XIniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testing/TempDir.h"

namespace {

std::string Print(const xini_file_t& f) {
    std::ostringstream out;
    f.print(out);
    return out.str();
}

void Load(xini_file_t& f, const std::string& text) {
    std::istringstream in(text);
    f.load_stream(in);
}

// Returns marker texts instead of failing, so a mismatch shows whether the section or the key was
// absent. The key is passed on untrimmed.
std::string Value(xini_file_t& f, const std::string& section, const std::string& key) {
    xini_section_t* s = f.find_section(section);
    if (!s) return "<no section>";
    xini_keyvalue_t* kv = s->find_key(key);
    return kv ? kv->value : "<no key>";
}

TEST(XIni, InlineCommentStaysInValue) {
    xini_file_t f;
    Load(f, "a=1\n[Setup]\nX = 1 ; on\n");
    // The unnamed section for lines before the first header counts as one of the two.
    ASSERT_EQ(f.sections().size(), 2u);
    EXPECT_EQ(f.sections()[0]->name(), "");
    EXPECT_EQ(Value(f, "", "a"), "1");
    EXPECT_EQ(Value(f, "Setup", "X"), "1 ; on");
    EXPECT_TRUE(f.is_modified());
    // Blanks around '=' are not kept, and the empty line comes from print(), which separates the
    // sections.
    EXPECT_EQ(Print(f), "a=1\n\n[Setup]\nX=1 ; on\n");
    f.set_modified(false);
}

TEST(XIni, SectionNamesIgnoreCaseAndBrackets) {
    xini_file_t f;
    Load(f, "[ Setup ]\nA=1\n[setup]\nB=2\nA=3\n");
    ASSERT_EQ(f.sections().size(), 2u);  // unnamed + Setup
    xini_section_t* s = f.sections()[1];
    EXPECT_EQ(s->name(), "Setup");
    EXPECT_EQ(f.get_section("[Setup]"), s);
    EXPECT_EQ(f.get_section("  setup \t"), s);
    EXPECT_EQ(s->key_count(), 2u);
    EXPECT_EQ(Value(f, "SETUP", "A"), "1");  // first occurrence wins
    EXPECT_EQ(Value(f, "Setup", "B"), "2");
    EXPECT_TRUE(s->has_key(" a "));
    EXPECT_EQ(s->find_key(" a "), nullptr);  // find_key does not trim
    f.set_modified(false);
}

TEST(XIni, LineKinds) {
    xini_file_t f;
    // Five lines leave no key behind: "=v" has an empty key, "novalue" has no '=', "a;b" and "c#d"
    // hold comment signs, and "y=1" is lost after the header "[x]". That leaves one key in the
    // unnamed section.
    Load(f,
         "key==v\n=v\nnovalue\na;b=1\nc#d=2\n[x]y=1\n[S]trailing text\n[Setup\n"
         "[k]=v\nq=\"quoted\" # tail\n#hash\n;semi\n");
    EXPECT_EQ(Value(f, "", "key"), "=v");
    xini_section_t* unnamed = f.find_section("");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->key_count(), 1u);
    EXPECT_NE(f.find_section("x"), nullptr);
    xini_section_t* s = f.find_section("S");
    ASSERT_NE(s, nullptr);
    // "[Setup" without ']' and without '=' is dropped; "[k]=v" is a header too.
    EXPECT_EQ(f.find_section("Setup"), nullptr);
    EXPECT_NE(f.find_section("k"), nullptr);
    EXPECT_EQ(Value(f, "k", "q"), "\"quoted\" # tail");
    EXPECT_EQ(Print(f), "key==v\n\n[x]\n\n[S]\n\n[k]\nq=\"quoted\" # tail\n#hash\n;semi\n");
    f.set_modified(false);
}

TEST(XIni, RepeatedSectionMerges) {
    xini_file_t f;
    Load(f, "[Setup]\nA=1\n[Other]\nZ=9\n[SETUP]\nA=2\nB=3\n");
    ASSERT_EQ(f.sections().size(), 3u);
    EXPECT_EQ(Value(f, "Setup", "A"), "1");
    EXPECT_EQ(Value(f, "Setup", "B"), "3");
    // The second "[SETUP]" puts a blank into Setup before B=3 is added, and its A=2 is dropped as
    // a duplicate. The blank before "[Other]" is made by print().
    EXPECT_EQ(Print(f), "[Setup]\nA=1\n\nB=3\n\n[Other]\nZ=9\n");
    f.set_modified(false);
}

TEST(XIni, CrLfReadsLikeLf) {
    xini_file_t a, b;
    Load(a, "; top\r\n[Setup]\r\nA = 1\r\n\r\n[Settings]\r\nB=2");
    Load(b, "; top\n[Setup]\nA = 1\n\n[Settings]\nB=2\n");
    // Trimming removes the carriage return before a line is classified, so a line holding just
    // "\r" also counts as blank.
    EXPECT_EQ(Print(a), Print(b));
    EXPECT_EQ(Value(a, "Settings", "B"), "2");  // last line without a line feed
    a.set_modified(false);
    b.set_modified(false);
}

TEST(XIni, EmptyStream) {
    xini_file_t f;
    Load(f, "");
    ASSERT_EQ(f.sections().size(), 1u);
    // The unnamed section is created before anything is read, so it exists even here, but it holds
    // no nodes.
    EXPECT_TRUE(f.sections()[0]->nodes().empty());
    EXPECT_FALSE(f.is_modified());
    EXPECT_EQ(Print(f), "");
}

TEST(XIni, GetKeyAndRename) {
    xini_file_t f;
    Load(f, "[S]\nA=1\nB=2\n");
    // Loading set the flag; it is cleared so the checks below show which calls set it again.
    f.set_modified(false);
    xini_section_t* s = f.get_section("S");
    xini_keyvalue_t* c = s->get_key(" C ");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->key, "C");
    EXPECT_EQ(c->value, "");
    EXPECT_TRUE(c->created);
    EXPECT_FALSE(s->find_key("A")->created);
    EXPECT_TRUE(s->has_key("c"));
    EXPECT_FALSE(f.is_modified());
    EXPECT_EQ(s->get_key("c"), c);
    // "a=b" must be refused as a whole. Shortened to "a" it would hit the existing key A.
    for (const char* bad : {"", "a;b", "x#", "a=b", "[q]"}) EXPECT_EQ(s->get_key(bad), nullptr) << bad;
    EXPECT_EQ(s->key_count(), 3u);
    EXPECT_EQ(Print(f), "[S]\nA=1\nB=2\nC=\n");

    xini_keyvalue_t* a = s->find_key("A");
    EXPECT_FALSE(s->rename_child(a, "b"));
    EXPECT_FALSE(s->rename_child(a, "B"));
    EXPECT_FALSE(f.is_modified());
    EXPECT_TRUE(s->rename_child(a, "a"));  // same name in another case: no change
    EXPECT_EQ(a->key, "A");
    EXPECT_FALSE(f.is_modified());
    EXPECT_TRUE(s->rename_child(a, "D"));
    EXPECT_TRUE(f.is_modified());
    EXPECT_EQ(s->find_key("A"), nullptr);
    // The renamed key keeps its node, so the pointer taken before the rename stays valid.
    EXPECT_EQ(s->find_key("d"), a);

    xini_section_t* t = f.get_section("T");
    // "S" already holds this name in another case. T was made by get_section and is renamed in the
    // index as well.
    EXPECT_FALSE(f.rename_child(t, "s"));
    EXPECT_TRUE(f.rename_child(t, "U"));
    EXPECT_EQ(f.find_section("u"), t);
    // A name cut at ']' finds the section of the shorter name.
    EXPECT_EQ(f.get_section("S]x"), s);
    f.set_modified(false);
}

TEST(XIni, CommentBlocksAcrossHeaders) {
    struct Case {
        const char* text;
        const char* printed;
    };
    // In the last case the output ends with an empty line: only the comment moves to A, and B
    // keeps the blank that stood above it.
    for (const Case& c : {
             // Directly under the last key: stays with its section.
             Case{"[A]\nk=1\n; about B\n[B]\nx=1\n", "[A]\nk=1\n; about B\n\n[B]\nx=1\n"},
             // Separated by a blank line: carried to the next section.
             {"[A]\nk=1\n\n; about B\n[B]\nx=1\n", "[A]\nk=1\n\n; about B\n[B]\nx=1\n"},
             // Only comments before the first header.
             {"; head\n\n; about A\n[A]\nk=1\n", "; head\n\n; about A\n[A]\nk=1\n"},
             // Merged section: the block goes to the end of the earlier one.
             {"[A]\nk=1\n[B]\nx=1\n\n; more A\n[a]\nm=2\n", "[A]\nk=1\n\n; more A\n\nm=2\n\n[B]\nx=1\n\n"},
         }) {
        xini_file_t f;
        Load(f, c.text);
        EXPECT_EQ(Print(f), c.printed) << c.text;
        f.set_modified(false);
    }
}

TEST(XIni, SecondLoadContinuesInLastSection) {
    xini_file_t f;
    Load(f, "[S]\nA=1\n");
    // The second text starts without a header, so B=2 joins S after a separating blank. The
    // repeated "[S]" is the current section already and adds no further blank.
    Load(f, "B=2\n[S]\nA=3\n");
    EXPECT_EQ(Value(f, "S", "B"), "2");
    EXPECT_EQ(Value(f, "S", "A"), "1");
    EXPECT_EQ(Print(f), "[S]\nA=1\n\nB=2\n");
    f.set_modified(false);
}

TEST(XIni, ReleaseWritesOnlyWhenModified) {
    zrtest::TempDir dir{"xini"};
    {
        xini_file_t f;
        // Loading marks the document, which is enough for release() to write it.
        Load(f, "[S]\nA = 1\n");
        f.set_path(dir.file("out.ini"));
        // The prefix is the UTF-8 byte-order mark and goes out ahead of the first line.
        f.set_prefix("\xEF\xBB\xBF");
        EXPECT_TRUE(f.release());
        EXPECT_TRUE(f.sections().empty());
        EXPECT_FALSE(f.is_modified());
    }
    EXPECT_EQ(dir.read("out.ini"), "\xEF\xBB\xBF[S]\nA=1\n");
    {
        // Unmodified: nothing written.
        dir.write("keep.ini", "original");
        xini_file_t f;
        Load(f, "[S]\nA=2\n");
        // With the flag down release() skips the write and just empties the document, so the path
        // set below stays untouched.
        f.set_modified(false);
        f.set_path(dir.file("keep.ini"));
        EXPECT_TRUE(f.release());
    }
    EXPECT_EQ(dir.read("keep.ini"), "original");
    {
        // A path that cannot be written: false, document unchanged; the destructor
        // still frees everything.
        xini_file_t f;
        Load(f, "[S]\nA=2\n");
        // The parent directory does not exist, so opening the temporary file already fails and the
        // flag stays set.
        f.set_path(dir.file("missing/dir/x.ini"));
        EXPECT_FALSE(f.release());
        EXPECT_EQ(f.sections().size(), 2u);
        EXPECT_TRUE(f.is_modified());
    }
    {
        std::ifstream in(dir.file("out.ini"));
        xini_file_t f;
        // With the mark in front the first line no longer starts with '[', and having no '=' it is
        // dropped. A=1 then lands in the unnamed section.
        f.load_stream(in);
        // The byte-order mark is not recognised: it stays on the first line.
        EXPECT_EQ(f.find_section("S"), nullptr);
        f.set_modified(false);
    }
}

}  // namespace
