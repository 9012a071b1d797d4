#include "gui/ZREmoji.h"

#include <gtest/gtest.h>

TEST(ZREmojiTest, BecomesTheSharedParserWhileItLives) {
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
