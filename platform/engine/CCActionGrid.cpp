/*
 * Creates the grids and sets up the actions that run on them. An action's init checks the grid
 * size and stores its settings; on start it gives a NodeGrid target a new active grid, or takes
 * over the present one if that is marked for reuse. Tiled actions keep one float per tile, stored
 * column after column, and the shuffled order used by some of them follows the same numbering.
 * ReuseGrid and StopGrid are instant steps placed between such actions: they change the reuse
 * count and the active flag that the next start looks at.
 */
#include "engine/CCActionGrid.h"

#include <cmath>
#include <numeric>
#include <random>

#include "engine/CCTexture2D.h"

namespace cocos2d {

// ---------------------------------------------------------------- GridBase data

GridBase::~GridBase() { CC_SAFE_RELEASE(_texture); }

GridBase* GridBase::create(const Size& gridSize) {
    auto* g = new GridBase();
    g->initWithSize(gridSize);
    g->autorelease();
    return g;
}

GridBase* GridBase::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    auto* g = new GridBase();
    g->initWithSize(gridSize, texture, flipped);
    g->autorelease();
    return g;
}

// The shorter overloads end in the four-argument one, with no texture, no flipping and an empty
// rect standing for what the caller left out.
bool GridBase::initWithSize(const Size& gridSize) { return initWithSize(gridSize, nullptr, false, Rect::ZERO); }

