// Random play: seeded random taps, drags, holds, circles, tilts, back keys and short waits, with
// a step every few hundred inputs that goes home the way a child would (back, yes) and checks
// that the home screen comes. Every input is written as a scenario line, so the script replays
// the run exactly (same seed, frame and start options). It never ends the game on purpose: the
// home screen's exit question is answered "no".
#pragma once

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ScenarioRunner.h"
#include "Trace.h"
#include "engine.h"

namespace splash {

struct MonkeyOptions {
    long inputs = 0;           // random inputs to play
    unsigned seed = 0;         // the run's seed (the game's too)
    long goHomeEvery = 400;    // inputs between go-home steps (one more at the end)
    std::string scriptPath;    // the replay script ("" = none)
    std::string startOptions;  // "--screen NAME --data K=V": where the run started, for the script
    engine::Size frame{640, 960};
    // A go-home step that fails is told on stderr and play goes on (missing content runs);
    // run() still returns 1 at the end.
    bool keepGoing = false;
};

class Monkey {
public:
    Monkey(Trace& trace, MonkeyOptions options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Plays the run on the game that runs now: 0 when every input was played and every go-home
    // step reached the home screen, else 1 with failure() one line.
    int run();
    const std::string& failure() const { return _failure; }

    long inputsPlayed() const { return _inputs; }
    int homeSteps() const { return _homeSteps; }
    // Resident memory in KiB, sampled on the home screen at each go-home step.
    const std::vector<long>& memorySamples() const { return _memory; }
    // The highest resident memory after an input in each tenth of the inputs, in KiB.
    const std::vector<long>& peakSamples() const { return _peaks; }
    // One line: inputs, go-home steps, memory at home in the first and last tenth of the run and
    // the peak in the first and last tenth of the inputs.
    std::string summary() const;

private:
    bool emit(const std::string& line);
    bool randomInput();
    bool goHome();
    bool answerExitQuestion();
    engine::Node* openDialog() const;
    std::string screen() const;
    std::string randomPoint();
    std::string randomTarget();
    double uniform(double lo, double hi);

    Trace& _trace;
    MonkeyOptions _options;
    ScenarioScript _script;  // only its name: lines are made and played one by one
    ScenarioRunner _runner;
    std::mt19937 _rng;
    std::FILE* _file = nullptr;
    int _line = 0;
    long _inputs = 0;
    int _homeSteps = 0;
    int _homeFailed = 0;
    std::string _firstHomeFailure;
    std::vector<long> _memory;
    std::vector<long> _peaks;
    std::string _failure;
};

// The game executable's --monkey run: launches the game headless, plays, tears it down.
// Returns the exit code; a failure line goes to stderr and the summary to stdout.
int runMonkeyHeadless(engine::Application& app, const engine::DesktopOptions& options,
                      const MonkeyOptions& monkeyOptions, Trace& trace);

}  // namespace splash
