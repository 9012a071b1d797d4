#pragma once
// The emoji tag parser held by the UI service: the toolkit's UBB parser with
// the game's own tags, and from its construction on the shared parser every
// text field uses.
#include "fairygui/UBBParser.h"

class ZREmoji : public fairygui::UBBParser {
public:
    ZREmoji();
    ~ZREmoji() override;
};
