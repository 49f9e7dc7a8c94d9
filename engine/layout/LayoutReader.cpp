// Layout file reader: JSON text → node trees and timelines.
#include "layout/LayoutReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/FileUtils.h"
#include "core/Log.h"
#include "layout/ActionTimeline.h"
#include "layout/AudioComponent.h"
#include "layout/LayoutPass.h"
#include "nodes/ParticleSystem.h"
#include "nodes/Sprite.h"
#include "pixels/SpriteFrame.h"
#include "pixels/TextureCache.h"
#include "scene/Node.h"
#include "ui/UI.h"

namespace engine::layout {

using json = nlohmann::json;

namespace {

// Depth is counted from the layout's root at 0, and nested layout files carry the count on, so the
// bound holds across a whole chain of files. build() drops a node whose depth is above it, which
// bounds the recursion.
constexpr int kMaxNodeDepth = 100;
// Compared with the length of the shared nesting list. A layout opened by path is itself the first
// entry, which leaves room for seven more below it; one built from content adds no entry of its
// own.
constexpr int kMaxNestedFiles = 8;
// Upper bound for animation ranges, key frame indices and an explicit duration. Values beyond it
// are clamped to it, not rejected.
constexpr int kMaxFrameIndex = 10000000;

// --- parsed files ------------------------------------------------------------------------------

struct Document {
    // Read-only once parsed: DocumentPtr points to a const Document, so one parsed tree can serve
    // many loads. Indexing it with a key that is absent is not allowed on a const tree, which is
    // why parseDocument checks for "root" before handing a document out.
    json root;
    std::string name;  // as given by the caller (log lines)
    std::string dir;   // folder of the file, with a trailing '/', or ""
};
using DocumentPtr = std::shared_ptr<const Document>;

// Parsed documents by full path. The map is made on first use, and entries stay until purgeCache()
// or until the program ends.
std::unordered_map<std::string, DocumentPtr>& cache() {
    static std::unordered_map<std::string, DocumentPtr> c;
    return c;
}

// Keeps the slash so a file name can be appended directly: "ui/menu.json" gives "ui/", and
// "menu.json" gives "", which callers take to mean that there is no folder to search.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// 1-based line and column of a byte offset.
void lineAndColumn(const std::string& text, std::size_t offset, std::size_t& line, std::size_t& column) {
    offset = std::min(offset, text.size());
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = offset - lineStart + 1;
}

// Returns a document only when it is an object with a "root" object and an acceptable "format";
// otherwise logs one line and returns null. The name is used for log lines, while the folder is
// what relative pictures and nested files are looked up in.
DocumentPtr parseDocument(const std::string& content, const std::string& name, const std::string& dir) {
    auto doc = std::make_shared<Document>();
    doc->name = name;
    doc->dir = dir;
    try {
        doc->root = json::parse(content);
    } catch (const json::parse_error& e) {
        // e.byte is the 1-based position of the character that failed.
        std::size_t line = 0, col = 0;
        // The offset is unsigned, so a position of 0 must not be reduced by one: it would wrap
        // round to a huge number and be reported as the end of the text.
        lineAndColumn(content, e.byte > 0 ? e.byte - 1 : 0, line, col);
        // The library's message without its own position prefix and token echo.
        std::string what = e.what();
        std::size_t column = what.find("column ");
        std::size_t start = column == std::string::npos ? std::string::npos : what.find(": ", column);
        std::string reason = start == std::string::npos ? what : what.substr(start + 2);
        std::size_t echo = reason.find("; last read");
        if (echo != std::string::npos) reason.erase(echo);
        log("layout: %s:%zu:%zu: malformed JSON (%s)", name.c_str(), line, col, reason.c_str());
        return nullptr;
    } catch (const std::exception& e) {
        log("layout: %s: unreadable (%s)", name.c_str(), e.what());
        return nullptr;
    }
    if (!doc->root.is_object()) {
        log("layout: %s:1:1: the document is not a JSON object", name.c_str());
        return nullptr;
    }
    auto r = doc->root.find("root");
    // Later code reads root["root"] without looking again, so a document lacking it must be
    // refused here.
    if (r == doc->root.end() || !r->is_object()) {
        log("layout: %s: no \"root\" node object", name.c_str());
        return nullptr;
    }
    auto f = doc->root.find("format");
    // A file without "format" is accepted; a present one must be exactly this string. The type is
    // tested first because get<std::string>() throws on other types.
    if (f != doc->root.end() && (!f->is_string() || f->get<std::string>() != "splashmoor-layout")) {
        log("layout: %s: \"format\" is not \"splashmoor-layout\"", name.c_str());
        return nullptr;
    }
    return doc;
}

DocumentPtr loadDocument(const std::string& file) {
    if (file.empty()) {
        log("layout: empty file name");
        return nullptr;
    }
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(file);
    // Screens ask for the same layout again and again: a missing or broken one is told once.
    static std::set<std::string> missing;
    // Outlives purgeCache(), as does the set of missing names. Comparing the content rather than
    // just the path lets a corrected file be parsed again, while the same bad text returns null
    // without a second log line.
    static std::map<std::string, std::string> broken;  // full path -> the content that failed
    if (full.empty()) {
        if (missing.insert(file).second) log("layout: %s: file not found", file.c_str());
        return nullptr;
    }
    auto it = cache().find(full);
    // A hit returns before the file is read, so a layout changed on disk is picked up only after
    // purgeCache().
    if (it != cache().end()) return it->second;
    std::string content = fu->getStringFromFile(full);
    // The file has to be read before this test, since the content decides whether it is still the
    // text that failed.
    if (auto failed = broken.find(full); failed != broken.end() && failed->second == content) return nullptr;
    // Pictures next to the layout are searched in the file's own folder.
    DocumentPtr doc = parseDocument(content, file, folderOf(full));
    if (!doc) {
        // The text is no longer needed here, so it is moved into the record instead of copied.
        broken[full] = std::move(content);
        return nullptr;
    }
    // The old failure is forgotten, so if the file later breaks in the same way after a purge, it
    // is reported again.
    broken.erase(full);
    cache()[full] = doc;
    return doc;
}

// --- value helpers (wrong types are reported once per load and ignored) -------------------------

class Builder {
public:
    // Keeps a reference, so the document must outlive the builder. Callers hold a DocumentPtr for
    // that time, which keeps it valid even if the cache is purged meanwhile.
    explicit Builder(const Document& doc) : _doc(doc) {}

