/*
 * Declares the grids and the timed effects that run on them. GridAction does the shared work of a
 * start and leaves the kind of grid to makeGrid, which Grid3DAction and TiledGrid3DAction supply
 * for their families. The tile family adds one float per tile, and effects such as ShuffleTiles,
 * TurnOffTiles and the fade-outs override update to work from the time passed in. An effect is
 * built through create, keeps its parameters in its own fields and is copied through clone.
 * ReuseGrid and StopGrid are instant actions placed between effects to decide what becomes of the
 * target's grid.
 */
#pragma once
// Grids and grid actions. A grid action started on a node grid gives it a
// grid of the action's size (reusing one marked for reuse); the effects run
// their time and keep their parameters and tile states, but deform nothing:
// the grid draws the subtree as it is.
#include <cstdint>
#include <vector>

#include "engine/CCActionInterval.h"
#include "engine/CCNodeGrid.h"

namespace cocos2d {

// The overloads of create differ in what they are given besides the size: a texture with its
// orientation, a rectangle, both or neither. The size counts cells, not pixels.
class Grid3D : public GridBase {
public:
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, const Rect& rect);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);
    bool getNeedDepthTestForBlit() const { return _needDepthTestForBlit; }
    void setNeedDepthTestForBlit(bool neededDepthTest) { _needDepthTestForBlit = neededDepthTest; }

protected:
    // Off by default, so a caller that wants the depth test must set it on the grid itself; no
    // form of create takes it.
    bool _needDepthTestForBlit = false;
};

class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, const Rect& rect);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);
};

// Abstract base: a concrete effect has to supply clone, and makeGrid comes from one of the two
// family classes below. The grid pointer, the grid size and the last time live here, so both
// families share them.
class GridAction : public ActionInterval {
public:
    // Grids of more cells are refused (a script picks the size).
    static constexpr float kMaxGridCells = 65536.0f;
    ~GridAction() override;
    // False for a size that is negative, not finite or too large.
    bool initWithDuration(float duration, const Size& gridSize);
    // Redeclared as pure with a narrower return type, so each effect returns its own class and
    // callers that copy a grid action need no cast.
    GridAction* clone() const override = 0;
    void startWithTarget(Node* target) override;
    // Just records the time. An override that works on tiles has to store _lastTime as well or
    // call this one, otherwise getLastTime keeps an old value.
    void update(float time) override { _lastTime = time; }
    // The grid this action gave its target (null before a start on a node grid).
    virtual GridBase* getGrid();
    const Size& getGridSize() const { return _gridSize; }
    // The last time the effect was asked for (0..1).
    float getLastTime() const { return _lastTime; }

protected:
    // The hook that lets one start routine serve both families. It takes no arguments, so what it
    // needs, such as _gridSize, must be set by an init method before the action starts.
    virtual GridBase* makeGrid() = 0;
    // Columns in width and rows in height. They are floats because Size holds floats, though the
    // tile code uses them as whole numbers.
    Size _gridSize;
    GridBase* _grid = nullptr;
    float _lastTime = 0.0f;
};

class Grid3DAction : public GridAction {
public:
    Rect getGridRect() const;

protected:
    GridBase* makeGrid() override;
};

// A tile grid action: every tile has a value (1 shown as it is, 0 turned
// off, between: faded by that much). Positions outside the grid do nothing.
class TiledGrid3DAction : public GridAction {
public:
    // Turning a tile on or off is the same write as a partial fade, so the rule for positions
    // outside the grid needs to be kept in setTileValue alone.
    void turnOnTile(const Vec2& pos) { setTileValue(pos, 1.0f); }
    void turnOffTile(const Vec2& pos) { setTileValue(pos, 0.0f); }
    float getTileValue(const Vec2& pos) const;

protected:
    GridBase* makeGrid() override;
    void setTileValue(const Vec2& pos, float value);
    void resetTiles();
    // The cast drops a fraction: a width of 12.9 gives 12 columns. Code that sizes or indexes
    // _tiles should use these two methods rather than the raw floats, so that both agree on the
    // count.
    int tileColumns() const { return static_cast<int>(_gridSize.width); }
    int tileRows() const { return static_cast<int>(_gridSize.height); }
    // One value per tile, as described above the class. It belongs to the action and not to the
    // grid, so two actions that share a reused grid still have separate tile states.
    std::vector<float> _tiles;
};

