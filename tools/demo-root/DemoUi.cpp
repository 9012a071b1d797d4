#include "DemoUi.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/CCFileUtils.h"
#include "engine/CCTexture2D.h"

namespace demoroot {

const DemoUiBanner& demoUiBanner() {
    static const DemoUiBanner kBanner;
    return kBanner;
}

const DemoUiSprite& demoUiSprite() {
    static const DemoUiSprite kSprite;
    return kSprite;
}

namespace {

bool DemoUiWritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    cocos2d::Image* image = new cocos2d::Image();
    const bool ok = image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height) &&
                    image->saveToFile(path.string());
    image->release();
    if (!ok && error) *error = "cannot write " + path.string();
    return ok;
}

void DemoUiPut(std::vector<uint8_t>& rgba, size_t at, const DemoRgb& c) {
    rgba[at] = static_cast<uint8_t>(c.r);
    rgba[at + 1] = static_cast<uint8_t>(c.g);
    rgba[at + 2] = static_cast<uint8_t>(c.b);
    rgba[at + 3] = 255;
}

std::string DemoUiColour(const DemoRgb& c) {
    return "{r = " + std::to_string(c.r) + ", g = " + std::to_string(c.g) + ", b = " + std::to_string(c.b) +
           ", a = 255}";
}

