// Particle systems (see ParticleSystem.h): loading definitions, emitting, simulating, drawing.
#include "nodes/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <set>
#include <string>

#include "core/Log.h"
#include "pixels/Image.h"
#include "pixels/Plist.h"
#include "pixels/ResourceFiles.h"
#include "pixels/Texture2D.h"
#include "pixels/TextureCache.h"

namespace engine {

namespace {

// Largest embedded picture accepted after decompression.
constexpr std::size_t kMaxInflated = 32u * 1024u * 1024u;

// Replaces NaN, infinity and magnitudes above 1e7. The bound also keeps the later int()
// conversions of definition values in range.
float finiteOr(double v, float fallback) {
    if (!std::isfinite(v) || std::fabs(v) > 1e7) return fallback;
    return float(v);
}

float clamp01(float v) { return clampf(v, 0.0f, 1.0f); }

// gzip or zlib stream → bytes; false when it is not one or it is broken.
bool inflateBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    out.clear();
    z_stream zs{};
    // 15 is the largest window size, so streams made with any smaller window decode too.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // 32: accept both headers
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    uint8_t chunk[16384];
    int rc = Z_OK;
    // Each pass decompresses up to 16384 bytes into the chunk and appends what was written, so the
    // output size need not be known beforehand.
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - zs.avail_out));
        // Checked after each chunk, so a small stream that expands enormously is stopped at most
        // one chunk over the limit. The error code makes the function return false.
        if (out.size() > kMaxInflated) {
            rc = Z_DATA_ERROR;
            break;
        }
        // With input used up and room left in the chunk, another call could make no progress. rc
        // is still Z_OK here, so the result is false.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;  // truncated input
    }
    // Each way out of the loop passes here, so zlib's internal state is freed on failure too.
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

bool isCompressed(const std::vector<uint8_t>& d) {
    if (d.size() >= 2 && d[0] == 0x1f && d[1] == 0x8b) return true;                          // gzip
    // A zlib header has 8 (deflate) in its low four bits and is a multiple of 31 when read as a
    // big-endian 16-bit number: 0x78 0x9C is 30876 = 31 × 996. A plain PNG starts with 0x89 and
    // fails both tests.
    return d.size() >= 2 && (d[0] & 0x0f) == 8 && ((unsigned(d[0]) << 8 | d[1]) % 31) == 0;  // zlib
}

// Colours are premultiplied in this engine: the "straight alpha" source factor of a definition
// becomes ONE, so the file's look is kept.
BlendFunc blendFromDefinition(int src, int dst) {
    BlendFunc b(blendFactorFromNumber(src, BlendFactor::ONE),
                blendFactorFromNumber(dst, BlendFactor::ONE_MINUS_SRC_ALPHA));
    // With premultiplied colours SRC_ALPHA would apply alpha a second time and darken soft edges.
    // The destination factor is left as given.
    if (b.src == BlendFactor::SRC_ALPHA) b.src = BlendFactor::ONE;
    return b;
}

// Shared by the create functions. The system is autoreleased before any definition is loaded, so
// what happens in loading does not affect its ownership.
template <typename T>
T* makeSystem() {
    T* system = new (std::nothrow) T();
    if (!system) return nullptr;
    if (!system->init()) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

// Effects are made again and again from the same definition: each fault is told once.
__attribute__((format(printf, 1, 2))) void logOnce(const char* format, ...) {
    // Messages longer than 511 characters are cut, and the cut text is what gets compared.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    static std::set<std::string> told;
    // The finished text is the key, so the same fault in two definitions is logged once for each.
    if (told.insert(line).second) log("%s", line);
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    ParticleSystem* system = makeSystem<ParticleSystem>();
    // The result is ignored on purpose of the return value: a definition that fails to load yields
    // a valid but inactive, empty system, not null. Null means the object itself could not be
    // made.
    if (system) system->initWithFile(plistFile);
    return system;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    ParticleSystem* system = makeSystem<ParticleSystem>();
    if (system) system->initWithTotalParticles(count);
    return system;
}

// Static functions are not virtual, so the quad type needs its own pair to produce its own class.
ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    ParticleSystemQuad* system = makeSystem<ParticleSystemQuad>();
    if (system) system->initWithFile(plistFile);
    return system;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    ParticleSystemQuad* system = makeSystem<ParticleSystemQuad>();
    if (system) system->initWithTotalParticles(count);
    return system;
}

