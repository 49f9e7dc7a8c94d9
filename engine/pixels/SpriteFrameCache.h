// Named picture frames from atlas definitions: the common "frames" property-list format
// (formats 0-3: frame/offset/rotated/sourceSize, or textureRect/spriteOffset/textureRotated/
// spriteSourceSize; "aliases" are honoured) with its texture file named in "metadata".
#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "core/Ref.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads every frame of the atlas definition; its texture is "metadata/textureFileName"
    // (or "realTextureFileName") beside the definition file, else the definition's name with
    // ".png". Loading the same file twice does nothing. False on a missing or malformed file or
    // texture, told in one log line once per path and fault; frames of a bad entry are skipped
    // (one log line in total).
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Same from definition text already in memory.
    bool addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);  // retained; replaces
    // The frame of that name (or alias), or null (silently: callers often fall back to a file).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrames();
    // Drops frames no one else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    std::size_t count() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    bool addFramesFromValue(const void* root, Texture2D* texture, const std::string& source);

    std::unordered_map<std::string, SpriteFrame*> _frames;  // retained
    std::unordered_map<std::string, std::string> _aliases;  // alias → frame name
    std::unordered_map<std::string, std::set<std::string>> _framesOfFile;
    std::set<std::string> _loadedFiles;
};

}  // namespace engine
