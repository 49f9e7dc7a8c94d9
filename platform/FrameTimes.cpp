/*
 * Sorts the times of played frames into named rows and turns them into percentiles. frame() is the
 * entry for a running game: it logs the frame, then either holds it back as part of a switch or
 * files it with add(). Held frames wait in _switchFrames until finish() can name both ends of the
 * switch. Times stay in seconds in the rows and become milliseconds on output.
 */
#include "FrameTimes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace splash {

void FrameTimes::add(const std::string& screen, double wallSeconds, double cpuSeconds) {
    auto it = std::find_if(_rows.begin(), _rows.end(), [&](const Row& r) { return r.screen == screen; });
    if (it == _rows.end()) {
        _rows.push_back(Row{screen, {}, {}});
        it = _rows.end() - 1;
    }
    it->wall.push_back(wallSeconds);
    it->cpu.push_back(cpuSeconds);
}

void FrameTimes::frame(const std::string& screen, bool switching, double wallSeconds, double cpuSeconds,
                       unsigned draws, int redrawnRows, int64_t redrawnPixels) {
    ++_frames;
    if (_log) {
        std::fprintf(_log, "%lu %s %s %.3f %.3f %u %d %lld\n", _frames, screen.c_str(),
                     switching ? "switch" : "-", wallSeconds * 1e3, cpuSeconds * 1e3, draws, redrawnRows,
                     static_cast<long long>(redrawnPixels));
    }
    if (switching) {
        // Only the first held frame sets the name, since later frames of the same switch may run
        // under another screen.
        if (_switchFrames.empty()) _switchFrom = screen;
        _switchFrames.emplace_back(wallSeconds, cpuSeconds);
        return;
    }
    // The first steady frame closes the switch, before its own time is added, so the "A > B" row
    // comes ahead of a new row for B.
    finish(screen);
    add(screen, wallSeconds, cpuSeconds);
}

void FrameTimes::finish(const std::string& screen) {
    // With no held frames no row is made, so a call at the end of a run is harmless.
    if (_switchFrames.empty()) return;
    const std::string row = _switchFrom + " > " + screen;
    for (const auto& [wall, cpu] : _switchFrames) add(row, wall, cpu);
    _switchFrames.clear();
}

// The values are taken by copy: sorting them must not disturb the frame order in the rows.
double FrameTimes::percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least p of the values at or below it.
    const double rank = std::ceil(std::clamp(p, 0.0, 1.0) * double(values.size()));
    // Five values at p 0.5 give rank 3, index 2. At p 0 the rank is 0, which must not go below
    // index 0.
    const std::size_t index = rank < 1 ? 0 : std::size_t(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

std::string FrameTimes::table() const {
    std::size_t width = std::string("screen").size();
    for (const Row& r : _rows) width = std::max(width, r.screen.size());
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "%-*s %7s %8s %8s %8s %8s\n", int(width), "screen", "frames", "p50 ms",
                  "p95 ms", "max ms", "cpu p95");
    out += line;
    for (const Row& r : _rows) {
        std::snprintf(line, sizeof line, "%-*s %7zu %8.2f %8.2f %8.2f %8.2f\n", int(width), r.screen.c_str(),
                      r.wall.size(), percentile(r.wall, 0.5) * 1e3, percentile(r.wall, 0.95) * 1e3,
                      percentile(r.wall, 1.0) * 1e3, percentile(r.cpu, 0.95) * 1e3);
        out += line;
    }
    return out;
}

double FrameTimes::wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Counts the calling thread alone, so both readings around a frame must come from the same thread.
double FrameTimes::threadCpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace splash