bool ParticleSystem::init() {
    if (!Node::init()) return false;
    return true;
}

ParticleSystem::~ParticleSystem() {
    if (_texture) _texture->release();
}

// Sets only the capacity and the run state; life, speed, colours and emission rate keep their
// values and are up to the caller.
bool ParticleSystem::initWithTotalParticles(int count) {
    setTotalParticles(count);
    _particles.clear();
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    _definitionFile = plistFile;
    // Capacity zero and inactive come first, so each early return below leaves a system that emits
    // nothing. If it is set to remove itself when finished, its first update under a parent does
    // so.
    setTotalParticles(0);
    _active = false;
    PlistValue root;
    std::string error;
    if (plistFile.empty()) {
        logOnce("particles: no definition file given");
        return false;
    }
    if (!plist::parseFile(plistFile, root, &error)) {
        logOnce("particles: %s: %s", plistFile.c_str(), error.empty() ? "cannot be read" : error.c_str());
        return false;
    }
    // The texture is looked up beside the definition, so the folder comes from the resolved path;
    // the name as given serves when resolving fails.
    const std::string full = render_detail::resolvePath(plistFile);
    return initWithDictionary(root, render_detail::folderOf(full.empty() ? plistFile : full), plistFile);
}

bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& folder,
                                        const std::string& sourceName) {
    const std::string name = sourceName.empty() ? std::string("(definition)") : sourceName;
    // Particles of an earlier definition are dropped before the checks, so a rejected dictionary
    // does not leave old ones running.
    _particles.clear();
    _active = false;
    setTotalParticles(0);
    if (!d.isDict()) {
        logOnce("particles: %s: not a particle definition (no dictionary)", name.c_str());
        return false;
    }
    if (!d.has("maxParticles")) {
        logOnce("particles: %s: not a particle definition (no maxParticles)", name.c_str());
        return false;
    }
    // Reads one number; a missing key and an unusable value both give the fallback.
    auto num = [&](const char* key, float fallback = 0.0f) {
        const PlistValue& v = d[key];
        if (v.isNone()) return fallback;
        return finiteOr(v.asDouble(fallback), fallback);
    };
    // Builds the four keys from a prefix, "startColor" giving "startColorRed" and so on. Variances
    // go through the same clamp to 0…1.
    auto color = [&](const char* prefix) {
        const std::string p(prefix);
        return Color4F(clamp01(num((p + "Red").c_str())), clamp01(num((p + "Green").c_str())),
                       clamp01(num((p + "Blue").c_str())), clamp01(num((p + "Alpha").c_str())));
    };

    float maxParticles = num("maxParticles");
    if (maxParticles > float(kMaxParticlesLimit)) {
        logOnce("particles: %s: maxParticles %g is too many, using %d", name.c_str(), double(maxParticles),
                kMaxParticlesLimit);
        maxParticles = float(kMaxParticlesLimit);
    }
    // A fraction is cut off and a negative count becomes 0, which makes a system that never emits.
    const int total = std::max(0, int(maxParticles));

    _angle = num("angle");
    _angleVar = num("angleVariance");
    _duration = num("duration", DURATION_INFINITY);
    // A missing or negative duration both mean endless emission, stored as the one constant that
    // update compares against.
    if (_duration < 0) _duration = DURATION_INFINITY;
    _blend = blendFromDefinition(int(num("blendFuncSource", 1)), int(num("blendFuncDestination", 771)));

    _startColor = color("startColor");
    _startColorVar = color("startColorVariance");
    _endColor = color("finishColor");
    _endColorVar = color("finishColorVariance");

    _startSize = std::max(0.0f, num("startParticleSize"));
    _startSizeVar = num("startParticleSizeVariance");
    _endSize = num("finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    // Any negative end size means "same as the start"; storing the exact constant lets
    // initParticle test it with ==.
    if (_endSize < 0) _endSize = START_SIZE_EQUAL_TO_END_SIZE;
    _endSizeVar = num("finishParticleSizeVariance");

    // The definition's source position places the emitter; games move it afterwards.
    setPosition(num("sourcePositionx"), num("sourcePositiony"));
    // The position has just gone to the node itself; keeping it here too would offset the
    // particles twice.
    _sourcePosition = Vec2();
    _posVar = Vec2(num("sourcePositionVariancex"), num("sourcePositionVariancey"));

    _startSpin = num("rotationStart");
    _startSpinVar = num("rotationStartVariance");
    _endSpin = num("rotationEnd");
    _endSpinVar = num("rotationEndVariance");

    const int type = int(num("emitterType"));
    // Anything other than 1 counts as gravity mode. Only the chosen mode's fields are read below,
    // and initParticle and update use only those.
    _mode = type == 1 ? Mode::RADIUS : Mode::GRAVITY;
    if (_mode == Mode::GRAVITY) {
        _gravity = Vec2(num("gravityx"), num("gravityy"));
        _speed = num("speed");
        _speedVar = num("speedVariance");
        _radialAccel = num("radialAcceleration");
        _radialAccelVar = num("radialAccelVariance");
        _tangentialAccel = num("tangentialAcceleration");
        _tangentialAccelVar = num("tangentialAccelVariance");
        _rotationIsDir = d["rotationIsDir"].asBool(false);
    } else {
        // Particles start at the file's maximum radius and end at its minimum, so with usual
        // values they move inwards.
        _startRadius = num("maxRadius");
        _startRadiusVar = num("maxRadiusVariance");
        _endRadius = num("minRadius");
        _endRadiusVar = num("minRadiusVariance");
        _rotatePerSecond = num("rotatePerSecond");
        _rotatePerSecondVar = num("rotatePerSecondVariance");
    }
    // Without this key the system keeps the position type it already had.
    if (d.has("positionType")) {
        const int pt = int(num("positionType"));
        _positionType = pt == 1   ? PositionType::RELATIVE
                        : pt == 2 ? PositionType::GROUPED
                                  : PositionType::FREE;
    }

    _life = std::max(0.0f, num("particleLifespan"));
    _lifeVar = num("particleLifespanVariance");
    const float meanLife = _life > 0 ? _life : std::fabs(_lifeVar);
    // The rate fills the capacity in one mean lifetime: 100 particles living 2 seconds give 50 a
    // second, so the first ones expire about when the last fit in. A zero life falls back on the
    // variance's size, and with both zero nothing is emitted.
    _emissionRate = meanLife > 0 ? float(total) / meanLife : 0.0f;

    // A missing texture does not fail the load. The system still runs and ends on time, but draw
    // shows nothing.
    loadTexture(d, folder, name);

    setTotalParticles(total);
    _elapsed = 0;
    _emitCounter = 0;
    _active = true;
    return true;
}

void ParticleSystem::loadTexture(const PlistValue& d, const std::string& folder, const std::string& name) {
    const std::string file = d["textureFileName"].asString();
    Texture2D* texture = nullptr;
    bool reported = false;
    if (!file.empty()) {
        // Next to the definition first, then through the search paths.
        std::string candidate;
        // An absolute path skips the folder lookup, as joining it to the folder would make no
        // sense.
        if (!folder.empty() && file[0] != '/' && !render_detail::resolvePath(folder + file).empty())
            candidate = folder + file;
        else if (!render_detail::resolvePath(file).empty())
            candidate = file;
        if (!candidate.empty()) {
            texture = TextureCache::getInstance()->addImage(candidate);
            // A named file that exists but does not load still leaves the embedded picture to try;
            // the flag only prevents a second message.
            reported = texture == nullptr;  // the cache logged why
        }
    }
    if (!texture) {
        const std::string data = d["textureImageData"].asString();
        if (!data.empty()) {
            std::vector<uint8_t> bytes, inflated;
            const char* fault = nullptr;
            // The embedded data is base64 text holding either a picture file or a gzip or zlib
            // stream of one; after this chain bytes holds the picture file unless fault is set.
            if (!plist::decodeBase64(data, bytes) || bytes.empty()) {
                fault = "embedded texture is not valid base64";
            } else if (isCompressed(bytes)) {
                if (!inflateBytes(bytes, inflated))
                    fault = "embedded texture does not decompress";
                else
                    bytes.swap(inflated);
            }
            if (!fault) {
                // The key joins definition and texture name, such as "fire.plist#spark.png", so
                // systems made from one definition share a texture while equal texture names in
                // different definitions stay apart.
                const std::string key = (name + "#" + (file.empty() ? std::string("texture") : file));
                texture = TextureCache::getInstance()->getTextureForKey(key);
                if (!texture) {
                    auto* image = new (std::nothrow) Image();
                    if (image && image->initWithImageData(bytes.data(), bytes.size()))
                        texture = TextureCache::getInstance()->addImage(image, key);
                    else
                        reported = true;  // the picture reader logged why
                    // Drops the reference from new whether or not the picture could be read.
                    if (image) image->release();
                }
            }
            if (fault) {
                logOnce("particles: %s: %s", name.c_str(), fault);
                reported = true;
            }
        }
    }
    if (!texture && !reported) {
        logOnce("particles: %s: texture %s not found", name.c_str(),
                file.empty() ? "(none named)" : file.c_str());
    }
    // Also called with null, so a failed load drops the texture of an earlier definition instead
    // of showing the new particles with it.
    setTexture(texture);
}

// ---- running --------------------------------------------------------------------------------

void ParticleSystem::setTotalParticles(int count) {
    _totalParticles = std::clamp(count, 0, kMaxParticlesLimit);
    // Lowering the capacity cuts particles off the end of the array at once, without letting them
    // live out.
    if (int(_particles.size()) > _totalParticles) _particles.resize(std::size_t(_totalParticles));
    // Reserves at most 4096 places up front. A larger system grows as it fills, which can move the
    // array, so references to particles must not be held across addParticle.
    _particles.reserve(std::size_t(std::min(_totalParticles, 4096)));
}

// Starts again from nothing, live particles included. Clearing _removing lets a system that once
// removed itself do so again.
void ParticleSystem::resetSystem() {
    _active = true;
    _removing = false;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Ends emission only: update keeps moving the live particles until they expire, and finishIfDone
// waits for the last.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::setBlendAdditive(bool additive) {
    _blend = additive ? BlendFunc(BlendFactor::ONE, BlendFactor::ONE) : BlendFunc::ALPHA_PREMULTIPLIED;
}

// Looks at the destination factor alone, so a definition that adds to the background counts as
// additive whatever its source factor is.
bool ParticleSystem::isBlendAdditive() const { return _blend.dst == BlendFactor::ONE; }

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // Retain before release, so the new texture survives even if the old one held the last link to
    // it.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Updates run only between onEnter and onExit; outside the running scene the particles stand
    // still.
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Gives the emitter's origin in the space the position type uses: world for FREE, parent for
// RELATIVE. draw maps it back from the same space, so the two must be changed together. GROUPED
// needs no origin because its particles move with the node.
Vec2 ParticleSystem::currentStartPos() const {
    switch (_positionType) {
        case PositionType::FREE:
            return convertToWorldSpace(Vec2::ZERO);
        case PositionType::RELATIVE:
            return getNodeToParentTransform().apply(Vec2::ZERO);
        case PositionType::GROUPED:
            break;
    }
    return Vec2::ZERO;
}

// Adds a burst at once, apart from the emission rate and even when the system is stopped. Whatever
// exceeds the capacity is dropped.
void ParticleSystem::addParticles(int count) {
    for (int i = 0; i < count && int(_particles.size()) < _totalParticles; ++i) addParticle();
}

void ParticleSystem::addParticle() {
    if (int(_particles.size()) >= _totalParticles) return;
    _particles.emplace_back();
    initParticle(_particles.back());
}

void ParticleSystem::initParticle(Particle& p) {
    // A life of 2 with variance 0.5 gives 1.5 to 2.5 seconds; a negative result becomes 0.
    p.timeToLive = std::max(0.0f, _life + _lifeVar * randMinus1To1());
    const float ttl = p.timeToLive;
    // For a zero life the changes per second become 0 instead of a division by zero, and the next
    // update removes the particle.
    const float inv = ttl > 0 ? 1.0f / ttl : 0.0f;

    // The position is an offset from startPos, not a point in the node or the world.
    p.pos = Vec2(_sourcePosition.x + _posVar.x * randMinus1To1(),
                 _sourcePosition.y + _posVar.y * randMinus1To1());

    Color4F start(clamp01(_startColor.r + _startColorVar.r * randMinus1To1()),
                  clamp01(_startColor.g + _startColorVar.g * randMinus1To1()),
                  clamp01(_startColor.b + _startColorVar.b * randMinus1To1()),
                  clamp01(_startColor.a + _startColorVar.a * randMinus1To1()));
    Color4F end(clamp01(_endColor.r + _endColorVar.r * randMinus1To1()),
                clamp01(_endColor.g + _endColorVar.g * randMinus1To1()),
                clamp01(_endColor.b + _endColorVar.b * randMinus1To1()),
                clamp01(_endColor.a + _endColorVar.a * randMinus1To1()));
    p.color = start;
    // Changes are stored per second, so update needs only a multiplication by dt: alpha going from
    // 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F((end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                           (end.a - start.a) * inv);

    const float startSize = std::max(0.0f, _startSize + _startSizeVar * randMinus1To1());
    p.size = startSize;
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * randMinus1To1());
        p.deltaSize = (endSize - startSize) * inv;
    }

    const float startSpin = _startSpin + _startSpinVar * randMinus1To1();
    const float endSpin = _endSpin + _endSpinVar * randMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    // Taken once at birth: a FREE particle therefore stays behind when the emitter moves on.
    p.startPos = currentStartPos();

    const float a = degToRad(_angle + _angleVar * randMinus1To1());
    if (_mode == Mode::GRAVITY) {
        const float speed = _speed + _speedVar * randMinus1To1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * randMinus1To1();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randMinus1To1();
        // Replaces the random start rotation with the direction of flight. The sign is reversed
        // because draw negates it again: flying straight up gives -90 here and a quarter turn
        // counter-clockwise on screen. Later bends in the path do not change it.
        if (_rotationIsDir) p.rotation = -radToDeg(p.dir.getAngle());
    } else {
        const float startRadius = _startRadius + _startRadiusVar * randMinus1To1();
        const float endRadius = _endRadius + _endRadiusVar * randMinus1To1();
        p.radius = startRadius;
        // The marker is tested on the setting itself, before variance, since a varied value would
        // no longer equal it.
        p.deltaRadius =
            _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? 0.0f : (endRadius - startRadius) * inv;
        p.angle = a;
        // Despite the field's name this holds radians per second, to match p.angle, which is in
        // radians too.
        p.degreesPerSecond = degToRad(_rotatePerSecond + _rotatePerSecondVar * randMinus1To1());
        // Overwrites the position chosen above, so the source position variance has no effect in
        // radius mode.
        p.pos = _sourcePosition + Vec2(-std::cos(a), -std::sin(a)) * p.radius;
    }
}

