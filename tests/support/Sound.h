// What the recording audio backend of a headless run heard.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine.h"

namespace testkit {

inline engine::RecordingAudioBackend* recorder() { return engine::AudioEngine::getRecorder(); }

// The effects started, in order.
inline std::vector<std::string> effectsPlayed() { return recorder()->getPlayedEffects(); }

// Game times at which the effect was started.
inline std::vector<double> effectTimes(const std::string& path) {
    std::vector<double> times;
    for (const engine::AudioCall& c : recorder()->getCalls(engine::AudioCall::Op::PlayEffect))
        if (c.path == path) times.push_back(c.time);
    return times;
}

// The music started, in order.
inline std::vector<std::string> musicPlayed() {
    std::vector<std::string> paths;
    for (const engine::AudioCall& c : recorder()->getCalls(engine::AudioCall::Op::PlayMusic))
        paths.push_back(c.path);
    return paths;
}

inline std::size_t callCount(engine::AudioCall::Op op) { return recorder()->getCalls(op).size(); }

// The looping effects started and not stopped yet.
inline std::vector<std::string> loopingNow() {
    std::map<int, std::string> playing;
    for (const engine::AudioCall& call : recorder()->getCalls()) {
        if (call.op == engine::AudioCall::Op::PlayEffect && call.loop && call.id != -1)
            playing[call.id] = call.path;
        if (call.op == engine::AudioCall::Op::StopEffect) playing.erase(call.id);
        if (call.op == engine::AudioCall::Op::StopAllEffects) playing.clear();
    }
    std::vector<std::string> paths;
    for (const auto& [id, path] : playing) paths.push_back(path);
    return paths;
}

}  // namespace testkit
