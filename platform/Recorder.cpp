// The session recorder: inputs become scenario commands, the frames between them waits.
#include "Recorder.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine.h"

namespace splash {

namespace {

// Exact round trips: floats with 9 significant digits, doubles with 17. Two negative numbers
// would read as a relative target ("-5,-3"): "=" marks them as world points.
std::string pointText(const engine::Vec2& p) {
    char buf[64];
    // signbit also catches negative zero, which is printed as "-0" and so starts with a minus sign
    // too.
    const bool bothSigned = std::signbit(p.x) && std::signbit(p.y);
    std::snprintf(buf, sizeof buf, "%s%.9g,%.9g", bothSigned ? "=" : "", p.x, p.y);
    return buf;
}

}  // namespace

// Closes a recording left open; after an explicit finish() this does nothing.
SessionRecorder::~SessionRecorder() { finish(); }

// Both frame counters start from 0 with the file, since waits are measured from the last frame
// written. `error` is set only when false is returned.
bool SessionRecorder::open(const std::string& path, unsigned seed, const engine::Size& frame,
                           const std::string& startOptions, std::string& error) {
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, slash));
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = path + ": cannot write the recording (" + std::strerror(errno) + ")";
        return false;
    }
    _file = f;
    _writtenFrame = 0;
    _framesRun = 0;
    char header[1024];
    std::snprintf(header, sizeof header,
                  "# A recorded session. Replay it with:\n"
                  "#   splashmoor --headless --seed %u --frame %dx%d%s%s --scenario %s",
                  seed, static_cast<int>(frame.width), static_cast<int>(frame.height),
                  startOptions.empty() ? "" : " ", startOptions.c_str(), path.c_str());
    // Three comment lines in one call; the last gets its line end from writeLine().
    writeLine(header);
    return true;
}

std::string SessionRecorder::commandFor(const engine::DesktopInput& in) {
    using Kind = engine::DesktopInput::Kind;
    switch (in.kind) {
        case Kind::TouchBegan:
            return "press " + pointText(in.point);
        case Kind::TouchMoved:
            return "move " + pointText(in.point);
        case Kind::TouchEnded:
            return "release " + pointText(in.point);
        case Kind::TouchCancelled:
            return "cancel " + pointText(in.point);
        case Kind::BackKey:
            return "back";
        case Kind::Tilt: {
            char buf[96];
            // 17 digits bring back the very same double on replay.
            std::snprintf(buf, sizeof buf, "tilt %.17g %.17g %.17g", in.tiltX, in.tiltY, in.tiltZ);
            return buf;
        }
    }
    return "";
}

void SessionRecorder::onInput(const engine::DesktopInput& input) {
    if (!_file) return;
    // The wait must come before the input, so that the replay has run as many frames when the
    // input arrives.
    waitUntil(input.frame);
    writeLine(commandFor(input));
}

void SessionRecorder::waitUntil(unsigned frame) {
    // Several inputs in one frame follow each other with no wait between them.
    if (frame <= _writtenFrame) return;
    const float interval = engine::Director::getInstance()->getAnimationInterval();
    char buf[64];
    // Frames become seconds: from frame 10 to frame 40 at 1/60 s is a wait of about 0.5. An
    // interval of zero or less is taken as 1/60 s.
    std::snprintf(buf, sizeof buf, "wait %.12g",
                  static_cast<double>(frame - _writtenFrame) * (interval > 0 ? interval : 1.0f / 60.0f));
    writeLine(buf);
    // Moves on by the whole gap, so each wait covers just the frames since the one before.
    _writtenFrame = frame;
}

void SessionRecorder::writeLine(const std::string& line) {
    std::fputs(line.c_str(), _file);
    std::fputc('\n', _file);
    std::fflush(_file);  // a session that crashes is still worth replaying
}

void SessionRecorder::finish() {
    if (!_file) return;
    // Frames run after the last input become a closing wait, so the replay lasts as long as the
    // session. This has to be written while the file is still open.
    waitUntil(_framesRun);
    std::fclose(_file);
    // Marks the recording as over: later inputs and a second finish() return at once.
    _file = nullptr;
}

}  // namespace splash
