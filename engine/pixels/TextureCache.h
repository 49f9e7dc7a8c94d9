// Textures by file path: each picture file is decoded once and shared; unused ones can be
// dropped (a screen change) or one dropped by key (a picture that is about to be rewritten).
#pragma once

#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"

namespace engine {

class Image;
class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    // Drops every texture (tests start afresh).
    static void destroyInstance();

    // The texture of the picture at `path` (searched through the file search paths), loaded
    // on first use. Null and one log line when the file is missing or not a readable picture;
    // a failed path is tried again on the next call.
    Texture2D* addImage(const std::string& path);
    // Loads the pictures at `paths` that are not cached yet, decoding them side by side on
    // worker threads (a screen's pictures before it is built, so that building it costs a
    // fraction of a frame). A picture that cannot be read is left to addImage, which says why.
    void preload(const std::vector<std::string>& paths);
    // Starts decoding the pictures at `paths` that are not cached on background threads and
    // returns at once (the next screen's pictures while this one runs); addImage of one still
    // being decoded waits for it. removeUnusedTextures waits for the decoders and forgets what
    // no one asked for yet.
    void prefetch(const std::vector<std::string>& paths);
    // A texture made from a picture in memory, cached under `key` (an existing key wins).
    Texture2D* addImage(Image* image, const std::string& key);
    // The cached texture for the key (path as given or resolved), or null.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Drops textures no one else holds.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    std::size_t count() const { return _textures.size(); }
    // Prefetched pictures no one has asked for yet (decoded or still decoding).
    std::size_t pendingCount() const { return _pending.size(); }
    // The picture (path as given or resolved) is among them.
    bool isPrefetched(const std::string& path) const;

private:
    struct Pending;
    TextureCache();
    // The prefetched picture of `key` as a cached texture (waits for its decoding), or null
    // when none was prefetched or it could not be decoded.
    Texture2D* adoptPending(const std::string& key);
    // Waits for every background decoding.
    void waitForPrefetches();
    ~TextureCache();
    std::string keyFor(const std::string& path) const;

    std::unordered_map<std::string, Texture2D*> _textures;               // retained
    std::unordered_map<std::string, std::shared_ptr<Pending>> _pending;  // prefetched, not yet asked for
    std::vector<std::shared_future<void>> _prefetches;  // the prefetched pictures' decoding, until done
};

}  // namespace engine
