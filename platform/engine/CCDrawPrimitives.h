// Immediate drawing of points, lines, polygons, circles and curves with one
// colour, through a colour program, in the current model-view matrix (the
// Director's stack) and the renderer's design-size projection. Meant for
// custom commands (a GLNode's draw handler), where the renderer has flushed.
// Without a current GL context or a Director nothing is drawn.
#pragma once

#include <cstdint>

#include "engine/CCGeometry.h"
#include "engine/CCTypes.h"

namespace cocos2d {

class PointArray;

// The cardinal spline between p1 and p2 (p0 and p3 their neighbours) at t
// in 0..1 (defined with the spline actions, which move along the same curve).
Vec2 ccCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

namespace DrawPrimitives {

// Curves and circles take at most this many segments (more draws nothing).
constexpr unsigned int kMaxSegments = 65536;
// Point lists longer than this draw nothing.
constexpr unsigned int kMaxPoints = 1u << 20;

void init();
// Drops the program (it is made again when needed).
void free();

void drawPoint(const Vec2& point);
void drawPoints(const Vec2* points, unsigned int numberOfPoints);
void drawLine(const Vec2& origin, const Vec2& destination);
void drawRect(const Vec2& origin, const Vec2& destination);
void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon);
void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, const Color4F& color);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                     float scaleY);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments);
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments);
void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments);
void drawCatmullRom(PointArray* points, unsigned int segments);
void drawCardinalSpline(PointArray* config, float tension, unsigned int segments);

// The colour of the drawing functions without a colour argument.
void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void setDrawColor4F(float r, float g, float b, float a);
Color4F getDrawColor();
void setPointSize(float pointSize);
float getPointSize();

}  // namespace DrawPrimitives
}  // namespace cocos2d
