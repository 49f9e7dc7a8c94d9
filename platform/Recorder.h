// Records what a player does in the desktop window as a scenario script (points, waits, tilt,
// back key) that replays the same session exactly when run with the same seed and frame size.
#pragma once

#include <cstdio>
#include <string>

#include "engine.h"

namespace splash {

class SessionRecorder {
public:
    SessionRecorder() = default;
    ~SessionRecorder();  // finishes the file
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Starts the script with a header telling how to replay it; `startOptions` are the options
    // that opened the session where it began ("--screen NAME --data KEY=VALUE"). False with
    // `error` set.
    bool open(const std::string& path, unsigned seed, const engine::Size& frame,
              const std::string& startOptions, std::string& error);
    bool isOpen() const { return _file != nullptr; }

    // One input as the window handed it to the game.
    void onInput(const engine::DesktopInput& input);
    // After every frame: `frame` frames have run.
    void onFrame(unsigned frame) { _framesRun = frame; }
    // Writes the wait up to the last frame and closes the file.
    void finish();

    // The command line for one input ("press 320,480", "tilt 0 0 -1", ...).
    static std::string commandFor(const engine::DesktopInput& input);

private:
    void waitUntil(unsigned frame);
    void writeLine(const std::string& line);

    std::FILE* _file = nullptr;
    unsigned _writtenFrame = 0;  // the frame the script has reached
    unsigned _framesRun = 0;
};

}  // namespace splash
