// Reference counting and the deferred-release pool that the director drains once per frame.
#include "core/Ref.h"

#include <algorithm>
#include <atomic>

#include "core/Log.h"

namespace engine {

namespace {
// Atomic: pictures are decoded into objects on worker threads (TextureCache::preload).
std::atomic<std::size_t> gLiveRefs{0};
}  // namespace

Ref::Ref() { ++gLiveRefs; }

Ref::~Ref() { --gLiveRefs; }

void Ref::retain() { ++_refCount; }

void Ref::release() {
    if (_refCount == 0) {
        logDebug("Ref: release of an object that has no reference left");
        return;
    }
    if (--_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    PoolManager::instance().add(this);
    return this;
}

std::size_t Ref::liveCount() { return gLiveRefs; }

PoolManager& PoolManager::instance() {
    static PoolManager* pool = new PoolManager();  // never destroyed: objects may outlive static teardown
    return *pool;
}

void PoolManager::add(Ref* object) {
    if (object) _objects.push_back(object);
}

void PoolManager::drain() {
    if (_draining) return;  // a release inside the drain that drains again waits for the next frame
    _draining = true;
    std::vector<Ref*> objects;
    objects.swap(_objects);
    for (Ref* object : objects) object->release();
    _draining = false;
}

bool PoolManager::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