    // The first problem of a builder is logged and later ones are dropped. A nested file gets its
    // own builder, and so does the timeline, so those can still report one problem each.
    void warn(const std::string& what) {
        if (_warned) return;
        _warned = true;
        log("layout: %s: %s", _doc.name.c_str(), what.c_str());
    }
    // Two limits apply: the flag allows one builder a single picture report, and the static set
    // stops a name from being repeated across builders. Pictures have their own flag, so a bad
    // value reported earlier does not hide them.
    void missingPicture(const std::string& name) {
        if (_missingPictureReported) return;
        _missingPictureReported = true;
        // Screens load their layouts each time they open, and several layouts share a picture:
        // a missing picture is told once, naming the first layout that wanted it.
        static std::set<std::string> reported;
        if (!reported.insert(name).second) return;
        log("layout: %s: missing picture \"%s\" (left empty)", _doc.name.c_str(), name.c_str());
    }

    // Returns null for an absent key, and also when the value is not an object, since the
    // library's find then gives end(). The pointer refers into the document and is valid as long
    // as that is.
    const json* find(const json& j, const char* key) {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }

    // The value must already be known to be a number, because get<double>() throws on other types.
    // Infinite or NaN input becomes 0, and the clamp keeps huge values from spreading into later
    // arithmetic.
    static float toFloat(const json& v) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return 0;
        return float(std::clamp(d, -1e9, 1e9));
    }
    // One billion fits a 32-bit int, so the clamp must come before the conversion. Halves round
    // away from zero: 2.5 gives 3 and -2.5 gives -3.
    static int toInt(const json& v) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return 0;
        return int(std::lround(std::clamp(d, -1e9, 1e9)));
    }

    // The pattern of the readers below: true means the key was present with the right type and
    // "out" was written. Otherwise "out" keeps its value, so callers preset a default and may
    // ignore the result. A wrong type is reported, an absent key is not.
    bool number(const json& j, const char* key, float& out) {
        const json* v = find(j, key);
        if (!v) return false;
        if (!v->is_number()) return bad(key);
        out = toFloat(*v);
        return true;
    }
    bool integer(const json& j, const char* key, int& out) {
        const json* v = find(j, key);
        if (!v) return false;
        if (!v->is_number()) return bad(key);
        out = toInt(*v);
        return true;
    }
    bool boolean(const json& j, const char* key, bool& out) {
        const json* v = find(j, key);
        if (!v) return false;
        if (!v->is_boolean()) return bad(key);
        out = v->get<bool>();
        return true;
    }
    bool string(const json& j, const char* key, std::string& out) {
        const json* v = find(j, key);
        if (!v) return false;
        if (!v->is_string()) return bad(key);
        out = v->get<std::string>();
        return true;
    }
    // Needs exactly two numbers and leaves "out" alone on failure. It is static and silent so that
    // timeline values can use it too; the caller does the reporting.
    static bool vec2Of(const json& v, Vec2& out) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
        out = Vec2(toFloat(v[0]), toFloat(v[1]));
        return true;
    }
    bool vec2(const json& j, const char* key, Vec2& out) {
        const json* v = find(j, key);
        if (!v) return false;
        if (!vec2Of(*v, out)) return bad(key);
        return true;
    }
    bool size(const json& j, const char* key, Size& out) {
        Vec2 v;
        if (!vec2(j, key, v)) return false;
        // Negative sizes become 0: [-5, 40] gives 0 by 40.
        out = Size(std::max(0.0f, v.x), std::max(0.0f, v.y));
        return true;
    }
    // A number (uniform) or a pair.
    static bool scaleOf(const json& v, Vec2& out) {
        // A single number applies to both axes: 1.5 gives (1.5, 1.5).
        if (v.is_number()) {
            float s = toFloat(v);
            out = Vec2(s, s);
            return true;
        }
        return vec2Of(v, out);
    }
    // Accepts [r, g, b] or "#rrggbb" in either letter case. Array components are rounded and
    // clamped to 0..255, so [300, -4, 12.6] gives 255, 0, 13. Short forms such as "#fff" are
    // refused.
    static bool colorOf(const json& v, Color3B& out) {
        auto component = [](const json& c) { return uint8_t(std::clamp(toInt(c), 0, 255)); };
        if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number()) {
            out = Color3B(component(v[0]), component(v[1]), component(v[2]));
            return true;
        }
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            if (s.size() != 7 || s[0] != '#') return false;
            unsigned value = 0;
            for (std::size_t i = 1; i < 7; ++i) {
                char c = s[i];
                unsigned d;
                if (c >= '0' && c <= '9') {
                    d = unsigned(c - '0');
                } else if (c >= 'a' && c <= 'f') {
                    d = unsigned(c - 'a' + 10);
                } else if (c >= 'A' && c <= 'F') {
                    d = unsigned(c - 'A' + 10);
                } else {
                    return false;
                }
                // Each digit shifts the earlier ones up by four bits. "#FF8000" ends as 0xFF8000;
                // shifting by 16, 8 and 0 and keeping the low byte gives 255, 128 and 0.
                value = value * 16 + d;
            }
            out = Color3B(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
            return true;
        }
        return false;
    }
    bool color(const json& j, const char* key, Color3B& out) {
        const json* v = find(j, key);
        if (!v) return false;
        if (!colorOf(*v, out)) return bad(key);
        return true;
    }
    // Read through integer(), so fractions are rounded, then clamped before narrowing: 300 becomes
    // 255 instead of wrapping to 44.
    bool opacity(const json& j, const char* key, uint8_t& out) {
        int o = 0;
        if (!integer(j, key, o)) return false;
        out = uint8_t(std::clamp(o, 0, 255));
        return true;
    }
    bool rect(const json& j, const char* key, Rect& out) {
        const json* v = find(j, key);
        if (!v) return false;
        if (!v->is_array() || v->size() != 4) return bad(key);
        // All four entries are checked before "out" is touched, so a bad one cannot leave a
        // half-filled rectangle. The order is x, y, width, height, and a negative width or height
        // becomes 0.
        for (const json& e : *v) {
            if (!e.is_number()) return bad(key);
        }
        out = Rect(toFloat((*v)[0]), toFloat((*v)[1]), std::max(0.0f, toFloat((*v)[2])),
                   std::max(0.0f, toFloat((*v)[3])));
        return true;
    }
    // A picture value: "name" (file, then frame), {"file": ...} or {"frame": ...}.
    static bool pictureOf(const json& v, std::string& name, ui::TextureResType& type) {
        // A plain string leaves the kind open (AUTO). In an object, "file" is looked at before
        // "frame", so it wins when both are strings.
        if (v.is_string()) {
            name = v.get<std::string>();
            type = ui::TextureResType::AUTO;
            return true;
        }
        if (v.is_object()) {
            auto f = v.find("file");
            if (f != v.end() && f->is_string()) {
                name = f->get<std::string>();
                type = ui::TextureResType::LOCAL;
                return true;
            }
            auto fr = v.find("frame");
            if (fr != v.end() && fr->is_string()) {
                name = fr->get<std::string>();
                type = ui::TextureResType::PLIST;
                return true;
            }
        }
        return false;
    }
    // The frame of a picture key (null and reported when missing; absent keys are silent).
    SpriteFrame* picture(const json& j, const char* key, bool* present = nullptr) {
        // "present" tells whether the file names a picture, not whether it was found: it becomes
        // true for a non-empty name of valid form even if the lookup then fails. Button depends on
        // this to tell a missing pressed picture from none at all.
        if (present) *present = false;
        const json* v = find(j, key);
        if (!v) return nullptr;
        std::string name;
        ui::TextureResType type;
        if (!pictureOf(*v, name, type)) {
            bad(key);
            return nullptr;
        }
        // An empty name counts as no picture, without a report. It also guarantees that name[0]
        // below exists.
        if (name.empty()) return nullptr;
        if (present) *present = true;
        SpriteFrame* frame = ui::findSpriteFrame(name, type);
        // The second try looks beside the layout file. It is skipped for sheet frames, which are
        // not files, for absolute paths, and when the layout has no folder.
        if (!frame && type != ui::TextureResType::PLIST && !_doc.dir.empty() && name[0] != '/') {
            frame = ui::findSpriteFrame(_doc.dir + name, ui::TextureResType::LOCAL);
        }
        if (!frame) missingPicture(name);
        return frame;
    }

    Node* build(const json& j, const Size& parentSize, int depth);
    void buildTimeline(const json& t, ActionTimeline* timeline);

    // Borrowed from the caller and shared by the builders of one chain, so each nested file sees
    // its ancestors. While it is null, makeNested() refuses to open files.
    std::vector<std::string>* nesting = nullptr;  // files being read, outermost first

