// Particle systems: reading definitions (every key, bad files), emitting at the rate, stopping,
// finishing and removing themselves, colours and textures changed while running, the motion of
// both modes, and where the particles are drawn for each position type.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>

#include "nodes/ParticleSystem.h"
#include "pixels/Image.h"
#include "pixels/Plist.h"
#include "pixels/TextureCache.h"
#include "platform/Headless.h"
#include "scene/Scene.h"
#include "stage/Director.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/PlistText.h"
#include "support/Stage.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {

// windowBits 31: gzip header, 15: zlib header.
std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& in, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the largest size the output can reach, so a single call with Z_FINISH can
    // write everything; the 32 bytes are extra room.
    std::vector<uint8_t> out(deflateBound(&zs, uLong(in.size())) + 32);
    // The cast is needed because next_in may be declared without const; deflate only reads from
    // it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    // Z_STREAM_END says that all input was taken and the trailer written. Another result would
    // mean the output is cut short.
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to the bytes really written, and reads total_out before the stream is
    // closed.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round to a huge number for inputs
    // shorter than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        // Three bytes make 24 bits, read out as four groups of 6 from the top. The bytes 77, 97,
        // 110 give the groups 19, 22, 5, 46 and so "TWFu".
        unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        for (int k = 3; k >= 0; --k) out += abc[(v >> (6 * k)) & 63];
    }
    // One byte left fills two characters, the second padded with zero bits: 77 gives 19 and 16, so
    // "TQ==".
    if (i + 1 == in.size()) {
        unsigned v = unsigned(in[i]) << 16;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        // Two bytes left fill three characters: 77 and 97 give 19, 22 and 4, so "TWE=".
        unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A steady emitter: 100 particles living 2 s → 50 per second, motionless, with a texture.
std::map<std::string, std::string> steadyDefinition() {
    // Returned by value, so a test can change single keys in its own copy, such as duration or
    // lifespan, and leave the others alone.
    return {{"maxParticles", "100"},
            {"particleLifespan", "2"},
            {"duration", "-1"},
            {"emitterType", "0"},
            {"speed", "0"},
            {"startParticleSize", "8"},
            {"finishParticleSize", "-1"},
            {"startColorRed", "1"},
            {"startColorGreen", "1"},
            {"startColorBlue", "1"},
            {"startColorAlpha", "1"},
            {"finishColorRed", "1"},
            {"finishColorGreen", "1"},
            {"finishColorBlue", "1"},
            {"finishColorAlpha", "1"},
            {"blendFuncSource", "770"},
            {"blendFuncDestination", "771"},
            {"textureFileName", "dot.png"}};
}

class ParticleTest : public Stage {
protected:
    void SetUp() override {
        Stage::SetUp();
        // The definitions name just "dot.png", so the picture has to lie in the same folder as
        // they do.
        dir.write("dot.png", encodePng(4, 4, solid(Color4B(255, 255, 255, 255))));
    }
    void TearDown() override {
        // The tests reuse names such as dot.png, so textures of one test must not wait in the
        // cache for the next.
        TextureCache::destroyInstance();
        Stage::TearDown();
    }

    // With the default name each call writes effect.plist again. Tests that loop over variants
    // rely on create reading the file anew each time; a test that needs two definitions side by
    // side passes its own names.
    std::string writeDefinition(const std::map<std::string, std::string>& entries,
                                const std::string& name = "effect.plist") {
        return dir.write(name, plistText(entries));
    }

    TempFolder dir;
};

TEST_F(ParticleTest, EmitsAtMaxParticlesOverLifespan) {
    ParticleSystem* ps = ParticleSystem::create(writeDefinition(steadyDefinition()));
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isActive());
    // The rate is no key of the definition but follows from two others: 100 particles / 2 s = 50
    // per second.
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 50.0f);
    scene->addChild(ps);
    for (int seconds = 1; seconds <= 3; ++seconds) {
        harness.advance(1.0f);
        const int expected = std::min(100, 50 * seconds);  // full after 2 s: old ones die as new come
        // Expected are 50, 100 and 100 particles; the tolerance takes up births and deaths that
        // fall on either side of a frame.
        EXPECT_NEAR(ps->getParticleCount(), expected, 3) << "after " << seconds << " s";
    }
}

