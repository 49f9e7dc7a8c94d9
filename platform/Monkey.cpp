// Random play as scenario lines made one by one, played at once and written for replay.
#include "Monkey.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>

#include "GameHooks.h"
#include "ProcessMemory.h"
#include "common/MyDialog.h"

namespace splash {

namespace {

using engine::Director;
using engine::Node;
using engine::Vec2;

// The share of each input, in order: they add up to 100.
struct Share {
    enum Kind { TapNode, TapPoint, Drag, Hold, Circle, Tilt, Back, Wait } kind;
    int percent;
};
// randomInput() walks this table with a roll from 0 to 99, so a changed share needs another
// changed to match. A sum below 100 would turn the rest into waits, and a sum above it would cut
// off the last entries.
constexpr Share kShares[] = {
    {Share::TapNode, 30}, {Share::TapPoint, 14}, {Share::Drag, 16}, {Share::Hold, 8},
    {Share::Circle, 7},   {Share::Tilt, 7},      {Share::Back, 3},  {Share::Wait, 15},
};

// The screens the run starts from and goes home through.
constexpr const char* kHome = "HomeLayer";
constexpr const char* kLoading = "LoadingLayer";
// Tries at going home before the step fails (a back key during a transition is not taken).
constexpr int kHomeTries = 4;

// Takes doubles only, so patterns must use floating conversions such as %.2f, five at most. Values
// a pattern does not use are ignored, and text beyond 159 characters is cut.
std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0, double e = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, a, b, c, d, e);
    return buf;
}

}  // namespace

// The members are built in the order the class declares them, and the order matters: _script takes
// its name from the moved-in _options, and _runner is given _script. The seed arithmetic is
// unsigned and simply wraps.
Monkey::Monkey(Trace& trace, MonkeyOptions options)
    : _trace(trace),
      _options(std::move(options)),
      _script{_options.scriptPath.empty() ? std::string("monkey") : _options.scriptPath, {}},
      _runner(_script, trace),
      _rng(_options.seed * 2654435761u + 12345u) {}

Monkey::~Monkey() {
    if (_file) std::fclose(_file);
}

// Draws from the one generator behind all the random choices, so an added or dropped draw changes
// everything after it for the same seed.
double Monkey::uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(_rng); }

std::string Monkey::screen() const { return Trace::screenName(Trace::currentScene()); }

// Looks at the scene's direct children and returns the first question box, or null. The pointer is
// good only until the game runs on, so callers ask again after playing a line.
Node* Monkey::openDialog() const {
    engine::Scene* scene = Trace::currentScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (dynamic_cast<MyDialog*>(child)) return child;
    return nullptr;
}

// The single way an input reaches the game: the line is parsed, written to the script, then
// played, so the script holds the same text that was played. On failure _failure is set and false
// goes up through the callers.
bool Monkey::emit(const std::string& line) {
    ScenarioCommand command;
    bool isCommand = false;
    std::string error;
    ++_line;
    if (!parseScenarioLine(line, _line, command, isCommand, error) || !isCommand) {
        _failure = _script.name + ":" + std::to_string(_line) + ": " + line + ": " + error;
        return false;
    }
    if (_file) {
        std::fprintf(_file, "%s\n", line.c_str());
        std::fflush(_file);  // a run that crashes leaves the lines that led there
    }
    if (!_runner.play(command)) {
        _failure = _runner.failure();
        return false;
    }
    return true;
}

std::string Monkey::randomPoint() {
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    // The visible area need not start at 0,0, so its origin is added. Coordinates are rounded to
    // whole numbers in the text, and that text is what gets played.
    return format("=%.0f,%.0f", origin.x + uniform(0, size.width), origin.y + uniform(0, size.height));
}

// Mostly something on screen a child would touch (a picture or a button), else anywhere.
std::string Monkey::randomTarget() {
    std::vector<Node*> shown;
    const engine::Size visible = Director::getInstance()->getVisibleSize();
    // Nodes covering 60 % or more of the view count as background. With a view of 640x960 the
    // limit is 368640, so a full-screen picture of 614400 is left out.
    const float backdrop = visible.width * visible.height * 0.6f;
    std::function<void(Node*)> walk = [&](Node* node) {
        const engine::Size& size = node->getContentSize();
        // A mirrored node has a negative scale, hence the absolute value. Only the node's own
        // scale counts here, not that of its parents.
        const float area = size.width * size.height * std::abs(node->getScaleX() * node->getScaleY());
        if (area > 0 && area < backdrop && ScenarioRunner::isShown(node)) shown.push_back(node);
        // Children are visited even when their parent was not taken, since buttons often sit in a
        // full-screen or zero-sized node.
        for (Node* child : node->getChildren()) walk(child);
    };
    if (engine::Scene* scene = Trace::currentScene()) walk(scene);
    // One pick in five goes to a random point even when there are nodes to choose from.
    if (shown.empty() || uniform(0, 1) < 0.2) return randomPoint();
    // Each node has the same chance whatever its size, so small buttons are hit as often as large
    // pictures.
    Node* node = shown[std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(_rng)];
    const engine::Size& size = node->getContentSize();
    // Keeps to the middle of the node: 20 to 80 across a width of 100. The conversion to world
    // space brings in the node's position and scale.
    const Vec2 p = node->convertToWorldSpace(Vec2(size.width * static_cast<float>(uniform(0.2, 0.8)),
                                                  size.height * static_cast<float>(uniform(0.2, 0.8))));
    return format("=%.0f,%.0f", p.x, p.y);
}