private:
    // Returns false so that a reader can report and fail in one statement.
    bool bad(const char* key) {
        warn(std::string("bad value for \"") + key + "\" (ignored)");
        return false;
    }
    Node* makeNode(const std::string& type, const json& j, int depth);
    void applyCommon(Node* node, const json& j, bool isText);
    void applyWidget(ui::Widget* widget, const json& j);
    void applyPanel(ui::Layout* panel, const json& j);
    void applyScrollView(ui::ScrollView* view, const json& j);
    void applyComponents(Node* node, const json& j);
    void applyRules(Node* node, const json& j, const Size& parentSize);
    Node* makeNested(const json& j, int depth);

    const Document& _doc;
    bool _warned = false;
    bool _missingPictureReported = false;
};

// Failures give an empty node rather than null, so build() can still apply the outer name,
// position and children to it and the rest of the tree keeps its shape.
Node* Builder::makeNested(const json& j, int depth) {
    std::string file;
    if (!string(j, "file", file) || file.empty()) {
        warn("nested layout without a \"file\"");
        return Node::create();
    }
    if (!nesting || int(nesting->size()) >= kMaxNestedFiles) {
        warn("layouts nested too deeply at \"" + file + "\"");
        return Node::create();
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    // The path as given is tried first, then the folder of the outer layout. When the second one
    // matches, "file" is changed as well, so later warnings name the path that was found.
    if (full.empty() && !_doc.dir.empty()) {
        full = FileUtils::getInstance()->fullPathForFilename(_doc.dir + file);
        if (!full.empty()) file = _doc.dir + file;
    }
    // Compares full paths, so a file reached by two spellings that resolve alike is recognised. A
    // chain A, B, A stops here at the second A.
    if (std::find(nesting->begin(), nesting->end(), full) != nesting->end()) {
        warn("layout \"" + file + "\" nests itself");
        return Node::create();
    }
    DocumentPtr doc = full.empty() ? nullptr : loadDocument(full);
    if (!doc) {
        warn("nested layout \"" + file + "\" could not be read");
        return Node::create();
    }
    // The entry is present just while the subtree is built. Removing it afterwards lets siblings
    // use the same file twice, since only ancestors count as a cycle.
    nesting->push_back(full);
    // A builder of its own makes relative pictures resolve against the nested file's folder and
    // puts that file's name in its warnings.
    Builder inner(*doc);
    inner.nesting = nesting;
    // The depth is passed on rather than restarted, so the node limit covers the whole chain. The
    // inner root is measured against a zero parent; on return, build() applies the outer object's
    // keys on top of the inner root's own settings.
    Node* root = inner.build(doc->root["root"], Size::ZERO, depth);
    nesting->pop_back();
    return root ? root : Node::create();
}

// Makes the node and sets what is special to its type; keys shared by the types follow in
// applyCommon(). Null makes build() leave out the node together with its children.
Node* Builder::makeNode(const std::string& type, const json& j, int depth) {
    // Shared by ImageView, Button and LoadingBar. Panels read the same keys again in applyPanel(),
    // where they concern the background picture.
    bool scale9 = false;
    boolean(j, "scale9", scale9);
    Rect insets;
    bool hasInsets = rect(j, "capInsets", insets);

    if (type == "Node") return Node::create();
    if (type == "Sprite") {
        SpriteFrame* frame = picture(j, "picture");
        Sprite* sprite = frame ? Sprite::createWithSpriteFrame(frame) : Sprite::create();
        // applyCommon() does not set a size on sprites, so one without a picture takes the file's
        // size here. Its children are then still measured against the intended box.
        if (!frame && sprite) {
            Size s;
            if (size(j, "size", s)) sprite->setContentSize(s);
        }
        return sprite;
    }
    if (type == "ImageView") {
        auto* image = ui::ImageView::create();
        if (!image) return nullptr;
        image->setScale9Enabled(scale9);
        if (hasInsets) image->setCapInsets(insets);
        if (SpriteFrame* f = picture(j, "picture")) image->loadTexture(f);
        return image;
    }
    if (type == "Button") {
        auto* button = ui::Button::create();
        if (!button) return nullptr;
        button->setScale9Enabled(scale9);
        if (hasInsets) button->setCapInsets(insets);
        if (SpriteFrame* f = picture(j, "normal")) button->loadTextureNormal(f);
        bool hasPressed = false;
        if (SpriteFrame* f = picture(j, "pressed", &hasPressed)) button->loadTexturePressed(f);
        if (SpriteFrame* f = picture(j, "disabled")) button->loadTextureDisabled(f);
        // The zoom stands in for a pressed picture, so it is set up only when none was named. The
        // default is 0.1, and a "pressedZoom" of 0 turns the effect off. A named but missing
        // picture still counts as named.
        if (!hasPressed) {
            float zoom = 0.1f;
            number(j, "pressedZoom", zoom);
            button->setZoomScale(zoom);
            button->setPressedActionEnabled(zoom != 0);
        }
        if (const json* title = find(j, "title")) {
            if (title->is_object()) {
                std::string text, font;
                float fontSize = 0;
                Color3B c;
                if (string(*title, "font", font)) button->setTitleFontName(font);
                // Zero and negative font sizes are ignored and the button keeps its own.
                if (number(*title, "fontSize", fontSize) && fontSize > 0) button->setTitleFontSize(fontSize);
                if (color(*title, "color", c)) button->setTitleColor(c);
                if (string(*title, "text", text)) button->setTitleText(text);
            } else {
                bad("title");
            }
        }
        return button;
    }
    if (type == "CheckBox") {
        auto* box = ui::CheckBox::create();
        if (!box) return nullptr;
        if (SpriteFrame* f = picture(j, "background")) box->loadTextureBackGround(f);
        // These setters take a name and report success, so the fallback of picture() is repeated
        // here: first the name as given, then the file beside the layout. A missing picture is
        // reported only when both attempts fail.
        auto load = [&](const char* key, auto setter) {
            std::string name;
            ui::TextureResType t;
            const json* v = find(j, key);
            if (!v) return;
            if (!pictureOf(*v, name, t)) {
                bad(key);
                return;
            }
            if (name.empty()) return;
            if (!(box->*setter)(name, t)) {
                if (!(t != ui::TextureResType::PLIST && !_doc.dir.empty() &&
                      (box->*setter)(_doc.dir + name, ui::TextureResType::LOCAL))) {
                    missingPicture(name);
                }
            }
        };
        load("backgroundSelected", &ui::CheckBox::loadTextureBackGroundSelected);
        load("cross", &ui::CheckBox::loadTextureFrontCross);
        load("backgroundDisabled", &ui::CheckBox::loadTextureBackGroundDisabled);
        load("crossDisabled", &ui::CheckBox::loadTextureFrontCrossDisabled);
        bool selected = false;
        if (boolean(j, "selected", selected)) box->setSelected(selected);
        return box;
    }
    if (type == "Text") {
        auto* text = ui::Text::create();
        if (!text) return nullptr;
        std::string s, font, align;
        float fontSize = 0;
        Color3B c;
        Size area;
        if (string(j, "font", font)) text->setFontName(font);
        if (number(j, "fontSize", fontSize) && fontSize > 0) text->setFontSize(fontSize);
        // "textColor" sets the glyph colour at full alpha. It is separate from the "color" and
        // "opacity" keys, which applyCommon() puts on the node afterwards.
        if (color(j, "textColor", c)) text->setTextColor(Color4B(c, 255));
        if (string(j, "hAlign", align)) {
            // Any other word, including a misspelt one, gives left here and top for the vertical
            // alignment below, without a warning.
            text->setTextHorizontalAlignment(align == "center"  ? TextHAlignment::CENTER
                                             : align == "right" ? TextHAlignment::RIGHT
                                                                : TextHAlignment::LEFT);
        }
        if (string(j, "vAlign", align)) {
            text->setTextVerticalAlignment(align == "center"   ? TextVAlignment::CENTER
                                           : align == "bottom" ? TextVAlignment::BOTTOM
                                                               : TextVAlignment::TOP);
        }
        if (size(j, "areaSize", area)) text->setTextAreaSize(area);
        if (string(j, "text", s)) text->setString(s);
        return text;
    }
    if (type == "TextBMFont") {
        auto* text = ui::TextBMFont::create();
        if (!text) return nullptr;
        std::string s, font;
        if (string(j, "font", font)) text->setFntFile(font);
        if (string(j, "text", s)) text->setString(s);
        return text;
    }
    if (type == "LoadingBar") {
        auto* bar = ui::LoadingBar::create();
        if (!bar) return nullptr;
        bar->setScale9Enabled(scale9);
        if (hasInsets) bar->setCapInsets(insets);
        if (SpriteFrame* f = picture(j, "picture")) bar->loadTexture(f);
        // Set even when the key is absent, so a bar without "percent" is full.
        float percent = 100;
        number(j, "percent", percent);
        bar->setPercent(percent);
        std::string direction;
        if (string(j, "direction", direction)) {
            bar->setDirection(direction == "right" ? ui::LoadingBar::Direction::RIGHT
                                                   : ui::LoadingBar::Direction::LEFT);
        }
        return bar;
    }
    if (type == "Panel") return ui::Layout::create();
    if (type == "ScrollView") return ui::ScrollView::create();
    if (type == "ListView") return ui::ListView::create();
    if (type == "Particle") {
        std::string file;
        string(j, "file", file);
        // A missing definition gives an empty, inactive system (the particle module logs it).
        ParticleSystemQuad* particles = ParticleSystemQuad::create(file);
        if (!particles) return Node::create();
        bool autoStart = true;
        boolean(j, "autoStart", autoStart);
        if (!autoStart) particles->stopSystem();
        return particles;
    }
    if (type == "Layout") return makeNested(j, depth);
    // A plain node takes the place of the unknown one, so its common settings and children are
    // still built.
    warn("unknown node type \"" + type + "\" (made a plain node)");
    return Node::create();
}

// Touches just what the file gives: an absent key leaves what makeNode() set up. For a nested
// layout this means the outer object overrides the inner root key by key and the rest stays as the
// inner file says.
void Builder::applyCommon(Node* node, const json& j, bool isText) {
    std::string name;
    int tag = 0, z = 0;
    Vec2 v;
    Size s;
    float f = 0;
    bool b = false;
    Color3B c;
    uint8_t o = 0;
    if (string(j, "name", name)) node->setName(name);
    if (integer(j, "tag", tag)) node->setTag(tag);
    if (vec2(j, "anchor", v)) node->setAnchorPoint(v);
    // Pictures give their own size; a size stretches widgets but not picture nodes or texts.
    if (!isText && !dynamic_cast<Sprite*>(node) && size(j, "size", s)) node->setContentSize(s);
    if (const json* sc = find(j, "scale")) {
        if (scaleOf(*sc, v)) {
            node->setScaleX(v.x);
            node->setScaleY(v.y);
        } else {
            // scaleOf() is static and cannot report, so the bad value is reported here.
            bad("scale");
        }
    }
    if (number(j, "rotation", f)) node->setRotation(f);
    if (vec2(j, "rotationSkew", v)) {
        node->setRotationSkewX(v.x);
        node->setRotationSkewY(v.y);
    }
    if (vec2(j, "skew", v)) {
        node->setSkewX(v.x);
        node->setSkewY(v.y);
    }
    if (boolean(j, "visible", b)) node->setVisible(b);
    if (opacity(j, "opacity", o)) node->setOpacity(o);
    if (color(j, "color", c)) node->setColor(c);
    if (integer(j, "z", z)) node->setLocalZOrder(z);
    if (boolean(j, "cascadeOpacity", b)) node->setCascadeOpacityEnabled(b);
    if (boolean(j, "cascadeColor", b)) node->setCascadeColorEnabled(b);
    bool flipX = false, flipY = false;
    // Both keys are read into variables before the test, because an "or" over the two calls would
    // skip "flipY" whenever "flipX" is present. Types other than sprites and image views ignore
    // both.
    bool hasFlipX = boolean(j, "flipX", flipX), hasFlipY = boolean(j, "flipY", flipY);
    if (hasFlipX || hasFlipY) {
        if (auto* sprite = dynamic_cast<Sprite*>(node)) {
            if (hasFlipX) sprite->setFlippedX(flipX);
            if (hasFlipY) sprite->setFlippedY(flipY);
        } else if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
            if (hasFlipX) image->setFlippedX(flipX);
            if (hasFlipY) image->setFlippedY(flipY);
        }
    }
    if (vec2(j, "position", v)) node->setPosition(v);
}