bool GridBase::initWithSize(const Size& gridSize, const Rect& rect) { return initWithSize(gridSize, nullptr, false, rect); }

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped) {
    return initWithSize(gridSize, texture, flipped, Rect::ZERO);
}

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect) {
    // A new grid is inactive and has no reuses; GridAction::startWithTarget switches it on once
    // the node has it.
    _active = false;
    _reuseGrid = 0;
    _gridSize = gridSize;
    _gridRect = rect;
    _isTextureFlipped = flipped;
    // The same texture again keeps its single reference. Otherwise the new one is retained before
    // the old one is released, and null simply drops the old one.
    if (texture != _texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    // Comes last because the step is derived from _gridSize and _gridRect.
    calculateVertexPoints();
    return true;
}

void GridBase::calculateVertexPoints() {
    // The size of one cell: a rect of 480 by 320 with 12 by 8 cells gives a step of 40 by 40. No
    // cells, or a value that is not finite, gives 0 and keeps infinities and NaN out of _step.
    const auto cell = [](float extent, float cells) {
        return (cells > 0.0f && std::isfinite(cells) && std::isfinite(extent)) ? extent / cells : 0.0f;
    };
    _step = Vec2(cell(_gridRect.size.width, _gridSize.width), cell(_gridRect.size.height, _gridSize.height));
}

namespace {

// One creation path for both grid kinds; the create overloads below differ only in the defaults
// they pass in.
template <typename G>
G* GridMade(const Size& size, Texture2D* texture, bool flipped, const Rect& rect) {
    auto* g = new G();
    g->initWithSize(size, texture, flipped, rect);
    g->autorelease();
    return g;
}

}  // namespace

Grid3D* Grid3D::create(const Size& s) { return GridMade<Grid3D>(s, nullptr, false, Rect::ZERO); }
Grid3D* Grid3D::create(const Size& s, const Rect& r) { return GridMade<Grid3D>(s, nullptr, false, r); }
Grid3D* Grid3D::create(const Size& s, Texture2D* t, bool f) { return GridMade<Grid3D>(s, t, f, Rect::ZERO); }
Grid3D* Grid3D::create(const Size& s, Texture2D* t, bool f, const Rect& r) { return GridMade<Grid3D>(s, t, f, r); }

TiledGrid3D* TiledGrid3D::create(const Size& s) { return GridMade<TiledGrid3D>(s, nullptr, false, Rect::ZERO); }
TiledGrid3D* TiledGrid3D::create(const Size& s, const Rect& r) { return GridMade<TiledGrid3D>(s, nullptr, false, r); }
TiledGrid3D* TiledGrid3D::create(const Size& s, Texture2D* t, bool f) { return GridMade<TiledGrid3D>(s, t, f, Rect::ZERO); }
TiledGrid3D* TiledGrid3D::create(const Size& s, Texture2D* t, bool f, const Rect& r) {
    return GridMade<TiledGrid3D>(s, t, f, r);
}

// ---------------------------------------------------------------- GridAction

GridAction::~GridAction() { CC_SAFE_RELEASE(_grid); }

bool GridAction::initWithDuration(float duration, const Size& gridSize) {
    const float w = gridSize.width, h = gridSize.height;
    // Sizes are checked before anything is stored, so a refused size leaves the action as it was.
    // NaN fails the finite test; zero is accepted and gives a grid without cells.
    if (!(std::isfinite(w) && std::isfinite(h)) || w < 0.0f || h < 0.0f) return false;
    // The product alone would let a huge width through beside a height below 1, whose floor makes
    // the product 0, so each side is held to the limit as well.
    if (std::floor(w) * std::floor(h) > kMaxGridCells || w > kMaxGridCells || h > kMaxGridCells) return false;
    ActionInterval::initWithDuration(duration);
    // Only whole cells count: 4.7 by 3.2 becomes 4 by 3. The tile arrays and index sums below rely
    // on this.
    _gridSize = Size(std::floor(w), std::floor(h));
    return true;
}

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _lastTime = 0.0f;
    auto* node = dynamic_cast<NodeGrid*>(target);
    // On another kind of node the action still runs its time, but no grid is made or attached.
    if (node == nullptr) return;
    GridBase* current = node->getGrid();
    GridBase* grid = nullptr;
    // Reuse needs a positive count, an active grid and exactly the same number of cells. Each
    // start that takes the grid over uses up one count: with a count of 2, the next two matching
    // actions share the grid and a third builds its own.
    if (current != nullptr && current->getReuseGrid() > 0 && current->isActive() &&
        current->getGridSize().width == _gridSize.width && current->getGridSize().height == _gridSize.height) {
        // A grid marked for reuse serves this action as it is.
        current->setReuseGrid(current->getReuseGrid() - 1);
        current->reuse();
        grid = current;
    } else {
        // makeGrid decides the kind of grid: plain for Grid3DAction, tiled for TiledGrid3DAction.
        grid = makeGrid();
        grid->setGridRect(node->getGridRect());
        // makeGrid builds with an empty rect and so a step of 0; the step has to be worked out
        // again now that the node's rect is known.
        grid->calculateVertexPoints();
        node->setGrid(grid);
        grid->setActive(true);
    }
    // The action holds its own reference to the grid. Starting again on the same grid leaves the
    // count alone, and a different grid is retained before the old one is released.
    if (grid != _grid) {
        CC_SAFE_RETAIN(grid);
        CC_SAFE_RELEASE(_grid);
        _grid = grid;
    }
}

GridBase* GridAction::getGrid() { return _grid; }

GridBase* Grid3DAction::makeGrid() { return Grid3D::create(_gridSize); }

Rect Grid3DAction::getGridRect() const {
    auto* node = dynamic_cast<NodeGrid*>(getTarget());
    // An action without a target, or on a node that is not a NodeGrid, answers with an empty rect.
    return node != nullptr ? node->getGridRect() : Rect::ZERO;
}

GridBase* TiledGrid3DAction::makeGrid() { return TiledGrid3D::create(_gridSize); }

void TiledGrid3DAction::resetTiles() {
    // Sets one value of 1 for each tile. The size comes from the grid size, so this has to follow
    // a successful init. The sides are widened before they are multiplied, which keeps the product
    // out of int.
    _tiles.assign(static_cast<size_t>(tileColumns()) * static_cast<size_t>(tileRows()), 1.0f);
}