TEST_F(ParticleTest, StoppedSystemEmitsNoMoreAndItsParticlesDieOut) {
    ParticleSystem* ps = ParticleSystem::create(writeDefinition(steadyDefinition()));
    scene->addChild(ps);
    harness.advance(1.0f);
    const int before = ps->getParticleCount();
    ASSERT_GT(before, 40);
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    int last = before;
    // 150 frames outlast the lifespan of 2 s, so even the youngest particle has died by the end of
    // the loop.
    for (int frame = 0; frame < 150; ++frame) {
        harness.step();
        // Compared with the frame before and not with the first count: otherwise a few new
        // particles would hide behind the many that have already died.
        ASSERT_LE(ps->getParticleCount(), last) << "a stopped system emitted at frame " << frame;
        last = ps->getParticleCount();
    }
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParent(), scene) << "stays without auto-remove";

    // A reset switches the emission on again after stopSystem. Half a second at 50 per second then
    // gives 25 particles, counted from zero.
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    harness.advance(0.5f);
    EXPECT_NEAR(ps->getParticleCount(), 25, 2);
}

TEST_F(ParticleTest, DurationEndsEmission) {
    auto def = steadyDefinition();
    def["duration"] = "0.5";
    ParticleSystem* ps = ParticleSystem::create(writeDefinition(def));
    EXPECT_FLOAT_EQ(ps->getDuration(), 0.5f);
    scene->addChild(ps);
    // Checks just before and just after the end of the 0.5 s. The 25 particles born until then
    // live for 2 s, so none is missing from the count yet.
    harness.advance(0.45f);
    EXPECT_TRUE(ps->isActive());
    harness.advance(0.1f);
    EXPECT_FALSE(ps->isActive());
    EXPECT_NEAR(ps->getParticleCount(), 25, 2);
}

TEST_F(ParticleTest, AutoRemoveOnFinishTakesItOffItsParent) {
    for (bool autoRemove : {true, false}) {
        auto def = steadyDefinition();
        def["duration"] = "0.2";
        def["particleLifespan"] = "0.3";
        Node* holder = Node::create();
        scene->addChild(holder);
        // The reference keeps the system alive after it has left its parent; without it the checks
        // below would read a freed object.
        RefPtr<ParticleSystem> ps(ParticleSystem::create(writeDefinition(def)));
        ps->setAutoRemoveOnFinish(autoRemove);
        holder->addChild(ps.get());
        harness.advance(0.1f);
        EXPECT_GT(ps->getParticleCount(), 0);
        // Emission ends at 0.2 s and the last particle dies at about 0.5 s, so 0.9 s in all leaves
        // time for the removal.
        harness.advance(0.8f);
        EXPECT_EQ(ps->getParticleCount(), 0);
        EXPECT_EQ(ps->getParent() == nullptr, autoRemove) << "autoRemove " << autoRemove;
        EXPECT_EQ(holder->getChildrenCount(), autoRemove ? 0u : 1u);
        holder->removeFromParent();
    }
}

TEST_F(ParticleTest, AutoRemovedSystemIsFreedWhenNothingElseHoldsIt) {
    auto def = steadyDefinition();
    def["duration"] = "0.1";
    def["particleLifespan"] = "0.1";
    TextureCache::getInstance()->addImage(dir.file("dot.png"));  // the cache keeps it
    // Lets the release pool drain before counting, so objects that are merely waiting to be freed
    // do not raise the starting number.
    harness.step();
    // The texture is already in the cache at this point, so the difference below comes from the
    // particle system alone.
    const std::size_t live = Ref::liveCount();
    ParticleSystem* ps = ParticleSystem::create(writeDefinition(def));
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps);
    harness.advance(0.5f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    harness.step();  // the release pool drains at the end of a frame
    EXPECT_EQ(Ref::liveCount(), live);
}

TEST_F(ParticleTest, ColoursChangedAtRunTimeApplyToNewParticles) {
    ParticleSystem* ps = ParticleSystem::create(writeDefinition(steadyDefinition()));
    scene->addChild(ps);
    const Color4F red(1, 0, 0, 1), blue(0, 0, 1, 1);
    ps->setStartColor(red);
    ps->setEndColor(red);
    harness.advance(0.2f);
    // Later used as an index: particles born before the change of colour stand at 0 … reds - 1.
    // This holds because the whole test takes 0.4 s and nobody dies within a lifespan of 2 s.
    const int reds = ps->getParticleCount();
    ASSERT_GT(reds, 0);
    ps->setStartColor(blue);
    ps->setEndColor(Color4F(0, 0, 1, 0));
    EXPECT_TRUE(ps->getStartColor() == blue);
    harness.advance(0.2f);
    const auto& particles = ps->getParticles();
    ASSERT_GT(int(particles.size()), reds);
    for (int i = 0; i < reds; ++i) {
        // Colours are fixed at birth, so the setters must not reach particles that already exist.
        EXPECT_FLOAT_EQ(particles[i].color.r, 1.0f);
        EXPECT_FLOAT_EQ(particles[i].color.b, 0.0f);
        EXPECT_FLOAT_EQ(particles[i].color.a, 1.0f);
    }
    for (std::size_t i = std::size_t(reds); i < particles.size(); ++i) {
        EXPECT_FLOAT_EQ(particles[i].color.r, 0.0f);
        EXPECT_NEAR(particles[i].color.b, 1.0f, 1e-5);
        // Holds for the youngest particle too, so each one must have aged at least one step by the
        // time it can be seen here.
        EXPECT_LT(particles[i].color.a, 1.0f) << "fading towards the new end colour";
        EXPECT_LT(particles[i].deltaColor.a, 0.0f);
    }
}