void Builder::applyWidget(ui::Widget* widget, const json& j) {
    bool b = false;
    if (boolean(j, "swallow", b)) widget->setSwallowTouches(b);
    if (boolean(j, "touchEnabled", b)) widget->setTouchEnabled(b);
    if (boolean(j, "enabled", b)) widget->setEnabled(b);
    if (boolean(j, "bright", b)) widget->setBright(b);
}

// Works on whatever the panel already has, so absent keys change nothing.
void Builder::applyPanel(ui::Layout* panel, const json& j) {
    Color3B c, end;
    uint8_t o = 255;
    Vec2 v;
    bool hasColor = color(j, "backgroundColor", c);
    // A gradient needs both colours. With the start colour alone the panel is filled evenly; an
    // end colour without a start is ignored, and "gradientVector" is read just for gradients.
    if (hasColor && color(j, "backgroundColorEnd", end)) {
        panel->setBackGroundColor(c, end);
        if (vec2(j, "gradientVector", v)) panel->setBackGroundColorVector(v);
    } else if (hasColor) {
        panel->setBackGroundColor(c);
    }
    if (opacity(j, "backgroundOpacity", o)) panel->setBackGroundColorOpacity(o);
    // The scale9 and inset keys describe the background picture, so they are read only once that
    // picture has been found.
    if (SpriteFrame* f = picture(j, "backgroundImage")) {
        panel->setBackGroundImage(f);
        bool scale9 = false;
        if (boolean(j, "scale9", scale9)) panel->setBackGroundImageScale9Enabled(scale9);
        Rect insets;
        if (rect(j, "capInsets", insets)) panel->setBackGroundImageCapInsets(insets);
    }
    bool clip = false;
    if (boolean(j, "clipping", clip)) panel->setClippingEnabled(clip);
}