// Seconds as a Lua number (whole tenths are all the demo uses).
std::string DemoUiSeconds(double seconds) {
    const long tenths = std::lround(seconds * 10.0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

bool writeDemoUiFiles(const std::string& dir, std::string* error) {
    const std::filesystem::path root(dir);
    const DemoUiSprite& s = demoUiSprite();
    std::vector<uint8_t> sprite(static_cast<size_t>(s.size) * s.size * 4);
    for (int y = 0; y < s.size; ++y)
        for (int x = 0; x < s.size; ++x)
            DemoUiPut(sprite, (static_cast<size_t>(y) * s.size + x) * 4, ((x / 8 + y / 8) % 2 == 0) ? s.first : s.second);
    if (!DemoUiWritePng(root / s.path, s.size, s.size, sprite, error)) return false;
    // Two 16-pixel tiles side by side: grass, then earth with a darker rim.
    std::vector<uint8_t> tiles(32 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool rim = x % 16 == 0 || x % 16 == 15 || y == 0 || y == 15;
            const DemoRgb c = x < 16 ? (rim ? DemoRgb{40, 120, 40} : DemoRgb{70, 170, 60})
                                     : (rim ? DemoRgb{100, 70, 40} : DemoRgb{150, 110, 60});
            DemoUiPut(tiles, (static_cast<size_t>(y) * 32 + x) * 4, c);
        }
    if (!DemoUiWritePng(root / kDemoUiTiles, 32, 16, tiles, error)) return false;
    const std::string map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"6\" height=\"3\" tilewidth=\"16\" "
        "tileheight=\"16\">\n"
        " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\">\n"
        "  <image source=\"tiles.png\" width=\"32\" height=\"16\"/>\n"
        " </tileset>\n"
        " <layer name=\"ground\" width=\"6\" height=\"3\">\n"
        "  <data encoding=\"csv\">\n1,1,2,2,1,1,\n1,2,2,2,2,1,\n2,2,1,1,2,2\n</data>\n"
        " </layer>\n"
        "</map>\n";
    const std::filesystem::path mapPath = root / kDemoUiMap;
    std::ofstream out(mapPath, std::ios::binary | std::ios::trunc);
    out << map;
    if (!out) {
        if (error) *error = "cannot write " + mapPath.string();
        return false;
    }
    return true;
}

std::string demoUiManagerScript() {
    const DemoUiBanner& b = demoUiBanner();
    const DemoUiSprite& s = demoUiSprite();
    const std::string n = "\n";
    return "\n-- Scenario \"ui\": the login scene shows, above its login panel, a gradient\n"
           "-- banner with a label, the demo picture as a sprite and the demo tile map,\n"
           "-- made through the engine module. Once per scene. The banner slides in,\n"
           "-- the sprite turns a full circle every two seconds.\n"
           "-- The sprite drawn through a program of the demo's own: the texel's grey\n"
           "-- mixed in by the uniform u_gray (1: all grey).\n"
           "local kDemoUiVertex = [[\n"
           "attribute vec2 a_position;\n"
           "attribute vec2 a_texCoord;\n"
           "attribute vec4 a_color;\n"
           "varying vec4 v_color;\n"
           "varying vec2 v_uv;\n"
           "void main()\n"
           "{\n"
           "    gl_Position = vec4(a_position * CC_Projection.xy + CC_Projection.zw, 0.0, 1.0);\n"
           "    v_color = a_color;\n"
           "    v_uv = a_texCoord;\n"
           "}\n"
           "]]\n"
           "local kDemoUiFragment = [[\n"
           "uniform float u_gray;\n"
           "varying vec4 v_color;\n"
           "varying vec2 v_uv;\n"
           "void main()\n"
           "{\n"
           "    vec4 c = v_color * texture2D(CC_Texture0, v_uv);\n"
           "    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
           "    gl_FragColor = vec4(mix(c.rgb, vec3(g), u_gray), c.a);\n"
           "}\n"
           "]]\n"
           "function zrDemoUiGray(sprite)\n"
           "    if cc.GLProgram == nil or cc.GLProgram.createWithByteArrays == nil then return end\n"
           "    local program = cc.GLProgram:createWithByteArrays(kDemoUiVertex, kDemoUiFragment)\n"
           "    local state = program ~= nil and cc.GLProgramState:create(program) or nil\n"
           "    if state == nil then return end\n"
           "    state:setUniformFloat(\"u_gray\", 1)\n"
           "    sprite:setGLProgramState(state)\n"
           "end\n"
           "function zrDemoUiShow(obj)\n"
           "    if g_DemoScenario ~= \"ui\" or cc == nil or cc.LayerGradient == nil then return end\n"
           "    local view = obj:displayObject()\n"
           "    local scene = view ~= nil and view:getScene() or nil\n"
           "    if scene == nil or scene:getChildByName(\"zrDemoUi\") ~= nil then return end\n"
           "    local height = scene:getContentSize().height\n"
           "    local holder = cc.Node:create():setName(\"zrDemoUi\"):setLocalZOrder(1001)  -- above the UI root\n"
           "    scene:addChild(holder)\n"
           "    local banner = cc.LayerGradient:create(" + DemoUiColour(b.start) + ", " + DemoUiColour(b.end) +
           ", {x = 1, y = 0})\n"
           "    banner:changeWidthAndHeight(" + std::to_string(b.width) + ", " + std::to_string(b.height) + ")\n"
           "    banner:setName(\"zrDemoUiBanner\")\n"
           "    banner:setPosition(" + std::to_string(b.x - b.slide) + ", height - " + std::to_string(b.y + b.height) +
           ")\n"
           "    holder:addChild(banner)\n"
           "    -- It slides in from the left half see-through, then fades in fully.\n"
           "    banner:setOpacity(" + std::to_string(b.slideOpacity) + ")\n"
           "    local slideIn = cc.Sequence:new()\n"
           "    if slideIn:initWithTwoActions(cc.MoveBy:create(" + DemoUiSeconds(b.slideSeconds) + ", {x = " +
           std::to_string(b.slide) + ", y = 0}), cc.FadeIn:create(" + DemoUiSeconds(b.fadeSeconds) + ")) then\n"
           "        banner:runAction(slideIn)\n"
           "    end\n"
           "    local label = cc.Label:createWithSystemFont(\"" + b.text + "\", \"WenQuanYi Micro Hei\", 36)\n"
           "    if label ~= nil then\n"
           "        label:setPosition(" + std::to_string(b.width / 2) + ", " + std::to_string(b.height / 2) + ")\n"
           "        banner:addChild(label)\n"
           "    end\n"
           "    local frame = cc.SpriteFrame:create(\"" + s.path + "\", {x = 0, y = 0, width = " +
           std::to_string(s.size) + ", height = " + std::to_string(s.size) + "})\n"
           "    local sprite = frame ~= nil and cc.Sprite:createWithSpriteFrame(frame) or nil\n"
           "    if sprite ~= nil then\n"
           "        sprite:setName(\"zrDemoUiSprite\"):setPosition(" + std::to_string(s.centreX) + ", height - " +
           std::to_string(s.centreY) + ")\n"
           "        holder:addChild(sprite)\n"
           "        zrDemoUiGray(sprite)\n"
           "        sprite:runAction(cc.RepeatForever:create(cc.RotateBy:create(" + DemoUiSeconds(s.turnSeconds) +
           ", 360)))\n"
           "    end\n"
           "    local map = cc.TMXTiledMap:create(\"" + kDemoUiMap + "\")\n"
           "    if map ~= nil then\n"
           "        map:setPosition(" + std::to_string(kDemoUiMapX) + ", height - " + std::to_string(kDemoUiMapBottom) +
           ")\n"
           "        holder:addChild(map)\n"
           "    end\n"
           "    print(\"demo ui\", banner ~= nil, label ~= nil, sprite ~= nil, map ~= nil)\n"
           "end\n" +
           n;
}

std::string demoUiModuleScript() {
    return std::string("-- UI module ") + kDemoUiModule + "\nlocal name = \"" + kDemoUiModule +
           "\"\n"
           "zrRegisterBlock(name, {\n"
           "    Update = function(obj) zrDemoUiShow(obj) end,\n"
           "})\n"
           "return name\n";
}

}  // namespace demoroot