void TiledGrid3DAction::setTileValue(const Vec2& pos, float value) {
    // Written as a negated range test so that NaN, which fails every comparison, is turned away
    // too. The casts below need a value in range.
    if (!(pos.x >= 0.0f && pos.y >= 0.0f && pos.x < _gridSize.width && pos.y < _gridSize.height)) return;
    // Tiles are numbered column after column: with 3 rows, tile (2, 1) has index 2 * 3 + 1 = 7.
    // Fractions are cut off, so (2.9, 1.2) means the same tile.
    const size_t index = static_cast<size_t>(pos.x) * static_cast<size_t>(tileRows()) + static_cast<size_t>(pos.y);
    // Guards against an array that resetTiles has not yet filled.
    if (index < _tiles.size()) _tiles[index] = value;
}

float TiledGrid3DAction::getTileValue(const Vec2& pos) const {
    // The same range test and numbering as setTileValue; a position outside the grid reads as 0.
    if (!(pos.x >= 0.0f && pos.y >= 0.0f && pos.x < _gridSize.width && pos.y < _gridSize.height)) return 0.0f;
    const size_t index = static_cast<size_t>(pos.x) * static_cast<size_t>(tileRows()) + static_cast<size_t>(pos.y);
    return index < _tiles.size() ? _tiles[index] : 0.0f;
}

// ---------------------------------------------------------------- effects

namespace {

// A shuffled order of the tiles from the seed.
std::vector<uint32_t> GridShuffledTiles(size_t count, unsigned int seed) {
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    // Seeds 0 and 1 give the same order. The generator's sequence is fixed by its seed, so equal
    // seeds and counts repeat the order, which the clones below depend on.
    std::minstd_rand rng(seed == 0 ? 1u : seed);
    // Walks back from the end, swapping each slot with one at or before it. Swaps only move
    // entries, so each tile index still occurs exactly once.
    for (size_t i = count; i > 1; --i) std::swap(order[i - 1], order[rng() % i]);
    return order;
}

}  // namespace

FlipX3D* FlipX3D::create(float duration) { return MadeWithDuration<FlipX3D>(duration); }
// The flip works on a single cell covering the whole grid.
bool FlipX3D::initWithDuration(float duration) { return GridAction::initWithDuration(duration, Size(1, 1)); }
bool FlipX3D::initWithSize(const Size& gridSize, float duration) {
    // Accepts the one size the flip can use, so callers that pass a size cannot give it more
    // cells.
    if (gridSize.width != 1 || gridSize.height != 1) return false;
    return GridAction::initWithDuration(duration, gridSize);
}
FlipX3D* FlipX3D::clone() const { return create(_duration); }

FlipY3D* FlipY3D::create(float duration) { return MadeWithDuration<FlipY3D>(duration); }
FlipY3D* FlipY3D::clone() const { return create(_duration); }

Lens3D* Lens3D::create(float d, const Size& s, const Vec2& p, float r) { return MadeWithDuration<Lens3D>(d, s, p, r); }
bool Lens3D::initWithDuration(float d, const Size& s, const Vec2& p, float r) {
    // The size check comes first: when it fails, init returns before any setting is stored. The
    // effects below keep the same order.
    if (!GridAction::initWithDuration(d, s)) return false;
    _position = p;
    _radius = r;
    return true;
}
Lens3D* Lens3D::clone() const {
    Lens3D* a = create(_duration, _gridSize, _position, _radius);
    if (a) {
        // These two are not creation arguments and would otherwise fall back to their defaults.
        // The copy is null if create refuses, hence the test.
        a->_lensEffect = _lensEffect;
        a->_concave = _concave;
    }
    return a;
}

Liquid* Liquid::create(float d, const Size& s, unsigned int w, float a) { return MadeWithDuration<Liquid>(d, s, w, a); }
bool Liquid::initWithDuration(float d, const Size& s, unsigned int w, float a) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _waves = w;
    _amplitude = a;
    // The rate starts at 1, so the amplitude counts in full until the rate is changed; clone goes
    // through create and starts there too.
    _amplitudeRate = 1.0f;
    return true;
}
Liquid* Liquid::clone() const { return create(_duration, _gridSize, _waves, _amplitude); }

