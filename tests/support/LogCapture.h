// Collects the engine's log lines while alive (the sink is put back to none afterwards).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine.h"

namespace testkit {

class LogCapture {
public:
    // With `echoVariable` set in the environment the lines are also printed, for debugging.
    explicit LogCapture(const char* echoVariable = nullptr) {
        engine::setLogSink([this, echoVariable](const std::string& line) {
            lines.push_back(line);
            if (echoVariable && std::getenv(echoVariable)) std::fprintf(stderr, "LOG: %s\n", line.c_str());
        });
    }
    ~LogCapture() { engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines containing `text`.
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }
    void clear() { lines.clear(); }

    std::vector<std::string> lines;
};

}  // namespace testkit
