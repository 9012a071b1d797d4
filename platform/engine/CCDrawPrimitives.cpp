/*
 * Draws points, lines, outlines and filled shapes at once with direct OpenGL calls, keeping no
 * geometry between calls. The public functions check their input, build a list of points and pass
 * it to Draw with a primitive mode. Draw flushes the renderer's recorded work, sets up one shared
 * colour program and submits the points. Colour and point size are global and stay set until
 * changed; solid rectangles and polygons take their own colour instead. A current GL context and a
 * director are needed, otherwise nothing is drawn.
 */
#include "engine/CCDrawPrimitives.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <cmath>
#include <vector>

#include "engine/CCActionInterval.h"
#include "engine/CCDirector.h"
#include "engine/CCGLEntries.h"
#include "engine/CCGLProgram.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"
#include "engine/CCkmGL.h"

namespace cocos2d {
namespace DrawPrimitives {

namespace {

// gl_PointSize written here counts only while GL_VERTEX_PROGRAM_POINT_SIZE is enabled, which Draw
// does around its draw call.
const char* const kColorVertex =
    "attribute vec4 a_position;\n"
    "uniform mat4 u_MVPMatrix;\n"
    "uniform float u_pointSize;\n"
    "void main() {\n"
    "    gl_Position = u_MVPMatrix * a_position;\n"
    "    gl_PointSize = u_pointSize;\n"
    "}\n";
const char* const kColorFragment =
    "uniform vec4 u_color;\n"
    "void main() {\n"
    "    gl_FragColor = u_color;\n"
    "}\n";

GLProgram* s_program = nullptr;  // retained
Color4F s_color(1.0f, 1.0f, 1.0f, 1.0f);
float s_pointSize = 1.0f;

// Builds the program on first use and keeps the reference from new in s_program. A failed build is
// not remembered: nullptr is returned and the next call tries, and logs, again.
GLProgram* ColorProgram() {
    if (s_program == nullptr) {
        auto* program = new GLProgram();
        // Attribute locations take effect when a program is linked, so the binding has to come
        // before link().
        program->bindAttribLocation("a_position", GLProgram::VERTEX_ATTRIB_POSITION);
        if (!program->initWithByteArrays(kColorVertex, kColorFragment) || !program->link()) {
            log("DrawPrimitives: the colour program could not be built");
            program->release();
            return nullptr;
        }
        s_program = program;
    }
    return s_program;
}

// Design units to clip space, times the model-view matrix.
Mat4 ModelViewProjection(const Size& design) {
    // Maps 0..width and 0..height to -1..1: with a width of 800, x 0 goes to -1, 400 to 0 and 800
    // to 1. Only four entries are set, so a default Mat4 has to be the identity. An empty design
    // size falls back to a scale of 1 instead of dividing by zero.
    Mat4 projection;
    projection.m[0] = design.width > 0 ? 2.0f / design.width : 1.0f;
    projection.m[5] = design.height > 0 ? 2.0f / design.height : 1.0f;
    projection.m[12] = -1.0f;
    projection.m[13] = -1.0f;
    return projection * kmGLCurrentModelView();
}

// One draw of the vertices in the given mode and colour.
void Draw(GLenum mode, const Vec2* vertices, size_t count, const Color4F& color) {
    // The director is checked before getInstance is called, and the context before any GL call. An
    // empty list stops here too, so callers need not test for it.
    if (count == 0 || SDL_GL_GetCurrentContext() == nullptr || !Director::hasInstance()) return;
    Renderer* renderer = Director::getInstance()->getRenderer();
    GLProgram* program = ColorProgram();
    if (renderer == nullptr || program == nullptr) return;
    // Drawn straight to the target: what the renderer recorded comes first.
    renderer->drawPending();
    if (!program->use()) return;
    // The points go to GL as they lie in memory, with stride 0 meaning tightly packed; any extra
    // member in Vec2 would shift every vertex after the first.
    static_assert(sizeof(Vec2) == 2 * sizeof(float), "points are two floats");
    // The model-view matrix is read on each draw, so it has to be set before the drawing function
    // is called.
    const Mat4 mvp = ModelViewProjection(renderer->getDesignSize());
    glUniformMatrix4fv(program->getUniformLocation("u_MVPMatrix"), 1, GL_FALSE, mvp.m);
    glUniform4f(program->getUniformLocation("u_color"), color.r, color.g, color.b, color.a);
    glUniform1f(program->getUniformLocation("u_pointSize"), s_pointSize);
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glEnable(GL_BLEND);
    // Straight alpha: the colour is multiplied by its alpha here, so it must not be premultiplied
    // beforehand.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With a buffer bound, GL would take the vertices pointer below for an offset into that
    // buffer. Binding 0 makes it read the caller's memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    // This program reads positions only. Arrays left enabled by an earlier draw could make
    // glDrawArrays fetch through pointers that no longer hold.
    glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    // The pointer names this call's points: no later draw may read it.
    glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    // The arrays were switched here by direct GL calls, so a cached record of which ones are
    // enabled no longer matches.
    GL::resetVertexAttribCache();
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
}

// Guards the divisions by segments in the callers. Zero is turned down silently, a count above the
// limit with a log line; unlike in DrawNode, a large count is refused and not reduced.
bool SegmentsFit(unsigned int segments) {
    if (segments == 0 || segments > kMaxSegments) {
        if (segments != 0) log("DrawPrimitives: %u segments refused (at most %u)", segments, kMaxSegments);
        return false;
    }
    return true;
}

// Returns segments + 1 points, the last a full turn after the first, so that a strip closes by
// itself: 4 segments give 0, 90, 180, 270 and 360 degrees past angle. segments must not be 0.
std::vector<Vec2> CirclePoints(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                               float scaleY) {
    std::vector<Vec2> points;
    // One place more than the rim needs, so drawCircle can append the centre without a
    // reallocation.
    points.reserve(segments + 2);
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float rad = step * static_cast<float>(i);
        points.emplace_back(radius * std::cos(rad + angle) * scaleX + center.x,
                            radius * std::sin(rad + angle) * scaleY + center.y);
    }
    return points;
}

// Samples the spline at segments + 1 even steps and draws them as one strip. With 3 control points
// deltaT is 0.5, so dt 0.75 gives p 1 and lt 0.5, the middle of the second span.
void Spline(PointArray* config, float tension, unsigned int segments) {
    if (config == nullptr || config->count() == 0 || !SegmentsFit(segments)) return;
    std::vector<Vec2> points;
    points.reserve(segments + 1);
    const ssize_t count = config->count();
    const float deltaT = 1.0f / static_cast<float>(count - 1 > 0 ? count - 1 : 1);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float dt = static_cast<float>(i) / static_cast<float>(segments);
        ssize_t p = 0;
        float lt = 1.0f;
        // The end is set explicitly, so rounding in dt / deltaT cannot decide which span the last
        // sample falls in.
        if (dt >= 1.0f) {
            p = count - 1;
        } else {
            p = static_cast<ssize_t>(dt / deltaT);
            lt = (dt - deltaT * static_cast<float>(p)) / deltaT;
        }
        points.push_back(ccCardinalSplineAt(config->getControlPointAtIndex(p - 1), config->getControlPointAtIndex(p),
                                            config->getControlPointAtIndex(p + 1),
                                            config->getControlPointAtIndex(p + 2), tension, lt));
    }
    Draw(GL_LINE_STRIP, points.data(), points.size(), s_color);
}

}  // namespace

