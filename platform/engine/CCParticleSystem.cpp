/*
 * Builds particle emitters from a count, a property list or a built-in preset, and keeps their
 * running state. Each create passes its new object through ParticleMade, which hands it out
 * autoreleased or drops it when init failed. A file is read into a dictionary, whose count must be
 * accepted by initWithTotalParticles before the remaining values are stored; presets take the same
 * first step and then copy a fixed table row. After that update only advances the clock until the
 * duration is passed. Batch nodes hold emitters as children and must clear the emitters' back
 * pointers before letting them go.
 */
#include "engine/CCParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

namespace {

// Shared last step of the create methods. On failure, release gives up the reference the object
// was born with, which destroys it, and the caller gets null; on success the autorelease pool
// takes that reference over, so a caller who wants to keep the object must retain it or add it to
// a parent.
template <class T>
T* ParticleMade(T* object, bool ok) {
    if (!ok) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The fallback covers a missing key and also a NaN or infinite value, which would otherwise spread
// through later arithmetic.
float ParticleFloat(const ValueMap& map, const char* key, float fallback = 0.0f) {
    auto it = map.find(key);
    if (it == map.end()) return fallback;
    const float v = it->second.asFloat();
    return std::isfinite(v) ? v : fallback;
}

int ParticleInt(const ValueMap& map, const char* key, int fallback = 0) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second.asInt();
}

// Joins the prefix to four suffixes, so "startColor" reads startColorRed, startColorGreen,
// startColorBlue and startColorAlpha. Missing parts become 0, which makes an absent colour
// transparent black.
Color4F ParticleColour(const ValueMap& map, const char* prefix) {
    const std::string p = prefix;
    return Color4F(ParticleFloat(map, (p + "Red").c_str()), ParticleFloat(map, (p + "Green").c_str()),
                   ParticleFloat(map, (p + "Blue").c_str()), ParticleFloat(map, (p + "Alpha").c_str()));
}

}  // namespace

// ---------------------------------------------------------------- ParticleData

bool ParticleData::init(int count) {
    // Runs before the range check, so a refused count leaves empty arrays and a maxCount of 0
    // rather than the old contents.
    release();
    if (count <= 0 || count > kMaxParticles) return false;
    const auto n = static_cast<size_t>(count);
    posx.assign(n, 0.0f);
    posy.assign(n, 0.0f);
    timeToLive.assign(n, 0.0f);
    size.assign(n, 0.0f);
    rotation.assign(n, 0.0f);
    maxCount = static_cast<unsigned int>(count);
    return true;
}

void ParticleData::release() {
    // clear alone would keep the memory reserved; shrink_to_fit asks for it back. An array added
    // to the class must be listed here, in init and in copyParticle.
    for (auto* a : {&posx, &posy, &timeToLive, &size, &rotation}) {
        a->clear();
        a->shrink_to_fit();
    }
    maxCount = 0;
}

void ParticleData::copyParticle(int p1, int p2) {
    // Negative indexes are ruled out before the casts, since -1 as unsigned would be a huge
    // number.
    if (p1 < 0 || p2 < 0 || static_cast<unsigned int>(p1) >= maxCount || static_cast<unsigned int>(p2) >= maxCount) return;
    const auto a = static_cast<size_t>(p1), b = static_cast<size_t>(p2);
    for (auto* v : {&posx, &posy, &timeToLive, &size, &rotation}) (*v)[a] = (*v)[b];
}

// ---------------------------------------------------------------- ParticleSystem

std::vector<ParticleSystem*>& ParticleSystem::getAllParticleSystems() {
    // The list is allocated once and not deleted, so an emitter destroyed while the program exits
    // can still take itself out of it.
    static auto* all = new std::vector<ParticleSystem*>();
    return *all;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    return ParticleMade(system, system->initWithFile(plistFile));
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    auto* system = new ParticleSystem();
    return ParticleMade(system, system->initWithTotalParticles(numberOfParticles));
}