// Must run before the children are built, because build() measures them against the inner
// container whose size is set here. List views pass through as well and get their extra keys at
// the end.
void Builder::applyScrollView(ui::ScrollView* view, const json& j) {
    std::string direction;
    if (string(j, "direction", direction)) {
        // Words other than "horizontal" and "both" give vertical scrolling, without a warning.
        view->setDirection(direction == "horizontal" ? ui::ScrollView::Direction::HORIZONTAL
                           : direction == "both"     ? ui::ScrollView::Direction::BOTH
                                                     : ui::ScrollView::Direction::VERTICAL);
    }
    Size inner;
    if (size(j, "innerSize", inner)) view->setInnerContainerSize(inner);
    bool b = false;
    if (boolean(j, "bounce", b)) view->setBounceEnabled(b);
    if (boolean(j, "inertia", b)) view->setInertiaScrollEnabled(b);
    if (boolean(j, "scrollBar", b)) view->setScrollBarEnabled(b);
    uint8_t o = 0;
    if (opacity(j, "scrollBarOpacity", o)) view->setScrollBarOpacity(o);
    if (auto* list = dynamic_cast<ui::ListView*>(view)) {
        float margin = 0;
        if (number(j, "itemMargin", margin)) list->setItemsMargin(margin);
        std::string gravity;
        if (string(j, "gravity", gravity)) {
            using G = ui::ListView::Gravity;
            // Unrecognised words fall through to centred horizontally.
            G g = gravity == "left"             ? G::LEFT
                  : gravity == "right"          ? G::RIGHT
                  : gravity == "top"            ? G::TOP
                  : gravity == "bottom"         ? G::BOTTOM
                  : gravity == "centerVertical" ? G::CENTER_VERTICAL
                                                : G::CENTER_HORIZONTAL;
            list->setGravity(g);
        }
    }
}

