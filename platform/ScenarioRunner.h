// Plays a scenario script against the running game: input at exact frames of virtual game
// time (as fast as the CPU allows), expectations checked on the scene, screenshots drawn on
// demand. Works with any director set up for headless frames (the game executable, tests).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "ScenarioScript.h"
#include "Trace.h"
#include "engine.h"

namespace splash {

// What the runner knows of the game's lists (the game's hooks fill it in; the runner knows no
// game class). A list is a node with items in the list's own order.
struct ScenarioListProbe {
    // The items of `node` when it is an item list, in the list's order; false otherwise.
    std::function<bool(engine::Node* node, std::vector<engine::Node*>& items)> itemsOf;
    // The category tab lists that exist now: each its container node and its tabs in order.
    std::function<void(std::vector<std::pair<engine::Node*, std::vector<engine::Node*>>>& lists)> tabLists;
};

class ScenarioRunner {
public:
    struct Options {
        // Relative screenshot paths are taken relative to this folder ("" = the working folder).
        std::string screenshotDir;
        // A failed line is told on stderr and the run goes on with the next (missing content
        // runs: how far the script gets with a file gone); run() still returns 1 at the end.
        bool keepGoing = false;
        // The script is played this many times over, one round after the other, each round
        // telling its peak memory on stdout (the end of a round must be where the script starts).
        int rounds = 1;
        // When set, every frame is timed into it by the screen that ran it (the director should
        // draw then: a run without drawing times only the game's logic).
        FrameTimes* frameTimes = nullptr;
    };

    // The trace gets every event; the runner polls it after every frame and reads its sounds.
    ScenarioRunner(const ScenarioScript& script, Trace& trace, Options options);
    ScenarioRunner(const ScenarioScript& script, Trace& trace) : ScenarioRunner(script, trace, Options()) {}
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Plays the whole script: 0 when it ran to its end, 1 when a command failed (failure()
    // then holds one line "SCRIPT:LINE: COMMAND: why"; going on after failed lines, one line
    // "SCRIPT: N of M lines failed").
    int run();
    const std::string& failure() const { return _failure; }
    // Lines played and lines failed over all rounds, and whether the last round reached the end.
    int linesPlayed() const { return _played; }
    int linesFailed() const { return _failed; }
    bool reachedTheEnd() const { return _reachedEnd; }
    // Plays one command made on the fly (random play): false with failure() set when it failed,
    // the game has ended or the trace can no longer be written.
    bool play(const ScenarioCommand& command);
    // Frames of game time run so far.
    unsigned framesRun() const { return _frames; }

    // Where a target lies in world points; false (with `why`) when it is not on screen. An
    // item scrolled out of its list's view is scrolled into view first. Relative targets need
    // a runner (resolve below) and fail here.
    static bool resolveTarget(const ScenarioTarget& target, engine::Vec2& world, std::string& why);
    // The game's lists for "item K" and "tab K" (empty: no lists are known).
    static void setListProbe(ScenarioListProbe probe);
    // Nodes of that name on screen (shown, see isShown) in the scene on screen.
    static int countShown(const std::string& name);
    // Whether the node shows the picture PATH: its texture's file (as given or found on the
    // search path) or an atlas frame of that name; `shown` describes what it shows otherwise.
    static bool showsPicture(engine::Node* node, const std::string& path, std::string& shown);
    // The first node of that name in the scene on screen, depth first (the node itself first).
    static engine::Node* findNode(const std::string& name);
    // Shown: in the scene, it and its parents visible, not fully transparent, not shrunk to
    // nothing and at least partly inside the visible area. A picture node (sprite, image,
    // button) counts only when it has its picture; one without counts by its shown children.
    static bool isShown(const engine::Node* node);
    // Whole frames for a time (the last partial frame counts; 0 for 0 s).
    static int framesFor(double seconds);

private:
    bool execute(const ScenarioCommand& command);
    std::string scriptName() const;
    bool fail(const ScenarioCommand& command, const std::string& why);
    // Runs `count` frames, sending the tilt sample before each; false when the game ended.
    bool step(int count = 1);
    void timedFrame();
    bool gameEnded() const;
    bool touchDown(const engine::Vec2& p);
    void touchMove(const engine::Vec2& p);
    void touchUp(const engine::Vec2& p, bool cancelled);
    bool screenshot(const std::string& file, std::string& why);
    // resolveTarget with relative targets: from the finger for move (`fromFinger`), else from
    // the previous target. Every resolved point becomes the previous target.
    bool resolve(const ScenarioTarget& target, engine::Vec2& world, std::string& why,
                 bool fromFinger = false);
    bool circle(const ScenarioCommand& c, std::string& why);

    const ScenarioScript& _script;
    Trace& _trace;
    Options _options;
    std::string _failure;
    int _played = 0;
    int _failed = 0;
    bool _reachedEnd = false;
    unsigned _frames = 0;
    bool _touching = false;
    engine::Vec2 _finger;
    bool _hasPrevious = false;
    engine::Vec2 _previous;        // the previous target, for relative ones
    double _tilt[3] = {0, 0, -1};  // lying flat, screen up
    std::size_t _soundsChecked = 0;
    engine::Renderer* _renderer = nullptr;  // owned, made for screenshots when the director has none
};

// Plays a few lines of scenario text on the game that runs now (a test's headless director):
// "" when the script ran to its end, else one line "NAME:LINE: COMMAND: why" (a line that
// cannot be read fails before anything runs). Without a trace of its own the call listens with
// a fresh one, with the game's screen and question-box hooks installed for its length.
struct PlayOptions {
    std::string name = "inline";  // the script's name in the failure line
    std::string screenshotDir;    // relative screenshot paths go here ("" = the working folder)
    Trace* trace = nullptr;       // an attached trace to use instead of a fresh one
};
std::string playScenario(const std::string& text, const PlayOptions& options = PlayOptions());

// The game executable's scenario run: launches the game headless, plays the script, tears the
// game down. Returns the exit code; a failure line goes to stderr.
int runScenarioHeadless(engine::Application& app, const engine::DesktopOptions& options,
                        const ScenarioScript& script, Trace& trace,
                        const ScenarioRunner::Options& runnerOptions);

}  // namespace splash
