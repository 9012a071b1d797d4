// A vector shape: empty, rectangle with border, ellipse, polygon or regular
// polygon, drawn with a draw node.
#pragma once

#include <memory>
#include <vector>

#include "engine/CCTypes.h"
#include "fairygui/GObject.h"

namespace cocos2d {
class DrawNode;
}

namespace fairygui {

// Holds the settings of one shape and the node it is drawn into. A method that changes a setting
// has to call updateShape() for it to show.
class GGraph : public GObject {
public:
    static GGraph* create();

    GGraph();
    ~GGraph() override;

    void drawRect(float aWidth, float aHeight, int lineSize, const cocos2d::Color4F& lineColor,
                  const cocos2d::Color4F& fillColor);
    void drawEllipse(float aWidth, float aHeight, int lineSize, const cocos2d::Color4F& lineColor,
                     const cocos2d::Color4F& fillColor);
    // Points in engine coordinates (y up), kept as given.
    void drawPolygon(int lineSize, const cocos2d::Color4F& lineColor, const cocos2d::Color4F& fillColor,
                     const cocos2d::Vec2* points, int count);
    // Shows at the next redraw (a size or colour change).
    void drawRegularPolygon(int lineSize, const cocos2d::Color4F& lineColor, const cocos2d::Color4F& fillColor,
                            int sides, float startAngle = 0, const float* distances = nullptr, int count = 0);
    bool isEmpty() const { return _type == 0; }
    int getType() const { return _type; }

    cocos2d::Color3B getColor() const;
    void setColor(const cocos2d::Color3B& value);
    const cocos2d::Color4F& getFillColor() const { return _fillColor; }
    const cocos2d::Color4F& getLineColor() const { return _lineColor; }
    int getLineSize() const { return _lineSize; }
    // Null until a polygon has been set or drawn. The list belongs to the graph and is rewritten
    // by redraws and height changes, so do not hold on to it.
    const std::vector<cocos2d::Vec2>* getPolygonPoints() const { return _polygonPoints.get(); }
    // Four floats, or null when the package data gave none.
    const float* getCornerRadius() const { return _cornerRadius.get(); }
    // Borrowed: the graph keeps its own reference. Null before handleInit().
    cocos2d::DrawNode* getShape() const { return _shape; }
    bool isTouchDisabled() const { return _touchDisabled; }

    cocos2d::Value getProp(ObjectPropertyId propId) override;
    void setProp(ObjectPropertyId propId, const cocos2d::Value& value) override;
    void loadSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void handleInit() override;
    void onSizeUpdated() override;

private:
    void updateShape();

    // 0 empty, 1 rectangle, 2 ellipse, 3 polygon, 4 regular polygon; other values draw nothing.
    int _type = 0;
    cocos2d::Color4F _lineColor{0, 0, 0, 1};
    cocos2d::Color4F _fillColor{1, 1, 1, 1};
    // Zero or less draws a rectangle or ellipse without a border.
    int _lineSize = 1;
    std::unique_ptr<float[]> _cornerRadius;
    std::unique_ptr<std::vector<cocos2d::Vec2>> _polygonPoints;
    // The graph height that the y values in _polygonPoints were last matched to.
    float _polygonPointOffset = 0;
    int _sides = 0;
    // In degrees; updateShape() turns it into radians.
    float _startAngle = 0;
    // Radius factors by corner, where 1 is the full radius; may be null or shorter than _sides.
    std::unique_ptr<std::vector<float>> _distances;
    // Holds one reference, released in the destructor.
    cocos2d::DrawNode* _shape = nullptr;
};

}  // namespace fairygui
