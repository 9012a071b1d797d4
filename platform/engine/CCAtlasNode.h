// Quads cut from a texture laid out as a grid of equal cells: the texture
// atlas (the quads), the atlas node (draws them) and the atlas label (one
// quad per character, the cell of character c being c - the map's first
// character, row by row).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/CCBlendFunc.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"

namespace cocos2d {

class Texture2D;

class TextureAtlas : public Ref {
public:
    struct Quad {
        V3F_C4B_T2F bl, br, tl, tr;
    };
    // Capacities above this are refused (a script or file gives them).
    static constexpr size_t kMaxCapacity = 1u << 20;

    // Null for a null texture.
    static TextureAtlas* createWithTexture(Texture2D* texture, size_t capacity);
    ~TextureAtlas() override;
    bool initWithTexture(Texture2D* texture, size_t capacity);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    size_t getCapacity() const { return _capacity; }
    // False above kMaxCapacity; never shrinks below the quads held.
    bool resizeCapacity(size_t capacity);
    size_t getTotalQuads() const { return _quads.size(); }
    std::vector<Quad>& getQuads() { return _quads; }
    // Sets quad `index`, growing the count to index + 1 within the capacity;
    // an index at or past the capacity does nothing.
    void updateQuad(const Quad& quad, size_t index);
    // Inserts before `index` (at most the count) when there is room.
    void insertQuad(const Quad& quad, size_t index);
    void removeQuadAtIndex(size_t index);
    void removeAllQuads() { _quads.clear(); }
    // The first n quads (at most the count) in node space through the transform.
    void drawNumberOfQuads(Renderer* renderer, size_t n, const AffineTransform& transform, const Color4B& tint);

private:
    Texture2D* _texture = nullptr;
    size_t _capacity = 0;
    std::vector<Quad> _quads;
};

class AtlasNode : public Node {
public:
    // Null when the file cannot be loaded.
    static AtlasNode* create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    ~AtlasNode() override;

    bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    // False for a null texture or a cell size below 1.
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    // Rebuilds the quads (the base class has none of its own).
    virtual void updateAtlasValues() {}

    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Retained.
    void setTextureAtlas(TextureAtlas* atlas);
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(ssize_t n) { _quadsToDraw = n; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    // The quad of grid cell `cell` (row by row from the top left) placed at
    // the node-space rectangle `where`; false when the cell is outside the grid.
    bool cellQuad(int cell, const Rect& where, TextureAtlas::Quad* quad) const;

    int _itemWidth = 0;
    int _itemHeight = 0;
    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    TextureAtlas* _textureAtlas = nullptr;
    ssize_t _quadsToDraw = 0;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

class LabelAtlas : public AtlasNode {
public:
    static LabelAtlas* create();
    // charMapFile: the grid image; mapStartChar: the first cell's character.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int mapStartChar);
    // fntFile: a property list with "textureFilename", "itemWidth",
    // "itemHeight" and "firstChar" (its image beside it).
    static LabelAtlas* create(const std::string& text, const std::string& fntFile);

    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int mapStartChar);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int mapStartChar);
    bool initWithString(const std::string& text, const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& getString() const { return _string; }
    void updateAtlasValues() override;

private:
    std::string _string;
    int _mapStartChar = 0;
};

}  // namespace cocos2d
