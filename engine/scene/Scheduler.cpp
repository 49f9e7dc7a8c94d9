// Timers and per-frame updates. Time is kept in double precision so that a timer of 0.7 s
// fires on the 42nd frame of 1/60 s and not one frame late from float rounding.
// Entries added while the scheduler updates wait for the next update (their time starts
// "now"); entries removed meanwhile are marked and freed when the update is over.
#include "scene/Scheduler.h"

#include <algorithm>
#include <utility>

#include "core/Log.h"

namespace engine {

namespace {
// Keeps callbacks per target and runs them as frame time passes. Each target has one entry with
// its pause flag, its keyed timers and at most one live per-frame update, which also sits in a
// list sorted by priority. An update runs the per-frame updates, then the timers, then the queued
// functions, and sweeps the lists at the end. While it runs, the updating flag makes other calls
// only mark or append, so the loops keep valid indices and a callback is not destroyed while it
// executes.
constexpr double kTimeEpsilon = 1e-6;
unsigned gUpdateOrder = 0;
}  // namespace

namespace {
// Orders by priority, then by age: priority -1 runs before 0, and of two updates at 0 the one
// scheduled earlier runs first.
template <typename U>
bool updateOrderLess(const U* a, const U* b) {
    return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
}
}  // namespace

struct Scheduler::Timer {
    std::string key;
    std::function<void(float)> callback;
    // In seconds. While useDelay is set, elapsed counts toward delay; after that it holds the time
    // not yet spent on an interval.
    double interval = 0, delay = 0, elapsed = 0;
    // repeat counts the calls after the first, so repeat 2 ends the timer once executed reaches 3.
    unsigned repeat = 0, executed = 0;
    bool useDelay = false, forever = false;
    bool removed = false, fresh = false;
};

struct Scheduler::UpdateEntry {
    // Lets the update loop read the target's pause flag. The pointer stays valid there because
    // entries are not freed during an update.
    TargetEntry* owner = nullptr;
    int priority = 0;
    unsigned order = 0;
    std::function<void(float)> callback;
    bool removed = false, fresh = false;
};

struct Scheduler::TargetEntry {
    void* target = nullptr;
    bool paused = false;
    std::vector<Timer*> timers;
    UpdateEntry* update = nullptr;
    bool empty() const {
        if (update && !update->removed) return false;
        for (auto* t : timers)
            if (!t->removed) return false;
        return true;
    }
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // With the flag set, unscheduleAll would only mark entries and free nothing.
    _updating = false;
    unscheduleAll();
}

namespace {

// Destroys timers and updates only after they are out of every list: their callbacks may hold
// references whose release reaches back into the scheduler.
template <typename T>
void destroyAll(std::vector<T*>& items) {
    std::vector<T*> doomed;
    doomed.swap(items);
    for (T* item : doomed) delete item;
}

}  // namespace

void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    if (!callback || !target) {
        logDebug("Scheduler: schedule needs a callback and a target (key \"%s\")", key.c_str());
        return;
    }
    TargetEntry*& entry = _targets[target];
    if (!entry) {
        entry = new TargetEntry();
        entry->target = target;
        // The argument matters only when this call creates the entry; a known target keeps its
        // current pause state.
        entry->paused = paused;
    }
    // Scheduling a key again restarts that timer with the new settings.
    std::vector<Timer*> doomed;
    for (auto it = entry->timers.begin(); it != entry->timers.end();) {
        Timer* t = *it;
        if (!t->removed && t->key == key) {
            // During an update the timer is only marked, because erasing it would shift the
            // indices the timer loop is using.
            t->removed = true;
            if (!_updating) {
                doomed.push_back(t);
                it = entry->timers.erase(it);
                continue;
            }
        }
        ++it;
    }
    auto* timer = new Timer();
    timer->key = key;
    timer->callback = callback;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->useDelay = delay > 0;
    timer->repeat = repeat;
    timer->forever = repeat == kRepeatForever;
    timer->fresh = _updating;
    entry->timers.push_back(timer);
    // Comes last because destroying a callback may call back into the scheduler, and entry could
    // then be gone.
    destroyAll(doomed);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    TargetEntry* entry = it->second;
    std::vector<Timer*> doomed;
    for (auto t = entry->timers.begin(); t != entry->timers.end();) {
        if ((*t)->key == key && !(*t)->removed) {
            (*t)->removed = true;
            if (!_updating) {
                doomed.push_back(*t);
                t = entry->timers.erase(t);
                continue;
            }
        }
        ++t;
    }
    // The entry goes with its last timer if there is no update either, and its pause state is lost
    // with it.
    if (!_updating && entry->empty() && !entry->update) {
        _targets.erase(it);
        delete entry;
    }
    destroyAll(doomed);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return false;
    for (auto* t : it->second->timers)
        if (!t->removed && t->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused,
                               const std::function<void(float)>& update) {
    if (!target || !update) {
        logDebug("Scheduler: scheduleUpdate needs a target and a function");
        return;
    }
    // A target has at most one update. The old one goes before the lookup below, because removing
    // it may delete the entry that the reference would name.
    unscheduleUpdate(target);
    TargetEntry*& entry = _targets[target];
    if (!entry) {
        entry = new TargetEntry();
        entry->target = target;
        entry->paused = paused;
    }
    auto* u = new UpdateEntry();
    u->owner = entry;
    u->priority = priority;
    u->order = ++gUpdateOrder;
    u->callback = update;
    u->fresh = _updating;
    entry->update = u;
    if (_updating) {
        _updates.push_back(u);  // sorted in after the update, so running indices stay put
        return;
    }
    // The new entry has the highest order number, so upper_bound puts it after its equals in
    // priority and the list stays sorted.
    _updates.insert(std::upper_bound(_updates.begin(), _updates.end(), u, updateOrderLess<UpdateEntry>), u);
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end() || !it->second->update) return;
    TargetEntry* entry = it->second;
    UpdateEntry* u = entry->update;
    u->removed = true;
    entry->update = nullptr;
    if (_updating) return;  // freed after the update
    _updates.erase(std::remove(_updates.begin(), _updates.end(), u), _updates.end());
    if (entry->empty()) {
        _targets.erase(it);
        delete entry;
    }
    delete u;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    TargetEntry* entry = it->second;
    for (auto* t : entry->timers) t->removed = true;
    if (entry->update) {
        entry->update->removed = true;
        if (!_updating) {
            _updates.erase(std::remove(_updates.begin(), _updates.end(), entry->update), _updates.end());
            delete entry->update;
        }
        entry->update = nullptr;
    }
    if (_updating) return;
    _targets.erase(it);
    std::vector<Timer*> doomed;
    doomed.swap(entry->timers);
    delete entry;
    destroyAll(doomed);
}

