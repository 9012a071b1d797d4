// Particle emitters: their configuration (from code, an emitter file or a
// dictionary), their running state (active, paused, elapsed time against the
// duration, the particle count) and the batch node that holds emitters of one
// texture. The 2-D renderer simulates and draws no particles: emitters keep
// what they are told for scripts.
#pragma once

#include <string>
#include <vector>

#include "engine/CCBlendFunc.h"
#include "engine/CCNode.h"
#include "engine/CCValue.h"

namespace cocos2d {

class EventCustom;
class ParticleBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

// The per-particle arrays of an emitter (not reference-counted).
class ParticleData {
public:
    ParticleData() = default;
    ~ParticleData() { release(); }
    ParticleData(const ParticleData&) = delete;
    ParticleData& operator=(const ParticleData&) = delete;
    // Arrays for `count` particles (1 to kMaxParticles); false otherwise.
    bool init(int count);
    // Frees the arrays.
    void release();
    // Copies particle p2 over p1; indexes outside the arrays do nothing.
    void copyParticle(int p1, int p2);
    unsigned int getMaxCount() const { return maxCount; }

    static constexpr int kMaxParticles = 100000;
    std::vector<float> posx, posy, timeToLive, size, rotation;
    unsigned int maxCount = 0;
};

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    // From an emitter file (a property list); null when it cannot be read.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);
    // Every emitter alive now.
    static std::vector<ParticleSystem*>& getAllParticleSystems();

    ParticleSystem();
    ~ParticleSystem() override;
    // Room for 1 to ParticleData::kMaxParticles particles; false otherwise.
    virtual bool initWithTotalParticles(int numberOfParticles);
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(ValueMap& dictionary);
    // Texture names in the dictionary are looked up below dirname.
    bool initWithDictionary(ValueMap& dictionary, const std::string& dirname);

    // Counts particles in (up to the total); nothing is simulated.
    void addParticles(int count);
    void resetSystem();
    void stopSystem();
    virtual bool isActive() const { return _isActive; }
    bool isFull() const { return _particleCount >= static_cast<unsigned int>(_totalParticles); }
    virtual void pauseEmissions() { _paused = true; }
    virtual void resumeEmissions() { _paused = false; }
    virtual bool isPaused() const { return _paused; }
    void start() { resetSystem(); }
    void stop() { stopSystem(); }
    virtual void postStep() {}
    virtual void updateParticleQuads() {}
    virtual void updateWithNoTime() { update(0.0f); }
    // The running state: elapsed time against the duration.
    void update(float dt) override;
    unsigned int getParticleCount() const { return _particleCount; }
    float getElapsed() const { return _elapsed; }

    virtual int getTotalParticles() const { return _totalParticles; }
    virtual void setTotalParticles(int total);
    virtual bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool v) { _autoRemoveOnFinish = v; }
    // The batch node holding the emitter: null unless it is still its parent
    // (a batch node is never kept past its life).
    virtual ParticleBatchNode* getBatchNode() const;
    virtual void setBatchNode(ParticleBatchNode* node) { _batchNode = node; }
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }

    // Mode "gravity" values.
    virtual const Vec2& getGravity() const { return _gravity; }
    virtual void setGravity(const Vec2& g) { _gravity = g; }
    virtual float getSpeed() const { return _speed; }
    virtual void setSpeed(float v) { _speed = v; }
    virtual float getSpeedVar() const { return _speedVar; }
    virtual void setSpeedVar(float v) { _speedVar = v; }
    virtual float getTangentialAccel() const { return _tangentialAccel; }
    virtual void setTangentialAccel(float v) { _tangentialAccel = v; }
    virtual float getTangentialAccelVar() const { return _tangentialAccelVar; }
    virtual void setTangentialAccelVar(float v) { _tangentialAccelVar = v; }
    virtual float getRadialAccel() const { return _radialAccel; }
    virtual void setRadialAccel(float v) { _radialAccel = v; }
    virtual float getRadialAccelVar() const { return _radialAccelVar; }
    virtual void setRadialAccelVar(float v) { _radialAccelVar = v; }
    virtual bool getRotationIsDir() const { return _rotationIsDir; }
    virtual void setRotationIsDir(bool v) { _rotationIsDir = v; }
    // Mode "radius" values.
    virtual float getStartRadius() const { return _startRadius; }
    virtual void setStartRadius(float v) { _startRadius = v; }
    virtual float getStartRadiusVar() const { return _startRadiusVar; }
    virtual void setStartRadiusVar(float v) { _startRadiusVar = v; }
    virtual float getEndRadius() const { return _endRadius; }
    virtual void setEndRadius(float v) { _endRadius = v; }
    virtual float getEndRadiusVar() const { return _endRadiusVar; }
    virtual void setEndRadiusVar(float v) { _endRadiusVar = v; }
    virtual float getRotatePerSecond() const { return _rotatePerSecond; }
    virtual void setRotatePerSecond(float v) { _rotatePerSecond = v; }
    virtual float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float v) { _rotatePerSecondVar = v; }

    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool additive);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    // Plain configuration values.
    float _duration = -1.0f;  // -1: emits for ever
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f, _lifeVar = 0.0f;
    float _angle = 0.0f, _angleVar = 0.0f;
    Mode _emitterMode = Mode::GRAVITY;
    float _startSize = 0.0f, _startSizeVar = 0.0f, _endSize = 0.0f, _endSizeVar = 0.0f;
    Color4F _startColor, _startColorVar, _endColor, _endColorVar;
    float _startSpin = 0.0f, _startSpinVar = 0.0f, _endSpin = 0.0f, _endSpinVar = 0.0f;
    float _emissionRate = 0.0f;
    PositionType _positionType = PositionType::FREE;
    bool _sourcePositionCompatible = true;
    std::string _plistFile;
    unsigned int _particleCount = 0;

