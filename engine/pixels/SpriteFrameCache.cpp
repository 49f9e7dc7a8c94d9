// SpriteFrameCache: atlas definitions ("frames" property lists) turned into named frames.
#include "pixels/SpriteFrameCache.h"

#include <cmath>
#include <set>
#include <vector>

#include "core/Log.h"
#include "pixels/Plist.h"
#include "pixels/ResourceFiles.h"
#include "pixels/SpriteFrame.h"
#include "pixels/Texture2D.h"
#include "pixels/TextureCache.h"

namespace engine {

namespace {
// Turns atlas definitions into one shared table of named, reference-counted frames and hands them
// out by name or alias. The file loaders and the in-memory loader all end in addFramesFromValue,
// which checks entries through readFrame, stores the good ones with addSpriteFrame and records
// which source they came from. A file is marked as loaded only after its frames went in, so a
// failed load is tried afresh at the next call. Dropping frames takes marks away again, because a
// mark left behind would turn a reload into a no-op. Frames handed out are borrowed: a caller that
// keeps one must retain it.
SpriteFrameCache* g_frameCache = nullptr;

// Source name for atlas text handed over in memory. It is also the key used in _framesOfFile, so
// the frames of all such texts gather under one entry.
const char kInMemory[] = "(memory)";

// An atlas file that cannot be loaded is told once per path and fault: screens ask for the same
// atlas each time they open, and one line says all there is to say. (Atlas text handed over in
// memory is told each time.)
void tellOnce(const std::string& line, const std::string& source = std::string()) {
    static std::set<std::string> told;
    // The source test short-circuits, so in-memory lines are logged without entering the set. For
    // the rest the whole text is the key: the same atlas failing with a different error is told
    // again.
    if (source == kInMemory || told.insert(line).second) log("%s", line.c_str());
}

std::string withExtension(const std::string& path, const std::string& ext) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, not to the file name: "ui.v2/menu" becomes
    // "ui.v2/menu.png", while "ui/menu.plist" is cut at its dot and becomes "ui/menu.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

// One frame entry in any of the four formats; false when its geometry is unusable.
bool readFrame(const PlistValue& f, int format, Rect& rect, bool& rotated, Vec2& offset, Size& original,
               std::vector<std::string>& aliases) {
    rotated = false;
    // Flat numeric keys are read for a stated format 0 or, when no format is known, if "x" is
    // present. The remaining formats are not told apart by number: the branches below go by which
    // rectangle key the entry has.
    if (format == 0 || (format < 0 && f.has("x"))) {
        rect = Rect(f["x"].asFloat(), f["y"].asFloat(), f["width"].asFloat(), f["height"].asFloat());
        offset = Vec2(f["offsetX"].asFloat(), f["offsetY"].asFloat());
        float ow = f["originalWidth"].asFloat(), oh = f["originalHeight"].asFloat();
        // Only 0 falls back to the rectangle's size; a negative original size counts by its
        // magnitude, so -64 gives 64.
        original = Size(ow != 0 ? std::abs(ow) : rect.size.width, oh != 0 ? std::abs(oh) : rect.size.height);
    } else if (f.has("textureRect")) {
        float x, y, w, h;
        if (!plist::parseRect(f["textureRect"].asString(), x, y, w, h)) return false;
        rect = Rect(x, y, w, h);
        float ox = 0, oy = 0;
        if (f.has("spriteOffset") && !plist::parseVec2(f["spriteOffset"].asString(), ox, oy)) return false;
        offset = Vec2(ox, oy);
        // Preset to the rectangle's own size, which stands when the entry has no source size. One
        // that is present but cannot be parsed rejects the whole entry.
        float sw = w, sh = h;
        if (f.has("spriteSourceSize") && !plist::parseVec2(f["spriteSourceSize"].asString(), sw, sh))
            return false;
        original = Size(sw, sh);
        rotated = f["textureRotated"].asBool();
        for (const PlistValue& a : f["aliases"].array())
            if (a.isString()) aliases.push_back(a.asString());
    } else if (f.has("frame")) {
        float x, y, w, h;
        if (!plist::parseRect(f["frame"].asString(), x, y, w, h)) return false;
        rect = Rect(x, y, w, h);
        float ox = 0, oy = 0;
        if (f.has("offset") && !plist::parseVec2(f["offset"].asString(), ox, oy)) return false;
        offset = Vec2(ox, oy);
        float sw = w, sh = h;
        if (f.has("sourceSize") && !plist::parseVec2(f["sourceSize"].asString(), sw, sh)) return false;
        original = Size(sw, sh);
        rotated = f["rotated"].asBool();
    } else {
        return false;
    }
    // The size test is a negated "greater than" so that a NaN fails as well; "<= 0" would let it
    // pass.
    if (!(rect.size.width > 0 && rect.size.height > 0) || rect.origin.x < 0 || rect.origin.y < 0)
        return false;
    if (!(original.width > 0 && original.height > 0)) original = rect.size;
    return true;
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_frameCache) g_frameCache = new SpriteFrameCache();
    return g_frameCache;
}

void SpriteFrameCache::destroyInstance() {
    delete g_frameCache;
    g_frameCache = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    if (_loadedFiles.count(plistPath)) return true;
    PlistValue root;
    std::string error;
    if (!plist::parseFile(plistPath, root, &error)) {
        tellOnce("SpriteFrameCache: cannot load \"" + plistPath + "\": " + error);
        return false;
    }
    std::string full = render_detail::resolvePath(plistPath);
    std::string textureName = root["metadata"]["textureFileName"].asString();
    if (textureName.empty()) textureName = root["metadata"]["realTextureFileName"].asString();
    std::string texturePath;
    if (textureName.empty()) {
        texturePath = withExtension(plistPath, ".png");
    } else {
        // The name is first taken as relative to the definition's folder, and the bare name is
        // used only if nothing is there and it resolves by itself. When neither resolves,
        // texturePath keeps the folder form, which the log line below then names.
        texturePath = render_detail::folderOf(full.empty() ? plistPath : full) + textureName;
        if (render_detail::resolvePath(texturePath).empty() &&
            !render_detail::resolvePath(textureName).empty())
            texturePath = textureName;
    }
    if (render_detail::resolvePath(texturePath).empty()) {
        tellOnce("SpriteFrameCache: atlas \"" + plistPath + "\": texture \"" + texturePath + "\" not found");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) return false;  // the picture loader logged the reason
    if (!addFramesFromValue(&root, texture, plistPath)) return false;
    _loadedFiles.insert(plistPath);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, const std::string& textureFile) {
    if (_loadedFiles.count(plistPath)) return true;
    if (render_detail::resolvePath(textureFile).empty()) {
        tellOnce("SpriteFrameCache: atlas \"" + plistPath + "\": texture \"" + textureFile + "\" not found");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) return false;  // the picture loader logged the reason
    return addSpriteFramesWithFile(plistPath, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, Texture2D* texture) {
    if (_loadedFiles.count(plistPath)) return true;
    if (!texture) {
        log("SpriteFrameCache: atlas \"%s\" given no texture", plistPath.c_str());
        return false;
    }
    PlistValue root;
    std::string error;
    if (!plist::parseFile(plistPath, root, &error)) {
        tellOnce("SpriteFrameCache: cannot load \"" + plistPath + "\": " + error);
        return false;
    }
    if (!addFramesFromValue(&root, texture, plistPath)) return false;
    _loadedFiles.insert(plistPath);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& content, Texture2D* texture) {
    if (!texture) {
        log("SpriteFrameCache: atlas content given no texture");
        return false;
    }
    PlistValue root;
    std::string error;
    if (!plist::parse(content.data(), content.size(), root, &error)) {
        log("SpriteFrameCache: cannot read atlas content: %s", error.c_str());
        return false;
    }
    return addFramesFromValue(&root, texture, kInMemory);
}

// The root travels as a void pointer because the header does not declare PlistValue. Callers must
// pass the address of a PlistValue, as the cast cannot check it.
bool SpriteFrameCache::addFramesFromValue(const void* rootPtr, Texture2D* texture,
                                          const std::string& source) {
    const PlistValue& root = *static_cast<const PlistValue*>(rootPtr);
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) {
        tellOnce("SpriteFrameCache: \"" + source + "\" has no \"frames\" dictionary", source);
        return false;
    }
    // A missing format becomes -1, which passes the limit below and leaves readFrame to judge each
    // entry by its keys.
    int format = root["metadata"].has("format") ? root["metadata"]["format"].asInt(-1) : -1;
    if (format > 3) {
        tellOnce("SpriteFrameCache: \"" + source + "\" uses unsupported format " + std::to_string(format),
                 source);
        return false;
    }
    int bad = 0;
    std::string firstBad;
    // The set is created even if no entry turns out usable. The reference stays good through the
    // loop, since addSpriteFrame touches only _frames.
    auto& names = _framesOfFile[source];
    for (const auto& entry : frames.dict()) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        std::vector<std::string> aliases;
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        bool ok = entry.second.isDict() &&
                  readFrame(entry.second, format, rect, rotated, offset, original, aliases);
        if (ok) {
            // The rectangle holds the upright size, but a rotated frame lies on its side in the
            // texture: 30 × 50 covers 50 texels across. At x = 90 in a texture 128 wide, 90 + 50 =
            // 140 is refused, where the unswapped 90 + 30 = 120 would have passed.
            float rw = rotated ? rect.size.height : rect.size.width;
            float rh = rotated ? rect.size.width : rect.size.height;
            ok = rect.origin.x + rw <= float(w) + 0.5f && rect.origin.y + rh <= float(h) + 0.5f;
        }
        if (!ok) {
            if (bad++ == 0) firstBad = entry.first;
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        addSpriteFrame(frame, entry.first);
        names.insert(entry.first);
        // An alias links name to name and holds no reference, so it follows whatever frame is
        // later stored under its target.
        for (const std::string& alias : aliases) _aliases[alias] = entry.first;
    }
    if (bad > 0)
        log("SpriteFrameCache: \"%s\": skipped %d bad frame entr%s (first \"%s\")", source.c_str(), bad,
            bad == 1 ? "y" : "ies", firstBad.c_str());
    // Skipped entries do not fail the load, so a file still counts as loaded when some of its
    // frames are absent.
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistPath) const {
    return _loadedFiles.count(plistPath) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retain comes before the release below: if the same frame is stored again under its own name,
    // releasing first could destroy it.
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames.emplace(name, frame);
    }
}

