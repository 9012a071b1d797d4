/*
 * Checks the emoticon parser through real parse calls and one direct handler call: it takes over
 * as the shared parser only for its lifetime, and its tags become picture elements or vanish when
 * tags are removed.
 */
#include "ui/ZREmoji.h"

#include <gtest/gtest.h>

TEST(ZREmojiTest, BecomesTheSharedParserWhileItLives) {
    // Taken before the emoji parser exists, so the last check can compare the same pointer.
    fairygui::UBBParser* before = fairygui::UBBParser::getInstance();
    {
        ZREmoji emoji;
        EXPECT_EQ(fairygui::UBBParser::getInstance(), &emoji);
        // It keeps every tag of the toolkit's parser.
        EXPECT_EQ(fairygui::UBBParser::getInstance()->parse("[color=#ff0000]红[/color]"),
                  "<font color=\"#ff0000\">红</font>");
        EXPECT_EQ(emoji.parse("[B]x[/b]", true), "x");
    }
    // Gone: the plain parser is handed out again.
    EXPECT_EQ(fairygui::UBBParser::getInstance(), before);
}

TEST(ZREmojiTest, EmoticonTagsBecomePicturesOfTheEmojiPackage) {
    ZREmoji emoji;
    // An attribute and a closing slash still give the picture, a backslash keeps the tag as text
    // and is itself dropped, an unknown name stays as typed, and capitals are folded.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Hi[:88]", "Hi<img src='ui://Emoji/88'/>"},
        {"[:cool=x]", "<img src='ui://Emoji/cool'/>"},
        {"[/:88]", "<img src='ui://Emoji/88'/>"},
        {"\\[:88]", "[:88]"},
        {"[:xyz]", "[:xyz]"},
        {"[:HXIU]", "<img src='ui://Emoji/hxiu'/>"},
        {"a[:am]b[:hxiao]", "a<img src='ui://Emoji/am'/>b<img src='ui://Emoji/hxiao'/>"},
    };
    for (const auto& c : cases) EXPECT_EQ(emoji.parse(c.text), c.expected) << c.text;
    // Every name is registered, as ":" + name.
    for (const char* name : ZREmoji::kEmojiNames)
        EXPECT_EQ(emoji.parse(std::string("[:") + name + "]"), std::string("<img src='ui://Emoji/") + name + "'/>");
    // Called directly, past the tag lookup, so the handler's own lower-casing is what turns Dn
    // into dn.
    std::string out;
    emoji.OnEmojiTag(":Dn", true, "attr", out);
    EXPECT_EQ(out, "<img src='ui://Emoji/dn'/>");
    // Removing tags drops the pictures.
    EXPECT_EQ(emoji.parse("a[:88]b", true), "ab");
}