void Builder::applyComponents(Node* node, const json& j) {
    const json* list = find(j, "components");
    if (!list) return;
    if (!list->is_array()) {
        bad("components");
        return;
    }
    for (const json& c : *list) {
        if (!c.is_object()) {
            bad("components");
            continue;
        }
        std::string type;
        string(c, "type", type);
        // Other component types are skipped silently, so a layout may carry entries this reader
        // does not use.
        if (type != "Audio") continue;
        auto* audio = AudioComponent::create();
        if (!audio) continue;
        std::string name, file;
        bool loop = false;
        float volume = 1;
        // An absent or empty name leaves the default "Audio", under which the game looks the
        // component up.
        if (string(c, "name", name) && !name.empty()) audio->setName(name);
        // Only stores the name; nothing is played or looked up at this point, so a wrong sound
        // file does not show while loading.
        if (string(c, "file", file)) audio->setFileName(file);
        if (boolean(c, "loop", loop)) audio->setLoop(loop);
        if (number(c, "volume", volume)) audio->setVolume(volume);
        if (!node->addComponent(audio)) warn("two components named \"" + audio->getName() + "\" on one node");
    }
}

// Attaches a LayoutComponent when there are rules or an action tag, and otherwise leaves the node
// without one. Must follow applyCommon(), since it measures the node's final anchor, scale, size
// and position.
void Builder::applyRules(Node* node, const json& j, const Size& parent) {
    int actionTag = -1;
    bool hasTag = integer(j, "actionTag", actionTag);
    const json* rules = find(j, "layout");
    if (rules && !rules->is_object()) {
        bad("layout");
        // A malformed "layout" is dropped, but an action tag beside it is still kept.
        rules = nullptr;
    }
    if (!rules && !hasTag) return;
    auto* c = LayoutComponent::create();
    if (!c) return;
    c->actionTag = hasTag ? actionTag : -1;
    if (rules) {
        // A mirrored node has a negative scale but covers a box of the same size, so the absolute
        // value is used.
        const float sx = std::fabs(node->getScaleX()), sy = std::fabs(node->getScaleY());
        const Vec2& a = node->getAnchorPoint();
        const Vec2& p = node->getPosition();
        const float w = node->getContentSize().width * sx, h = node->getContentSize().height * sy;
        // Distances the node has in the file, for rules given as `true`.
        auto edge = [&](const char* key, float fromFile, std::optional<float>& out) {
            const json* v = find(*rules, key);
            if (!v) return;
            // "true" means keep the distance the node has in the file, "false" is the same as
            // leaving the rule out, and a number is the distance itself.
            if (v->is_boolean()) {
                if (v->get<bool>()) out = fromFile;
            } else if (v->is_number()) {
                out = toFloat(*v);
            } else {
                bad(key);
            }
        };
        // Example: a parent 400 wide and a node at x 100, anchor 0.5, width 80, scale 1. Its left
        // edge is at 60, so left is 60; its right edge is at 140, so right is 260; centerX is 100
        // - 200 = -100. The vertical rules work in the same way.
        edge("left", p.x - a.x * w, c->left);
        edge("right", parent.width - (p.x + (1 - a.x) * w), c->right);
        edge("bottom", p.y - a.y * h, c->bottom);
        edge("top", parent.height - (p.y + (1 - a.y) * h), c->top);
        edge("centerX", p.x - parent.width / 2, c->centerX);
        edge("centerY", p.y - parent.height / 2, c->centerY);
        // Fractions must be given as numbers, as "true" has no measured meaning here. An absent
        // one stays unset, which is different from 0.
        auto fraction = [&](const char* key, std::optional<float>& out) {
            float f = 0;
            if (number(*rules, key, f)) out = f;
        };
        fraction("percentWidth", c->percentWidth);
        fraction("percentHeight", c->percentHeight);
        fraction("percentX", c->percentX);
        fraction("percentY", c->percentY);
    }
    node->addComponent(c);
}