// Registers the emitter at construction, before any init. One whose init fails is taken out again
// by the destructor.
ParticleSystem::ParticleSystem() { getAllParticleSystems().push_back(this); }

ParticleSystem::~ParticleSystem() {
    auto& all = getAllParticleSystems();
    // The list holds plain pointers without retaining them, so leaving the entry behind would let
    // later readers follow a dead pointer.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    CC_SAFE_RELEASE(_texture);
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    // Allocating comes first: when the count is refused, the total, the clock and the active flag
    // are not touched and no update is scheduled.
    if (!_particleData.init(numberOfParticles)) return false;
    _totalParticles = numberOfParticles;
    _particleCount = 0;
    _isActive = true;
    _elapsed = 0.0f;
    // Asks the node for a call to update on each frame, which is what moves the elapsed time.
    scheduleUpdate();
    return true;
}

// An out-of-range total is ignored and the old one kept.
void ParticleSystem::setTotalParticles(int total) {
    if (total <= 0 || total > ParticleData::kMaxParticles) return;
    // The arrays only grow here. Going from 100 to 50 keeps room for 100, while going to 200
    // builds new zeroed arrays.
    if (total > static_cast<int>(_particleData.getMaxCount()) && !_particleData.init(total)) return;
    _totalParticles = total;
    // Keeps the count within the total: with 80 particles counted, a new total of 50 leaves 50.
    _particleCount = std::min(_particleCount, static_cast<unsigned int>(total));
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plistFile);
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(full);
    // An unreadable file and one without entries end the same way, because only emptiness is
    // tested.
    if (dictionary.empty()) {
        log("ParticleSystem: cannot read the emitter file %s", plistFile.c_str());
        return false;
    }
    _plistFile = full;
    const size_t slash = full.find_last_of('/');
    // The folder keeps its final slash because the texture name is appended directly:
    // "fx/fire.plist" gives "fx/". A path without a slash gives an empty folder.
    return initWithDictionary(dictionary, slash == std::string::npos ? std::string() : full.substr(0, slash + 1));
}

bool ParticleSystem::initWithDictionary(ValueMap& dictionary) { return initWithDictionary(dictionary, ""); }