JumpTiles3D* JumpTiles3D::create(float d, const Size& s, unsigned int j, float a) {
    return MadeWithDuration<JumpTiles3D>(d, s, j, a);
}
bool JumpTiles3D::initWithDuration(float d, const Size& s, unsigned int j, float a) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _jumps = j;
    _amplitude = a;
    _amplitudeRate = 1.0f;
    // Has to follow the base init, which sets the grid size that the number of tiles is taken
    // from.
    resetTiles();
    return true;
}
JumpTiles3D* JumpTiles3D::clone() const { return create(_duration, _gridSize, _jumps, _amplitude); }

Ripple3D* Ripple3D::create(float d, const Size& s, const Vec2& p, float r, unsigned int w, float a) {
    return MadeWithDuration<Ripple3D>(d, s, p, r, w, a);
}
bool Ripple3D::initWithDuration(float d, const Size& s, const Vec2& p, float r, unsigned int w, float a) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _position = p;
    _radius = r;
    _waves = w;
    _amplitude = a;
    _amplitudeRate = 1.0f;
    return true;
}
Ripple3D* Ripple3D::clone() const { return create(_duration, _gridSize, _position, _radius, _waves, _amplitude); }

Shaky3D* Shaky3D::create(float d, const Size& s, int r, bool z) { return MadeWithDuration<Shaky3D>(d, s, r, z); }
bool Shaky3D::initWithDuration(float d, const Size& s, int r, bool z) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _range = r;
    _shakeZ = z;
    return true;
}
Shaky3D* Shaky3D::clone() const { return create(_duration, _gridSize, _range, _shakeZ); }

ShakyTiles3D* ShakyTiles3D::create(float d, const Size& s, int r, bool z) { return MadeWithDuration<ShakyTiles3D>(d, s, r, z); }
bool ShakyTiles3D::initWithDuration(float d, const Size& s, int r, bool z) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _range = r;
    _shakeZ = z;
    resetTiles();
    return true;
}
ShakyTiles3D* ShakyTiles3D::clone() const { return create(_duration, _gridSize, _range, _shakeZ); }

ShatteredTiles3D* ShatteredTiles3D::create(float d, const Size& s, int r, bool z) {
    return MadeWithDuration<ShatteredTiles3D>(d, s, r, z);
}
bool ShatteredTiles3D::initWithDuration(float d, const Size& s, int r, bool z) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _range = r;
    _shatterZ = z;
    resetTiles();
    return true;
}
ShatteredTiles3D* ShatteredTiles3D::clone() const { return create(_duration, _gridSize, _range, _shatterZ); }

ShuffleTiles* ShuffleTiles::create(float d, const Size& s, unsigned int seed) { return MadeWithDuration<ShuffleTiles>(d, s, seed); }
bool ShuffleTiles::initWithDuration(float d, const Size& s, unsigned int seed) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _seed = seed;
    resetTiles();
    // The order is as long as _tiles, so resetTiles must run first; with an empty array there
    // would be nothing to shuffle.
    _order = GridShuffledTiles(_tiles.size(), seed);
    return true;
}
// Passing on the seed, not the order, is enough: the same seed and size shuffle the tiles the same
// way.
ShuffleTiles* ShuffleTiles::clone() const { return create(_duration, _gridSize, _seed); }

Size ShuffleTiles::getDelta(const Size& pos) const {
    // A position outside the grid, or NaN, does not move.
    if (!(pos.width >= 0.0f && pos.height >= 0.0f && pos.width < _gridSize.width && pos.height < _gridSize.height))
        return Size(0, 0);
    const auto rows = static_cast<uint32_t>(tileRows());
    const size_t index = static_cast<size_t>(pos.width) * rows + static_cast<size_t>(pos.height);
    // Also keeps the division and remainder below from a row count of 0.
    if (index >= _order.size() || rows == 0) return Size(0, 0);
    const uint32_t to = _order[index];
    // The offset in whole tiles from a tile to its shuffled place. With 3 rows, tile (1, 2) has
    // index 5; if the order holds 10 there, the place is column 3, row 1, and the offset is (2,
    // -1).
    return Size(static_cast<float>(to / rows) - std::floor(pos.width), static_cast<float>(to % rows) - std::floor(pos.height));
}

