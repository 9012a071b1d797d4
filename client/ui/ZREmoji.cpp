/*
 * Gives the UBB parser one handler per emoticon name, all ending in OnEmojiTag, whose output must
 * keep the exact spelling ReadEmojiPicture in ZRMarkup.cpp matches.
 */
#include "ui/ZREmoji.h"

const char* const ZREmoji::kEmojiNames[ZREmoji::kEmojiCount] = {
    "88", "am", "bs", "bz", "ch", "cool", "dhq", "dn", "fd", "gz", "han", "hx", "hxiao", "hxiu",
};

ZREmoji::ZREmoji() {
    setInstance(this);
    for (const char* name : kEmojiNames) {
        // The handlers capture this, so they are valid only while this object lives.
        tagHandlers[std::string(":") + name] = [this](const std::string& tag, bool end, const std::string& attr,
                                                      std::string& replacement) {
            OnEmojiTag(tag, end, attr, replacement);
        };
    }
}

// The base destructor stops handing out this parser as the shared one.
ZREmoji::~ZREmoji() = default;

void ZREmoji::OnEmojiTag(const std::string& tagName, bool, const std::string&, std::string& replacement) {
    // Drops the leading colon; substr(1) on an empty string would throw.
    std::string name = tagName.empty() ? std::string() : tagName.substr(1);
    // ReadEmojiPicture takes only lower-case letters and digits, so HXIU becomes hxiu.
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    replacement = "<img src='ui://Emoji/" + name + "'/>";
}