bool ParticleSystem::initWithDictionary(ValueMap& d, const std::string& dirname) {
    const int total = ParticleInt(d, "maxParticles");
    // Has to run before the values below: it sets the total that the emission rate is computed
    // from. A dictionary without maxParticles gives 0 and fails here. The call is virtual, so on a
    // preset the preset's values are set first and the dictionary's then replace them.
    if (!initWithTotalParticles(total)) {
        log("ParticleSystem: the particle count %d is not 1 to %d", total, ParticleData::kMaxParticles);
        return false;
    }
    _angle = ParticleFloat(d, "angle");
    _angleVar = ParticleFloat(d, "angleVariance");
    // Without a duration the emitter runs endlessly, unlike the other numbers here, which fall
    // back to 0.
    _duration = ParticleFloat(d, "duration", -1.0f);
    // Missing blend factors keep the emitter's current ones, and each factor falls back on its
    // own.
    _blendFunc.src = static_cast<unsigned int>(ParticleInt(d, "blendFuncSource", static_cast<int>(_blendFunc.src)));
    _blendFunc.dst =
        static_cast<unsigned int>(ParticleInt(d, "blendFuncDestination", static_cast<int>(_blendFunc.dst)));
    _startColor = ParticleColour(d, "startColor");
    _startColorVar = ParticleColour(d, "startColorVariance");
    _endColor = ParticleColour(d, "finishColor");
    _endColorVar = ParticleColour(d, "finishColorVariance");
    _startSize = ParticleFloat(d, "startParticleSize");
    _startSizeVar = ParticleFloat(d, "startParticleSizeVariance");
    _endSize = ParticleFloat(d, "finishParticleSize");
    _endSizeVar = ParticleFloat(d, "finishParticleSizeVariance");
    _sourcePosition = Vec2(ParticleFloat(d, "sourcePositionx"), ParticleFloat(d, "sourcePositiony"));
    _posVar = Vec2(ParticleFloat(d, "sourcePositionVariancex"), ParticleFloat(d, "sourcePositionVariancey"));
    _startSpin = ParticleFloat(d, "rotationStart");
    _startSpinVar = ParticleFloat(d, "rotationStartVariance");
    _endSpin = ParticleFloat(d, "rotationEnd");
    _endSpinVar = ParticleFloat(d, "rotationEndVariance");
    const int mode = ParticleInt(d, "emitterType");
    // Only 1 selects the radius mode; any other number, or none, means gravity. Values of both
    // modes are read either way.
    _emitterMode = mode == 1 ? Mode::RADIUS : Mode::GRAVITY;
    _gravity = Vec2(ParticleFloat(d, "gravityx"), ParticleFloat(d, "gravityy"));
    _speed = ParticleFloat(d, "speed");
    _speedVar = ParticleFloat(d, "speedVariance");
    _radialAccel = ParticleFloat(d, "radialAcceleration");
    _radialAccelVar = ParticleFloat(d, "radialAccelVariance");
    _tangentialAccel = ParticleFloat(d, "tangentialAcceleration");
    _tangentialAccelVar = ParticleFloat(d, "tangentialAccelVariance");
    _rotationIsDir = ParticleInt(d, "rotationIsDir") != 0;
    // The start radius comes from maxRadius and the end radius from minRadius, so particles are
    // described as going from the outer circle to the inner one.
    _startRadius = ParticleFloat(d, "maxRadius");
    _startRadiusVar = ParticleFloat(d, "maxRadiusVariance");
    _endRadius = ParticleFloat(d, "minRadius");
    _endRadiusVar = ParticleFloat(d, "minRadiusVariance");
    _rotatePerSecond = ParticleFloat(d, "rotatePerSecond");
    _rotatePerSecondVar = ParticleFloat(d, "rotatePerSecondVariance");
    _life = ParticleFloat(d, "particleLifespan");
    _lifeVar = ParticleFloat(d, "particleLifespanVariance");
    // Particles per second that keep the emitter full: 200 particles living 4 seconds give 50. A
    // life of 0 or less gives 0 and avoids the division.
    _emissionRate = _life > 0.0f ? static_cast<float>(_totalParticles) / _life : 0.0f;
    // The texture: a file beside the emitter file, never above it.
    auto texture = d.find("textureFileName");
    if (texture != d.end()) {
        const std::string name = texture->second.asString();
        // Checks the text of the name only. "sparks/a.png" passes, while "../a.png", "/a.png" and
        // even "a..png" are refused, because two dots in a row are rejected wherever they stand.
        if (!name.empty() && name.find("..") == std::string::npos && name.front() != '/') {
            // A picture that cannot be loaded leaves the texture as it was, and the emitter still
            // counts as loaded.
            if (Texture2D* t = Director::getInstance()->getTextureCache()->addImage(dirname + name)) setTexture(t);
        } else if (!name.empty()) {
            log("ParticleSystem: a texture name must stay beside the emitter file: %s", name.c_str());
        }
    }
    return true;
}

void ParticleSystem::addParticles(int count) {
    // A paused emitter takes no particles; whether it is active is not asked.
    if (count <= 0 || _paused) return;
    // Compares before subtracting, since an unsigned difference below zero would wrap to a huge
    // room. With a total of 100 and 95 counted, adding 10 finds room for 5 and ends at 100.
    const unsigned int room = _particleCount >= static_cast<unsigned int>(_totalParticles)
                                  ? 0u
                                  : static_cast<unsigned int>(_totalParticles) - _particleCount;
    _particleCount += std::min(room, static_cast<unsigned int>(count));
}

