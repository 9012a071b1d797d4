/*
 * Turns marker definitions from XML or from scripts into labels and icons parented to a cocos2d
 * node. Definitions are stored by map id and looked up afresh on each draw, so an edit shows the
 * next time the node is drawn. Icons are rebuilt on every draw, while labels are borrowed from the
 * resource object and reused through a record for each node and marker id. Those records go back
 * when the node is cleared, when it is found to have gone, or when this object is destroyed.
 */
#include "world/ZRMapMarkers.h"

#include <tinyxml2.h>

#include <cmath>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "core/ZRMessageBox.h"
#include "engine/CCLabel.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "res/ZRIcon.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"

namespace {
const char* const kMarkerFiles[] = {"Config/Marker.xml", "Config/MarkerOther.xml"};

float Round(float v) { return std::round(v); }
}  // namespace

ZRMapMarkers::~ZRMapMarkers() {
    // The records hold raw label pointers, so destroying the map alone would not give the labels
    // back.
    for (auto& node : m_labels)
        for (auto& entry : node.second.records) ReleaseLabels(entry.second);
}

void ZRMapMarkers::DropGoneNodes() {
    for (auto it = m_labels.begin(); it != m_labels.end();) {
        // The weak pointer reads null once the node is gone. The map key is then a stale address,
        // good only for comparing and never dereferenced.
        if (it->second.node.get() != nullptr) {
            ++it;
            continue;
        }
        for (auto& entry : it->second.records) ReleaseLabels(entry.second);
        it = m_labels.erase(it);
    }
}

ZRRes* ZRMapMarkers::GetRes() const {
    // Resources set through SetResources win over the engine's. The result can be null, so callers
    // check it.
    if (m_pRes) return m_pRes;
    return g_pEngine ? g_pEngine->getRes() : nullptr;
}

void ZRMapMarkers::ReleaseLabels(Labels& labels) {
    ZRRes* res = GetRes();
    for (cocos2d::Label** label : {&labels.name, &labels.countdown}) {
        if (!*label) continue;
        if (res) {
            res->ReleaseTextLabel(*label);
        } else {
            (*label)->removeFromParentAndCleanup(false);
            *label = nullptr;
        }
    }
}

void ZRMapMarkers::Load() {
    for (const char* file : kMarkerFiles) {
        cocos2d::Data data = ZRFile::LoadZrcData(file, false);
        if (data.getSize() > 0)
            LoadXml(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    }
}

int32_t ZRMapMarkers::LoadXml(const char* text, size_t size) {
    if (!text || size == 0) return 0;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) return 0;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Markers");
    if (!root) return 0;
    int32_t count = 0;
    for (const tinyxml2::XMLElement* map = root->FirstChildElement("Marker"); map;
         map = map->NextSiblingElement("Marker")) {
        const char* mapId = map->Attribute("id");
        // A Marker without an id is skipped together with all its Config children.
        if (!mapId || !*mapId) continue;
        for (const tinyxml2::XMLElement* c = map->FirstChildElement("Config"); c; c = c->NextSiblingElement("Config")) {
            MapMarker m;
            m.id = c->IntAttribute("id", 0);
            m.icon = c->IntAttribute("icon", 0);
            m.iconScale = c->FloatAttribute("icon_scale", 1.0f);
            if (const char* name = c->Attribute("name")) m.name = name;
            m.x = c->IntAttribute("x", 0);
            m.y = c->IntAttribute("y", 0);
            m.showType = c->IntAttribute("show_type", 0);
            // The cast keeps the low eight bits, so a colour of 300 becomes 44.
            m.color = static_cast<uint8_t>(c->IntAttribute("color", 149));
            m.visible = c->IntAttribute("visible", 1) != 0 ? 1 : 0;
            Set(mapId, m);
            // Counts entries read, not markers stored: two entries with the same id add two here
            // but leave one marker.
            ++count;
        }
    }
    return count;
}

void ZRMapMarkers::Set(const std::string& mapId, const MapMarker& marker) { m_markers[mapId][marker.id] = marker; }

bool ZRMapMarkers::AddScriptMarker(const std::string& mapId, int32_t id, int32_t x, int32_t y,
                                   const std::string& name, uint8_t colour, int32_t icon, float iconScale,
                                   uint32_t endTime) {
    // The lower limit is enforced only on this path; Set and LoadXml take any id.
    if (id < kFirstScriptId) {
        ZRMessageBox("ZRScript::AddMapMarker: id必须大于等于20000！", "错误");
        return false;
    }
    MapMarker m;
    m.id = id;
    m.icon = icon;
    m.iconScale = iconScale;
    m.name = name;
    m.x = x;
    m.y = y;
    m.showType = -1;
    m.color = colour;
    m.visible = 1;
    m.endTime = endTime;
    Set(mapId, m);
    return true;
}

bool ZRMapMarkers::Delete(const std::string& mapId, int32_t id) {
    auto it = m_markers.find(mapId);
    // Erasing the last marker leaves the map's entry in place, so Find then returns an empty set
    // and not null.
    return it != m_markers.end() && it->second.erase(id) != 0;
}

const std::map<int32_t, MapMarker>* ZRMapMarkers::Find(const std::string& mapId) const {
    auto it = m_markers.find(mapId);
    // The pointer refers to the live container, so later Set and Delete calls show through it.
    return it == m_markers.end() ? nullptr : &it->second;
}

size_t ZRMapMarkers::GetLabelRecordCount(cocos2d::Node* node) const {
    auto it = m_labels.find(node);
    // The weak pointer must still name this node; otherwise the record belongs to an earlier node
    // at the same address and counts as 0.
    return it == m_labels.end() || it->second.node.get() != node ? 0 : it->second.records.size();
}