// Just records the time; where a tile belongs comes from getDelta, which does not depend on it.
void ShuffleTiles::update(float time) { _lastTime = time; }

SplitCols* SplitCols::create(float d, unsigned int cols) { return MadeWithDuration<SplitCols>(d, cols); }
bool SplitCols::initWithDuration(float d, unsigned int cols) {
    // One row with a cell for each column, so the number of columns falls under the same cell
    // limit as other grids.
    if (!GridAction::initWithDuration(d, Size(static_cast<float>(cols), 1))) return false;
    _cols = cols;
    resetTiles();
    return true;
}
SplitCols* SplitCols::clone() const { return create(_duration, _cols); }

SplitRows* SplitRows::create(float d, unsigned int rows) { return MadeWithDuration<SplitRows>(d, rows); }
bool SplitRows::initWithDuration(float d, unsigned int rows) {
    // The counterpart of SplitCols: one column with a cell for each row.
    if (!GridAction::initWithDuration(d, Size(1, static_cast<float>(rows)))) return false;
    _rows = rows;
    resetTiles();
    return true;
}
SplitRows* SplitRows::clone() const { return create(_duration, _rows); }

// Without a seed the order is that of seed 0, so such actions on equal grids turn their tiles off
// in the same order.
TurnOffTiles* TurnOffTiles::create(float d, const Size& s) { return MadeWithDuration<TurnOffTiles>(d, s, 0u); }
TurnOffTiles* TurnOffTiles::create(float d, const Size& s, unsigned int seed) { return MadeWithDuration<TurnOffTiles>(d, s, seed); }
bool TurnOffTiles::initWithDuration(float d, const Size& s, unsigned int seed) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _seed = seed;
    resetTiles();
    // Drawn once at creation and kept through restarts, so running the action again repeats the
    // same order.
    _order = GridShuffledTiles(_tiles.size(), seed);
    return true;
}
TurnOffTiles* TurnOffTiles::clone() const { return create(_duration, _gridSize, _seed); }

void TurnOffTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Puts the tiles back to 1, so values left by an earlier run do not show before the first
    // update.
    resetTiles();
}

void TurnOffTiles::update(float time) {
    _lastTime = time;
    const auto rows = static_cast<uint32_t>(tileRows());
    if (rows == 0) return;
    // The number of tiles that are off by now: with 12 tiles, a time of 0.5 turns off the first 6
    // of the order.
    const auto off = static_cast<size_t>(time * static_cast<float>(_order.size()));
    // Sets the whole order at each step, not just the tiles that changed, so a time that jumps or
    // runs backwards still gives the right picture.
    for (size_t i = 0; i < _order.size(); ++i) {
        // Undoes the column-by-column numbering: with 3 rows, index 7 is column 2, row 1.
        const Vec2 pos(static_cast<float>(_order[i] / rows), static_cast<float>(_order[i] % rows));
        if (i < off) turnOffTile(pos);
        else turnOnTile(pos);
    }
}

Twirl* Twirl::create(float d, const Size& s, const Vec2& p, unsigned int t, float a) {
    return MadeWithDuration<Twirl>(d, s, p, t, a);
}
bool Twirl::initWithDuration(float d, const Size& s, const Vec2& p, unsigned int t, float a) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _position = p;
    _twirls = t;
    _amplitude = a;
    _amplitudeRate = 1.0f;
    return true;
}
Twirl* Twirl::clone() const { return create(_duration, _gridSize, _position, _twirls, _amplitude); }

