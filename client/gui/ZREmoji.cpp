#include "gui/ZREmoji.h"

ZREmoji::ZREmoji() { setInstance(this); }

// The base destructor stops handing out this parser as the shared one.
ZREmoji::~ZREmoji() = default;