void ZRMapMarkers::Clear(cocos2d::Node* node) {
    if (!node) return;
    while (node->getChildByTag(kIconTag)) node->removeChildByTag(kIconTag, true);
    DropGoneNodes();
    auto it = m_labels.find(node);
    if (it == m_labels.end()) return;
    for (auto& entry : it->second.records) ReleaseLabels(entry.second);
    m_labels.erase(it);
}

void ZRMapMarkers::Draw(cocos2d::Node* node, const std::string& mapId, int32_t key) {
    if (!node) return;
    const std::map<int32_t, MapMarker>* markers = Find(mapId);
    if (!markers) return;
    ZRRes* res = GetRes();
    // Two clocks are used: this one decides the countdowns, the game tick below picks the icon's
    // image.
    const int64_t now = GetSystemTicks(false);
    const uint32_t time = ZRRes::GetGameTick();
    while (node->getChildByTag(kIconTag)) node->removeChildByTag(kIconTag, true);
    // A zero scale is replaced by 1 because both values are divisors below.
    const float sx = node->getScaleX() != 0.0f ? node->getScaleX() : 1.0f;
    const float sy = node->getScaleY() != 0.0f ? node->getScaleY() : 1.0f;
    // Labels of drawing nodes that went (a released world-map window) go back
    // to the pool first; a new node at a freed one's address starts afresh.
    DropGoneNodes();
    NodeLabels& held = m_labels[node];
    // Must be set on a new entry, or the next DropGoneNodes would take the node for a gone one and
    // release its labels.
    held.node = node;
    std::map<int32_t, Labels>& labels = held.records;

    // Takes the pointer by reference so that an acquired label is stored in its record. Later
    // draws skip the acquisition and only reattach the label if it has another parent or none.
    auto ensure = [&](cocos2d::Label*& label) {
        if (!label && res) {
            label = res->AcquireTextLabel();
            if (label) label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        }
        if (label && label->getParent() != node) {
            label->removeFromParentAndCleanup(false);
            node->addChild(label, kLabelZ);
        }
        return label != nullptr;
    };

    for (const auto& [id, m] : *markers) {
        if (!m.visible || (m.showType != -1 && m.showType != key)) continue;
        Labels& record = labels[id];
        // x is stretched by 1.5 and y is flipped, as cocos2d's y axis points up. In a node 600
        // high, a marker at (101, 200) gives px 151.5 and py 400.
        const float px = static_cast<float>(m.x) * 48.0f / 32.0f;
        const float py = node->getContentSize().height - static_cast<float>(m.y);

        // The sign check comes before the cast, so a negative clock cannot turn into a huge
        // unsigned value. The countdown stops at the very second the end time is reached.
        const bool counting = m.endTime != 0 && now >= 0 && m.endTime > static_cast<uint64_t>(now);
        if (counting) {
            if (ensure(record.countdown)) {
                const uint64_t left = m.endTime - static_cast<uint64_t>(now);
                record.countdown->setString(FormatDuration(0, left > INT64_MAX ? INT64_MAX : static_cast<int64_t>(left)));
            }
        } else if (record.countdown) {
            // Detached but kept in the record, so a renewed end time can attach the same label
            // again.
            record.countdown->removeFromParentAndCleanup(false);
        }
        cocos2d::Label* countdown = counting ? record.countdown : nullptr;

        if (ensure(record.name)) {
            record.name->setString(m.name);
            // Cancels the node's own scale: at 0.5 the label is scaled by 2 and keeps its normal
            // size.
            record.name->setScale(1.0f / sx, 1.0f / sy);
            record.name->setPosition(cocos2d::Vec2(Round(px), Round(py)));
            record.name->setColor(ZRColor::PaletteToColor3B(m.color));
        }
        if (countdown) {
            countdown->setScale(1.0f / sx, 1.0f / sy);
            // Without an icon the countdown sits 16 units under the name, measured after the
            // node's scaling: at scale 0.5 that is 32 local units.
            countdown->setPosition(cocos2d::Vec2(Round(px), Round(py - 16.0f / sy)));
            countdown->setColor(cocos2d::Color3B(255, 255, 0));
        }

        ZRImage* image = (m.icon != 0 && res) ? res->m_icon.GetImage(m.icon, 0, 0, static_cast<int32_t>(time), nullptr)
                                              : nullptr;
        // With no icon, the label positions set above stand.
        if (!image) continue;
        cocos2d::Sprite* icon = AddTextureSpriteToNode(time, node, static_cast<int32_t>(px), static_cast<int32_t>(py),
                                                       image, true, m.iconScale);
        if (!icon) continue;
        icon->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        // The tag is how the next Draw or Clear finds this icon to remove it.
        icon->setTag(kIconTag);
        // The drawn height is cut to a whole number: 33 at scale 0.5 gives 16. With py 400 and a
        // node scale of 1, the countdown then goes to 416 and the name above it to 432; without a
        // countdown the name takes 416.
        const float h = static_cast<float>(static_cast<int32_t>(icon->getContentSize().height * m.iconScale));
        if (countdown) {
            countdown->setPosition(cocos2d::Vec2(px, Round(py + h)));
            if (record.name) record.name->setPosition(cocos2d::Vec2(px, Round(py + h + 16.0f / sy)));
        } else if (record.name) {
            record.name->setPosition(cocos2d::Vec2(Round(px), Round(py + h)));
        }
    }
}
