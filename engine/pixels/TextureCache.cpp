// TextureCache: one texture per resolved picture path.
#include "pixels/TextureCache.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "core/WorkerPool.h"
#include "pixels/Image.h"
#include "pixels/ResourceFiles.h"
#include "pixels/Texture2D.h"

namespace engine {

namespace {
// Keeps one texture per key, normally the resolved path, and loads pictures in three ways.
// addImage decodes on the calling thread, preload decodes a batch on a worker pool and returns
// with the textures made, and prefetch only queues the decoding. Workers fill plain Decoded
// records and never touch the cache's maps; textures are made and stored by the calling thread. A
// prefetched picture waits in _pending until addImage or preload adopts it. The maps have no lock,
// so calls into one cache must not overlap. Textures handed out are borrowed from the cache.
TextureCache* g_textureCache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_textureCache) g_textureCache = new TextureCache();
    return g_textureCache;
}

void TextureCache::destroyInstance() {
    delete g_textureCache;
    g_textureCache = nullptr;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = render_detail::resolvePath(path);
    // A name that resolves to no file stays its own key, so textures stored under made-up keys can
    // still be found.
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: cannot load a picture with an empty file name");
        return nullptr;
    }
    // The path is tried as given first, which spares resolving it when it already is a key.
    auto direct = _textures.find(path);
    if (direct != _textures.end()) return direct->second;
    std::string key = keyFor(path);
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    // A prefetch that failed also gives null here. The picture is then read again on this thread,
    // which is how the reason gets into the log that the worker had to leave alone.
    if (Texture2D* prefetched = adoptPending(key)) return prefetched;
    Image image;
    if (!image.initWithImageFile(path)) return nullptr;  // Image logged the reason
    auto* texture = new Texture2D();
    if (!texture->initWithImage(&image)) {
        delete texture;
        log("TextureCache: cannot make a texture of \"%s\"", path.c_str());
        return nullptr;
    }
    texture->setPath(key);
    // No retain here: the cache keeps the reference that came with "new", and the removal methods
    // release it.
    _textures.emplace(key, texture);
    return texture;
}

namespace {

// A picture decoded off the game's thread: premultiplied texels, ready for a texture.
struct Decoded {
    std::string key;  // the resolved path
    std::vector<uint32_t> texels;
    int width = 0, height = 0;
    bool hasAlpha = true;
    TexelBoxes boxes;  // its opaque and clear texels
    // Stays false on each early return of decodeFile; the picture's other results count only when
    // it is true.
    bool ok = false;
};

// Reads and decodes one picture without logging (a worker thread must not touch the log).
void decodeFile(Decoded& d) {
    std::ifstream in(d.key, std::ios::binary);
    if (!in) return;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    std::string error;
    if (!image.decode(bytes.data(), bytes.size(), error) || image.isEmpty()) return;
    d.width = image.getWidth();
    d.height = image.getHeight();
    const std::size_t n = std::size_t(d.width) * std::size_t(d.height);
    d.texels.resize(n);
    const uint8_t* p = image.getData();
    bool opaque = true;
    for (std::size_t i = 0; i < n; ++i, p += 4) {
        // Channels are scaled by alpha with rounding, as in Texture2D::initWithImage: 200 at alpha
        // 128 gives (200 * 128 + 127) / 255 = 100.
        d.texels[i] = premultiplyRGBA(p[0], p[1], p[2], p[3]);
        opaque &= p[3] == 255;
    }
    d.hasAlpha = !opaque;
    d.boxes = findTexelBoxes(d.texels.data(), d.width, d.height, d.hasAlpha);
    d.ok = true;
}

}  // namespace

// A picture being decoded in the background; `done` is set when `picture` is final.
struct TextureCache::Pending {
    // Written by the decoding thread until `done` is ready, so it must not be read before waiting
    // on that; the wait also makes the worker's writes visible.
    Decoded picture;
    std::shared_future<void> done;
};

namespace {

WorkerPool& decodePool() {
    static WorkerPool pool(std::clamp(WorkerPool::hardwareThreads(), 1, 8));
    return pool;
}

// The prefetches' decoders: a few threads, started with the first prefetch, that take the
// pictures in the order they were asked for and wait between them. They live as long as the
// program and are joined when it ends (pictures not started by then are left undone: their
// waiters, if any, see them unreadable).
class Decoders {
public:
    explicit Decoders(int threads) {
        for (int i = 0; i < threads; ++i) _threads.emplace_back([this] { work(); });
    }
    ~Decoders() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        for (std::thread& t : _threads) t.join();
    }
    Decoders(const Decoders&) = delete;
    Decoders& operator=(const Decoders&) = delete;

    void post(std::vector<std::function<void()>> jobs) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            for (auto& job : jobs) _queue.push_back(std::move(job));
        }
        _wake.notify_all();
    }

private:
    void work() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            // Tested before the queue, so jobs still queued at shutdown are dropped. Destroying
            // such a job destroys its promise, which makes the future ready with an error; wait()
            // then returns, and the picture's ok is still false.
            if (_stop) return;
            std::function<void()> job = std::move(_queue.front());
            _queue.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // its pictures let go outside the lock
            lock.lock();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _queue;
    bool _stop = false;
    std::vector<std::thread> _threads;
};

Decoders& decoders() {
    // Half the hardware threads, kept within 1 to 4: 6 give 3, 1 gives 0 and is raised to 1, 16
    // give 8 and are cut to 4.
    static Decoders threads(std::clamp(WorkerPool::hardwareThreads() / 2, 1, 4));
    return threads;
}

}  // namespace