Waves3D* Waves3D::create(float d, const Size& s, unsigned int w, float a) { return MadeWithDuration<Waves3D>(d, s, w, a); }
bool Waves3D::initWithDuration(float d, const Size& s, unsigned int w, float a) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _waves = w;
    _amplitude = a;
    _amplitudeRate = 1.0f;
    return true;
}
Waves3D* Waves3D::clone() const { return create(_duration, _gridSize, _waves, _amplitude); }

WavesTiles3D* WavesTiles3D::create(float d, const Size& s, unsigned int w, float a) {
    return MadeWithDuration<WavesTiles3D>(d, s, w, a);
}
bool WavesTiles3D::initWithDuration(float d, const Size& s, unsigned int w, float a) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _waves = w;
    _amplitude = a;
    _amplitudeRate = 1.0f;
    resetTiles();
    return true;
}
WavesTiles3D* WavesTiles3D::clone() const { return create(_duration, _gridSize, _waves, _amplitude); }

Waves* Waves::create(float d, const Size& s, unsigned int w, float a, bool h, bool v) {
    return MadeWithDuration<Waves>(d, s, w, a, h, v);
}
bool Waves::initWithDuration(float d, const Size& s, unsigned int w, float a, bool h, bool v) {
    if (!GridAction::initWithDuration(d, s)) return false;
    _waves = w;
    _amplitude = a;
    _amplitudeRate = 1.0f;
    _horizontal = h;
    _vertical = v;
    return true;
}
Waves* Waves::clone() const { return create(_duration, _gridSize, _waves, _amplitude, _horizontal, _vertical); }