// Pastes the same amplitude fields and accessors into each effect that has a strength. The rate
// accessors override virtuals of a base class, while the amplitude ones do not. The text ends
// under "protected:", so members written after the macro are protected until the next access
// label. Every line but the last needs its backslash, and a line comment inside would swallow the
// lines joined after it.
#define CC_GRID_AMPLITUDE                                                    \
public:                                                                      \
    float getAmplitude() const { return _amplitude; }                        \
    void setAmplitude(float amplitude) { _amplitude = amplitude; }           \
    float getAmplitudeRate() override { return _amplitudeRate; }             \
    void setAmplitudeRate(float rate) override { _amplitudeRate = rate; }    \
                                                                             \
protected:                                                                   \
    float _amplitude = 0.0f;                                                 \
    float _amplitudeRate = 1.0f;

class FlipX3D : public Grid3DAction {
public:
    static FlipX3D* create(float duration);
    // This one-argument form hides the inherited form that takes a grid size, so a caller holding
    // a FlipX3D cannot pass a size by that name and goes through initWithSize instead.
    bool initWithDuration(float duration);
    // Only a grid of one cell can flip.
    virtual bool initWithSize(const Size& gridSize, float duration);
    FlipX3D* clone() const override;
};

// Inherits both init methods and so the rule about one cell. create and clone are declared again
// because the inherited ones would give back a FlipX3D.
class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create(float duration);
    FlipY3D* clone() const override;
};

// The centre, the strength and the concave flag can be changed on a running action through their
// setters. The radius has a getter but no setter, so it is fixed by init.
class Lens3D : public Grid3DAction {
public:
    static Lens3D* create(float duration, const Size& gridSize, const Vec2& position, float radius);
    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius);
    Lens3D* clone() const override;
    float getLensEffect() const { return _lensEffect; }
    void setLensEffect(float lensEffect) { _lensEffect = lensEffect; }
    void setConcave(bool concave) { _concave = concave; }
    bool isConcave() const { return _concave; }
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }
    float getRadius() const { return _radius; }

protected:
    Vec2 _position;
    float _radius = 0;
    // Not a parameter of create: an effect that needs another strength calls setLensEffect
    // afterwards. The same holds for _concave below.
    float _lensEffect = 0.7f;
    bool _concave = false;
};

// The number of waves is fixed at init, while the amplitude and its rate can be changed later
// through the accessors from the macro.
class Liquid : public Grid3DAction {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    Liquid* clone() const override;
    unsigned int getWaves() const { return _waves; }
    CC_GRID_AMPLITUDE

protected:
    unsigned int _waves = 0;
};

// Built on the tile family, so besides its jump count and amplitude it carries the per-tile values
// of TiledGrid3DAction.
class JumpTiles3D : public TiledGrid3DAction {
public:
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude);
    JumpTiles3D* clone() const override;
    unsigned int getJumps() const { return _jumps; }
    CC_GRID_AMPLITUDE

protected:
    unsigned int _jumps = 0;
};

class Ripple3D : public Grid3DAction {
public:
    static Ripple3D* create(float duration, const Size& gridSize, const Vec2& position, float radius, unsigned int waves,
                            float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius, unsigned int waves,
                          float amplitude);
    Ripple3D* clone() const override;
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }
    float getRadius() const { return _radius; }
    unsigned int getWaves() const { return _waves; }
    CC_GRID_AMPLITUDE

protected:
    Vec2 _position;
    float _radius = 0;
    unsigned int _waves = 0;
};

class Shaky3D : public Grid3DAction {
public:
    static Shaky3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    bool initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ);
    Shaky3D* clone() const override;
    int getRange() const { return _range; }
    bool getShakeZ() const { return _shakeZ; }

protected:
    int _range = 0;
    bool _shakeZ = false;
};

// Takes the same parameters as Shaky3D but derives from the tile base, so its grid is a tiled one.
// The two classes share no code for range and shakeZ, and a change to one has to be repeated in
// the other.
class ShakyTiles3D : public TiledGrid3DAction {
public:
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    bool initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ);
    ShakyTiles3D* clone() const override;
    int getRange() const { return _range; }
    bool getShakeZ() const { return _shakeZ; }

protected:
    int _range = 0;
    bool _shakeZ = false;
};

class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ);
    bool initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ);
    ShatteredTiles3D* clone() const override;
    int getRange() const { return _range; }
    bool getShatterZ() const { return _shatterZ; }

protected:
    int _range = 0;
    bool _shatterZ = false;
};

// Every tile moves to another tile's place (a shuffle from the seed).
class ShuffleTiles : public TiledGrid3DAction {
public:
    static ShuffleTiles* create(float duration, const Size& gridSize, unsigned int seed);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int seed);
    ShuffleTiles* clone() const override;
    // Where the tile at pos goes, as a distance in tiles; (0, 0) outside the grid.
    Size getDelta(const Size& pos) const;
    // Replaces the plain recording in GridAction, so keeping _lastTime up to date becomes the duty
    // of this override.
    void update(float time) override;

