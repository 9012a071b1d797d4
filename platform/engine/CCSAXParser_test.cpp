// Event order and content of the XML event reader, table-driven.
#include <gtest/gtest.h>

#include <string>

#include "engine/CCSAXParser.h"

using namespace cocos2d;

namespace {

// Writes every event as text: <name a=v>, </name>, [text].
class Trace : public SAXDelegator {
public:
    std::string out;
    void startElement(void*, const char* name, const char** atts) override {
        out += "<";
        out += name;
        // Names and values are walked in pairs until a null name, so the list must end in null.
        // Values go in without their quotes: x="1" y='2' is written as " x=1 y=2".
        for (const char** a = atts; a[0] != nullptr; a += 2) out += std::string(" ") + a[0] + "=" + a[1];
        out += ">";
    }
    void endElement(void*, const char* name) override { out += std::string("</") + name + ">"; }
    // Each call gets its own brackets, so text delivered in two pieces shows as [a][b] and not as
    // [ab].
    void textHandler(void*, const char* s, size_t len) override { out += "[" + std::string(s, len) + "]"; }
};

struct Row {
    const char* name;
    std::string xml;
    // The result expected of the parse; rows with false expect an empty trace.
    bool ok;
    const char* events;
};

}  // namespace

TEST(SAXParser, DeliversEventsInDocumentOrder) {
    // With the dummy element around it this nests 151 elements. The text is well-formed, so only
    // the depth limit can refuse it.
    const std::string deep = [] {
        std::string s;
        for (int i = 0; i < 150; ++i) s += "<b>";
        s += "x";
        for (int i = 0; i < 150; ++i) s += "</b>";
        return s;
    }();
    const Row rows[] = {
        {"nested", "<dummy>a<b x=\"1\" y='2'>b</b>c</dummy>", true, "<dummy>[a]<b x=1 y=2>[b]</b>[c]</dummy>"},
        {"empty element", "<dummy><br/></dummy>", true, "<dummy><br></br></dummy>"},
        {"five entities and numeric refs", "<r>&lt;&gt;&amp;&quot;&apos;&#20013;&#x41;</r>", true,
         "<r>[<>&\"'中A]</r>"},
        {"unknown entity stays text", "<r>&nbsp;</r>", true, "<r>[&nbsp;]</r>"},
        {"whitespace inside text kept", "<r> a  b </r>", true, "<r>[ a  b ]</r>"},
        {"blanks between tags kept", "<r><b>x</b> <a>y</a>\t\n<i/></r>", true,
         "<r><b>[x]</b>[ ]<a>[y]</a>[\t\n]<i></i></r>"},
        {"blank run inside an attribute value", "<r><a t=\"p> <q\">y</a></r>", true, "<r><a t=p> <q>[y]</a></r>"},
        {"private-use text read as it is", "<r>\xEE\x80\x80<b>x</b> <i/></r>", true,
         "<r>[\xEE\x80\x80]<b>[x]</b><i></i></r>"},
        {"unclosed tag", "<dummy>a<b>c</dummy>", false, ""},
        {"mismatched end", "<dummy></x></dummy>", false, ""},
        {"too deep", "<dummy>" + deep + "</dummy>", false, ""},
        {"attribute without quotes", "<r><font color=#fff>x</font></r>", false, ""},
    };
    for (const Row& row : rows) {
        // A new trace for each row, since the events are appended to one string.
        Trace trace;
        SAXParser parser;
        ASSERT_TRUE(parser.init("UTF-8"));
        parser.setDelegator(&trace);
        // The rows are const and parseIntrusive takes a writable buffer, so it gets a copy.
        std::string copy = row.xml;
        EXPECT_EQ(parser.parseIntrusive(copy.data(), copy.size()), row.ok) << row.name;
        // Compared for refused rows too: the empty trace shows that no start tag went out before
        // the error was found.
        EXPECT_EQ(trace.out, row.events) << row.name;
    }
}

TEST(SAXParser, ReadsOnlyUtf8AndTheGivenLength) {
    SAXParser parser;
    EXPECT_TRUE(parser.init("utf-8"));
    EXPECT_FALSE(parser.init("ISO-8859-1"));
    Trace trace;
    parser.setDelegator(&trace);
    const char text[] = "<r>ab</r>trailing garbage <<<";
    // The first nine bytes are the whole element (3 + 2 + 4). Reading past them would meet the
    // garbage and fail.
    EXPECT_TRUE(parser.parse(text, 9));
    EXPECT_EQ(trace.out, "<r>[ab]</r>");
}
