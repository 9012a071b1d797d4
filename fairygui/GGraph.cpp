/*
 * Draws a rectangle, an ellipse or a polygon into the draw node held by _shape. The draw calls and
 * loadSetup() store the type, colours, line size and points or sides, and updateShape() clears the
 * node and rebuilds the picture from those fields. It runs again on a colour or size change, so
 * the fields and not the node are the source of truth. Polygon points are held with y up, so a
 * height change has to shift them; _polygonPointOffset remembers the height they were last matched
 * to. Before handleInit() there is no node, and settings are stored without being drawn.
 */
#include "fairygui/GGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDrawNode.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GImage.h"

namespace fairygui {

using cocos2d::Vec2;

namespace {

// Channels go from 0..255 to 0..1, so a byte of 255 becomes 1.0.
cocos2d::Color4F toColor4F(const cocos2d::Color4B& c) { return cocos2d::Color4F(c); }

// The most sides package data can give (a 16-bit field); scripts are held to it too,
// so a huge count cannot make gigabytes of points.
constexpr int kMaxPolygonSides = 32767;

}  // namespace

// The result is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent. A failed init() gives nullptr.
GGraph* GGraph::create() {
    auto* graph = new GGraph();
    graph->setTypeName("GGraph");
    if (graph->init()) {
        graph->autorelease();
        return graph;
    }
    delete graph;
    return nullptr;
}

GGraph::GGraph() { _touchDisabled = true; }

GGraph::~GGraph() { CC_SAFE_RELEASE(_shape); }

void GGraph::handleInit() {
    _shape = cocos2d::DrawNode::create();
    _shape->setTypeName(getTypeName());
    // Each of the two pointers takes its own reference; the destructor above drops the one that
    // belongs to _shape.
    _shape->retain();
    _displayObject = _shape;
    _displayObject->retain();
}

void GGraph::drawRect(float aWidth, float aHeight, int lineSize, const cocos2d::Color4F& lineColor,
                      const cocos2d::Color4F& fillColor) {
    // With type 0, a redraw set off by setSize() neither paints the old shape at the new size nor
    // shifts old polygon points. The new shape is drawn once, at the end.
    _type = 0;
    setSize(aWidth, aHeight);
    _type = 1;
    _lineSize = lineSize;
    _lineColor = lineColor;
    _fillColor = fillColor;
    updateShape();
}

void GGraph::drawEllipse(float aWidth, float aHeight, int lineSize, const cocos2d::Color4F& lineColor,
                         const cocos2d::Color4F& fillColor) {
    // Type 0 during the resize for the same reason as in drawRect().
    _type = 0;
    setSize(aWidth, aHeight);
    _type = 2;
    _lineSize = lineSize;
    _lineColor = lineColor;
    _fillColor = fillColor;
    updateShape();
}

// The size of the graph is left alone. The points are copied after the old ones are cleared, so
// the argument must not point into this graph's own list. Null points leave an empty polygon.
void GGraph::drawPolygon(int lineSize, const cocos2d::Color4F& lineColor, const cocos2d::Color4F& fillColor,
                         const Vec2* points, int count) {
    _type = 3;
    _lineSize = lineSize;
    _lineColor = lineColor;
    _fillColor = fillColor;
    if (!_polygonPoints)
        _polygonPoints = std::make_unique<std::vector<Vec2>>();
    else
        _polygonPoints->clear();
    if (points != nullptr)
        for (int i = 0; i < count; ++i) _polygonPoints->push_back(points[i]);
    // The points count as matched to the present height, so only later height changes move them.
    _polygonPointOffset = _size.height;
    updateShape();
}

void GGraph::drawRegularPolygon(int lineSize, const cocos2d::Color4F& lineColor, const cocos2d::Color4F& fillColor,
                                int sides, float startAngle, const float* distances, int count) {
    _type = 4;
    _lineSize = lineSize;
    _lineColor = lineColor;
    _fillColor = fillColor;
    // Only the upper end is held here; zero or a negative number is stored, and updateShape() then
    // draws nothing.
    _sides = std::min(sides, kMaxPolygonSides);
    _startAngle = startAngle;
    // One radius factor for each corner. Passing null drops earlier factors, which puts every
    // corner back at the full radius.
    if (distances != nullptr) {
        if (!_distances)
            _distances = std::make_unique<std::vector<float>>();
        else
            _distances->clear();
        for (int i = 0; i < count; ++i) _distances->push_back(distances[i]);
    } else if (_distances) {
        _distances->clear();
    }
}

void GGraph::updateShape() {
    if (_shape == nullptr) return;  // made by the bare constructor: settings only
    // A draw node piles up what is drawn into it, so without this each redraw would add to the
    // last picture.
    _shape->clear();
    const float w = _size.width, h = _size.height;
    switch (_type) {
        case 0:
            _touchDisabled = false;
            noteHitStateChanged();
            break;
        case 1: {
            const float l = static_cast<float>(_lineSize);
            if (_lineSize > 0) {
                auto band = [&](float x, float y, float bw, float bh, const cocos2d::Color4F& c) {
                    _shape->drawSolidRect(Vec2(x, y), Vec2(x + bw, y + bh), c);
                };
                band(0, 0, w - l, l, _lineColor);
                band(w - l, 0, l, h - l, _lineColor);
                band(l, h - l, w - l, l, _lineColor);
                band(0, l, l, h - l, _lineColor);
                band(l, l, w - 2 * l, h - 2 * l, _fillColor);
            } else {
                _shape->drawSolidRect(Vec2(0, 0), Vec2(w, h), _fillColor);
            }
            break;
        }
        case 2: {
            // A zero width has no shape to scale.
            if (w == 0) break;
            // The ellipse is a circle of radius w / 2 squeezed in y by h / w: 100 by 50 gives
            // radius 50 and scale 0.5, so it reaches 25 up and down.
            const Vec2 centre(w / 2, h / 2);
            if (_lineSize > 0) {
                _shape->setLineWidth(static_cast<float>(_lineSize));
                _shape->drawCircle(centre, w / 2, 0, 360, false, 1, h / w, _lineColor);
            }
            _shape->drawSolidCircle(centre, w / 2, 0, 360, 1, h / w, _fillColor);
            break;
        }
        case 3:
            if (_polygonPoints)
                _shape->drawPolygon(_polygonPoints->data(), static_cast<int>(_polygonPoints->size()), _fillColor,
                                    _lineSize * 0.5f, _lineColor);
            break;
        case 4: {
            if (!_polygonPoints)
                _polygonPoints = std::make_unique<std::vector<Vec2>>();
            else
                _polygonPoints->clear();
            // The points are rebuilt for this height, so the shift done in onSizeUpdated() has no
            // lasting effect on this type.
            _polygonPointOffset = h;
            // No sides, no polygon.
            if (_sides <= 0) break;
            // The shorter side sets the radius, and the centre lies r in from the left and top
            // edges: 200 by 100 gives r 50 and centre (50, 50).
            const float r = std::min(w, h) / 2;
            float angle = _startAngle * 0.017453292f;
            const float step = 2 * static_cast<float>(M_PI) / static_cast<float>(_sides);
            for (int i = 0; i < _sides; ++i) {
                // Corners beyond the end of the list use factor 1, so a short list is fine.
                const float d =
                    (_distances && static_cast<int>(_distances->size()) > i) ? (*_distances)[i] : 1.0f;
                // The y is flipped because angles here grow downwards from the right. In a 100 by
                // 100 graph with 4 sides and start angle 0, the corners are (100,50), (50,0),
                // (0,50) and (50,100).
                _polygonPoints->push_back(Vec2(r + r * d * std::cos(angle), h - (r + r * d * std::sin(angle))));
                angle += step;
            }
            _shape->drawPolygon(_polygonPoints->data(), static_cast<int>(_polygonPoints->size()), _fillColor,
                                _lineSize * 0.5f, _lineColor);
            break;
        }
        default:
            break;
    }
}

cocos2d::Color3B GGraph::getColor() const { return cocos2d::Color3B(_fillColor); }

void GGraph::setColor(const cocos2d::Color3B& value) {
    // The incoming colour has no alpha, so the fill keeps the one it had.
    const float alpha = _fillColor.a;
    _fillColor = cocos2d::Color4F(value, alpha);
    updateShape();
}

cocos2d::Value GGraph::getProp(ObjectPropertyId propId) {
    if (propId == ObjectPropertyId::COLOR) return cocos2d::Value(colorToInt(getColor()));
    return GObject::getProp(propId);
}

void GGraph::setProp(ObjectPropertyId propId, const cocos2d::Value& value) {
    if (propId == ObjectPropertyId::COLOR) {
        setColor(intToColor(value.asInt()));
        return;
    }
    GObject::setProp(propId, value);
}

void GGraph::onSizeUpdated() {
    GObject::onSizeUpdated();
    if ((_type == 3 || _type == 4) && _polygonPoints) {
        const float h = _size.height;
        // Keeps each point's distance from the top edge. With offset 100 and y 80 the point is 20
        // below the top; at height 150 it moves to 150 - (100 - 80) = 130, still 20 below.
        for (Vec2& p : *_polygonPoints) p.y = h - (_polygonPointOffset - p.y);
        // Must follow the loop, or the next resize would measure from an outdated height.
        _polygonPointOffset = h;
    }
    updateShape();
}

// The fields follow one another in the buffer, so the order of the reads is part of the format.
void GGraph::loadSetup(ByteBuffer* buffer, int entryStart) {
    GObject::loadSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 5)) return;
    _type = buffer->readInt8();
    if (_type == 0) return;
    _lineSize = buffer->readInt32();
    _lineColor = toColor4F(buffer->readRgba());
    _fillColor = toColor4F(buffer->readRgba());
    // The four floats have to be consumed when the flag is set, or the polygon fields after them
    // would be read from the wrong place.
    if (buffer->readFlag()) {
        _cornerRadius = std::make_unique<float[]>(4);
        for (int i = 0; i < 4; ++i) _cornerRadius[i] = buffer->readFloat32();
    }
    if (_type == 3) {
        // Two floats a point; never more than the bytes left can hold.
        const int count = std::clamp<int>(buffer->readInt16(), 0, buffer->getBytesAvailable() / 4);
        _polygonPoints = std::make_unique<std::vector<Vec2>>();
        _polygonPointOffset = _size.height;
        // The count is in floats, not points: 8 gives 4 points, and an odd last float is ignored.
        // Package y runs down from the top, so y 20 in a height of 100 is stored as 80.
        for (int i = 0; i + 1 < count; i += 2) {
            const float x = buffer->readFloat32();
            const float y = buffer->readFloat32();
            _polygonPoints->push_back(Vec2(x, _size.height - y));
        }
    } else if (_type == 4) {
        _sides = buffer->readInt16();
        _startAngle = buffer->readFloat32();
        const int count = std::clamp<int>(buffer->readInt16(), 0, buffer->getBytesAvailable() / 4);
        // With no factors _distances stays as it was, and a new graph draws all corners at the
        // full radius.
        if (count > 0) {
            _distances = std::make_unique<std::vector<float>>();
            for (int i = 0; i < count; ++i) _distances->push_back(buffer->readFloat32());
        }
    }
    updateShape();
}

}  // namespace fairygui
