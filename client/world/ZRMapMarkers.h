#pragma once
// Named points drawn over the minimap and the world map: a name label, an
// optional icon and an optional countdown. Markers are kept by map (the map's
// id string) and by marker id; labels are kept per drawing node between draws.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/CCAction.h"

namespace cocos2d {
class Label;
class Node;
}  // namespace cocos2d
class ZRRes;

struct MapMarker {
    int32_t id = 0;
    int32_t icon = 0;  // icon id, 0 none
    float iconScale = 1.0f;
    std::string name;
    int32_t x = 0;  // map cell
    int32_t y = 0;
    int32_t showType = 0;  // drawn where the drawing key equals it; -1 everywhere
    uint8_t color = 149;   // palette index of the name
    uint8_t visible = 1;
    uint64_t endTime = 0;  // countdown end, whole seconds of the system clock; 0 none
};

class ZRMapMarkers {
public:
    static constexpr int32_t kIconTag = 200000;
    static constexpr int32_t kLabelZ = 100;

    ZRMapMarkers() = default;
    ~ZRMapMarkers();
    ZRMapMarkers(const ZRMapMarkers&) = delete;
    ZRMapMarkers& operator=(const ZRMapMarkers&) = delete;

    // "Config/Marker.xml", then "Config/MarkerOther.xml" (which overrides
    // marker by marker).
    void Load();
    // One file's text; an empty or unparsable text adds nothing. Returns the
    // markers read.
    int32_t LoadXml(const char* text, size_t size);
    // Inserts, or overwrites every field of the marker with the same id.
    void Set(const std::string& mapId, const MapMarker& marker);
    bool Delete(const std::string& mapId, int32_t id);
    // The scripts' markers: ids below kFirstScriptId are refused with the
    // error box; the marker shows everywhere (show type -1) and is visible.
    // `endTime` is the countdown end (0 none). False when refused.
    static constexpr int32_t kFirstScriptId = 20000;
    bool AddScriptMarker(const std::string& mapId, int32_t id, int32_t x, int32_t y, const std::string& name,
                         uint8_t colour = 149, int32_t icon = 0, float iconScale = 1.0f, uint32_t endTime = 0);
    const std::map<int32_t, MapMarker>* Find(const std::string& mapId) const;

    // Removes the node's icons and gives the node's labels back to the pool.
    void Clear(cocos2d::Node* node);
    // Draws the map's markers whose show type is -1 or `key` into the node.
    void Draw(cocos2d::Node* node, const std::string& mapId, int32_t key);
    size_t GetLabelRecordCount(cocos2d::Node* node) const;

    // Where labels and icons come from (default: the engine's resources).
    void SetResources(ZRRes* res) { m_pRes = res; }

private:
    struct Labels {
        cocos2d::Label* name = nullptr;
        cocos2d::Label* countdown = nullptr;
    };
    ZRRes* GetRes() const;
    void ReleaseLabels(Labels& labels);

    std::unordered_map<std::string, std::map<int32_t, MapMarker>> m_markers;
    // The labels drawn into one node; the node is only named weakly, so the
    // labels of a window that has gone are given back (DropGoneNodes).
    struct NodeLabels {
        cocos2d::WeakNodePtr node;
        std::map<int32_t, Labels> records;
    };
    void DropGoneNodes();
    std::unordered_map<cocos2d::Node*, NodeLabels> m_labels;
    ZRRes* m_pRes = nullptr;
};