protected:
    int _totalParticles = 0;
    bool _isActive = true;
    bool _paused = false;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0.0f;
    ParticleBatchNode* _batchNode = nullptr;  // not retained: the batch node holds its emitters
    int _atlasIndex = 0;
    Vec2 _gravity;
    float _speed = 0.0f, _speedVar = 0.0f, _tangentialAccel = 0.0f, _tangentialAccelVar = 0.0f;
    float _radialAccel = 0.0f, _radialAccelVar = 0.0f;
    bool _rotationIsDir = false;
    float _startRadius = 0.0f, _startRadiusVar = 0.0f, _endRadius = 0.0f, _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f, _rotatePerSecondVar = 0.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Texture2D* _texture = nullptr;  // retained
    ParticleData _particleData;
};

class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& filename);
    static ParticleSystemQuad* create(ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);
    // The frame's texture (its rectangle is where particles would be cut from).
    void setDisplayFrame(SpriteFrame* spriteFrame);
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    const Rect& getTextureRect() const { return _textureRect; }
    // Nothing to rebuild: no particle quads are kept.
    void listenRendererRecreated(EventCustom*) {}

private:
    Rect _textureRect;
};

// The eleven ready-made emitters: each init sets its own configuration.
#define ZR_PARTICLE_PRESET(NAME)                                        \
    class NAME : public ParticleSystemQuad {                            \
    public:                                                             \
        static NAME* create();                                          \
        static NAME* createWithTotalParticles(int numberOfParticles);   \
        bool init() override;                                           \
        bool initWithTotalParticles(int numberOfParticles) override;    \
    };
ZR_PARTICLE_PRESET(ParticleFire)
ZR_PARTICLE_PRESET(ParticleFireworks)
ZR_PARTICLE_PRESET(ParticleSun)
ZR_PARTICLE_PRESET(ParticleGalaxy)
ZR_PARTICLE_PRESET(ParticleFlower)
ZR_PARTICLE_PRESET(ParticleMeteor)
ZR_PARTICLE_PRESET(ParticleSpiral)
ZR_PARTICLE_PRESET(ParticleExplosion)
ZR_PARTICLE_PRESET(ParticleSmoke)
ZR_PARTICLE_PRESET(ParticleSnow)
ZR_PARTICLE_PRESET(ParticleRain)
#undef ZR_PARTICLE_PRESET

// Emitters of one texture as children.
class ParticleBatchNode : public Node {
public:
    static constexpr int kDefaultCapacity = 500;
    static ParticleBatchNode* create(const std::string& fileImage, int capacity = kDefaultCapacity);
    static ParticleBatchNode* createWithTexture(Texture2D* tex, int capacity = kDefaultCapacity);
    ~ParticleBatchNode() override;
    bool initWithFile(const std::string& fileImage, int capacity);
    bool initWithTexture(Texture2D* tex, int capacity);
    int getCapacity() const { return _capacity; }
    // Adds the emitter at that place among the children (outside 0..count: nothing).
    void insertChild(ParticleSystem* system, int index);
    // Outside the children: nothing.
    void removeChildAtIndex(int index, bool doCleanup);
    void removeAllChildrenWithCleanup(bool doCleanup) override;
    // Marks one quad of the batch unused (outside the capacity: nothing).
    void disableParticle(int particleIndex);
    bool isParticleDisabled(int particleIndex) const;
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas) { _textureAtlas = atlas; }

private:
    Texture2D* _texture = nullptr;  // retained
    int _capacity = 0;
    std::vector<bool> _disabled;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    TextureAtlas* _textureAtlas = nullptr;  // not owned
};

}  // namespace cocos2d
