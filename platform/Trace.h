// The session trace: one line per event of a run, for QA and automated play.
//   scene NAME      the running screen changed (NAME: the screen's class as spelled in the code)
//   sound PATH      an effect was started
//   music PATH      background music was started
//   saved PATH      the game wrote a file
//   host CALL ARGS  the game asked its host for something
//   dialog TEXT     a question box appeared
// The scenario runner reads the same events (expect-sound) whether or not a file is written.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace splash {

class Trace {
public:
    // Tells whether a node is a question box and, if so, its message.
    using DialogProbe = std::function<bool(engine::Node* node, std::string& message)>;

    Trace() = default;
    ~Trace();  // detaches and closes the file
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Writes the lines to this file from now on (created or emptied). False with `error` set.
    bool openFile(const std::string& path, std::string& error);
    // Set once a line could not be written (a full disk): "FILE: cannot write the trace (why)".
    // The file is closed then and no more lines go to it; a run that traces must end failed.
    const std::string& writeError() const { return _writeError; }
    // Keeps every line in memory too (tests).
    void setKeepLines(bool keep) { _keepLines = keep; }
    const std::vector<std::string>& lines() const { return _lines; }

    void setDialogProbe(DialogProbe probe) { _dialogProbe = std::move(probe); }

    // Starts listening to the audio engine and to saved files; detach() stops.
    void attach();
    void detach();

    // One event line: "KIND TEXT" (line breaks in TEXT become blanks).
    void event(const std::string& kind, const std::string& text);
    // Looks at the running scene for a new screen and new question boxes; called after every frame.
    void poll();
    // While set, saved files are not traced (the runner's own screenshots).
    void setIgnoreSaves(bool ignore) { _ignoreSaves = ignore; }

    // Effects and music started so far, in order.
    const std::vector<std::string>& sounds() const { return _sounds; }
    // Forgets them (a long random play that never asks keeps its memory flat).
    void clearSounds() { _sounds.clear(); }

    // The scene on screen: the running one, or the one coming in during a transition.
    static engine::Scene* currentScene();
    // The screen of a scene: its first child that the screen probe accepts (by default: that
    // is a layer), else the scene itself.
    static engine::Node* screenOf(engine::Scene* scene);
    // The game tells which nodes are screens (its step-screen base); null restores the default.
    static void setScreenProbe(std::function<bool(engine::Node*)> probe);
    // The screen's class name for a scene ("" for none).
    static std::string screenName(engine::Scene* scene);
    // A node's class as spelled in the code, without namespaces ("HomeLayer").
    static std::string className(const engine::Node* node);

private:
    std::FILE* _file = nullptr;
    std::string _path;
    std::string _writeError;
    bool _keepLines = false;
    bool _attached = false;
    bool _ignoreSaves = false;
    std::vector<std::string> _lines;
    std::vector<std::string> _sounds;
    DialogProbe _dialogProbe;
    engine::Scene* _lastScene = nullptr;  // compared only, never dereferenced
    std::vector<engine::Node*> _openDialogs;
};

}  // namespace splash