// Related keys have different values, such as angle 30 with variance 5, so a value read into the
// neighbouring field is noticed. The rate has no key: 50 particles / 2.5 s must give 20. The
// source position becomes the position of the node itself.
TEST_F(ParticleTest, ReadsEveryDefinitionKey) {
    std::map<std::string, std::string> def = {{"maxParticles", "50"},
                                              {"duration", "3.5"},
                                              {"emitterType", "0"},
                                              {"angle", "30"},
                                              {"angleVariance", "5"},
                                              {"speed", "120"},
                                              {"speedVariance", "7"},
                                              {"gravityx", "3"},
                                              {"gravityy", "-40"},
                                              {"radialAcceleration", "11"},
                                              {"radialAccelVariance", "2"},
                                              {"tangentialAcceleration", "13"},
                                              {"tangentialAccelVariance", "4"},
                                              {"particleLifespan", "2.5"},
                                              {"particleLifespanVariance", "0.5"},
                                              {"startParticleSize", "20"},
                                              {"startParticleSizeVariance", "3"},
                                              {"finishParticleSize", "8"},
                                              {"finishParticleSizeVariance", "1"},
                                              {"rotationStart", "10"},
                                              {"rotationStartVariance", "2"},
                                              {"rotationEnd", "90"},
                                              {"rotationEndVariance", "6"},
                                              {"startColorRed", "0.9"},
                                              {"startColorGreen", "0.8"},
                                              {"startColorBlue", "0.7"},
                                              {"startColorAlpha", "0.6"},
                                              {"startColorVarianceRed", "0.1"},
                                              {"startColorVarianceGreen", "0.2"},
                                              {"startColorVarianceBlue", "0.3"},
                                              {"startColorVarianceAlpha", "0.4"},
                                              {"finishColorRed", "0.5"},
                                              {"finishColorGreen", "0.4"},
                                              {"finishColorBlue", "0.3"},
                                              {"finishColorAlpha", "0.2"},
                                              {"finishColorVarianceRed", "0.05"},
                                              {"finishColorVarianceGreen", "0.06"},
                                              {"finishColorVarianceBlue", "0.07"},
                                              {"finishColorVarianceAlpha", "0.08"},
                                              {"sourcePositionx", "160"},
                                              {"sourcePositiony", "240"},
                                              {"sourcePositionVariancex", "15"},
                                              {"sourcePositionVariancey", "25"},
                                              {"blendFuncSource", "1"},
                                              {"blendFuncDestination", "1"},
                                              {"textureFileName", "dot.png"}};
    ParticleSystem* ps = ParticleSystem::create(writeDefinition(def));
    ASSERT_TRUE(ps->isActive());
    struct Case {
        const char* name;
        float got, want;
    } cases[] = {
        {"total", float(ps->getTotalParticles()), 50},
        {"duration", ps->getDuration(), 3.5f},
        {"angle", ps->getAngle(), 30},
        {"angleVar", ps->getAngleVar(), 5},
        {"speed", ps->getSpeed(), 120},
        {"speedVar", ps->getSpeedVar(), 7},
        {"gravity x", ps->getGravity().x, 3},
        {"gravity y", ps->getGravity().y, -40},
        {"radial", ps->getRadialAccel(), 11},
        {"radialVar", ps->getRadialAccelVar(), 2},
        {"tangential", ps->getTangentialAccel(), 13},
        {"tangentialVar", ps->getTangentialAccelVar(), 4},
        {"life", ps->getLife(), 2.5f},
        {"lifeVar", ps->getLifeVar(), 0.5f},
        {"rate", ps->getEmissionRate(), 20},
        {"startSize", ps->getStartSize(), 20},
        {"startSizeVar", ps->getStartSizeVar(), 3},
        {"endSize", ps->getEndSize(), 8},
        {"endSizeVar", ps->getEndSizeVar(), 1},
        {"startSpin", ps->getStartSpin(), 10},
        {"startSpinVar", ps->getStartSpinVar(), 2},
        {"endSpin", ps->getEndSpin(), 90},
        {"endSpinVar", ps->getEndSpinVar(), 6},
        {"start r", ps->getStartColor().r, 0.9f},
        {"start a", ps->getStartColor().a, 0.6f},
        {"start var g", ps->getStartColorVar().g, 0.2f},
        {"start var a", ps->getStartColorVar().a, 0.4f},
        {"end b", ps->getEndColor().b, 0.3f},
        {"end a", ps->getEndColor().a, 0.2f},
        {"end var r", ps->getEndColorVar().r, 0.05f},
        {"end var a", ps->getEndColorVar().a, 0.08f},
        {"position x", ps->getPosition().x, 160},
        {"position y", ps->getPosition().y, 240},
        {"posVar x", ps->getPosVar().x, 15},
        {"posVar y", ps->getPosVar().y, 25},
    };
    // The names make a failure readable, since a bare pair of numbers would not tell which key
    // went wrong.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5) << c.name;
    EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_TRUE(ps->getBlendFunc() == BlendFunc(BlendFactor::ONE, BlendFactor::ONE));
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 4);

    // Adds the radius keys to the same definition. The gravity keys stay in it, and emitterType
    // alone decides which mode is chosen.
    def["emitterType"] = "1";
    def["maxRadius"] = "100";
    def["maxRadiusVariance"] = "10";
    def["minRadius"] = "5";
    def["minRadiusVariance"] = "1";
    def["rotatePerSecond"] = "90";
    def["rotatePerSecondVariance"] = "9";
    ParticleSystem* radial = ParticleSystem::create(writeDefinition(def, "radial.plist"));
    EXPECT_EQ(radial->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(radial->getStartRadius(), 100);
    EXPECT_FLOAT_EQ(radial->getStartRadiusVar(), 10);
    EXPECT_FLOAT_EQ(radial->getEndRadius(), 5);
    EXPECT_FLOAT_EQ(radial->getEndRadiusVar(), 1);
    EXPECT_FLOAT_EQ(radial->getRotatePerSecond(), 90);
    EXPECT_FLOAT_EQ(radial->getRotatePerSecondVar(), 9);
}