void ParticleSystem::update(float dt) {
    // A negative, NaN or infinite step counts as no time passing; the rest still runs, so expired
    // particles and a finished system are cleaned up.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
    if (_active) {
        if (_emissionRate > 0) {
            // This is seconds per particle. At 50 a second it is 0.02: a step of 0.05 from an
            // empty counter emits two and carries 0.01 over, so the average rate does not depend
            // on the frame rate.
            const float rate = 1.0f / _emissionRate;
            if (int(_particles.size()) < _totalParticles) _emitCounter += dt;
            while (int(_particles.size()) < _totalParticles && _emitCounter > rate) {
                addParticle();
                _emitCounter -= rate;
            }
            // When full, leftover time does not pile up into a burst later.
            if (int(_particles.size()) >= _totalParticles) _emitCounter = std::min(_emitCounter, rate);
        }
        _elapsed += dt;
        // Only emission ends here; the loop below still advances the particles already alive.
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the array but changes the
            // drawing order. i is not advanced, so the moved particle still gets its step in this
            // frame.
            if (i + 1 != _particles.size()) p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_mode == Mode::GRAVITY) {
            Vec2 radial;
            // A particle exactly on its origin has no outward direction; both radial and
            // tangential pulls are then zero and only gravity acts.
            if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos.getNormalized();
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
            // Velocity changes before position, so the new acceleration already affects this step.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = _sourcePosition + Vec2(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
        }
        // Channels may drift slightly outside 0…1 here; draw clamps them.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Runs after expired particles are gone, so the system can leave in the same frame as its last
    // particle. It may detach this node, so it comes last.
    finishIfDone();
}