protected:
    unsigned int _seed = 0;
    // Holds 32-bit entries, which is ample: with at most 65536 cells the highest tile index is
    // 65535.
    std::vector<uint32_t> _order;
};

// Takes a count of columns instead of a grid size, so the size has to be derived from that count.
// SplitRows is its counterpart for rows.
class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, unsigned int cols);
    bool initWithDuration(float duration, unsigned int cols);
    SplitCols* clone() const override;

protected:
    unsigned int _cols = 0;
};

class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create(float duration, unsigned int rows);
    bool initWithDuration(float duration, unsigned int rows);
    SplitRows* clone() const override;

protected:
    unsigned int _rows = 0;
};

// Turns the tiles off one by one in an order from the seed.
class TurnOffTiles : public TiledGrid3DAction {
public:
    // The form without a seed is for callers that do not care about the order. Use the other form
    // when the order has to be chosen by the caller.
    static TurnOffTiles* create(float duration, const Size& gridSize);
    static TurnOffTiles* create(float duration, const Size& gridSize, unsigned int seed);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int seed);
    TurnOffTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    unsigned int _seed = 0;
    std::vector<uint32_t> _order;
};

class Twirl : public Grid3DAction {
public:
    static Twirl* create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                          float amplitude);
    Twirl* clone() const override;
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }
    unsigned int getTwirls() const { return _twirls; }
    CC_GRID_AMPLITUDE

protected:
    Vec2 _position;
    unsigned int _twirls = 0;
};

class Waves3D : public Grid3DAction {
public:
    static Waves3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    Waves3D* clone() const override;
    unsigned int getWaves() const { return _waves; }
    CC_GRID_AMPLITUDE

protected:
    unsigned int _waves = 0;
};

class WavesTiles3D : public TiledGrid3DAction {
public:
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    WavesTiles3D* clone() const override;
    unsigned int getWaves() const { return _waves; }
    CC_GRID_AMPLITUDE

protected:
    unsigned int _waves = 0;
};

// The two directions are separate flags, so an effect can use one, both or neither.
class Waves : public Grid3DAction {
public:
    static Waves* create(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                         bool vertical);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                          bool vertical);
    Waves* clone() const override;
    unsigned int getWaves() const { return _waves; }
    bool isHorizontal() const { return _horizontal; }
    bool isVertical() const { return _vertical; }
    CC_GRID_AMPLITUDE

protected:
    unsigned int _waves = 0;
    bool _horizontal = false;
    bool _vertical = false;
};

// Has no parameters beyond duration and size, so it needs no init of its own and uses the one from
// GridAction.
class PageTurn3D : public Grid3DAction {
public:
    static PageTurn3D* create(float duration, const Size& gridSize);
    PageTurn3D* clone() const override;
};

#undef CC_GRID_AMPLITUDE

// Fade the tiles out from one corner or edge: each tile's value follows
// testFunc of its position and the time.
class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create(float duration, const Size& gridSize);
    FadeOutTRTiles* clone() const override;
    // The point where the fade directions differ: a subclass overrides this method and inherits
    // update and transformTile unchanged.
    virtual float testFunc(const Size& pos, float time);
    // The number is stored directly as the tile's value, so despite its name a distance of 0.25
    // means a tile faded to a quarter, and 0 one that is off.
    virtual void transformTile(const Vec2& pos, float distance) { setTileValue(pos, distance); }
    void update(float time) override;
};

class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create(float duration, const Size& gridSize);
    FadeOutBLTiles* clone() const override;
    float testFunc(const Size& pos, float time) override;
};

class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create(float duration, const Size& gridSize);
    FadeOutUpTiles* clone() const override;
    float testFunc(const Size& pos, float time) override;
};

// Derives from FadeOutUpTiles but overrides testFunc again, so the direction comes from its own
// version.
class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create(float duration, const Size& gridSize);
    FadeOutDownTiles* clone() const override;
    float testFunc(const Size& pos, float time) override;
};

// Marks the target's grid for reuse by the next `times` grid actions.
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times);
    bool initWithTimes(int times);
    ReuseGrid* clone() const override;
    // The work is done at the start, as the action has no duration. In a sequence it belongs after
    // the effect whose grid is to be kept and before the effect that should take it over.
    void startWithTarget(Node* target) override;

protected:
    int _times = 0;
};

// Switches the target's grid off.
class StopGrid : public ActionInstant {
public:
    static StopGrid* create();
    StopGrid* clone() const override;
    void startWithTarget(Node* target) override;
};

}  // namespace cocos2d
