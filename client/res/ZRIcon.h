#pragma once
// The icon table (ids of 100000 and more): per icon id, which library image to
// show, per use (default, drop, skill) and per level, optionally animated.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZRService.h"
#include "res/AnimationConfig.h"

class ZRImage;

class ZRIcon : public ZRService {
public:
    static const char* const kConfigFile;  // "Config/Icon.xml"

    struct LevelTable {
        std::map<int32_t, AnimationConfig> records;  // by level, ordered for the lookup
        int32_t lowest = 0;
        int32_t highest = 0;
        // The record for a level, or null (see the .cpp for the rule).
        const AnimationConfig* Find(int32_t level) const;
    };
    struct Entry {
        int32_t id = 0;
        std::shared_ptr<LevelTable> tables[3];  // default, drop, skill
        uint32_t nextFrameTime = 0;
        uint32_t frameCounter = 0;
    };
    // What a lookup resolved to: the library and the image index in it.
    struct Frame {
        std::string pkg;
        int32_t index = 0;
        bool blend = false;
    };

    explicit ZRIcon(ZRService* parent = nullptr);
    ~ZRIcon() override;

    // kind 0 default, 1 drop, 2 skill; time 0 the first frame, -1 the game clock.
    ZRImage* GetImage(int32_t id, int32_t kind, int32_t level, int32_t time, bool* outBlend);
    // The same lookup without the image: false when nothing answers. Advances
    // the entry's animation like GetImage.
    bool ResolveFrame(int32_t id, int32_t kind, int32_t level, int32_t time, Frame& out);
    const Entry* FindEntry(int32_t id) const;
    size_t GetEntryCount() const { return m_icons.size(); }

    // Parses the file's bytes into the table (emptied first); false on bad XML
    // or a duplicate id (entries before it stay).
    bool LoadFromXml(const char* data, size_t length);

    void configFileQuery(int mode, std::vector<std::string>& names) override;
    bool configFileLoad(int mode, std::vector<std::string>& names) override;
    void appWillTerminate() override;

private:
    std::string m_strConfigFile;
    std::unordered_map<int32_t, Entry> m_icons;
};