// Builds one node and, through recursion, its subtree. The parent size serves only to measure
// layout rules given as "true". Null means the node was skipped, and the caller then goes on with
// its siblings.
Node* Builder::build(const json& j, const Size& parentSize, int depth) {
    if (!j.is_object()) {
        warn("a node is not a JSON object (skipped)");
        return nullptr;
    }
    if (depth > kMaxNodeDepth) {
        warn("nodes nested too deeply (skipped)");
        return nullptr;
    }
    std::string type = "Node";
    string(j, "type", type);
    Node* node = makeNode(type, j, depth);
    if (!node) return nullptr;
    const bool isText = type == "Text" || type == "TextBMFont";
    applyCommon(node, j, isText);
    // The casts look at the node that was made, not at the type word. So a "Layout" entry whose
    // inner root is a panel or scroll view also gets those settings from the outer object.
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) applyWidget(widget, j);
    if (auto* panel = dynamic_cast<ui::Layout*>(node)) applyPanel(panel, j);
    auto* scroll = dynamic_cast<ui::ScrollView*>(node);
    if (scroll) applyScrollView(scroll, j);

    if (const json* children = find(j, "children")) {
        if (!children->is_array()) {
            bad("children");
        } else {
            // Taken after the size keys were applied, so "true" rules of the children are measured
            // against the final size. Children of a scroll view are measured against its inner
            // container instead of the visible window.
            Size inside = scroll ? scroll->getInnerContainerSize() : node->getContentSize();
            for (const json& c : *children) {
                Node* child = build(c, inside, depth + 1);
                // The z order read from the child's own object is passed along, so that adding it
                // keeps that order.
                if (child) node->addChild(child, child->getLocalZOrder());
            }
        }
    }
    applyComponents(node, j);
    applyRules(node, j, parentSize);
    return node;
}

// Animations are read before tracks, and both raise lastFrame, which becomes the length when the
// file gives none.
void Builder::buildTimeline(const json& t, ActionTimeline* timeline) {
    float fps = ActionTimeline::kDefaultFrameRate;
    if (number(t, "fps", fps)) {
        // A rate outside this range is reported and the timeline keeps its own; zero would leave
        // frames without a length in time.
        if (fps > 0 && fps <= 1000) {
            timeline->setFrameRate(fps);
        } else {
            bad("fps");
        }
    }
    // The highest frame in use. An animation ending at 60 and a last key at 75 give 75.
    int lastFrame = 0;
    if (const json* anims = find(t, "animations")) {
        if (!anims->is_array()) {
            bad("animations");
        } else {
            for (const json& a : *anims) {
                AnimationInfo info;
                // An animation needs a name, a start and an end. One lacking any of them is
                // skipped and does not count towards the duration.
                if (!a.is_object() || !string(a, "name", info.name) ||
                    !integer(a, "start", info.startIndex) || !integer(a, "end", info.endIndex)) {
                    bad("animations");
                    continue;
                }
                info.startIndex = std::clamp(info.startIndex, 0, kMaxFrameIndex);
                // The lower bound is the start clamped just before, so a range cannot run
                // backwards: start 30 and end 10 becomes 30 to 30.
                info.endIndex = std::clamp(info.endIndex, info.startIndex, kMaxFrameIndex);
                lastFrame = std::max(lastFrame, info.endIndex);
                timeline->addAnimationInfo(info);
            }
        }
    }
    if (const json* tracks = find(t, "tracks")) {
        if (!tracks->is_array()) {
            bad("tracks");
        } else {
            for (const json& tr : *tracks) {
                std::string property, nodeName;
                FrameProperty prop;
                // An unknown property has no value type to read its keys by, so the whole track is
                // skipped.
                if (!tr.is_object() || !string(tr, "property", property) ||
                    !propertyFromName(property, prop)) {
                    bad("tracks");
                    continue;
                }
                Timeline* track = Timeline::create(prop);
                if (!track) continue;
                int tag = -1;
                // A track may name its node by action tag, by name or by both; both are passed on
                // and neither is checked against the node tree here.
                if (integer(tr, "actionTag", tag)) track->setActionTag(tag);
                if (string(tr, "node", nodeName)) track->setNodeName(nodeName);
                const json* frames = find(tr, "frames");
                // A track without "frames" is still added, just empty, and so is one whose
                // "frames" has the wrong type, after a report.
                if (frames && frames->is_array()) {
                    for (const json& f : *frames) {
                        int index = 0;
                        const json* value = f.is_object() ? find(f, "value") : nullptr;
                        if (!value || !integer(f, "frame", index)) {
                            bad("frames");
                            continue;
                        }
                        index = std::clamp(index, 0, kMaxFrameIndex);
                        KeyFrame* key = KeyFrame::create(prop, index);
                        if (!key) continue;
                        // Cleared when the value does not fit the property. Some cases below set
                        // the key even then, but such a key is dropped before addFrame(), so its
                        // default value does not reach the track.
                        bool ok = true;
                        Vec2 v;
                        Color3B c;
                        switch (prop) {
                            case FrameProperty::Position:
                            case FrameProperty::RotationSkew:
                            case FrameProperty::Skew:
                                ok = vec2Of(*value, v);
                                key->setVec2(v);
                                break;
                            case FrameProperty::Scale:
                                // As in a node's "scale", a single number stands for both axes.
                                ok = scaleOf(*value, v);
                                key->setVec2(v);
                                break;
                            case FrameProperty::Rotation:
                            case FrameProperty::Opacity:
                                ok = value->is_number();
                                if (ok) key->setNumber(toFloat(*value));
                                break;
                            case FrameProperty::Visible:
                                ok = value->is_boolean();
                                if (ok) key->setVisible(value->get<bool>());
                                break;
                            case FrameProperty::Color:
                                ok = colorOf(*value, c);
                                key->setColor(c);
                                break;
                            case FrameProperty::Picture: {
                                std::string name;
                                ui::TextureResType type;
                                // The name as given comes first. The path beside the layout
                                // replaces it only when no picture is found under that name and
                                // the file exists there. A picture found in neither place keeps
                                // its name and is not reported here.
                                ok = pictureOf(*value, name, type);
                                // A picture next to the layout file is kept by its full path.
                                if (ok && !name.empty() && name[0] != '/' && !_doc.dir.empty() &&
                                    type != ui::TextureResType::PLIST && !ui::findSpriteFrame(name, type) &&
                                    FileUtils::getInstance()->isFileExist(_doc.dir + name)) {
                                    name = _doc.dir + name;
                                }
                                key->setPicture(name);
                                break;
                            }
                            case FrameProperty::ZOrder:
                                ok = value->is_number();
                                if (ok) key->setZOrder(toInt(*value));
                                break;
                        }
                        if (!ok) {
                            bad("value");
                            continue;
                        }
                        // An absent "tween" or "ease" leaves the key's own default.
                        bool tween = true;
                        if (boolean(f, "tween", tween)) key->setTween(tween);
                        std::string ease;
                        if (string(f, "ease", ease)) key->setEase(easeFromName(ease));
                        // Reached by accepted keys only, so a rejected one cannot lengthen the
                        // timeline.
                        lastFrame = std::max(lastFrame, index);
                        track->addFrame(key);
                    }
                } else if (frames) {
                    bad("frames");
                }
                timeline->addTimeline(track);
            }
        }
    }
    int duration = lastFrame;
    // An explicit duration replaces the derived one even if it is shorter: 40 stands although the
    // last key is at 75. Negative values become 0.
    if (integer(t, "duration", duration)) duration = std::clamp(duration, 0, kMaxFrameIndex);
    timeline->setDuration(duration);
}

