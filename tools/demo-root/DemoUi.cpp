/*
 * Makes the picture, the tile image and the tile map for the login scene of scenario "ui", and the
 * Lua text that shows them. Sizes, places and colours sit in shared settings objects and
 * constants, so the files and the script agree. At run time the small UI module calls zrDemoUiShow
 * from the manager script, which builds a holder node with banner, sprite and map and then calls
 * zrDemoUiGl for the triangle and its caption. The files have to be below the root before that,
 * because the script loads them by the paths they were written to.
 */
#include "DemoUi.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "DemoRoot.h"
#include "engine/CCFileUtils.h"
#include "engine/CCTexture2D.h"

namespace demoroot {

// The settings are the struct's default values, held in one constant object. Callers get a
// reference that stays valid for the whole run; a change to a default reaches the script text
// through it.
const DemoUiBanner& demoUiBanner() {
    static const DemoUiBanner kBanner;
    return kBanner;
}

// Read by both the file writer and the script builder: the size used for the PNG is also the size
// of the sprite frame, so the frame covers the picture exactly.
const DemoUiSprite& demoUiSprite() {
    static const DemoUiSprite kSprite;
    return kSprite;
}

namespace {

// at is a byte offset, four per pixel, and the three bytes after it must lie inside the buffer.
// Colour parts are cut to eight bits, so they have to be from 0 to 255 already. The pixel is fully
// opaque.
void DemoUiPut(std::vector<uint8_t>& rgba, size_t at, const DemoRgb& c) {
    rgba[at] = static_cast<uint8_t>(c.r);
    rgba[at + 1] = static_cast<uint8_t>(c.g);
    rgba[at + 2] = static_cast<uint8_t>(c.b);
    rgba[at + 3] = 255;
}

// Gives a colour as a Lua table, the form cc.LayerGradient:create is handed in the script. Red 40,
// green 120, blue 40 becomes {r = 40, g = 120, b = 40, a = 255}.
std::string DemoUiColour(const DemoRgb& c) {
    return "{r = " + std::to_string(c.r) + ", g = " + std::to_string(c.g) + ", b = " + std::to_string(c.b) +
           ", a = 255}";
}

// Seconds as a Lua number (whole tenths are all the demo uses).
std::string DemoUiSeconds(double seconds) {
    // Works in whole tenths and prints two integers, which keeps the text short and free of
    // locale. 2.5 becomes 25 and then "2.5"; 0.25 is rounded to 3 tenths and gives "0.3". The
    // value must not be negative, since the remainder would carry a sign of its own.
    const long tenths = std::lround(seconds * 10.0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

// Writes the sprite, then the tiles, then the map, and returns false at the first that fails;
// files written before it stay. error may be null where this function fills it itself.
bool writeDemoUiFiles(const std::string& dir, std::string* error) {
    const std::filesystem::path root(dir);
    const DemoUiSprite& s = demoUiSprite();
    // The cast comes first so that the whole product is worked out as size_t and not as int.
    std::vector<uint8_t> sprite(static_cast<size_t>(s.size) * s.size * 4);
    // A chequerboard with squares of 8 pixels. At x 8, y 0 the sum is 1, which is odd, so the
    // second colour is used; at x 8, y 8 it is 2 and the first colour returns.
    for (int y = 0; y < s.size; ++y)
        for (int x = 0; x < s.size; ++x)
            DemoUiPut(sprite, (static_cast<size_t>(y) * s.size + x) * 4, ((x / 8 + y / 8) % 2 == 0) ? s.first : s.second);
    if (!writeRootPng(root / s.path, sprite, s.size, s.size, error)) return false;
    // Two 16-pixel tiles side by side: grass, then earth with a darker rim.
    std::vector<uint8_t> tiles(32 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // The remainder restarts the rim at the second tile: x 15 is the right edge of the
            // grass, and x 16 gives 0, the left edge of the earth. The rim makes single tiles
            // visible on the map.
            const bool rim = x % 16 == 0 || x % 16 == 15 || y == 0 || y == 15;
            const DemoRgb c = x < 16 ? (rim ? DemoRgb{40, 120, 40} : DemoRgb{70, 170, 60})
                                     : (rim ? DemoRgb{100, 70, 40} : DemoRgb{150, 110, 60});
            // The row length is the width of the whole image, 32, not that of one tile: x 16, y 1
            // is pixel 48 and starts at byte 192.
            DemoUiPut(tiles, (static_cast<size_t>(y) * 32 + x) * 4, c);
        }
    // The size given here has to agree with the width and height of the image element in the map
    // below.
    if (!writeRootPng(root / kDemoUiTiles, tiles, 32, 16, error)) return false;
    // Cells count from firstgid, so 1 is the grass tile and 2 the earth tile; 6 by 3 tiles of 16
    // pixels make a map of 96 by 48. The CSV must hold 18 numbers, one per cell. The image source
    // is relative to the map, so the tile image has to lie beside it under the name tiles.png.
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
    // Binary mode keeps the line ends as written on every platform. A stream makes no directories,
    // so the map's directory must exist by now.
    std::ofstream out(mapPath, std::ios::binary | std::ios::trunc);
    out << map;
    // A failed open sets the stream's fail state and the output above then does nothing, so this
    // one test covers both opening and writing.
    if (!out) {
        if (error) *error = "cannot write " + mapPath.string();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- GL block

const DemoUiTriangle& demoUiTriangle() {
    // Holds the triangle's centre, radius, colour and turning time. The caption takes its place
    // from the same centre, shifted down by kDemoUiCaptionBelow.
    static const DemoUiTriangle kTriangle;
    return kTriangle;
}

// Joins the caption's words with single spaces. The Lua text does the same join at run time from a
// CCArray, so both sides arrive at the same string; change one and the other has to follow.
std::string demoUiCaption() {
    std::string text;
    for (const char* word : kDemoUiCaptionWords) {
        // Appended in place: g++ 12 at -O3 warns falsely (-Wrestrict) on the prefix sum.
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

namespace {

// `zrDemoUiGl(holder, height)`: the turning triangle of a GLNode's draw
// handler and, under it, the old-style caption.
std::string demoUiGlScript() {
    const DemoUiTriangle& t = demoUiTriangle();
    std::string words;
    // One addObject line per word, put in later where the script fills its array. The words go
    // between Lua quotes as they are, so they must not hold quotes, backslashes or line breaks.
    for (const char* word : kDemoUiCaptionWords) words += "    parts:addObject(CCString:create(\"" + std::string(word) + "\"))\n";
    // Leaves the division to Lua, where it gives a fraction: 51 becomes "51 / 255", which is 0.2.
    // In C++ the same division of two integers would give 0.
    const auto unit = [](int c) { return std::to_string(c) + " / 255"; };
    // Program, buffer and locations are locals outside the draw handler, so they are made on the
    // first draw and kept for later ones. The corners lie at 90, 210 and 330 degrees around the
    // node's origin, so the node's turning moves them through u_mv. u_scale maps design units to
    // clip space: x equal to the width gives 2, less 1 is 1, the right edge. If linking failed,
    // a_pos has no location and the handler returns before drawing. Without CCArray or cc.LabelTTF
    // the triangle stays and the caption is left out.
    return "-- The turning triangle: the node's draw handler gets the node's transform\n"
           "-- (16 numbers) and draws with a program and a buffer of its own through\n"
           "-- \"gl\", made on its first call; design units become clip space by u_scale.\n"
           "local kDemoUiGlVertex = [[\n"
           "attribute vec2 a_pos;\n"
           "uniform mat4 u_mv;\n"
           "uniform vec2 u_scale;\n"
           "void main()\n"
           "{\n"
           "    vec4 p = u_mv * vec4(a_pos, 0.0, 1.0);\n"
           "    gl_Position = vec4(p.xy * u_scale - 1.0, 0.0, 1.0);\n"
           "}\n"
           "]]\n"
           "local kDemoUiGlFragment = [[\n"
           "uniform vec4 u_colour;\n"
           "void main()\n"
           "{\n"
           "    gl_FragColor = u_colour;\n"
           "}\n"
           "]]\n"
           "local GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_COMPILE_STATUS, GL_LINK_STATUS = 0x8B31, 0x8B30, 0x8B81, 0x8B82\n"
           "local GL_ARRAY_BUFFER, GL_STATIC_DRAW, GL_FLOAT, GL_TRIANGLES = 0x8892, 0x88E4, 0x1406, 4\n"
           "local GL_SCISSOR_TEST, GL_STENCIL_TEST = 0x0C11, 0x0B90\n"
           "local function zrDemoUiShader(kind, source)\n"
           "    local shader = gl._createShader(kind)\n"
           "    gl._shaderSource(shader, source)\n"
           "    gl._compileShader(shader)\n"
           "    if gl._getShaderParameter(shader, GL_COMPILE_STATUS) == 0 then\n"
           "        print(\"demo ui gl: shader \" .. gl._getShaderInfoLog(shader))\n"
           "    end\n"
           "    return shader\n"
           "end\n"
           "function zrDemoUiGl(holder, height)\n"
           "    if cc.GLNode == nil or gl == nil then return end\n"
           "    local node = cc.GLNode:create()\n"
           "    node:setName(\"zrDemoUiGl\"):setPosition(" + std::to_string(t.centreX) + ", height - " +
           std::to_string(t.centreY) + ")\n"
           "    local size = cc.Director:getInstance():getWinSize()\n"
           "    local program, buffer, mv, scale, colour, pos\n"
           "    node:registerScriptDrawHandler(function(transform)\n"
           "        if program == nil then\n"
           "            program = gl._createProgram()\n"
           "            local vs = zrDemoUiShader(GL_VERTEX_SHADER, kDemoUiGlVertex)\n"
           "            local fs = zrDemoUiShader(GL_FRAGMENT_SHADER, kDemoUiGlFragment)\n"
           "            gl._attachShader(program, vs)\n"
           "            gl._attachShader(program, fs)\n"
           "            gl._linkProgram(program)\n"
           "            gl._deleteShader(vs)\n"
           "            gl._deleteShader(fs)\n"
           "            if gl._getProgramParameter(program, GL_LINK_STATUS) == 0 then\n"
           "                print(\"demo ui gl: program \" .. gl._getProgramInfoLog(program))\n"
           "            end\n"
           "            mv = gl._getUniformLocation(program, \"u_mv\")\n"
           "            scale = gl._getUniformLocation(program, \"u_scale\")\n"
           "            colour = gl._getUniformLocation(program, \"u_colour\")\n"
           "            pos = gl._getAttribLocation(program, \"a_pos\")\n"
           "            -- One corner up, the others 120 degrees on.\n"
           "            local corners = {}\n"
           "            for k = 0, 2 do\n"
           "                local a = math.rad(90 + 120 * k)\n"
           "                corners[#corners + 1] = " + std::to_string(t.radius) + " * math.cos(a)\n"
           "                corners[#corners + 1] = " + std::to_string(t.radius) + " * math.sin(a)\n"
           "            end\n"
           "            buffer = gl._createBuffer()\n"
           "            gl._bindBuffer(GL_ARRAY_BUFFER, buffer)\n"
           "            gl.bufferData(GL_ARRAY_BUFFER, #corners, corners, GL_STATIC_DRAW)\n"
           "        end\n"
           "        if pos < 0 then return end\n"
           "        -- The state it relies on: no clip or stencil test of other nodes.\n"
           "        gl.disable(GL_SCISSOR_TEST)\n"
           "        gl.disable(GL_STENCIL_TEST)\n"
           "        gl._useProgram(program)\n"
           "        gl.uniformMatrix4fv(mv, false, 16, transform)\n"
           "        -- uniform2f would pass whole numbers (0 here): the vector form keeps the fractions.\n"
           "        gl.uniform2fv(scale, 1, 2, {2 / size.width, 2 / size.height})\n"
           "        gl.uniform4f(colour, " + unit(t.colour.r) + ", " + unit(t.colour.g) + ", " + unit(t.colour.b) +
           ", 1)\n"
           "        gl._bindBuffer(GL_ARRAY_BUFFER, buffer)\n"
           "        gl.enableVertexAttribArray(pos)\n"
           "        gl.vertexAttribPointer(pos, 2, GL_FLOAT, false, 0, 0)\n"
           "        gl.drawArrays(GL_TRIANGLES, 0, 3)\n"
           "    end)\n"
           "    node:runAction(cc.RepeatForever:create(cc.RotateBy:create(" + DemoUiSeconds(t.turnSeconds) +
           ", 360)))\n"
           "    holder:addChild(node)\n"
           "    -- The caption, the old way: an array of string values and a TTF label.\n"
           "    if CCArray == nil or cc.LabelTTF == nil then return end\n"
           "    local parts = CCArray:create()\n" +
           words +
           "    local text = \"\"\n"
           "    for i = 0, parts:count() - 1 do\n"
           "        local word = parts:objectAtIndex(i):getCString()\n"
           "        text = text == \"\" and word or text .. \" \" .. word\n"
           "    end\n"
           "    local caption = cc.LabelTTF:create(text, \"WenQuanYi Micro Hei\", 20)\n"
           "    if caption == nil then return end\n"
           "    caption:setName(\"zrDemoUiCaption\")\n"
           "    caption:setPosition(" + std::to_string(t.centreX) + ", height - " +
           std::to_string(t.centreY + kDemoUiCaptionBelow) + ")\n"
           "    holder:addChild(caption)\n"
           "    print(\"" + kDemoUiCaptionPrefix + "\" .. caption:getString())\n"
           "end\n";
}

}  // namespace

// Returns Lua text that only defines functions and shader sources; nothing appears until
// zrDemoUiShow is called. The order of the global functions in it is free, because zrDemoUiShow
// looks up zrDemoUiGray and zrDemoUiGl when it runs. The banner text and the file paths are put
// between Lua quotes unescaped, so they must hold no quotes or backslashes.
std::string demoUiManagerScript() {
    const DemoUiBanner& b = demoUiBanner();
    const DemoUiSprite& s = demoUiSprite();
    const std::string n = "\n";
    // zrDemoUiShow may be called again and again: the child named "zrDemoUi" marks a scene as
    // done, and it is added before the parts, so a part that cannot be made is not tried again.
    // Settings measure from the top while the engine counts from the bottom, hence "height -".
    // With height 640, y 20 and a banner 60 high, its lower edge is at 560. The banner starts
    // slide units to the left, so MoveBy ends at b.x, and the fade follows the move. The label is
    // the banner's child and moves with it.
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
           "    zrDemoUiGl(holder, height)\n"
           "    print(\"demo ui\", banner ~= nil, label ~= nil, sprite ~= nil, map ~= nil)\n"
           "end\n" +
           demoUiGlScript() + n;
}

// The module holds no logic: its Update handler hands the object to zrDemoUiShow, which is looked
// up as a global at that moment. The manager script must therefore have run before the first
// Update, while the loading order of the two is otherwise free. Repeated updates are cheap, since
// zrDemoUiShow returns early once the scene has its holder.
std::string demoUiModuleScript() {
    return std::string("-- UI module ") + kDemoUiModule + "\nlocal name = \"" + kDemoUiModule +
           "\"\n"
           "zrRegisterBlock(name, {\n"
           "    Update = function(obj) zrDemoUiShow(obj) end,\n"
           "})\n"
           "return name\n";
}

}  // namespace demoroot