// Restarts the clock and the count but leaves the pause flag alone, so a paused emitter stays
// paused until resumeEmissions.
void ParticleSystem::resetSystem() {
    _isActive = true;
    _elapsed = 0.0f;
    _particleCount = 0;
}

// Ends emission and sets the clock to the duration; particles already counted stay counted.
void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
}

void ParticleSystem::update(float dt) {
    // A NaN step would stick in the elapsed time and make the comparison below false from then on,
    // so the emitter would not end. Zero is allowed, as updateWithNoTime passes it.
    if (!_isActive || _paused || !std::isfinite(dt) || dt < 0.0f) return;
    _elapsed += dt;
    // A negative duration does not end by itself. With a duration of 0.1 and steps of 0.06, the
    // second step reaches 0.12, and stopSystem sets the clock back to 0.1.
    if (_duration >= 0.0f && _elapsed > _duration) stopSystem();
}

ParticleBatchNode* ParticleSystem::getBatchNode() const {
    // Compares the stored pointer with the current parent without following it, so an emitter
    // moved elsewhere by the ordinary node methods answers null.
    return _batchNode != nullptr && getParent() == static_cast<Node*>(_batchNode) ? _batchNode : nullptr;
}

bool ParticleSystem::isBlendAdditive() const {
    return _blendFunc.src == BlendFunc::ADDITIVE.src && _blendFunc.dst == BlendFunc::ADDITIVE.dst;
}