TEST_F(ParticleTest, BlendNumbersOfDefinitions) {
    // Just 770 in the source place is converted; the other numbers map one to one, and the
    // destination stays as written, as 770/1 shows.
    struct Case {
        int src, dst;
        BlendFunc want;
    } cases[] = {
        // Straight-alpha source factors become ONE: our colours are premultiplied.
        {770, 771, BlendFunc(BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA)},
        {770, 1, BlendFunc(BlendFactor::ONE, BlendFactor::ONE)},
        {1, 771, BlendFunc(BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA)},
        {0, 1, BlendFunc(BlendFactor::ZERO, BlendFactor::ONE)},
        {774, 0, BlendFunc(BlendFactor::DST_COLOR, BlendFactor::ZERO)},
        {772, 773, BlendFunc(BlendFactor::DST_ALPHA, BlendFactor::ONE_MINUS_DST_ALPHA)},
        {775, 768, BlendFunc(BlendFactor::ONE_MINUS_DST_COLOR, BlendFactor::SRC_COLOR)},
        {769, 771, BlendFunc(BlendFactor::ONE_MINUS_SRC_COLOR, BlendFactor::ONE_MINUS_SRC_ALPHA)},
    };
    for (const Case& c : cases) {
        auto def = steadyDefinition();
        def["blendFuncSource"] = std::to_string(c.src);
        def["blendFuncDestination"] = std::to_string(c.dst);
        ParticleSystem* ps = ParticleSystem::create(writeDefinition(def));
        EXPECT_TRUE(ps->getBlendFunc() == c.want) << c.src << "/" << c.dst;
    }
    // Set in code, a blend function is kept exactly.
    ParticleSystem* ps = ParticleSystem::create(writeDefinition(steadyDefinition()));
    const BlendFunc both(BlendFactor::ONE_MINUS_SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA);
    ps->setBlendFunc(both);
    EXPECT_TRUE(ps->getBlendFunc() == both);
}

