// The session trace: audio and saved-file observers, and a look at the running scene after
// every frame for screen changes and question boxes.
#include "Trace.h"

#include <cxxabi.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "engine.h"

namespace splash {

namespace {

// Shared by the static lookups, which have no Trace object to keep it in. An empty function means
// that the default rule applies.
std::function<bool(engine::Node*)>& screenProbe() {
    static std::function<bool(engine::Node*)> probe;
    return probe;
}

// The demangled name without namespaces ("engine::LayerColor" → "LayerColor").
std::string demangle(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the raw name is used instead. The text comes from malloc, hence
    // std::free, which accepts null.
    std::string name = (status == 0 && text) ? text : mangled;
    std::free(text);
    // Drop qualifiers outside template arguments.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        // Remembers the position after the last "::" at depth 0: "a::Box<b::C>" becomes
        // "Box<b::C>", as the inner qualifier is at depth 1.
        if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

}  // namespace

Trace::~Trace() {
    // The observers capture this object, so they are removed before it and its file go away.
    detach();
    if (_file) std::fclose(_file);
}

bool Trace::openFile(const std::string& path, std::string& error) {
    const std::size_t slash = path.find_last_of('/');
    // A bare file name, or a file directly under "/", has no folder to create.
    if (slash != std::string::npos && slash > 0)
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, slash));
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = path + ": cannot write the trace (" + std::strerror(errno) + ")";
        return false;
    }
    // The earlier file is closed only after the new one has opened, so a failed call leaves a
    // running trace as it was.
    if (_file) std::fclose(_file);
    _file = f;
    _path = path;
    _writeError.clear();
    return true;
}

void Trace::attach() {
    // A second call changes nothing; detach() has the same guard, so a Trace that never attached
    // does not remove another's observers.
    if (_attached) return;
    _attached = true;
    engine::AudioEngine::setObserver([this](const engine::AudioCall& call) {
        if (call.op == engine::AudioCall::Op::PlayEffect) {
            // Recorded apart from event(), so sounds() is filled even with no file open and no
            // lines kept.
            _sounds.push_back(call.path);
            event("sound", call.path);
        } else if (call.op == engine::AudioCall::Op::PlayMusic) {
            _sounds.push_back(call.path);
            event("music", call.path);
        }
    });
    engine::FileUtils::setSaveObserver([this](const std::string& path) {
        // The flag is read at each save, so it can be switched while attached.
        if (!_ignoreSaves) event("saved", path);
    });
}

void Trace::detach() {
    if (!_attached) return;
    _attached = false;
    engine::AudioEngine::setObserver(nullptr);
    engine::FileUtils::setSaveObserver(nullptr);
}

void Trace::event(const std::string& kind, const std::string& text) {
    std::string line = kind;
    if (!text.empty()) line += " " + text;
    // Each event must stay on one line, or a message with line breaks would read as several
    // events.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    if (_file) {
        // Flushed at once: a run that crashes still leaves what happened before.
        const bool written =
            std::fputs(line.c_str(), _file) >= 0 && std::fputc('\n', _file) != EOF && std::fflush(_file) == 0;
        if (!written) {
            // The message is built before fclose, which may change errno. With _file null, later
            // events skip the file but can still be kept in memory.
            _writeError = _path + ": cannot write the trace (" + std::strerror(errno) + ")";
            std::fclose(_file);
            _file = nullptr;
        }
    }
    if (_keepLines) _lines.push_back(std::move(line));
}

void Trace::poll() {
    engine::Scene* scene = currentScene();
    if (scene != _lastScene) {
        // Also updated when no scene runs, without an event; a scene that returns after such a gap
        // is reported again.
        _lastScene = scene;
        if (scene) event("scene", screenName(scene));
    }
    // Question boxes are added to the running scene: report each once while it stays there.
    std::vector<engine::Node*> present;
    if (scene && _dialogProbe) {
        for (engine::Node* child : scene->getChildren()) {
            std::string message;
            if (!_dialogProbe(child, message)) continue;
            present.push_back(child);
            if (std::find(_openDialogs.begin(), _openDialogs.end(), child) == _openDialogs.end())
                event("dialog", message);
        }
    }
    // Replacing the whole list forgets boxes that have left: one seen in two polls is reported
    // once, but if it is missing from a poll and then returns, it is reported again.
    _openDialogs = std::move(present);
}

engine::Scene* Trace::currentScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // A transition scene shows two scenes: the one coming in is the one being entered.
    while (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    // The loop also unwraps a transition inside a transition, and ends on null because
    // dynamic_cast of null is null.
    return scene;
}

void Trace::setScreenProbe(std::function<bool(engine::Node*)> probe) { screenProbe() = std::move(probe); }

engine::Node* Trace::screenOf(engine::Scene* scene) {
    if (!scene) return nullptr;
    if (screenProbe()) {
        for (engine::Node* child : scene->getChildren())
            if (screenProbe()(child)) return child;
    }
    // Reached as well when a probe is set but accepts no child, so the first layer still serves as
    // the screen.
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<engine::Layer*>(child)) return child;
    return scene;
}

std::string Trace::screenName(engine::Scene* scene) {
    engine::Node* screen = screenOf(scene);
    // Empty only for a null scene, since screenOf falls back to the scene itself.
    return screen ? className(screen) : std::string();
}

std::string Trace::className(const engine::Node* node) {
    if (!node) return "";
    // Dereferencing makes typeid give the object's actual class rather than Node; on a null
    // pointer it would throw, hence the check above.
    return demangle(typeid(*node).name());
}

}  // namespace splash