bool Monkey::answerExitQuestion() {
    // The home screen's question is whether to leave the game: the monkey always stays.
    if (screen() != kHome || !openDialog()) return true;
    // The steps run left to right, so the box is looked up after the first wait has played and may
    // have changed by then. Without a "no" button the back key is used instead.
    return emit("wait 1") &&
           emit(openDialog() && openDialog()->findDescendant(MyDialog::kNo) ? "tap btn_no" : "back") &&
           emit("wait 1");
}

bool Monkey::randomInput() {
    // A roll of 47 passes TapNode (47 - 30 = 17) and TapPoint (17 - 14 = 3), then falls within
    // Drag's 16.
    int roll = std::uniform_int_distribution<int>(0, 99)(_rng);
    Share::Kind kind = Share::Wait;
    for (const Share& share : kShares) {
        if (roll < share.percent) {
            kind = share.kind;
            break;
        }
        roll -= share.percent;
    }
    switch (kind) {
        case Share::TapNode:
            return emit("tap " + randomTarget());
        case Share::TapPoint:
            return emit("tap " + randomPoint());
        case Share::Drag:
            return emit("drag " + randomTarget() + " to " + randomPoint() +
                        format(" %.2f", uniform(0.1, 0.8)));
        case Share::Hold:
            return emit("hold " + randomTarget() + format(" %.2f", uniform(0.2, 1.5)));
        case Share::Circle:
            return emit(
                "circle " + randomTarget() +
                format(" %.0f %.2f", uniform(30, 150) * (uniform(0, 1) < 0.5 ? -1 : 1), uniform(0.3, 1.5)));
        case Share::Tilt:
            return emit("tilt" + format(" %.2f %.2f %.2f %.2f", uniform(-1, 1), uniform(-1, 1),
                                        uniform(-1, 0), uniform(0, 0.5)));
        case Share::Back:
            return emit("back");
        case Share::Wait:
            break;
    }
    return emit(format("wait %.2f", uniform(0.02, 1.0)));
}

// Each pass looks at the screen afresh and makes one move towards home, because a move may lead to
// a loading screen, to a question or nowhere. The loop only tries; the wait-scene after it decides
// whether the step worked.
bool Monkey::goHome() {
    ++_homeSteps;
    for (int attempt = 0; attempt < kHomeTries; ++attempt) {
        const std::string now = screen();
        Node* dialog = openDialog();
        // At home with no question open there is nothing left to do. An open question is answered
        // first and the screen looked at once more.
        if (now == kHome) {
            if (!dialog) break;
            if (!answerExitQuestion()) return false;
            continue;
        }
        if (now == kLoading) {
            if (!emit("wait-scene HomeLayer 15")) return false;
            continue;
        }
        if (!dialog) {
            // Back, as a child leaves a screen: the question "start over?" comes up.
            if (!emit("back") || !emit("wait 1")) return false;
            // The back key may have opened a question, so it is looked up again. If there is none,
            // the pass ends with the wait alone.
            dialog = openDialog();
        }
        if (dialog) {
            // "Yes" is tried before "ok", and the back key serves for a box with neither button.
            const char* answer = dialog->findDescendant(MyDialog::kYes)  ? "tap btn_yes"
                                 : dialog->findDescendant(MyDialog::kOk) ? "tap btn_ok"
                                                                         : "back";
            if (!emit(answer)) return false;
        }
        if (!emit("wait 2")) return false;
    }
    // Reached after a break and after four tries alike. The failure gets the step's number, since
    // the same line is written at many steps.
    if (!emit("wait-scene HomeLayer 10")) {
        _failure += " (go-home step " + std::to_string(_homeSteps) + ")";
        return false;
    }
    // Memory is compared at home, where every run comes back to with the recipes' pictures let go.
    _memory.push_back(residentKiB());
    return answerExitQuestion();
}