PageTurn3D* PageTurn3D::create(float d, const Size& s) {
    auto* a = new PageTurn3D();
    // There are no settings beyond duration and size, so the base init is called directly. A
    // refused size deletes the object before it reaches the autorelease pool.
    if (!a->GridAction::initWithDuration(d, s)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}
PageTurn3D* PageTurn3D::clone() const { return create(_duration, _gridSize); }

// ---------------------------------------------------------------- tile fades

FadeOutTRTiles* FadeOutTRTiles::create(float d, const Size& s) {
    auto* a = new FadeOutTRTiles();
    if (!a->GridAction::initWithDuration(d, s)) {
        delete a;
        return nullptr;
    }
    // Follows the base init because the number of tiles depends on the size accepted there.
    a->resetTiles();
    a->autorelease();
    return a;
}
FadeOutTRTiles* FadeOutTRTiles::clone() const { return create(_duration, _gridSize); }

float FadeOutTRTiles::testFunc(const Size& pos, float time) {
    const float nx = _gridSize.width * time, ny = _gridSize.height * time;
    // At time 0 the divisor is 0; answering 1 leaves the tiles on.
    if (nx + ny == 0.0f) return 1.0f;
    // Below 1 behind a diagonal front that moves out from tile (0, 0), and 1 or more ahead of it.
    // On 12 by 8 tiles at time 0.5 the front is at 6 + 4 = 10: tile (3, 2) gives 0.5 to the sixth,
    // about 0.016, and tile (5, 5) gives 1 and stays on. The high power keeps the partly faded
    // band narrow.
    return std::pow((pos.width + pos.height) / (nx + ny), 6.0f);
}

void FadeOutTRTiles::update(float time) {
    _lastTime = time;
    for (int i = 0; i < tileColumns(); ++i) {
        for (int j = 0; j < tileRows(); ++j) {
            const float distance = testFunc(Size(static_cast<float>(i), static_cast<float>(j)), time);
            const Vec2 pos(static_cast<float>(i), static_cast<float>(j));
            // 0 turns the tile off, a value between 0 and 1 is passed on as the tile's degree of
            // fading, and 1 or more leaves it on. Comparing with exactly 0 works because a zero
            // ratio stays 0 when raised to a power.
            if (distance == 0.0f) turnOffTile(pos);
            else if (distance < 1.0f) transformTile(pos, distance);
            else turnOnTile(pos);
        }
    }
}

// Writes the same create and clone for three fades that differ here only in their testFunc. As
// above, the tiles are reset only after the size has been accepted.
#define CC_TILE_FADE_CREATE(NAME)                              \
    NAME* NAME::create(float d, const Size& s) {               \
        auto* a = new NAME();                                  \
        if (!a->GridAction::initWithDuration(d, s)) {          \
            delete a;                                          \
            return nullptr;                                    \
        }                                                      \
        a->resetTiles();                                       \
        a->autorelease();                                      \
        return a;                                              \
    }                                                          \
    NAME* NAME::clone() const { return create(_duration, _gridSize); }
CC_TILE_FADE_CREATE(FadeOutBLTiles)
CC_TILE_FADE_CREATE(FadeOutUpTiles)
CC_TILE_FADE_CREATE(FadeOutDownTiles)
#undef CC_TILE_FADE_CREATE

float FadeOutBLTiles::testFunc(const Size& pos, float time) {
    const float nx = _gridSize.width * (1.0f - time), ny = _gridSize.height * (1.0f - time);
    // Tile (0, 0) would divide by zero; it gets 1 at any time, including the end.
    if (pos.width + pos.height == 0.0f) return 1.0f;
    // Here the front shrinks back towards tile (0, 0). On 12 by 8 tiles at time 0.5 it is at 10:
    // tile (11, 7) gives 10 / 18 to the sixth, about 0.03, while (5, 5) is still at 1. At time 1
    // the ratio is 0 for the tiles other than (0, 0).
    return std::pow((nx + ny) / (pos.width + pos.height), 6.0f);
}

float FadeOutUpTiles::testFunc(const Size& pos, float time) {
    const float ny = _gridSize.height * time;
    if (ny == 0.0f) return 1.0f;
    // Only the row counts, so whole rows fade together, from row 0 upwards. With 8 rows at time
    // 0.5 the front is at 4: row 2 gives about 0.016, and rows 4 to 7 are still on.
    return std::pow(pos.height / ny, 6.0f);
}

float FadeOutDownTiles::testFunc(const Size& pos, float time) {
    const float ny = _gridSize.height * (1.0f - time);
    // Row 0 cannot be divided by and keeps the value 1 throughout.
    if (pos.height == 0.0f) return 1.0f;
    // The front comes down from the highest row. With 8 rows at time 0.5 it is at 4: row 5 gives
    // 0.8 to the sixth, about 0.26, and rows 0 to 4 are still on.
    return std::pow(ny / pos.height, 6.0f);
}

// ---------------------------------------------------------------- grid steps

ReuseGrid* ReuseGrid::create(int times) {
    auto* a = new ReuseGrid();
    a->initWithTimes(times);
    a->autorelease();
    return a;
}
bool ReuseGrid::initWithTimes(int times) {
    _times = times;
    return true;
}
ReuseGrid* ReuseGrid::clone() const { return create(_times); }
void ReuseGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    auto* node = dynamic_cast<NodeGrid*>(target);
    // Adds to the count instead of replacing it, so reuses not yet spent are kept: 1 left plus 2
    // makes 3. Without an active grid the step does nothing, so it has to come after the action
    // whose grid is to be kept and before the one that takes it over.
    if (node != nullptr && node->getGrid() != nullptr && node->getGrid()->isActive())
        node->getGrid()->setReuseGrid(node->getGrid()->getReuseGrid() + _times);
}

StopGrid* StopGrid::create() {
    auto* a = new StopGrid();
    a->autorelease();
    return a;
}
StopGrid* StopGrid::clone() const { return create(); }
void StopGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    auto* node = dynamic_cast<NodeGrid*>(target);
    // The grid stays on the node but is switched off. As reuse needs an active grid, the next grid
    // action builds a new one even if reuses are left.
    if (node != nullptr && node->getGrid() != nullptr && node->getGrid()->isActive()) node->getGrid()->setActive(false);
}

}  // namespace cocos2d