void Scheduler::unscheduleAll() {
    for (auto& [target, entry] : _targets) {
        for (auto* t : entry->timers) t->removed = true;
        if (entry->update) entry->update->removed = true;
        entry->update = nullptr;
    }
    // During an update the queued functions are kept; only a call outside one drops them unrun.
    if (_updating) return;
    std::map<void*, TargetEntry*> targets;
    targets.swap(_targets);
    std::vector<UpdateEntry*> updates;
    updates.swap(_updates);
    std::vector<Timer*> timers;
    for (auto& [target, entry] : targets) {
        timers.insert(timers.end(), entry->timers.begin(), entry->timers.end());
        delete entry;
    }
    destroyAll(updates);
    destroyAll(timers);
    std::vector<std::function<void()>> functions;
    functions.swap(_functions);
}

// Stops both the timers and the update of the target, since they share one flag. A target with
// nothing scheduled is not remembered.
void Scheduler::pauseTarget(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second->paused;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    // Empty functions are dropped here because update calls the queued ones without a check.
    if (function) _functions.push_back(std::move(function));
}

void Scheduler::update(float frameDt) {
    if (_updating) return;  // a nested update from a callback would run timers twice
    const double dt = std::max(0.0, static_cast<double>(frameDt) * _timeScale);  // time never runs back
    _updating = true;

    // Per-frame updates, lowest priority first.
    for (std::size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry* u = _updates[i];
        if (u->removed || u->fresh || u->owner->paused) continue;
        u->callback(static_cast<float>(dt));
    }

    // Interval timers.
    for (auto& [target, entry] : _targets) {
        for (std::size_t j = 0; j < entry->timers.size(); ++j) {
            // Tested inside the loop, so a callback that pauses its own target also holds back
            // that target's remaining timers.
            if (entry->paused) break;
            Timer* t = entry->timers[j];
            if (t->removed || t->fresh) continue;
            t->elapsed += dt;
            auto finishedOne = [&]() {
                ++t->executed;
                if (!t->forever && t->executed > t->repeat) {
                    t->removed = true;
                    return true;
                }
                return false;
            };
            if (t->useDelay) {
                if (t->elapsed + kTimeEpsilon < t->delay) continue;
                t->useDelay = false;
                // Time beyond the delay counts toward the interval: with delay 0.5, interval 0.2
                // and elapsed 0.75, the first call gets 0.5, and the leftover 0.25 gives a second
                // call at once if repeats remain.
                t->elapsed -= t->delay;
                t->callback(static_cast<float>(t->delay));
                if (finishedOne() || t->removed || entry->paused || t->interval <= 0) continue;
            }
            // A zero interval gets one call per update with the time gathered. It must not reach
            // the loop below, which would never end for an endless timer.
            if (t->interval <= 0) {
                t->callback(static_cast<float>(t->elapsed));
                t->elapsed = 0;
                finishedOne();
                continue;
            }
            // Catches up after a long frame: 0.5 s with interval 0.2 gives two calls and leaves
            // 0.1. The epsilon may let a call come a hair early; the slightly negative rest
            // carries over, so no drift builds up.
            while (t->elapsed + kTimeEpsilon >= t->interval) {
                t->elapsed -= t->interval;
                t->callback(static_cast<float>(t->interval));
                // When a callback pauses the target, the unspent time stays in elapsed and counts
                // after the resume.
                if (finishedOne() || t->removed || entry->paused) break;
            }
        }
    }

    // Functions queued for the main thread; ones queued meanwhile wait for the next update.
    std::vector<std::function<void()>> functions;
    functions.swap(_functions);
    // The updating flag is still set, so what these functions schedule starts with the next
    // update.
    for (auto& f : functions) f();

    _updating = false;

    // Free what was removed and let the new entries run from the next update.
    std::vector<Timer*> doomedTimers;
    std::vector<UpdateEntry*> doomedUpdates;
    for (auto it = _updates.begin(); it != _updates.end();) {
        if ((*it)->removed) {
            // Deletion waits until both sweeps are done, because destroying a callback could call
            // in and change the lists being walked.
            doomedUpdates.push_back(*it);
            it = _updates.erase(it);
        } else {
            (*it)->fresh = false;
            ++it;
        }
    }
    std::stable_sort(_updates.begin(), _updates.end(), updateOrderLess<UpdateEntry>);
    for (auto it = _targets.begin(); it != _targets.end();) {
        TargetEntry* entry = it->second;
        auto& timers = entry->timers;
        for (auto t = timers.begin(); t != timers.end();) {
            if ((*t)->removed) {
                doomedTimers.push_back(*t);
                t = timers.erase(t);
            } else {
                (*t)->fresh = false;
                ++t;
            }
        }
        if (timers.empty() && !entry->update) {
            it = _targets.erase(it);
            delete entry;
        } else {
            ++it;
        }
    }
    destroyAll(doomedUpdates);
    destroyAll(doomedTimers);
}

}  // namespace engine
