// Timers: per-frame updates of targets (by priority) and keyed interval timers with repeat
// and delay, pausable per target, with a global time scale. Driven by the director.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Ref.h"

namespace engine {

constexpr unsigned kRepeatForever = 0xfffffffeu;

class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    // `target` identifies the owner (a node, usually); it is not retained.
    void schedule(const std::function<void(float)>& callback, void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const std::function<void(float)>& callback, void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;
    // Per-frame update; lower priority runs first.
    void scheduleUpdate(void* target, int priority, bool paused, const std::function<void(float)>& update);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Runs a function once on the next update (from any place in the frame).
    void performFunctionInMainThread(std::function<void()> function);

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Advances every timer by dt × time scale. Callbacks may schedule and unschedule freely.
    void update(float dt);

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetEntry;
    std::vector<UpdateEntry*> _updates;
    std::map<void*, TargetEntry*> _targets;
    std::vector<std::function<void()>> _functions;
    float _timeScale = 1.0f;
    bool _updating = false;
};

}  // namespace engine