// The picture files a layout names (strings that end in a picture extension, and {"file": ...}
// values), as paths that exist: as given, else beside the layout.
void collectPictures(const json& v, const std::string& dir, std::vector<std::string>& out) {
    // Files that cannot be found are left out silently, as the report belongs to building. A
    // picture named twice is listed twice.
    auto add = [&](const std::string& name) {
        if (name.empty()) return;
        FileUtils* fu = FileUtils::getInstance();
        std::string full = fu->fullPathForFilename(name);
        if ((full.empty() || !fu->isFileExist(full)) && !dir.empty() && name[0] != '/')
            full = fu->fullPathForFilename(dir + name);
        if (!full.empty() && fu->isFileExist(full)) out.push_back(full);
    };
    auto isPicture = [](const std::string& s) {
        // The comparison is case-sensitive and needs at least one character before the extension.
        // A file ending in ".PNG" is therefore not gathered here, but building can still load it.
        auto ends = [&](const char* ext) {
            const std::size_t n = std::strlen(ext);
            return s.size() > n && s.compare(s.size() - n, n, ext) == 0;
        };
        return ends(".png") || ends(".jpg") || ends(".jpeg");
    };
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (isPicture(s)) add(s);
    } else if (v.is_array()) {
        for (const json& e : v) collectPictures(e, dir, out);
    } else if (v.is_object()) {
        // Every other key is searched, not just the picture keys. A label text ending in ".png" is
        // tried as well, and add() drops it unless such a file exists.
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "frame") continue;  // a frame of a sprite sheet, not a file
            collectPictures(it.value(), dir, out);
        }
    }
}

Node* nodeFrom(const DocumentPtr& doc, const std::string& fullPath) {
    // A failed load arrives as null and has already been dealt with by loadDocument() or
    // parseDocument().
    if (!doc) return nullptr;
    // Every picture of the layout decoded side by side first; building then finds them cached.
    std::vector<std::string> pictures;
    // Covers this file alone: a nested layout is named by its own file, which is not opened here,
    // so its pictures load while it is built.
    collectPictures(doc->root["root"], doc->dir, pictures);
    TextureCache::getInstance()->preload(pictures);
    std::vector<std::string> nesting;
    // Starts the chain with the layout itself, so that a file naming itself is caught at once.
    // Content without a path starts with an empty chain.
    if (!fullPath.empty()) nesting.push_back(fullPath);
    Builder b(*doc);
    b.nesting = &nesting;
    Size rootParent;
    return b.build(doc->root["root"], rootParent, 0);
}

ActionTimeline* timelineFrom(const DocumentPtr& doc) {
    if (!doc) return nullptr;
    auto t = doc->root.find("timeline");
    // A layout without a timeline is normal, so null is returned without a log line. Callers have
    // to expect it.
    if (t == doc->root.end()) return nullptr;
    // Needs no nesting list, since buildTimeline() makes no nodes.
    Builder b(*doc);
    if (!t->is_object()) {
        b.warn("\"timeline\" is not an object");
        return nullptr;
    }
    ActionTimeline* timeline = ActionTimeline::create();
    if (timeline) b.buildTimeline(*t, timeline);
    return timeline;
}

}  // namespace

Node* LayoutReader::createNode(const std::string& file) {
    DocumentPtr doc = loadDocument(file);
    if (!doc) return nullptr;
    // The path is resolved to the same full form that makeNested() compares, which the cycle check
    // depends on.
    return nodeFrom(doc, FileUtils::getInstance()->fullPathForFilename(file));
}

ActionTimeline* LayoutReader::createTimeline(const std::string& file) {
    // Uses the same cached document as createNode(), so asking for both parses the file once.
    return timelineFrom(loadDocument(file));
}

Node* LayoutReader::createNodeFromContent(const std::string& content, const std::string& fileName) {
    // Nothing is cached, so each call parses the text again. The file name need not exist: it
    // labels log lines and its folder is where relative pictures and nested files are looked for.
    return nodeFrom(parseDocument(content, fileName, folderOf(fileName)), "");
}

ActionTimeline* LayoutReader::createTimelineFromContent(const std::string& content,
                                                        const std::string& fileName) {
    return timelineFrom(parseDocument(content, fileName, folderOf(fileName)));
}

void LayoutReader::prefetch(const std::string& file) {
    // A missing file returns here, before loadDocument() would log it. That also leaves its one
    // report for the moment the layout is really asked for.
    if (file.empty() || FileUtils::getInstance()->fullPathForFilename(file).empty()) return;
    // The parsed document stays in the cache, so a later createNode() skips reading and parsing.
    // No nodes are built here.
    DocumentPtr doc = loadDocument(file);
    if (!doc) return;
    std::vector<std::string> pictures;
    collectPictures(doc->root["root"], doc->dir, pictures);
    TextureCache::getInstance()->prefetch(pictures);
}

// A load in progress holds its own DocumentPtr and is not disturbed. Layouts are read from disk
// again on next use, while the record of failures already logged is kept.
void LayoutReader::purgeCache() { cache().clear(); }

}  // namespace engine::layout