TEST_F(ParticleTest, BadDefinitionsGiveAnEmptyInactiveSystemAndOneLogLine) {
    // Each case fails at another stage: no file, no content, XML cut off after 200 characters,
    // bytes that are no text, a list in place of a dictionary, and a readable definition without
    // maxParticles. The garbage string is given its length of 16 because it holds zero bytes, at
    // which a plain literal would end.
    struct Case {
        const char* name;
        std::string content;  // "" with `missing`: no file at all
        bool missing;
    } cases[] = {
        {"missing.plist", "", true},
        {"empty.plist", "", false},
        {"truncated.plist", plistText(steadyDefinition()).substr(0, 200), false},
        {"garbage.plist", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        {"array.plist", "<plist version=\"1.0\"><array><real>1</real></array></plist>", false},
        {"nomax.plist", plistText({{"particleLifespan", "1"}, {"textureFileName", "dot.png"}}), false},
    };
    for (const Case& c : cases) {
        std::string path = c.missing ? dir.file(c.name) : dir.write(c.name, c.content);
        // A new capture for each case, so the count of one line belongs to this file alone.
        LogCapture log;
        ParticleSystem* ps = ParticleSystem::create(path);
        // Even a bad file gives an object, so callers can use the result without a null check; the
        // failure shows in the inactive state and the log.
        ASSERT_NE(ps, nullptr) << c.name;
        EXPECT_FALSE(ps->isActive()) << c.name;
        EXPECT_EQ(ps->getTotalParticles(), 0) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        // The line has to name the file, or a faulty effect could not be found from the log.
        EXPECT_NE(log.lines[0].find(c.name), std::string::npos) << log.lines[0];
        scene->addChild(ps);
        harness.advance(0.3f);
        EXPECT_EQ(ps->getParticleCount(), 0) << c.name;
        ps->resetSystem();  // restarting an empty system is harmless
        harness.advance(0.3f);
        EXPECT_EQ(ps->getParticleCount(), 0) << c.name;
    }
    LogCapture log;
    // An empty path is handled like a missing file: an object comes back and one line is logged.
    ParticleSystem* ps = ParticleSystem::create("");
    EXPECT_NE(ps, nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(ParticleTest, MissingTextureOrFileIsLoggedOnceHoweverOftenAndTheSystemStillRuns) {
    auto def = steadyDefinition();
    def["textureFileName"] = "nowhere.png";
    // Covers all the creations of this test, since the point is the total over repeated calls.
    LogCapture log;
    const std::string file = writeDefinition(def);
    ParticleSystem* ps = ParticleSystem::create(file);
    EXPECT_EQ(ps->getTexture(), nullptr);
    // Effects are made again and again from one definition (a pour, a celebration): once it is.
    for (int again = 0; again < 3; ++again) {
        EXPECT_NE(ParticleSystem::create(file), nullptr);
        EXPECT_NE(ParticleSystem::create(dir.file("nowhere.plist")), nullptr);
    }
    // Four systems with the missing picture and three from the missing file leave one line each.
    // The picture comes first because the first system made needed it.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("nowhere.png"), std::string::npos);
    EXPECT_NE(log.lines[1].find("nowhere.plist"), std::string::npos);
    scene->addChild(ps);
    harness.advance(0.5f);
    // A missing texture does not stop the emission, so particles are still counted although there
    // is no picture for them.
    EXPECT_GT(ps->getParticleCount(), 0);
}

TEST_F(ParticleTest, EmbeddedTextureData) {
    // 6 × 3 pixels differ from the 4 × 4 dot.png and are not square, so neither the wrong picture
    // nor swapped sides would pass.
    const auto png = encodePng(6, 3, solid(Color4B(10, 200, 30, 255)));
    // The good cases pack the same picture three ways: gzip, zlib and not compressed at all. The
    // bad ones break one layer each: the text encoding, the compressed stream after an intact gzip
    // header, and the picture format, where the data unpacks well but is no image.
    struct Case {
        const char* name;
        std::string data;
        bool loads;
    } cases[] = {
        {"gzip", base64(deflateBytes(png, 31)), true},
        {"zlib", base64(deflateBytes(png, 15)), true},
        {"plain", base64(png), true},
        {"not base64", "@@@@ this is not base64 $$$$", false},
        {"broken gzip", base64(std::vector<uint8_t>{0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 1, 2, 3}), false},
        {"not a picture", base64(deflateBytes(std::vector<uint8_t>(64, 7), 31)), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto def = steadyDefinition();
        def["textureFileName"] = "embedded_only.png";  // no such file: the data must be used
        def["textureImageData"] = c.data;
        LogCapture log;
        ParticleSystem* ps =
            ParticleSystem::create(writeDefinition(def, "embedded" + std::to_string(n++) + ".plist"));
        // Checked for both kinds of case: bad picture data costs the texture, not the emission.
        EXPECT_TRUE(ps->isActive()) << c.name;
        if (c.loads) {
            ASSERT_NE(ps->getTexture(), nullptr) << c.name;
            EXPECT_EQ(ps->getTexture()->getPixelsWide(), 6) << c.name;
            EXPECT_EQ(ps->getTexture()->getPixelsHigh(), 3) << c.name;
            EXPECT_EQ(texelG(ps->getTexture()->texelAt(2, 1)), 200) << c.name;
            EXPECT_TRUE(log.lines.empty()) << c.name;
        } else {
            EXPECT_EQ(ps->getTexture(), nullptr) << c.name;
            // Both the data and the named file are unusable here, yet that must give one line and
            // not two.
            EXPECT_EQ(log.lines.size(), 1u) << c.name;
        }
    }
}

TEST_F(ParticleTest, GravityModeMotion) {
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(1);
    ps->setLife(10);
    // With room for a single particle the high rate cannot add more; it only saves waiting for the
    // first one.
    ps->setEmissionRate(1000);  // the one particle comes at once
    ps->setAngle(0);
    ps->setSpeed(100);
    ps->setGravity(Vec2(0, -50));
    scene->addChild(ps);
    harness.step();
    ASSERT_EQ(ps->getParticleCount(), 1);
    // Taken after the first step, so the distance does not depend on how far the particle moved in
    // the frame of its birth.
    const Vec2 start = ps->getParticles()[0].pos;
    harness.advance(1.0f);
    const Vec2 moved = ps->getParticles()[0].pos - start;
    EXPECT_NEAR(moved.x, 100.0f, 2.0f);
    // The speed of 100 at angle 0 gives 100 along x in one second, and gravity gives ½ · 50 · 1² =
    // 25 downwards.
    EXPECT_NEAR(moved.y, -25.0f, 1.5f);  // ½ g t²
}

TEST_F(ParticleTest, RadialAndTangentialAcceleration) {
    struct Case {
        float radial, tangential;
        bool awayFromCentre;    // distance grows
        bool counterClockwise;  // turns left
    } cases[] = {{200, 0, true, false}, {0, 200, true, true}, {0, -200, true, false}};
    for (const Case& c : cases) {
        ParticleSystem* ps = ParticleSystem::createWithTotalParticles(1);
        ps->setLife(10);
        ps->setEmissionRate(1000);
        // The particle has to start away from the centre, as both accelerations take their
        // direction from the line between the two. From (10, 0) radial means along x and
        // tangential means along y.
        ps->setSourcePosition(Vec2(10, 0));
        ps->setRadialAccel(c.radial);
        ps->setTangentialAccel(c.tangential);
        scene->addChild(ps);
        harness.step();
        const Vec2 a = ps->getParticles()[0].pos;
        harness.advance(0.5f);
        const Vec2 b = ps->getParticles()[0].pos;
        // The tangential cases move away as well: a push along the tangent leaves the circle
        // around the centre.
        EXPECT_GT(b.length(), a.length()) << c.radial << "/" << c.tangential;
        // A tangential push shows its turning sense in the sign of y; a purely radial one has to
        // stay on the x axis.
        if (c.tangential != 0)
            EXPECT_EQ(b.y > 0, c.counterClockwise) << c.tangential;
        else
            EXPECT_NEAR(b.y, 0.0f, 1e-3);
        ps->removeFromParent();
    }
}

TEST_F(ParticleTest, RadiusModeSpiralsFromStartToEndRadius) {
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(1);
    ps->setEmitterMode(ParticleSystem::Mode::RADIUS);
    ps->setLife(2);
    ps->setEmissionRate(1000);
    ps->setStartRadius(100);
    ps->setEndRadius(0);
    ps->setRotatePerSecond(90);
    ps->setAngle(0);
    scene->addChild(ps);
    harness.step();
    ASSERT_EQ(ps->getParticleCount(), 1);
    // A copy and not a reference, because the next advance changes the particle in place.
    const auto p0 = ps->getParticles()[0];
    EXPECT_NEAR(p0.pos.length(), 100.0f, 1.5f);
    harness.advance(1.0f);
    const auto p1 = ps->getParticles()[0];
    // The radius falls from 100 to 0 over the 2 s of life, so it is 50 at half time; the tolerance
    // covers the frames around the two readings.
    EXPECT_NEAR(p1.pos.length(), 50.0f, 1.5f);
    EXPECT_NEAR(radToDeg(p1.angle - p0.angle), 90.0f, 2.0f);

    // This special value means that the radius does not change, so it is still 100 after a second,
    // with a much tighter tolerance than above.
    ps->setEndRadius(ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS);
    // Needed so that particle 0 is one born with the new end radius and not the old one on its way
    // to the centre.
    ps->resetSystem();
    harness.advance(1.0f);
    EXPECT_NEAR(ps->getParticles()[0].pos.length(), 100.0f, 1e-3);
}

TEST_F(ParticleTest, SizesAndSpinFollowTheirEndValues) {
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(1);
    ps->setLife(2);
    ps->setEmissionRate(1000);
    ps->setStartSize(40);
    ps->setEndSize(10);
    ps->setStartSpin(0);
    ps->setEndSpin(180);
    scene->addChild(ps);
    harness.step();
    harness.advance(1.0f);
    const auto& p = ps->getParticles()[0];
    // Half of the 2 s has passed, so both values stand midway: 40 to 10 gives 25, and 0 to 180
    // gives 90.
    EXPECT_NEAR(p.size, 25.0f, 0.6f);
    EXPECT_NEAR(p.rotation, 90.0f, 2.0f);
}

// Where particles are drawn after the emitter or its parent moved, for each position type.
TEST_F(ParticleTest, PositionTypesWhenTheEmitterOrItsParentMoves) {
    // Both moves are 30 to the right, so there are just two outcomes: particles that follow are
    // centred at 70, the others stay at 40. RELATIVE is the type that tells the two moves apart.
    struct Case {
        ParticleSystem::PositionType type;
        bool moveParent;  // else the emitter itself moves
        bool followsMove;
    } cases[] = {
        {ParticleSystem::PositionType::FREE, false, false},
        {ParticleSystem::PositionType::FREE, true, false},
        {ParticleSystem::PositionType::RELATIVE, false, false},
        {ParticleSystem::PositionType::RELATIVE, true, true},
        {ParticleSystem::PositionType::GROUPED, false, true},
        {ParticleSystem::PositionType::GROUPED, true, true},
    };
    // Held by a reference because it is shared by all cases, and a pooled texture would otherwise
    // be freed at the end of a frame.
    RefPtr<Texture2D> red(pooledSolidTexture(4, 4, Color4B(255, 0, 0, 255)));
    for (const Case& c : cases) {
        Node* parent = Node::create();
        scene->addChild(parent);
        ParticleSystem* ps = ParticleSystem::createWithTotalParticles(5);
        ps->setTexture(red.get());
        ps->setLife(10);
        ps->setEmissionRate(1000);
        ps->setStartSize(6);
        ps->setPositionType(c.type);
        ps->setPosition(40, 50);
        parent->addChild(ps);
        // The particles must be born before the move. If they came out afterwards they would start
        // at the new place, and all types would look alike.
        harness.step();
        ASSERT_EQ(ps->getParticleCount(), 5);
        // Makes sure that nothing is born at the new place.
        ps->stopSystem();
        (c.moveParent ? static_cast<Node*>(parent) : static_cast<Node*>(ps))
            ->setPosition(c.moveParent ? Vec2(30, 0) : Vec2(70, 50));
        Canvas canvas(120, 100);
        parent->visit(canvas.renderer, AffineTransform::IDENTITY);
        const InkBox ink = inkBox(*canvas.target);
        ASSERT_FALSE(ink.empty());
        const double want = c.followsMove ? 70.0 : 40.0;
        EXPECT_NEAR(ink.centerX(), want, 1.0) << "type " << int(c.type) << " moveParent " << c.moveParent;
        EXPECT_NEAR(ink.centerY(), 50.0, 1.0);
        // Five particles of size 6 lie exactly on each other, so the ink is as wide as one of
        // them. More would mean that they are scattered.
        EXPECT_EQ(ink.maxX - ink.minX + 1, 6);
        const uint32_t px = canvas.target->pixelAt(int(want), 50);
        EXPECT_EQ(texelR(px), 255);
        EXPECT_EQ(texelG(px), 0);
        parent->removeFromParent();
    }
}

TEST_F(ParticleTest, DrawnColourAndTextureChangeAtRunTime) {
    RefPtr<Texture2D> white(pooledSolidTexture(4, 4, Color4B(255, 255, 255, 255)));
    RefPtr<Texture2D> green(pooledSolidTexture(4, 4, Color4B(0, 255, 0, 255)));
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(1);
    ps->setTexture(white.get());
    ps->setLife(10);
    ps->setEmissionRate(1000);
    ps->setStartSize(10);
    ps->setPosition(20, 20);
    ps->setStartColor(Color4F(0, 0, 1, 1));
    ps->setEndColor(Color4F(0, 0, 1, 1));
    scene->addChild(ps);
    harness.step();
    {
        Canvas canvas(40, 40);
        ps->visit(canvas.renderer, AffineTransform::IDENTITY);
        const uint32_t px = canvas.target->pixelAt(20, 20);
        EXPECT_EQ(texelR(px), 0);
        EXPECT_EQ(texelG(px), 0);
        EXPECT_NEAR(texelB(px), 255, 1);
        EXPECT_NEAR(texelA(px), 255, 1);
        // The particle covers only about 15 … 25 around its centre, so the corner has to stay
        // empty.
        EXPECT_EQ(canvas.target->pixelAt(2, 2), 0u);
    }
    ps->setTexture(green.get());
    // White lets the texture's own colour through. Had the blue tint stayed, blue times green
    // would give black instead of green.
    ps->setStartColor(Color4F(1, 1, 1, 1));
    ps->setEndColor(Color4F(1, 1, 1, 1));
    // Colours belong to the particle from its birth, so the blue one has to go before the new
    // colour can be seen.
    ps->resetSystem();
    harness.step();
    {
        Canvas canvas(40, 40);
        ps->visit(canvas.renderer, AffineTransform::IDENTITY);
        const uint32_t px = canvas.target->pixelAt(20, 20);
        EXPECT_EQ(texelR(px), 0);
        EXPECT_NEAR(texelG(px), 255, 1);
        EXPECT_EQ(texelB(px), 0);
    }
    ps->setTexture(nullptr);  // nothing to draw with: nothing drawn
    Canvas canvas(40, 40);
    ps->visit(canvas.renderer, AffineTransform::IDENTITY);
    EXPECT_TRUE(inkBox(*canvas.target).empty());
}

TEST_F(ParticleTest, QuadSubclassCreatesTheSame) {
    // The typed pointer is part of the check: create called on the subclass has to return the
    // subclass.
    ParticleSystemQuad* ps = ParticleSystemQuad::create(writeDefinition(steadyDefinition()));
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getTotalParticles(), 100);
    ParticleSystemQuad* empty = ParticleSystemQuad::createWithTotalParticles(10);
    EXPECT_EQ(empty->getTotalParticles(), 10);
    // The system was never stepped, so it has room for 10 particles but none alive.
    EXPECT_EQ(empty->getParticleCount(), 0);
}

}  // namespace

namespace {

// The definitions the content tool makes load cleanly, find their textures and emit.
TEST_F(ParticleTest, ContentToolDefinitionsLoadAndEmit) {
    const std::filesystem::path folder = std::filesystem::path(SPLASH_RES_DIR) / "sample";
    std::vector<std::string> files;
    // Asked first because directory_iterator throws for a folder that does not exist; a build
    // without content should be skipped, not fail.
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".plist") files.push_back(entry.path().string());
    if (files.empty()) GTEST_SKIP() << "no built content in " << folder;
    for (const std::string& file : files) {
        // Made before the system, so that whatever is logged while loading counts against this
        // file.
        LogCapture log;
        ParticleSystem* ps = ParticleSystem::create(file);
        ASSERT_NE(ps, nullptr);
        EXPECT_TRUE(ps->isActive()) << file;
        EXPECT_GT(ps->getTotalParticles(), 0) << file;
        EXPECT_NE(ps->getTexture(), nullptr) << file;
        EXPECT_TRUE(log.lines.empty()) << file << ": " << (log.lines.empty() ? "" : log.lines[0]);
        ps->setPosition(100, 100);
        scene->addChild(ps);
        // Each definition has to show its first particle within this quarter of a second.
        harness.advance(0.25f);
        EXPECT_GT(ps->getParticleCount(), 0) << file;
        Canvas canvas(200, 200);
        scene->visit(canvas.renderer, AffineTransform::IDENTITY);
        EXPECT_FALSE(inkBox(*canvas.target).empty()) << file;
        // The scene is drawn as a whole, so a system left in it would supply ink for the next file
        // and hide one that draws nothing.
        ps->removeFromParent();
    }
}

}  // namespace