// Switching off selects premultiplied alpha and does not bring back a blend that was set earlier.
void ParticleSystem::setBlendAdditive(bool additive) {
    _blendFunc = additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // The new texture is retained before the old one is released, so a texture kept alive only
    // through the old one survives the exchange. Null just drops the old texture.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

// ---------------------------------------------------------------- ParticleSystemQuad

ParticleSystemQuad* ParticleSystemQuad::create() {
    auto* system = new ParticleSystemQuad();
    // Gives no particle room: the total stays 0, so isFull is true and addParticles adds nothing
    // until setTotalParticles or an init with a count is called.
    return ParticleMade(system, system->init());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& filename) {
    auto* system = new ParticleSystemQuad();
    return ParticleMade(system, system->initWithFile(filename));
}

ParticleSystemQuad* ParticleSystemQuad::create(ValueMap& dictionary) {
    auto* system = new ParticleSystemQuad();
    return ParticleMade(system, system->initWithDictionary(dictionary));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* system = new ParticleSystemQuad();
    return ParticleMade(system, system->initWithTotalParticles(numberOfParticles));
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* spriteFrame) {
    // Null changes neither the texture nor the rectangle.
    if (spriteFrame == nullptr) return;
    setTextureWithRect(spriteFrame->getTexture(), spriteFrame->getRect());
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    setTexture(texture);
    _textureRect = rect;
}

// ---------------------------------------------------------------- presets

namespace {

// One preset's configuration: how many, how long they live, how they move,
// and the colours they go from and to.
struct ParticlePreset {
    int total;
    // The order of the fields is the order of the values in the table rows below, which are
    // matched by position alone.
    float duration, life, lifeVar, angle, angleVar, speed, speedVar, startSize, endSize;
    Vec2 gravity;
    ParticleSystem::Mode mode;
    // Only the spiral row, the one in radius mode, gives these values other than 0.
    float startRadius, rotatePerSecond;
    Color4F start, end;
    bool additive;
};

// Sets up a preset with the count the caller asked for. Values without a field in the table, such
// as the size variances and the end radius, keep what the emitter already had.
bool ParticleApplyPreset(ParticleSystem* s, const ParticlePreset& p, int total) {
    // The class name is spelled out to bypass virtual dispatch: a plain call would land in the
    // preset's own override, which calls this function again without end.
    if (!s->ParticleSystem::initWithTotalParticles(total)) return false;
    s->_duration = p.duration;
    s->_life = p.life;
    s->_lifeVar = p.lifeVar;
    s->_angle = p.angle;
    s->_angleVar = p.angleVar;
    s->_emitterMode = p.mode;
    s->setGravity(p.gravity);
    s->setSpeed(p.speed);
    s->setSpeedVar(p.speedVar);
    s->setStartRadius(p.startRadius);
    s->setRotatePerSecond(p.rotatePerSecond);
    s->_startSize = p.startSize;
    s->_endSize = p.endSize;
    s->_startColor = p.start;
    s->_endColor = p.end;
    // Uses the requested count, so the rate scales with it: fire lives 7 seconds, giving about
    // 35.7 per second for 250 particles and 71.4 for 500.
    s->_emissionRate = p.life > 0.0f ? static_cast<float>(total) / p.life : 0.0f;
    s->setBlendAdditive(p.additive);
    return true;
}

}  // namespace

// Defines both create methods and the init with a count for one preset. create goes through init,
// which supplies the default count, while createWithTotalParticles passes the caller's count
// directly; both end in ParticleApplyPreset. The table row is built once per preset, on first use,
// and shared by its emitters.
#define ZR_PARTICLE_PRESET_IMPL(NAME, ...)                                                   \
    NAME* NAME::create() {                                                                    \
        auto* s = new NAME();                                                                 \
        return ParticleMade(s, s->init());                                                    \
    }                                                                                         \
    NAME* NAME::createWithTotalParticles(int numberOfParticles) {                             \
        auto* s = new NAME();                                                                 \
        return ParticleMade(s, s->initWithTotalParticles(numberOfParticles));                 \
    }                                                                                         \
    bool NAME::initWithTotalParticles(int numberOfParticles) {                                \
        static const ParticlePreset kPreset = {__VA_ARGS__};                                  \
        return ParticleApplyPreset(this, kPreset, numberOfParticles);                         \
    }

// Reading the fire row: 250 particles, endless, life 7 with variance 0.25, angle 90 with variance
// 10, speed 60 with variance 20, size 54 shrinking to 0, no gravity, additive blend. The explosion
// is the only row with a duration that ends, 0.1 seconds, after which update stops it.
ZR_PARTICLE_PRESET_IMPL(ParticleFire, 250, -1.0f, 7.0f, 0.25f, 90.0f, 10.0f, 60.0f, 20.0f, 54.0f, 0.0f, Vec2(0, 0),
                        ParticleSystem::Mode::GRAVITY, 0.0f, 0.0f, Color4F(0.76f, 0.25f, 0.12f, 1.0f), Color4F(0, 0, 0, 1), true)
ZR_PARTICLE_PRESET_IMPL(ParticleFireworks, 1500, -1.0f, 3.5f, 1.0f, 90.0f, 20.0f, 180.0f, 50.0f, 8.0f, 0.0f,
                        Vec2(0, -90), ParticleSystem::Mode::GRAVITY, 0.0f, 0.0f, Color4F(0.5f, 0.5f, 0.5f, 1.0f), Color4F(0.1f, 0.1f, 0.1f, 0.2f),
                        false)
ZR_PARTICLE_PRESET_IMPL(ParticleSun, 350, -1.0f, 1.0f, 0.5f, 90.0f, 360.0f, 20.0f, 5.0f, 30.0f, 0.0f, Vec2(0, 0),
                        ParticleSystem::Mode::GRAVITY, 0.0f, 0.0f, Color4F(0.76f, 0.25f, 0.12f, 1.0f), Color4F(0, 0, 0, 1), true)
ZR_PARTICLE_PRESET_IMPL(ParticleGalaxy, 200, -1.0f, 4.0f, 1.0f, 90.0f, 360.0f, 60.0f, 10.0f, 37.0f, 0.0f, Vec2(0, 0),
                        ParticleSystem::Mode::GRAVITY, 0.0f, 0.0f, Color4F(0.12f, 0.25f, 0.76f, 1.0f), Color4F(0, 0, 0, 1), true)
ZR_PARTICLE_PRESET_IMPL(ParticleFlower, 250, -1.0f, 4.0f, 1.0f, 90.0f, 360.0f, 80.0f, 10.0f, 30.0f, 0.0f, Vec2(0, 0),
                        ParticleSystem::Mode::GRAVITY, 0.0f, 0.0f, Color4F(0.5f, 0.5f, 0.5f, 1.0f), Color4F(0, 0, 0, 1), true)
ZR_PARTICLE_PRESET_IMPL(ParticleMeteor, 150, -1.0f, 2.0f, 1.0f, 90.0f, 360.0f, 15.0f, 5.0f, 60.0f, 0.0f,
                        Vec2(-200, 200), ParticleSystem::Mode::GRAVITY, 0.0f, 0.0f, Color4F(0.2f, 0.4f, 0.7f, 1.0f), Color4F(0, 0, 0, 1), true)
ZR_PARTICLE_PRESET_IMPL(ParticleSpiral, 500, -1.0f, 12.0f, 0.0f, 90.0f, 0.0f, 150.0f, 0.0f, 20.0f, 0.0f, Vec2(0, 0),
                        ParticleSystem::Mode::RADIUS, 100.0f, 45.0f, Color4F(0.5f, 0.5f, 0.5f, 1.0f), Color4F(0.5f, 0.5f, 0.5f, 1.0f), false)
ZR_PARTICLE_PRESET_IMPL(ParticleExplosion, 700, 0.1f, 5.0f, 2.0f, 90.0f, 360.0f, 70.0f, 40.0f, 15.0f, 0.0f,
                        Vec2(0, 0), ParticleSystem::Mode::GRAVITY, 0.0f, 0.0f, Color4F(0.7f, 0.1f, 0.2f, 1.0f), Color4F(0.5f, 0.5f, 0.5f, 0.0f),
                        false)
ZR_PARTICLE_PRESET_IMPL(ParticleSmoke, 200, -1.0f, 4.0f, 1.0f, 90.0f, 5.0f, 25.0f, 10.0f, 60.0f, 0.0f, Vec2(0, 0),
                        ParticleSystem::Mode::GRAVITY, 0.0f, 0.0f, Color4F(0.8f, 0.8f, 0.8f, 1.0f), Color4F(0, 0, 0, 1), false)
ZR_PARTICLE_PRESET_IMPL(ParticleSnow, 700, -1.0f, 45.0f, 15.0f, -90.0f, 5.0f, 5.0f, 1.0f, 10.0f, 0.0f, Vec2(0, -1),
                        ParticleSystem::Mode::GRAVITY, 0.0f, 0.0f, Color4F(1, 1, 1, 1), Color4F(1, 1, 1, 0), false)
ZR_PARTICLE_PRESET_IMPL(ParticleRain, 1000, -1.0f, 4.5f, 0.0f, -90.0f, 5.0f, 130.0f, 30.0f, 4.0f, 4.0f,
                        Vec2(10, -10), ParticleSystem::Mode::GRAVITY, 0.0f, 0.0f, Color4F(0.7f, 0.8f, 1.0f, 1.0f), Color4F(0.7f, 0.8f, 1.0f, 0.5f),
                        false)
#undef ZR_PARTICLE_PRESET_IMPL

// Each preset's own default count.
bool ParticleFire::init() { return initWithTotalParticles(250); }
// The count chosen here sizes the arrays and sets the rate: 1500 over a life of 3.5 seconds is
// about 429 per second.
bool ParticleFireworks::init() { return initWithTotalParticles(1500); }
bool ParticleSun::init() { return initWithTotalParticles(350); }
bool ParticleGalaxy::init() { return initWithTotalParticles(200); }
bool ParticleFlower::init() { return initWithTotalParticles(250); }
bool ParticleMeteor::init() { return initWithTotalParticles(150); }
bool ParticleSpiral::init() { return initWithTotalParticles(500); }
bool ParticleExplosion::init() { return initWithTotalParticles(700); }
bool ParticleSmoke::init() { return initWithTotalParticles(200); }
bool ParticleSnow::init() { return initWithTotalParticles(700); }
bool ParticleRain::init() { return initWithTotalParticles(1000); }

// ---------------------------------------------------------------- ParticleBatchNode

ParticleBatchNode* ParticleBatchNode::create(const std::string& fileImage, int capacity) {
    auto* node = new ParticleBatchNode();
    return ParticleMade(node, node->initWithFile(fileImage, capacity));
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* tex, int capacity) {
    auto* node = new ParticleBatchNode();
    return ParticleMade(node, node->initWithTexture(tex, capacity));
}

ParticleBatchNode::~ParticleBatchNode() {
    // Emitters retained elsewhere can outlive the batch node, so their back pointers are cleared
    // here, while the child list still exists; the base destructor runs afterwards.
    for (Node* child : getChildren())
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    CC_SAFE_RELEASE(_texture);
}

bool ParticleBatchNode::initWithFile(const std::string& fileImage, int capacity) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileImage);
    // A picture that fails to load fails the node, whereas initWithTexture itself accepts a null
    // texture.
    return texture != nullptr && initWithTexture(texture, capacity);
}

