// Scenario scripts: timed input and expectations for automated play, one command a line.
// This file is the script's model and its parser; ScenarioRunner plays a parsed script.
//
//   wait SECONDS                      wait-scene NAME [TIMEOUT]
//   tap TARGET                        press TARGET
//   move TARGET [SECONDS]             release [TARGET]          cancel [TARGET]
//   drag TARGET to TARGET [SECONDS]   hold TARGET SECONDS
//   tilt X Y Z [SECONDS]              back
//   key NAME [SECONDS]                (tab, shift+tab, enter, space, escape, m, y, n, f11, f12)
//   circle TARGET RADIUS SECONDS [TURNS]
//   wait-until NODE visible|hidden [TIMEOUT]
//   screenshot FILE                   log TEXT
//   expect-scene NAME   expect-visible NODE   expect-hidden NODE
//   expect-sound PATH   expect-file PATH      expect-picture NODE PATH   expect-count NAME N
//
// TARGET is "X,Y" (world points); a node name, optionally followed by "@FX,FY" (a point of the
// node as fractions of its size; the default is its centre); "item K [of NAME]" (item K of the
// item list on screen, or of the list inside node NAME); "tab K [of NAME]" (category tab K); or
// "+DX,+DY" (both numbers signed: relative to the finger that is down for move, else to the
// previous target). "=X,Y" is always world points. "#" starts a comment at the start of a line or
// after a blank.
#pragma once

#include <string>
#include <vector>

#include "engine.h"

namespace splash {

struct ScenarioTarget {
    enum class Kind { Point, Node, Item, Tab, Relative };
    Kind kind = Kind::Point;
    engine::Vec2 point;                 // world points (Point), or the offset (Relative)
    std::string node;                   // the node (Node), or the node holding the list ("" = any)
    engine::Vec2 fraction{0.5f, 0.5f};  // point of the node as fractions of its size
    int index = 0;                      // Item and Tab, from 0

    std::string describe() const;
};

struct ScenarioCommand {
    enum class Kind {
        Wait,
        WaitScene,
        Tap,
        Press,
        Move,
        Release,
        Cancel,
        Drag,
        Hold,
        Tilt,
        Back,
        Key,
        Circle,
        WaitUntil,
        Log,
        Screenshot,
        ExpectScene,
        ExpectVisible,
        ExpectHidden,
        ExpectSound,
        ExpectFile,
        ExpectPicture,
        ExpectCount,
    };
    Kind kind = Kind::Wait;
    int line = 0;        // 1-based line in the script
    std::string source;  // the line as written, without comment and outer blanks

    ScenarioTarget target;  // tap, press, move, release/cancel (when hasTarget), drag (from), hold, circle
    ScenarioTarget to;      // drag
    bool hasTarget = true;  // release and cancel may go without
    double seconds = 0;     // wait, move, drag, hold, tilt, key, circle; wait-scene, wait-until: the timeout
    bool hasSeconds = false;
    double tilt[3] = {0, 0, 0};
    double radius = 0;    // circle: negative turns anticlockwise
    double turns = 0;     // circle: one a second unless given
    int count = 0;        // expect-count
    bool visible = true;  // wait-until: visible (else hidden)
    std::string text;     // scene name, node name, key name, sound path, file or log text
    std::string path;     // expect-picture
};

const char* toString(ScenarioCommand::Kind kind);

// Script text in a message: at most its first 200 characters, "..." marking a cut, so that a
// huge line gives a short error line.
constexpr std::size_t kQuotedCharacters = 200;
std::string clipped(const std::string& text);
// The same in double quotes.
std::string quoted(const std::string& text);

struct ScenarioScript {
    std::string name;  // shown in messages, usually the file name
    std::vector<ScenarioCommand> commands;
};

// Default game time a drag takes when no SECONDS are given.
constexpr double kDefaultDragSeconds = 0.5;
// Default timeout of wait-scene and wait-until, in seconds of game time.
constexpr double kDefaultWaitSceneTimeout = 30.0;
// Longest time one command may ask for (a day of game time).
constexpr double kMaxScenarioSeconds = 86400.0;

// Parses one line. Returns true with `isCommand` false for blank and comment lines, true with
// the command filled in, or false with `error` saying what is wrong.
bool parseScenarioLine(const std::string& line, int lineNumber, ScenarioCommand& command, bool& isCommand,
                       std::string& error);

// Parses a whole script. On failure returns false and sets `errorLine` (1-based) and `error`.
bool parseScenario(const std::string& text, ScenarioScript& script, int& errorLine, std::string& error);

// Reads and parses a file; on failure `error` is one line "FILE:LINE: message" (or "FILE: ..."
// when the file cannot be read).
bool loadScenarioFile(const std::string& path, ScenarioScript& script, std::string& error);

}  // namespace splash
