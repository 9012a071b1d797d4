#pragma once
// The emoji tag parser held by the UI service: the toolkit's UBB parser with
// the game's own tags, and from its construction on the shared parser every
// text field uses. Main thread only.
#include <string>

#include "fairygui/UBBParser.h"

class ZREmoji : public fairygui::UBBParser {
public:
    // The emoticon names in registration order; the tag of a name is ":" + name.
    static constexpr int kEmojiCount = 14;
    static const char* const kEmojiNames[kEmojiCount];

    ZREmoji();
    ~ZREmoji() override;

    // The picture element of an emoticon tag (":88" -> the item "88" of the
    // package "Emoji"); the end flag and the attribute change nothing.
    void OnEmojiTag(const std::string& tagName, bool isEnd, const std::string& attribute, std::string& replacement);
};