bool ParticleBatchNode::initWithTexture(Texture2D* tex, int capacity) {
    if (capacity <= 0 || capacity > ParticleData::kMaxParticles) return false;
    if (!Node::init()) return false;
    setTexture(tex);
    _capacity = capacity;
    // One flag per particle place, all cleared, so a second init also forgets earlier disabled
    // marks.
    _disabled.assign(static_cast<size_t>(capacity), false);
    return true;
}

void ParticleBatchNode::insertChild(ParticleSystem* system, int index) {
    // An emitter that already has a parent is left where it is. An index equal to the child count
    // is accepted: with 3 children, 0 to 3 work and 4 does nothing.
    if (system == nullptr || system->getParent() != nullptr || index < 0 ||
        index > static_cast<int>(getChildren().size()))
        return;
    // The index doubles as the local z order. getBatchNode answers this node only once both the
    // parent and the pointer set below are in place.
    addChild(system, index);
    system->setBatchNode(this);
    system->setAtlasIndex(index);
}

void ParticleBatchNode::removeChildAtIndex(int index, bool doCleanup) {
    if (index < 0 || index >= static_cast<int>(getChildren().size())) return;
    Node* child = getChildren()[static_cast<size_t>(index)];
    // Done before the removal, which may destroy the child. The cast is needed because the
    // inherited addChild can also bring in nodes that are not emitters.
    if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    removeChild(child, doCleanup);
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool doCleanup) {
    // The back pointers go first, since the child list is emptied by the base call below.
    for (Node* child : getChildren())
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(doCleanup);
}

// Marks stay until the node is initialised again; there is no method to take one back.
void ParticleBatchNode::disableParticle(int particleIndex) {
    if (particleIndex < 0 || particleIndex >= static_cast<int>(_disabled.size())) return;
    _disabled[static_cast<size_t>(particleIndex)] = true;
}

// An index outside the capacity answers false, the same as a place still in use.
bool ParticleBatchNode::isParticleDisabled(int particleIndex) const {
    return particleIndex >= 0 && particleIndex < static_cast<int>(_disabled.size()) &&
           _disabled[static_cast<size_t>(particleIndex)];
}

// Changes the batch's own texture only; the emitters it holds keep theirs. Retaining before
// releasing matters here as it does for an emitter's texture.
void ParticleBatchNode::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

}  // namespace cocos2d