void TextureCache::preload(const std::vector<std::string>& paths) {
    std::vector<Decoded> work;
    for (const std::string& path : paths) {
        if (path.empty() || _textures.count(path)) continue;
        std::string key = render_detail::resolvePath(path);
        if (key.empty() || _textures.count(key)) continue;
        if (_pending.count(key)) {
            // Already being decoded, so its result is waited for and not decoded twice. A failure
            // is passed over silently; a later addImage tries the file again and logs.
            adoptPending(key);
            continue;
        }
        // Two spellings in the list may resolve to one file, which must be decoded and stored
        // once.
        if (std::any_of(work.begin(), work.end(), [&](const Decoded& d) { return d.key == key; })) continue;
        work.emplace_back();
        work.back().key = std::move(key);
    }
    if (work.empty()) return;
    // Each job writes only its own element, so no lock is needed, but `work` must not grow or
    // shrink while the jobs run.
    decodePool().run(int(work.size()), [&work](int i) { decodeFile(work[std::size_t(i)]); });
    for (Decoded& d : work) {
        if (!d.ok) continue;
        auto* texture = new Texture2D();
        if (!texture->initWithTexels(std::move(d.texels), d.width, d.height, d.hasAlpha)) {
            delete texture;
            continue;
        }
        // Must follow initWithTexels: the boxes are tied to the generation current at this call,
        // and initWithTexels changes it, so boxes set earlier would count as unknown.
        texture->setTexelBoxes(d.boxes);
        texture->setPath(d.key);
        _textures.emplace(d.key, texture);
    }
}

void TextureCache::prefetch(const std::vector<std::string>& paths) {
    // Pictures already decoded are let go.
    _prefetches.erase(std::remove_if(_prefetches.begin(), _prefetches.end(),
                                     [](const std::shared_future<void>& f) {
                                         // A wait of zero only polls, so a decode still running is
                                         // kept in the list and does not hold up the caller.
                                         return f.wait_for(std::chrono::seconds(0)) ==
                                                std::future_status::ready;
                                     }),
                      _prefetches.end());
    std::vector<std::function<void()>> jobs;
    for (const std::string& path : paths) {
        if (path.empty() || _textures.count(path)) continue;
        std::string key = render_detail::resolvePath(path);
        if (key.empty() || _textures.count(key) || _pending.count(key)) continue;
        auto pending = std::make_shared<Pending>();
        pending->picture.key = key;
        // Held by shared_ptr because std::function needs a copyable callable and a promise can
        // only be moved.
        auto done = std::make_shared<std::promise<void>>();
        pending->done = done->get_future().share();
        _prefetches.push_back(pending->done);
        // Registered within the loop, so the same picture later in the list is caught by the
        // _pending check above. The key was copied into the record first, as it is moved away
        // here.
        _pending.emplace(std::move(key), pending);
        jobs.emplace_back([pending, done] {
            decodeFile(pending->picture);
            done->set_value();
        });
    }
    if (!jobs.empty()) decoders().post(std::move(jobs));
}

bool TextureCache::isPrefetched(const std::string& path) const {
    // True from the prefetch call on, even while decoding still runs or after it failed, and false
    // again once the picture is adopted.
    return _pending.count(path) != 0 || _pending.count(keyFor(path)) != 0;
}

// Callers look in _textures first: emplace leaves an existing entry alone, and the new texture
// would then belong to no one.
Texture2D* TextureCache::adoptPending(const std::string& key) {
    auto it = _pending.find(key);
    if (it == _pending.end()) return nullptr;
    std::shared_ptr<Pending> pending = it->second;
    // The entry goes whatever the outcome, so a failed prefetch is not met again. The local
    // shared_ptr keeps the record alive after the erase.
    _pending.erase(it);
    // Blocks until this picture's job has run, including the time it still spends queued behind
    // others.
    pending->done.wait();
    Decoded& d = pending->picture;
    if (!d.ok) return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithTexels(std::move(d.texels), d.width, d.height, d.hasAlpha)) {
        delete texture;
        return nullptr;
    }
    texture->setTexelBoxes(d.boxes);
    texture->setPath(d.key);
    _textures.emplace(d.key, texture);
    return texture;
}

void TextureCache::waitForPrefetches() {
    // Only the futures are dropped; the decoded pictures stay in _pending and can still be
    // adopted.
    for (const std::shared_future<void>& f : _prefetches) f.wait();
    _prefetches.clear();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    // The key is used as given, without resolving. If it is taken, the stored texture is returned
    // and the new image is ignored.
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        delete texture;
        return nullptr;
    }
    texture->setPath(key);
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    // Prefetched pictures that were not adopted yet are not looked for, so they give null here.
    it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    // Prefetched pictures no one has asked for are forgotten too. Their decoders are long done
    // by now (a screen has been built since); they are joined here.
    waitForPrefetches();
    _pending.clear();
    // Dropping a texture can release frames that held others, so repeat until nothing changes.
    bool removed = true;
    while (removed) {
        removed = false;
        for (auto it = _textures.begin(); it != _textures.end();) {
            // A count of 1 means that only the cache holds the texture.
            if (it->second->getReferenceCount() == 1) {
                it->second->release();
                it = _textures.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        // The map is keyed by path, so finding a texture by pointer takes a scan. A texture not in
        // the cache is left alone and not released.
        if (it->second == texture) {
            _textures.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    if (it == _textures.end()) return;
    // Saved because the erase ends the iterator. Other holders keep the texture alive, but the
    // next addImage of this key loads a new one.
    Texture2D* texture = it->second;
    _textures.erase(it);
    texture->release();
}

void TextureCache::removeAllTextures() {
    waitForPrefetches();
    _pending.clear();
    // Moved out first, so that code run by a texture's destruction finds the cache already empty.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& t : textures) t.second->release();
}

}  // namespace engine
