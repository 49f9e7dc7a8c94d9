// TextureCache: one texture per resolved picture path.
#include "pixels/TextureCache.h"

#include <vector>

#include "core/Log.h"
#include "pixels/Image.h"
#include "pixels/ResourceFiles.h"
#include "pixels/Texture2D.h"

namespace engine {

namespace {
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

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = render_detail::resolvePath(path);
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: cannot load a picture with an empty file name");
        return nullptr;
    }
    auto direct = _textures.find(path);
    if (direct != _textures.end()) return direct->second;
    std::string key = keyFor(path);
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    Image image;
    if (!image.initWithImageFile(path)) return nullptr;  // Image logged the reason
    auto* texture = new Texture2D();
    if (!texture->initWithImage(&image)) {
        delete texture;
        log("TextureCache: cannot make a texture of \"%s\"", path.c_str());
        return nullptr;
    }
    texture->setPath(key);
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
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
    it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    // Dropping a texture can release frames that held others, so repeat until nothing changes.
    bool removed = true;
    while (removed) {
        removed = false;
        for (auto it = _textures.begin(); it != _textures.end();) {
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
    Texture2D* texture = it->second;
    _textures.erase(it);
    texture->release();
}

void TextureCache::removeAllTextures() {
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& t : textures) t.second->release();
}

}  // namespace engine