// Real names win over aliases. An alias can outlive its frame, so the second lookup may miss; it
// resolves again once a frame of the target name is added.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it != _frames.end()) return it->second;
    auto alias = _aliases.find(name);
    if (alias == _aliases.end()) return nullptr;
    it = _frames.find(alias->second);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map is emptied before the first release, so anything run by a frame's destruction meets
    // an empty cache and not dangling pointers. The clear() is there because a moved-from map has
    // no promised content.
    auto frames = std::move(_frames);
    _frames.clear();
    for (auto& f : frames) f.second->release();
    _aliases.clear();
    _framesOfFile.clear();
    _loadedFiles.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 is the cache's own reference. Once one frame goes, all the loaded marks go,
        // since no record leads from a frame back to its file. A reload then replaces the frames
        // still in use in this table, while their holders keep the old objects.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _frames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // A file whose frames were dropped may be loaded again.
    if (removed) _loadedFiles.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        auto alias = _aliases.find(name);
        if (alias == _aliases.end()) return;
        // Removing by alias removes the real frame behind it. The target is looked up before the
        // alias is erased, because alias->second dies with its entry.
        it = _frames.find(alias->second);
        _aliases.erase(alias);
        if (it == _frames.end()) return;
    }
    it->second->release();
    _frames.erase(it);
    _loadedFiles.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    auto it = _framesOfFile.find(plistPath);
    if (it == _framesOfFile.end()) return;
    for (const std::string& name : it->second) {
        auto f = _frames.find(name);
        // Removal by name, by texture or for lack of use leaves _framesOfFile as it was, so a
        // recorded name may already be gone.
        if (f == _frames.end()) continue;
        f->second->release();
        _frames.erase(f);
    }
    _framesOfFile.erase(it);
    _loadedFiles.erase(plistPath);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (it->second->getTexture() == texture) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    // Cleared even when no frame matched; the cost is at most one more parse of a file asked for
    // again.
    _loadedFiles.clear();
}

}  // namespace engine