int Monkey::run() {
    if (!_options.scriptPath.empty()) {
        _file = std::fopen(_options.scriptPath.c_str(), "w");
        if (!_file) {
            _failure = _options.scriptPath + ": cannot write the script (" + std::strerror(errno) + ")";
            return 1;
        }
        std::string start = _options.startOptions.empty() ? std::string() : " " + _options.startOptions;
        std::fprintf(_file,
                     "# options: --seed %u --frame %.0fx%.0f%s\n"
                     "# Random play (--monkey %ld): replays exactly with the options above.\n",
                     _options.seed, _options.frame.width, _options.frame.height, start.c_str(),
                     _options.inputs);
        // Matches the two header lines just written, so that emit() reports line numbers of the
        // script file.
        _line = 2;
    }
    // Zero or less falls back to 400, which also keeps the remainders below from dividing by zero.
    const long every = _options.goHomeEvery > 0 ? _options.goHomeEvery : 400;
    // Going on after a failed go-home step, unless the game has ended or the trace failed.
    auto goHomeOrGoOn = [this] {
        if (goHome()) return true;
        Director* director = Director::getInstance();
        // Even with keepGoing the run stops here when the game has ended, has no running scene or
        // the trace cannot be written: there is nothing left to play on or to record with.
        if (!_options.keepGoing || director->isEnded() || !director->getRunningScene() ||
            !_trace.writeError().empty())
            return false;
        ++_homeFailed;
        if (_firstHomeFailure.empty()) _firstHomeFailure = _failure;
        std::fprintf(stderr, "%s\n", _failure.c_str());
        // Cleared so that a failure already told does not stay behind; the first one is kept for
        // the closing message.
        _failure.clear();
        return true;
    };
    // With no inputs the loop is skipped, and with it the division by the number of inputs.
    for (_inputs = 0; _inputs < _options.inputs;) {
        if (!answerExitQuestion() || !randomInput()) return 1;
        _trace.clearSounds();  // random play never asks what was heard
        // The highest memory resident after an input, for each tenth of the run.
        const std::size_t tenth = static_cast<std::size_t>(_inputs * 10 / _options.inputs);
        // With 25 inputs, number 7 falls in slot 70 / 25 = 2. Runs of fewer than ten inputs skip
        // some slots, and those are filled with 0.
        if (_peaks.size() <= tenth) _peaks.resize(tenth + 1, 0);
        _peaks[tenth] = std::max(_peaks[tenth], residentKiB());
        ++_inputs;
        if (_inputs % every == 0 && !goHomeOrGoOn()) return 1;
    }
    // The closing go-home step, left out when the last input has just had one: 1000 inputs at
    // every 400 go home after 400, 800 and 1000.
    if (_inputs % every != 0 && !goHomeOrGoOn()) return 1;
    if (_homeFailed == 0) return 0;
    // Reached only when failed steps were passed over, so the run still counts as failed although
    // all inputs were played.
    _failure = "monkey: " + std::to_string(_homeFailed) + " of " + std::to_string(_homeSteps) +
               " go-home steps failed, the first: " + _firstHomeFailure;
    return 1;
}

std::string Monkey::summary() const {
    const std::size_t n = _memory.size();
    // At least one sample, so short runs still give figures: 25 samples compare the first two with
    // the last two, and 5 compare the first with the last.
    const std::size_t tenth = std::max<std::size_t>(1, n / 10);
    auto mean = [&](std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + tenth && i < n; ++i) sum += static_cast<double>(_memory[i]);
        return sum / static_cast<double>(tenth) / 1024.0;
    };
    // Without samples both stay 0, and the percentage below is then given as 0 instead of dividing
    // by zero.
    const double first = n ? mean(0) : 0, last = n ? mean(n - tenth) : 0;
    return "monkey: " + std::to_string(_inputs) + " inputs, " + std::to_string(_homeSteps) +
           " go-home steps, home reached at " +
           (_homeFailed == 0 ? std::string("each") : std::to_string(_homeSteps - _homeFailed)) + ";" +
           format(" resident memory at home %.1f MiB in the first tenth, %.1f MiB in the last (%+.1f %%)",
                  first, last, first > 0 ? (last - first) / first * 100 : 0) +
           (_peaks.empty()
                ? std::string()
                : format("; peak %.1f MiB in the first tenth of the inputs, %.1f MiB in the last (%+.1f %%)",
                         _peaks.front() / 1024.0, _peaks.back() / 1024.0,
                         _peaks.front() > 0 ? (_peaks.back() - _peaks.front()) * 100.0 / _peaks.front() : 0));
}

int runMonkeyHeadless(engine::Application& app, const engine::DesktopOptions& options,
                      const MonkeyOptions& monkeyOptions, Trace& trace) {
    engine::DesktopOptions headless = options;
    // Set on a copy, so the caller's options stay as they were.
    headless.render = false;
    engine::View* view = engine::View::createHeadless(headless.frame);
    if (!engine::launchApplication(app, headless, view)) {
        std::fprintf(stderr, "monkey: the game did not launch\n");
        // A failed launch is torn down as well, before the error is returned.
        engine::shutdownApplication();
        return 1;
    }
    int code = 0;
    {
        // Lives in a block of its own so that the runner and the script file are gone before the
        // application is shut down.
        Monkey monkey(trace, monkeyOptions);
        code = monkey.run();
        // Without a script the seed is the way back to the same inputs, so it is told along with
        // the failure.
        if (code != 0 && monkeyOptions.scriptPath.empty())
            std::fprintf(stderr, "%s (seed %u; --record FILE keeps the inputs)\n", monkey.failure().c_str(),
                         monkeyOptions.seed);
        else if (code != 0)
            std::fprintf(stderr, "%s\n", monkey.failure().c_str());
        // Every input played (going on after failed go-home steps, too): the summary.
        if (code == 0 || monkey.inputsPlayed() == monkeyOptions.inputs)
            std::printf("%s\n", monkey.summary().c_str());
    }
    engine::shutdownApplication();
    return code;
}

}  // namespace splash
