// Frame times of a played scenario, per screen: every frame's wall-clock time (the drawing
// workers' share included) and the game thread's processor time, grouped by the screen that ran
// it, printed as a table of percentiles. Frames of a screen switch (from the frame that asked for
// it to the end of its transition) form a row of their own, "A > B", so that a hitch while the
// next screen is built shows apart from the screens' steady frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace splash {

class FrameTimes {
public:
    struct Row {
        std::string screen;
        std::vector<double> wall;  // seconds, in frame order
        std::vector<double> cpu;
    };

    // One frame that `screen` ran (the screen on when it began). A switching frame belongs to
    // the switch under way: its row is named when the switch is over, by the screen then on.
    // With a log open, the frame is also written there as one line: its number, the screen,
    // "switch" or "-", wall and processor milliseconds, draws, redrawn rows and redrawn pixels
    // of the screen.
    void frame(const std::string& screen, bool switching, double wallSeconds, double cpuSeconds,
               unsigned draws = 0, int redrawnRows = 0, int64_t redrawnPixels = 0);
    // Every frame from now on is also written, one line each, to this file (not closed here).
    void setLog(std::FILE* log) { _log = log; }
    // Closes a switch still under way (at the end of the run) with the screen on now.
    void finish(const std::string& screen);
    // One frame into a row of that name.
    void add(const std::string& row, double wallSeconds, double cpuSeconds);
    // Rows in the order their screens first ran.
    const std::vector<Row>& rows() const { return _rows; }
    // The table: screen, frames, p50, p95 and max of the wall-clock time and the p95 of the
    // game thread's processor time, in milliseconds, one line per row after a header.
    std::string table() const;

    // The p-th percentile (0..1) of the values, nearest rank; 0 for none.
    static double percentile(std::vector<double> values, double p);

    // The clocks the runner reads around each frame, in seconds.
    static double wallNow();
    static double threadCpuNow();

private:
    std::vector<Row> _rows;
    std::string _switchFrom;  // the screen a switch under way leaves
    std::vector<std::pair<double, double>> _switchFrames;
    std::FILE* _log = nullptr;
    unsigned long _frames = 0;
};

}  // namespace splash
