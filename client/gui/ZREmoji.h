#pragma once
// The emoji tag parser held by the UI service.
class ZREmoji {
public:
    ZREmoji() = default;
    ~ZREmoji() = default;
};