// Builds the program ahead of the first draw. Calling it is optional, since Draw asks for the
// program itself.
void init() { ColorProgram(); }

void free() {
    if (s_program != nullptr) s_program->release();
    // Clearing the pointer makes a second call harmless and lets a later draw build the program
    // anew.
    s_program = nullptr;
}

void drawPoint(const Vec2& point) { Draw(GL_POINTS, &point, 1, s_color); }

void drawPoints(const Vec2* points, unsigned int numberOfPoints) {
    // Too many points means nothing is drawn, not a shortened list.
    if (points == nullptr || numberOfPoints > kMaxPoints) return;
    Draw(GL_POINTS, points, numberOfPoints, s_color);
}

void drawLine(const Vec2& origin, const Vec2& destination) {
    const Vec2 line[2] = {origin, destination};
    Draw(GL_LINES, line, 2, s_color);
}

void drawRect(const Vec2& origin, const Vec2& destination) {
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    // The loop mode adds the edge from the fourth corner back to the first.
    Draw(GL_LINE_LOOP, corners, 4, s_color);
}

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon) {
    if (vertices == nullptr || numberOfPoints > kMaxPoints) return;
    Draw(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfPoints, s_color);
}

void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, const Color4F& color) {
    if (vertices == nullptr || numberOfPoints > kMaxPoints) return;
    // The fan spreads from the first vertex, so the outline should be convex, or at least wholly
    // visible from that vertex.
    Draw(GL_TRIANGLE_FAN, vertices, numberOfPoints, color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY) {
    if (!SegmentsFit(segments)) return;
    std::vector<Vec2> points = CirclePoints(center, radius, angle, segments, scaleX, scaleY);
    // The strip ends on the starting rim point, so one more vertex draws the radius from there to
    // the centre.
    if (drawLineToCenter) points.push_back(center);
    Draw(GL_LINE_STRIP, points.data(), points.size(), s_color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                     float scaleY) {
    if (!SegmentsFit(segments)) return;
    const std::vector<Vec2> points = CirclePoints(center, radius, angle, segments, scaleX, scaleY);
    // The fan pivots on the first rim point, not on the centre, which still fills the shape
    // because it is convex. The repeated last point only adds a triangle of no area.
    Draw(GL_TRIANGLE_FAN, points.data(), points.size(), s_color);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments) {
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f);
}

// Unlike DrawNode's version, which adds separate lines, this samples both ends as well and draws a
// single strip: 10 segments make 11 points.
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments) {
    if (!SegmentsFit(segments)) return;
    std::vector<Vec2> points;
    points.reserve(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float u = 1.0f - t;
        points.emplace_back(u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                            u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
    }
    Draw(GL_LINE_STRIP, points.data(), points.size(), s_color);
}

void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments) {
    if (!SegmentsFit(segments)) return;
    std::vector<Vec2> points;
    points.reserve(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float u = 1.0f - t;
        // At t 0 only a is non-zero and at t 1 only d, so the strip begins on origin and ends on
        // destination.
        const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
        points.emplace_back(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                            a * origin.y + b * control1.y + c * control2.y + d * destination.y);
    }
    Draw(GL_LINE_STRIP, points.data(), points.size(), s_color);
}

void drawCatmullRom(PointArray* points, unsigned int segments) { Spline(points, 0.5f, segments); }

void drawCardinalSpline(PointArray* config, float tension, unsigned int segments) {
    Spline(config, tension, segments);
}

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Scales bytes to 0..1: 255 becomes 1.0 and 128 about 0.502.
    s_color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setDrawColor4F(float r, float g, float b, float a) { s_color = Color4F(r, g, b, a); }

Color4F getDrawColor() { return s_color; }

// Read at the next draw; only the point functions show its effect, as lines and fills ignore
// gl_PointSize.
void setPointSize(float pointSize) { s_pointSize = pointSize; }

float getPointSize() { return s_pointSize; }

}  // namespace DrawPrimitives
}  // namespace cocos2d