void ParticleSystem::finishIfDone() {
    // Needs emission stopped, no particle left, the auto-remove setting and a parent. _removing
    // keeps a second call from removing twice.
    if (_active || !_particles.empty() || !_autoRemoveOnFinish || _removing || !_parent) return;
    _removing = true;
    unscheduleUpdate();
    // Removing may drop the last reference while this object is still in use: keep it alive
    // until the end of the frame.
    retain();
    removeFromParentAndCleanup(true);
    autorelease();
}

// ---- drawing --------------------------------------------------------------------------------

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // An empty or invisible system costs no drawing, though update goes on moving its particles.
    if (!_texture || _particles.empty() || _displayedOpacity == 0) return;
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;

    // Particle origins: FREE origins are world points, RELATIVE ones parent points.
    AffineTransform toNode = AffineTransform::IDENTITY;
    // For FREE particles this undoes the node's transform, which nodeToWorld applies again below,
    // so moving the node does not drag them along.
    if (_positionType == PositionType::FREE)
        toNode = getWorldToNodeTransform();
    else if (_positionType == PositionType::RELATIVE)
        toNode = getParentToNodeTransform();
    const bool grouped = _positionType == PositionType::GROUPED;

    const float opacity = _displayedOpacity / 255.0f;
    const float cr = _displayedColor.r / 255.0f, cg = _displayedColor.g / 255.0f,
                cb = _displayedColor.b / 255.0f;

    DrawParams params;
    params.texture = _texture;
    params.blend = _blend;

    // One textured quad per particle: a rotated, scaled copy of the texture (rotation-free
    // particles hit the renderer's axis-aligned paths).
    for (const Particle& p : _particles) {
        const float a = clamp01(p.color.a) * opacity;
        // Faded-out or shrunken particles are skipped here but live on, since colour or size may
        // grow back.
        if (a <= 0 || p.size <= 0) continue;
        const Vec2 c = (grouped ? Vec2::ZERO : toNode.apply(p.startPos)) + p.pos;
        const float h = p.size * 0.5f;
        // Stored rotation is in degrees, clockwise when positive; the matrix below turns
        // counter-clockwise.
        const float r = -degToRad(p.rotation);
        const float cs = p.rotation == 0 ? 1.0f : std::cos(r), sn = p.rotation == 0 ? 0.0f : std::sin(r);
        // The texture is stretched to a square of side p.size whatever its shape: 64 × 32 texels
        // at size 16 give factors 0.25 and 0.5.
        const float sx = p.size / tw, sy = p.size / th;
        // Texel (0, 0) is the square's top-left corner; texel rows run down the square.
        const AffineTransform texelToNode{
            cs * sx, sn * sx, sn * sy, -cs * sy, c.x - h * cs - h * sn, c.y - h * sn + h * cs};
        // Each colour channel is multiplied by alpha, as premultiplied blending expects, and 0.5
        // rounds to the nearest step: white at half opacity gives 128 in all four channels.
        params.color =
            makeTexel(uint8_t(clamp01(p.color.r) * cr * a * 255.0f + 0.5f),
                      uint8_t(clamp01(p.color.g) * cg * a * 255.0f + 0.5f),
                      uint8_t(clamp01(p.color.b) * cb * a * 255.0f + 0.5f), uint8_t(a * 255.0f + 0.5f));
        renderer.drawQuad(params, Rect(0, 0, tw, th), nodeToWorld * texelToNode);
    }
}

}  // namespace engine
