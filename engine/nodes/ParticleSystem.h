// Particle systems: an emitter node that spawns textured, coloured quads at a steady rate and
// moves them either by gravity, speed and radial/tangential acceleration (gravity mode) or on
// spirals around the emitter (radius mode). Definitions come from the common particle-designer
// property-list files (see loadDictionary() for the keys read); every property can also be set
// in code. A missing or unreadable definition gives an empty, inactive system and one log line.
#pragma once

#include <string>
#include <vector>

#include "core/Math.h"
#include "pixels/BlendFunc.h"
#include "pixels/Renderer.h"
#include "scene/Node.h"

namespace engine {

class PlistValue;
class Texture2D;

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    // FREE: particles stay where they were emitted in the world when the emitter moves.
    // RELATIVE: they follow the emitter's parent but not the emitter's own moves.
    // GROUPED: they move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    // Upper bound of maxParticles accepted from a file (guards against absurd definitions).
    static constexpr int kMaxParticlesLimit = 100000;

    struct Particle {
        Vec2 pos;       // in emitter space, relative to `startPos`
        Vec2 startPos;  // emitter origin at emission (world for FREE, parent space for RELATIVE)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    // From a definition file; never null unless memory runs out. A missing or broken file gives
    // an empty, inactive system (and one log line naming the file and the fault).
    static ParticleSystem* create(const std::string& plistFile);
    // A system for `count` particles configured in code: active, but with no emission rate,
    // texture or life set it shows nothing until they are.
    static ParticleSystem* createWithTotalParticles(int count);

    bool init() override;
    bool initWithFile(const std::string& plistFile);
    bool initWithTotalParticles(int count);
    // Reads a definition already parsed; `folder` is where relative texture names are looked
    // up first (with a trailing '/', or ""). False (and one log line naming `sourceName`) when
    // the dictionary is not a usable definition; the system is then left empty and inactive.
    bool initWithDictionary(const PlistValue& dictionary, const std::string& folder,
                            const std::string& sourceName = "");
    ~ParticleSystem() override;

    // --- running ----------------------------------------------------------------------------
    // Removes every particle and starts emitting again from time 0.
    void resetSystem();
    // Stops emitting; living particles finish their lives.
    void stopSystem();
    bool isActive() const { return _active; }
    // True when as many particles live as the system holds.
    bool isFull() const { return int(_particles.size()) >= _totalParticles; }
    int getParticleCount() const { return int(_particles.size()); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    // Removes the system from its parent once it is inactive and empty.
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    // Seconds of emission; DURATION_INFINITY (-1) for endless.
    void setDuration(float seconds) { _duration = seconds; }
    float getDuration() const { return _duration; }
    float getElapsed() const { return _elapsed; }
    // Particles per second (a definition file gives maxParticles / particleLifespan).
    void setEmissionRate(float perSecond) { _emissionRate = perSecond; }
    float getEmissionRate() const { return _emissionRate; }
    void setTotalParticles(int count);
    int getTotalParticles() const { return _totalParticles; }
    // Emits at once (up to the total), outside the rate.
    void addParticles(int count);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // --- look -------------------------------------------------------------------------------
    void setTexture(Texture2D* texture);  // retained; null draws nothing
    Texture2D* getTexture() const { return _texture; }
    // Blend of the particles (a definition's (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) becomes the
    // premultiplied (ONE, ONE_MINUS_SRC_ALPHA), as textures are premultiplied).
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setEmitterMode(Mode mode) { _mode = mode; }
    Mode getEmitterMode() const { return _mode; }

    // Colours apply to particles emitted from now on.
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    const Color4F& getEndColorVar() const { return _endColorVar; }

    void setLife(float v) { _life = v; }
    float getLife() const { return _life; }
    void setLifeVar(float v) { _lifeVar = v; }
    float getLifeVar() const { return _lifeVar; }
    void setAngle(float degrees) { _angle = degrees; }
    float getAngle() const { return _angle; }
    void setAngleVar(float degrees) { _angleVar = degrees; }
    float getAngleVar() const { return _angleVar; }
    void setStartSize(float v) { _startSize = v; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float v) { _startSizeVar = v; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setEndSize(float v) { _endSize = v; }  // START_SIZE_EQUAL_TO_END_SIZE keeps the start size
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float v) { _endSizeVar = v; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setStartSpin(float degrees) { _startSpin = degrees; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpinVar(float degrees) { _startSpinVar = degrees; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setEndSpin(float degrees) { _endSpin = degrees; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpinVar(float degrees) { _endSpinVar = degrees; }
    float getEndSpinVar() const { return _endSpinVar; }
    // Where particles are born, relative to the emitter, and how far they scatter from it.
    void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setPosVar(const Vec2& v) { _posVar = v; }
    const Vec2& getPosVar() const { return _posVar; }

    // gravity mode
    void setGravity(const Vec2& g) { _gravity = g; }
    const Vec2& getGravity() const { return _gravity; }
    void setSpeed(float v) { _speed = v; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float v) { _speedVar = v; }
    float getSpeedVar() const { return _speedVar; }
    void setRadialAccel(float v) { _radialAccel = v; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccelVar(float v) { _radialAccelVar = v; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setTangentialAccel(float v) { _tangentialAccel = v; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccelVar(float v) { _tangentialAccelVar = v; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    // Particles turn to their direction of motion.
    void setRotationIsDir(bool on) { _rotationIsDir = on; }
    bool getRotationIsDir() const { return _rotationIsDir; }

    // radius mode (the start radius is the definition's maxRadius, the end radius its minRadius)
    void setStartRadius(float v) { _startRadius = v; }
    float getStartRadius() const { return _startRadius; }
    void setStartRadiusVar(float v) { _startRadiusVar = v; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setEndRadius(float v) { _endRadius = v; }  // START_RADIUS_EQUAL_TO_END_RADIUS keeps it
    float getEndRadius() const { return _endRadius; }
    void setEndRadiusVar(float v) { _endRadiusVar = v; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }

    // The definition file this system came from ("" for code-made ones).
    const std::string& getDefinitionFile() const { return _definitionFile; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    void addParticle();
    void initParticle(Particle& p);
    Vec2 currentStartPos() const;
    void finishIfDone();
    void loadTexture(const PlistValue& dictionary, const std::string& folder, const std::string& sourceName);

    std::vector<Particle> _particles;
    int _totalParticles = 0;
    bool _active = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    float _emissionRate = 0;
    float _duration = DURATION_INFINITY;
    bool _autoRemoveOnFinish = false;
    bool _removing = false;

    Mode _mode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    Texture2D* _texture = nullptr;  // retained
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;

    float _life = 1, _lifeVar = 0;
    float _angle = 90, _angleVar = 0;
    float _startSize = 16, _startSizeVar = 0, _endSize = START_SIZE_EQUAL_TO_END_SIZE, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Color4F _startColor{1, 1, 1, 1}, _startColorVar{0, 0, 0, 0}, _endColor{1, 1, 1, 0},
        _endColorVar{0, 0, 0, 0};
    Vec2 _sourcePosition, _posVar;

    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0, _tangentialAccel = 0, _tangentialAccelVar = 0;
    bool _rotationIsDir = false;

    float _startRadius = 0, _startRadiusVar = 0, _endRadius = START_RADIUS_EQUAL_TO_END_RADIUS,
          _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;

    std::string _definitionFile;
};

// The usual name of the quad-drawing particle system; identical to ParticleSystem here.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithTotalParticles(int count);
};

}  // namespace engine
