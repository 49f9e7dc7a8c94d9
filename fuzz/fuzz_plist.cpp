// Fuzz target for the property-list reader and the particle definitions built on it: any text
// must parse or be refused with a reason; a parsed dictionary must make a particle system
// (possibly empty) that can run a few frames without faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Log.h"
#include "nodes/ParticleSystem.h"
#include "pixels/Plist.h"
#include "pixels/TextureCache.h"

namespace {

// Walks the whole value tree through the lenient accessors.
void touch(const engine::PlistValue& v, int depth) {
    if (depth > 64) return;
    (void)v.asString();
    (void)v.asDouble();
    (void)v.asInt();
    (void)v.asBool();
    (void)v.asData();
    if (v.isDict())
        for (const auto& [key, child] : v.dict()) touch(child, depth + 1);
    if (v.isArray())
        for (const auto& child : v.array()) touch(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    engine::PlistValue root;
    std::string error;
    const bool ok = engine::plist::parse(reinterpret_cast<const char*>(data), size, root, &error);
    if (!ok) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    touch(root, 0);
    float x, y, w, h;
    engine::plist::parseVec2(root.asString(), x, y);
    engine::plist::parseRect(root.asString(), x, y, w, h);

    if (root.isDict()) {
        auto* system = new engine::ParticleSystem();
        if (system->init()) {
            system->initWithDictionary(root, "", "fuzz.plist");
            if (system->getParticleCount() > system->getTotalParticles()) std::abort();
            for (int frame = 0; frame < 4; ++frame) system->update(1.0f / 60.0f);
            if (system->getParticleCount() > system->getTotalParticles()) std::abort();
        }
        system->release();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    return 0;
}
